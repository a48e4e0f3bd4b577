// Per-sync-point rows and counters of the harness.
#pragma once

#include <cstdint>

// Frames with two players in play, and those of them in the game's two-step mode.
extern uint64_t two_player_frames;
extern uint64_t two_player_step_frames;
