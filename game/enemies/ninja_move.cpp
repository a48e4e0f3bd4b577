// The ninja's movement: it does not ride its segments but flies under its
// own speeds and accelerations.  While its airborne animation runs, each
// move is followed by a push-out against the first solid segment of one
// grid cell that its box now meets: the ninja goes back out on the side it
// came from and its speeds toward that side stop.  Landing on a floor is
// the push-out from above.
#include <algorithm>

#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/enemies/sentries_calls.h"
#include "game/kit/segments.h"

using namespace sentries;

namespace {

// A segment's bounding box.
struct Span {
    int32_t x0, x1, y0, y1;
};
Span span_of(const uint8_t* seg) {
    const int32_t x1 = s16(seg + kSegX1), y1 = s16(seg + kSegY1), x2 = s16(seg + kSegX2), y2 = s16(seg + kSegY2);
    return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

}  // namespace

// The first segment in use of the point's grid cell, at or below the layer
// limit, whose bounding box meets the box; only that one cell is searched.
uint8_t* Ninja_FindSegInBox_body(int16_t px, int16_t py, int16_t limit, int16_t, int16_t left, int16_t top,
                                 int16_t right, int16_t bottom) {
    const uint8_t* list = zn::load_ptr(g_SegGridPool) + Seg_GridCell(px, py);
    for (uint8_t index; (index = zn::load8(list)) != kNoIndex; ++list) {
        uint8_t* seg = segment(index);
        if (s8(seg + kSegLayer) > limit || !(zn::load8(seg + kSegFlags) & kSegInUse)) continue;
        const Span s = span_of(seg);
        if (s.x1 >= left && s.x0 <= right && s.y1 >= top && s.y0 <= bottom) return seg;
    }
    return nullptr;
}

// The push-out after a move from (old x, old y): the old box (as the fields
// still hold it) picks the grid cell by its centre, the new box is tested.
// An axis on which the old box already overlapped the segment is not
// pushed.  Whenever a segment matched the position loses its sub-pixels.
void Ninja_Collide_body(uint8_t* obj, int16_t old_x, int16_t old_y) {
    const Box before = box_at(obj + kObjBoxA);
    Obj_UpdateBoxes(obj);
    const Box now = box_at(obj + kObjBoxA);
    const int16_t cx = static_cast<int16_t>(before.left + m68k::asr16(static_cast<uint16_t>(before.right - before.left), 1));
    const int16_t cy = static_cast<int16_t>(before.top + m68k::asr16(static_cast<uint16_t>(before.bottom - before.top), 1));
    const uint8_t* seg = Ninja_FindSegInBox(cx, cy, kNinjaPushLayer, static_cast<int16_t>((s16(obj + kObjSpeedY) >> 8) + 1),
                                            static_cast<int16_t>(now.left), static_cast<int16_t>(now.top),
                                            static_cast<int16_t>(now.right), static_cast<int16_t>(now.bottom));
    if (!seg) return;
    const Span s = span_of(seg);
    const int32_t x = pixels(obj + kObjX), y = pixels(obj + kObjY);
    const int32_t width = now.right - now.left, height = std::max(now.bottom, y) - now.top;

    int32_t left = now.left;
    if (!(before.right >= s.x0 && before.left <= s.x1)) {
        if (x > old_x)
            left = std::min(now.right, s.x0) - 1 - width;  // the right edge 1 px short of it
        else if (x < old_x)
            left = std::max(now.left, s.x1) + 1;           // the left edge 1 px past it
        stop_motion_x(obj);
    }
    const int32_t new_x = x + (left - now.left);

    int32_t new_y = y;
    if (!(before.bottom >= s.y0 && before.top <= s.y1)) {
        if (y > old_y) {
            new_y = s.y0 + (y - now.top) - height;  // the lowest point on the segment's top
            zn::store16(obj + kObjSpeedY, 0);
            zn::store16(obj + kObjAccelY, 0);
        } else if (y < old_y) {
            new_y = std::max(now.top, s.y1) + (y - now.top);  // the top at the segment's lowest point
            zn::store16(obj + kObjSpeedY, 0);
        } else {
            zn::store16(obj + kObjSpeedY, 0);
        }
    }

    if (new_x != x) stop_motion_x(obj);
    if (new_y < y) {
        zn::store16(obj + kObjSpeedY, 0);
        zn::store16(obj + kObjAccelY, 0);
    } else if (new_y > y) {
        zn::store16(obj + kObjSpeedY, 0);
    }
    put32(obj + kObjX, new_x * 256);
    put32(obj + kObjY, new_y * 256);
    Obj_UpdateBoxes(obj);
}

// The class's move: two steps at most, each the speeds onto the position
// and then the accelerations onto the speeds; the push-out follows while
// the airborne script runs.
void Ninja_Move_body(uint8_t* obj, int16_t steps) {
    const int16_t old_x = pixels(obj + kObjX), old_y = pixels(obj + kObjY);
    motion_step(obj);
    if (steps > 1) motion_step(obj);
    if (zn::load32(obj + kObjScript) == kRomNinjaAirScript) Ninja_Collide(obj, old_x, old_y);
}
