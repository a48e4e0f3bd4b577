// The removal of the collision segments of a type (1001: any) that lie
// wholly inside a box widened by 5 pixels: each is freed and cut out of its
// chain, its neighbours becoming chain ends.  The segment grid and the
// owner's links are left as they are; the engine's searches pass over a
// freed segment.
#include "game/enemies/containers_calls.h"
#include "game/engine/collision_data.h"
#include "game/kit/segments.h"

using namespace kit;

namespace {

constexpr int32_t kBoxSlack = 5;

// Cuts the link of `seg` at `field` and the neighbour's link back to it.
void unlink(uint8_t* seg, uint32_t field, uint32_t back_field) {
    const uint8_t other = zn::load8(seg + field);
    if (other == kNoIndex) return;
    zn::store8(segment(other) + back_field, kNoIndex);
    zn::store8(seg + field, kNoIndex);
}

}  // namespace

void Seg_RemoveInBox_body(int16_t type, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    for (uint32_t i = 0; i <= zn::load16(g_SegHighWater); ++i) {
        uint8_t* seg = segment(i);
        if (!(zn::load8(seg + kSegFlags) & kSegInUse)) continue;
        if (type != static_cast<int16_t>(kSegAnyType) && s8(seg + kSegType) != type) continue;
        if (s16(seg + kSegX1) < left - kBoxSlack || s16(seg + kSegX2) > right + kBoxSlack ||
            s16(seg + kSegY1) < top - kBoxSlack || s16(seg + kSegY2) > bottom + kBoxSlack)
            continue;
        zn::store8(seg + kSegFlags, 0);
        zn::store8(seg + kSegNextOwned, kNoIndex);
        unlink(seg, kSegPrev, kSegNext);
        unlink(seg, kSegNext, kSegPrev);
    }
}
