// The Umbrasi B2 boss: its create, the gathering of two and of three
// players on its platform, the fight start, the attack cycle's order, the
// throw by the target's column, the hits and the defeat.
#include <algorithm>

#include "extensions/players34.h"
#include "game/kit/calls.h"
#include "game/enemies/debris_routines.h"
#include "runner/options.h"
#include "tests/support/player_kit.h"
#include "tests/umbrasi/boulder_fixture.h"

namespace {
namespace b2_boss_test {

using namespace bdt;

constexpr uint32_t kPlatform = 0xFF9100, kPerch = 0xFF9120;  // stand-in segment addresses
constexpr int32_t kHomeX = 500, kHomeY = 300;

class B2Boss : public BoulderTest {
protected:
    void TearDown() override {
        opt_players = 2;
        BoulderTest::TearDown();
    }
    uint8_t* boss() {
        uint8_t* b = spawn_object(kRomBossClass, kHomeX << 8, kHomeY << 8);
        EXPECT_NE(b, nullptr);
        set32(b + kBossLowerSeg, kPlatform);
        set32(b + kBossUpperSeg, kPerch);
        return b;
    }
    static uint8_t* player(int n, int32_t x, int32_t y, uint32_t seg = 0) {
        uint8_t* p = zt::place_player(n, {.object = {.state = 0x9000, .x = x, .y = y}});
        set32(p + kObjSegment, seg);
        return p;
    }
    static void out_of_play(int n) { set16(zt::player_record(n) + kObjStateWord, 0xC000); }
    static uint32_t state_of(const uint8_t* b) { return u32(b + kObjStateRoutine); }
    static uint8_t* spawn_object(uint32_t cls, int32_t x, int32_t y) { return kit::spawn_object(cls, x, y); }
};

TEST_F(B2Boss, CreateSetsHealthKindAndFirstState) {
    uint8_t* b = boss();
    EXPECT_EQ(s16(b + kObjHealth), kBossHealth);
    EXPECT_EQ(u16(b + kObjKind) & kBossKind, kBossKind);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateStart_addr);
    EXPECT_EQ(u32(b + kObjFrameTable), kRomBossFrames);
    EXPECT_EQ(UmbrasiB2Boss_FloorHookOpen(3), 1);
    EXPECT_EQ(UmbrasiB2Boss_FloorHookOpen(2), 0);
}

// Two players: player 1 on the platform waits for player 2 while he is in
// play, and goes on waiting after he drops out; with one player in play the
// fight starts at once.
TEST_F(B2Boss, GathersTwoPlayers) {
    uint8_t* b = boss();
    player(1, 480, 300, kPlatform);
    player(2, 100, 900);
    UmbrasiB2Boss_StateApproach(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateAwaitP2_addr);
    UmbrasiB2Boss_StateAwaitP2(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateAwaitP2_addr);
    out_of_play(2);
    UmbrasiB2Boss_StateAwaitP2(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateAwaitP2_addr);
    player(2, 520, 300, kPlatform);
    UmbrasiB2Boss_StateAwaitP2(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateStartFight_addr);

    uint8_t* alone = boss();
    player(1, 100, 900);
    out_of_play(1);
    player(2, 520, 300, kPlatform);
    UmbrasiB2Boss_StateApproach(alone);
    EXPECT_EQ(state_of(alone), UmbrasiB2Boss_StateStartFight_addr);
}

// Three players: every player in play on the platform starts the fight.
TEST_F(B2Boss, GathersThreePlayers) {
    opt_players = 3;
    uint8_t* b = boss();
    player(1, 480, 300, kPlatform);
    player(2, 520, 300, kPlatform);
    player(3, 100, 900);
    UmbrasiB2Boss_StateApproach(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateAwaitP2_addr);
    out_of_play(3);
    UmbrasiB2Boss_StateAwaitP2(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateStartFight_addr);
}

// The fight start locks the camera round home, closes the floors and
// starts music 35.
TEST_F(B2Boss, StartsTheFight) {
    uint8_t* b = boss();
    set32(b + kBossUpperSeg, 0);  // a missing segment is skipped
    player(1, 480, 300, kPlatform);
    player(2, 520, 300, kPlatform);
    UmbrasiB2Boss_StateStartFight(b);
    EXPECT_EQ(s16(g_CamMinXTarget), kHomeX - 210);
    EXPECT_EQ(s16(g_CamMaxXTarget), kHomeX - 110);
    EXPECT_EQ(s16(g_CamMinYTarget), kHomeY - 112);
    EXPECT_EQ(s16(g_CamMaxYTarget), kHomeY - 112);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * kOpenFloorType), UmbrasiB2Boss_FloorHookSolid_addr);
    const std::vector<uint8_t> log = zt::sound_driver_log();
    const std::vector<uint8_t> music = {kSndPlaySong, kFightSong};
    EXPECT_NE(std::search(log.begin(), log.end(), music.begin(), music.end()), log.end());
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateChoose_addr);
    EXPECT_EQ(u16(b + kObjCountdown), kFirstChoiceWait);
}

// From a counter of 0: lift, left runner, lift, expose, right runner, lift,
// both runners, lift, lift, expose; 9-255 give an exposure.
TEST_F(B2Boss, RunsTheCycleInOrder) {
    uint8_t* b = boss();
    player(1, 480, 300, kPlatform);
    player(2, 900, 300, kPlatform);
    set8(b + kBossCycle, 0);
    std::vector<uint32_t> got;
    for (int i = 0; i < 11; ++i) {
        set16(b + kObjCountdown, 0);
        UmbrasiB2Boss_StateChoose(b);
        got.push_back(state_of(b));
    }
    const uint32_t lift = UmbrasiB2Boss_StateLift_addr, expose = UmbrasiB2Boss_StateExpose_addr;
    const std::vector<uint32_t> want = {lift, UmbrasiB2Boss_StateRunnerLeft_addr, lift, expose,
                                        UmbrasiB2Boss_StateRunnerRight_addr, lift, UmbrasiB2Boss_StateRunners_addr,
                                        lift, lift, expose, lift};
    EXPECT_EQ(got, want);
    set8(b + kBossCycle, 200);
    set16(b + kObjCountdown, 0);
    UmbrasiB2Boss_StateChoose(b);
    EXPECT_EQ(state_of(b), expose);
    // A target on the upper segment: a dash at once, the counter kept.
    set16(b + kObjCountdown, 40);
    player(1, 480, 280, kPerch);
    UmbrasiB2Boss_StateChoose(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateDashPrep_addr);
    EXPECT_EQ(u8(b + kBossCycle), 0);
}

// The throw by the target's column.
TEST_F(B2Boss, ThrowsByTheTargetColumn) {
    struct Case {
        int8_t g;
        bool left;
        int16_t vx, vy, gravity;
    };
    const Case cases[] = {{0, false, 150, 1260, 80},  {1, true, 300, 700, 110},    {-1, true, -300, 700, 110},
                          {5, false, 1060, -950, 100}, {-6, true, -1060, -950, 100}, {6, false, 700, -600, 110},
                          {6, true, -700, -600, 110},  {-7, true, 700, -600, 110},  {-7, false, -700, -600, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.g} << " " << c.left);
        uint8_t* b = boss();
        player(1, 480, 300);
        set32(b + kBossTarget, zn::addr(g_Player1.host()));
        UmbrasiB2Boss_StateLift(b);
        ASSERT_NE(u8(b + kObjFirstChild), kNoIndex);
        uint8_t* child = kit::object_at(u8(b + kObjFirstChild));
        set8(b + kBossColumn, static_cast<uint8_t>(c.g));
        set8(b + kObjSpriteFlags, c.left ? kBossFacingLeft : 0);
        UmbrasiB2Boss_StateThrow(b);
        EXPECT_EQ(s16(child + kObjSpeedX), c.vx);
        EXPECT_EQ(s16(child + kObjSpeedY), c.vy);
        EXPECT_EQ(s16(child + kObjAccelY), c.gravity);
        EXPECT_EQ(u8(child + kObjParent), kNoIndex);
        Obj_Delete(child);
        Obj_Delete(b);
    }
}

// The lift's column from home: ((P.x >> 8) - home x + 16) >> 5.
TEST_F(B2Boss, TheLiftTakesTheColumnFromHome) {
    for (const auto& [x, g] : std::vector<std::pair<int32_t, int>>{{500, 0}, {516, 1}, {515, 0}, {483, -1}, {300, -6}, {280, -7}}) {
        SCOPED_TRACE(x);
        uint8_t* b = boss();
        player(1, x, 300);
        set32(b + kBossTarget, zn::addr(g_Player1.host()));
        UmbrasiB2Boss_StateLift(b);
        EXPECT_EQ(static_cast<int8_t>(u8(b + kBossColumn)), g);
        EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateThrow_addr);
        EXPECT_EQ(u16(b + kObjStateDelay), 255);
        Obj_Delete(kit::object_at(u8(b + kObjFirstChild)));
        Obj_Delete(b);
    }
}

// Damage beyond the health leaves 0 and the defeat: exit timer 200 and the
// boss burst.  Kinds 13-15 flash; others set kind bit 6.
TEST_F(B2Boss, HitsAndDefeat) {
    uint8_t* b = boss();
    UmbrasiB2Boss_Hurt(b, b, 14, 5, 0, 0);
    EXPECT_EQ(s16(b + kObjHealth), kBossHealth - 5);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateHitSpecial_addr);
    EXPECT_EQ(u16(b + kObjHitCooldown), kHurtFrames);
    UmbrasiB2Boss_Hurt(b, b, 2, 5, 0, 0);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateHit_addr);
    EXPECT_TRUE(u16(b + kObjKind) & kBossHitKind);
    UmbrasiB2Boss_Hurt(b, b, 2, 100, 0, 0);
    EXPECT_EQ(s16(b + kObjHealth), 0);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateDefeat_addr);
    EXPECT_EQ(u16(b + kObjHitCooldown), kDefeatHurt);
    UmbrasiB2Boss_StateDefeat(b);
    EXPECT_EQ(u16(g_SceneExitTimer), kDefeatExit);
}


// The dash toward the facing: out until 67 px from home, back at 800 for
// 7 frames, a stop of 20, home at 900 and a snap to the home x.
TEST_F(B2Boss, DashesAndWalksHome) {
    uint8_t* b = boss();
    set8(b + kObjSpriteFlags, kBossFacingLeft);
    UmbrasiB2Boss_StateDash(b);
    EXPECT_EQ(s16(b + kObjSpeedX), -kDashSpeed);
    EXPECT_EQ(s16(b + kObjAccelX), -kDashAccel);
    EXPECT_EQ(s16(b + kObjMaxSpeedX), kDashLimit);
    EXPECT_EQ(songs().back(), ft::play(kDashSong));
    set32(b + kObjX, static_cast<uint32_t>((kHomeX << 8) - 0x4300));
    UmbrasiB2Boss_StateDashOut(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateDashOut_addr);
    set32(b + kObjX, static_cast<uint32_t>((kHomeX << 8) - 0x4301));
    UmbrasiB2Boss_StateDashOut(b);
    EXPECT_EQ(s16(b + kObjSpeedX), kDashBack);
    EXPECT_EQ(u16(b + kObjStateDelay), kDashBackFrames);
    UmbrasiB2Boss_StateDashStop(b);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(u16(b + kObjStateDelay), kDashStopFrames);
    UmbrasiB2Boss_StateReturn(b);
    EXPECT_EQ(s16(b + kObjSpeedX), kReturnSpeed);
    set32(b + kObjX, static_cast<uint32_t>((kHomeX << 8) - 900));
    UmbrasiB2Boss_StateReturning(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateReturning_addr);
    set32(b + kObjX, static_cast<uint32_t>((kHomeX << 8) - 899));
    UmbrasiB2Boss_StateReturning(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateHome_addr);
    UmbrasiB2Boss_StateHome(b);
    EXPECT_EQ(u32(b + kObjX), static_cast<uint32_t>(kHomeX << 8));
    EXPECT_EQ(u16(b + kObjCountdown), kHomeWait);
}

// The hit window closes by the frame step and takes the node out.
TEST_F(B2Boss, TheHitWindowClosesByTheFrameStep) {
    uint8_t* b = boss();
    set32(b + kObjStateRoutine, UmbrasiB2Boss_StateExposed_addr);
    set16(b + kObjCountdown, 100);
    UmbrasiB2Boss_StateExpose(b);
    EXPECT_NE(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(u8(b + kBossWindow), kExposeWindow);
    set8(g_TwoPlayerStep, 1);
    set8(b + kBossWindow, 3);
    UmbrasiB2Boss_FrameStep(b);
    EXPECT_EQ(u8(b + kBossWindow), 1);
    EXPECT_NE(u32(b + kObjBodyNode), 0u);
    UmbrasiB2Boss_FrameStep(b);
    EXPECT_EQ(u8(b + kBossWindow), 0);
    EXPECT_EQ(u32(b + kObjBodyNode), 0u);
}

}  // namespace b2_boss_test
}  // namespace
