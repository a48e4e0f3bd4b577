// The ninja's movement and its push-out against the segments of one grid
// cell, which decides where it lands.
#include "tests/sentries/sentries_fixture.h"

namespace {
namespace ninja_move_test {

using namespace snt;

class NinjaMoveTest : public SentryTest {
protected:
    // A ninja in the air at (x, y) (and 128ths of a pixel), its box A 32 px
    // wide and high standing on its point, the airborne script running.
    uint8_t* flying(int32_t x, int32_t y, int16_t vx, int16_t vy, int16_t gravity = 86, int32_t sub = 0x80) {
        uint8_t* n = spawn(kRomNinja, static_cast<int16_t>(x), static_cast<int16_t>(y));
        set32(n + kObjX, static_cast<uint32_t>(x * 256 + sub));
        set32(n + kObjY, static_cast<uint32_t>(y * 256 + sub));
        Obj_UpdateBoxes(n);
        set16(n + kObjSpeedX, static_cast<uint16_t>(vx));
        set16(n + kObjSpeedY, static_cast<uint16_t>(vy));
        set16(n + kObjAccelX, 0);
        set16(n + kObjAccelY, static_cast<uint16_t>(gravity));
        set32(n + kObjScript, kRomNinjaAirScript);
        return n;
    }
    static int16_t vx(const uint8_t* n) { return s16(n + kObjSpeedX); }
    static int16_t vy(const uint8_t* n) { return s16(n + kObjSpeedY); }
    static int16_t gravity(const uint8_t* n) { return s16(n + kObjAccelY); }
};

TEST_F(NinjaMoveTest, FallingOntoAFloorPutsItsLowestPointOnTheSegmentsTop) {
    segments(zt::SegmentList().floor(0, 100, 120, 100));
    uint8_t* n = flying(60, 90, 0x100, 0x0C00);
    Ninja_Move(n, 1);
    EXPECT_EQ(u32(n + kObjY), 100u * 256) << "on the floor, the sub-pixels gone";
    EXPECT_EQ(u32(n + kObjX), 61u * 256);
    EXPECT_EQ(s16(n + kObjBoxA + kBoxBottom), 100);
    EXPECT_EQ(vy(n), 0);
    EXPECT_EQ(gravity(n), 0);
    EXPECT_EQ(vx(n), 0x100) << "it overlapped the floor's x span before the move";
}

TEST_F(NinjaMoveTest, RisingIntoACeilingStopsItsTopAtTheSegmentsLowestPoint) {
    segments(zt::SegmentList().ceiling(0, 20, 120, 20));
    uint8_t* n = flying(60, 60, 0, -0x0C00);
    Ninja_Move(n, 1);
    EXPECT_EQ(py(n), 52);
    EXPECT_EQ(s16(n + kObjBoxA + kBoxTop), 20);
    EXPECT_EQ(vy(n), 0);
    EXPECT_EQ(gravity(n), 86);
}

TEST_F(NinjaMoveTest, MovingSidewaysStopsOnePixelShortOfTheSegment) {
    struct Case {
        int32_t x;
        int16_t speed;
        int32_t right_edge, left_edge;  // where the box must end (the other -1)
    };
    // A wall at x 100 from y 0 to 120.
    const Case cases[] = {{70, 0x1000, 99, -1}, {120, -0x1000, -1, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        segments(zt::SegmentList().wall(zt::kWallRight, 100, 0, 120));
        uint8_t* n = flying(c.x, 60, c.speed, 0, 0);
        set16(n + kObjAccelX, 3);
        Ninja_Move(n, 1);
        if (c.right_edge >= 0) {
            EXPECT_EQ(s16(n + kObjBoxA + kBoxRight), c.right_edge);
        }
        if (c.left_edge >= 0) {
            EXPECT_EQ(s16(n + kObjBoxA + kBoxLeft), c.left_edge);
        }
        EXPECT_EQ(vx(n), 0);
        EXPECT_EQ(s16(n + kObjAccelX), 0);
        EXPECT_EQ(py(n), 60) << "it overlapped the wall's y span before the move";
        Obj_Delete(n);
    }
}

TEST_F(NinjaMoveTest, SegmentsOfAnotherCellOrLayerOneOrWithoutTheAirborneScriptPushNothing) {
    // The grid's cells are 128 px and list the segments within 128 px of
    // them: the first cell's list ends at x 256.
    struct Case {
        const char* what;
        int16_t x1, x2;
        int8_t layer;
        bool airborne;
    };
    const Case cases[] = {{"another cell", 260, 400, 0, true},
                          {"layer 1", 0, 400, 1, true},
                          {"another script", 0, 400, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        segments(zt::SegmentList().floor(c.x1, 100, c.x2, 100, c.layer));
        // Two steps of 127 px right and 12 px down: the old box's centre
        // (16, 74) in the first cell, the new box at x 254-286, y 82-114.
        uint8_t* n = flying(16, 90, 0x7F00, 0x0C00);
        if (!c.airborne) set32(n + kObjScript, kRomNinjaStandScript);
        Ninja_Move(n, 2);
        EXPECT_EQ(u32(n + kObjX), 16u * 256 + 0x80 + 2 * 0x7F00);
        EXPECT_EQ(u32(n + kObjY), 90u * 256 + 0x80 + 0x0C00 + 0x0C00 + 86);
        EXPECT_EQ(vy(n), 0x0C00 + 2 * 86);
        Obj_Delete(n);
    }
    segments(zt::SegmentList().floor(200, 100, 400, 100));
    uint8_t* n = flying(16, 90, 0x7F00, 0x0C00);
    Ninja_Move(n, 2);
    EXPECT_EQ(py(n), 100) << "a floor the first cell lists";
    EXPECT_EQ(vy(n), 0);
}

TEST_F(NinjaMoveTest, TwoStepsApplyTheSpeedsTwiceBeforeOnePushOut) {
    segments(zt::SegmentList());
    uint8_t* n = flying(60, 40, 0x0100, 0x0400, 0x20, 0);
    Ninja_Move(n, 2);
    EXPECT_EQ(u32(n + kObjX), 62u * 256);
    EXPECT_EQ(u32(n + kObjY), 40u * 256 + 0x0400 + 0x0420);
    EXPECT_EQ(vy(n), 0x0440);
    Ninja_Move(n, 3);  // two steps at most
    EXPECT_EQ(vy(n), 0x0480);
}

TEST_F(NinjaMoveTest, FindSegInBoxTakesTheFirstMatchOfThePointsCellOnly) {
    segments(zt::SegmentList()
                 .floor(0, 50, 100, 50, 1)    // layer 1: above the limit
                 .floor(0, 60, 100, 60)       // the first match
                 .floor(0, 61, 100, 61)
                 .floor(300, 60, 400, 60));   // not in the first cell's list
    EXPECT_EQ(Ninja_FindSegInBox(50, 50, 0, 0, 0, 40, 100, 70), seg(1));
    EXPECT_EQ(Ninja_FindSegInBox(50, 50, 1, 0, 0, 40, 100, 70), seg(0));
    EXPECT_EQ(Ninja_FindSegInBox(50, 50, 0, 0, 0, 61, 100, 70), seg(2));
    EXPECT_EQ(Ninja_FindSegInBox(50, 50, 0, 0, 300, 40, 350, 70), nullptr);
    EXPECT_EQ(Ninja_FindSegInBox(300, 50, 0, 0, 300, 40, 350, 70), seg(3));
    set8(seg(1), 0);  // freed
    EXPECT_EQ(Ninja_FindSegInBox(50, 50, 0, 0, 0, 40, 100, 70), seg(2));
}

}  // namespace ninja_move_test
}  // namespace
