// The mine states: arming, the choice of a target, the watch, the countdown
// and the explosion.
#include "tests/sentries/sentries_fixture.h"

namespace {
namespace mine_states_test {

using namespace snt;

// Fixture that sets up the pool, reaches the watch state in two updates, and lists the players
// passed to the hurt routine.
class MineStatesTest : public SentryTest {
protected:
    void SetUp() override {
        SentryTest::SetUp();
        mine_pool();
    }
    // A mine at (x, y) updated until it watches.
    uint8_t* watching(int16_t x, int16_t y) {
        // One update arms the mine and a second one picks a target.
        uint8_t* m = mine(x, y);
        updates(2);
        EXPECT_EQ(mine_state(m), Mine_Watch_addr);
        return m;
    }
    // The players the hurt routine was called for, in order.
    std::vector<uint8_t*> hurt() const {
        std::vector<uint8_t*> out;
        // The first argument of each hurt call is the player.
        for (const auto& c : fx.calls_to(kHurt)) out.push_back(c.ptr(0));
        return out;
    }
};

// Player 2 at x 160 is 60 px from the mine and player 1 at x 300 is 200 px away, so player 2
// becomes the target with a watch of 60.
TEST_F(MineStatesTest, AMineArmsAndPicksTheNearestPlayerInPlay) {
    player(1, 300, 100);
    player(2, 160, 150, 0x8000);
    uint8_t* m = mine(100, 100);
    updates();
    EXPECT_EQ(mine_state(m), Mine_PickTarget_addr);
    EXPECT_EQ(u32(m + kMineScript), kRomMineArmScript);
    EXPECT_EQ(u16(m + kMineFrame), 1u);
    updates();
    EXPECT_EQ(mine_state(m), Mine_Watch_addr);
    EXPECT_EQ(zn::load_ptr(m + kMineTarget), p2);
    EXPECT_EQ(s16(m + kMineWatch), 60);
}

// With players 1 and 2 out of play, the pick repeats and no target is stored. Player 4 at x 130
// (30 px away) then wins over player 3 at x 140 (40 px away).
TEST_F(MineStatesTest, PlayersThreeAndFourAreCandidatesAndWithNoneInPlayThePickRepeats) {
    opt_players = 4;
    player(1, 5000, 100, 0x4000);
    player(2, 5000, 100, 0x4000);
    uint8_t* m = mine(100, 100);
    updates(3);
    EXPECT_EQ(mine_state(m), Mine_PickTarget_addr);
    EXPECT_EQ(u32(m + kMineTarget), 0u);
    uint8_t* p4 = player(4, 130, 100);
    player(3, 140, 100);
    updates();
    EXPECT_EQ(mine_state(m), Mine_Watch_addr);
    EXPECT_EQ(zn::load_ptr(m + kMineTarget), p4);
}

// Widening the box 192-208 by 80 and the box 168-200 by 40 gives x 112-288 and y 128-240; a mine
// on any of those edges triggers.
TEST_F(MineStatesTest, TheWatchedBoxIsWidenedBy80And40PixelsEdgesIncluded) {
    // Player 1's box A: x 192-208, y 168-200.
    struct Case {
        int16_t x, y;
        bool triggers;
    };
    const Case cases[] = {{112, 184, true}, {111, 184, false}, {288, 184, true}, {289, 184, false},
                          {200, 128, true}, {200, 127, false}, {200, 240, true}, {200, 241, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        player(1, 200, 200);
        uint8_t* m = watching(c.x, c.y);
        updates();
        // Either the trigger state or its successor counts, whichever one the single update
        // leaves.
        EXPECT_EQ(mine_state(m) == Mine_Count1_addr || mine_state(m) == Mine_Trigger_addr, c.triggers);
        MinePool_Remove(m);
    }
}

// A watch lasts 60 updates: the first 59 stay in the watch state even with player 2 on the mine,
// and only the 60th returns to picking.
TEST_F(MineStatesTest, AnotherPlayerPassesUnnoticedUntilTheNextPickAndAGoneTargetIsWatchedByItsLastBox) {
    player(1, 300, 100);
    uint8_t* m = watching(100, 100);
    player(2, 100, 100, 0x8000);  // right on the mine
    set16(p1 + kObjStateWord, 0x4000);  // the target goes out of play, its box stays
    for (int i = 0; i < 59; ++i) {
        updates();
        ASSERT_EQ(mine_state(m), Mine_Watch_addr) << i;
    }
    updates();
    EXPECT_EQ(mine_state(m), Mine_PickTarget_addr);
    updates();
    EXPECT_EQ(zn::load_ptr(m + kMineTarget), p2);
    // Player 1's last box comes back into reach of a mine watching it.
    player(1, 300, 100, 0x4000);
    // Player 1's box x 292-308, widened by 80, becomes 212-388, which contains the mine at x 250.
    uint8_t* n = mine(250, 100);
    set32(n + kMineState, Mine_Watch_addr);
    zn::store_addr32(n + kMineTarget, p1);
    set16(n + kMineWatch, 30);
    updates();
    EXPECT_EQ(mine_state(n), Mine_Trigger_addr);
}

// Without the two-player step, 70 updates pass before the state is zero (38 with the step on), and
// one more update removes the mine.
TEST_F(MineStatesTest, TheExplosionComesSeventyUpdatesAfterTheTrigger) {
    for (int two_step : {0, 1}) {
        SCOPED_TRACE(two_step);
        set8(g_TwoPlayerStep, static_cast<uint8_t>(two_step));
        uint8_t* m = mine(100, 100);
        Mine_Trigger(m);
        EXPECT_EQ(u32(m + kMineScript), kRomMineCount0Script);
        EXPECT_EQ(s16(m + kMineDelay), 20);
        int n = 0;
        while (mine_state(m) != 0 && n < 200) {
            updates();
            ++n;
        }
        EXPECT_EQ(n, two_step ? 38 : 70);
        updates();
        EXPECT_EQ(mine_count(), 0u);
    }
}

// Each countdown state clears the script index and ticks, takes its frame from byte 7 of its
// script, and sets the next state and delay.
TEST_F(MineStatesTest, TheCountdownRunsItsFourScriptsWithTheirDelays) {
    uint8_t* m = mine(100, 100);
    struct Step {
        void (*state)(uint8_t*);
        uint32_t script, next;
        int16_t delay;
    };
    const Step steps[] = {{Mine_Trigger, kRomMineCount0Script, Mine_Count1_addr, 20},
                          {Mine_Count1, kRomMineCount1Script, Mine_Count2_addr, 20},
                          {Mine_Count2, kRomMineCount2Script, Mine_Count3_addr, 13},
                          {Mine_Count3, kRomMineCount3Script, Mine_Explode_addr, 13}};
    for (const Step& s : steps) {
        // Nonzero index and ticks are written before each state, so the resets to 0 are
        // observable.
        set16(m + kMineScriptIndex, 3);
        set16(m + kMineTicks, 3);
        s.state(m);
        EXPECT_EQ(u32(m + kMineScript), s.script);
        EXPECT_EQ(u16(m + kMineFrame), u8(zn::host(s.script) + 7));
        EXPECT_EQ(u16(m + kMineScriptIndex), 0u);
        EXPECT_EQ(u16(m + kMineTicks), 0u);
        EXPECT_EQ(mine_state(m), s.next);
        EXPECT_EQ(s16(m + kMineDelay), s.delay);
    }
}

TEST_F(MineStatesTest, TheExplosionHurtsThePlayersInTheBlastAndLeavesDebris) {
    // The mine at (200, 100): the blast spans x 140-260 and y 60-70.
    player(1, 250, 100);                      // box B 242-258 x 68-100: hit
    player(2, 200, 100, 0x8000, 5);           // hurt timer running: spared
    uint8_t* m = mine(200, 100);
    Mine_Explode(m);
    // Player 2 is within reach but spared because its hurt timer is running.
    ASSERT_EQ(hurt(), std::vector<uint8_t*>{p1});
    const auto call = fx.calls_to(kHurt)[0];
    EXPECT_EQ(call.value(1), 0);
    EXPECT_EQ(call.value(2), 4);
    EXPECT_EQ(call.value(3), 1);
    // The fourth and fifth hurt arguments are the mine's point.
    EXPECT_EQ(call.value(4), 200);
    EXPECT_EQ(call.value(5), 100);
    EXPECT_EQ(mine_state(m), 0u);
    const auto heard = songs();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], ft::stop(56)) << "the explosion";
    EXPECT_EQ(heard[1], ft::play(56));
    const auto plains = objects_of(kRomPlainObject);
    ASSERT_EQ(plains.size(), 1u);
    EXPECT_NE(ek::debris_kind(plains[0]), 0);
}

// The blast spans x 140-260 and box B spans x ± 8, giving hits for x 132-268; it spans y 60-70 and
// box B spans y - 32 to y, giving hits for y 60-102.
TEST_F(MineStatesTest, TheBlastAreasEdges) {
    struct Case {
        int32_t x, y;  // player 1's point: box B x - 8 to x + 8, y - 32 to y
        bool hit;
    };
    const Case cases[] = {{132, 80, true}, {131, 80, false}, {268, 80, true}, {269, 80, false},
                          {200, 60, true}, {200, 59, false}, {200, 102, true}, {200, 103, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        fx.clear();
        player(1, c.x, c.y);
        Mine_Explode(mine(200, 100));
        EXPECT_EQ(fx.calls_to(kHurt).size(), c.hit ? 1u : 0u);
        // Removing the mine empties slot 0 for the next case.
        MinePool_Remove(slot(0));
    }
}

// Each extra player is hurt in its own context (3, then 4); when player 4's context is already
// entered, both are hurt in context 4.
TEST_F(MineStatesTest, ExtraPlayersAreHurtInTheirOwnContextUnlessTheOthersIsIn) {
    opt_players = 4;
    uint8_t* p3 = player(3, 200, 100);
    uint8_t* p4 = player(4, 190, 100);
    Mine_Explode(mine(200, 100));
    EXPECT_EQ(hurt(), (std::vector<uint8_t*>{p3, p4}));
    EXPECT_EQ(hurt_context, (std::vector<uint16_t>{3, 4}));
    // With player 4's context in, player 3 is hurt in it without entering.
    fx.clear();
    hurt_context.clear();
    P34_Enter(4);
    Mine_Explode(mine(200, 100));
    P34_Leave(4);
    EXPECT_EQ(hurt(), (std::vector<uint8_t*>{p3, p4}));
    EXPECT_EQ(hurt_context, (std::vector<uint16_t>{4, 4}));
}

// With every object slot filled, the hurt and the sound still happen, but no debris object is
// spawned.
TEST_F(MineStatesTest, WithNoFreeSlotTheExplosionAndTheHurtHappenWithoutDebris) {
    player(1, 200, 100);
    while (Obj_Spawn(0, zn::host(kOtherClass), 0, 0, 0)) {
    }
    Mine_Explode(mine(200, 100));
    EXPECT_EQ(fx.calls_to(kHurt).size(), 1u);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(56), ft::play(56)}));
    EXPECT_TRUE(objects_of(kRomPlainObject).empty());
}

}  // namespace mine_states_test
}  // namespace
