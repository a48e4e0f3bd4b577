// What the player module's routines share: reading fields, the step of a
// frame, the player's pad words, the class slots they call and the state
// hand-overs (internal to game/players).
#pragma once

#include <cstdint>

#include "game/engine/object_calls.h"
#include "game/players/player_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace pl {

inline int32_t long_at(const uint8_t* p) { return static_cast<int32_t>(zn::load32(p)); }
inline int16_t word_at(const uint8_t* p) { return static_cast<int16_t>(zn::load16(p)); }

// The step of a frame: 2 while the two-player step is on, else 1.
inline uint16_t frame_step() { return zn::load8(g_TwoPlayerStep) ? 2 : 1; }

inline bool airborne(const uint8_t* object) { return zn::load16(object + kObjStateWord) & kStateAirborne; }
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

inline uint32_t call_slot(uint8_t* object, uint32_t slot) { return call_routine(class_routine(object, slot), object); }

// Next state: the routine in a slot, run on the next frame.
inline uint16_t next_state_from_slot(uint8_t* player, uint32_t slot) {
    zn::store16(player + kObjStateDelay, 0);
    zn::store32(player + kObjStateRoutine, class_routine(player, slot));
    return kStateRedoBoxes;
}

// Switch to the routine in a slot: stored and run at once.
inline uint16_t switch_to_slot(uint8_t* player, uint32_t slot) {
    const uint32_t routine = class_routine(player, slot);
    zn::store32(player + kObjStateRoutine, routine);
    call_routine(routine, player);
    return kStateRedoBoxes;
}

// The character's PlayerParams record (cartridge).
inline uint8_t* params(const uint8_t* player) { return zn::load_ptr(player + kPlayerParams); }

}  // namespace pl
