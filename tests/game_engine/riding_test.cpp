// Riding segments: placing a rider from its position along the segment,
// measuring the position from its place (clamped or not), leaving with the
// speed turned into x and y speeds, moving along chains, attaching, the
// hook events of each, and the two stepping routines.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game_engine/collision_fixture.h"

namespace {

using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kHook = et::fixture(0);

class Riding : public et::CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        load(zt::SegmentList());
        rider = body(2, 0, 0);
    }
    // The rider on segment i at a position (whole pixels), its place given
    // a fraction to show that placing clears it.
    void ride(uint32_t i, int32_t position) {
        et::set32(rider + kObjSegment, zn::addr(seg(i)));
        et::set32(rider + kObjSegmentPos, static_cast<uint32_t>(position) << 8);
        et::set32(rider + kObjX, 0x12345);
        et::set32(rider + kObjY, 0x6789A);
    }
    uint8_t* rider = nullptr;
};

// Placing by type: a floor from end 1 along the slope, a down wall from its
// upper end, an up wall from its lower end, a ceiling back from end 2, a
// block along its top; types 5 to 13 are never placed, any other type at
// end 1.  The fraction is cleared.
TEST_F(Riding, PlacingByType) {
    struct Case {
        uint8_t type;
        int16_t x1, y1, x2, y2;
        int32_t position, x, y;
    };
    const Case cases[] = {
        {3, 0, 100, 100, 50, 40, 40, 80},    // slope -128
        {33, 0, 100, 100, 50, 40, 40, 80},
        {1, 10, 0, 10, 64, 16, 10, 16},
        {36, 10, 64, 10, 0, 16, 10, 16},     // the upper end is end 2
        {2, 10, 0, 10, 64, 16, 10, 48},
        {35, 10, 64, 10, 0, 16, 10, -16},    // x1 = x2: from y2, whichever end is lower
        {1, 0, 0, 10, 40, 20, 5, 20},        // steep: dx per dy
        {2, 0, 0, 10, 40, 20, 5, 20},
        {2, 0, 40, 10, 0, 20, 5, 20},        // end 2 above end 1
        {1, 0, 40, 10, 0, 20, 5, 20},
        {4, 0, 100, 100, 50, 40, 60, 70},
        {34, 0, 100, 100, 50, 40, 60, 70},
        {21, 0, 10, 50, 40, 5, 5, 10},
        {16, 7, 8, 20, 30, 5, 7, 8},
        {0, 7, 8, 20, 30, 5, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        Seg_Define(seg(0), c.type, 0, c.x1, c.y1, c.x2, c.y2);
        ride(0, c.position);
        Seg_PlaceRider(rider);
        EXPECT_EQ(u32(rider + kObjX), static_cast<uint32_t>(c.x) << 8);
        EXPECT_EQ(u32(rider + kObjY), static_cast<uint32_t>(c.y) << 8);
    }
    for (uint8_t type : {5, 9, 13}) {
        Seg_Define(seg(0), type, 0, 0, 0, 100, 0);
        ride(0, 10);
        Seg_PlaceRider(rider);
        EXPECT_EQ(u32(rider + kObjX), 0x12345u);
        EXPECT_EQ(u32(rider + kObjY), 0x6789Au);
    }
    et::set32(rider + kObjSegment, 0);
    Seg_PlaceRider(rider);
    EXPECT_EQ(u32(rider + kObjX), 0x12345u);
}

// Measuring: clamped to the segment (a floor or block rider's speed halved
// by an arithmetic shift), or unclamped, so that a rider beyond an end has
// a position beyond the segment.
TEST_F(Riding, MeasuringThePosition) {
    struct Case {
        uint8_t type;
        int16_t x1, y1, x2, y2;
        int32_t x, y;       // the rider's place (24.8)
        int32_t clamped;    // +114 after Seg_SetRiderPos
        int32_t unclamped;  // +114 after Seg_NotifyHook
        int16_t speed;      // +22 after Seg_SetRiderPos, from -3
    };
    const Case cases[] = {
        {3, 100, 0, 200, 0, 250 << 8, 0, 100 << 8, 150 << 8, -2},
        {3, 100, 0, 200, 0, (90 << 8) + 0x80, 0, 0, -10 << 8, -2},
        {22, 100, 0, 200, 40, 130 << 8, 0, 30 << 8, 30 << 8, -2},
        {1, 10, 20, 10, 84, 0, 30 << 8, 10 << 8, 10 << 8, -3},
        {36, 10, 20, 10, 84, 0, 100 << 8, 64 << 8, 80 << 8, -3},
        {2, 10, 20, 10, 84, 0, 30 << 8, 54 << 8, 54 << 8, -3},
        {35, 10, 20, 10, 84, 0, 5 << 8, 64 << 8, 79 << 8, -3},
        {4, 100, 0, 200, 0, 130 << 8, 0, 70 << 8, 70 << 8, -3},
        {34, 100, 0, 200, 0, 250 << 8, 0, 0, -50 << 8, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " at " << (c.x >> 8) << "," << (c.y >> 8));
        Seg_Define(seg(0), c.type, 0, c.x1, c.y1, c.x2, c.y2);
        et::set32(rider + kObjX, static_cast<uint32_t>(c.x));
        et::set32(rider + kObjY, static_cast<uint32_t>(c.y));
        et::set16(rider + kObjSpeedX, static_cast<uint16_t>(-3));
        Seg_SetRiderPos(seg(0), rider);
        EXPECT_EQ(pos(rider), c.clamped);
        EXPECT_EQ(s16(rider + kObjSpeedX), c.speed);
        Seg_NotifyHook(seg(0), rider);
        EXPECT_EQ(pos(rider), c.unclamped);
    }
    Seg_Define(seg(0), 12, 0, 0, 0, 100, 0);
    et::set32(rider + kObjSegmentPos, 77);
    Seg_SetRiderPos(seg(0), rider);
    Seg_NotifyHook(seg(0), rider);
    EXPECT_EQ(pos(rider), 77);
}

// Leaving: the speed along the segment (+22) and the y speed (+24) turned
// into x and y speeds by type, then the rider placed; types 5 to 13 change
// nothing and are not placed.  The segment stays: the caller clears it.
TEST_F(Riding, Leaving) {
    struct Case {
        uint8_t type;
        int16_t x1, y1, x2, y2;
        int16_t vx, vy;
    };
    // From a speed along of 256 and a y speed of 64.
    const Case cases[] = {
        {1, 0, 0, 10, 40, 16, 256},     // slope 64 (dx per dy)
        {2, 0, 0, 10, 40, 16, -256},
        {3, 0, 100, 100, 50, 256, -128},
        {15, 0, 100, 100, 50, 256, -128},
        {33, 0, 100, 100, 50, 256, -128},
        {24, 0, 100, 100, 50, 256, 0},
        {34, 0, 100, 100, 50, -256, 128},
        {4, 0, 100, 100, 50, 0, 0},
        {36, 10, 0, 10, 64, 0, 0},
        {18, 10, 0, 10, 64, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Seg_Define(seg(1), c.type, 0, c.x1, c.y1, c.x2, c.y2);
        ride(1, 0);
        et::set16(rider + kObjSpeedX, 256);
        et::set16(rider + kObjSpeedY, 64);
        Seg_Leave(rider);
        EXPECT_EQ(s16(rider + kObjSpeedX), c.vx);
        EXPECT_EQ(s16(rider + kObjSpeedY), c.vy);
        EXPECT_EQ(u32(rider + kObjSegment), zn::addr(seg(1)));
        EXPECT_EQ(u32(rider + kObjX) & 0xFF, 0u);  // placed
    }
    Seg_Define(seg(1), 7, 0, 0, 0, 100, 0);
    ride(1, 0);
    et::set16(rider + kObjSpeedX, 256);
    Seg_Leave(rider);
    EXPECT_EQ(s16(rider + kObjSpeedX), 256);
    EXPECT_EQ(u32(rider + kObjX), 0x12345u);
}

// Moving along a chain: past an end onto the linked segment with the rest,
// backwards onto the previous one; at a chain's end the rider stops exactly
// there with state bit 8.  A position equal to the length stays.
TEST_F(Riding, MovingAlongAChain) {
    zt::SegmentList list;
    list.chain(3, {{0, 200}, {100, 200}, {150, 150}});  // lengths 100 and 50
    load(list);
    ride(0, 90);
    et::set16(rider + kObjStateWord, 0x8000);
    Seg_MoveAlong(rider, 20 << 8);
    EXPECT_EQ(ridden(rider), 1u);
    EXPECT_EQ(pos(rider), 10 << 8);
    EXPECT_EQ(px(rider), 110);
    EXPECT_EQ(py(rider), 190);
    EXPECT_EQ(u16(rider + kObjStateWord), 0x8000u);
    Seg_MoveAlong(rider, 100 << 8);
    EXPECT_EQ(ridden(rider), 1u);
    EXPECT_EQ(pos(rider), 50 << 8);
    EXPECT_EQ(px(rider), 150);
    EXPECT_EQ(py(rider), 150);
    EXPECT_EQ(u16(rider + kObjStateWord), 0x8100u);
    et::set16(rider + kObjStateWord, 0x8000);
    Seg_MoveAlong(rider, -(70 << 8));
    EXPECT_EQ(ridden(rider), 0u);
    EXPECT_EQ(pos(rider), 80 << 8);
    EXPECT_EQ(u16(rider + kObjStateWord), 0x8000u);
    Seg_MoveAlong(rider, 20 << 8);
    EXPECT_EQ(ridden(rider), 0u);
    EXPECT_EQ(pos(rider), 100 << 8);
    Seg_MoveAlong(rider, -(120 << 8));
    EXPECT_EQ(pos(rider), 0);
    EXPECT_EQ(u16(rider + kObjStateWord), 0x8100u);
    EXPECT_EQ(px(rider), 0);
    // Without a segment nothing moves.
    et::set32(rider + kObjSegment, 0);
    Seg_MoveAlong(rider, 5 << 8);
    EXPECT_EQ(pos(rider), 0);
    // n steps at the rider's own speed.
    ride(0, 0);
    et::set16(rider + kObjSpeedX, 30 << 8);
    Seg_RideSteps(rider, 4);
    EXPECT_EQ(ridden(rider), 1u);
    EXPECT_EQ(pos(rider), 20 << 8);
    Seg_RideSteps(rider, 0);
    EXPECT_EQ(pos(rider), 20 << 8);
}

// Attaching: the segment's layer, no longer airborne, the position
// measured and the rider placed with its boxes.  A null segment does
// nothing.
TEST_F(Riding, Attaching) {
    Seg_Define(seg(4), 3, 5, 0, 100, 100, 50);
    body(2, 40, 10, {.speed_x = 8});
    Seg_Attach(rider, nullptr);
    EXPECT_EQ(u16(rider + kObjStateWord), 0x9000u);
    Seg_Attach(rider, seg(4));
    EXPECT_EQ(u16(rider + kObjStateWord), 0x8000u);
    EXPECT_EQ(ridden(rider), 4u);
    EXPECT_EQ(u8(rider + kObjLayer), 5u);
    EXPECT_EQ(pos(rider), 40 << 8);
    EXPECT_EQ(s16(rider + kObjSpeedX), 4);
    EXPECT_EQ(py(rider), 80);
    EXPECT_EQ(s16(rider + kObjBoxA + kBoxBottom), 80);
    EXPECT_EQ(s16(rider + kObjBoxA + kBoxTop), 64);
}

// Every riding routine offers its event to the type's hook first, with
// (event, segment, rider, 0) and the hook noted in g_SegHookTmp; a nonzero
// answer keeps the routine's own work from happening (leaving then only
// places the rider).
TEST_F(Riding, TheHookEvents) {
    uint32_t answer = 1;
    fx.add(kHook, 4, [&](const zt::RoutineCall&) { return answer; });
    fx.install();
    Seg_Define(seg(0), 3, 0, 0, 100, 100, 50);
    et::set32(g_SegTypeHooks + 4 * 3, kHook);
    ride(0, 40);
    et::set16(rider + kObjSpeedX, 100);
    Seg_PlaceRider(rider);
    Seg_SetRiderPos(seg(0), rider);
    Seg_NotifyHook(seg(0), rider);
    Seg_Leave(rider);
    EXPECT_EQ(u32(rider + kObjY), 0x6789Au);
    EXPECT_EQ(pos(rider), 40 << 8);
    EXPECT_EQ(s16(rider + kObjSpeedX), 100);
    std::vector<uint32_t> events;
    for (const zt::RoutineCall& c : fx.calls()) {
        events.push_back(c.args[0]);
        EXPECT_EQ(c.args[1], zn::addr(seg(0)));
        EXPECT_EQ(c.args[2], zn::addr(rider));
        EXPECT_EQ(c.args[3], 0u);
    }
    // Leaving raises 2 and then places the rider, raising 6 again.
    EXPECT_EQ(events, (std::vector<uint32_t>{6, 5, 5, 2, 6}));
    EXPECT_EQ(u32(g_SegHookTmp), kHook);
    // Only the low word counts.
    answer = 0x10000;
    Seg_PlaceRider(rider);
    EXPECT_EQ(u32(rider + kObjY), 80u << 8);
}

// Stepping along a track by the x and y speeds (types 33 to 36): x and y
// move directly, the position grows by the speed used, and running past
// the end onto a linked segment puts the rider on that end first.  Other
// types and a rider without speed do not move.
TEST_F(Riding, SteppingAlongATrack) {
    zt::SegmentList list;
    list.chain(33, {{0, 100}, {10, 100}, {20, 90}});
    list.wall(36, 50, 0, 10);
    load(list);
    ride(0, 8);
    et::set32(rider + kObjX, 8 << 8);
    et::set32(rider + kObjY, 100 << 8);
    et::set16(rider + kObjSpeedX, 256);
    et::set16(rider + kObjSpeedY, 0);
    Seg_StepRider(rider, 3);
    // 9, 10 on segment 0; 11 passes its end: onto (10, 100), segment 1 at 0.
    EXPECT_EQ(ridden(rider), 1u);
    EXPECT_EQ(pos(rider), 0);
    EXPECT_EQ(px(rider), 10);
    EXPECT_EQ(py(rider), 100);
    Seg_StepRider(rider, 2);
    EXPECT_EQ(pos(rider), 2 << 8);
    EXPECT_EQ(px(rider), 12);
    // Backwards past the start: onto segment 1's start, segment 0 at its length.
    et::set16(rider + kObjSpeedX, static_cast<uint16_t>(-512));
    Seg_StepRider(rider, 2);
    EXPECT_EQ(ridden(rider), 0u);
    EXPECT_EQ(pos(rider), 10 << 8);
    EXPECT_EQ(px(rider), 10);
    // A down wall: y by the y speed.
    ride(2, 0);
    et::set32(rider + kObjX, 50 << 8);
    et::set32(rider + kObjY, 0);
    et::set16(rider + kObjSpeedX, 0);
    et::set16(rider + kObjSpeedY, 128);
    Seg_StepRider(rider, 4);
    EXPECT_EQ(py(rider), 2);
    EXPECT_EQ(pos(rider), 2 << 8);
    Seg_StepRider(rider, 0);
    Seg_StepRider(rider, -3);
    EXPECT_EQ(pos(rider), 2 << 8);
    Seg_Define(seg(3), 3, 0, 0, 0, 100, 0);
    ride(3, 0);
    Seg_StepRider(rider, 4);
    EXPECT_EQ(u32(rider + kObjX), 0x12345u);
}

}  // namespace
