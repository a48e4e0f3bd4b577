// Per-sync-point rows and counters of the harness.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Frames with two players in play, and those of them in the game's two-step mode.
extern uint64_t two_player_frames;
extern uint64_t two_player_step_frames;

// FNV-1a 64-bit over the first w x 4 bytes of each of the first h rows of
// frame_picture; 0 while --no-pixels is in force.
uint64_t framebuffer_hash(int w, int h);

// Per-sync rows held while run_sync_rows_buffered is set (netplay), indexed
// by sync number; index 0 stays empty.
extern std::vector<std::string> sync_csv_rows;
extern std::vector<std::string> digest_rows;
