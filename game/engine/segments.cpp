// Collision segments: the records, the pool of 255, the level's segment
// lists, the grid, the segments an object owns, and the two hooks with which
// a stage makes blocks hurt.
//
// A segment is a straight line between two ends, x1 <= x2 once defined.  Its
// slope is dy per dx in 8.8 fixed point for a segment at most 45 degrees from
// horizontal, dx per dy for a steeper one (flag bit 3), and its length the
// larger of abs(dx) and abs(dy).  Blocks (types 19 to 28) are rectangles
// from x1 to x2 and y1 to y2: slope 0, length their width.
//
// The level's lists fill the pool from index 0; the run-time segments that
// stage code adds come after them (g_SegFirstFree on) and are never in the
// grid.  The grid lists, for each cell, every level segment whose box reaches
// the cell widened by 128 pixels, so a search or a collision move reads one
// short byte list instead of the whole pool.
#include <utility>
#include <vector>

#include "game/engine/collision_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/segments.h"
#include "runtime/fatal.h"

namespace {

bool is_player_record(const uint8_t* obj) {
    const uint32_t a = zn::addr(obj) & 0xFFFFFF;
    return a == g_Player1.address || a == g_Player2.address || a == kP34Player3 || a == kP34Player4;
}

// The engine's hurt: a player whose hit cooldown has run out takes one point
// of kind 4 through its class, with no attacker.
void hurt_player(uint8_t* obj) {
    if (!is_player_record(obj) || zn::load16(obj + kObjHitCooldown) != 0) return;
    call_routine(class_routine(obj, kClassTakeDamage), obj, static_cast<uint8_t*>(nullptr), int8_t{4}, int8_t{1},
                 int16_t{0}, int16_t{0});
}

// abs() of a difference of two words, on 16 bits as the game computes it.
int32_t abs16(int32_t v) {
    const int32_t d = m68k::sx16(static_cast<uint32_t>(v));
    return m68k::sx16(static_cast<uint32_t>(d < 0 ? -d : d));
}

}  // namespace

// --- Records -------------------------------------------------------------------------------------

void Seg_Define_body(uint8_t* seg, uint16_t type, int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Seg_InitRecord(seg, type, layer);
    Seg_SetEnds(seg, x1, y1, x2, y2);
    Seg_UpdateSlope(seg);
}

// A fresh record: in use, defined, unlinked, without owner, its ends at a
// place off the map until they are set.
void Seg_InitRecord_body(uint8_t* seg, uint16_t type, int16_t layer) {
    zn::store8(seg + kSegFlags, kSegNew);
    zn::store8(seg + kSegType, type);
    zn::store8(seg + kSegLayer, static_cast<uint16_t>(layer));
    zn::store8(seg + kSegPassCount, 0);
    zn::store16(seg + kSegSlope, 0);
    zn::store8(seg + kSegPrev, kNoIndex);
    zn::store8(seg + kSegNext, kNoIndex);
    for (uint32_t field : {kSegX1, kSegY1}) zn::store16(seg + field, static_cast<uint16_t>(-100));
    for (uint32_t field : {kSegX2, kSegY2}) zn::store16(seg + field, static_cast<uint16_t>(-90));
    zn::store8(seg + kSegOwner, kSegNoOwner);
    zn::store8(seg + kSegNextOwned, kNoIndex);
}

void Seg_SetEnds_body(uint8_t* seg, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    zn::store16(seg + kSegX1, static_cast<uint16_t>(x1));
    zn::store16(seg + kSegY1, static_cast<uint16_t>(y1));
    zn::store16(seg + kSegX2, static_cast<uint16_t>(x2));
    zn::store16(seg + kSegY2, static_cast<uint16_t>(y2));
    Seg_UpdateEnds(seg);
}

// The left end first (unless g_SegFlag38C4 asks for the ends as given),
// then the length.  The type's hook may take both over.
uint16_t Seg_UpdateEnds_body(uint8_t* seg) {
    const uint32_t handled = seg::raise(seg::hook_noted(seg), kHookEnds, seg, nullptr, nullptr) & 0xFFFF;
    if (handled) return static_cast<uint16_t>(handled);
    seg::Ends e = seg::ends(seg);
    if (e.x2 < e.x1 && zn::load8(g_SegFlag38C4) == 0) {
        zn::store16(seg + kSegX1, static_cast<uint32_t>(e.x2));
        zn::store16(seg + kSegY1, static_cast<uint32_t>(e.y2));
        zn::store16(seg + kSegX2, static_cast<uint32_t>(e.x1));
        zn::store16(seg + kSegY2, static_cast<uint32_t>(e.y1));
        e = seg::ends(seg);
    }
    const int32_t w = abs16(e.x1 - e.x2), h = abs16(e.y1 - e.y2);
    zn::store16(seg + kSegLength, static_cast<uint32_t>(seg::is_block(seg::type(seg)) || w >= h ? w : h));
    return 0;
}

// dy per dx, or dx per dy with the steep flag; 0 for a single point and
// for blocks.
void Seg_UpdateSlope_body(uint8_t* seg) {
    if (seg::is_block(seg::type(seg))) {
        zn::store16(seg + kSegSlope, 0);
        return;
    }
    const seg::Ends e = seg::ends(seg);
    const int32_t dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx >= ady) {
        zn::store16(seg + kSegSlope, static_cast<uint32_t>(dx == 0 ? 0 : dy * 256 / dx));
    } else {
        zn::store16(seg + kSegSlope, static_cast<uint32_t>(dx * 256 / dy));
        zn::or8(seg + kSegFlags, kSegSteep);
    }
}

// --- The pool ------------------------------------------------------------------------------------

// The first free record from g_SegFirstFree on, not yet marked: the caller
// defines it before anything else allocates.  The cartridge's stages never
// fill the pool; a full pool ends the program with a report instead of
// handing out a record past the table.
uint16_t Seg_Alloc_body() {
    const uint32_t first = zn::load16(g_SegFirstFree);
    uint32_t n = first;
    while (n < kSegCount && seg::in_use(seg::at(n))) ++n;
    if (n >= kSegCount)
        native_fatal("Seg_Alloc: every record of g_Segs from index %u to %u is in use (%u segments)", first,
                     kSegCount - 1, kSegCount);
    if (m68k::sx16(zn::load16(g_SegHighWater)) < static_cast<int32_t>(n)) zn::store16(g_SegHighWater, n);
    return static_cast<uint16_t>(n);
}

uint8_t* Seg_Add_body(uint16_t type, int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    uint8_t* seg = seg::at(Seg_Alloc());
    Seg_Define(seg, type, layer, x1, y1, x2, y2);
    return seg;
}

// Frees the record; its chain neighbours become chain ends.  The counters
// stay, so a freed level record is not reused during the level.
void Seg_Remove_body(uint8_t* seg) {
    const uint32_t prev = zn::load8(seg + kSegPrev), next = zn::load8(seg + kSegNext);
    if (prev != kNoIndex) zn::store8(seg::at(prev) + kSegNext, kNoIndex);
    if (next != kNoIndex) zn::store8(seg::at(next) + kSegPrev, kNoIndex);
    zn::store8(seg + kSegFlags, 0);
}

void Seg_ClearAll_body() {
    for (uint32_t i = 0; i < kSegCount; ++i) zn::store8(seg::at(i) + kSegFlags, 0);
    zn::store16(g_SegFirstFree, 0);
    zn::store16(g_SegLevelCount, 0);
}

// --- Level lists and the grid --------------------------------------------------------------------

// Defines the list's records from g_SegFirstFree on and builds the grid over
// all of them in a heap block of the loader's.  The first list's links are
// record indexes as stored; a second (appended) list's links are positions
// in that list, moved up by where it starts.  A list that would not fit in
// the pool ends the program before a record is written.
void Seg_LoadList_body(uint8_t* list, uint8_t append) {
    const uint32_t base = zn::load16(g_SegFirstFree);
    uint32_t count = 0;
    for (const uint8_t* p = list; zn::load8(p) != 0; ++count)
        p += (zn::load8(p) & kListUnlinked) ? kListShortRecord : kListRecord;
    if (base + count > kSegCount)
        native_fatal("Seg_LoadList: the list at $%06X has %u segments; g_Segs has room for %u from index %u",
                     zn::addr(list) & 0xFFFFFF, count, kSegCount > base ? kSegCount - base : 0, base);

    uint32_t i = base;
    for (const uint8_t* p = list; zn::load8(p) != 0; ++i) {
        const uint32_t head = zn::load8(p);
        uint8_t* seg = seg::at(i);
        const auto coord = [&](uint32_t n) { return static_cast<int16_t>(zn::load16(p + kListX1 + 2 * n)); };
        Seg_Define(seg, head & kListType, static_cast<int16_t>(seg::byte(p, kListLayer)), coord(0), coord(1),
                   coord(2), coord(3));
        if (head & kListUnlinked) {
            zn::store8(seg + kSegPrev, kNoIndex);
            zn::store8(seg + kSegNext, kNoIndex);
            p += kListShortRecord;
        } else {
            for (const auto& [from, to] : {std::pair{kListPrev, kSegPrev}, std::pair{kListNext, kSegNext}}) {
                const uint32_t link = zn::load8(p + from);
                zn::store8(seg + to, append && link != kNoIndex ? link + base : link);
            }
            p += kListRecord;
        }
        if (append) zn::or8(seg + kSegFlags, kSegAppended);
    }
    if (!append) zn::store16(g_SegLevelCount, i);
    zn::store16(g_SegFirstFree, i);
    zn::store16(g_SegHighWater, i - 1);

    uint8_t* header = zn::load_ptr(g_HeapTop);
    Heap_Alloc(0, kSegGridTag);
    Seg_BuildGrid();
    zn::copy32(header + kHeapHeaderEnd, g_HeapTop);
    zn::copy32(g_SegHeapEnd, g_HeapTop);
}

// The cell table (a word per cell, row by row: its list's offset in the
// pool) and the pool (per cell the indexes of the level segments whose box
// overlaps the cell widened by 128 pixels, then 255) at the heap top.  All
// on 16-bit values, as the game computes them.  A grid that would reach the
// game's variables above the heap ends the program instead.
void Seg_BuildGrid_body() {
    const int32_t w = seg::grid_w(), h = seg::grid_h();
    const int32_t sx = seg::shift_x(), sy = seg::shift_y();
    const uint32_t cells = w > 0 && h > 0 ? static_cast<uint32_t>(w * h) : 0;
    const uint32_t segments = zn::load16(g_SegFirstFree);
    std::vector<seg::Ends> boxes;
    for (uint32_t i = 0; i < segments && i < kSegCount; ++i) boxes.push_back(seg::ends(seg::at(i)));

    std::vector<uint8_t> pool;
    std::vector<uint16_t> offsets;
    const auto edge = [](int32_t n, int32_t shift, int32_t margin) {
        return m68k::sx16(m68k::add16(m68k::lsl16(static_cast<uint32_t>(n), static_cast<uint32_t>(shift)),
                                      static_cast<uint32_t>(margin)));
    };
    for (int32_t r = 0; r < h; ++r) {
        for (int32_t c = 0; c < w; ++c) {
            offsets.push_back(static_cast<uint16_t>(pool.size()));
            const int32_t left = edge(c, sx, -kGridMargin), right = edge(c + 1, sx, kGridMargin);
            const int32_t top = edge(r, sy, -kGridMargin), bottom = edge(r + 1, sy, kGridMargin);
            for (uint32_t i = 0; i < boxes.size(); ++i) {
                const seg::Ends& b = boxes[i];
                if (b.min_x() < right && left < b.max_x() && b.min_y() < bottom && top < b.max_y())
                    pool.push_back(static_cast<uint8_t>(i));
            }
            pool.push_back(kNoIndex);
        }
    }

    const uint32_t table = zn::load32(g_HeapTop);
    const uint32_t bytes = 2 * cells + static_cast<uint32_t>(pool.size());
    if ((table & 0xFFFFFF) + bytes > kHeapLimit)
        native_fatal("Seg_BuildGrid: a grid of %u bytes at $%06X would reach the game's variables at $%06X", bytes,
                     table & 0xFFFFFF, kHeapLimit);
    zn::store32(g_SegGrid, table);
    zn::store32(g_SegGridPool, table + 2 * cells);
    uint8_t* out = zn::host(table);
    for (uint32_t i = 0; i < cells; ++i) zn::store16(out + 2 * i, offsets[i]);
    out += 2 * cells;
    for (uint32_t i = 0; i < pool.size(); ++i) zn::store8(out + i, pool[i]);
    zn::store32(g_HeapTop, (table + bytes + 1) & ~1u);
}

// The pool offset of the list of the cell holding the point, the point
// clamped into the grid: a point outside reads the nearest edge cell.
uint16_t Seg_GridCell_body(int16_t x, int16_t y) {
    const auto clamp = [](int32_t v, int32_t n) { return v < 0 ? 0 : v >= n ? n - 1 : v; };
    const int32_t cx = clamp(m68k::sx16(m68k::asr16(static_cast<uint16_t>(x), seg::shift_x())), seg::grid_w());
    const int32_t cy = clamp(m68k::sx16(m68k::asr16(static_cast<uint16_t>(y), seg::shift_y())), seg::grid_h());
    return static_cast<uint16_t>(seg::cell_offset(cx, cy));
}

// --- Owned segments and layers -------------------------------------------------------------------

// routine(object, segment) over the object's own segments, the next one read
// first so that the routine may remove the segment it is given.
uint8_t Seg_ForEachOwned_body(uint8_t* obj, zn::RoutineCell* routine) {
    const uint32_t address = zn::load32(routine->bytes);
    for (uint32_t i = zn::load8(obj + kObjOwnSegment); i != kNoIndex;) {
        uint8_t* seg = seg::at(i);
        i = zn::load8(seg + kSegNextOwned);
        call_routine(address, obj, seg);
    }
    return kNoIndex;
}

void Seg_CopyOwnerLayer_body(uint8_t* obj, uint8_t* seg) { zn::copy8(seg + kSegLayer, obj + kObjLayer); }

// Hands the object's layer to the other object, and from there down to all
// its children and the segments each of them owns.
void Obj_SpreadLayer_body(uint8_t* obj, uint8_t* other) {
    zn::copy8(other + kObjLayer, obj + kObjLayer);
    if (zn::load8(other + kObjFirstChild) != kNoIndex) {
        zn::RoutineCell spread;
        zn::store_fn32(spread.bytes, Obj_SpreadLayer_body);
        Obj_ForEachChild(other, &spread);
    }
    if (zn::load8(other + kObjOwnSegment) != kNoIndex) {
        zn::RoutineCell copy;
        zn::store_fn32(copy.bytes, Seg_CopyOwnerLayer);
        Seg_ForEachOwned(other, &copy);
    }
}

// --- The hurting hooks ---------------------------------------------------------------------------

// The touch of a hurting block: no landing on it, the object marked, a
// player hurt; the contact is still resolved, so the player is pushed out.
uint16_t Seg_HookHurtPlayer_body(uint16_t event, uint8_t*, uint8_t* obj, uint8_t* contact) {
    if (event != kHookTouch) return 0;
    zn::and16(contact + kContactFlags, static_cast<uint16_t>(~kContactLanding));
    zn::or16(obj + kObjStateWord, kStateSpeedXCut);
    hurt_player(obj);
    return 0;
}

// The same hurt without marking the object, and the contact dropped: the
// object passes through.
uint16_t Seg_HookHurtPlayerStop_body(uint16_t event, uint8_t*, uint8_t* obj, uint8_t* contact) {
    if (event != kHookTouch) return 0;
    zn::and16(contact + kContactFlags, static_cast<uint16_t>(~kContactLanding));
    hurt_player(obj);
    return 1;
}
