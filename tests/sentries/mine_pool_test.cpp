// The mine pool: its set-up, the bookkeeping against the spawn records, the
// removal, the window cull, the timers and animation, and the drawing.
#include <set>

#include "tests/effects/pool_records.h"
#include "tests/sentries/sentries_fixture.h"

namespace {
namespace mine_pool_test {

using namespace snt;

// Fixture that fills 800 bytes at the heap top with 0xA5 before the pool is set up, so a test can
// see whether setup zeroes its block.
class MinePoolTest : public SentryTest {
protected:
    void SetUp() override {
        SentryTest::SetUp();
        // The heap's first bytes scrambled: the pool must clear its block.
        const uint32_t top = u32(g_HeapTop);
        for (uint32_t a = top; a < top + 800; ++a) set8(a, 0xA5);
        mine_pool();
    }
};

// After setup the block is all zeros, no mine sprite definition is named, and the first timer pass
// arms a new mine while the second makes it pick a target.
TEST_F(MinePoolTest, SetupTakesAClearedBlockTheArtATimerAndADrawNode) {
    ASSERT_NE(u32(g_MinePool), 0u);
    EXPECT_EQ(mine_count(), 0u);
    const uint8_t* block = zn::load_ptr(g_MinePool);
    EXPECT_EQ(std::vector<uint8_t>(block, block + kMinePoolBytes), std::vector<uint8_t>(kMinePoolBytes, 0));
    EXPECT_EQ(u16(g_MineSprDef), 0u);
    // The timer runs the update on every pass from the one after the next.
    uint8_t* m = mine(100, 100);
    run_timers(1);
    EXPECT_EQ(mine_state(m), Mine_Arm_addr);
    run_timers(1);
    EXPECT_EQ(mine_state(m), Mine_PickTarget_addr);
    // The draw node draws it.
    Draw_RunList();
    // A single mine gives two sprite entries.
    EXPECT_EQ(written().size(), 2u);
}

// Twenty-one placements but only 20 slots: ten spawn passes fill the pool and leave one record
// pending, and mines use no object slots.
TEST_F(MinePoolTest, TheSpawnRecordsFeedTheTwentySlots) {
    std::vector<et::Placement> placed;
    for (int i = 0; i < 21; ++i) placed.push_back({.x = 20 + 10 * i, .y = 100});
    et::place_level_objects(kRomMine, placed);
    for (int i = 0; i < 10; ++i) obj_spawn_pass();
    ASSERT_EQ(mine_count(), 20u);
    const int pending = ek::pending_record_of_full_pool(21);
    ASSERT_NE(pending, -1);
    std::set<uint32_t> held;
    // Only the low 24 bits of a stored record address are compared.
    for (uint32_t i = 0; i < 20; ++i) held.insert(u32(slot(i) + kMineRecord) & 0xFFFFFF);
    EXPECT_EQ(held.size(), 20u);
    EXPECT_FALSE(held.count(zn::addr(ek::spawn_record(static_cast<uint32_t>(pending))) & 0xFFFFFF));
    EXPECT_TRUE(objects_of(kRomMine).empty()) << "a mine takes no object slot";

    // A mine that explodes leaves: the pending record enters, the finished
    // one never comes back.
    const uint32_t finished = u32(slot(5) + kMineRecord);
    // A zero state marks the mine as finished; the next update removes it, and spawn passes then
    // bring in the pending record.
    set32(slot(5) + kMineState, 0);
    updates();
    EXPECT_EQ(mine_count(), 19u);
    for (int i = 0; i < 10; ++i) obj_spawn_pass();
    EXPECT_EQ(mine_count(), 20u);
    EXPECT_FALSE(u8(ek::spawn_record(static_cast<uint32_t>(pending)) + kSpawnFlags) & kSpawnPending);
    // The finished record keeps exactly the has-object flag, so it is not offered again.
    EXPECT_EQ(u8(zn::host(finished) + kSpawnFlags), kSpawnHasObject);
}

// A mine pushed out of the window by the camera is removed, its record is marked for re-offer, and
// it returns in the arming state only once the camera brings it back into the spawn window.
TEST_F(MinePoolTest, ACulledMineHandsItsRecordBackAndReturnsAfresh) {
    et::place_level_objects(kRomMine, std::vector<et::Placement>{{.x = 100, .y = 100}});
    for (int i = 0; i < 2; ++i) obj_spawn_pass();
    ASSERT_EQ(mine_count(), 1u);
    // Three updates move it past arming, so a return to Mine_Arm shows it came back fresh.
    updates(3);
    EXPECT_NE(mine_state(slot(0)), Mine_Arm_addr);
    set16(g_CameraX, 1000);  // the mine 900 px left of the view
    updates();
    EXPECT_EQ(mine_count(), 0u);
    EXPECT_EQ(u8(ek::spawn_record(0) + kSpawnFlags), kSpawnReoffer);
    obj_spawn_pass();
    EXPECT_EQ(mine_count(), 0u) << "out of the spawn window";
    set16(g_CameraX, 0);
    obj_spawn_pass();
    ASSERT_EQ(mine_count(), 1u);
    EXPECT_EQ(mine_state(slot(0)), Mine_Arm_addr);
}

// The left and top edges are exact, while the right (420 + 32 = 452) and bottom (314 + 32 = 346)
// reach 32 px further.
TEST_F(MinePoolTest, TheCullReachesThirtyTwoPixelsPastTheRightAndBottomEdges) {
    // The deactivation window: x -100 to 420, y -50 to 314.
    struct Case {
        int16_t x, y;
        bool kept;
    };
    const Case cases[] = {{452, 100, true}, {453, 100, false}, {100, 346, true}, {100, 347, false},
                          {-100, 100, true}, {-101, 100, false}, {100, -50, true}, {100, -51, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The mine and camera are both shifted by (40, 30), so its position relative to the view
        // equals the case values.
        uint8_t* m = mine(static_cast<int16_t>(c.x + 40), static_cast<int16_t>(c.y + 30));
        set16(g_CameraX, 40);
        set16(g_CameraY, 30);
        updates();
        EXPECT_EQ(mine_count(), c.kept ? 1u : 0u);
        // Surviving mines are removed by hand so every case starts with an empty pool.
        if (c.kept) MinePool_Remove(m);
    }
}

// Removing the middle slot moves the last mine into it, and that mine is still updated in the same
// pass: its delay of 5 becomes 4, while the delays of 50 keep the others idle.
TEST_F(MinePoolTest, ARemovedSlotTakesTheLastOneWhichIsUpdatedInTheSamePass) {
    mine(10, 10);
    uint8_t* gap = mine(20, 10);
    uint8_t* last = mine(30, 10);
    for (uint8_t* m : {slot(0), gap, last}) set16(m + kMineDelay, 50);
    set16(last + kMineDelay, 5);
    set32(gap + kMineState, 0);
    updates();
    ASSERT_EQ(mine_count(), 2u);
    EXPECT_EQ(s16(slot(1) + kMineX), 30);
    EXPECT_EQ(s16(slot(1) + kMineDelay), 4);
}

// With the two-player step on, one update takes 2 off the delay and the watch and adds 2 ticks.
TEST_F(MinePoolTest, TheTwoPlayerStepCountsByTwo) {
    uint8_t* m = mine(100, 100);
    Mine_Arm(m);
    set32(m + kMineState, Mine_Watch_addr);
    set16(m + kMineDelay, 6);
    set16(m + kMineWatch, 9);
    set8(g_TwoPlayerStep, 1);
    updates();
    EXPECT_EQ(s16(m + kMineDelay), 4);
    EXPECT_EQ(s16(m + kMineWatch), 7);
    EXPECT_EQ(s16(m + kMineTicks), 2);
}

// A delay of 100 keeps the states from moving on, so only the scripts change the frame; a
// play-once script ends on frame 4 with its pointer cleared.
TEST_F(MinePoolTest, ScriptsAdvanceByTheirTicksAndAPlayOnceScriptStopsOnItsLastFrame) {
    uint8_t* m = mine(100, 100);
    set32(m + kMineState, Mine_Watch_addr);
    set16(m + kMineDelay, 100);
    Mine_Arm(m);  // frames 1, 2 looping, 2 ticks a frame
    set16(m + kMineDelay, 100);
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        updates();
        shown.push_back(u16(m + kMineFrame));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 2, 2, 2, 1, 1, 1}));
    Mine_Trigger(m);  // frames 3, 4 once, 1 tick a frame
    set16(m + kMineDelay, 100);
    shown.clear();
    for (int i = 0; i < 5; ++i) {
        updates();
        shown.push_back(u16(m + kMineFrame));
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 4, 4, 4, 4}));
    EXPECT_EQ(u32(m + kMineScript), 0u);
}

// Screen position is the mine's position minus the camera, plus fixed offsets: (100, 80) - (10,
// 20) = (90, 60). Frame 2 gives tile offset 12 and frame 5 gives 30, six tiles per frame, and the
// second sprite uses the next tile pair.
TEST_F(MinePoolTest, EachMineDrawsTwoSpritesOfItsOwnFrameWithoutCulling) {
    uint8_t* a = mine(100, 80);
    uint8_t* b = mine(900, 80);  // far right of the view: still drawn
    set16(a + kMineFrame, 2);
    set16(b + kMineFrame, 5);
    set16(g_CameraX, 10);
    set16(g_CameraY, 20);
    MinePool_Draw();
    const auto e = written();
    ASSERT_EQ(e.size(), 4u);
    const int base = u16(g_SpriteDefs + 6);
    EXPECT_EQ(base, kMineTile);
    const int attr_a = 0xE000 | (base + 12), attr_b = 0xE000 | (base + 30);
    EXPECT_EQ(e[0].y, 60 + 112);
    EXPECT_EQ(e[0].size, 4);
    EXPECT_EQ(e[0].attr, attr_a);
    EXPECT_EQ(e[0].x, 90 + 121);
    EXPECT_EQ(e[1].y, 60 + 120);
    EXPECT_EQ(e[1].size, 12);
    EXPECT_EQ(e[1].attr, attr_a + 2);
    EXPECT_EQ(e[1].x, 90 + 112);
    EXPECT_EQ(e[2].attr, attr_b);
    EXPECT_EQ(e[2].x, 890 + 121);
    EXPECT_EQ(e[3].attr, attr_b + 2);
}

}  // namespace mine_pool_test
}  // namespace
