// The patrol trooper: its bounds and defaults from the placement, the
// settling past a soft bound, the 116-124 px band of the approach, the
// reaction to a hit (cornered at 10 px from the bound behind, backing away
// at 11), the flash and charge, the seek over players 1 to 4 and the shot.
#include "tests/mirrane/objects_fixture.h"

namespace {
namespace trooper_test {

using namespace mot;

class PatrolTrooper : public MirraneObjectsTest {
protected:
    void SetUp() override {
        MirraneObjectsTest::SetUp();
        // Two entries: the record follows the list in the cartridge.
        list(kRomTrooperList, {PatrolTrooper_StateStand_addr, PatrolTrooper_StateAim_addr});
    }
    uint8_t* trooper(int16_t x, int16_t y, std::array<int16_t, 5> words = {}) {
        return make(kRomTrooperClass, 6, placement(0, x, y, words));
    }
    static uint32_t entry(uint32_t i) { return wk::JumpLists::entry(kRomTrooperList, i); }
};

TEST_F(PatrolTrooper, ZeroPlacementGivesBoundsOf128AndItsDefaults) {
    const uint8_t* t = trooper(500, kFloorY);
    EXPECT_EQ((std::array<int32_t, 4>{s16(t + kPtLeft), s16(t + kPtRight), s16(t + kPtFloor), s16(t + kPtFloorAbove)}),
              (std::array<int32_t, 4>{372, 628, kFloorY, kFloorY - 32}));
    EXPECT_EQ(u8(t + kPtLeftHard), 1u);
    EXPECT_EQ(u8(t + kPtRightHard), 1u);
    EXPECT_EQ(u16(t + kPtSpeed), 256u);
    EXPECT_EQ(u16(t + kPtAllowance), 90u);
    EXPECT_EQ(u16(t + kPtAllowanceLeft), 90u);
    EXPECT_EQ(u16(t + kPtDistance), 120u);
    EXPECT_EQ(s16(t + kObjHealth), 7);
    EXPECT_EQ(state(t), PatrolTrooper_StateStart_addr);
    EXPECT_EQ(u8(t + kObjSpriteFlags) & kPaletteBits, 1u);
    EXPECT_EQ(u32(t + kPtCursor + 2), kRomTrooperList);
    const uint8_t* u = trooper(500, kFloorY, {-40, 60, -2, 30, 0});
    EXPECT_EQ((std::array<int32_t, 2>{s16(u + kPtLeft), s16(u + kPtRight)}), (std::array<int32_t, 2>{460, 560}));
    EXPECT_EQ(u8(u + kPtLeftHard), 0u);
    EXPECT_EQ(u16(u + kPtSpeed), 512u);
    EXPECT_EQ(u16(u + kPtAllowance), 30u);
}

// Past a soft left bound it is not pulled back: it falls (gravity 256)
// while within 32 px above its floor; more than 32 px above it is put at
// floor - 32, below the floor on the floor.  A hard bound puts it back.
TEST_F(PatrolTrooper, SettlingPastASoftBoundKeepsFalling) {
    const struct {
        int16_t extent;
        int y, x_after, y_after;
        bool stays;
    } cases[] = {{-40, kFloorY - 32, 440, kFloorY - 32, true}, {-40, kFloorY - 33, 440, kFloorY - 32, false},
                 {-40, kFloorY + 1, 440, kFloorY, false},      {40, kFloorY - 10, 460, kFloorY - 10, true}};
    for (const auto& k : cases) {
        uint8_t* t = trooper(500, kFloorY, {k.extent, 0, 0, 0, 0});
        at(t, 440, k.y);
        enter(t, PatrolTrooper_StateSettle_addr);
        EXPECT_EQ(px(t), k.x_after) << k.y;
        EXPECT_EQ(py(t), k.y_after) << k.y;
        EXPECT_EQ(state(t) == PatrolTrooper_StateSettle_addr, k.stays) << k.y;
        if (k.stays) {
            EXPECT_EQ(s16(t + kObjAccelY), 256) << k.y;
        }
    }
}

// The approach ends at 116 and 124 px from the nearest player and walks
// toward it at 115 and 125; with the allowance used up it reloads it and
// goes on with its list.
TEST_F(PatrolTrooper, ApproachEndsAt116And124Px) {
    player(2, 3000, kFloorY);
    for (const auto& [dx, ends] : std::vector<std::pair<int, bool>>{{115, false}, {116, true}, {124, true}, {125, false}, {-124, true}, {-125, false}}) {
        uint8_t* t = trooper(500, kFloorY);
        player(1, 500 + dx, kFloorY);
        enter(t, PatrolTrooper_StateApproach_addr);
        EXPECT_EQ(state(t), ends ? entry(1) : PatrolTrooper_StateApproachWalk_addr) << dx;
        if (!ends) {
            EXPECT_EQ(s16(t + kObjSpeedX), dx < 0 ? -256 : 256) << dx;
        }
        set16(t + kPtCursor, 0);
        enter(t, PatrolTrooper_StateApproachWalk_addr);
        EXPECT_EQ(state(t), ends ? entry(1) : PatrolTrooper_StateApproachWalk_addr) << dx;
    }
    uint8_t* t = trooper(500, kFloorY);
    set16(t + kPtAllowanceLeft, 0);
    player(1, 700, kFloorY);
    enter(t, PatrolTrooper_StateApproach_addr);
    EXPECT_EQ(state(t), entry(1));
    EXPECT_EQ(u16(t + kPtAllowanceLeft), 90u);
}

// A hit turns it to the reaction (hurt timer 60 after the parent's hurt);
// there 10 px from the bound behind gives the cornered flash (hurt timer
// 50) and then a charge forward at 416 for 50 frames, 11 px a backing away
// at 416.
TEST_F(PatrolTrooper, HitNearTheBoundBehindCornersItElseItBacksAway) {
    player(2, 3000, kFloorY);
    for (const auto& [gap, cornered] : std::vector<std::pair<int, bool>>{{10, true}, {11, false}}) {
        uint8_t* t = trooper(500, kFloorY);
        at(t, 372 + gap, kFloorY);
        uint8_t* p1 = player(1, 600, kFloorY);
        PatrolTrooper_Hurt(t, p1, 1, 2, 0, 0);
        EXPECT_EQ(state(t), PatrolTrooper_StateReact_addr);
        EXPECT_EQ(u16(t + kObjHitCooldown), 60u);
        EXPECT_FALSE(u8(t + kObjSpriteFlags) & kSpriteFacingLeft);
        enter(t, PatrolTrooper_StateReact_addr);
        EXPECT_EQ(u16(t + kPtHit), 0u);
        EXPECT_EQ(state(t), cornered ? PatrolTrooper_StateCornered_addr : PatrolTrooper_StateKnockBack_addr) << gap;
        EXPECT_EQ(u16(t + kObjHitCooldown), cornered ? 50u : 60u) << gap;
        run(t);
        if (!cornered) {
            EXPECT_EQ(s16(t + kObjSpeedX), -416);
            EXPECT_EQ(u16(t + kObjCountdown), 50u);
            continue;
        }
        // The flash: palette bit 1 toggles every 4 frames for 20 frames.
        EXPECT_EQ(u16(t + kObjCountdown), 20u);
        std::vector<bool> toggled;
        for (int f = 0; f < 8; ++f) {
            const uint8_t before = u8(t + kObjSpriteFlags);
            enter(t, PatrolTrooper_StateFlash_addr);
            toggled.push_back(u8(t + kObjSpriteFlags) != before);
        }
        EXPECT_EQ(toggled, (std::vector<bool>{false, false, false, true, false, false, false, true}));
        set16(t + kObjCountdown, 0);
        enter(t, PatrolTrooper_StateFlash_addr);
        EXPECT_EQ(state(t), PatrolTrooper_StateCharge_addr);
        enter(t, PatrolTrooper_StateCharge_addr);
        EXPECT_EQ(s16(t + kObjSpeedX), 416);
        EXPECT_EQ(u16(t + kObjCountdown), 50u);
        set16(t + kObjCountdown, 0);
        set16(t + kPtAllowanceLeft, 3);
        enter(t, PatrolTrooper_StateChargeEnd_addr);
        EXPECT_EQ(u8(t + kObjSpriteFlags) & kPaletteBits, 1u);
        EXPECT_EQ(u16(t + kPtAllowanceLeft), 90u);
        EXPECT_EQ(s16(t + kObjSpeedX), 0);
    }
}

// The seek takes the first player in play, 1 to 4, whose box A overlaps
// +-160 / +-50; at a bound without one it pauses 20 frames.
TEST_F(PatrolTrooper, SeekFindsTheFirstPlayerInRangeInOrder) {
    opt_players = 4;
    uint8_t* t = trooper(500, kFloorY);
    player(1, 500 + 160 + 17, kFloorY);                              // box A left 161 right: missed
    player(2, 500, kFloorY, kStateOutOfPlay);                        // out of play
    player(3, 500, kFloorY + 50 + 33);                               // top 51 below: missed
    uint8_t* p4 = player(4, 500 - 160 - 16, kFloorY);                // right edge at -160
    enter(t, PatrolTrooper_StateSeek_addr);
    EXPECT_EQ(u32(t + kPtTarget), zn::addr(p4));
    EXPECT_EQ(state(t), entry(1));
    player(1, 3000, kFloorY);
    player(4, 3000, kFloorY);
    set32(t + kObjStateRoutine, PatrolTrooper_StateSeek_addr);
    enter(t, PatrolTrooper_StateSeek_addr);
    EXPECT_EQ(state(t), PatrolTrooper_StateSeek_addr);
    at(t, 628, kFloorY);
    enter(t, PatrolTrooper_StateSeek_addr);
    EXPECT_EQ(state(t), PatrolTrooper_StateSeekPause_addr);
    EXPECT_EQ(u16(t + kObjCountdown), 20u);
}

TEST_F(PatrolTrooper, FiresThroughItsClassSlot) {
    uint8_t* t = trooper(500, kFloorY);
    enter(t, PatrolTrooper_StateFire_addr);
    ASSERT_EQ(calls_to(kShot).size(), 1u);
    EXPECT_EQ(calls_to(kShot)[0].args, (std::vector<uint32_t>{zn::addr(t), 10, static_cast<uint32_t>(-48), 0}));
    EXPECT_EQ(state(t), PatrolTrooper_StateAfterFire_addr);
    EXPECT_EQ(delay(t), 255);
}

}  // namespace trooper_test
}  // namespace
