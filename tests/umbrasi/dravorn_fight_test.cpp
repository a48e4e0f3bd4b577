// A scripted fight with the real Dravorn boss in Umbrasi A2, played through
// the stage's own entry on the stage runner: the boss flies in, makes a
// bombing run whose shootable bomb is shot at the front (the stage's count
// display shows it), rides the orbit (a hit there costs nothing), chases
// the nearest player with a lunge, is killed as it flies out, dies, and
// leaves the escape lift, which two fixture players board before it leaves
// with the exit timer at 180.  The states at the key frames follow a
// hand-made table, and a run restored from a snapshot in the middle ends
// with the same digest.
//
// The level's gunner (a fixture object) stands for the players' attacks:
// it hurts a shootable bomb on the floor through its class slot +38
// whenever the bomb can be hit (hurt timer 0), the boss once on its orbit and once with 60 as
// it flies out, and drops the two players above the lift once it waits for
// them.  Its flags live in its own object, so that snapshots carry them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/umbrasi/dravorn_data.h"
#include "game/umbrasi/dravorn_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/effects_data.h"
#include "game/kit/camera_record.h"
#include "tests/effects/enemy_kit.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"

namespace {
namespace dravorn_fight_test {

using namespace dravorn;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kHeroCreate = 0x3F0100, kHeroState = 0x3F0110, kLeave = 0x3F0120, kNever = 0x3F0130;
constexpr uint32_t kGunnerCreate = 0x3F0140, kGunnerState = 0x3F0150;
constexpr uint32_t kHeroClass = 0x25F300, kGunnerClass = 0x25F400, kStageRoot = 0x25F500;
constexpr uint32_t kHeroFrames = 0x25E000;
constexpr int kFloorY = 200;
// The gunner's flags, in its own object.
constexpr uint32_t kGunnerFlags = wk::kGunnerWords;
constexpr uint16_t kOrbitHit = 1, kKilled = 2, kDropped = 4;

std::vector<uint32_t> left_with_lift;          // the players whose +122 the lift called
std::vector<std::pair<int, int16_t>> shots;    // level frame and shot count after each shot bomb
int16_t health_after_orbit_hit = 0;

using wk::first_of_class;
using wk::table_object;

void hurt(uint8_t* victim, uint8_t* by, int8_t damage) { wk::hurt(victim, by, damage, s16(g_CameraX)); }

class DravornFight : public wk::EntryRunner {
protected:
    DravornFight() {
        // The fixture players: the root's create with gravity, standing still.
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            et::set32(o + kObjFrameTable, kHeroFrames);
            et::set32(o + kObjStateRoutine, kHeroState);
            et::set16(o + kObjKind, kKindPlayerSide | kKindNoBody);
            et::set16(o + kObjMaxSpeedY, 0x0800);
            et::set16(o + kObjAccelY, 0x0040);
            et::set8(o + kObjLayer, 2);
            et::set8(o + kObjIndex, o == g_Player2.host() ? 1 : 0);  // the players' table entries
            return 0u;
        });
        fx.add(kHeroState, 1);
        fx.add(kLeave, 2, [](const zt::RoutineCall& c) {
            left_with_lift.push_back(c.args[0]);
            EXPECT_EQ(c.args[1], 1u);
            return 0u;
        });
        fx.answer(kNever, 1, 0);
        fx.add(kGunnerCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_gunner(c, kGunnerState);
            return 0u;
        });
        fx.add(kGunnerState, 1, [](const zt::RoutineCall& c) { return gunner(c.ptr(0)); });
    }

    static uint32_t gunner(uint8_t* g) {
        const uint16_t flags = static_cast<uint16_t>(u16(g + kGunnerFlags));
        // A shootable bomb at the front of the arena.
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
            uint8_t* b = table_object(i);
            if (!b || !obj_in_play(b) || u32(b + kObjClass) != kRomBombClass) continue;
            if (u16(b + kObjStateWord) & kStateStopUpdate) continue;  // already a burst
            if (u16(b + kBombClassKind) != kBombShootable || u16(b + kObjHitCooldown) != 0) continue;
            if (u16(b + kBombFlags) & kBombDropping) continue;  // still above the arena
            hurt(b, g, 1);
            shots.push_back({static_cast<int>(u16(g_LevelFrame)), s16(g_SceneVar3B0C)});
        }
        if (uint8_t* boss = first_of_class(kRomBossClass)) {
            if (!(flags & kOrbitHit) && (u16(boss + kBossMotion) & kMotionOrbit)) {
                hurt(boss, g, 10);
                health_after_orbit_hit = s16(boss + kObjHealth);
                zn::or16(g + kGunnerFlags, kOrbitHit);
            }
            if (!(flags & kKilled) && u32(boss + kObjStateRoutine) == DravornBoss_WaitExited_addr) {
                hurt(boss, g, 60);
                zn::or16(g + kGunnerFlags, kKilled);
            }
        }
        // The players dropped onto the waiting lift.
        uint8_t* lift = first_of_class(kRomLiftClass);
        if (lift && !(flags & kDropped) && u32(lift + kObjStateRoutine) == EscapeLift_StateBoard_addr) {
            int dx = -8;
            for (uint8_t* p : {g_Player1.host(), g_Player2.host()}) {
                et::set32(p + kObjX, static_cast<uint32_t>(static_cast<int32_t>(u32(lift + kObjX)) + dx * 256));
                et::set32(p + kObjY, 110 * 256);
                et::set16(p + kObjSpeedX, 0);
                et::set16(p + kObjSpeedY, 0);
                et::set32(p + kObjSegment, 0);
                zn::or16(p + kObjStateWord, kStateAirborne);
                dx = 8;
            }
            zn::or16(g + kGunnerFlags, kDropped);
        }
        return 0;
    }

    void SetUp() override {
        EntryRunner::SetUp();
        left_with_lift.clear();
        shots.clear();
        health_after_orbit_hit = 0;
        use_routines({fx.module()});
        wk::put_jump_stub(0x004132, Timer_InstallVBlankHook_addr);
        wk::root_class_record().place(kStageRoot);
        wk::root_class_record(kHeroCreate).slot(6, ObjBase_Size_addr).slot(kPlayerClassLeave, kLeave).place(kHeroClass);
        wk::level_class_record(kGunnerCreate).slot(6, ObjBase_Size_addr).place(kGunnerClass);
        wk::level_class_record(DravornBoss_Init_addr)
            .parent(kStageRoot)
            .slot(6, DravornBoss_Size_addr)
            .slot(kClassUpdate, DravornBoss_Tick_addr)
            .slot(kClassMotion, DravornBoss_Move_addr)
            .slot(kClassFrame, DravornBoss_SetFrame_addr)
            .slot(kClassDraw, DravornBoss_Draw_addr)
            .slot(kClassTakeDamage, DravornBoss_Hurt_addr)
            .slot(kClassDeactivate, DravornBoss_Deactivate_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .slot(kClassLoad, DravornBoss_CallSetupBase_addr)
            .slot(kClassLevelStart, DravornBoss_LevelSetup_addr)
            .slot(kClassLevelEnd, DravornBoss_Nop4_addr)
            .place(kRomBossClass);
        wk::level_class_record(DravornBomb_Init_addr)
            .parent(kStageRoot)
            .slot(6, DravornBomb_Size_addr)
            .slot(kClassUpdate, DravornBomb_Tick_addr)
            .slot(kClassMotion, DravornBomb_Move_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassDraw, DravornBomb_Draw_addr)
            .slot(kClassHit, DravornBomb_HitVictim_addr)
            .slot(kClassTakeDamage, DravornBomb_Hurt_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .slot(kClassLoad, DravornBomb_CallNop_addr)
            .slot(kClassLevelStart, DravornBomb_LevelSetup_addr)
            .slot(kClassLevelEnd, DravornBomb_Nop2_addr)
            .place(kRomBombClass);
        wk::level_class_record(EscapeLift_Init_addr)
            .parent(kStageRoot)
            .slot(6, EscapeLift_Size_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomLiftClass);
        wk::root_class_record().slot(kClassActivateTest, kNever).place(kRomPickupItem1);

        // Art: the players, the boss's own sprite, its second record and the
        // lift (a platform 48 px wide), and the bombs.
        zt::FrameTable hero(24);
        hero.frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -32, 8, 0}, .pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
        hero.place(kHeroFrames);
        const auto art = zt::box_frames;
        art(10, {-16, -24, 16, 8}).place(kRomBossArt);
        art(4, {-24, -8, 24, 8}).place(kRomBossFrames);
        art(10, {-8, -16, 8, 0}).place(kRomBombArt);
        std::vector<uint8_t> pieces;
        for (uint8_t i = 0; i < 15; ++i) pieces.insert(pieces.end(), {0x5, 8, 16, static_cast<uint8_t>(i)});
        et::rom_put(kRomBombPieces, pieces);
        et::rom_put(kRomBombShake, {1, 0xFF, 0xFF, 1, kShakeEnd});
        ek::put_debris_script(kRomBombDebris, {{0, 0, 4}, {4, -4, 4}});
        ek::put_debris_pattern(debris::kRomPattern2, {{-8, 0}, {8, 0}});
        for (uint32_t at : {kRomDeathScript, kRomLungeScript, kRomDiveScript, kRomHitScript})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}, {0, 3}}}.place(at);
        std::vector<uint16_t> sine;
        for (int a = 0; a < 90; ++a) sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
        et::rom_put_words(kRomSineTable, sine);

        // The program: in, a bombing run of one shootable bomb, onto the
        // orbit at 180 and round to 0, the chase, out.
        wk::JumpLists lists;
        lists.put(kRomListFirst, {DravornBoss_StepEnter_addr, DravornBoss_StepBombRun_addr,
                                  DravornBoss_StepOrbitBack_addr, DravornBoss_OrbitToFront_addr,
                                  DravornBoss_StepGoBesidePlayer_addr, DravornBoss_StepExit_addr});
        for (uint32_t t : kRomPhaseTables) et::rom_put_words(t, {0x10, 10, 0xFFFF, 0});
        std::vector<uint16_t> blocks(11 * umbrasi::kCountBlockBytes / 2);
        for (size_t n = 0; n < blocks.size(); ++n) blocks[n] = static_cast<uint16_t>(0x100 + n);
        et::rom_put_words(umbrasi::kRomA2CountColours, blocks);
    }

    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(umbrasi::kRomA2Fg, umbrasi::kRomA2Bg, umbrasi::kRomA2Segments,
                                      umbrasi::kRomA2Classes, entry(Scene_UmbrasiA2), zt::StageCharacter::brunok, 200);
        s.player1 = s.player2 = kHeroClass;
        s.data.placements.push_back({.cls = 0, .x = 320, .y = kFloorY, .words = {2}});
        s.data.placements.push_back({.cls = 1, .x = 246, .y = 100});
        s.data.placements.push_back({.cls = 2, .x = 200, .y = 100});
        s.data.classes.insert(s.data.classes.end(), {kRomBossClass, kGunnerClass, kRomBombClass, kRomLiftClass});
        return s;
    }

    // The boss's state by name: a list entry by the step it jumps to.
    static std::string state_name(uint32_t value) {
        static const std::map<uint32_t, std::string> names = {
            {kRomListFirst + 2, "StepEnter"},
            {kRomListFirst + 6, "StepBombRun"},
            {kRomListFirst + 10, "StepOrbitBack"},
            {kRomListFirst + 14, "OrbitToFront"},
            {kRomListFirst + 18, "StepGoBesidePlayer"},
            {kRomListFirst + 22, "StepExit"},
            {DravornBoss_WaitEntered_addr, "WaitEntered"},
            {DravornBoss_DropBombs_addr, "DropBombs"},
            {DravornBoss_WaitBombsGone_addr, "WaitBombsGone"},
            {DravornBoss_GoToOrbit_addr, "GoToOrbit"},
            {DravornBoss_WaitArrived_addr, "WaitArrived"},
            {DravornBoss_Track_addr, "Track"},
            {DravornBoss_StepGoBesidePlayer_addr, "StepGoBesidePlayer"},
            {DravornBoss_Lunge_addr, "Lunge"},
            {DravornBoss_LungeEnd_addr, "LungeEnd"},
            {DravornBoss_DivePrepare_addr, "DivePrepare"},
            {DravornBoss_Dive_addr, "Dive"},
            {DravornBoss_DiveFall_addr, "DiveFall"},
            {DravornBoss_WaitExited_addr, "WaitExited"},
            {DravornBoss_HitReact_addr, "HitReact"},
            {DravornBoss_Recoil_addr, "Recoil"},
            {DravornBoss_ResumeList_addr, "ResumeList"},
            {DravornBoss_DeathStart_addr, "DeathStart"},
            {DravornBoss_DeathWaitArrival_addr, "DeathWaitArrival"},
            {DravornBoss_DeathRise_addr, "DeathRise"},
            {DravornBoss_DeathEnd_addr, "DeathEnd"},
        };
        return wk::state_name(names, value);
    }

    zt::FixtureRoutines fx;
};

TEST_F(DravornFight, FliesBombsOrbitsChasesDiesAndLeavesTheLift) {
    start(stage());
    std::vector<std::string> states;
    std::map<std::string, int> first_frame, first_delay;
    uint16_t exit_timer_at_leave = 0;
    int lift_left = -1, boss_gone = -1;
    bool bomb_count_shown = false, orbit_frames_far = false;
    play(700, -1, [&](int level) {
        if (uint8_t* boss = first_of_class(kRomBossClass)) {
            const std::string name = state_name(u32(boss + kObjStateRoutine));
            if (states.empty() || states.back() != name) {
                states.push_back(name);
                first_frame.emplace(name, level);
                first_delay.emplace(name, s16(boss + kObjStateDelay));
            }
            // On the far half of the orbit only the second record shows.
            if ((u16(boss + kBossMotion) & kMotionOrbit) && s16(boss + kBossAngle) == 200)
                orbit_frames_far = u8(boss + kObjFrame) == 255 && u8(zn::load_ptr(boss + kBossSecond) + 1) == 2;
        } else if (!states.empty() && boss_gone < 0) {
            boss_gone = level;
        }
        if (!bomb_count_shown && s16(g_SceneVar3B0C) == 1)
            bomb_count_shown = u16(g_PalBase + 2) == 0x101;  // the count's first block
        if (lift_left < 0 && !left_with_lift.empty()) {
            lift_left = level;
            exit_timer_at_leave = static_cast<uint16_t>(u16(g_SceneExitTimer));
        }
    });
    const std::vector<std::string> want = {
        "StepEnter",  "WaitEntered",        "StepBombRun",      "DropBombs",  "WaitBombsGone",
        "StepOrbitBack", "GoToOrbit",       "WaitArrived",      "OrbitToFront", "StepGoBesidePlayer",
        "Track",      "Lunge",              "LungeEnd",         "StepExit",
        // (the gunner hits it on the frame its exit wait starts)
        "HitReact",   "DeathStart",         "DeathWaitArrival", "DeathRise",  "DeathEnd"};
    EXPECT_EQ(states, want);
    // One bomb, shot at the front once it could be hit; the stage shows it.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].second, 1);
    EXPECT_TRUE(bomb_count_shown);
    EXPECT_GT(shots[0].first, first_frame["WaitBombsGone"]);
    EXPECT_LT(shots[0].first, first_frame["StepOrbitBack"]);
    EXPECT_EQ(first_delay["StepOrbitBack"], 60);  // the run's end waits 60 frames
    // The orbit hit cost nothing; the orbit showed the far frame.
    EXPECT_EQ(health_after_orbit_hit, 60);
    EXPECT_TRUE(orbit_frames_far);
    // With two players alive the level runs two steps a frame: the orbit
    // moves 4 degrees a frame (180 round to 0 in 45) and the engine counts
    // the state delays down by 2.
    EXPECT_EQ(first_frame["StepGoBesidePlayer"] - first_frame["OrbitToFront"], 45 + 1);
    // The death: 20 frames of the reaction, 120 at the centre, 30 rising.
    EXPECT_EQ(first_delay["DeathStart"], 20);
    EXPECT_EQ(first_frame["DeathStart"] - first_frame["HitReact"], 1);
    EXPECT_EQ(first_frame["DeathWaitArrival"] - first_frame["DeathStart"], 20 / 2 + 1);
    EXPECT_EQ(first_delay["DeathRise"], 120);
    EXPECT_EQ(first_frame["DeathEnd"] - first_frame["DeathRise"], 120 / 2 + 1);
    EXPECT_EQ(boss_gone - first_frame["DeathEnd"], 30 / 2 + 1);
    // Both players on the lift, called in order; then the exit timer.
    EXPECT_EQ(left_with_lift, (std::vector<uint32_t>{zn::addr(g_Player1), zn::addr(g_Player2)}));
    EXPECT_EQ(exit_timer_at_leave, 180u);
    EXPECT_GT(lift_left, boss_gone + 49);  // 196 px down at two 2-px steps a frame
    EXPECT_EQ(heard_count("stop 121, play 121"), 1u) << heard;
    EXPECT_EQ(heard_count("stop 233, play 233"), 1u) << heard;
    EXPECT_EQ(heard_count("stop 235, play 235"), 2u) << heard;
    EXPECT_EQ(heard_count("stop 232, play 232"), 1u) << heard;
}

// Two runs of the whole fight, and a run restored from a snapshot taken in
// its middle (the boss's death), end with the same digest.
TEST_F(DravornFight, ARunRestoredFromASnapshotEndsTheSame) {
    expect_same_digest([&] { start(stage()); }, 700);
}

}  // namespace dravorn_fight_test
}  // namespace
