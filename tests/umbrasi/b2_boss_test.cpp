// The Umbrasi B2 boss: its create, spawn record and settling on its perch,
// the approach's rain and rubble, the gathering of two and of three
// players on its platform, the fight start and the players' keys by
// height, the attack cycle's order, lifts without a slot, the throw by the
// target's column, the runners, the hit window, the hits and the defeat.
#include <algorithm>
#include <array>

#include "extensions/players34.h"
#include "game/kit/calls.h"
#include "game/kit/scopes.h"
#include "game/enemies/debris_routines.h"
#include "runner/options/options.h"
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

// Segments the perch search did not find are 0, and so is the segment of
// a player in the air: a boss without them sees nobody on its platform and
// no target on its upper segment.
TEST_F(B2Boss, AMissingSegmentMatchesNoPlayerInTheAir) {
    uint8_t* b = boss();
    set32(b + kBossLowerSeg, 0);
    set32(b + kBossUpperSeg, 0);
    player(1, 480, 250);
    player(2, 520, 250);
    EXPECT_EQ(UmbrasiB2Boss_OnPlatform(b, zt::player_record(1)) & 0xFF, 0u);
    set32(b + kObjStateRoutine, UmbrasiB2Boss_StateApproach_addr);
    UmbrasiB2Boss_StateApproach(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateApproach_addr);
    opt_players = 3;
    player(3, 500, 250);
    UmbrasiB2Boss_StateApproach(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateApproach_addr);
    set16(b + kObjCountdown, 40);
    set32(b + kObjStateRoutine, UmbrasiB2Boss_StateChoose_addr);
    UmbrasiB2Boss_StateChoose(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateChoose_addr);
}

// Segments are compared as places: a segment long in the other spelling
// of work RAM ($FFFFxxxx for $00FFxxxx, or back) names the same platform
// and the same upper segment.
TEST_F(B2Boss, ASegmentMatchesInEitherSpelling) {
    constexpr uint32_t kHigh = 0xFF000000;  // the other spelling's top byte
    struct Case {
        const char* name;
        uint32_t boss, player;
        bool rides;
    };
    const Case cases[] = {
        {"one spelling", kPlatform, kPlatform, true},
        {"the player's long spelled $FFFFxxxx", kPlatform, kHigh | kPlatform, true},
        {"the boss's longs spelled $FFFFxxxx", kHigh | kPlatform, kPlatform, true},
        {"another segment", kPlatform, kHigh | kPerch, false},
    };
    uint8_t* b = boss();
    out_of_play(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set32(b + kBossLowerSeg, c.boss);
        set32(b + kBossUpperSeg, c.boss);
        player(1, 480, 250, c.player);
        EXPECT_EQ(UmbrasiB2Boss_OnPlatform(b, zt::player_record(1)) & 0xFF, c.rides ? 1u : 0u);
        set16(b + kObjCountdown, 40);
        set32(b + kObjStateRoutine, UmbrasiB2Boss_StateChoose_addr);
        UmbrasiB2Boss_StateChoose(b);
        EXPECT_EQ(state_of(b), c.rides ? UmbrasiB2Boss_StateDashPrep_addr : UmbrasiB2Boss_StateChoose_addr);
    }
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
    EXPECT_EQ(expired, std::vector<uint32_t>{zn::addr(b)});  // burst into debris
}


// The spawn record keeps the boss (bit 3 of its flags); the first state
// opens the type-20 floors, rides the nearest type-19 segment and settles
// 300 frames.
TEST_F(B2Boss, SettlesOnItsPerchAndIsNeverDespawned) {
    constexpr uint32_t kSpawn = 0xFF9300, kPlace = 0xFF9320;
    for (uint32_t a = kSpawn; a < kPlace + 16; a += 2) set16(a, 0);
    set16(kPlace + 2, kHomeX);
    set16(kPlace + 4, kHomeY);
    UmbrasiB2Boss_SpawnSetup(zn::host(kSpawn), zn::host(kPlace));
    EXPECT_EQ(u8(kSpawn + kSpawnRecordFlags) & kSpawnNeverDespawn, kSpawnNeverDespawn);
    EXPECT_EQ(u16(kSpawn + kSpawnX), static_cast<uint32_t>(kHomeX));  // the parent's set-up ran first

    segments(zt::SegmentList().segment(kPerchSegType, kHomeX - 60, kHomeY - 8, kHomeX + 60, kHomeY - 8).floor(
        kHomeX - 200, kHomeY + 60, kHomeX + 200, kHomeY + 60));
    uint8_t* perch = Seg_FindNearestOfType(kHomeX, kHomeY - 32, kPerchSegType);
    ASSERT_NE(perch, nullptr);
    uint8_t* b = spawn_object(kRomBossClass, kHomeX << 8, kHomeY << 8);
    UmbrasiB2Boss_StateStart(b);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * kOpenFloorType), UmbrasiB2Boss_FloorHookOpen_addr);
    EXPECT_EQ(u32(b + kObjSegment), zn::addr(perch));
    EXPECT_EQ(u32(b + kObjScript), kRomBossIdle);
    EXPECT_EQ(u16(b + kObjCountdown), kSettleFrames);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateSettle_addr);
    set16(b + kObjCountdown, 1);
    UmbrasiB2Boss_StateSettle(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateSettle_addr);
    set16(b + kObjCountdown, 0);
    UmbrasiB2Boss_StateSettle(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateApproach_addr);
}

// The approach runs the rain's countdown and moves the rubble every frame;
// the waits for a second player run neither.
TEST_F(B2Boss, TheRainAndTheRubbleRunOnlyInTheApproach) {
    uint8_t* b = boss();
    player(1, 100, 2000);
    player(2, 200, 2000);
    uint8_t* rubble = Boulder_DebrisAlloc();
    set32(rubble + kDebrisX, 100 << 8);
    set32(rubble + kDebrisY, 100 << 8);
    set16(rubble + kDebrisSpeedX, 256);
    set16(rubble + kDebrisLine, static_cast<uint16_t>(kNoBounceLine));
    set16(g_SceneVar3B32, 5);
    UmbrasiB2Boss_StateApproach(b);
    EXPECT_EQ(s16(g_SceneVar3B32), 4);
    EXPECT_EQ(u32(rubble + kDebrisX), 101u << 8);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateStart_addr);  // the create's state: no hand-over
    for (uint32_t wait : {UmbrasiB2Boss_StateAwaitP1_addr, UmbrasiB2Boss_StateAwaitP2_addr}) {
        call_routine(wait, b);
        EXPECT_EQ(s16(g_SceneVar3B32), 4);
        EXPECT_EQ(u32(rubble + kDebrisX), 101u << 8);
    }
}

// The fight start clears every player's bit 2, players 3 and 4 in their
// own contexts; the height test of the same update puts it back for the
// players at or below the home line.
TEST_F(B2Boss, TheFightStartKeysThePlayersByHeight) {
    opt_players = 4;
    uint8_t* b = boss();
    const int ys[4] = {kHomeY - 50, kHomeY + 50, kHomeY - 1, kHomeY};
    for (int n = 1; n <= 4; ++n) {
        uint8_t* p = player(n, 480 + 10 * n, ys[n - 1], kPlatform);
        set8(p + kObjSpriteFlags, kPlayerInFront);
    }
    std::vector<int> cleared;
    UmbrasiB2Boss_StateStartFight(b);
    for (int n = 1; n <= 4; ++n) cleared.push_back(u8(zt::player_record(n) + kObjSpriteFlags) & kPlayerInFront);
    EXPECT_EQ(cleared, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(kit::p34_active_player(), 0u);  // every context left
    UmbrasiB2Boss_FrameStep(b);
    std::vector<int> keyed;
    for (int n = 1; n <= 4; ++n) keyed.push_back(u8(zt::player_record(n) + kObjSpriteFlags) & kPlayerInFront);
    EXPECT_EQ(keyed, (std::vector<int>{0, kPlayerInFront, 0, kPlayerInFront}));
}

// A lift without a free slot chooses again with the counter moved on; a
// throw without a child throws nothing.
TEST_F(B2Boss, ALiftWithoutASlotChoosesAgain) {
    uint8_t* b = boss();
    player(1, 480, 300, kPlatform);
    player(2, 520, 300, kPlatform);
    while (kit::spawn_object(kRoot, 0, 0) != nullptr) {}
    set8(b + kBossCycle, 0);
    set16(b + kObjCountdown, 0);
    UmbrasiB2Boss_StateChoose(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateLift_addr);
    UmbrasiB2Boss_StateLift(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateChoose_addr);
    EXPECT_EQ(u8(b + kBossCycle), 1u);
    const size_t heard = songs().size();
    set16(b + kObjCountdown, 7);
    UmbrasiB2Boss_StateThrow(b);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateChoose_addr);
    EXPECT_EQ(songs().size(), heard);
    EXPECT_EQ(u16(b + kObjCountdown), 7u);
}

// The runners: Tuskettes of kinds 2 and 3 16 px above the boss, each
// holding the next choice 60 frames; both come 30 frames apart.
TEST_F(B2Boss, ReleasesTusketteRunners) {
    uint8_t* b = boss();
    const auto runners = [] {
        std::vector<std::array<int, 3>> found;  // kind, x, y
        for (uint32_t i = 0; i < 12; ++i) {
            uint8_t* o = zt::object_slot(i);
            if (u32(o + kObjClass) == tuskette::kRomTusketteClass && (u16(o + kObjStateWord) & kStateUse))
                found.push_back({static_cast<int>(u8(o + tuskette::kTusKind)), static_cast<int>(u32(o + kObjX)) >> 8,
                                 static_cast<int>(u32(o + kObjY)) >> 8});
        }
        return found;
    };
    UmbrasiB2Boss_StateRunnerLeft(b);
    EXPECT_EQ(runners(), (std::vector<std::array<int, 3>>{{2, kHomeX, kHomeY - 16}}));
    EXPECT_EQ(u16(b + kObjCountdown), kRunnerFrames);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateChoose_addr);
    UmbrasiB2Boss_StateRunners(b);
    EXPECT_EQ(runners().size(), 2u);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateRunnerRight_addr);
    EXPECT_EQ(u16(b + kObjStateDelay), kRunnerWait);
    set16(b + kObjCountdown, 0);
    UmbrasiB2Boss_StateRunnerRight(b);
    EXPECT_EQ(runners().back(), (std::array<int, 3>{3, kHomeX, kHomeY - 16}));
    EXPECT_EQ(u16(b + kObjCountdown), kRunnerFrames);
}

// A window opened while the body list has no free node leaves the boss
// out of the list: it cannot be hit.
TEST_F(B2Boss, AWindowWithoutAFreeNodeCannotBeHit) {
    uint8_t* b = boss();
    while (Coll_HitListAdd(b, g_HitListEnemyBody.host()) != nullptr) {}
    UmbrasiB2Boss_StateExpose(b);
    EXPECT_EQ(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(u8(b + kBossWindow), kExposeWindow);
}

// Kinds 13-15 flash palettes 3 and 1 by bit 1 of the frame counter for 50
// frames and then dash; others play 229 and dash after 50 frames; both
// close the window.
TEST_F(B2Boss, HitsFlashOrWaitBeforeTheDash) {
    uint8_t* b = boss();
    UmbrasiB2Boss_StateExpose(b);
    ASSERT_NE(u32(b + kObjBodyNode), 0u);
    UmbrasiB2Boss_StateHitSpecial(b);
    EXPECT_EQ(songs().back(), ft::play(kSpecialSong));
    EXPECT_EQ(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(u16(b + kObjCountdown), kFlashFrames);
    std::vector<int> palettes;
    for (uint32_t frame : {0u, 2u, 1u, 3u}) {
        set32(g_FrameCounter, frame);
        UmbrasiB2Boss_StateFlash(b);
        palettes.push_back(u8(b + kObjSpriteFlags) & 3);
    }
    EXPECT_EQ(palettes, (std::vector<int>{kFlashDim, kFlashBright, kFlashDim, kFlashBright}));
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateFlash_addr);
    set16(b + kObjCountdown, 0);
    set32(g_FrameCounter, 0);
    UmbrasiB2Boss_StateFlash(b);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & 3, kFlashBright);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateDash_addr);

    UmbrasiB2Boss_StateExpose(b);
    UmbrasiB2Boss_StateHit(b);
    EXPECT_EQ(songs().back(), ft::play(kHitSong));
    EXPECT_EQ(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(state_of(b), UmbrasiB2Boss_StateDash_addr);
    EXPECT_EQ(u16(b + kObjStateDelay), kHitWait);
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
