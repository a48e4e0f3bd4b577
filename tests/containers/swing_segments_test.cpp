// The swinging object's step (the direction, the speed magnitude and its
// fractions, the wrap of the angles, two steps a frame) and the removal of
// the segments in a box (the widened edges, chains, types, records not in
// use, the searches afterwards).
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "tests/containers/containers_fixture.h"
#include "tests/support/segment_list.h"

namespace {

using namespace ct;

class Swing : public SmallObjectTest {
protected:
    void SetUp() override {
        SmallObjectTest::SetUp();
        install();
        zt::ClassRecord().parent(kRoot).slot(kClassCreate, Swing_Create_addr).place(kRomSwingClass);
    }
    // A swinging object at (100, 100) with a direction in degrees, a speed
    // magnitude (pixels x 256) and its limit.
    static uint8_t* swing(int32_t degrees, int16_t speed, uint16_t limit = 4096) {
        uint8_t* obj = slot(2);
        zt::GameObject{.cls = kRomSwingClass, .speed_x = 7, .speed_y = 9}.place(obj);
        et::set16(obj + kObjAccelY, 0x55);
        Swing_Create(obj, 100 * 256, 100 * 256, nullptr);
        et::set32(obj + kSwingAngle, static_cast<uint32_t>(degrees << 8));
        et::set16(obj + kSwingSpeed, static_cast<uint16_t>(speed));
        et::set16(obj + kSwingSpeedLimit, limit);
        return obj;
    }
};

// Create clears the rates; a step moves by the magnitude along the
// direction (up is -y): whole pixels times the unit vector (16-bit
// products), plus a half and a quarter for bits 7 and 6; a negative
// magnitude or one above 16 pixels moves 16 pixels.
TEST_F(Swing, StepAlongTheDirection) {
    uint8_t* obj = swing(0, 0);
    EXPECT_EQ(u16(obj + kObjAccelY), 0u);
    EXPECT_EQ(u16(obj + kSwingSpeedLimit), 4096u);
    EXPECT_EQ(u32(obj + kSwingTurn), 0u);
    EXPECT_EQ(u16(obj + kObjStateWord) & 0x4000, 0u);
    struct Case {
        int32_t degrees;
        int16_t speed;
        uint16_t limit;
        int16_t dx, dy;
    };
    const Case cases[] = {
        {90, 0x200, 4096, 0, -512},      {0, 0x200, 4096, 512, 0},       {180, 0x300, 4096, -768, 0},
        {270, 0x1C0, 4096, 0, 448},      {0, -0x100, 4096, 4096, 0},     {0, 0x1100, 0x2000, 4096, 0},
        {0, 0x1000, 4096, 4096, 0},      {0, 0x2000, 0x1800, 4096, 0},   {90, -0x280, 4096, 0, -4096 - 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " " << c.speed);
        obj = swing(c.degrees, c.speed, c.limit);
        Swing_Step(obj, 1);
        EXPECT_EQ(s16(obj + kObjSpeedX), c.dx);
        EXPECT_EQ(s16(obj + kObjSpeedY), c.dy);
        EXPECT_EQ(s16(obj + kObjLastSpeedX), 7);
        EXPECT_EQ(s16(obj + kObjLastSpeedY), 9);
        EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjX)), 100 * 256 + c.dx);
        EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjY)), 100 * 256 + c.dy);
    }
    obj = swing(0, 0x2000, 0x1800);
    Swing_Step(obj, 1);
    EXPECT_EQ(s16(obj + kSwingSpeed), 0x1800);  // held at the limit
    et::set16(obj + kSwingSpeed, static_cast<uint16_t>(-0x2000));
    Swing_Step(obj, 1);
    EXPECT_EQ(s16(obj + kSwingSpeed), -0x1800);
}

// A turn rate going below 0 wraps to just under 360 degrees and turns the
// direction the other way; two steps advance the speed, the turn rate and
// the direction twice but move once.
TEST_F(Swing, AnglesWrapAndTwoSteps) {
    uint8_t* obj = swing(0, 0x100);
    et::set32(obj + kSwingTurnStep, static_cast<uint32_t>(-1));
    Swing_Step(obj, 1);
    EXPECT_EQ(u32(obj + kSwingTurn), static_cast<uint32_t>(kFullTurn - 1));
    EXPECT_EQ(u32(obj + kSwingAngle), static_cast<uint32_t>(kFullTurn - 1));

    obj = swing(90, 0x100);
    et::set16(obj + kSwingSpeedStep, 0x100);
    et::set32(obj + kSwingTurnStep, 90 << 8);
    Swing_Step(obj, 2);
    EXPECT_EQ(s16(obj + kSwingSpeed), 0x300);
    EXPECT_EQ(u32(obj + kSwingTurn), static_cast<uint32_t>(180 << 8));
    EXPECT_EQ(u32(obj + kSwingAngle), static_cast<uint32_t>(90 << 8));  // 90 + 2 x 180, less 360
    EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjY)), 100 * 256 - 768);
    EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjX)), 100 * 256);
}

constexpr uint32_t kList = 0x230000;

class SegmentsInABox : public SmallObjectTest {
protected:
    void SetUp() override {
        SmallObjectTest::SetUp();
        install();
    }
    static void load(const zt::SegmentList& list) { zt::SegmentLevel{.first = list.place(kList)}.load(); }
    static uint8_t* seg(uint32_t i) { return g_Segs + kSegBytes * i; }
    static bool in_use(uint32_t i) { return u8(seg(i) + kSegFlags) & kSegInUse; }
};

// Only segments wholly inside the box widened by 5 pixels go: one pixel
// out at any end keeps a segment.  A removed segment's owner link is 255
// and its record free.
TEST_F(SegmentsInABox, WidenedBoxEdges) {
    zt::SegmentList list;
    list.segment(3, 95, 150, 205, 150)    // 0: inside to the pixel
        .segment(3, 94, 150, 150, 150)    // 1: left end out
        .segment(3, 150, 150, 206, 150)   // 2: right end out
        .segment(3, 150, 94, 150, 150)    // 3: top out
        .segment(3, 150, 150, 150, 206)   // 4: bottom out
        .segment(3, 120, 95, 180, 205);   // 5: inside
    load(list);
    et::set8(seg(0) + kSegNextOwned, 7);
    et::set8(seg(1) + kSegNextOwned, 7);
    Seg_RemoveInBox(kSegAnyType, 100, 100, 200, 200);
    EXPECT_EQ(u8(seg(0) + kSegFlags), 0u);
    EXPECT_EQ(u8(seg(0) + kSegNextOwned), 255u);
    EXPECT_FALSE(in_use(5));
    for (uint32_t i = 1; i <= 4; ++i) EXPECT_TRUE(in_use(i)) << i;
    EXPECT_EQ(u8(seg(1) + kSegNextOwned), 7u);
}

// A chain cut in the middle: the removed segments end with both links 255
// and their kept neighbours become chain ends.  The searches, whose grid
// still lists them, pass over them.
TEST_F(SegmentsInABox, ChainsAreCut) {
    zt::SegmentList list;
    list.chain(3, {{0, 100}, {100, 100}, {130, 100}, {160, 100}, {300, 100}});
    load(list);
    ASSERT_EQ(u8(seg(1) + kSegNext), 2u);
    ASSERT_EQ(Seg_FindNearestOfType(115, 95, kSegAnyType), seg(1));
    Seg_RemoveInBox(kSegAnyType, 100, 90, 200, 110);
    uint8_t* found = Seg_FindNearestOfType(115, 95, kSegAnyType);
    EXPECT_TRUE(found == seg(0) || found == seg(3));
    EXPECT_TRUE(in_use(0));
    EXPECT_FALSE(in_use(1));
    EXPECT_FALSE(in_use(2));
    EXPECT_TRUE(in_use(3));
    for (uint32_t i : {1u, 2u}) {
        EXPECT_EQ(u8(seg(i) + kSegPrev), 255u) << i;
        EXPECT_EQ(u8(seg(i) + kSegNext), 255u) << i;
    }
    EXPECT_EQ(u8(seg(0) + kSegNext), 255u);
    EXPECT_EQ(u8(seg(3) + kSegPrev), 255u);
}

// A type removes only its own segments, 1001 every type; a record not in
// use stays as it is even inside the box.
TEST_F(SegmentsInABox, TypesAndRecordsNotInUse) {
    zt::SegmentList list;
    list.segment(3, 110, 150, 190, 150).segment(4, 110, 120, 190, 120).segment(1, 150, 110, 150, 190);
    load(list);
    et::set8(seg(2) + kSegFlags, 0x20);
    Seg_RemoveInBox(4, 100, 100, 200, 200);
    EXPECT_TRUE(in_use(0));
    EXPECT_FALSE(in_use(1));
    Seg_RemoveInBox(kSegAnyType, 100, 100, 200, 200);
    EXPECT_FALSE(in_use(0));
    EXPECT_EQ(u8(seg(2) + kSegFlags), 0x20u);
}

}  // namespace
