// The module kit: an object's boxes from a frame's offsets.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/fields.h"

namespace kit {

// Box `which` (kObjBoxA or kObjBoxB) at the object's position from a
// frame's four offsets (left, top, right, bottom), mirrored by the sprite
// flags given: the object's own, or those of a sprite record it shows.
inline void box_from_frame(uint8_t* obj, const uint8_t* offsets, uint32_t which, uint8_t flags) {
    const int16_t px = pixels(obj + kObjX), py = pixels(obj + kObjY);
    const int8_t left = s8(offsets + 0), top = s8(offsets + 1), right = s8(offsets + 2), bottom = s8(offsets + 3);
    const bool fx = flags & kFlagFlipX, fy = flags & kFlagFlipY;
    uint8_t* box = obj + which;
    put16(box + kBoxLeft, fx ? px - right : px + left);
    put16(box + kBoxRight, fx ? px - left : px + right);
    put16(box + kBoxTop, fy ? py - bottom : py + top);
    put16(box + kBoxBottom, fy ? py - top : py + bottom);
}

}  // namespace kit
