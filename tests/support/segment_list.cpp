/*
 * Builds collision segment lists as the records a level's data holds, and sets up a level's
 * segment state from them. Every builder ends in add, which appends one SegmentSpec and returns
 * the list so calls can be chained. bytes writes the specs in the order they were added, so a
 * spec's position is its record position. place writes those bytes through put_bytes.
 * SegmentLevel::load stores the hook and grid globals, clears the records, loads the lists, and
 * stores the resolve hook last.
 */
#include "tests/support/segment_list.h"

#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"
#include "tests/support/sprite_art.h"

namespace zt {

SegmentList& SegmentList::add(const SegmentSpec& spec) {
    specs_.push_back(spec);
    return *this;
}

SegmentList& SegmentList::segment(uint8_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int8_t layer) {
    return add({.type = type, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .layer = layer});
}

SegmentList& SegmentList::floor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int8_t layer) {
    return segment(kFloor, x1, y1, x2, y2, layer);
}

SegmentList& SegmentList::ceiling(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int8_t layer) {
    return segment(kCeiling, x1, y1, x2, y2, layer);
}

SegmentList& SegmentList::wall(uint8_t type, int16_t x, int16_t top, int16_t bottom, int8_t layer) {
    // Both ends share x, so the record is vertical: top goes in as y1 and bottom as y2, unchanged.
    return segment(type, x, top, x, bottom, layer);
}

SegmentList& SegmentList::block(uint8_t type, int16_t left, int16_t top, int16_t right, int16_t bottom, int8_t layer) {
    return segment(type, left, top, right, bottom, layer);
}

SegmentList& SegmentList::chain(uint8_t type, const std::vector<SegPoint>& points, int8_t layer) {
    // count is points.size() - 1 in size_t, so points must not be empty, and a single point adds
    // no record. first makes the links absolute positions in this list. After two records, the
    // points (0,200), (100,200), (200,150) give record 2 with prev 255 and next 3, and record 3
    // with prev 2 and next 255.
    const size_t first = specs_.size(), count = points.size() - 1;
    const SegPoint* p = points.data();
    for (size_t i = 0; i < count; ++i) {
        add({.type = type, .x1 = p[i].x, .y1 = p[i].y, .x2 = p[i + 1].x, .y2 = p[i + 1].y, .layer = layer,
             .linked = true,
             .prev = static_cast<uint8_t>(i == 0 ? 255 : first + i - 1),
             .next = static_cast<uint8_t>(i + 1 == count ? 255 : first + i + 1)});
    }
    return *this;
}

std::vector<uint8_t> SegmentList::bytes() const {
    std::vector<uint8_t> out;
    // Values go high byte first, so -2 is written as 0xFF, 0xFE.
    const auto word = [&](int16_t v) {
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        out.push_back(static_cast<uint8_t>(v));
    };
    for (const SegmentSpec& s : specs_) {
        // The type is masked with kListType, and an unlinked record carries kListUnlinked. A
        // linked record takes 12 bytes and an unlinked one 10, since unlinked records have no prev
        // and next bytes.
        out.push_back(static_cast<uint8_t>((s.type & kListType) | (s.linked ? 0 : kListUnlinked)));
        out.push_back(static_cast<uint8_t>(s.layer));
        for (int16_t v : {s.x1, s.y1, s.x2, s.y2}) word(v);
        if (s.linked) {
            out.push_back(s.prev);
            out.push_back(s.next);
        }
    }
    // The terminator sits where the next record's type byte would be.
    out.push_back(0);
    return out;
}

uint32_t SegmentList::place(uint32_t address) const {
    // put_bytes decides between the ROM image and game memory from the address. Returning the
    // address lets the call feed SegmentLevel::first directly.
    put_bytes(address, bytes());
    return address;
}

void SegmentLevel::load() const {
    // Every one of the kSegTypeCount hooks, 4 bytes each, is zeroed before anything else is set.
    for (uint32_t t = 0; t < kSegTypeCount; ++t) zn::store32(g_SegTypeHooks + 4 * t, 0);
    zn::store32(g_SegBlockedHook, blocked);
    zn::store16(g_SegGridShiftX, static_cast<uint16_t>(shift_x));
    zn::store16(g_SegGridShiftY, static_cast<uint16_t>(shift_y));
    // The grid size rounds up. Width 1024 with shift 7 gives ((1023 >> 7) + 1) = 8 columns, height
    // 512 gives 4 rows, and width 1025 would give 9 columns.
    zn::store16(g_SegGridW, static_cast<uint16_t>(((width - 1) >> shift_x) + 1));
    zn::store16(g_SegGridH, static_cast<uint16_t>(((height - 1) >> shift_y) + 1));
    // Runs after the grid globals are stored and before either list is loaded.
    Seg_ClearAll();
    // An address of 0 means no list. The first list loads with 0 and the second with 1, which puts
    // its records after the first list's.
    if (first) Seg_LoadList(zn::host(first), 0);
    if (second) Seg_LoadList(zn::host(second), 1);
    // The resolve hook is stored only after both lists have been loaded.
    zn::store32(g_SegResolveHook, Coll_ResolveDefault_addr);
}

}  // namespace zt
