// The levels module's native state and its few native helpers.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

// Set by a new game that starts past scene 0 with the option `start_char`
// set: the first interlude gives player 1 that character without the player
// select, and clears it.  It lives outside game memory and is saved with
// every snapshot (levels_register_state).
extern int32_t start_char_pending;

// Registers the levels' native state with the snapshot registry.
void levels_register_state();

// The half-rate wait of a two-player frame: while g_FrameTick is 0, one
// more frame tick.  With V-interrupts masked the tick does nothing, so each
// pass counts as a hardware read and a wait that can never end stops at the
// run loop's polling limit instead of hanging.
void level_wait_frame_tick();

// A player's health word, signed.
inline int32_t level_health(const uint8_t* player) { return m68k::sx16(zn::load16(player + kObjHealth)); }
