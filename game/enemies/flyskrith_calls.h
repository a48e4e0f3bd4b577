// What the FlySkrith's and the turret's files share: field access in the
// 68000's widths, the parent's slots, the scene of the alternate look, the
// step, turning toward a player and the state-list walk.
#pragma once

#include <cstdint>

#include "game/enemies/flyskrith_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace fsk {

inline int16_t s16(const uint8_t* p) { return static_cast<int16_t>(zn::load16(p)); }
inline int32_t s32(const uint8_t* p) { return static_cast<int32_t>(zn::load32(p)); }
inline void put16(uint8_t* p, int32_t v) { zn::store16(p, static_cast<uint16_t>(v)); }
inline void put32(uint8_t* p, int32_t v) { zn::store32(p, static_cast<uint32_t>(v)); }

// The routine in a slot of the parent of a cartridge class record.
inline uint32_t parent_routine(uint32_t record, uint32_t slot) {
    return zn::load32(zn::host(zn::load32(zn::host(record) + kClassParent)) + slot);
}

// A word of a placement record; a missing record reads as zeros.
inline int16_t place_word(const uint8_t* record, uint32_t offset) { return record ? s16(record + offset) : 0; }

// The alternate look: the scene number equals the byte that no scene
// registration writes, so it holds in scene number 0.
inline bool alternate_look() { return zn::load16(g_SceneIndex) == zn::load8(g_ScnUnused3B5C); }

// 2 while the game runs two steps a frame, else 1.
inline uint16_t steps() { return zn::load8(g_TwoPlayerStep) ? 2 : 1; }

// Positions in whole pixels (the 24.8 long shifted, as a word).
inline int16_t pixel_x(const uint8_t* obj) { return static_cast<int16_t>(s32(obj + kObjX) >> 8); }
inline int16_t pixel_y(const uint8_t* obj) { return static_cast<int16_t>(s32(obj + kObjY) >> 8); }

inline bool facing_left(const uint8_t* obj) { return zn::load8(obj + kObjSpriteFlags) & kFsFacingLeft; }
inline void set_facing_left(uint8_t* obj, bool left) {
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags) & static_cast<uint8_t>(~kFsFacingLeft);
    zn::store8(obj + kObjSpriteFlags, left ? flags | kFsFacingLeft : flags);
}
// Turned toward a player: left when its x is less than the object's
// (an equal x faces right).
inline void face(uint8_t* obj, const uint8_t* player) { set_facing_left(obj, s32(player + kObjX) < s32(obj + kObjX)); }

// Bit 2 of the flag byte (drawn in front) as the first player in play has
// it: player 1, else player 2, else the first extra player, else player 1.
void inherit_priority(uint8_t* obj);

// The state list: the next entry (after the last the first again), or the
// first; without a list the default state +100.  The state timer is 0.
void next_listed_state(uint8_t* obj);
void first_listed_state(uint8_t* obj);

}  // namespace fsk
