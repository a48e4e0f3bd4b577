// The BigBio boss's class: the intro and the arena it closes, the walk in
// and the start of the attack list, hits and their palettes, the drawing,
// the players-below test and the death.
#include "game/enemies/debris_routines.h"
#include "tests/bigbio/bigbio_fixture.h"
#include "tests/effects/enemy_kit.h"

namespace {

using namespace bbt;

class Boss : public BigBioTest {
protected:
    // A boss run through its intro state (it stands at its home x).
    uint8_t* after_intro(int16_t arena = kArena) {
        uint8_t* b = boss(arena);
        Obj_Update(b);
        EXPECT_EQ(state(b), BigBio_StateCloseArena_addr);
        return b;
    }
    // A boss fighting, in `at` with no wait.
    uint8_t* fighting(uint32_t at) {
        uint8_t* b = boss();
        set32(b + kObjStateRoutine, at);
        set16(b + kObjStateDelay, 0);
        return b;
    }
};

TEST_F(Boss, CreateAndIntroPutItOnItsFloorAtHome) {
    uint8_t* b = boss(kArena, true, 260);
    set16(b + kObjStartX, kHome);
    EXPECT_EQ(s16(b + kObjHealth), 50);
    EXPECT_EQ(u32(b + kObjFrameTable), kRomBigBioFrames);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & 7, 7);  // palette line 3, in front
    EXPECT_EQ(s16(b + kBossArenaX), kArena);
    EXPECT_EQ(u8(b + kBossFacing), 1);
    EXPECT_EQ(u32(b + kObjNormalRoutine), BigBio_StateIntro_addr);
    EXPECT_TRUE(u16(b + kObjKind) & kBigBioNoTerrain);
    zn::or8(b + kObjSpriteFlags, kBigBioFacingLeft | kBigBioFlipY);
    Obj_Update(b);
    EXPECT_EQ(px(b), kHome);
    EXPECT_EQ(u32(b + kObjSegment) & 0xFFFFFF, g_Segs.address);  // the type-33 floor, record 0
    EXPECT_EQ(u8(b + kObjSpriteFlags) & (kBigBioFacingLeft | kBigBioFlipY), 0);
    EXPECT_EQ(u16(b + kBossMaxSpeeds), 0x7000);
    EXPECT_EQ(frames_shown(), std::vector<uint32_t>{kBigBioIntroFrame});
    EXPECT_EQ(state(b), BigBio_StateCloseArena_addr);
}

// With no floor of type 33 within reach the boss is not attached to
// anything and stays where it stands.
TEST_F(Boss, WithoutAFloorTheIntroAttachesNothing) {
    Seg_ClearAll();
    uint8_t* b = boss();
    const uint16_t before = u16(b + kObjStateWord);
    Obj_Update(b);
    EXPECT_EQ(u32(b + kObjSegment), 0u);
    EXPECT_EQ(u16(b + kObjStateWord) & kStateAttached, before & kStateAttached);
    EXPECT_EQ(px(b), kHome);
    EXPECT_EQ(py(b), kFloorY);
}

// The arena stays open while a player in play stands at its right end or
// beyond; then two walls, the camera locked, the full-health colours.
TEST_F(Boss, TheArenaClosesOnceNoPlayerStandsAtItsRightEnd) {
    struct Case {
        const char* what;
        int players, who;
        int32_t x;
        bool out;
        bool closes;
    };
    const Case cases[] = {
        {"no player in play", 2, 1, 0, true, true},
        {"player 1 exactly at +360", 2, 1, kArena + 360, false, false},
        {"player 2 a pixel short", 2, 2, kArena + 359, false, true},
        {"player 3 at +360", 3, 3, kArena + 360, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opt_players = c.players;
        for (int n = 1; n <= 4; ++n) out_of_play(n);
        if (!c.out) player(c.who, c.x, 300);
        uint8_t* b = after_intro();
        uint8_t* cam = camera->object();
        set16(cam + kCamShiftSpeed, 0x55);
        set16(g_CameraY, 77);
        set_palette(0);
        fx.clear();
        Obj_Update(b);
        if (!c.closes) {
            EXPECT_EQ(state(b), BigBio_StateCloseArena_addr);
            EXPECT_TRUE(fx.calls_to(camera->routine(kCamClassStartPan)).empty());
            Obj_Delete(b);
            continue;
        }
        EXPECT_EQ(state(b), BigBio_StateWalkIn_addr);
        const uint8_t* left = g_Segs + kSegBytes * u8(b + kBossLeftWall);
        const uint8_t* right = left + kSegBytes;
        for (auto [seg, x1] : {std::pair{left, kArena - 10}, std::pair{right, kArena + 370}}) {
            EXPECT_EQ(u8(seg + kSegType), kArenaWallType);
            EXPECT_EQ(s16(seg + kSegX1), x1);
            EXPECT_EQ(s16(seg + kSegY1), kFloorY - 235);
            EXPECT_EQ(s16(seg + kSegX2), x1 + 40);
            EXPECT_EQ(s16(seg + kSegY2), kFloorY - 5);
        }
        EXPECT_TRUE(u16(b + kObjKind) & kBigBioArenaClosed);
        const auto lock = fx.calls_to(camera->routine(kCamClassStartPan));
        ASSERT_EQ(lock.size(), 1u);
        EXPECT_EQ(lock[0].args, (std::vector<uint32_t>{zn::addr(cam), kArena + 40, 77, 2, 2, 1, 0}));
        EXPECT_EQ(u16(cam + kCamShiftSpeed), 0u);
        EXPECT_EQ(palette(0), kFull);
        EXPECT_EQ(palette(15), kFull + 15);
        EXPECT_EQ(s16(b + kObjSpeedX), kWalkInSpeed);
        EXPECT_EQ(u32(b + kObjScript), kRomBigBioWalkScript);
        Seg_Remove(g_Segs + kSegBytes * u8(b + kBossLeftWall));
        Seg_Remove(g_Segs + kSegBytes * (u8(b + kBossLeftWall) + 1));
        Obj_Delete(b);
    }
}

// The walk stops in the first frame in which the boss is more than 80 px
// right of its home; it roars, lets go of its floor, and after the
// opening animation starts the attack list, which starts again after its
// last entry.
TEST_F(Boss, TheWalkInEndsPast80PxAndTheListCycles) {
    put_attacks({BigBio_AttackFace_addr, BigBio_AttackFaceIdle_addr});
    out_of_play(1);
    out_of_play(2);
    uint8_t* b = after_intro();
    zn::store8(b + kBossFacing, 0);
    Obj_Update(b);  // closes the arena
    int32_t before = 0;
    int frames = 0;
    while (state(b) == BigBio_StateWalkIn_addr && frames < 200) {
        before = static_cast<int32_t>(u32(b + kObjX));
        Obj_Update(b);
        ++frames;
    }
    ASSERT_EQ(state(b), BigBio_StateBeginFight_addr);
    const int32_t home = kHome * 256;
    EXPECT_GT(static_cast<int32_t>(u32(b + kObjX)) - home, 20480);
    EXPECT_LE(before - home, 20480);
    EXPECT_TRUE(u8(b + kObjSpriteFlags) & kBigBioFacingLeft);  // facing from +182
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(delay(b), 255);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(242), ft::play(242)}));
    EXPECT_EQ(u32(b + kObjSegment), 0u);
    // The opening animation ends the wait; 60 frames later entry 0.
    for (int f = 0; f < 20 && state(b) == BigBio_StateBeginFight_addr; ++f) Obj_Update(b);
    EXPECT_EQ(state(b), attack(0));
    EXPECT_EQ(delay(b), 60);
    EXPECT_EQ(u32(b + kBossAttackList), kRomBigBioAttacks);
    for (int f = 0; f < 60; ++f) Obj_Update(b);
    EXPECT_EQ(state(b), attack(0));
    Obj_Update(b);  // entry 0 steps on at once
    EXPECT_EQ(state(b), attack(1));
    EXPECT_EQ(delay(b), 0);
    Obj_Update(b);  // entry 1: the idle wait, then entry 0 again
    EXPECT_EQ(state(b), attack(0));
    EXPECT_EQ(u16(b + kBossAttackIndex), 0u);
    EXPECT_EQ(delay(b), 90);
    EXPECT_EQ(u32(b + kObjScript), kRomBigBioIdleScript);
}

// With the frame step doubled the waits count down by 2.
TEST_F(Boss, TheTwoPlayerStepHalvesTheWaits) {
    put_attacks({BigBio_AttackFaceIdle_addr});
    uint8_t* b = fighting(attack(0));
    Obj_StartScript(b + kBossAttackIndex, zn::host(kRomBigBioAttacks));
    Obj_Update(b);
    ASSERT_EQ(delay(b), 90);
    set8(g_TwoPlayerStep, 1);
    set16(b + kObjCountdown, 10);
    for (int f = 0; f < 5; ++f) Obj_Update(b);
    EXPECT_EQ(delay(b), 80);
    EXPECT_EQ(u16(b + kObjCountdown), 0u);
}

TEST_F(Boss, HitsAreIgnoredWhileTheOrbsAreOut) {
    for (uint16_t flags : {kOrbsOut, kOrbsNoHits, static_cast<uint16_t>(0x000F)}) {
        SCOPED_TRACE(flags);
        uint8_t* b = fighting(BigBio_StateNextAttack_addr);
        set16(b + kBossOrbFlags, flags);
        BigBio_Hurt(b, nullptr, 9, 5, 0, 0);
        EXPECT_EQ(s16(b + kObjHealth), 50);
        EXPECT_EQ(u16(b + kObjHitCooldown), 0u);
        EXPECT_EQ(state(b), BigBio_StateNextAttack_addr);
        Obj_Delete(b);
    }
}

// The palette by the health a hit leaves: above 50 the full colours,
// above 30 the wounded ones, from 30 down untouched.
TEST_F(Boss, AHitFlinchesAndSetsThePaletteByHealth) {
    struct Case {
        int16_t health;
        int8_t damage;
        uint16_t palette;
    };
    const Case cases[] = {{50, 1, kWounded}, {32, 1, kWounded}, {31, 1, 0}, {20, 1, 0}, {49, -5, kFull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " - " << int{c.damage});
        uint8_t* b = fighting(BigBio_StateNextAttack_addr);
        set16(b + kObjHealth, static_cast<uint16_t>(c.health));
        set_palette(0);
        set8(g_PalBaseDirty, 0);
        BigBio_Hurt(b, nullptr, 9, c.damage, 0, 0);
        EXPECT_EQ(s16(b + kObjHealth), c.health - c.damage);
        EXPECT_EQ(palette(0), c.palette);
        EXPECT_EQ(u8(g_PalBaseDirty), c.palette ? 1u : 0u);
        EXPECT_EQ(u16(b + kObjHitCooldown), 20u);
        EXPECT_EQ(delay(b), 20);
        EXPECT_EQ(state(b), BigBio_StateHurtRecover_addr);
        EXPECT_EQ(u32(b + kBossSavedState), BigBio_StateNextAttack_addr);
        EXPECT_TRUE(u16(b + kObjKind) & kBigBioHit);
        Obj_Delete(b);
    }
}

// A second hit in the flinch restarts it but keeps the first saved state;
// the state resumes at once after the flinch, even one that waited for
// its animation to end.
TEST_F(Boss, TheFlinchResumesTheInterruptedStateAtOnce) {
    put_attacks({BigBio_AttackFace_addr, BigBio_AttackFace_addr});
    uint8_t* b = fighting(BigBio_StateTeleportJump_addr);
    set16(b + kObjStateDelay, 255);  // waiting for an animation
    BigBio_Hurt(b, nullptr, 9, 1, 0, 0);
    for (int f = 0; f < 10; ++f) Obj_Update(b);
    BigBio_Hurt(b, nullptr, 9, 1, 0, 0);
    EXPECT_EQ(delay(b), 20);
    EXPECT_EQ(u32(b + kBossSavedState), BigBio_StateTeleportJump_addr);
    for (int f = 0; f < 20; ++f) Obj_Update(b);
    EXPECT_EQ(state(b), BigBio_StateHurtRecover_addr);
    Obj_Update(b);
    EXPECT_EQ(state(b), BigBio_StateTeleportJump_addr);
    EXPECT_EQ(delay(b), 0);
    EXPECT_EQ(u32(b + kBossSavedState), 0u);
    EXPECT_FALSE(u16(b + kObjKind) & kBigBioHit);
    Obj_Update(b);  // the jump itself
    EXPECT_EQ(state(b), BigBio_StateTeleportGather_addr);
}

TEST_F(Boss, DamageOfTheRemainingHealthKillsAtOnce) {
    for (int8_t damage : {10, 11, 127}) {
        uint8_t* b = fighting(BigBio_StateSwoop_addr);
        set16(b + kObjHealth, 10);
        set32(b + kBossSavedState, 0x123456);
        set16(b + kObjSpeedX, 300);
        set16(b + kObjAccelY, 5);
        BigBio_Hurt(b, nullptr, 9, damage, 0, 0);
        EXPECT_EQ(state(b), BigBio_StateDeath_addr);
        EXPECT_EQ(u32(b + kBossSavedState), 0x123456u);
        EXPECT_EQ(s16(b + kObjSpeedX), 0);
        EXPECT_EQ(s16(b + kObjAccelY), 0);
        EXPECT_EQ(delay(b), 20);
        Obj_Delete(b);
    }
}

TEST_F(Boss, NoPlayerBelowLooksForPlayersMoreThan16PxBelow) {
    struct Case {
        int players;
        int who;
        int32_t below;
        bool in_play;
        bool answer;
    };
    const Case cases[] = {{2, 1, 17, true, false}, {2, 2, 16, true, true}, {2, 2, 40, false, true},
                          {3, 3, 17, true, false}, {2, 3, 17, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.who << ", " << c.below << " px");
        opt_players = c.players;
        for (int n = 1; n <= 4; ++n) player(n, 0, 0);
        player(c.who, 0, kFloorY + c.below);
        if (!c.in_play) out_of_play(c.who);
        uint8_t* b = boss();
        EXPECT_EQ(BigBio_NoPlayerBelow(b) != 0, c.answer);
        Obj_Delete(b);
    }
}

// Below health 16 line 3 blinks by bit 3 of the frame counter.
TEST_F(Boss, LowHealthBlinks) {
    struct Case {
        int16_t health;
        uint32_t counter;
        uint16_t palette;
    };
    const Case cases[] = {{16, 8, 0}, {15, 8, kBlinkA}, {15, 7, kBlinkB}, {0, 16, kBlinkB}, {-3, 9, kBlinkA}};
    uint8_t* b = boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " at " << c.counter);
        set16(b + kObjHealth, static_cast<uint16_t>(c.health));
        set32(g_FrameCounter, c.counter);
        set_palette(0);
        set8(g_PalBaseDirty, 0);
        BigBio_Draw(b);
        EXPECT_EQ(palette(3), c.palette ? c.palette + 3 : 3);
        EXPECT_EQ(u8(g_PalBaseDirty), c.palette ? 1u : 0u);
    }
}

// The body through the parent's draw; with players 1 and 2 out of play and
// no extra player in play the scene ends at the next frame.
TEST_F(Boss, DrawingAndTheEndWithoutPlayers) {
    struct Case {
        const char* what;
        int players;
        bool p1, p2, p3;
        bool ends;
    };
    const Case cases[] = {
        {"both in play", 2, true, true, false, false},
        {"player 2 only", 2, false, true, false, false},
        {"none", 2, false, false, false, true},
        {"player 3 only", 3, false, false, true, false},
    };
    uint8_t* b = boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opt_players = c.players;
        for (int n = 1; n <= 3; ++n) {
            player(n, 100, 100);
            if (!(n == 1 ? c.p1 : n == 2 ? c.p2 : c.p3)) out_of_play(n);
        }
        set16(g_SceneExitTimer, 0);
        fx.clear();
        BigBio_Draw(b);
        EXPECT_EQ(u16(g_SceneExitTimer), c.ends ? 1u : 0u);
        ASSERT_EQ(fx.calls_to(kParentDraw).size(), 1u);
        EXPECT_EQ(fx.calls_to(kParentDraw)[0].ptr(0), b);
    }
}

// The death: the left wall goes, the scene ends in 200 frames, a plain
// object in the boss's place bursts into the falling script anchored on
// the top of the boss's box A, in front, the death animation; then the
// orbs out in the formation fall for 120 frames and the class ends the
// boss.
TEST_F(Boss, TheDeathRemovesTheWallAndScattersTheOrbs) {
    uint8_t* b = fighting(BigBio_StateDeath_addr);
    const uint16_t wall = Seg_Alloc();
    Seg_Define(g_Segs + kSegBytes * wall, kArenaWallType, 0, 0, 0, 10, 10);
    set8(b + kBossLeftWall, wall);
    set16(b + kObjBoxA + kBoxTop, kFloorY - 90);
    set32(b + kObjY, (kFloorY - 100) * 256 + 77);
    fx.clear();
    Obj_Update(b);
    EXPECT_EQ(u8(g_Segs + kSegBytes * wall + kSegFlags), 0u);
    EXPECT_EQ(u16(g_SceneExitTimer), 200u);
    const auto expired = fx.calls_to(kDebrisExpire);
    ASSERT_EQ(expired.size(), 1u);  // the burst expires its object
    EXPECT_TRUE(fx.calls_to(kExpire).empty());
    const uint8_t* debris = expired[0].ptr(0);
    EXPECT_NE(debris, b);
    EXPECT_EQ(u32(debris), kRomBigBioPlainObject);
    EXPECT_EQ(ek::debris_kind(debris), 'D');
    EXPECT_EQ(ek::debris_run(debris), (ek::DebrisRun{kRomBigBioDebris, px(b), kFloorY - 90, 0, 0, 0}));
    EXPECT_EQ(u16(debris + debris::kClusterState), debris::kClusterLive | debris::kClusterFront);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(56), ft::play(56), ft::stop(249), ft::play(249)}));
    EXPECT_EQ(u32(b + kObjScript), kRomBigBioDeathScript);
    EXPECT_EQ(state(b), BigBio_StateDeathOrbs_addr);
    EXPECT_EQ(delay(b), 255);

    set16(b + kObjStateDelay, 0);
    fx.clear();
    Obj_Update(b);
    EXPECT_TRUE(u16(b + kBossOrbFlags) & kOrbsOut);
    EXPECT_EQ(frames_shown(), std::vector<uint32_t>{255});
    EXPECT_EQ(u32(b + kBossFormation), kRomBigBioFormation);
    EXPECT_EQ(u8(b + kBossOrbFrame), 1u);
    EXPECT_EQ(u16(b + kObjCountdown), 120u);
    // Orb 0 starts 30 px above the boss, 2 px lower a frame: its x goes
    // once its y is past 0... of the boss's level: the threshold is y 0.
    set16(orb(1) + kOrbY, static_cast<uint16_t>(-5));
    int frames = 0;
    while (fx.calls_to(kExpire).empty() && frames < 200) {
        Obj_Update(b);
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(orb_y(1), -3);
            EXPECT_NE(orb_x(1), -200);
            EXPECT_EQ(orb_x(0), -200);
        }
        if (frames == 3) { EXPECT_EQ(orb_x(1), -200); }
    }
    EXPECT_EQ(frames, 120);
    EXPECT_EQ(fx.calls_to(kExpire)[0].ptr(0), b);
}

// With no object free for the debris the burst is skipped; the rest runs.
TEST_F(Boss, TheDeathWithoutAFreeObjectSkipsTheBurst) {
    uint8_t* b = fighting(BigBio_StateDeath_addr);
    const uint16_t wall = Seg_Alloc();
    Seg_Define(g_Segs + kSegBytes * wall, kArenaWallType, 0, 0, 0, 10, 10);
    set8(b + kBossLeftWall, wall);
    while (Obj_Spawn(0, zn::host(kRomBigBioPlainObject), 0, 0, 0)) {
    }
    fx.clear();
    Obj_Update(b);
    EXPECT_TRUE(fx.calls_to(kDebrisExpire).empty());
    EXPECT_EQ(u16(g_SceneExitTimer), 200u);
    EXPECT_EQ(state(b), BigBio_StateDeathOrbs_addr);
}

TEST_F(Boss, LevelSetupTakesTheHeapAndTheArt) {
    EXPECT_EQ(u32(g_BigBioSpitPool) - u32(g_BigBioOrbs), 96u + 8u);
    EXPECT_EQ(u16(g_BigBioSpitCount), 0u);
    EXPECT_EQ(u16(g_SpriteDefs + kSpriteDefBytes * u16(g_BigBioSprDef) + 6), kArtTile);
    // Its timer moves the pool every frame.
    uint8_t* b = boss();
    BigBio_SpitAdd(b, 0);
    const uint32_t x = u32(glob(0) + kSpitX);
    run_timers(3);
    EXPECT_NE(u32(glob(0) + kSpitX), x);
}

}  // namespace
