// Riding segments.
//
// A rider keeps a position along its segment (+114, 24.8) instead of moving
// by its speeds, and its x and y follow from that position and the
// segment's geometry.  The position counts in the segment's own length unit
// from where the type says it is ridden from: a floor from x1 towards x2
// with y following the slope, a down wall from its upper end downwards, an
// up wall from its lower end upwards, a ceiling from x2 back towards x1, a
// block along its top from x1.  Each operation first offers its event to
// the segment type's hook.
#include "game/engine/collision_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/segments.h"

namespace {

using m68k::sx16;

enum class Ride { down_wall, up_wall, floor, ceiling, block, none, other };

// How a type is ridden (types 5 to 13 never are).
Ride ride_of(uint32_t type) {
    switch (type) {
    case 1: case 36: return Ride::down_wall;
    case 2: case 35: return Ride::up_wall;
    case 3: case 14: case 15: case 33: return Ride::floor;
    case 4: case 34: return Ride::ceiling;
    default:
        if (seg::is_block(type)) return Ride::block;
        return type >= 5 && type <= 13 ? Ride::none : Ride::other;
    }
}

uint8_t* ridden(const uint8_t* obj) { return zn::load_ptr(obj + kObjSegment); }

// A product of two words shifted down by 8, as a word.
int32_t mul8(int32_t a, int32_t b) { return sx16(static_cast<uint32_t>(sx16(a) * sx16(b) >> 8)); }

void set_place(uint8_t* obj, int32_t x, int32_t y) {
    zn::store32(obj + kObjX, static_cast<uint32_t>(sx16(x)) << 8);
    zn::store32(obj + kObjY, static_cast<uint32_t>(sx16(y)) << 8);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v < hi ? v : hi; }

// Where a rider of a track type stands after running off an end of its
// segment, forwards (past the length) or backwards (below 0).
void place_at_end(uint8_t* obj, const uint8_t* seg, uint32_t type, bool forwards) {
    const seg::Ends e = seg::ends(seg);
    const bool second_above = e.y2 < e.y1;
    bool second = false;
    switch (type) {
    case 33: second = forwards; break;                      // a floor runs from end 1 to end 2
    case 34: second = !forwards; break;                     // a ceiling from end 2 to end 1
    case 36: second = forwards != second_above; break;      // a down wall from the upper end
    case 35: second = forwards == second_above; break;      // an up wall from the lower end
    }
    set_place(obj, second ? e.x2 : e.x1, second ? e.y2 : e.y1);
}

}  // namespace

// Puts the object on the segment at its own place along it.
void Seg_Attach_body(uint8_t* obj, uint8_t* seg) {
    if (!seg) return;
    zn::store_addr32(obj + kObjSegment, seg);
    zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateAirborne));
    zn::copy8(obj + kObjLayer, seg + kSegLayer);
    Seg_SetRiderPos(seg, obj);
    Seg_PlaceRider(obj);
    Obj_UpdateBoxes(obj);
}

// The position along the segment measured from the object's place, clamped
// to the segment; a rider of a floor or block loses half its speed.
void Seg_SetRiderPos_body(uint8_t* seg, uint8_t* obj) {
    if (seg::raise(seg::hook_noted(seg), kHookMeasure, seg, obj, nullptr) & 0xFFFF) return;
    const seg::Ends e = seg::ends(seg);
    const int32_t x = sx16(zn::load32(obj + kObjX) >> 8), y = sx16(zn::load32(obj + kObjY) >> 8);
    int32_t along = 0;
    switch (ride_of(seg::type(seg))) {
    case Ride::down_wall: along = clamp(y, e.y1, e.y2) - e.y1; break;
    case Ride::up_wall: along = e.y2 - clamp(y, e.y1, e.y2); break;
    case Ride::floor:
    case Ride::block:
        along = clamp(x, e.x1, e.x2) - e.x1;
        zn::store16(obj + kObjSpeedX, m68k::asr16(zn::load16(obj + kObjSpeedX), 1));
        break;
    case Ride::ceiling: along = e.x2 - clamp(x, e.x1, e.x2); break;
    default: return;
    }
    zn::store32(obj + kObjSegmentPos, static_cast<uint32_t>(sx16(along)) << 8);
}

// The same measure without clamping (player code uses it): an object
// beyond an end gets a position beyond the segment.
void Seg_NotifyHook_body(uint8_t* seg, uint8_t* obj) {
    if (seg::raise(seg::hook_noted(seg), kHookMeasure, seg, obj, nullptr) & 0xFFFF) return;
    const seg::Ends e = seg::ends(seg);
    const int32_t x = static_cast<int32_t>(zn::load32(obj + kObjX)), y = static_cast<int32_t>(zn::load32(obj + kObjY));
    int32_t along = 0;
    switch (ride_of(seg::type(seg))) {
    case Ride::down_wall: along = (y & ~255) - e.y1 * 256; break;
    case Ride::up_wall: along = (e.y2 - (y >> 8)) * 256; break;
    case Ride::floor:
    case Ride::block: along = (x & ~255) - e.x1 * 256; break;
    case Ride::ceiling: along = (e.x2 - (x >> 8)) * 256; break;
    default: return;
    }
    zn::store32(obj + kObjSegmentPos, static_cast<uint32_t>(along));
}

// x and y from the position along the segment, in whole pixels.
void Seg_PlaceRider_body(uint8_t* obj) {
    uint8_t* seg = ridden(obj);
    if (!seg) return;
    if (seg::raise(seg::hook_noted(seg), kHookPlace, seg, obj, nullptr) & 0xFFFF) return;
    const seg::Ends e = seg::ends(seg);
    const int32_t t = sx16(zn::load32(obj + kObjSegmentPos) >> 8);
    const int32_t u = mul8(seg::word(seg, kSegSlope), t);
    const bool second_above = e.y2 < e.y1;
    switch (ride_of(seg::type(seg))) {
    case Ride::down_wall:
        set_place(obj, (second_above ? e.x2 : e.x1) + u, (second_above ? e.y2 : e.y1) + t);
        break;
    case Ride::up_wall:
        if (e.x1 == e.x2)
            set_place(obj, e.x1, e.y2 - t);
        else
            set_place(obj, (second_above ? e.x1 : e.x2) - u, (second_above ? e.y1 : e.y2) - t);
        break;
    case Ride::floor: set_place(obj, e.x1 + t, e.y1 + u); break;
    case Ride::block: set_place(obj, e.x1 + t, e.y1); break;
    case Ride::ceiling: set_place(obj, e.x2 - t, e.y2 - u); break;
    case Ride::none: break;
    case Ride::other: set_place(obj, e.x1, e.y1); break;
    }
}

// The speed along the segment turned back into x and y speeds (+22, +24),
// then the rider placed.  The caller clears the segment and sets the
// airborne bit.
void Seg_Leave_body(uint8_t* obj) {
    uint8_t* seg = ridden(obj);
    if (!seg) return;
    if (seg::raise(seg::hook_noted(seg), kHookLeave, seg, obj, nullptr) & 0xFFFF) {
        Seg_PlaceRider(obj);
        return;
    }
    const uint32_t type = seg::type(seg);
    const int32_t a = sx16(zn::load16(obj + kObjSpeedX)), w = sx16(zn::load16(obj + kObjSpeedY));
    const int32_t s = seg::word(seg, kSegSlope);
    int32_t vx = 0, vy = 0;
    if (type >= 5 && type <= 13) return;
    if (type == kSegWallRight) {
        vx = mul8(w, s), vy = a;
    } else if (type == kSegWallLeft) {
        vx = mul8(w, s), vy = -a;
    } else if (type == 3 || type == 14 || type == 15 || type == 33) {
        vx = a, vy = mul8(s, a);
    } else if (seg::is_block(type)) {
        vx = a;
    } else if (type == 34) {
        vx = -a, vy = sx16(static_cast<uint32_t>(-(s * a) >> 8));
    }
    zn::store16(obj + kObjSpeedX, static_cast<uint32_t>(vx));
    zn::store16(obj + kObjSpeedY, static_cast<uint32_t>(vy));
    Seg_PlaceRider(obj);
}

// Moves the rider a signed distance (1/256 pixel) along its chain: past an
// end onto the linked segment with the rest, or to the very end of the
// chain with state bit 8.  A position equal to the length stays.
void Seg_MoveAlong_body(uint8_t* obj, int16_t distance) {
    uint8_t* seg = ridden(obj);
    if (!seg) return;
    const auto span = [](const uint8_t* s) { return static_cast<int32_t>(zn::load16(s + kSegLength)) << 8; };
    int32_t p = static_cast<int32_t>(zn::load32(obj + kObjSegmentPos)) + distance;
    int32_t length = span(seg);
    while (p > length) {
        const uint32_t next = zn::load8(seg + kSegNext);
        if (next == kNoIndex) {
            zn::or16(obj + kObjStateWord, kStateSpeedXCut);
            p = length;
            break;
        }
        p -= length;
        seg = seg::at(next);
        length = span(seg);
    }
    while (p < 0) {
        const uint32_t prev = zn::load8(seg + kSegPrev);
        if (prev == kNoIndex) {
            zn::or16(obj + kObjStateWord, kStateSpeedXCut);
            p = 0;
            break;
        }
        seg = seg::at(prev);
        p += span(seg);
    }
    zn::store_addr32(obj + kObjSegment, seg);
    zn::store32(obj + kObjSegmentPos, static_cast<uint32_t>(p));
    Seg_PlaceRider(obj);
}

// n steps of the rider's own speed along the chain.
void Seg_RideSteps_body(uint8_t* obj, uint16_t n) {
    for (uint32_t i = 0; i < n; ++i) Seg_MoveAlong(obj, static_cast<int16_t>(zn::load16(obj + kObjSpeedX)));
}

// n steps along a track (types 33 to 36) by the x and y speeds, x and y
// moved directly; running off an end onto a linked segment puts the rider
// on that end first.  The type is the one of the segment it started on.
void Seg_StepRider_body(uint8_t* obj, int16_t n) {
    uint8_t* seg = ridden(obj);
    const int32_t vx = sx16(zn::load16(obj + kObjSpeedX)), vy = sx16(zn::load16(obj + kObjSpeedY));
    if (!seg || (vx == 0 && vy == 0)) return;
    const uint32_t type = seg::type(seg);
    if (type < 33 || type > 36) return;
    for (int32_t left = n; left > 0; --left) {
        const int32_t s = seg::word(seg, kSegSlope);
        int32_t dx = 0, dy = 0, along = 0;
        switch (type) {
        case 36: dy = vy, dx = vx * s >> 8, along = vy; break;
        case 35: dy = -vy, dx = -(vx * s >> 8), along = vy; break;
        case 33: dx = vx, dy = vy * s >> 8, along = vx; break;
        case 34: dx = -vx, dy = -(vy * s >> 8), along = vx; break;
        }
        zn::add32(obj + kObjX, static_cast<uint32_t>(dx));
        zn::add32(obj + kObjY, static_cast<uint32_t>(dy));
        const int32_t p = static_cast<int32_t>(zn::load32(obj + kObjSegmentPos)) + along;
        zn::store32(obj + kObjSegmentPos, static_cast<uint32_t>(p));
        const uint32_t next = zn::load8(seg + kSegNext), prev = zn::load8(seg + kSegPrev);
        if (p > static_cast<int32_t>(zn::load16(seg + kSegLength)) << 8 && next != kNoIndex) {
            place_at_end(obj, seg, type, true);
            seg = seg::at(next);
            zn::store_addr32(obj + kObjSegment, seg);
            zn::store32(obj + kObjSegmentPos, 0);
        } else if (p < 0 && prev != kNoIndex) {
            place_at_end(obj, seg, type, false);
            seg = seg::at(prev);
            zn::store_addr32(obj + kObjSegment, seg);
            zn::store32(obj + kObjSegmentPos, static_cast<uint32_t>(zn::load16(seg + kSegLength)) << 8);
        }
    }
}
