// The Quellan boss of Halcyra A3 on synthetic memory: its create and hurt
// rules (one hit per window, the dives by the health thresholds, the
// defeat), its motion and per-frame update, the attack cycle with its
// patterns, dives and rise, the arena hazards (psi hurt, the floor's
// hazard blocks, the floor break) and the blast's kinds, flights and
// after-images.
#include <gtest/gtest.h>

#include "game/engine/collision_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/tilemap_data.h"
#include "game/halcyra/halcyra_a3_data.h"
#include "game/halcyra/halcyra_a3_routines.h"
#include "game/players/player_data.h"
#include "tests/halcyra/halcyra_fixture.h"

namespace {
namespace quellan_test {

using namespace hct;
using namespace halcyra;

constexpr uint32_t kBossParent = 0x240800;
constexpr uint32_t kBlastParent = 0x240900;
constexpr uint32_t kClimbingClass = 0x11339A;
constexpr uint32_t kBlastFrames = 0x241000;
constexpr uint16_t kLevelBlocks = 30;  // N: the hazard blocks are 30 to 33

class Quellan : public ClassTest {
protected:
    void SetUp() override {
        ClassTest::SetUp();
        class_slots(zt::ClassRecord())
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassUpdate, Obj_Update_addr)
            .slot(kClassSetupRecord, kParentStart)
            .slot(kClassDraw, kParentLeave)
            .place(kBossParent);
        class_slots(zt::ClassRecord())
            .parent(kBossParent)
            .slot(kClassCreate, QuellanBoss_Create_addr)
            .slot(kClassUpdate, QuellanBoss_Frame_addr)
            .slot(kClassMotion, QuellanBoss_Move_addr)
            .slot(kClassTakeDamage, QuellanBoss_Hurt_addr)
            .slot(kClassDraw, QuellanBoss_Draw_addr)
            .slot(kClassSetupRecord, QuellanBoss_SetUpSpawn_addr)
            .place(kRomQuellanBoss);
        class_slots(zt::ClassRecord())
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassMotion, Obj_MoveStep_addr)
            .slot(kClassDraw, kParentLeave)
            .place(kBlastParent);
        class_slots(zt::ClassRecord())
            .parent(kBlastParent)
            .slot(kClassCreate, QuellanBlast_Create_addr)
            .slot(kClassDraw, QuellanBlast_Draw_addr)
            .place(kRomQuellanBlast);
        zt::ClassRecord().slot(kClassTakeDamage, kParentHurt).place(hct::kPlayerClass);
        zt::put_climber_class();
        zt::climber_class().slot(kClassTakeDamage, kParentHurt).place(kClimbingClass);
        for (uint32_t at : {kRomQuellanIdle, kRomQuellanAttackScripts[0], kRomQuellanAttackScripts[1],
                            kRomQuellanAttackScripts[2], kRomQuellanAttackScripts[3], kRomQuellanDiveFire,
                            kRomQuellanBlastScript})
            zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        zt::object_table(24);
        for (int i = 0; i < 8; ++i) set16(kPlacement + 2 * i, 0);
        set32(g_PlacementList, kPlacement);
        set16(g_FgBlockCount, kLevelBlocks);
        for (int n : {1, 2}) zn::store16(zt::player_record(n) + kObjStateWord, 0);
    }

    // The boss as the level places it (spawn record 0, the placement at
    // kPlacement), in play.
    static uint8_t* boss(int32_t x = 200, int32_t y = 100) {
        uint8_t* obj = kit::spawn_object(kRomQuellanBoss, x * 256, y * 256, kPlacement);
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);
        set8(obj + kObjSpawnRecord, 0);
        return obj;
    }
    static uint8_t* blast(int32_t x, int32_t y, uint8_t kind) {
        QuellanBlast_Spawn(x * 256, y * 256, kind);
        for (uint32_t i = 24; i-- > 2;) {
            uint8_t* o = kit::object_at(i);
            if (u32(o) == kRomQuellanBlast && u16(o + kObjStateWord) && u8(o + kBlKind) == kind) {
                zn::and16(o + kObjStateWord, 0xBFFF);
                return o;
            }
        }
        return nullptr;
    }
    // The update the engine runs for the boss, `n` times.
    static void frames(uint8_t* obj, int n = 1) {
        for (int i = 0; i < n; ++i) call_slot_update(obj);
    }
    static void call_slot_update(uint8_t* obj) { call_routine(class_routine(obj, kClassUpdate), obj); }
    std::vector<uint32_t> hurt_victims() const {
        std::vector<uint32_t> out;
        for (const auto& c : fx.calls_to(kParentHurt)) out.push_back(c.args[0]);
        return out;
    }
};

// --- Class, motion and damage ----------------------------------------------------------------

TEST_F(Quellan, TheCreateSetsTheBossUp) {
    uint8_t* b = boss(200, 100);
    EXPECT_EQ(u32(g_QuellanObj), zn::addr(b));
    EXPECT_EQ(s16(b + kObjHealth), 30);
    EXPECT_EQ(u16(b + kObjKind) & kQuellanKind, kQuellanKind);
    EXPECT_EQ(u16(b + kObjKind) & kKindNoAttack, 0u);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & 3, 1u);
    EXPECT_EQ(state(b), QuellanBoss_Start_addr);
    EXPECT_EQ(u32(b + kObjNormalRoutine), QuellanBoss_Start_addr);
    EXPECT_EQ(u32(b + kQbBaseX), 200u * 256);
    EXPECT_EQ(u32(b + kQbBaseY), 100u * 256);
    const std::pair<uint32_t, uint8_t> bytes[] = {{kQbFloorA, 3}, {kQbFloorB, 6}, {kQbArmed, 0}, {kQbDive1Done, 0},
                                                  {kQbDive2Done, 0}, {kQbDeathEffect, 3}, {kQbBlink, 0},
                                                  {kQbPattern, 1}, {kQbStep, 0}, {kQbWindow, 0}, {kQbMotion, 0}};
    for (const auto& [field, value] : bytes) EXPECT_EQ(u8(b + field), value) << field;
    // The spawn record set-up: the parent's, then flags bit 3.
    uint8_t* spawn = zn::host(0xFF8900);
    set8(spawn + kSpawnFlags, 0x02);
    QuellanBoss_SetUpSpawn(spawn, zn::host(kPlacement));
    EXPECT_EQ(u8(spawn + kSpawnFlags), 0x0Au);
    EXPECT_EQ(fx.calls_to(kParentStart).back().args[0], 0xFF8900u);
}

// One point a hit: the first dive with the tenth hit, the second with the
// twentieth, the defeat with the thirtieth; each hit blinks and pauses the
// hits for 90 frames with its sounds.
TEST_F(Quellan, HitsStartTheDivesInOrderAndTheThirtiethDefeats) {
    uint8_t* b = boss();
    set8(b + kQbDeathEffect, 9);  // another effect: the class's expire slot
    std::vector<std::pair<int, uint32_t>> dives;
    for (int hit = 1; hit <= 30; ++hit) {
        set32(b + kObjStateRoutine, QuellanBoss_Recover_addr);
        set16(b + kObjStateDelay, 17);
        const size_t before = songs().size();
        QuellanBoss_Hurt(b, nullptr, 0, 1, 0, 0);
        if (hit == 1) {
            EXPECT_EQ(songs_since(before), (std::vector<ft::Song>{ft::stop(223), ft::stop(216), ft::play(216)}));
        }
        EXPECT_EQ(u16(b + kObjHitCooldown), 90u);
        EXPECT_EQ(u8(b + kQbBlink), 90u);
        EXPECT_TRUE(u16(b + kObjKind) & kKindBlink);
        if (hit < 30) { EXPECT_EQ(u16(b + kObjStateDelay), 17u) << hit; }  // a dive keeps the wait
        if (state(b) != QuellanBoss_Recover_addr) {
            dives.push_back({hit, state(b)});
            kit::run_state(b, state(b));  // the dive's state sets its flag
        }
        EXPECT_EQ(u16(g_SceneExitTimer) != 0, hit == 30) << hit;
    }
    EXPECT_EQ(dives, (std::vector<std::pair<int, uint32_t>>{{10, QuellanBoss_Attack5_addr},
                                                           {20, QuellanBoss_Attack6_addr}}));
    EXPECT_EQ(u16(g_SceneExitTimer), 40u);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(s16(b + kObjHealth), 0);
}

TEST_F(Quellan, OneHitFromAbove20To10StartsTheSecondDiveFirst) {
    uint8_t* b = boss();
    set16(b + kObjHealth, 25);
    set32(b + kObjStateRoutine, QuellanBoss_Recover_addr);
    QuellanBoss_Hurt(b, nullptr, 0, 15, 0, 0);
    EXPECT_EQ(state(b), QuellanBoss_Attack6_addr);
    kit::run_state(b, state(b));
    QuellanBoss_Hurt(b, nullptr, 0, 1, 0, 0);
    EXPECT_EQ(state(b), QuellanBoss_Attack5_addr);
    // Health below 0 is 0; while the exit timer runs, no defeat.
    set16(g_SceneExitTimer, 5);
    set32(b + kObjStateRoutine, QuellanBoss_Recover_addr);
    set8(b + kQbDive1Done, 1);
    QuellanBoss_Hurt(b, nullptr, 0, 100, 0, 0);
    EXPECT_EQ(s16(b + kObjHealth), 0);
    EXPECT_EQ(u16(g_SceneExitTimer), 5u);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 0u);
    EXPECT_EQ(state(b), QuellanBoss_Recover_addr);
}

// The death effect picks the burst: 3 the kind-C debris, which expires the
// boss and makes its slot a debris cluster.
TEST_F(Quellan, TheDefeatBurstsTheBoss) {
    uint8_t* b = boss();
    call_routine(QuellanBoss_Expose_addr, b);  // the defeat lands inside a hit window
    ASSERT_NE(u32(b + kObjBodyNode), 0u);
    ASSERT_NE(u32(g_HitListEnemyBody), 0u);
    set16(b + kObjHealth, 1);
    QuellanBoss_Hurt(b, nullptr, 0, 1, 0, 0);
    EXPECT_EQ(u16(g_SceneExitTimer), 40u);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);  // the burst expires the boss first
    EXPECT_NE(state(b), QuellanBoss_Start_addr);
    // The boss's node leaves the body list with it (the debris never runs
    // the window's count that would take it off).
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
}

// The motion bits: the base integrated and held within the limit; the
// wobbles around the base with the motion on, adding up without it.
TEST_F(Quellan, TheMotionFollowsItsFlags) {
    uint8_t* b = boss(100, 100);
    set16(b + kObjMaxSpeedX, 896);
    set16(b + kObjSpeedX, 890);
    set16(b + kObjAccelX, 20);
    set8(b + kQbMotion, kMoveX);
    QuellanBoss_Move(b);
    EXPECT_EQ(u32(b + kObjX), 100u * 256 + 890);
    EXPECT_EQ(s16(b + kObjSpeedX), 896);
    set16(b + kObjSpeedX, static_cast<uint16_t>(-890));
    set16(b + kObjAccelX, static_cast<uint16_t>(-20));
    QuellanBoss_Move(b);
    EXPECT_EQ(s16(b + kObjSpeedX), -896);
    // Wobble on y without its motion: the sine adds up; angle 355 + 10
    // wraps to 5.
    set8(b + kQbMotion, kWobbleY);
    set16(b + kQbAngleY, 355);
    set8(b + kQbAngleStepY, 10);
    set8(b + kQbShiftY, 8);
    const uint32_t y0 = u32(b + kObjY);
    QuellanBoss_Move(b);
    EXPECT_EQ(s16(b + kQbAngleY), 5);
    const int32_t sine5 = static_cast<int32_t>(std::lround(std::sin(5 * M_PI / 180) * 65536));
    const int32_t sin5 = sine5 >> 8;
    EXPECT_EQ(u32(b + kObjY), y0 + sin5);
    QuellanBoss_Move(b);
    EXPECT_GT(static_cast<int32_t>(u32(b + kObjY) - y0), 2 * sin5);
    // With the motion too, each frame starts from the base; a negative
    // step below 0 wraps to 355.
    set8(b + kQbMotion, kMoveY | kWobbleY);
    set16(b + kObjSpeedY, 0);
    set16(b + kObjAccelY, 0);
    set32(b + kQbBaseY, 300 * 256);
    set16(b + kQbAngleY, 0);
    set8(b + kQbAngleStepY, static_cast<uint8_t>(-5));
    QuellanBoss_Move(b);
    EXPECT_EQ(s16(b + kQbAngleY), 355);
    EXPECT_EQ(static_cast<int32_t>(u32(b + kObjY)), 300 * 256 + (-sine5 >> 8));  // the shift rounds down
    // No bits: the base follows the object.
    set8(b + kQbMotion, 0);
    set32(b + kObjX, 1234);
    QuellanBoss_Move(b);
    EXPECT_EQ(u32(b + kQbBaseX), 1234u);
}

// Outside 384 x 896 pixels (negative counts as outside) the boss goes home
// and descends again.
TEST_F(Quellan, TheBossOutsideTheArenaGoesHome) {
    struct Case {
        int32_t x, y;
        bool reset;
    };
    for (const Case c : {Case{384, 896, false}, Case{385, 500, true}, Case{200, 897, true}, Case{200, -1, true},
                         Case{-1, 500, true}, Case{0, 0, false}}) {
        uint8_t* b = boss(150, 60);
        set32(b + kObjStateRoutine, QuellanBoss_WaitSettled_addr);
        set16(b + kObjStateDelay, 200);
        set32(b + kObjX, static_cast<uint32_t>(c.x * 256));
        set32(b + kObjY, static_cast<uint32_t>(c.y * 256));
        set32(b + kQbBaseX, static_cast<uint32_t>(c.x * 256));
        set32(b + kQbBaseY, static_cast<uint32_t>(c.y * 256));
        set8(b + kQbMotion, kWobbleX);
        set16(b + kObjSpeedY, 77);
        frames(b);
        EXPECT_EQ(state(b) == QuellanBoss_Descend_addr, c.reset) << c.x << "," << c.y;
        if (c.reset) {
            EXPECT_EQ(u32(b + kObjX), 150u * 256);
            EXPECT_EQ(u32(b + kObjY), 60u * 256);
            EXPECT_EQ(u8(b + kQbMotion), 0u);
            EXPECT_EQ(u16(b + kObjSpeedY), 0u);
            EXPECT_EQ(u16(b + kObjStateDelay), 0u);
            EXPECT_EQ(u32(b + kObjNormalRoutine), QuellanBoss_Descend_addr);
        }
        set16(b + kObjStateWord, 0);
    }
}

// --- The attack cycle ------------------------------------------------------------------------

// The attacks ChooseAttack starts, one after another, each state put back
// to ChooseAttack once it is chosen.
std::vector<int> attacks(uint8_t* b, int n) {
    const uint32_t list[] = {QuellanBoss_Attack1_addr, QuellanBoss_Attack2_addr, QuellanBoss_Attack3_addr,
                             QuellanBoss_Attack4_addr, QuellanBoss_Attack5_addr, QuellanBoss_Attack6_addr};
    std::vector<int> out;
    set32(b + kObjStateRoutine, QuellanBoss_ChooseAttack_addr);
    for (int guard = 0; static_cast<int>(out.size()) < n && guard < 100; ++guard) {
        call_routine(QuellanBoss_ChooseAttack_addr, b);
        for (int k = 0; k < 6; ++k)
            if (u32(b + kObjStateRoutine) == list[k]) out.push_back(k + 1);
        set32(b + kObjStateRoutine, QuellanBoss_ChooseAttack_addr);
    }
    return out;
}

TEST_F(Quellan, ThePatternsFollowTheirSuccessors) {
    EXPECT_EQ(attacks(boss(), 10), (std::vector<int>{1, 4, 2, 4, 3, 2, 3, 4, 1, 1}));
    set16(kPlacement + 6, 3);  // pattern 1 goes on to 3
    EXPECT_EQ(attacks(boss(), 5), (std::vector<int>{1, 4, 3, 2, 3}));
    uint8_t* b = boss();
    set8(b + kQbPattern, 0);
    EXPECT_EQ(attacks(b, 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2}));
    b = boss();
    set8(b + kQbPattern, 6);  // above 5: no attack ever
    EXPECT_TRUE(attacks(b, 1).empty());
}

// Start waits 50 frames; the descent from 1 px a frame, 20/256 faster each
// frame, ends at 676 px; the first attack (1: blasts of kinds 1 and 7, 70
// px above) leaves the boss on the body list for exactly 90 frames, then
// 30 frames of recovery, and the next attack waits for both wobbles at 0.
TEST_F(Quellan, TheBossDescendsAttacksAndOpensItsWindow) {
    uint8_t* b = boss(200, 100);
    int started = 0;
    while (state(b) != QuellanBoss_WaitLanded_addr && started < 100) frames(b), ++started;
    EXPECT_EQ(started, 52);  // Start runs, then the 50-frame wait, then the descent
    EXPECT_EQ(state(b), QuellanBoss_WaitLanded_addr);
    EXPECT_EQ(u8(b + kQbMotion), kMoveY);
    EXPECT_EQ(s16(b + kObjSpeedY), 256);
    EXPECT_EQ(s16(b + kObjAccelY), 20);
    int landed = 0;
    while (state(b) != QuellanBoss_ChooseAttack_addr && landed < 200) frames(b), ++landed;
    EXPECT_GE(static_cast<int32_t>(u32(b + kObjY)), 676 * 256);
    EXPECT_EQ(u8(b + kQbMotion), 0u);
    const int32_t y = static_cast<int32_t>(u32(b + kObjY));
    frames(b);  // chooses attack 1
    EXPECT_EQ(state(b), QuellanBoss_Attack1_addr);
    const size_t before = songs().size();
    frames(b);  // attack 1
    std::vector<uint8_t*> shots;
    for (uint32_t i = 2; i < 24; ++i)
        if (u32(kit::object_at(i)) == kRomQuellanBlast && u16(kit::object_at(i) + kObjStateWord))
            shots.push_back(kit::object_at(i));
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(u8(shots[0] + kBlKind), 1u);
    EXPECT_EQ(u8(shots[1] + kBlKind), 7u);
    for (uint8_t* s : shots) {
        EXPECT_EQ(u32(s + kObjX), 200u * 256);
        EXPECT_EQ(static_cast<int32_t>(u32(s + kObjY)), y - 70 * 256);
    }
    EXPECT_EQ(songs_since(before), (std::vector<ft::Song>{ft::stop(224), ft::play(224)}));
    frames(b);  // expose
    EXPECT_NE(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(u8(b + kQbMotion), kWobbleX | kWobbleY);
    int listed = 0;
    while (u32(b + kObjBodyNode) && listed < 200) frames(b), ++listed;
    EXPECT_EQ(listed, 89);  // with the Expose frame: 90 frames on the list
    int recovering = 0;
    while (state(b) != QuellanBoss_WaitSettled_addr && recovering < 200) frames(b), ++recovering;
    EXPECT_EQ(listed + recovering, 91);
    EXPECT_EQ(u16(b + kObjStateDelay), 30u);
    int waited = 0;
    while (state(b) == QuellanBoss_WaitSettled_addr && waited < 200) frames(b), ++waited;
    EXPECT_EQ(state(b), QuellanBoss_ChooseAttack_addr);
    EXPECT_EQ(u16(b + kQbAngleX), 0u);
    EXPECT_EQ(u16(b + kQbAngleY), 0u);
    EXPECT_EQ(u8(b + kQbMotion), 0u);
    // 90 + 30 frames and more, until both angles are 0 together (every 72).
    EXPECT_EQ(listed + recovering + waited, 144);
}

// The dives: target x 128 or 256, the floor armed, the blast kind; frames
// = |dy| / 200 and the x speed (target - x) / frames doubled.
TEST_F(Quellan, TheDivesAimAtTheirFloors) {
    struct Case {
        uint32_t attack;
        int16_t x;
        uint32_t done;
        uint8_t armed, kind;
        int16_t speed;
    };
    // (128 - 200) x 256 / 62 = -297 (toward zero), doubled; (256 - 200) x 256 / 62 = 231.
    for (const Case c : {Case{QuellanBoss_Attack5_addr, 128, kQbDive1Done, 3, 5, -594},
                         Case{QuellanBoss_Attack6_addr, 256, kQbDive2Done, 6, 6, 462}}) {
        uint8_t* b = boss(200, 100);
        set32(b + kObjY, 676 * 256);
        set16(b + kObjAccelY, 20);
        call_routine(c.attack, b);
        EXPECT_EQ(s16(b + kQbTargetX), c.x);
        EXPECT_EQ(u8(b + c.done), 1u);
        EXPECT_EQ(u8(b + kQbArmed), c.armed);
        EXPECT_EQ(u8(b + kQbDiveBlast), c.kind);
        call_routine(state(b), b);  // the dive
        EXPECT_EQ(s16(b + kQbTargetY), 725);
        EXPECT_EQ(s16(b + kObjSpeedY), 200);
        EXPECT_EQ(s16(b + kObjSpeedX), c.speed);
        EXPECT_EQ(u8(b + kQbMotion), kMoveX | kMoveY);
        EXPECT_EQ(state(b), QuellanBoss_DiveWait_addr);
        set16(b + kObjStateWord, 0);
    }
}

// Less than one y step from the target height the frame count is 0: the
// x speed is 0 (the 68000's quotient for a divisor of 0), for the dive and
// for the rise.
TEST_F(Quellan, ADiveOrRiseWithinOneStepMovesOnlyVertically) {
    uint8_t* b = boss(200, 100);
    set32(b + kObjY, 725 * 256 - 199);
    set16(b + kQbTargetX, 128);
    call_routine(QuellanBoss_Dive_addr, b);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(s16(b + kObjSpeedY), 200);
    set32(b + kObjY, 100 * 256 + 150);
    set16(b + kQbTargetY, 100);
    set16(b + kQbTargetX, 300);
    call_routine(QuellanBoss_Rise_addr, b);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(s16(b + kObjSpeedY), -200);
}

// From the dive's fire to home: the blast of the dive's kind, 30 frames,
// the rise at -200 accelerating by -10 with the x speed not doubled, x
// set exactly home at the home height, 55 more frames of climbing, then
// the descent.
TEST_F(Quellan, TheDiveFiresAndTheBossRisesHome) {
    uint8_t* b = boss(200, 100);
    for (uint32_t at : {kObjX, kQbBaseX}) set32(b + at, 128 * 256);
    for (uint32_t at : {kObjY, kQbBaseY}) set32(b + at, 725 * 256);
    set8(b + kQbDiveBlast, 5);
    set8(b + kQbMotion, kMoveX | kMoveY);
    set32(b + kObjStateRoutine, QuellanBoss_DiveFire_addr);
    frames(b);
    EXPECT_EQ(u8(b + kQbMotion), 0u);
    EXPECT_EQ(u16(b + kObjStateDelay), 30u);
    uint8_t* shot = nullptr;
    for (uint32_t i = 2; i < 24; ++i)
        if (u32(kit::object_at(i)) == kRomQuellanBlast && u16(kit::object_at(i) + kObjStateWord)) shot = kit::object_at(i);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(u8(shot + kBlKind), 5u);
    frames(b, 31);
    EXPECT_EQ(state(b), QuellanBoss_Rise_addr);
    EXPECT_EQ(s16(b + kQbTargetX), 200);
    EXPECT_EQ(s16(b + kQbTargetY), 100);
    frames(b);
    EXPECT_EQ(s16(b + kObjSpeedX), 23);  // 72 x 256 / (625 x 256 / 200 = 800)
    EXPECT_EQ(s16(b + kObjAccelY), -10);
    EXPECT_EQ(u8(b + kQbMotion), kMoveX | kMoveY);
    int rising = 0;
    while (state(b) != QuellanBoss_RiseDone_addr && rising < 400) frames(b), ++rising;
    EXPECT_LT(static_cast<int32_t>(u32(b + kObjY)), 100 * 256);
    frames(b);
    EXPECT_EQ(u32(b + kObjX), 200u * 256);
    EXPECT_EQ(u8(b + kQbMotion), kMoveY);
    EXPECT_EQ(u16(b + kObjStateDelay), 55u);
}

// --- The arena hazards -----------------------------------------------------------------------

TEST_F(Quellan, ThePsiFlashHurtsPlayersOnTheGroundOrClimbing) {
    struct Case {
        uint16_t state;
        bool climbing, hurt;
    };
    for (const Case c : {Case{0x8000, false, true}, Case{0x9000, false, false}, Case{0x9000, true, true},
                         Case{0xC000, false, false}, Case{0x0000, true, false}}) {
        uint8_t* p = player(1, 100, 700, c.state);
        if (c.climbing) {
            set32(p + kObjClass, kClimbingClass);
            set16(p + kClimberWord, 1);
        }
        const size_t before = fx.calls_to(kParentHurt).size();
        QuellanBoss_PsiHurtPlayer(p);
        const auto hurts = fx.calls_to(kParentHurt);
        ASSERT_EQ(hurts.size() - before, c.hurt ? 1u : 0u) << std::hex << c.state << c.climbing;
        if (c.hurt) {
            EXPECT_EQ(hurts.back().args,
                      (std::vector<uint32_t>{zn::addr(p), 0, 4, 1, 0xFFFFFFFF, 0xFFFFFFFF}));
        }
        set16(p + kClimberWord, 0);
    }
    const size_t before = songs().size();
    set16(g_PsiFlashTimer, 3);
    QuellanBoss_PsiFlash();
    EXPECT_EQ(u16(g_PsiFlashTimer), 14u);
    EXPECT_EQ(songs_since(before), (std::vector<ft::Song>{ft::stop(225), ft::play(225)}));
}

// The hazard blocks N .. N + 3 hurt a player whose box bottom is below
// 772 and whose hurt timer is out; the edge blocks 39 and 40 do not.
TEST_F(Quellan, TheHazardBlocksHurtOnlyOverThemselves) {
    put_fg_map(12, 26);
    const uint16_t row[12] = {1, 1, 39, 30, 31, 40, 39, 32, 33, 40, 34, 29};
    for (int c = 0; c < 12; ++c) set16(fg_place(c, 24), row[c] | 0x8000);
    struct Case {
        int16_t x, bottom;
        uint16_t cooldown;
        bool hurt;
    };
    for (const Case c : {Case{16, 800, 0, false}, Case{80, 800, 0, false}, Case{112, 773, 0, true},
                         Case{112, 772, 0, false}, Case{150, 800, 5, false}, Case{180, 800, 0, false},
                         Case{240, 800, 0, true}, Case{280, 800, 0, true}, Case{300, 800, 0, false},
                         Case{330, 800, 0, false}, Case{360, 800, 0, false}}) {
        uint8_t* p = player(1, c.x, 790);
        set16(p + kObjBoxA + kBoxBottom, static_cast<uint16_t>(c.bottom));
        set16(p + kObjHitCooldown, c.cooldown);
        const size_t before = fx.calls_to(kParentHurt).size();
        QuellanBoss_FloorHazard(p);
        EXPECT_EQ(fx.calls_to(kParentHurt).size() - before, c.hurt ? 1u : 0u) << c.x << " " << c.bottom;
    }
    // Every frame the boss tests players 1, 2 and, with three players,
    // player 3.
    opt_players = 3;
    for (int n : {1, 2, 3}) {
        uint8_t* p = player(n, 112, 790);
        set16(p + kObjBoxA + kBoxBottom, 780);
        set16(p + kObjHitCooldown, 0);
    }
    uint8_t* b = boss(200, 100);
    const size_t before = fx.calls_to(kParentHurt).size();
    frames(b);
    const auto victims = hurt_victims();
    EXPECT_EQ(std::vector<uint32_t>(victims.begin() + static_cast<std::ptrdiff_t>(before), victims.end()),
              (std::vector<uint32_t>{zn::addr(zt::player_record(1)), zn::addr(zt::player_record(2)),
                                     zn::addr(zt::player_record(3))}));
}

// The floor segments 3 and 6 of the arena, chained, and a player riding
// each.
struct Floors {
    uint8_t* a = g_Segs + kSegBytes * 3;
    uint8_t* b = g_Segs + kSegBytes * 6;
    Floors() {
        for (uint8_t* s : {a, b}) {
            set8(s + kSegFlags, kSegNew);
            set8(s + kSegType, kSegFloor);
        }
        set8(a + kSegPrev, kNoIndex);
        set8(a + kSegNext, 6);
        set8(b + kSegPrev, 3);
        set8(b + kSegNext, kNoIndex);
    }
};

// The first dive's break flags A, cuts the link at both ends, drops A's
// riders (player 3 too) and writes 39, N, N + 1, 40 at row 24, columns
// 2-5; the second's the same on B at columns 6-9 with N + 2, N + 3; each
// disarms, and with nothing armed nothing happens.
TEST_F(Quellan, TheFloorBreakActsOnTheArmedSegment) {
    put_fg_map(12, 26, 1);
    Floors floors;
    opt_players = 3;
    uint8_t* riders[3] = {player(1, 100, 768), player(2, 250, 768), player(3, 110, 768)};
    for (int i : {0, 2}) zn::store_addr32(riders[i] + kObjSegment, floors.a);
    zn::store_addr32(riders[1] + kObjSegment, floors.b);
    uint8_t* b = boss();
    set8(b + kQbArmed, 3);
    size_t before = songs().size();
    QuellanBoss_BreakFloor();
    EXPECT_EQ(u8(floors.a + kSegFlags), kSegNew | kSegBroken);
    EXPECT_EQ(u8(floors.a + kSegNext), kNoIndex);
    EXPECT_EQ(u8(floors.b + kSegPrev), kNoIndex);
    EXPECT_EQ(u8(floors.b + kSegFlags), kSegNew);
    EXPECT_TRUE(kit::airborne(riders[0]));
    EXPECT_FALSE(kit::airborne(riders[1]));
    EXPECT_TRUE(kit::airborne(riders[2]));
    EXPECT_EQ(songs_since(before), (std::vector<ft::Song>{ft::stop(226), ft::play(226)}));
    std::vector<uint16_t> row;
    for (int c = 0; c < 12; ++c) row.push_back(u16(fg_place(c, 24)));
    EXPECT_EQ(row, (std::vector<uint16_t>{1, 1, 39, 30, 31, 40, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(u8(b + kQbArmed), 0u);
    // Nothing armed: nothing.
    before = songs().size();
    QuellanBoss_BreakFloor();
    EXPECT_EQ(songs_since(before).size(), 0u);
    // The second dive's break.
    set8(b + kQbArmed, 6);
    QuellanBoss_BreakFloor();
    EXPECT_EQ(u8(floors.b + kSegFlags), kSegNew | kSegBroken);
    EXPECT_TRUE(kit::airborne(riders[1]));
    row.clear();
    for (int c = 0; c < 12; ++c) row.push_back(u16(fg_place(c, 24)));
    EXPECT_EQ(row, (std::vector<uint16_t>{1, 1, 39, 30, 31, 40, 39, 32, 33, 40, 1, 1}));
}

// A rider is found by the piece's place: its segment long in either
// spelling of work RAM ($00FFxxxx or $FFFFxxxx) drops it, one naming the
// other piece does not.
TEST_F(Quellan, DropsARiderOfThePieceInEitherSpelling) {
    Floors floors;
    const struct {
        uint32_t segment;
        bool drops;
    } cases[] = {{zn::addr(floors.a), true}, {zn::addr(floors.a) ^ 0xFF000000, true}, {zn::addr(floors.b), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.segment);
        uint8_t* p = player(1, 100, 768);
        set32(p + kObjSegment, c.segment);
        ASSERT_FALSE(kit::airborne(p));
        QuellanBoss_DropRider(p, floors.a);
        EXPECT_EQ(kit::airborne(p), c.drops);
    }
}

// g_QuellanObj outlives the boss: once the boss is gone and its slot
// free or holding another object, a blast reaching the floor breaks
// nothing.
TEST_F(Quellan, TheBreakNeedsTheBossStillInItsSlot) {
    put_fg_map(12, 26, 1);
    Floors floors;
    uint8_t* b = boss();
    set8(b + kQbArmed, 3);
    set16(b + kObjStateWord, 0);  // the slot free
    QuellanBoss_BreakFloor();
    EXPECT_EQ(u8(floors.a + kSegFlags), kSegNew);
    uint8_t* other = kit::spawn_object(kRomQuellanBlast, 100 * 256, 100 * 256);  // the slot reused
    ASSERT_EQ(other, b);
    zn::and16(other + kObjStateWord, 0xBFFF);
    set8(other + kQbArmed, 6);
    set8(other + kQbFloorB, 255);
    const size_t before = songs().size();
    QuellanBoss_BreakFloor();
    EXPECT_EQ(songs_since(before).size(), 0u);
    EXPECT_EQ(u8(floors.b + kSegFlags), kSegNew);
    EXPECT_EQ(u16(fg_place(2, 24)), 1u);
}

// --- The blast -------------------------------------------------------------------------------

TEST_F(Quellan, EachBlastKindSetsItsFlight) {
    struct Case {
        uint8_t kind;
        int16_t vx, vy, tx, ty;
        uint32_t flight;
    };
    for (const Case c : {Case{1, 812, 0, -32, 0, QuellanBlast_FlyRight_addr},
                         Case{7, -812, 0, 32, 0, QuellanBlast_FlyLeft_addr},
                         Case{2, -902, 1002, 32, -32, QuellanBlast_FlyDown_addr},
                         Case{3, 902, 1002, -32, -32, QuellanBlast_FlyDown_addr},
                         Case{4, 0, 902, 0, -32, QuellanBlast_FlyDown_addr},
                         Case{5, 0, 1024, 0, -20, QuellanBlast_FlyDown_addr},
                         Case{6, 0, 1024, 0, -20, QuellanBlast_FlyDown_addr}}) {
        uint8_t* s = blast(200, 300, c.kind);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(u16(s + kObjKind) & kBlastKind, kBlastKind);
        EXPECT_EQ(state(s), QuellanBlast_Start_addr);
        run_state(s);
        EXPECT_EQ(fx.calls_to(kFrame).back().args[1], 255u);
        run_state(s);  // launch
        EXPECT_EQ(u16(s + kObjKind) & kBlastHeld, 0u);
        EXPECT_EQ(u32(s + kObjScript), kRomQuellanBlastScript);
        run_state(s);  // the kind's set-up
        EXPECT_EQ(s16(s + kObjSpeedX), c.vx) << int{c.kind};
        EXPECT_EQ(s16(s + kObjSpeedY), c.vy) << int{c.kind};
        EXPECT_EQ(s16(s + kObjAccelY), 0);
        EXPECT_EQ(s16(s + kBlTrailX), c.tx) << int{c.kind};
        EXPECT_EQ(s16(s + kBlTrailY), c.ty) << int{c.kind};
        EXPECT_EQ(state(s), c.flight) << int{c.kind};
        set16(s + kObjStateWord, 0);
    }
    for (uint8_t kind : {0, 8}) {
        uint8_t* s = blast(200, 300, kind);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 4; ++i) run_state(s);
        EXPECT_EQ(state(s), QuellanBlast_Launch_addr) << int{kind};
        set16(s + kObjStateWord, 0);
    }
}

// Past 352 px (kind 1) or below 33 px (kind 7) the flash starts, a second
// start restarting it; below 769 px a downward blast breaks the armed
// floor; each then ends.
TEST_F(Quellan, BlastsEndAtTheWallsAndTheFloor) {
    struct Case {
        uint32_t flight;
        int32_t x, y;
        bool passed;
    };
    for (const Case c : {Case{QuellanBlast_FlyRight_addr, 352 * 256, 300 * 256, false},
                         Case{QuellanBlast_FlyRight_addr, 352 * 256 + 1, 300 * 256, true},
                         Case{QuellanBlast_FlyLeft_addr, 33 * 256, 300 * 256, false},
                         Case{QuellanBlast_FlyLeft_addr, 33 * 256 - 1, 300 * 256, true}}) {
        uint8_t* s = blast(200, 300, 1);
        set32(s + kObjStateRoutine, c.flight);
        set32(s + kObjX, static_cast<uint32_t>(c.x));
        set16(g_PsiFlashTimer, 6);
        run_state(s);
        EXPECT_EQ(u16(g_PsiFlashTimer), c.passed ? 14u : 6u) << c.x;
        EXPECT_EQ(state(s), c.passed ? QuellanBlast_End_addr : c.flight) << c.x;
        if (c.passed) {
            const size_t expired = fx.calls_to(kExpire).size();
            run_state(s);
            EXPECT_EQ(u8(s + kBlKind), 0u);
            EXPECT_EQ(fx.calls_to(kExpire).size(), expired + 1);
        }
        set16(s + kObjStateWord, 0);
    }
    put_fg_map(12, 26, 1);
    Floors floors;
    uint8_t* b = boss();
    set8(b + kQbArmed, 3);
    uint8_t* s = blast(128, 300, 5);
    set32(s + kObjStateRoutine, QuellanBlast_FlyDown_addr);
    set32(s + kObjY, 0x30100);
    run_state(s);
    EXPECT_EQ(u8(b + kQbArmed), 3u);
    set32(s + kObjY, 0x30101);
    run_state(s);
    EXPECT_EQ(u8(b + kQbArmed), 0u);
    EXPECT_EQ(u8(floors.a + kSegFlags), kSegNew | kSegBroken);
    EXPECT_EQ(state(s), QuellanBlast_End_addr);
}

// k after-images once the blast is k + 1 trail steps from its spawn point,
// up to four, in frames f + 4, f + 8, f + 12, f + 12; the blast's own frame
// stays f.  Kind 0 draws nothing.
TEST_F(Quellan, TheTrailGrowsWithTheDistanceFromTheSpawnPoint) {
    zt::put_sprite_tables();
    zt::FrameTable art(24);
    for (int f = 0; f < 20; ++f) art.frame({.pieces = {{.dx = static_cast<int16_t>(f), .size = 0}}});
    art.place(kBlastFrames);
    set16(g_CameraX, 0);
    set16(g_CameraY, 0);
    struct Case {
        uint8_t kind;
        int32_t distance;
        size_t images;
    };
    for (const Case c : {Case{1, 63, 0}, Case{1, 64, 1}, Case{1, 96, 2}, Case{1, 159, 3}, Case{1, 160, 4},
                         Case{1, 250, 4}, Case{5, 39, 0}, Case{5, 40, 1}, Case{5, 100, 4}, Case{0, 300, 0}}) {
        uint8_t* s = blast(50, 100, c.kind);
        ASSERT_NE(s, nullptr);
        set32(s + kObjFrameTable, kBlastFrames);
        set16(s + kObjTile, 0x100);
        set8(s + kObjFrame, 2);
        if (c.kind == 1) {
            set16(s + kBlTrailX, static_cast<uint16_t>(-32));
            set32(s + kObjX, static_cast<uint32_t>((50 + c.distance) * 256));
        } else if (c.kind == 5) {
            set16(s + kBlTrailY, static_cast<uint16_t>(-20));
            set32(s + kObjY, static_cast<uint32_t>((100 + c.distance) * 256));
        }
        open_frame(1);  // a marker first: the list is drawn into
        const size_t parent_draws = fx.calls_to(kParentLeave).size();
        QuellanBlast_Draw(s);
        EXPECT_EQ(fx.calls_to(kParentLeave).size() - parent_draws, c.kind ? 1u : 0u);
        const auto drawn = written();
        ASSERT_EQ(drawn.size(), c.images + 1) << int{c.kind} << " at " << c.distance;
        const int frames[4] = {6, 10, 14, 14};  // the pieces' dx tell the frames
        for (size_t i = 0; i < c.images; ++i) {
            const int32_t ix = c.kind == 1 ? 50 + c.distance - 32 * static_cast<int32_t>(i + 1) : 50;
            const int32_t iy = c.kind == 5 ? 100 + c.distance - 20 * static_cast<int32_t>(i + 1) : 100;
            EXPECT_EQ(drawn[i + 1].x - 128 - ix, frames[i]) << i;
            EXPECT_EQ(drawn[i + 1].y - 128, iy) << i;
        }
        EXPECT_EQ(u8(s + kObjFrame), 2u);
        set16(s + kObjStateWord, 0);
    }
}

// --- The A3 stage's psi flash ----------------------------------------------------------------

// Colours 0-13 of line 0 rotate by one on each of 13 frames while every
// player on the ground is hurt (players 3 and 4 too); on the 14th the
// colours saved at the start come back, line 2's included; colours 14
// and 15 are never touched.  A palette fade holds the flash.
TEST_F(Quellan, ThePsiFlashRotatesLine0AndRestoresBothLines) {
    for (uint32_t k = 0; k < 64; ++k) set16(g_PalBase + 2 * k, static_cast<uint16_t>(0x100 + k));
    const uint32_t saved = 0xFF8A00;
    HalcyraA3_InitPsiFlash(zn::host(saved), zn::host(saved + 28));
    EXPECT_EQ(u16(g_PsiFlashTimer), 0u);
    EXPECT_EQ(u32(g_SceneVar3B14), saved);
    EXPECT_EQ(u32(g_SceneVar3B18), saved + 28);
    for (uint32_t k = 0; k < 14; ++k) {
        EXPECT_EQ(u16(saved + 2 * k), 0x100 + k);
        EXPECT_EQ(u16(saved + 28 + 2 * k), 0x120 + k);
    }
    for (uint32_t k = 32; k < 48; ++k) set16(g_PalBase + 2 * k, 0x0EEE);  // line 2 changed meanwhile
    opt_players = 4;
    for (int n = 1; n <= 4; ++n) player(n, 100, 700);
    QuellanBoss_PsiFlash();
    set8(g_PalFadeActive, 1);
    for (uint32_t pair = 0; pair < 4; ++pair) set16(g_HalcyraA3SprAnim + 4 * pair + 2, 3);  // no sprite steps
    HalcyraA3_FrameHook();
    EXPECT_EQ(u16(g_PsiFlashTimer), 14u);  // held by the fade
    set8(g_PalFadeActive, 0);
    for (int frame = 1; frame <= 14; ++frame) {
        const size_t hurts = fx.calls_to(kParentHurt).size();
        set8(g_PalBaseDirty, 0);
        HalcyraA3_PsiFlashStep();
        EXPECT_EQ(u8(g_PalBaseDirty), 1u);
        EXPECT_EQ(fx.calls_to(kParentHurt).size() - hurts, frame < 14 ? 4u : 0u) << frame;
        const uint32_t rotated = frame < 14 ? static_cast<uint32_t>(frame) : 0;
        for (uint32_t k = 0; k < 14; ++k) EXPECT_EQ(u16(g_PalBase + 2 * k), 0x100 + (k + rotated) % 14) << frame;
        for (uint32_t k = 14; k < 16; ++k) EXPECT_EQ(u16(g_PalBase + 2 * k), 0x100 + k);
        EXPECT_EQ(u16(g_PalBase + 2 * 33), frame < 14 ? 0x0EEEu : 0x121u) << frame;
        EXPECT_EQ(u16(g_PalBase + 2 * 46), 0x0EEEu);  // past colour 13 of line 2: not restored
    }
    EXPECT_EQ(u16(g_PsiFlashTimer), 0u);
    const auto victims = hurt_victims();
    EXPECT_EQ(std::vector<uint32_t>(victims.end() - 4, victims.end()),
              (std::vector<uint32_t>{zn::addr(zt::player_record(1)), zn::addr(zt::player_record(2)),
                                     zn::addr(zt::player_record(3)), zn::addr(zt::player_record(4))}));
}

}  // namespace quellan_test
}  // namespace
