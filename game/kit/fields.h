// The module kit: what every game module reads and writes in an object.
//
// Fields are read and written in the 68000's widths through the checked
// accessors: u8/u16/u32 read zero-extended, s8/s16/s32 sign-extended as the
// 68000 code extended them, put8/put16/put32 store the low bits of any
// integer.  All take host pointers into game memory (an object plus a field
// offset, a ROM record, a named global).
//
//   const int16_t left = s16(obj + kObjBoxA + kBoxLeft);
//   put16(obj + kObjSpeedX, -s16(obj + kObjSpeedX));
//
// Every module uses these (with `using namespace kit;`) and never writes
// its own copy; what two modules need and the kit lacks goes into the kit.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace kit {

using zn::put16;
using zn::put32;
using zn::put8;
using zn::s16;
using zn::s32;
using zn::s8;
using zn::u16;
using zn::u32;
using zn::u8;

// The whole pixels of a position long (pixels x 256) as the 68000 word
// the code kept of it (the long shifted right by 8, its low 16 bits).
inline int16_t pixels(const uint8_t* position) { return static_cast<int16_t>(zn::load32(position) >> 8); }

// An object's position (+kObjX, +kObjY) in whole pixels, as that word.
inline int16_t pixel_x(const uint8_t* obj) { return pixels(obj + kObjX); }
inline int16_t pixel_y(const uint8_t* obj) { return pixels(obj + kObjY); }

// The same kept as a long, for code that went on in 32 bits: the position
// long shifted right by 8 with its sign (asr.l), not cut to a word.
inline int32_t pixel_x_long(const uint8_t* obj) { return s32(obj + kObjX) >> 8; }
inline int32_t pixel_y_long(const uint8_t* obj) { return s32(obj + kObjY) >> 8; }

// Airborne: state word bit 12 (not riding a segment).
inline bool airborne(const uint8_t* obj) { return zn::load16(obj + kObjStateWord) & kStateAirborne; }

// A word of a placement record (signed); a missing record (null) reads as
// zeros, so the object takes its defaults.
inline int16_t placement_word(const uint8_t* record, uint32_t offset) { return record ? s16(record + offset) : 0; }

// A placement word, or the class's default where the word is 0 (or the
// record is missing).
inline int16_t placement_word_or(const uint8_t* record, uint32_t offset, int16_t fallback) {
    const int16_t w = placement_word(record, offset);
    return w ? w : fallback;
}

// The motion steps an object takes this frame: 2 while the game runs two
// steps a frame (`g_TwoPlayerStep`), else 1.
inline int frame_steps() { return zn::load8(g_TwoPlayerStep) ? 2 : 1; }

// Speeds and accelerations of both axes 0, in the cartridge's order
// (acceleration x, speed x, speed y, acceleration y).
inline void stop_motion(uint8_t* obj) {
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) zn::store16(obj + field, 0);
}
// The horizontal half of it: acceleration x, then speed x.
inline void stop_motion_x(uint8_t* obj) {
    zn::store16(obj + kObjAccelX, 0);
    zn::store16(obj + kObjSpeedX, 0);
}

// The speeds added to the positions (sign-extended, the long wrapping).
inline void drift(uint8_t* obj) {
    zn::add32(obj + kObjX, obj + kObjSpeedX);
    zn::add32(obj + kObjY, obj + kObjSpeedY);
}
// One motion step: the speeds added to the positions, then the
// accelerations to the speeds (16-bit wrap).
inline void motion_step(uint8_t* obj) {
    drift(obj);
    zn::add16(obj + kObjSpeedX, obj + kObjAccelX);
    zn::add16(obj + kObjSpeedY, obj + kObjAccelY);
}

// Facing: bit 4 of the sprite flags (+46) set means facing left.
inline bool facing_left(const uint8_t* obj) { return zn::load8(obj + kObjSpriteFlags) & kSpriteFacingLeft; }
inline void face_left(uint8_t* obj) { zn::or8(obj + kObjSpriteFlags, kSpriteFacingLeft); }
inline void face_right(uint8_t* obj) { zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteFacingLeft)); }
inline void set_facing_left(uint8_t* obj, bool left) { left ? face_left(obj) : face_right(obj); }
// Turned about: the facing bit flipped.
inline void turn_about(uint8_t* obj) { zn::store8(obj + kObjSpriteFlags, zn::load8(obj + kObjSpriteFlags) ^ kSpriteFacingLeft); }
// Turned toward another object: left when its x is less than this one's
// (an equal x faces right).
inline void face_toward(uint8_t* obj, const uint8_t* other) {
    set_facing_left(obj, s32(other + kObjX) < s32(obj + kObjX));
}

}  // namespace kit
