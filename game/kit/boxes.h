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

// Whether box `which` (kObjBoxA or kObjBoxB) of an object holds a point,
// edges included.
inline bool box_holds(const uint8_t* obj, uint32_t which, int32_t x, int32_t y) {
    const uint8_t* box = obj + which;
    return s16(box + kBoxLeft) <= x && x <= s16(box + kBoxRight) && s16(box + kBoxTop) <= y && y <= s16(box + kBoxBottom);
}

// Whether it meets a rectangle given by its edges (pixels), edges included:
// neither lies wholly left, right, above or below the other.
inline bool box_meets(const uint8_t* obj, uint32_t which, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const uint8_t* box = obj + which;
    return s16(box + kBoxRight) >= left && s16(box + kBoxLeft) <= right && s16(box + kBoxBottom) >= top &&
           s16(box + kBoxTop) <= bottom;
}

// Box A's centre, the sum of its edges on one axis: in pixels x 256 (the
// sum times 128), as a position long is kept ...
inline int32_t box_a_centre_x(const uint8_t* obj) {
    return (s16(obj + kObjBoxA + kBoxLeft) + s16(obj + kObjBoxA + kBoxRight)) * 128;
}
inline int32_t box_a_centre_y(const uint8_t* obj) {
    return (s16(obj + kObjBoxA + kBoxTop) + s16(obj + kObjBoxA + kBoxBottom)) * 128;
}
// ... and in whole pixels (the sum halved), as a word.
inline int16_t box_a_centre_pixel_x(const uint8_t* obj) {
    return static_cast<int16_t>((s16(obj + kObjBoxA + kBoxLeft) + s16(obj + kObjBoxA + kBoxRight)) >> 1);
}
inline int16_t box_a_centre_pixel_y(const uint8_t* obj) {
    return static_cast<int16_t>((s16(obj + kObjBoxA + kBoxTop) + s16(obj + kObjBoxA + kBoxBottom)) >> 1);
}

}  // namespace kit
