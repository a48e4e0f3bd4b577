// The ninja: its creation, the behaviour lists and the states they name.
#include "tests/sentries/sentries_fixture.h"

namespace {
namespace ninja_test {

using namespace snt;

// Fixture for the ninja tests. Before each test it lays one floor segment from (0,200) to
// (600,200) and fills the three behaviour lists with routine addresses, which the tests then read
// back through `entry`.
class NinjaTest : public SentryTest {
protected:
    void SetUp() override {
        SentryTest::SetUp();
        // The floor is laid before any spawn. That way a ninja created at y 150 finds this segment
        // as its nearest one and is put at y 200.
        segments(zt::SegmentList().floor(0, 200, 600, 200));
        wk::JumpLists lists;
        lists.put(kRomNinjaListA, {Ninja_Stand_addr, Ninja_Jump_addr, Ninja_Pause_addr});
        lists.put(kRomNinjaListB, {Ninja_Strike_addr, Ninja_Wait_addr});
        lists.put(kRomNinjaVanishList, {Ninja_FacePlayer_addr});
    }
    // Spawns 50 px above the floor. The five `words` are the placement words: the tests use word 0
    // for the range half-width, word 3 for the wait delay and word 4 for the jump budget.
    uint8_t* ninja(int16_t x = 300, std::array<int16_t, 5> words = {}) { return spawn(kRomNinja, x, 150, words); }
    static uint32_t entry(uint32_t list, uint32_t i) { return wk::JumpLists::entry(list, i); }
    static uint16_t delay(const uint8_t* n) { return u16(n + kObjStateDelay); }
};

TEST_F(NinjaTest, ZeroPlacementWordsGiveTheDefaultsOnTheNearestSegmentDetached) {
    // The ninja's low three sprite-flag bits are expected to copy this key from player 1, with bit
    // 0 added.
    set8(p1 + kObjSpriteFlags, kSpriteDrawKey);
    uint8_t* n = ninja();
    // With word 0 at zero the range is x ± 160: 300 − 160 = 140 and 300 + 160 = 460. The wait
    // defaults to 90, and a budget of -1 means jumps are unlimited.
    EXPECT_EQ(s16(n + kNinjaRangeLow), 140);
    EXPECT_EQ(s16(n + kNinjaRangeHigh), 460);
    EXPECT_EQ(s16(n + kNinjaWait), 90);
    EXPECT_EQ(s16(n + kNinjaJumps), -1);
    EXPECT_EQ(s16(n + kObjHealth), 1) << "whatever the record's byte";
    EXPECT_EQ(u32(n + kNinjaRecord), kRomNinjaRecord);
    EXPECT_EQ(state(n), Ninja_NextState_addr);
    EXPECT_EQ(u32(n + kObjNormalRoutine), Ninja_NextState_addr);
    EXPECT_EQ(u32(n + kNinjaList), kRomNinjaListA);
    EXPECT_EQ(u16(n + kNinjaCursor), 0u);
    EXPECT_EQ(u32(n + kObjScript), kRomNinjaStandScript);
    EXPECT_EQ(py(n), 200) << "put on the floor";
    EXPECT_EQ(u32(n + kObjSegment), 0u) << "and freed from it";
    EXPECT_TRUE(u16(n + kObjStateWord) & kStateAirborne);
    EXPECT_EQ(u8(n + kObjSpriteFlags) & 7, kSpriteDrawKey | 1);

    // Word 0 of -40 gives a half-width of 40, so the range becomes 300 − 40 = 260 to 300 + 40 =
    // 340. Word 4 sets the budget to 3.
    uint8_t* own = ninja(300, {-40, 0, 0, 0, 3});
    EXPECT_EQ(s16(own + kNinjaRangeLow), 260);
    EXPECT_EQ(s16(own + kNinjaRangeHigh), 340);
    EXPECT_EQ(s16(own + kNinjaJumps), 3);
}

// The cursor starts at 0, but the first call already runs entry 1, then entry 2, and only the wrap
// reaches entry 0. Each step sets a 60-frame delay.
TEST_F(NinjaTest, NextStateWaits60FramesAndRunsEntryOneFirstEntryZeroOnlyAfterAWrap) {
    uint8_t* n = ninja();
    Ninja_NextState(n);
    EXPECT_EQ(state(n), entry(kRomNinjaListA, 1));
    EXPECT_EQ(delay(n), 60u);
    Ninja_NextState(n);
    EXPECT_EQ(state(n), entry(kRomNinjaListA, 2));
    Ninja_NextState(n);
    EXPECT_EQ(state(n), entry(kRomNinjaListA, 0));
    // Without a list every next state is the default one.
    set32(n + kNinjaList, 0);
    Ninja_Stand(n);
    EXPECT_EQ(state(n), Ninja_NextState_addr);
}

// A jump is refused within 50 px of the range end the ninja faces: 140 + 50 = 190 on the left, 460
// − 50 = 410 on the right. The budget of 2 drops to 1 whether the jump happens or not.
TEST_F(NinjaTest, AJumpCountsItsBudgetAndIsRefusedNearTheRangesEndItFaces) {
    struct Case {
        int16_t x;
        bool left;
        bool jumps;
    };
    // The range 140 to 460: no jump from 190 facing left or from 410 facing right.
    const Case cases[] = {{191, true, true}, {190, true, false}, {190, false, true},
                          {409, false, true}, {410, false, false}, {410, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << (c.left ? " left" : " right"));
        uint8_t* n = ninja(300, {0, 0, 0, 0, 2});
        // X is kept in pixels times 256, so 190 is stored as 48640.
        set32(n + kObjX, static_cast<uint32_t>(c.x * 256));
        kit::set_facing_left(n, c.left);
        Ninja_Jump(n);
        EXPECT_EQ(s16(n + kNinjaJumps), 1);
        if (c.jumps) {
            EXPECT_EQ(s16(n + kObjSpeedX), c.left ? -1236 : 1236);
            EXPECT_EQ(s16(n + kObjSpeedY), -1344);
            EXPECT_EQ(s16(n + kObjAccelY), 86);
            EXPECT_EQ(delay(n), 255u);
            EXPECT_EQ(state(n), Ninja_Leap_addr);
            EXPECT_EQ(u32(n + kObjScript), kRomNinjaJumpScript);
        } else {
            EXPECT_EQ(s16(n + kObjSpeedX), 0);
            EXPECT_EQ(delay(n), 0u);
            // A refused jump leaves the ninja at rest and moves it straight on to the list's next
            // entry.
            EXPECT_EQ(state(n), entry(kRomNinjaListA, 1));
        }
        Obj_Delete(n);
    }
    // The unlimited budget of -1 is never counted down.
    uint8_t* unlimited = ninja();
    Ninja_Jump(unlimited);
    EXPECT_EQ(s16(unlimited + kNinjaJumps), -1);
}

// The leap plays song 128 after stopping it. The ninja then stays airborne while both its Y
// acceleration and its airborne state bit are set.
TEST_F(NinjaTest, TheLeapFliesUntilLandedThenHoldsTheLandingScript) {
    uint8_t* n = ninja();
    Ninja_Jump(n);
    Ninja_Leap(n);
    EXPECT_EQ(u32(n + kObjScript), kRomNinjaAirScript);
    EXPECT_EQ(state(n), Ninja_Airborne_addr);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(128), ft::play(128)}));
    Ninja_Airborne(n);
    EXPECT_EQ(state(n), Ninja_Airborne_addr);
    EXPECT_EQ(delay(n), 0u);
    set16(n + kObjAccelY, 0);  // the push-out landed it
    Ninja_Airborne(n);
    EXPECT_EQ(u32(n + kObjScript), kRomNinjaLandScript);
    EXPECT_EQ(s16(n + kObjSpeedX), 0);
    EXPECT_EQ(delay(n), 255u);
    EXPECT_EQ(state(n), entry(kRomNinjaListA, 1));
    // Riding (state bit 12 clear) counts as landed too.
    Ninja_Jump(n);
    set16(n + kObjStateWord, u16(n + kObjStateWord) & ~kStateAirborne);
    Ninja_Airborne(n);
    EXPECT_EQ(u32(n + kObjScript), kRomNinjaLandScript);
}

// A budget of 1 has one jump left. While list A runs, deactivation calls the parent's leave
// routine. Once the jump spends the budget, the check switches to the vanish list, and
// deactivation then deletes the ninja instead of calling leave again.
TEST_F(NinjaTest, ASpentBudgetSwitchesToTheVanishListUnderWhichLeavingTheWindowDeletes) {
    uint8_t* n = ninja(300, {0, 0, 0, 0, 1});
    Ninja_CheckJumps(n);
    EXPECT_EQ(state(n), entry(kRomNinjaListA, 1));
    Ninja_Deactivate(n);
    EXPECT_EQ(fx.calls_to(kLeave).size(), 1u);
    Ninja_Jump(n);
    Ninja_CheckJumps(n);
    EXPECT_EQ(u32(n + kNinjaList), kRomNinjaVanishList);
    EXPECT_EQ(state(n), entry(kRomNinjaVanishList, 0));
    Ninja_Deactivate(n);
    EXPECT_EQ(fx.calls_to(kLeave).size(), 1u);
    EXPECT_EQ(u16(n + kObjStateWord), 0u) << "deleted";
}

// The ninja faces left only when the player is strictly left of its x of 300. An equal x turns it
// right.
TEST_F(NinjaTest, FacingTiesTurnRight) {
    struct Case {
        bool left;
        int32_t player_x;
        bool left_after;
    };
    const Case cases[] = {{false, 300, false}, {true, 300, false}, {false, 200, true},
                          {true, 200, true},   {true, 400, false}, {false, 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player_x << (c.left ? " left" : " right"));
        uint8_t* n = ninja();
        player(1, c.player_x, 200);
        kit::set_facing_left(n, c.left);
        Ninja_FacePlayer(n);
        EXPECT_EQ(kit::facing_left(n), c.left_after);
        Obj_Delete(n);
    }
}

// Word 3 of 45 replaces the default wait of 90. Strike plays song 172, Wait stops the ninja on the
// stand script, and Pause clears the Y acceleration with a fixed delay of 30.
TEST_F(NinjaTest, StrikeWaitPauseAndTheSecondList) {
    uint8_t* n = ninja(300, {0, 0, 0, 45});
    Ninja_StartListB(n);
    EXPECT_EQ(u32(n + kNinjaList), kRomNinjaListB);
    EXPECT_EQ(state(n), entry(kRomNinjaListB, 0));
    Ninja_Strike(n);
    EXPECT_EQ(u32(n + kObjScript), kRomNinjaStrikeScript);
    EXPECT_EQ(delay(n), 255u);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(172), ft::play(172)}));
    set16(n + kObjSpeedX, 100);
    Ninja_Wait(n);
    EXPECT_EQ(s16(n + kObjSpeedX), 0);
    EXPECT_EQ(u32(n + kObjScript), kRomNinjaStandScript);
    EXPECT_EQ(delay(n), 45u);
    set16(n + kObjAccelY, 86);
    Ninja_Pause(n);
    EXPECT_EQ(s16(n + kObjAccelY), 0);
    EXPECT_EQ(delay(n), 30u);
}

}  // namespace ninja_test
}  // namespace
