// Collision segments: a record's geometry (end order, slope, length), the
// pool, loading a level's lists, the grid and its cells, owned segments and
// layers, the type hooks of the ends, the hurting hooks, and the fixed
// table's limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/level_objects_routines.h"
#include "tests/game_engine/collision_fixture.h"

namespace {

using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kEndsHook = et::fixture(0);
constexpr uint32_t kTakeDamage = et::fixture(1);
constexpr uint32_t kPlayerClass = et::kClassA;

class Segments : public et::CollisionTest {
protected:
    // The cell list of column c, row r as indexes.
    static std::vector<uint32_t> listed(int32_t c, int32_t r) {
        const uint32_t offset = u16(zn::load_ptr(g_SegGrid) + 2 * (r * s16(g_SegGridW) + c));
        std::vector<uint32_t> out;
        for (const uint8_t* p = zn::load_ptr(g_SegGridPool) + offset; u8(p) != 255 && out.size() < 300; ++p)
            out.push_back(u8(p));
        return out;
    }
    static uint32_t cell_offset(int32_t c, int32_t r) {
        return u16(zn::load_ptr(g_SegGrid) + 2 * (r * s16(g_SegGridW) + c));
    }
};

// Defining a segment: the left end first (x1 = x2 keeps the order; with
// g_SegFlag38C4 the ends stay as given), the slope as dy per dx or, for a
// steep one, dx per dy with flag bit 3, the length the larger extent;
// blocks have slope 0 and their width as length.
TEST_F(Segments, Geometry) {
    struct Case {
        uint8_t type;
        int16_t x1, y1, x2, y2;
        bool as_given;
        int16_t ex1, ey1, ex2, ey2, slope, length;
        bool steep;
    };
    const Case cases[] = {
        {3, 100, 10, 0, 60, false, 0, 60, 100, 10, -128, 100, false},   // exchanged
        {3, 100, 10, 0, 60, true, 100, 10, 0, 60, -128, 100, false},    // as given
        {1, 10, 64, 10, 0, false, 10, 64, 10, 0, 0, 64, true},          // vertical keeps its order
        {3, 5, 5, 5, 5, false, 5, 5, 5, 5, 0, 0, false},                // a single point
        {3, 0, 0, 50, 50, false, 0, 0, 50, 50, 256, 50, false},         // 45 degrees is shallow
        {3, 0, 50, 50, 0, false, 0, 50, 50, 0, -256, 50, false},
        {1, 0, 0, 10, 40, false, 0, 0, 10, 40, 64, 40, true},           // steep: dx per dy
        {2, 0, 0, -10, 40, false, -10, 40, 0, 0, -64, 40, true},
        {3, 0, 0, 3, -1, false, 0, 0, 3, -1, -85, 3, false},            // truncated toward zero
        {20, 30, 0, 0, 100, false, 0, 100, 30, 0, 0, 30, false},        // a block: slope 0, its width
        {28, 0, 0, 10, 90, false, 0, 0, 10, 90, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        et::set8(g_SegFlag38C4, c.as_given);
        Seg_Define(seg(7), c.type, -2, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ((std::vector<int32_t>{segw(7, kSegX1), segw(7, kSegY1), segw(7, kSegX2), segw(7, kSegY2)}),
                  (std::vector<int32_t>{c.ex1, c.ey1, c.ex2, c.ey2}));
        EXPECT_EQ(segw(7, kSegSlope), c.slope);
        EXPECT_EQ(segw(7, kSegLength), c.length);
        EXPECT_EQ(u8(seg(7) + kSegFlags), c.steep ? 0xA8u : 0xA0u);
        EXPECT_EQ(u8(seg(7) + kSegType), c.type);
        EXPECT_EQ(u8(seg(7) + kSegLayer), 0xFEu);
    }
}

// A fresh record: unlinked, without owner, passed by no one, its ends off
// the map until they are set.
TEST_F(Segments, AFreshRecord) {
    for (uint32_t i = 0; i < kSegBytes; ++i) et::set8(seg(3) + i, 0x5A);
    Seg_InitRecord(seg(3), 4, 6);
    const std::vector<uint32_t> expected = {0xA0, 4, 6, 0, 0, 0, 0x5A, 0x5A, 0xFF, 0x9C, 0xFF, 0x9C,
                                            0xFF, 0xA6, 0xFF, 0xA6, 255, 255, 0xFE, 255};
    std::vector<uint32_t> bytes;
    for (uint32_t i = 0; i < kSegBytes; ++i) bytes.push_back(zn::peek8(zn::addr(seg(3) + i)));
    EXPECT_EQ(bytes, expected);
}

// A type's hook may take the ends over (event 4, with no object): its
// nonzero answer is the result and the ends and length stay as given.
TEST_F(Segments, TheEndsHook) {
    uint32_t answer = 0;
    fx.add(kEndsHook, 4, [&](const zt::RoutineCall&) { return answer; });
    fx.install();
    et::set32(g_SegTypeHooks + 4 * 3, kEndsHook);
    for (uint32_t a : {7u, 0u}) {
        answer = a;
        fx.clear();
        Seg_InitRecord(seg(2), 3, 0);
        Seg_SetEnds(seg(2), 50, 0, 10, 0);
        ASSERT_EQ(fx.calls().size(), 1u);
        EXPECT_EQ(fx.calls()[0].args, (std::vector<uint32_t>{4, zn::addr(seg(2)), 0, 0}));
        EXPECT_EQ(u32(g_SegHookTmp), kEndsHook);
        EXPECT_EQ(Seg_UpdateEnds(seg(2)), a);
        EXPECT_EQ(segw(2, kSegX1), a ? 50 : 10);
        EXPECT_EQ(segw(2, kSegLength), a ? 0 : 40);
    }
}

// Loading: records from index 0 with their links as stored, 10-byte
// records unlinked, the counters; a second list appended after them with
// its links moved up and flag bit 2; the grid's heap block owned by the
// loader with its end after the grid.
TEST_F(Segments, LoadingTwoLists) {
    zt::SegmentList first;
    first.chain(3, {{0, 100}, {100, 100}, {200, 50}}).wall(zt::kWallRight, 300, 0, 64, -3);
    zt::SegmentList second;
    second.floor(10, 10, 20, 10).chain(4, {{0, 0}, {50, 0}, {60, 10}});
    const uint32_t heap = u32(g_HeapTop);
    load(first, &second);
    EXPECT_EQ(u16(g_SegLevelCount), 3u);
    EXPECT_EQ(u16(g_SegFirstFree), 6u);
    EXPECT_EQ(s16(g_SegHighWater), 5);
    const auto links = [&](uint32_t i) { return std::vector<uint32_t>{u8(seg(i) + kSegPrev), u8(seg(i) + kSegNext)}; };
    EXPECT_EQ(links(0), (std::vector<uint32_t>{255, 1}));
    EXPECT_EQ(links(1), (std::vector<uint32_t>{0, 255}));
    EXPECT_EQ(links(2), (std::vector<uint32_t>{255, 255}));
    EXPECT_EQ(links(3), (std::vector<uint32_t>{255, 255}));
    EXPECT_EQ(links(4), (std::vector<uint32_t>{255, 5}));
    EXPECT_EQ(links(5), (std::vector<uint32_t>{4, 255}));
    EXPECT_EQ(static_cast<int8_t>(u8(seg(2) + kSegLayer)), -3);
    EXPECT_EQ(segw(1, kSegSlope), -128);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u8(seg(i) + kSegFlags) & kSegAppended, i >= 3 ? kSegAppended : 0) << i;
    EXPECT_EQ(u8(seg(6) + kSegFlags), 0u);
    // The first list's grid block stays; the second's follows it.
    EXPECT_EQ(u32(heap + 4), kSegGridTag);
    const uint32_t second_block = u32(heap);
    EXPECT_EQ(u32(second_block + 4), kSegGridTag);
    EXPECT_EQ(u32(g_SegGrid), second_block + 8);
    EXPECT_EQ(u32(second_block), u32(g_HeapTop));
    EXPECT_EQ(u32(g_SegHeapEnd), u32(g_HeapTop));
    EXPECT_EQ(u32(g_HeapTop) % 2, 0u);
    // Only the type's low six bits count.
    zt::SegmentList marked;
    marked.add({.type = 3, .x1 = 0, .x2 = 10, .linked = true});
    std::vector<uint8_t> bytes = marked.bytes();
    bytes[0] |= 0x80;
    zt::put_bytes(et::kFirstList, bytes);
    Seg_ClearAll();
    Seg_LoadList(zn::host(et::kFirstList), 0);
    EXPECT_EQ(u8(seg(0) + kSegType), 3u);
    EXPECT_EQ(u16(g_SegFirstFree), 1u);
}

// An empty first list: no segments, the high-water mark -1, and a grid of
// empty cells, each with its own terminator.
TEST_F(Segments, AnEmptyFirstList) {
    et::set16(g_SegHighWater, 9);
    load(zt::SegmentList());
    EXPECT_EQ(u16(g_SegFirstFree), 0u);
    EXPECT_EQ(u16(g_SegLevelCount), 0u);
    EXPECT_EQ(s16(g_SegHighWater), -1);
    EXPECT_EQ(s16(g_SegGridW), 8);
    EXPECT_EQ(s16(g_SegGridH), 4);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 8; ++c) {
            EXPECT_EQ(cell_offset(c, r), static_cast<uint32_t>(8 * r + c));
            EXPECT_TRUE(listed(c, r).empty());
        }
}

// A cell lists, in index order, the level segments whose box overlaps the
// cell widened by 128 pixels (strictly); run-time segments are never in it.
// The cell of a point is clamped into the grid.
TEST_F(Segments, TheGrid) {
    zt::SegmentList list;
    list.floor(300, 100, 340, 120)   // columns 1-3, rows 0-1
        .floor(0, 384, 1023, 384)    // every column, rows 2-3
        .floor(0, 128, 128, 128)     // columns 0-1, rows 0-1
        .wall(1, 640, 500, 600);     // columns 4-5, rows 2-3
    load(list);
    Seg_Add(3, 0, 0, 0, 1000, 500);
    const auto in = [&](int32_t c, int32_t r) { return listed(c, r); };
    EXPECT_EQ(in(0, 0), (std::vector<uint32_t>{2}));
    EXPECT_EQ(in(1, 0), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(in(3, 1), (std::vector<uint32_t>{0}));
    EXPECT_EQ(in(4, 1), std::vector<uint32_t>{});
    EXPECT_EQ(in(2, 2), (std::vector<uint32_t>{1}));
    EXPECT_EQ(in(4, 3), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(in(6, 3), (std::vector<uint32_t>{1}));
    struct Case {
        int16_t x, y;
        int32_t c, r;
    };
    for (const Case k : {Case{-5, -5, 0, 0}, {5000, 5000, 7, 3}, {-5, 5000, 0, 3}, {300, 200, 2, 1},
                         {1023, 511, 7, 3}, {1024, -1, 7, 0}, {-32768, 32767, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        EXPECT_EQ(Seg_GridCell(k.x, k.y), cell_offset(k.c, k.r));
    }
    // Freed records stay listed; the searches skip them by their flags.
    Seg_Remove(seg(1));
    EXPECT_EQ(in(2, 2), (std::vector<uint32_t>{1}));
    EXPECT_EQ(Seg_FindBelow(500, 300, 0), nullptr);
}

// The pool: allocation starts at g_SegFirstFree, does not mark the record
// and raises the high-water mark; run-time records are reused from the
// lowest free one, level records never.  Removing a chain's middle makes
// its neighbours chain ends.  Clearing frees every record.
TEST_F(Segments, ThePool) {
    zt::SegmentList list;
    list.chain(3, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    load(list);
    EXPECT_EQ(Seg_Alloc(), 3u);
    EXPECT_EQ(Seg_Alloc(), 3u);
    EXPECT_EQ(u16(g_SegFirstFree), 3u);
    EXPECT_EQ(s16(g_SegHighWater), 3);
    uint8_t* a = Seg_Add(4, 1, 50, 5, 10, 5);
    EXPECT_EQ(seg_index(a), 3u);
    EXPECT_EQ(segw(3, kSegX1), 10);
    uint8_t* b = Seg_Add(4, 1, 0, 0, 10, 0);
    EXPECT_EQ(seg_index(b), 4u);
    EXPECT_EQ(s16(g_SegHighWater), 4);
    Seg_Remove(a);
    EXPECT_EQ(Seg_Alloc(), 3u);
    EXPECT_EQ(s16(g_SegHighWater), 4);

    Seg_Remove(seg(1));
    EXPECT_EQ(u8(seg(1) + kSegFlags), 0u);
    EXPECT_EQ(u8(seg(0) + kSegNext), 255u);
    EXPECT_EQ(u8(seg(2) + kSegPrev), 255u);
    EXPECT_EQ(u8(seg(0) + kSegPrev), 255u);
    EXPECT_EQ(u8(seg(2) + kSegNext), 255u);
    EXPECT_EQ(Seg_Alloc(), 3u);

    Seg_ClearAll();
    for (uint32_t i = 0; i < kSegCount; ++i) ASSERT_EQ(u8(seg(i) + kSegFlags), 0u) << i;
    EXPECT_EQ(u16(g_SegFirstFree), 0u);
    EXPECT_EQ(u16(g_SegLevelCount), 0u);
    EXPECT_EQ(s16(g_SegHighWater), 4);
    EXPECT_EQ(Seg_Alloc(), 0u);
}

// The fixed table: a full pool and a list that does not fit end the
// program with a report, before anything past the table is written; so
// does a grid that would reach the game's variables above the heap.
TEST_F(Segments, PoolExhaustionAndOverlongListsAreFatal) {
    zt::SegmentList many;
    for (int16_t i = 0; i < 200; ++i) many.floor(i, 0, i + 1, 0);
    load(many);
    for (int i = 0; i < 55; ++i) Seg_Add(3, 0, 0, 0, 1, 0);
    EXPECT_EQ(s16(g_SegHighWater), 254);
    EXPECT_EXIT(Seg_Alloc(), testing::ExitedWithCode(5),
                et::fatal("Seg_Alloc: every record of g_Segs from index 200 to 254 is in use (255 segments)"));
    Seg_Remove(seg(254));
    EXPECT_EQ(Seg_Alloc(), 254u);

    zt::SegmentList more;
    for (int16_t i = 0; i < 56; ++i) more.floor(i, 0, i + 1, 0);
    more.place(et::kSecondList);
    EXPECT_EXIT(Seg_LoadList(zn::host(et::kSecondList), 1), testing::ExitedWithCode(5),
                et::fatal("Seg_LoadList: the list at $232000 has 56 segments; g_Segs has room for 55 from index 200"));

    zt::SegmentLevel huge{.shift_x = 0, .shift_y = 0, .width = 4000, .height = 4};
    huge.first = zt::SegmentList().place(et::kFirstList);
    const uint32_t at = (u32(g_HeapTop) & 0xFFFFFF) + 8;
    EXPECT_EXIT(huge.load(), testing::ExitedWithCode(5),
                et::fatal("Seg_BuildGrid: a grid of 48000 bytes at $" + [&] {
                    char text[96];
                    std::snprintf(text, sizeof text, "%06X would reach the game's variables at $%06X", at, kHeapLimit);
                    return std::string(text);
                }()));
}

// The owner's segments are walked with the next one read first, so the
// routine may remove them; the layer spread reaches a whole family and
// every segment its members own.
TEST_F(Segments, OwnedSegmentsAndLayers) {
    load(zt::SegmentList());
    for (uint32_t i : {2u, 3u, 4u}) body(i, 0, 0, {.layer = 0});
    et::set8(slot(2) + kObjLayer, 9);
    et::set8(slot(2) + kObjFirstChild, 3);
    et::set8(slot(3) + kObjParent, 2);
    et::set8(slot(3) + kObjFirstChild, 4);
    et::set8(slot(4) + kObjParent, 3);
    const auto own = [&](uint32_t obj, std::vector<uint32_t> segs) {
        et::set8(slot(obj) + kObjOwnSegment, segs[0]);
        for (size_t k = 0; k < segs.size(); ++k) {
            Seg_Define(seg(segs[k]), 3, 0, 0, 0, 10, 0);
            et::set8(seg(segs[k]) + kSegOwner, obj);
            et::set8(seg(segs[k]) + kSegNextOwned, k + 1 < segs.size() ? segs[k + 1] : 255);
        }
    };
    own(3, {5, 1});
    own(4, {8});
    own(2, {0});
    Obj_SpreadLayer(slot(2), slot(2));
    for (uint32_t i : {3u, 4u}) EXPECT_EQ(u8(slot(i) + kObjLayer), 9u) << i;
    for (uint32_t s : {0u, 5u, 1u, 8u}) EXPECT_EQ(u8(seg(s) + kSegLayer), 9u) << s;

    zn::RoutineCell remove = cell(Seg_RemoveHook_addr);
    EXPECT_EQ(Seg_ForEachOwned(slot(3), &remove), 255u);
    EXPECT_EQ(u8(seg(5) + kSegFlags), 0u);
    EXPECT_EQ(u8(seg(1) + kSegFlags), 0u);
    EXPECT_NE(u8(seg(8) + kSegFlags), 0u);
}

// The hurting hooks on a touch: no landing; a player record with no hit
// cooldown takes one point of kind 4 through its class with no attacker;
// the first marks the object and lets the contact be resolved, the second
// drops it.  Other events do nothing.
TEST_F(Segments, TheHurtingHooks) {
    fx.add(kTakeDamage, 6);
    fx.install();
    zt::ClassRecord().slot(kClassTakeDamage, kTakeDamage).place(kPlayerClass);
    zt::GameObject{.cls = kPlayerClass, .state = 0x8000}.place(g_Player2);
    zt::GameObject{.cls = kPlayerClass, .state = 0x8000}.place(slot(5));
    uint8_t* contact = zn::host(0xFF8000);
    struct Case {
        bool stop;
        uint8_t* obj;
        uint16_t cooldown, event;
        bool hurt;
    };
    for (const Case c : {Case{false, g_Player2, 0, 0, true}, {true, g_Player2, 0, 0, true},
                         {false, g_Player2, 5, 0, false}, {false, slot(5), 0, 0, false},
                         {false, g_Player2, 0, 3, false}, {true, g_Player2, 0, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.stop << " " << c.cooldown << " " << c.event);
        fx.clear();
        et::set16(c.obj + kObjStateWord, 0x8000);
        et::set16(c.obj + kObjHitCooldown, c.cooldown);
        et::set16(contact, 0x8009);
        const uint32_t r = (c.stop ? Seg_HookHurtPlayerStop : Seg_HookHurtPlayer)(c.event, seg(0), c.obj, contact);
        EXPECT_EQ(r, c.stop && c.event == 0 ? 1u : 0u);
        EXPECT_EQ(u16(contact), c.event == 0 ? 0x8001u : 0x8009u);
        EXPECT_EQ(u16(c.obj + kObjStateWord), !c.stop && c.event == 0 ? 0x8100u : 0x8000u);
        const auto calls = fx.calls_to(kTakeDamage);
        ASSERT_EQ(calls.size(), c.hurt ? 1u : 0u);
        if (c.hurt) {
            EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zn::addr(c.obj), 0, 4, 1, 0, 0}));
        }
    }
}

}  // namespace
