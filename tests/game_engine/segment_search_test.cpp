// Segment searches: the directional family (below, above, left, right)
// with its limits and its walk over the grid, the segment at a point or in
// a map block, the nearest of a type, and attaching objects to the nearest
// segment; run-time segments are seen by the attach routines only.
#include <gtest/gtest.h>

#include "tests/game_engine/collision_fixture.h"

namespace {

using et::s16;
using et::u16;
using et::u32;
using et::u8;

class SegmentSearch : public et::CollisionTest {
protected:
    // The index of a found segment, 255 for none.
    static uint32_t found(uint8_t* s) { return seg_index(s); }
};

// Below: the nearest top strictly below the point within the point's x
// range and layer; a point on the top line is not below it, but the
// segment at the point finds it with a depth of 1 or more.
TEST_F(SegmentSearch, BelowAndAt) {
    zt::SegmentList list;
    list.floor(0, 100, 200, 100, 2).floor(0, 150, 200, 150).floor(250, 120, 300, 130);
    load(list);
    EXPECT_EQ(found(Seg_FindBelow(100, 100, 2)), 1u);
    EXPECT_EQ(found(Seg_FindBelow(100, 99, 2)), 0u);
    EXPECT_EQ(found(Seg_FindBelow(100, 99, 1)), 1u);
    EXPECT_EQ(found(Seg_FindBelow(200, 99, 2)), 0u);   // the ends count
    EXPECT_EQ(found(Seg_FindBelow(201, 99, 2)), 255u);
    EXPECT_EQ(found(Seg_FindBelow(260, 50, 0)), 2u);   // the top of a slope
    struct Case {
        int16_t y, layer, depth;
        uint32_t result;
    };
    for (const Case c : {Case{100, 2, 1, 0}, {100, 2, 0, 255}, {101, 2, 1, 255}, {105, 2, 10, 0},
                         {99, 2, 10, 255}, {100, 1, 10, 255}, {150, 0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.layer << " " << c.depth);
        EXPECT_EQ(found(Seg_FindAt(100, c.y, c.layer, c.depth)), c.result);
    }
}

// The directional limit: a floor 5,000 pixels below is too far, one 4,999
// below is found after a walk down many cells.
TEST_F(SegmentSearch, TheLimitOfFiveThousandPixels) {
    for (int16_t depth : {4999, 5000}) {
        SCOPED_TRACE(depth);
        zt::SegmentList list;
        list.floor(0, static_cast<int16_t>(10 + depth), 100, static_cast<int16_t>(10 + depth));
        load(list, nullptr, {.width = 256, .height = 8192});
        EXPECT_EQ(found(Seg_FindBelow(50, 10, 0)), depth < 5000 ? 0u : 255u);
    }
}

// The nearest in the first cell that has any; among equal distances the
// lower index; above and beside likewise, left and right by exact type.
TEST_F(SegmentSearch, NearestInEachDirection) {
    zt::SegmentList list;
    list.floor(0, 150, 200, 150)        // 0
        .floor(50, 150, 300, 150)       // 1: as far as 0
        .floor(0, 40, 200, 80)          // 2: its bottom is 80
        .floor(0, 50, 200, 50)          // 3
        .wall(1, 50, 0, 200)            // 4
        .wall(2, 300, 0, 200)           // 5
        .wall(5, 900, 0, 200)           // 6: six cells to the right
        .floor(120, 130, 140, 130);     // 7: nearer, not under x = 100
    load(list);
    EXPECT_EQ(found(Seg_FindBelow(100, 100, 0)), 0u);
    EXPECT_EQ(found(Seg_FindBelow(130, 100, 0)), 7u);
    EXPECT_EQ(found(Seg_FindAbove(100, 100, 0)), 2u);
    EXPECT_EQ(found(Seg_FindLeft(100, 100, 1)), 4u);
    EXPECT_EQ(found(Seg_FindLeft(100, 100, 2)), 255u);
    EXPECT_EQ(found(Seg_FindRight(100, 100, 2)), 5u);
    EXPECT_EQ(found(Seg_FindRight(100, 100, 5)), 6u);
    EXPECT_EQ(found(Seg_FindRight(100, 300, 5)), 255u);
    for (uint16_t code : {kSegAnyType, kSegTrackTypes}) {
        EXPECT_EQ(found(Seg_FindLeft(100, 100, code)), 255u);
        EXPECT_EQ(found(Seg_FindRight(100, 100, code)), 255u);
    }
}

// A point outside the grid searches from the nearest edge cell; a search
// down from below the last row reads only that row and ends.
TEST_F(SegmentSearch, PointsOutsideTheGrid) {
    zt::SegmentList list;
    list.floor(-400, 100, 50, 100)   // reaches into column 0
        .floor(0, 630, 200, 630)     // listed in the last row only
        .floor(300, 700, 400, 700);  // below every cell: in no list
    load(list);
    EXPECT_EQ(found(Seg_FindBelow(-300, 50, 0)), 0u);
    EXPECT_EQ(found(Seg_FindBelow(100, 520, 0)), 1u);
    EXPECT_EQ(found(Seg_FindBelow(350, 520, 0)), 255u);
    EXPECT_EQ(found(Seg_FindBelow(100, 32000, 0)), 255u);
    EXPECT_EQ(found(Seg_FindAbove(100, -32000, 0)), 255u);
    EXPECT_EQ(found(Seg_FindRight(32000, 100, 3)), 255u);
}

// The segment at a point: its box, a thin side widened by 3 pixels either
// way, holds the point (ends inclusive), the type by the search codes; a
// map block's search looks at the block's centre.
TEST_F(SegmentSearch, AtAPointAndInABlock) {
    zt::SegmentList list;
    list.floor(0, 100, 100, 100)        // 0
        .wall(1, 50, 0, 100)            // 1
        .segment(33, 200, 100, 300, 100)// 2
        .segment(7, 80, 112, 80, 112);  // 3: a single point
    load(list);
    struct Case {
        int16_t x, y;
        uint16_t type;
        uint32_t result;
    };
    const Case cases[] = {
        {20, 97, 3, 0}, {20, 103, 3, 0}, {20, 96, 3, 255}, {20, 104, 3, 255}, {0, 100, 3, 0}, {100, 100, 3, 0},
        {101, 100, 3, 255}, {47, 50, 1, 1}, {53, 50, 1, 1}, {46, 50, 1, 255}, {54, 50, 1, 255}, {50, 0, 1, 1},
        {50, 101, 1, 255}, {250, 100, 1000, 2}, {20, 100, 1000, 255}, {50, 50, 1001, 1}, {50, 100, 1001, 0},
        {250, 100, 3, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " type " << c.type);
        EXPECT_EQ(found(Seg_FindAtPoint(c.x, c.y, c.type)), c.result);
    }
    EXPECT_EQ(found(Seg_FindInBlock(7, 2, 3)), 3u);
    EXPECT_EQ(found(Seg_FindInBlock(7, 2, 2)), 255u);
    EXPECT_EQ(found(Seg_FindInBlock(7, 3, 3)), 255u);
}

// The nearest of a type: the distance beside its x range plus the height
// to the middle of its y range (a thin one's widened range); layers do
// not count; 1000 and 1001 as codes.
TEST_F(SegmentSearch, NearestOfAType) {
    zt::SegmentList list;
    list.segment(33, 0, 200, 100, 200)       // 0: 20 beside, 70 below: 90
        .segment(33, 150, 120, 250, 120, 5)  // 1: 30 beside, 10 above: 40
        .floor(110, 135, 130, 135)           // 2: 5 below: 5
        .segment(36, 200, 0, 200, 400);      // 3: 80 beside, middle 200: 150
    load(list);
    EXPECT_EQ(found(Seg_FindNearestOfType(120, 130, 33)), 1u);
    EXPECT_EQ(found(Seg_FindNearestOfType(120, 130, kSegTrackTypes)), 1u);
    EXPECT_EQ(found(Seg_FindNearestOfType(120, 130, kSegAnyType)), 2u);
    EXPECT_EQ(found(Seg_FindNearestOfType(120, 130, 36)), 3u);
    EXPECT_EQ(found(Seg_FindNearestOfType(120, 130, 34)), 255u);
}

// Attaching to the nearest segment of a type in the whole pool, run-time
// segments included: by the distance to its middle, or (the Y form) only
// blocks and flat segments by the distance to the top line.  The position
// is measured (-1), given, or counted back from the far end (negative);
// the object's layer stays.
TEST_F(SegmentSearch, AttachingToTheNearest) {
    zt::SegmentList list;
    list.floor(0, 100, 100, 100, 4)     // 0: middle (50, 100)
        .floor(200, 100, 300, 60)       // 1: sloped, middle (250, 80)
        .block(21, 400, 100, 500, 140); // 2
    load(list);
    uint8_t* obj = body(3, 240, 90, {.layer = 1});
    Seg_AttachNearestX(obj, kSegAnyType, 10);
    EXPECT_EQ(ridden(obj), 1u);
    EXPECT_EQ(pos(obj), 10 << 8);
    EXPECT_EQ(px(obj), 210);
    EXPECT_EQ(py(obj), 96);
    EXPECT_EQ(u16(obj + kObjStateWord), 0x8000u);
    EXPECT_EQ(u8(obj + kObjLayer), 1u);
    EXPECT_EQ(s16(obj + kObjBoxA + kBoxBottom), 96);

    struct Case {
        int32_t x, y;
        int16_t position;
        uint32_t segment;
        int32_t along;
    };
    for (const Case c : {Case{240, 90, -5, 0, 95}, {240, 90, -1, 0, 100}, {30, 90, -1, 0, 30}, {30, 90, 7, 0, 7},
                         {450, 150, -1, 2, 50}, {450, 150, -100, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.position);
        obj = body(3, c.x, c.y, {.layer = 1});
        Seg_AttachNearestY(obj, kSegAnyType, c.position);
        EXPECT_EQ(ridden(obj), c.segment);
        EXPECT_EQ(pos(obj), c.along << 8);
        EXPECT_EQ(u8(obj + kObjLayer), 1u);
    }

    // Run-time segments: found by attaching only.
    Seg_Add(14, 0, 600, 300, 700, 300);
    obj = body(3, 650, 280);
    EXPECT_EQ(found(Seg_FindBelow(650, 280, 0)), 255u);
    EXPECT_EQ(found(Seg_FindAtPoint(650, 300, 14)), 255u);
    EXPECT_EQ(found(Seg_FindNearestOfType(650, 280, 14)), 255u);
    Seg_AttachNearestX(obj, 14, -1);
    EXPECT_EQ(ridden(obj), 3u);
    obj = body(3, 650, 280);
    Seg_AttachNearestY(obj, 14, -1);
    EXPECT_EQ(ridden(obj), 3u);
    EXPECT_EQ(py(obj), 300);
}

// Nothing in the pool, or nothing of the type: the object stays as it was.
// Snapping puts an object on the segment at its point.
TEST_F(SegmentSearch, NothingToAttachToAndSnapping) {
    load(zt::SegmentList());
    uint8_t* obj = body(3, 50, 101);
    Seg_AttachNearestX(obj, kSegAnyType, 0);
    Seg_AttachNearestY(obj, kSegAnyType, 0);
    Obj_SnapToSegment(obj);
    EXPECT_EQ(u16(obj + kObjStateWord), 0x9000u);
    EXPECT_EQ(u32(obj + kObjSegment), 0u);

    zt::SegmentList list;
    list.floor(0, 100, 100, 100, 3);
    load(list);
    Seg_AttachNearestX(obj, 4, 0);
    EXPECT_EQ(u32(obj + kObjSegment), 0u);
    Obj_SnapToSegment(obj);
    EXPECT_EQ(ridden(obj), 0u);
    EXPECT_EQ(py(obj), 100);
    EXPECT_EQ(pos(obj), 50 << 8);
    EXPECT_EQ(u8(obj + kObjLayer), 3u);
}

}  // namespace
