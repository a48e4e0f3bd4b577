// What the Hornet's files share: field access in the 68000's widths, the
// frame's step, the motion step and the wobble, the turn toward a player
// and the priority bit taken from the players.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/enemies/hornet_data.h"
#include "game/enemies/hornet_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace hornet {

inline int16_t s16(const uint8_t* p) { return static_cast<int16_t>(zn::load16(p)); }
inline int32_t s32(const uint8_t* p) { return static_cast<int32_t>(zn::load32(p)); }
inline void put16(uint8_t* p, int32_t v) { zn::store16(p, static_cast<uint16_t>(v)); }
inline void put32(uint8_t* p, int32_t v) { zn::store32(p, static_cast<uint32_t>(v)); }

// The whole pixels of a 24.8 position long, as the 68000 word it keeps.
inline int16_t pixels(const uint8_t* p) { return static_cast<int16_t>(zn::load32(p) >> 8); }

// The routine in a slot of the parent of a cartridge class record.
inline uint32_t parent_routine(uint32_t record, uint32_t slot) {
    return zn::load32(zn::host(zn::load32(zn::host(record) + kClassParent)) + slot);
}

// Motion runs two steps a frame while objects advance two steps.
inline int steps() { return zn::load8(g_TwoPlayerStep) ? 2 : 1; }

inline bool facing_left(const uint8_t* obj) { return zn::load8(obj + kObjSpriteFlags) & kFacingLeft; }

// Faces the player: left when the player's x is less than its own (equal
// x faces right).
inline void face(uint8_t* obj, const uint8_t* player) {
    uint8_t flags = zn::load8(obj + kObjSpriteFlags) & static_cast<uint8_t>(~kFacingLeft);
    if (s32(player + kObjX) < s32(obj + kObjX)) flags |= kFacingLeft;
    zn::store8(obj + kObjSpriteFlags, flags);
}

// Speeds and accelerations of both axes 0.
inline void clear_motion(uint8_t* obj) {
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) zn::store16(obj + field, 0);
}

// One motion step: the speeds added to the position, then the
// accelerations to the speeds.
inline void motion_step(uint8_t* obj) {
    put32(obj + kObjX, s32(obj + kObjX) + s16(obj + kObjSpeedX));
    put32(obj + kObjY, s32(obj + kObjY) + s16(obj + kObjSpeedY));
    zn::store16(obj + kObjSpeedX, m68k::add16(zn::load16(obj + kObjSpeedX), zn::load16(obj + kObjAccelX)));
    zn::store16(obj + kObjSpeedY, m68k::add16(zn::load16(obj + kObjSpeedY), zn::load16(obj + kObjAccelY)));
}

// The path wobble, when the Hornet has a path cursor.
inline void wobble(uint8_t* obj) {
    if (zn::load32(obj + kHornetPathCursor)) Hornet_PathStep(obj);
}

// A state hands over: the next routine runs after `delay` frames (0: the
// next frame).
template <class Routine>
void next_state(uint8_t* obj, Routine routine, uint16_t delay) {
    zn::store_fn32(obj + kObjStateRoutine, routine);
    zn::store16(obj + kObjStateDelay, delay);
}

// Bit 2 of the flag byte (drawn in front) as the first player in play has
// it: player 1, else player 2, else the first extra player, else player 1.
inline void copy_priority(uint8_t* flags, const uint8_t* player) {
    zn::store8(flags, (zn::load8(flags) & ~kPriority) | (zn::load8(player + kObjSpriteFlags) & kPriority));
}
inline void inherit_priority(uint8_t* obj) {
    uint8_t* flags = obj + kObjSpriteFlags;
    if (obj_in_play(g_Player1))
        copy_priority(flags, g_Player1);
    else if (obj_in_play(g_Player2))
        copy_priority(flags, g_Player2);
    else if (!P34_InheritPlayerBit(flags, 1))
        copy_priority(flags, g_Player1);
}

}  // namespace hornet
