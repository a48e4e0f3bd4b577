// The Skarrow fight played through Space A1's own entry on the real run
// loop: the elevator, the boss, real Hornets and two fixture players.  The
// boss sends its hornet waves (never more than two hornets at a time),
// takes over with its music at half height, attacks, flies to the lever
// and throws it (the elevator goes down), is hit once (it blinks and flies
// off) and then killed; it falls out of the view in its palette noise,
// the elevator climbs at speed and the stage ends.  Two runs and a run
// restored from a snapshot in the middle end with the same digest.
//
// The level's gunner (a fixture object) stands for the players' attacks:
// every 40 frames it shoots down the oldest hornet in play, once the lever
// is thrown it hits the boss with 4 as it flies off, and once that blink
// is over it kills it with 8 as it flies off after its next throw.  Its counters live in its
// own object, so that snapshots carry them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/enemies/hornet_data.h"
#include "game/enemies/hornet_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/tarnids/space_a1_data.h"
#include "game/tarnids/space_a1_routines.h"
#include "machine/machine_block.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"
#include "tests/tarnids/space_fixture.h"

namespace {
namespace space_a1_fight_test {

using namespace space;
using et::s16;
using et::u16;
using et::u32;
using et::u8;
using wk::first_of_class;

constexpr uint32_t kHeroCreate = et::fixture(30), kHeroState = et::fixture(31), kHeroHurt = et::fixture(32);
constexpr uint32_t kGunnerCreate = et::fixture(33), kGunnerState = et::fixture(34);
constexpr uint32_t kHeroClass = 0x25F300, kGunnerClass = 0x25F400, kStageRoot = 0x25F500;
constexpr uint32_t kHeroFrames = 0x25E000;
constexpr int16_t kFloorY = 430;
constexpr int kFrames = 640;
constexpr int kBossTakesOver = 200;  // the level frame the elevator is put just below half height

// The gunner's words.
constexpr uint32_t kGunnerTicks = wk::kGunnerWords;
constexpr uint32_t kGunnerFlags = wk::kGunnerWords + 2;
constexpr uint16_t kFirstHit = 1, kKilled = 2;

bool in_state(const uint8_t* boss, std::initializer_list<uint32_t> states) {
    return std::find(states.begin(), states.end(), u32(boss + kObjStateRoutine)) != states.end();
}

uint32_t gunner(uint8_t* g) {
    const uint16_t ticks = static_cast<uint16_t>(u16(g + kGunnerTicks) + 1);
    et::set16(g + kGunnerTicks, ticks);
    const uint16_t flags = static_cast<uint16_t>(u16(g + kGunnerFlags));
    if (ticks % 40 == 0) {
        if (uint8_t* h = first_of_class(hornet::kRomHornet)) call_routine(class_routine(h, kClassExpire), h);
    }
    uint8_t* boss = first_of_class(kRomSkarrowClass);
    if (!boss || (u16(boss + kObjKind) & kKindNoBody)) return 0;
    const bool elevator_falls = u8(zn::load_ptr(g_Elevator) + kElevClimbing) == 0;
    if (!(flags & kFirstHit) && elevator_falls && in_state(boss, {SkarrowBoss_FlyOff_addr})) {
        wk::hurt(boss, g, 4);
        zn::or16(g + kGunnerFlags, kFirstHit);
    } else if ((flags & kFirstHit) && !(flags & kKilled) && in_state(boss, {SkarrowBoss_FlyOff_addr}) &&
               s16(zn::load_ptr(boss + kSkFeatherTimer) + kTimerState) >= 0) {
        wk::hurt(boss, g, 8);
        zn::or16(g + kGunnerFlags, kKilled);
    }
    return 0;
}

class SpaceA1Fight : public wk::EntryRunner {
protected:
    SpaceA1Fight() {
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_fixture_hero(c, kHeroFrames, kHeroState);
            uint8_t* o = c.ptr(0);
            et::set8(o + kObjIndex, o == g_Player2.host() ? 1 : 0);  // the players' table entries
            return 0u;
        });
        fx.add(kHeroState, 1);
        fx.add(kHeroHurt, 6);  // a feather's hit leaves the fixture players as they are
        fx.add(kGunnerCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_gunner(c, kGunnerState, 2);
            return 0u;
        });
        fx.add(kGunnerState, 1, [](const zt::RoutineCall& c) { return gunner(c.ptr(0)); });
    }

    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
        spt::put_mover_class();
        et::rom_put(kRomElevatorShake, {0, 2, 0, 0xFE, 101, 4});
        wk::root_class_record().place(kStageRoot);
        wk::root_class_record(kHeroCreate).slot(6, ObjBase_Size_addr).slot(kClassTakeDamage, kHeroHurt).place(kHeroClass);
        wk::level_class_record(kGunnerCreate).slot(6, ObjBase_Size_addr).place(kGunnerClass);
        wk::level_class_record(SkarrowBoss_Init_addr)
            .parent(kStageRoot)
            .slot(kSkClassSize, SkarrowBoss_Size_addr)
            .slot(kClassUpdate, SkarrowBoss_Tick_addr)
            .slot(kClassMotion, SkarrowBoss_Move_addr)
            .slot(kClassFrame, SkarrowBoss_SetPose_addr)
            .slot(kClassDraw, SkarrowBoss_Draw_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .slot(kClassLoad, SkarrowBoss_CallNothing_addr)
            .slot(kClassLevelStart, SkarrowBoss_LevelInit_addr)
            .slot(kClassLevelEnd, SkarrowBoss_Nothing3_addr)
            .slot(kSkClassSetup, SkarrowBoss_Nothing_addr)
            .slot(kSkClassThrow, SkarrowBoss_ThrowFeathers_addr)
            .slot(kSkClassSetMotion, SkarrowBoss_SetMotion_addr)
            .place(kRomSkarrowClass);
        wk::level_class_record(Hornet_Create_addr)
            .parent(kStageRoot)
            .slot(6, Hornet_Size_addr)
            .slot(kClassUpdate, Hornet_Task_addr)
            .slot(kClassMotion, Hornet_Move_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .slot(hornet::kSlotDestroyed, Hornet_Destroyed_addr)
            .slot(kClassLevelStart, Hornet_LevelInit_addr)
            .slot(kClassLevelEnd, Hornet_LevelEnd_addr)
            .place(hornet::kRomHornet);

        // Art: the players, the boss's own sprite and big frames, the
        // feathers (one frame: they draw by tile) and the Hornet.
        zt::FrameTable hero(24);
        hero.frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -32, 8, 0}, .pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
        hero.place(kHeroFrames);
        zt::box_frames(4, {-16, -24, 16, 8}).place(kRomSkarrowArt);
        zt::box_frames(4, {-32, -40, 32, 8}).place(kRomSkarrowBigFrames);
        zt::box_frames(1, {-4, -4, 4, 4}).place(kRomFeatherArt);
        zt::box_frames(6, {-8, -8, 8, 8}).place(hornet::kRomHornetArt);

        // Scripts, each within its place in the cartridge: hovering flaps
        // (frame 1), the swoop shows the big sprite, the throw, landing,
        // reach and hurt play once.
        const uint8_t once = kScriptEndClearsDelay;
        zt::AnimScript{.step = 6, .entries = {{0, 0}, {0, 1}}}.place(kRomSkarrowHover);
        zt::AnimScript{.flags = 1, .step = 2, .entries = {{0, 129}}}.place(kRomSkarrowSwoop);
        zt::AnimScript{.flags = once, .step = 4, .entries = {{0, 131}, {0, 130}}}.place(kRomSkarrowThrow);
        zt::AnimScript{.step = 6, .entries = {{0, 2}}}.place(kRomSkarrowRise);
        zt::AnimScript{.step = 6, .entries = {{0, 3}, {0, 1}}}.place(kRomSkarrowFall);
        zt::AnimScript{.flags = once, .step = 4, .entries = {{0, 2}, {0, 3}}}.place(kRomSkarrowLand);
        zt::AnimScript{.flags = once, .step = 4, .entries = {{0, 3}}}.place(kRomSkarrowReach);
        zt::AnimScript{.flags = once, .step = 8, .entries = {{0, 0}}}.place(kRomSkarrowHurt);
        zt::AnimScript{.step = 8, .entries = {{0, 0}, {0, 1}}}.place(hornet::kRomHornetFlyScript);
        zt::AnimScript{.flags = once, .step = 2, .entries = {{0, 2}, {0, 3}}}.place(hornet::kRomHornetAimScript);
        zt::AnimScript{.flags = once, .step = 2, .entries = {{0, 4}, {0, 5}}}.place(hornet::kRomHornetFireScript);
        et::rom_put_words(hornet::kRomHornetHit, {0, 0x0300});
        et::rom_put_words(hornet::kRomHornetPath, {16, 0, static_cast<uint16_t>(-16), 0, 127, 0});

        // The cartridge's tables: three waves of one hornet each (types 0,
        // 1 and 2 from alternate sides, 20 frames apart); the attack
        // script dives, rises and crosses.
        et::rom_put(kRomHornetWaves, {0, 0, 20, 0, 1, 1, 20, 0, 2, 0, 20, 0, 255, 0, 0, 0});
        et::rom_put(kRomAttackScript, {1, 2, 3, 255});
    }

    // The entry's level: 20 x 14 blocks (the lever's block at column 7,
    // row 11 inside), a floor at y 430, the two fixture players, the boss,
    // the Hornet's class and the gunner.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomA1FgMap, kRomA1BgMap, kRomA1FgSegments, kRomA1ClassList,
                                      entry(Scene_SpaceA1), zt::StageCharacter::brunok, 200);
        s.player1 = s.player2 = kHeroClass;
        wk::StageData& d = s.data;
        d.fg = zt::random_level_map(20, 14, 30, 60, kRomA1FgMap);
        for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x87FF);
        d.segments = zt::SegmentList();
        d.segments.floor(0, kFloorY, 640, kFloorY);
        d.placements = {{.cls = 0, .x = 200, .y = kFloorY, .words = {1}},
                        {.cls = 0, .x = 240, .y = kFloorY, .words = {2}},
                        {.cls = 1, .x = 300, .y = 300},
                        {.cls = 3, .x = 220, .y = kFloorY}};
        d.classes.insert(d.classes.end(), {kRomSkarrowClass, hornet::kRomHornet, kGunnerClass});
        return s;
    }

    static std::string state_name(uint32_t value) {
        static const std::map<uint32_t, std::string> names = {
            {SkarrowBoss_Start_addr, "Start"},           {SkarrowBoss_HornetWaves_addr, "HornetWaves"},
            {SkarrowBoss_Decide_addr, "Decide"},         {SkarrowBoss_DiveIn_addr, "DiveIn"},
            {SkarrowBoss_Pause_addr, "Pause"},           {SkarrowBoss_SwoopThrow_addr, "SwoopThrow"},
            {SkarrowBoss_AfterThrow_addr, "AfterThrow"}, {SkarrowBoss_FlyOff_addr, "FlyOff"},
            {SkarrowBoss_RiseThrow_addr, "RiseThrow"},   {SkarrowBoss_LeverRun_addr, "LeverRun"},
            {SkarrowBoss_LeverLand_addr, "LeverLand"},   {SkarrowBoss_LeverReach_addr, "LeverReach"},
            {SkarrowBoss_LeverPull_addr, "LeverPull"},   {SkarrowBoss_Hurt_addr, "Hurt"},
            {SkarrowBoss_Blink_addr, "Blink"},           {SkarrowBoss_Dying_addr, "Dying"},
            {SkarrowBoss_Dead_addr, "Dead"},
        };
        return wk::state_name(names, value);
    }

    // Half height: the elevator put just below it.
    static void near_half_height() {
        zn::store32(zn::load_ptr(g_Elevator) + kElevPosition, kBossMusicFrom - 40);
    }

    zt::FixtureRoutines fx;
};

TEST_F(SpaceA1Fight, WavesLeverThrowDeathAndTheStagesEnd) {
    start(stage());
    std::vector<std::string> states;
    std::vector<int> entered;  // the level frame each state of `states` was first seen in
    std::vector<int> waves;  // the level frames a wave came in
    size_t most_hornets = 0;
    int waited = 0, last_wave_timer = kFirstWaveFrames;
    bool shadow_on = true, pulled_down = false, shown_big = false;
    int32_t feather_thrown_x = 0, feather_x = 0;  // feather 0 at the throw and while the timer ran
    uint16_t exit_timer_at_death = 0;
    const uint8_t* rec = nullptr;
    uint8_t climbing_at_death = 0;
    int16_t accel_at_death = 0;
    play(kFrames, -1, [&](int level) {
        if (level < 1) return;
        if (level == kBossTakesOver) near_half_height();
        shadow_on &= machine.vdp.regs[12] == 0x89;
        rec = zn::load_ptr(g_Elevator);
        const size_t hornets = wk::objects_of(hornet::kRomHornet).size();
        most_hornets = std::max(most_hornets, hornets);
        const int wave_timer = s16(g_HornetWaveTimer);
        if (wave_timer > last_wave_timer) waves.push_back(level);
        if (wave_timer <= 0 && hornets == 2) ++waited;
        last_wave_timer = wave_timer;

        uint8_t* boss = first_of_class(kRomSkarrowClass);
        if (!boss) return;
        const std::string name = state_name(u32(boss + kObjStateRoutine));
        if (states.empty() || states.back() != name) {
            states.push_back(name);
            entered.push_back(level);
            if (name == "FlyOff" && states.size() > 1 && states[states.size() - 2] == "LeverPull")
                pulled_down = u8(rec + kElevClimbing) == 0;
            if (name == "Dead") {
                exit_timer_at_death = static_cast<uint16_t>(u16(g_SceneExitTimer));
                climbing_at_death = u8(rec + kElevClimbing);
                accel_at_death = s16(rec + kElevAccel);
            }
        }
        shown_big |= u8(boss + kSkBigShown) == 1 && u8(zn::load_ptr(boss + kSkBigRecord) + kRecFrame) != kNoFrame;
        const uint8_t* feather = zn::load_ptr(boss + kBossArea) + kFeathers;
        if (name == "AfterThrow" && !feather_thrown_x) feather_thrown_x = zn::s32(feather + kFeatherX);
        if (s16(zn::load_ptr(boss + kSkFeatherTimer) + kTimerState) >= 0) feather_x = zn::s32(feather + kFeatherX);
    });
    const std::vector<std::string> want = {
        "Start", "HornetWaves", "Decide",
        // the elevator climbs and bit 5 of the counter is set: the lever
        "LeverRun", "LeverLand", "LeverReach", "LeverPull", "FlyOff",
        // hit with 4 as it flies off
        "Blink", "FlyOff", "Decide",
        // the script's dive, swoop and throw; killed flying off
        "DiveIn", "Pause", "SwoopThrow", "AfterThrow", "FlyOff", "Blink", "Dying", "Dead"};
    EXPECT_EQ(states, want);
    // The waves: 120 frames after the start, then 20 apart, at most two
    // hornets at a time (the fourth waits for the gunner's next shot).
    EXPECT_EQ(waves, (std::vector<int>{122, 142, 162, 202}));
    EXPECT_LE(most_hornets, 2u);
    EXPECT_EQ(waited, 20);
    // Half height: the boss music at once, the first decision after +110's
    // wait of 10 (two steps a frame with two players).
    EXPECT_EQ(heard_count("stop 62, stop 60, stop 61, play 61"), 1u) << heard;
    ASSERT_EQ(entered.size(), want.size());
    EXPECT_EQ(entered[2], kBossTakesOver + 3) << "40 px at 9 px a step, two steps a frame";
    EXPECT_EQ(entered[3] - entered[2], 5) << "+110 of 10 counted by 2";
    // The throw sent the elevator down; the blink's runs come every third
    // step, two frames apart with the two-player step.
    EXPECT_TRUE(pulled_down);
    EXPECT_EQ(entered[9] - entered[8], 24) << "13 runs of the blink, two frames apart";
    EXPECT_GE(heard_count("stop 56, play 56"), 1u);
    EXPECT_EQ(heard_count("stop 170, play 170"), 1u);
    EXPECT_EQ(heard_count("stop 99, play 99"), 1u);
    EXPECT_EQ(heard_count("stop 252, play 252"), 1u);
    EXPECT_TRUE(shown_big);
    EXPECT_GT(std::abs(feather_x - feather_thrown_x), 8 * 256) << "the fan flew until the death held it";
    // The death: out of the view, the exit timer of 240 and the elevator
    // sent up with its speed and acceleration of 120; the stage ends
    // (play checks that the entry returned) with shadow/highlight off.
    EXPECT_GT(exit_timer_at_death, 200u);
    EXPECT_EQ(climbing_at_death, 1u);
    EXPECT_EQ(accel_at_death, kDeathLift);
    EXPECT_TRUE(shadow_on);
    EXPECT_EQ(machine.vdp.regs[12], 0x81);
}

// Two runs of the fight and a run restored from a snapshot taken in its
// middle (the dive after the lever attack) end with the same digest.
TEST_F(SpaceA1Fight, ARunRestoredFromASnapshotEndsTheSame) {
    expect_same_digest([&] { start(stage()); }, kFrames);
}

}  // namespace space_a1_fight_test
}  // namespace
