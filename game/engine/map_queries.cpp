// What lies under a point or an object.  A map entry's tile-hook class
// (bits 11-13) picks one of the seven routines the stage installs in
// g_TileHooks, and its test flag (bit 14) answers a point test that asks
// for it.  Enemies, effects and stage code test points; the player code
// runs the hooks of every block under the player's current frame.  Two
// small routines restyle the tiles of one block definition.
#include <algorithm>

#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "runtime/arg_record.h"
#include "runtime/field_base.h"
#include "runtime/m68k_ops.h"

namespace {

using m68k::sx16;
using m68k::sx8;

constexpr uint32_t kClassCount = 8;

uint32_t entry_class(uint16_t entry) { return (entry >> 11) & 7; }
uint32_t hook_of(uint32_t cls) { return zn::load32(g_TileHooks + 4 * cls); }

// A map's blocks as the queries see them: (bx, by) inside the map or not.
struct MapView {
    const MapSet& set;
    uint8_t* block_map;
    int32_t width, height;

    explicit MapView(const MapSet& s)
        : set(s),
          block_map(zn::load_ptr(s.block_map)),
          width(sx16(zn::load16(s.width))),
          height(sx16(zn::load16(s.height))) {}
    bool inside(int32_t bx, int32_t by) const { return bx >= 0 && by >= 0 && bx < width && by < height; }
    uint16_t entry(int32_t bx, int32_t by) const { return map_entry(block_map, set, bx, by); }
};

// A hook gets the block, the object and two offsets (-1 when none); its
// result is D0.
uint32_t run_hook(uint32_t cls, int32_t bx, int32_t by, uint8_t* object, int32_t dx, int32_t dy) {
    const uint32_t routine = hook_of(cls);
    zn::ArgRecord args[5];
    args[0] = zn::arg_value(static_cast<int16_t>(bx));
    args[1] = zn::arg_value(static_cast<int16_t>(by));
    zn::arg_ptr(args[2], object);
    args[3] = zn::arg_value(static_cast<int16_t>(dx));
    args[4] = zn::arg_value(static_cast<int16_t>(dy));
    return call_native(routine, args, 5);
}

// Bit 0 of the object's current frame's flags (frame 255 reads frame 0).
// Without a frame table (a null reference) the flags come from the
// cartridge's first bytes, as the 68000 read them.
bool frame_is_box(const uint8_t* object) {
    const uint8_t* table = zn::field_base(zn::load32(object + kObjFrameTable));
    uint32_t frame = zn::load8(object + kObjFrame);
    if (frame == 255) frame = 0;
    return zn::load16(table + kFrameRecords + kFrameRecordSize * frame + kFrameFlags) & 1;
}

// The block span [first, last] of a box edge pair around a position,
// mirrored about the position when the object is.
std::pair<int32_t, int32_t> span(int32_t at, int32_t a, int32_t b, bool mirrored) {
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    if (mirrored) return {(at - hi) >> 5, (at - lo) >> 5};
    return {(at + lo) >> 5, (at + hi) >> 5};
}

}  // namespace

// 1 outside the map; 1 for a block whose class is among the mask's classes
// and has a hook (run when asked); else the block's test flag when the mask
// asks for it.
uint8_t Map_TestBlockAt_body(uint8_t* object, int16_t x, int16_t y, uint8_t fg, uint16_t mask, uint8_t run) {
    const MapView map(fg ? kFgSet : kBgSet);
    const int32_t bx = x >> 5, by = y >> 5;
    if (x < 0 || y < 0 || !map.inside(bx, by)) return 1;
    const uint16_t e = map.entry(bx, by);
    if (mask & kEntryClass) {
        const uint32_t k = (mask >> 11) & (e >> 11) & 7;
        if (k != 0 && k == entry_class(e) && hook_of(k) != 0) {
            if (run) run_hook(k, bx, by, object, -1, -1);
            return 1;
        }
    }
    return (mask & kEntryTest) ? (e >> 14) & 1 : 0;
}

// The hooks of the blocks under an object: over its frame's box (each class
// until its hook returns 0), or at each point of a list of offsets from
// (x, y).  Returns 1 when a hook ran.
uint8_t Map_ObjectTileHooks_body(uint8_t* object, uint8_t* shape, int16_t x, int16_t y) {
    const MapView map(zn::load8(g_SolidMapIsBg) ? kBgSet : kFgSet);
    const uint32_t flags = zn::load8(object + kObjSpriteFlags);
    const bool mirror_x = flags & 0x10, mirror_y = flags & 0x08;
    uint8_t result = 0;

    if (frame_is_box(object)) {
        uint8_t enabled[kClassCount];
        std::fill(std::begin(enabled), std::end(enabled), 1);
        const int32_t ox = sx16(zn::load32(object + kObjX) >> 8), oy = sx16(zn::load32(object + kObjY) >> 8);
        int32_t s[4];
        for (int i = 0; i < 4; ++i) s[i] = sx8(zn::load8(shape + i));
        const auto [left, right] = span(ox, s[0], s[2], mirror_x);
        const auto [top, bottom] = span(oy, s[1], s[3], mirror_y);
        for (int32_t bx = left; bx <= right; ++bx) {
            for (int32_t by = top; by <= bottom; ++by) {
                if (!map.inside(bx, by)) continue;
                const uint32_t c = entry_class(map.entry(bx, by));
                if (c == 0 || hook_of(c) == 0 || !enabled[c]) continue;
                enabled[c] = static_cast<uint8_t>(run_hook(c, bx, by, object, -1, -1));
                result = 1;
            }
        }
        return result;
    }

    for (const uint8_t* p = shape;; p += 2) {
        int32_t dx = sx8(zn::load8(p)), dy = sx8(zn::load8(p + 1));
        if (dx == 0 && dy == 0) break;
        if (mirror_x) dx = -dx;
        if (mirror_y) dy = -dy;
        const int32_t px = x + dx, py = y + dy;
        const int32_t bx = px >> 5, by = py >> 5;
        if (px < 0 || py < 0 || !map.inside(bx, by)) continue;
        const uint32_t c = entry_class(map.entry(bx, by));
        if (c == 0 || hook_of(c) == 0) continue;
        run_hook(c, bx, by, object, dx, dy);
        result = 1;
    }
    return result;
}

// Stage effects on block definition base + k - 1: all its tiles to high
// priority, or to another palette line.  Blocks already on screen keep
// their look until they are drawn again.
void Map_SetRowPriority_body(uint8_t* defs, uint16_t base, uint16_t k) {
    uint8_t* def = defs + kBlockDefSize * static_cast<uint16_t>(base + k - 1);
    for (uint32_t i = 0; i < 16; ++i) zn::or16(def + 2 * i, 0x8000);
}

void Map_SetRowPalette_body(uint8_t* defs, uint16_t base, uint16_t k, uint16_t line) {
    uint8_t* def = defs + kBlockDefSize * static_cast<uint16_t>(base + k - 1);
    for (uint32_t i = 0; i < 16; ++i) zn::store16(def + 2 * i, (zn::load16(def + 2 * i) & 0x9FFF) | (line & 3) << 13);
}
