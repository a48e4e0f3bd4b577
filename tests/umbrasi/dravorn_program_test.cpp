// The Dravorn boss's state program: the list mechanics, the bombing runs
// with their phase tables and the switch to other lists after 3, 7 and 12
// shot bombs, the orbit steps, the chase with its lunge and dive, and the
// attack lists.
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "tests/umbrasi/dravorn_fixture.h"

namespace {
namespace dravorn_program_test {

using namespace dvt;

class DravornProgram : public DravornTest {
protected:
    // The boss on the step of `list` at `index`, as a list hands it over.
    static void at_entry(uint8_t* b, uint32_t list, uint16_t index) {
        set32(b + kBossList, list);
        set16(b + kBossCursor, index);
        set32(b + kObjStateRoutine, wk::JumpLists::entry(list, index));
        set16(b + kObjStateDelay, 0);
    }
    static uint16_t bombs_in_play() { return static_cast<uint16_t>(u16(g_SceneVar3B08)); }
};

// A listed step stores its entry's own address in +92 and moves the index
// on, wrapping at the count.
TEST_F(DravornProgram, StepsWalkTheListAndWrap) {
    uint8_t* b = boss({DravornBoss_StepFaster_addr, DravornBoss_StepFaster_addr, DravornBoss_StepFaster_addr});
    std::vector<uint32_t> states;
    for (int i = 0; i < 4; ++i) {
        run(b);
        states.push_back(state(b));
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{kRomListFirst + 6, kRomListFirst + 10, kRomListFirst + 2, kRomListFirst + 6}));
    EXPECT_EQ(u8(b + kBossChaseExp), 4u);
    EXPECT_EQ(u8(b + kBossLungeExp), 3u);
    // Restart starts its own list from entry 0.
    list(kRomListRestart, {DravornBoss_StepExit_addr});
    DravornBoss_StepRestart(b);
    EXPECT_EQ(state(b), kRomListRestart + 2);
    EXPECT_EQ(u32(b + kBossList), kRomListRestart);
    EXPECT_EQ(u16(b + kBossCursor), 0u);
}

// A run raises the bomb speed word by 2 (354 first, at most 384), hands the
// timer 3, the speed and 1, then drops the phase table's bombs with their
// delays; the last pair's delay is not used, and phase 5 is followed by 0.
TEST_F(DravornProgram, ABombingRunDropsThePhaseTable) {
    uint8_t* b = boss();
    phases(kRomPhaseTables[1], {{0x00, 10}, {0x11, 20}, {0x02, 7}});
    set8(b + kBossPhase, 1);
    DravornBoss_StepBombRun(b);
    EXPECT_EQ(s16(b + kBossBombSpeed), 354);
    EXPECT_EQ(s16(g_DravBombSpeed), 354);
    EXPECT_EQ(s16(g_DravBombAccel), 1);
    EXPECT_EQ(u16(zn::load_ptr(g_SceneVar3B20) + kTimerPeriod), 3u);
    EXPECT_EQ(state(b), DravornBoss_DropBombs_addr);
    std::vector<std::pair<uint32_t, int32_t>> drops;  // (kind, delay after)
    for (int i = 0; i < 3; ++i) {
        run(b);
        uint8_t* made = last_made();
        drops.push_back({u16(made + kBombBounceKind) | u16(made + kBombClassKind), delay(b)});
        EXPECT_EQ(s16(made + kBombSpeed), 354);
        if (u16(made + kBombClassKind)) Coll_HitListRemove(zn::load_ptr(made + kObjBodyNode), g_HitListEnemyBody);
    }
    EXPECT_EQ(drops, (std::vector<std::pair<uint32_t, int32_t>>{{0, 10}, {0x11, 20}, {2, 0}}));
    EXPECT_EQ(state(b), DravornBoss_WaitBombsGone_addr);
    EXPECT_EQ(u8(b + kBossPhase), 2u);
    EXPECT_EQ(u32(b + kBossPhaseCursor), kRomPhaseTables[2]);
    EXPECT_EQ(bombs_in_play(), 3u);
    // Phase 5 is followed by phase 0; the speed word stops at 384.
    set8(b + kBossPhase, 5);
    set16(b + kBossBombSpeed, 382);
    DravornBoss_StepBombRun(b);
    EXPECT_EQ(s16(b + kBossBombSpeed), 384);
    while (state(b) == DravornBoss_DropBombs_addr) run(b);
    EXPECT_EQ(u8(b + kBossPhase), 0u);
    DravornBoss_StepBombRun(b);
    EXPECT_EQ(s16(b + kBossBombSpeed), 384);
}

// With 6 or more bombs in play a due drop waits frame by frame; a bomb
// that finds no free slot still moves the table on.
TEST_F(DravornProgram, DropsWaitForFewerThanSixBombsAndMoveOnWithoutASlot) {
    uint8_t* b = boss();
    DravornBoss_StepBombRun(b);
    set16(g_SceneVar3B08, 6);
    const uint32_t cursor = u32(b + kBossPhaseCursor);
    const uint32_t made = made_count();
    run(b);
    EXPECT_EQ(u32(b + kBossPhaseCursor), cursor);
    EXPECT_EQ(state(b), DravornBoss_DropBombs_addr);
    EXPECT_EQ(delay(b), 0);
    EXPECT_EQ(made_count(), made);
    set16(g_SceneVar3B08, 5);
    run(b);
    EXPECT_EQ(u32(b + kBossPhaseCursor), cursor + 4);
    EXPECT_EQ(delay(b), 10);
    // The table full: no bomb, no count, the cursor moves on all the same.
    while (made_count() < u16(g_ObjCount) - 2u) DravornBomb_Spawn(0, 0);
    set16(g_SceneVar3B08, 0);
    run(b);
    EXPECT_EQ(bombs_in_play(), 0u);
    EXPECT_EQ(state(b), DravornBoss_WaitBombsGone_addr);
}

// The end of a run waits while bombs remain, then by the shot count starts
// $04B1A4 at 3, $04B1CE at 7, $04B208 at 12, else the next step; 60 frames
// later.  While the count stays, each run's end starts that list again.
TEST_F(DravornProgram, TheEndOfARunSwitchesListsByTheShotCount) {
    uint8_t* b = boss({DravornBoss_StepBombRun_addr, DravornBoss_StepExit_addr});
    for (uint32_t l : {kRomListAfter3, kRomListAfter7, kRomListAfter12}) list(l, {DravornBoss_StepBombRun_addr, DravornBoss_StepExit_addr});
    struct Case {
        int16_t shot;
        uint32_t list, state;
    };
    const Case cases[] = {{0, kRomListFirst, kRomListFirst + 6},   {2, kRomListFirst, kRomListFirst + 6},
                          {3, kRomListAfter3, kRomListAfter3 + 2}, {7, kRomListAfter7, kRomListAfter7 + 2},
                          {12, kRomListAfter12, kRomListAfter12 + 2}, {8, kRomListFirst, kRomListFirst + 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        at_entry(b, kRomListFirst, 0);
        set32(b + kObjStateRoutine, DravornBoss_WaitBombsGone_addr);
        set16(g_SceneVar3B0C, static_cast<uint16_t>(c.shot));
        set16(g_SceneVar3B08, 1);
        run(b);
        EXPECT_EQ(state(b), DravornBoss_WaitBombsGone_addr);
        EXPECT_EQ(delay(b), 0);
        set16(g_SceneVar3B08, 0);
        run(b);
        EXPECT_EQ(u32(b + kBossList), c.list);
        EXPECT_EQ(state(b), c.state);
        EXPECT_EQ(delay(b), 60);
    }
    // At 3 again, a run that ends inside $04B1A4 starts it from entry 0.
    at_entry(b, kRomListAfter3, 1);
    set32(b + kObjStateRoutine, DravornBoss_WaitBombsGone_addr);
    set16(g_SceneVar3B0C, 3);
    run(b);
    EXPECT_EQ(state(b), kRomListAfter3 + 2);
    EXPECT_EQ(u16(b + kBossCursor), 0u);
}

// Flying in and out: from (246, -20) facing left with frame 130 and sound
// 121 to (256, 96), then the angle 180; out to above the view and hidden.
TEST_F(DravornProgram, FliesInAndOut) {
    uint8_t* b = boss({DravornBoss_StepEnter_addr, DravornBoss_StepExit_addr, DravornBoss_StepOrbitBack_addr});
    set16(b + kBossAngle, 0);
    int frames = 0;
    while (u16(b + kBossCursor) == 0) {
        ASSERT_LT(++frames, 300);
        DravornBoss_Tick(b);
        if (frames == 1) {
            EXPECT_EQ(u8(zn::load_ptr(b + kBossSecond) + kRecFrame), 2u);  // frame 130
            EXPECT_TRUE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
            EXPECT_EQ(s16(b + kBossGoalX), 256);
            EXPECT_EQ(s16(b + kBossGoalY), 96);
            EXPECT_EQ(u8(b + kBossChaseExp), 5u);
        }
    }
    EXPECT_LE(std::abs(px(b) - 256) + std::abs(py(b) - 96), 16);
    EXPECT_EQ(s16(b + kBossAngle), 180);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(121), ft::play(121), ft::stop(121)}));
    while (u16(b + kBossCursor) == 1) {
        ASSERT_LT(++frames, 600);
        DravornBoss_Tick(b);
    }
    EXPECT_EQ(px(b), 246);
    EXPECT_EQ(py(b), -20);
    EXPECT_EQ(u8(b + kObjFrame), 255u);
    EXPECT_EQ(u8(zn::load_ptr(b + kBossSecond) + kRecFrame), 255u);
}

// The orbit steps: to the orbit point of 180 (frame 130) or 0 (frame 0); a
// lap from 4 round to 0; OrbitToBack entered at 180 leaves at once.
TEST_F(DravornProgram, TheOrbitSteps) {
    uint8_t* b = boss({DravornBoss_StepOrbitBack_addr, DravornBoss_OrbitToBack_addr, DravornBoss_StepOrbitLap_addr,
                       DravornBoss_StepOrbitFront_addr});
    set32(b + kObjX, 256 * 256);
    set32(b + kObjY, 100 * 256);
    DravornBoss_Tick(b);  // StepOrbitBack
    DravornBoss_Tick(b);  // GoToOrbit
    EXPECT_EQ(s16(b + kBossGoalX), 256);
    EXPECT_EQ(s16(b + kBossGoalY), 123);
    EXPECT_EQ(state(b), DravornBoss_WaitArrived_addr);
    int frames = 0;
    while (state(b) == DravornBoss_WaitArrived_addr) {
        ASSERT_LT(++frames, 200);
        DravornBoss_Tick(b);
    }
    EXPECT_EQ(state(b), kRomListFirst + 6);  // OrbitToBack at 180
    DravornBoss_Tick(b);
    EXPECT_EQ(state(b), kRomListFirst + 10);
    EXPECT_EQ(u16(b + kBossMotion) & kMotionOrbit, 0u);
    DravornBoss_Tick(b);  // StepOrbitLap
    EXPECT_EQ(s16(b + kBossAngle), 4);
    frames = 0;
    while (state(b) == DravornBoss_OrbitToFront_addr) {
        ASSERT_LT(++frames, 400);
        DravornBoss_Tick(b);
    }
    EXPECT_EQ(frames, 179);  // 2 degrees a frame from 4 round to 0, then the step
    EXPECT_EQ(s16(b + kBossAngle), 0);
    EXPECT_EQ(u16(b + kBossMotion) & kMotionOrbit, 0u);
    DravornBoss_Tick(b);  // StepOrbitFront
    EXPECT_EQ(u8(b + kObjFrame), 0u);
    DravornBoss_Tick(b);
    EXPECT_EQ(s16(b + kBossGoalY), 143);
}

// The chase without a target: no dive during the flight, and on arrival
// the boss flies beside the nearest player, 130 px on its own side.
TEST_F(DravornProgram, AChaseWithoutATargetFliesBesideTheNearestPlayer) {
    uint8_t* b = boss({DravornBoss_StepGoLeft_addr});
    set32(b + kObjX, 300 * 256);
    set32(b + kObjY, 140 * 256);
    player(1, 160, kFloorY);  // box B 144-176 under the flight
    player(2, 2000, kFloorY);
    DravornBoss_Tick(b);
    EXPECT_EQ(state(b), DravornBoss_Track_addr);
    EXPECT_TRUE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(s16(b + kBossGoalX), 100);
    EXPECT_EQ(s16(b + kBossGoalY), 140);
    int frames = 0;
    while (state(b) == DravornBoss_Track_addr) {
        ASSERT_LT(++frames, 300);
        DravornBoss_Tick(b);
    }
    EXPECT_EQ(state(b), DravornBoss_StepGoBesidePlayer_addr);
    DravornBoss_Tick(b);
    EXPECT_EQ(u32(b + kBossTarget), zn::addr(g_Player1));
    EXPECT_EQ(s16(b + kBossGoalX), 160 - 130);  // the boss is left of it
    EXPECT_FALSE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
    set32(b + kObjX, 200 * 256);
    DravornBoss_StepGoBesidePlayer(b);
    EXPECT_EQ(s16(b + kBossGoalX), 160 + 130);
    EXPECT_TRUE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
}

// Passing over a target whose box B crosses x +- 35 while flying starts the
// dive; after a flight a target within 170 px brings the lunge.
TEST_F(DravornProgram, TheChaseDivesOrLunges) {
    uint8_t* b = boss();
    player(1, 160, kFloorY);  // box B 144-176
    struct Case {
        int32_t x;
        bool flying;
        uint32_t next;
    };
    const Case cases[] = {{109, true, DravornBoss_DivePrepare_addr}, {108, true, DravornBoss_Track_addr},
                          {211, true, DravornBoss_DivePrepare_addr}, {212, true, DravornBoss_Track_addr},
                          {329, false, DravornBoss_Lunge_addr},      {330, false, DravornBoss_StepGoBesidePlayer_addr},
                          {-9, false, DravornBoss_Lunge_addr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        set32(b + kBossTarget, zn::addr(g_Player1));
        set32(b + kObjX, static_cast<uint32_t>(c.x * 256));
        set16(b + kBossMotion, c.flying ? kMotionFlying : 0);
        set32(b + kObjStateRoutine, DravornBoss_Track_addr);
        run(b);
        EXPECT_EQ(state(b), c.next);
    }
}

// The lunge: 60 px forward and 80 down in +159's time, sound 232, held for
// its script; the dive: turned toward the target, 5 frames, then down at
// 3 px a frame drifting 1 px against the facing until below 224.
TEST_F(DravornProgram, TheLungeAndTheDive) {
    uint8_t* b = boss({DravornBoss_StepFaster_addr, DravornBoss_StepFaster_addr});
    set32(b + kObjX, 200 * 256);
    set32(b + kObjY, 140 * 256);
    kit::face_left(b);
    set32(b + kObjStateRoutine, DravornBoss_Lunge_addr);
    run(b);
    EXPECT_EQ(s16(b + kBossGoalX), 140);
    EXPECT_EQ(s16(b + kBossGoalY), 220);
    EXPECT_EQ(s16(b + kBossAccelFrames), 1 << 4);
    EXPECT_EQ(u32(b + kObjScript), kRomLungeScript);
    EXPECT_EQ(state(b), DravornBoss_LungeEnd_addr);
    EXPECT_EQ(delay(b), 255);
    run(b);
    EXPECT_EQ(u16(b + kBossMotion), 0u);
    EXPECT_EQ(s16(b + kObjAccelX), 0);
    EXPECT_EQ(state(b), kRomListFirst + 6);

    set32(b + kBossTarget, zn::addr(g_Player2));  // at 360, right of the boss
    set32(b + kObjStateRoutine, DravornBoss_DivePrepare_addr);
    run(b);
    EXPECT_FALSE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(state(b), DravornBoss_Dive_addr);
    EXPECT_EQ(delay(b), 5);
    run(b);
    EXPECT_EQ(s16(b + kObjSpeedX), -0x0100);
    EXPECT_EQ(s16(b + kObjSpeedY), 0x0300);
    EXPECT_EQ(u32(b + kObjScript), kRomDiveScript);
    set32(b + kObjY, 224 * 256 + 255);
    run(b);
    EXPECT_EQ(state(b), DravornBoss_DiveFall_addr);
    set32(b + kObjY, 225 * 256);
    run(b);
    EXPECT_EQ(s16(b + kObjSpeedY), 0);
    EXPECT_EQ(delay(b), 255);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(232), ft::play(232), ft::stop(232), ft::play(232)}));
}

// The attack lists by the selector, which wraps from 3 to 0; the fixed
// points of the chase.
TEST_F(DravornProgram, TheAttackListsAndTheFixedPoints) {
    uint8_t* b = boss();
    for (uint32_t l : kRomAttackLists) list(l, {DravornBoss_StepExit_addr});
    std::vector<uint32_t> started;
    for (int i = 0; i < 5; ++i) {
        DravornBoss_StepNextAttackList(b);
        EXPECT_EQ(state(b), DravornBoss_StartAttackList_addr);
        run(b);
        started.push_back(u32(b + kBossList));
    }
    EXPECT_EQ(started, (std::vector<uint32_t>{kRomAttackLists[1], kRomAttackLists[2], kRomAttackLists[3],
                                              kRomAttackLists[0], kRomAttackLists[1]}));
    // A selector past the four lists (never stored by the program) ends
    // with the fixed-table report.
    set8(b + kBossAttackList, 4);
    EXPECT_EXIT(DravornBoss_StartAttackList(b), testing::ExitedWithCode(5),
                "DravornBoss_StartAttackList: attack list 4 is beyond the 4 lists");
    set32(b + kObjX, 256 * 256);
    DravornBoss_StepGoCentre(b);
    EXPECT_TRUE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(s16(b + kBossGoalX), 256);
    set32(b + kObjX, 255 * 256);
    DravornBoss_StepGoCentre(b);
    EXPECT_FALSE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
    DravornBoss_StepGoRight(b);
    EXPECT_EQ(s16(b + kBossGoalX), 400);
    EXPECT_EQ(s16(b + kBossGoalY), 140);
    EXPECT_EQ(state(b), DravornBoss_Track_addr);
}

}  // namespace dravorn_program_test
}  // namespace
