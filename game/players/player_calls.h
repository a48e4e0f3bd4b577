// What the player module's routines share beyond the module kit: the
// player's pad words and flags, the default state and the parameter record
// (internal to game/players).
#pragma once

#include <cstdint>

#include "game/engine/object_calls.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/player_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace pl {

using namespace kit;

inline uint32_t flags(const uint8_t* player) { return zn::load32(player + kPlayerFlags); }

// The player's pad words: player 1's for player number 0, else player 2's
// (players 3 and 4 read player 2's inside their context).
inline uint8_t* pad_held(const uint8_t* player) { return zn::load8(player + kPlayerNumber) ? g_Pad2Held : g_Pad1Held; }
inline uint8_t* pad_latch(const uint8_t* player) {
    return zn::load8(player + kPlayerNumber) ? g_Pad2Latch : g_Pad1Latch;
}
inline uint8_t* pad_pressed(const uint8_t* player) {
    return zn::load8(player + kPlayerNumber) ? g_Pad2Pressed : g_Pad1Pressed;
}
inline uint8_t* pad_released(const uint8_t* player) {
    return zn::load8(player + kPlayerNumber) ? g_Pad2Released : g_Pad1Released;
}

// The character's default state: the routine in its class's slot +166.
inline uint32_t default_state(const uint8_t* player) { return class_routine(player, kClassReady); }

// The character's PlayerParams record (cartridge).
inline uint8_t* params(const uint8_t* player) { return zn::load_ptr(player + kPlayerParams); }

}  // namespace pl
