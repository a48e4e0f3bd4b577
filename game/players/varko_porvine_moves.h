// What the climbing characters' own modules share (Varko and Porvine)
// beyond the character kit: snapping box A's edges to a coordinate, the
// segments held and contacted with their ends and climb mode.  Internal to
// game/players.
#pragma once

#include <algorithm>
#include <cstdint>

#include "game/engine/collision_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/kit/segments.h"
#include "game/players/character_kit.h"
#include "game/players/player_data.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace climbing {

using namespace kit;
using namespace ck;

inline int32_t box(const uint8_t* p, uint32_t edge) { return s16(p + kObjBoxA + edge); }
inline void add_x(uint8_t* p, int32_t pixels) { zn::add32(p + kObjX, static_cast<uint32_t>(pixels) << 8); }
inline void add_y(uint8_t* p, int32_t pixels) { zn::add32(p + kObjY, static_cast<uint32_t>(pixels) << 8); }
// The position with its fraction dropped, then moved by whole pixels.
inline void set_whole_x(uint8_t* p, int32_t pixels) {
    zn::store32(p + kObjX, (zn::load32(p + kObjX) & ~0xFFu) + (static_cast<uint32_t>(pixels) << 8));
}
inline void set_whole_y(uint8_t* p, int32_t pixels) {
    zn::store32(p + kObjY, (zn::load32(p + kObjY) & ~0xFFu) + (static_cast<uint32_t>(pixels) << 8));
}

// Snapping one edge of box A to a coordinate (the box recomputed first).
inline void snap(uint8_t* p, uint32_t edge, int32_t to) {
    Obj_UpdateBoxA(p);
    const int32_t by = m68k::sx16(static_cast<uint32_t>(to - box(p, edge)));
    if (edge == kBoxTop || edge == kBoxBottom)
        add_y(p, by);
    else
        add_x(p, by);
}

// Segments: the one held (+188, null for none) and the one the last move
// contacted (+123, null for 255); their words, ends and climb mode.
inline uint8_t* held_segment(const uint8_t* p) { return zn::load_ptr(p + kClimberSeg); }
inline uint8_t* contacted(const uint8_t* p) {
    const uint8_t index = zn::load8(p + kObjCollisionMark);
    return index == kNoIndex ? nullptr : segment(index);
}
// A missing segment reads as the cartridge's bytes at address 0, as a null
// reference does on the console.
inline int32_t seg_word(const uint8_t* s, uint32_t field) { return s16(s ? s + field : zn::host(field)); }
inline int32_t seg_left(const uint8_t* s) { return std::min(seg_word(s, kSegX1), seg_word(s, kSegX2)); }
inline int32_t seg_right(const uint8_t* s) { return std::max(seg_word(s, kSegX1), seg_word(s, kSegX2)); }
inline uint16_t seg_mode(uint8_t* p, uint8_t* s) {
    return call_routine(class_routine(p, kClassSegClimbMode), p, s) & 0xFFFF;
}
inline uint16_t climb_mode(const uint8_t* p) { return zn::load16(p + kClimberWord) & kClimbMode; }
inline void set_climb_mode(uint8_t* p, uint16_t mode) {
    zn::store16(p + kClimberWord, (zn::load16(p + kClimberWord) & ~kClimbMode & 0xFFFF) | (mode & kClimbMode));
}

// The physics of the air outside a dive: the parameter record's gravity
// (+14), air limit (+18) and fall limit (+24), no x acceleration.
inline void air_physics(uint8_t* p) {
    put16(p + kObjAccelY, par16(p, kParGravity));
    zn::store16(p + kObjAccelX, 0);
    put16(p + kObjMaxSpeedX, par16(p, kParAirLimit));
    put16(p + kObjMaxSpeedY, par16(p, kParFallLimit));
}

}  // namespace climbing
