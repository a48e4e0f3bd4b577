// The segment eraser: its box, the segments it frees when expired, and the
// expiry of every eraser at once (free slots left alone).
#include "tests/sentries/sentries_fixture.h"

namespace {
namespace seg_eraser_test {

using namespace snt;

class SegEraserTest : public SentryTest {};

TEST_F(SegEraserTest, ZeroPlacementWordsGiveA128PixelBoxFromItsPoint) {
    uint8_t* eraser = spawn(kRomSegEraser, 100, 50);
    EXPECT_EQ(s16(eraser + kEraserRight), 228);
    EXPECT_EQ(s16(eraser + kEraserBottom), 178);
    EXPECT_EQ(u16(eraser + kObjKind) & 0x83, 0x83);
    uint8_t* sized = spawn(kRomSegEraser, -20, 10, {40, 24});
    EXPECT_EQ(s16(sized + kEraserRight), 20);
    EXPECT_EQ(s16(sized + kEraserBottom), 34);
}

TEST_F(SegEraserTest, ExpiryFreesTheSegmentsWhollyInsideTheWidenedBoxThenRunsTheParentsExpiry) {
    zt::SegmentList list;
    list.floor(110, 100, 200, 100)   // inside
        .floor(110, 120, 233, 120)   // its end 5 px past the right edge: still inside the widened box
        .floor(110, 140, 234, 140)   // 6 px past: stays
        .wall(zt::kWallRight, 96, 60, 90)  // 4 px left of the box
        .floor(300, 100, 400, 100);  // far away
    segments(list);
    uint8_t* eraser = spawn(kRomSegEraser, 100, 50);
    kit::call_slot(eraser, kClassExpire);
    EXPECT_FALSE(seg_in_use(0));
    EXPECT_FALSE(seg_in_use(1));
    EXPECT_TRUE(seg_in_use(2));
    EXPECT_FALSE(seg_in_use(3));
    EXPECT_TRUE(seg_in_use(4));
    ASSERT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(fx.calls_to(kExpire)[0].ptr(0), eraser);
}

TEST_F(SegEraserTest, ExpireAllExpiresEveryEraserInOrOutOfPlayAndSkipsTheRest) {
    zt::SegmentList list;
    list.floor(10, 10, 50, 10).floor(410, 10, 450, 10).floor(810, 10, 850, 10);
    segments(list);
    uint8_t* a = spawn(kRomSegEraser, 0, 0);
    uint8_t* other = spawn(kOtherClass, 400, 0);
    uint8_t* b = spawn(kRomSegEraser, 800, 0);
    SegEraser_SetOutOfPlay(b);
    EXPECT_EQ(u16(b + kObjStateWord) & kStateUse, kStateUse);
    SegEraser_ExpireAll();
    const auto calls = fx.calls_to(kExpire);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ptr(0), a);
    EXPECT_EQ(calls[1].ptr(0), b);
    EXPECT_EQ(objects_of(kRomSegEraser).size(), 0u);
    EXPECT_EQ(objects_of(kOtherClass), std::vector<uint8_t*>{other});
    EXPECT_FALSE(seg_in_use(0));
    EXPECT_TRUE(seg_in_use(1));  // under the other class's object
    EXPECT_FALSE(seg_in_use(2));
}

// A freed eraser's slot keeps its class but is no eraser any more: a
// second expiry of all leaves the segments in its box and its parent's
// expiry alone.
TEST_F(SegEraserTest, ExpireAllSkipsTheSlotsOfFreedErasers) {
    zt::SegmentList list;
    list.floor(10, 10, 50, 10);
    segments(list);
    uint8_t* eraser = spawn(kRomSegEraser, 0, 0);
    SegEraser_ExpireAll();
    ASSERT_EQ(fx.calls_to(kExpire).size(), 1u);
    ASSERT_EQ(u16(eraser + kObjStateWord), 0u);
    ASSERT_EQ(u32(eraser + kObjClass) & 0xFFFFFF, kRomSegEraser);
    segments(list);  // the box's floor laid again
    fx.clear();
    SegEraser_ExpireAll();
    EXPECT_TRUE(fx.calls_to(kExpire).empty());
    EXPECT_TRUE(seg_in_use(0));
}

TEST_F(SegEraserTest, ExpireAllWithoutErasersChangesNothing) {
    zt::SegmentList list;
    list.floor(10, 10, 50, 10);
    segments(list);
    spawn(kOtherClass, 0, 0);
    const std::vector<uint8_t> before(g_Segs.host(), g_Segs.host() + kSegBytes * 4);
    SegEraser_ExpireAll();
    EXPECT_TRUE(fx.calls_to(kExpire).empty());
    EXPECT_EQ(std::vector<uint8_t>(g_Segs.host(), g_Segs.host() + kSegBytes * 4), before);
}

TEST_F(SegEraserTest, SetOutOfPlaySetsBit14Alone) {
    uint8_t* eraser = spawn(kRomSegEraser, 0, 0);
    set16(eraser + kObjStateWord, 0x8123);
    SegEraser_SetOutOfPlay(eraser);
    EXPECT_EQ(u16(eraser + kObjStateWord), 0xC123);
}

}  // namespace seg_eraser_test
}  // namespace
