// Segment searches: which segment lies under, above or beside a point,
// which of a type is nearest, which covers a point or a map block; and
// putting an object on the answer.
//
// All but the attach-nearest routines walk the grid from the point's cell,
// one cell at a time in their direction, and so see only the level's
// segments.  A walk ends at the first cell that gives an answer (the
// nearest within that cell, the first met among equals) or at the grid's
// edge, where the clamped cell repeats.  The attach-nearest routines scan
// the whole pool, run-time segments included.
#include "game/engine/collision_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/segments.h"
#include "game/kit/fields.h"

namespace {

using m68k::sx16;

enum class Dir { down, up, left, right };

// The walk: scan(cell list) returns true to stop after that cell.
template <class Scan>
void walk(int32_t x, int32_t y, Dir dir, Scan scan) {
    uint32_t cell = Seg_GridCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
    for (;;) {
        if (scan(seg::cell_list(cell))) return;
        switch (dir) {
        case Dir::down: y = sx16(static_cast<uint32_t>(y + (1 << seg::shift_y()))); break;
        case Dir::up: y = sx16(static_cast<uint32_t>(y - (1 << seg::shift_y()))); break;
        case Dir::left: x = sx16(static_cast<uint32_t>(x - (1 << seg::shift_x()))); break;
        case Dir::right: x = sx16(static_cast<uint32_t>(x + (1 << seg::shift_x()))); break;
        }
        const uint32_t next = Seg_GridCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
        if (next == cell) return;
        cell = next;
    }
}

template <class Visit>
void for_each_in(const uint8_t* list, Visit visit) {
    for (uint32_t i; (i = zn::load8(list)) != kNoIndex; ++list) visit(seg::at(i));
}

// The nearest segment in one direction within the first cell that has one:
// distance(segment) > 0 and below 5,000, accepted(segment) for the cross
// extent and the filter.
template <class Distance, class Accept>
uint8_t* find_nearest(int32_t x, int32_t y, Dir dir, Distance distance, Accept accepted) {
    uint8_t* result = nullptr;
    int32_t best = kFindReach;
    walk(x, y, dir, [&](const uint8_t* list) {
        for_each_in(list, [&](uint8_t* seg) {
            const int32_t d = distance(seg::ends(seg));
            if (d > 0 && d < best && seg::in_use(seg) && accepted(seg, seg::ends(seg))) {
                result = seg;
                best = d;
            }
        });
        return result != nullptr;
    });
    return result;
}

int32_t distance16(int32_t v) { return sx16(static_cast<uint32_t>(v)); }

// A thin extent (5 pixels or less) counts 3 pixels either side of its low
// end.
struct Band {
    int32_t lo, hi;
};
Band band(int32_t lo, int32_t hi) {
    if (hi - lo > kThinSegment) return {lo, hi};
    return {lo - kThinWiden, lo + kThinWiden};
}

// How far a point lies beside the segment's x range (0 within it).
int32_t beside(int32_t x, const seg::Ends& e) { return x < e.x1 ? e.x1 - x : x < e.x2 ? 0 : x - e.x2; }

int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

// The object onto the segment: at its own place along it (position -1) or
// at a given whole-pixel position; its layer stays.
void attach_at(uint8_t* obj, uint8_t* seg, int32_t position) {
    zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateAirborne));
    zn::store_addr32(obj + kObjSegment, seg);
    if (position == -1)
        Seg_SetRiderPos(seg, obj);
    else
        zn::store32(obj + kObjSegmentPos, static_cast<uint32_t>(position) << 8);
    Seg_PlaceRider(obj);
    Obj_UpdateBoxes(obj);
}

// The first record of the pool (0 to g_SegHighWater) with the smallest
// distance below 20,000 among those `qualifies` accepts.
template <class Qualifies, class Distance>
uint8_t* nearest_in_pool(uint16_t type, Qualifies qualifies, Distance distance) {
    uint8_t* found = nullptr;
    int32_t best = kNearestReach;
    const int32_t last = sx16(zn::load16(g_SegHighWater));
    for (int32_t i = 0; i <= last; ++i) {
        uint8_t* seg = seg::at(static_cast<uint32_t>(i));
        if (!seg::in_use(seg) || !seg::matches(seg::type(seg), type) || !qualifies(seg)) continue;
        const int32_t d = distance16(distance(seg::ends(seg)));
        if (d < best) {
            found = seg;
            best = d;
        }
    }
    return found;
}


}  // namespace

// The first segment of the point's cell, of a layer up to the given one,
// whose x range holds the point and whose top lies at most depth - 1 pixels
// above it.
uint8_t* Seg_FindAt_body(int16_t x, int16_t y, int16_t layer, int16_t depth) {
    uint8_t* found = nullptr;
    for_each_in(seg::cell_list(Seg_GridCell(x, y)), [&](uint8_t* seg) {
        const seg::Ends e = seg::ends(seg);
        if (!found && seg::in_use(seg) && seg::byte(seg, kSegLayer) <= layer && e.min_x() <= x && x <= e.max_x() &&
            e.min_y() <= y && y < e.min_y() + depth)
            found = seg;
    });
    return found;
}

uint8_t* Seg_FindBelow_body(int16_t x, int16_t y, int16_t layer) {
    return find_nearest(
        x, y, Dir::down, [&](const seg::Ends& e) { return distance16(e.min_y() - y); },
        [&](const uint8_t* seg, const seg::Ends& e) {
            return e.min_x() <= x && x <= e.max_x() && seg::byte(seg, kSegLayer) <= layer;
        });
}

uint8_t* Seg_FindAbove_body(int16_t x, int16_t y, int16_t layer) {
    return find_nearest(
        x, y, Dir::up, [&](const seg::Ends& e) { return distance16(y - e.max_y()); },
        [&](const uint8_t* seg, const seg::Ends& e) {
            return e.min_x() <= x && x <= e.max_x() && seg::byte(seg, kSegLayer) <= layer;
        });
}

// Left and right compare the type exactly: the search codes mean nothing
// here.
uint8_t* Seg_FindLeft_body(int16_t x, int16_t y, uint16_t type) {
    return find_nearest(
        x, y, Dir::left, [&](const seg::Ends& e) { return distance16(x - e.max_x()); },
        [&](const uint8_t* seg, const seg::Ends& e) {
            return e.min_y() <= y && y <= e.max_y() && seg::type(seg) == type;
        });
}

uint8_t* Seg_FindRight_body(int16_t x, int16_t y, uint16_t type) {
    return find_nearest(
        x, y, Dir::right, [&](const seg::Ends& e) { return distance16(e.min_x() - x); },
        [&](const uint8_t* seg, const seg::Ends& e) {
            return e.min_y() <= y && y <= e.max_y() && seg::type(seg) == type;
        });
}

// The nearest segment of a type in the point's cell or, failing that, the
// cells below: the distance beside its x range plus the height to the
// middle of its (widened) y range.  Layers do not count.
uint8_t* Seg_FindNearestOfType_body(int16_t x, int16_t y, uint16_t type) {
    uint8_t* result = nullptr;
    int32_t best = kNearestReach;
    walk(x, y, Dir::down, [&](const uint8_t* list) {
        for_each_in(list, [&](uint8_t* seg) {
            if (!seg::in_use(seg) || !seg::matches(seg::type(seg), type)) return;
            const seg::Ends e = seg::ends(seg);
            const Band b = band(e.min_y(), e.max_y());
            const int32_t d = distance16(beside(x, e) + abs32(((b.lo + b.hi) >> 1) - y));
            if (d < best) {
                result = seg;
                best = d;
            }
        });
        return result != nullptr;
    });
    return result;
}

// The first segment of a type whose box (thin sides widened by 3 pixels)
// holds the point, in the point's cell or the cells below.
uint8_t* Seg_FindAtPoint_body(int16_t x, int16_t y, uint16_t type) {
    uint8_t* result = nullptr;
    walk(x, y, Dir::down, [&](const uint8_t* list) {
        for_each_in(list, [&](uint8_t* seg) {
            if (result || !seg::in_use(seg) || !seg::matches(seg::type(seg), type)) return;
            const seg::Ends e = seg::ends(seg);
            const Band h = band(e.min_x(), e.max_x()), v = band(e.min_y(), e.max_y());
            if (h.lo <= x && x <= h.hi && v.lo <= y && y <= v.hi) result = seg;
        });
        return result != nullptr;
    });
    return result;
}

// The segment at the centre of a 32-pixel map block.
uint8_t* Seg_FindInBlock_body(uint16_t type, int16_t column, int16_t row) {
    return Seg_FindAtPoint(static_cast<int16_t>(column * kMapBlock + kMapBlock / 2),
                           static_cast<int16_t>(row * kMapBlock + kMapBlock / 2), type);
}

void Obj_SnapToSegment_body(uint8_t* obj) {
    uint8_t* seg = Seg_FindAtPoint(static_cast<int16_t>(kit::pixel_x(obj)), static_cast<int16_t>(kit::pixel_y(obj)), kSegAnyType);
    if (seg) Seg_Attach(obj, seg);
}

// Onto the segment of the type whose middle is nearest.
void Seg_AttachNearestX_body(uint8_t* obj, uint16_t type, int16_t position) {
    const int32_t x = kit::pixel_x(obj), y = kit::pixel_y(obj);
    uint8_t* seg = nearest_in_pool(
        type, [](const uint8_t*) { return true; },
        [&](const seg::Ends& e) {
            return abs32(distance16((e.x1 + e.x2) >> 1) - x) + abs32(distance16((e.y1 + e.y2) >> 1) - y);
        });
    if (seg) attach_at(obj, seg, position);
}

// Onto the nearest block or level (flat) segment of the type, measured from
// its top line; a negative position other than -1 counts back from the far
// end.
void Seg_AttachNearestY_body(uint8_t* obj, uint16_t type, int16_t position) {
    const int32_t x = kit::pixel_x(obj), y = kit::pixel_y(obj);
    uint8_t* seg = nearest_in_pool(
        type,
        [](const uint8_t* s) {
            const seg::Ends e = seg::ends(s);
            return seg::is_block(seg::type(s)) || e.y1 == e.y2;
        },
        [&](const seg::Ends& e) { return abs32(y - e.y1) + beside(x, e); });
    if (!seg) return;
    int32_t at = position;
    if (position != -1 && position < 0) at = sx16(static_cast<uint32_t>(position + zn::load16(seg + kSegLength)));
    attach_at(obj, seg, at);
}
