// The Skrith fight played through Mirrane A5's own entry on the stage
// runner: the boss is set up with its claw, arm and sprite group, dragged in
// by the claw, runs its eleven listed steps (the waits, the creep, both
// blasts, the quake, the halt, the column, the ram, the exposure and the
// rise), is hit while exposed, flashes, is beaten, dragged off and blown up,
// and the claw pair that replaces it waits for the music's cue, walks in,
// drags the stage and walks to the gate.  The states at the key frames
// follow a hand-made table, and a run restored from a snapshot taken in the
// middle of the fight ends with the same digest.
//
// Player 1's state routine stands for the players' attacks and the
// stage's other actors (the stage spawns nothing from its placements but
// the boss): it hits the boss whenever the boss is in the enemy body list
// and can be hit (8, then 16: the second hit ends the fight) and gives the
// music's cue 20 frames after the pair starts waiting for it.  Its counters
// live in the player's own record, so that snapshots carry them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/enemies/bio_data.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/object_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/players/player_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/mirrane/skrith_data.h"
#include "game/mirrane/skrith_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/game_objects.h"
#include "tests/support/sprite_art.h"

namespace {
namespace skrith_fight_test {

using namespace skrith;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kHeroCreate = 0x3F0100, kHeroState = 0x3F0110, kPan = 0x3F0140;
constexpr uint32_t kHeroClass = 0x25F300, kStageRoot = 0x25F500, kCandyBase = 0x25F600;
constexpr uint32_t kHeroFrames = 0x25E000, kSteps = 0x25E400;
constexpr int16_t kFloorY = 1600, kBossX = 2576, kBossY = 1544;  // the held camera: (2032, 1432)

// The gunner's words, in player 1's record.
constexpr uint32_t kHits = wk::kGunnerWords, kCueWait = kHits + 2;
constexpr int8_t kFirstHit = 8, kLastHit = 16;

using wk::first_of_class;
using wk::table_object;

// The claws in use, in table order.
std::vector<uint8_t*> claws() {
    std::vector<uint8_t*> found;
    for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
        uint8_t* o = table_object(i);
        if (o && (u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == kRomClawClass) found.push_back(o);
    }
    return found;
}

uint32_t gunner(uint8_t* g) {
    if (uint8_t* boss = first_of_class(kRomBossClass)) {
        const int hits = s16(g + kHits);
        if (hits < 2 && u32(boss + kObjBodyNode) != 0 && u16(boss + kObjHitCooldown) == 0) {
            wk::hurt(boss, g, hits == 0 ? kFirstHit : kLastHit);
            et::set16(g + kHits, static_cast<uint16_t>(hits + 1));
        }
    }
    // The music's cue 20 frames after a claw starts waiting for it.
    for (uint8_t* c : claws()) {
        if (u32(c + kObjStateRoutine) == SkrithClaw_StateCue_addr) {
            et::set16(g + kCueWait, static_cast<uint16_t>(u16(g + kCueWait) + 1));
            if (u16(g + kCueWait) == 20) machine.z80_ram[kZ80DriverStatus + 19] = 1;
        }
    }
    return 0;
}

class SkrithFight : public wk::EntryRunner {
protected:
    SkrithFight() {
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_fixture_hero(c, kHeroFrames, kHeroState);
            et::set32(c.ptr(0) + kObjNormalRoutine, kHeroState);  // where a hurt hands back
            et::set8(c.ptr(0) + kObjIndex, c.ptr(0) == g_Player2.host() ? 1 : 0);
            for (uint32_t w : {kHits, kCueWait}) et::set16(c.ptr(0) + w, 0);
            return 0u;
        });
        fx.add(kHeroState, 1, [](const zt::RoutineCall& c) { return c.ptr(0) == g_Player1.host() ? gunner(c.ptr(0)) : 0u; });
        fx.add(kPan, 7);  // the gate's camera routine (the run ends before the pair reaches it)
    }

    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
        machine.z80_ram[kZ80DriverStatus + 19] = 0;
        // The values the fight stores where they differ from their targets.
        wk::put_jump_stub(0x001C6A, SkrithClaw_Stride_addr);
        wk::put_jump_stub(0x001C72, SkrithClaw_StateHold_addr);
        wk::put_jump_stub(0x00163A, MirraneA5_SegHookHurt_addr);
        wk::put_jump_stub(0x001632, MirraneA5_SegHookPass_addr);
        wk::put_jump_stub(0x004412, Cam_Update_addr);
        put_long(kRomCamPanRoutine, kPan);

        // The classes: the parts over a root of the stage, the boss in the
        // level's class list, the claw, the blast and the debris carrier.
        wk::root_class_record().place(kStageRoot);
        wk::root_class_record(kHeroCreate).slot(kClassSize, ObjBase_Size_addr).place(kHeroClass);
        wk::root_class_record(SkrithPart_Init_addr)
            .parent(kStageRoot)
            .slot(kClassSize, SkrithPart_Size_addr)
            .slot(kClassUpdate, SkrithPart_Update_addr)
            .slot(kClassDraw, SkrithPart_Draw_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomPartClass);
        wk::derived_class_record(kRomPartClass, SkrithArm_Size_addr, SkrithArm_Init_addr)
            .slot(kClassUpdate, SkrithPart_Update_addr)
            .slot(kClassDraw, SkrithArm_Draw_addr)
            .place(kRomArmClass);
        wk::derived_class_record(kRomPartClass, SkrithHurtZones_Size_addr, SkrithHurtZones_Init_addr)
            .slot(kClassUpdate, SkrithHurtZones_Update_addr)
            .place(kRomHurtZonesClass);
        wk::level_class_record(SkrithBoss_Init_addr)
            .parent(kRomPartClass)
            .slot(kClassSize, SkrithBoss_Size_addr)
            .slot(kClassUpdate, SkrithBoss_Update_addr)
            .slot(kClassDraw, SkrithPart_Draw_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomBossClass);
        wk::derived_class_record(kStageRoot, SkrithClaw_Size_addr, SkrithClaw_Init_addr)
            .slot(kClassUpdate, SkrithClaw_Update_addr)
            .slot(kClassMotion, SkrithClaw_Drive_addr)
            .slot(kClassDraw, SkrithClaw_Draw_addr)
            .slot(kClassExpire, SkrithClaw_Expire_addr)
            .place(kRomClawClass);
        wk::derived_class_record(kStageRoot, SkrithBlast_Size_addr, SkrithBlast_Init_addr).place(kRomBlastClass);
        wk::derived_class_record(kStageRoot, ObjBase_Size_addr, ObjBase_Create_addr).place(kRomPlainObject);

        // The group's and the column's descriptors over the eye-candy base.
        put_long(kRomGroupDesc + kDescCreate, SkrithSpriteGroup_Create_addr);
        put_long(kRomGroupDesc + kDescStep, SkrithSpriteGroup_Step_addr);
        put_long(kRomGroupDesc + kDescDraw, SkrithSpriteGroup_Draw_addr);
        put_long(kRomGroupDesc + kDescDestroy, SkrithSpriteGroup_Destroy_addr);
        zt::ClassRecord()
            .slot(kCandyClassCreate, ICandy_Create_addr)
            .slot(kCandyClassUpdate, ICandy_Update_addr)
            .slot(kCandyClassDraw, ICandy_Draw_addr)
            .slot(kCandyClassLeave, ICandy_Remove_addr)
            .place(kCandyBase);
        zt::ClassRecord()
            .parent(kCandyBase)
            .slot(kDescSpawn, ICandy_Spawn_addr)
            .slot(kCandyClassCreate, SkrithColumn_Init_addr)
            .slot(kCandyClassUpdate, SkrithColumn_Update_addr)
            .slot(kCandyClassDraw, SkrithColumn_Draw_addr)
            .slot(kCandyClassLeave, ICandy_Remove_addr)
            .place(kRomColumnDesc);
        for (int i = 0; i < 3; ++i) {
            std::vector<uint8_t> bytes(kGroupAnimBytes, 0);
            bytes[kAnimFrames] = 2, bytes[kAnimTicks + 1] = 4;
            bytes[kAnimFirstFrame] = static_cast<uint8_t>(1 + i), bytes[kAnimFirstFrame + 2] = static_cast<uint8_t>(4 + i);
            et::rom_put(kRomGroupAnims + kGroupAnimBytes * i, bytes);
        }

        // Art and scripts.
        zt::FrameTable hero(24);
        hero.frame({.box_a = {-8, -32, 8, 0}, .box_b = {-8, -32, 8, 0}, .pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
        hero.place(kHeroFrames);
        const auto art = zt::box_frames;
        art(8, {-32, -32, 32, 32}).place(kRomBossFrames);
        art(8, {-16, -16, 16, 16}).place(kRomArmFrames);
        art(4, {-8, -8, 8, 8}).place(kRomBlastFrames);
        for (uint32_t at : {mirrane::kRomA5ArtA, mirrane::kRomA5ArtB, mirrane::kRomA5ClawArt, mirrane::kRomA5ArtD})
            art(2, {-8, -8, 8, 8}).place(at);
        // The hurt animation outlasts the 5 frames before the hurt's
        // recovery, which then waits for its release.
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}, {0, 1}, {0, 2}}}.place(
            kRomAnimHurt);
        zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(kRomAnimIdle);  // loops
        for (uint32_t at : {kRomAnimBlast, kRomAnimQuake, kRomAnimColumnRoar,
                            kRomAnimColumnReturn, kRomAnimRise, kRomAnimDefeat, kRomAnimDefeatWait, kRomBlastHang,
                            kRomBlastFall, kRomColumnStand, kRomColumnStruck})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        for (uint32_t at : {kRomShakeStrike, kRomShakeJolt}) et::rom_put(at, {1, 0xFF, 0xFF, 1, 0x64, 0});
        et::rom_put_words(kRomClawPieces, {0, 0, 0, 0, 8, 0, 0, 0, 0, static_cast<uint16_t>(-32), 0, 0, 8, 0xFFE0, 0, 0});
        std::vector<uint16_t> sine;
        for (int a = 0; a < 90; ++a) sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
        et::rom_put_words(kRomSineTable, sine);

        // The stage's palette cycle (paced by the boss's health bar): colour
        // 3 from a list of two.
        std::vector<uint8_t> cycle = {0, 0, 0, 12, 5, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x01, 0x11, 0x02, 0x22, 0xFF, 0xFF};
        cycle.resize(mirrane::kA5CycleBytes, 0xFF);
        et::rom_put(mirrane::kRomA5Cycle, cycle);

        // All eleven steps, in the cartridge's order.
        wk::JumpLists lists;
        lists.put(kRomStepList,
                  {SkrithBoss_StepWait60_addr, SkrithBoss_StepWait30_addr, SkrithBoss_StepCreep_addr,
                   SkrithBoss_BlastA_addr, SkrithBoss_BlastB_addr, SkrithBoss_Quake_addr, SkrithBoss_StepHalt_addr,
                   SkrithBoss_Column_addr, SkrithBoss_Ram_addr, SkrithBoss_Expose_addr, SkrithBoss_Rise_addr});
    }

    static void put_long(uint32_t at, uint32_t v) {
        et::rom_put_words(at, {static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v)});
    }

    // A5 on a level of 90 x 56 blocks: a floor at 1600 across, the boss
    // placed, a type-22 segment in the body's picture, the
    // players started on the floor in the arena.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(mirrane::kRomA5Fg, mirrane::kRomA5Bg, mirrane::kRomA5Segments,
                                      mirrane::kRomA5Classes, entry(Scene_MirraneA5));
        s.player1 = s.player2 = kHeroClass;
        wk::StageData& d = s.data;
        d.fg = zt::random_level_map(90, 56, 30, 60, mirrane::kRomA5Fg);
        for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x87FF);
        d.segments = zt::SegmentList();
        d.segments.floor(0, kFloorY, 2880, kFloorY);
        d.segments.segment(kZoneSegType, 2400, 1480, 2460, 1500);
        d.placements = {{.cls = 0, .x = 2150, .y = kFloorY, .words = {1}},
                        {.cls = 0, .x = 2250, .y = kFloorY, .words = {2}},
                        {.cls = 1, .x = kBossX, .y = kBossY}};
        d.classes.push_back(kRomBossClass);
        et::rom_put(mirrane::kRomA5FgTiles, wk::level_descriptor(d.fg, d.fg_colour, d.placements));
        return s;
    }

    // The boss's state by name.
    static std::string state_name(uint32_t value) {
        static const std::map<uint32_t, std::string> names = {
#define SKRITH_NAME(name) {name##_addr, #name},
            SKRITH_NAME(SkrithBoss_StateSetup) SKRITH_NAME(SkrithBoss_StateEnter) SKRITH_NAME(SkrithBoss_StateAdvance)
            SKRITH_NAME(SkrithBoss_StateArrive) SKRITH_NAME(SkrithBoss_StepWait60) SKRITH_NAME(SkrithBoss_StepWait30)
            SKRITH_NAME(SkrithBoss_StepCreep) SKRITH_NAME(SkrithBoss_BlastA) SKRITH_NAME(SkrithBoss_BlastAFire)
            SKRITH_NAME(SkrithBoss_BlastB) SKRITH_NAME(SkrithBoss_BlastBFire) SKRITH_NAME(SkrithBoss_BlastEnd)
            SKRITH_NAME(SkrithBoss_Quake) SKRITH_NAME(SkrithBoss_QuakeLand) SKRITH_NAME(SkrithBoss_QuakeOn)
            SKRITH_NAME(SkrithBoss_QuakeOff) SKRITH_NAME(SkrithBoss_StepHalt) SKRITH_NAME(SkrithBoss_Column)
            SKRITH_NAME(SkrithBoss_ColumnRoar) SKRITH_NAME(SkrithBoss_ColumnCharge)
            SKRITH_NAME(SkrithBoss_ColumnImpact) SKRITH_NAME(SkrithBoss_ColumnReturn)
            SKRITH_NAME(SkrithBoss_DustBurst) SKRITH_NAME(SkrithBoss_Ram) SKRITH_NAME(SkrithBoss_RamWait)
            SKRITH_NAME(SkrithBoss_RamImpact) SKRITH_NAME(SkrithBoss_RamRecoil) SKRITH_NAME(SkrithBoss_RamSettle)
            SKRITH_NAME(SkrithBoss_Expose) SKRITH_NAME(SkrithBoss_ExposeRetreat) SKRITH_NAME(SkrithBoss_ExposeEnd)
            SKRITH_NAME(SkrithBoss_Rise) SKRITH_NAME(SkrithBoss_RiseStep) SKRITH_NAME(SkrithBoss_Hurt)
            SKRITH_NAME(SkrithBoss_HurtRecover) SKRITH_NAME(SkrithBoss_DefeatStart) SKRITH_NAME(SkrithBoss_DefeatPush)
            SKRITH_NAME(SkrithBoss_DefeatWait) SKRITH_NAME(SkrithBoss_DefeatBlast)
            SKRITH_NAME(SkrithBoss_DefeatSlide) SKRITH_NAME(SkrithBoss_DefeatBurst) SKRITH_NAME(SkrithBoss_DefeatHide)
            SKRITH_NAME(SkrithBoss_DefeatPull) SKRITH_NAME(SkrithBoss_DefeatClear) SKRITH_NAME(SkrithBoss_DefeatEnd)
            SKRITH_NAME(SkrithClaw_StateCue) SKRITH_NAME(SkrithClaw_StateEnterView)
            SKRITH_NAME(SkrithClaw_StateScrollStart) SKRITH_NAME(SkrithClaw_StateScroll)
            SKRITH_NAME(SkrithClaw_StateWalkTo) SKRITH_NAME(SkrithClaw_StateBecomeCopy)
            SKRITH_NAME(SkrithClaw_StateHold)
#undef SKRITH_NAME
        };
        for (uint32_t i = 0; i < 11; ++i)
            if (value == wk::JumpLists::entry(kRomStepList, i)) return "step " + std::to_string(i);
        const std::string name = wk::state_name(names, value);
        return name.substr(name.find('_') + 1);
    }

    zt::FixtureRoutines fx;
};

struct Seen {
    int frame;     // the level frame the state was stored in
    int delay;     // its delay then
    int offset_x;  // g_SkrithBossOffsetX in pixels
    int health;
};

// Through the defeat to the claw pair at the gate; the level is told to
// end at kExitAt (the boss's placement would spawn it again once the pair
// has dragged the stage back over it).
constexpr int kFrames = 860, kExitAt = 790;

// The boss from its set-up through its eleven steps, the two hits while
// exposed and the defeat; then the claw pair.  Two players run two steps a
// frame, so a state's delay of n frames takes n / 2 level frames.
TEST_F(SkrithFight, FightsIsBeatenAndTheClawPairWalksToTheGate) {
    start(stage());
    std::vector<std::string> order;
    std::map<std::string, Seen> first;
    std::vector<std::string> pair_order;
    int exposed_frames = 0, not_exposed = 0, pair_spawned = -1;
    play(kFrames, kExitAt, [&](int level) {
        if (level >= kExitAt) return;
        // The fight ends at DefeatEnd; a boss the stage's placement makes
        // again later (its placement is not used up yet) is not this fight's.
        uint8_t* boss = first.count("DefeatEnd") ? nullptr : first_of_class(kRomBossClass);
        if (boss) {
            const std::string name = state_name(u32(boss + kObjStateRoutine));
            if (order.empty() || order.back() != name) {
                order.push_back(name);
                first.emplace(name, Seen{level, s16(boss + kObjStateDelay),
                                         static_cast<int32_t>(u32(g_SkrithBossOffsetX)) >> 8, s16(boss + kObjHealth)});
            }
            // In the enemy body list only while exposed (and in the frame
            // of a hit, whose hurt runs in the boss's next update).
            if (u32(boss + kObjBodyNode)) {
                ++exposed_frames;
                const uint32_t st = u32(boss + kObjStateRoutine);
                if (st != wk::JumpLists::entry(kRomStepList, 9) && st != SkrithBoss_ExposeRetreat_addr &&
                    st != SkrithBoss_Hurt_addr)
                    ++not_exposed;
            }
        }
        // The pair's driving claw: the one that does not hold.
        for (uint8_t* c : claws()) {
            const uint32_t st = u32(c + kObjStateRoutine);
            if (!first.count("DefeatEnd") || st == SkrithClaw_StateHold_addr || st == 0x001C72) continue;
            if (pair_spawned < 0) pair_spawned = level;
            const std::string name = state_name(st);
            if (pair_order.empty() || pair_order.back() != name) pair_order.push_back(name);
        }
    });
    const std::vector<std::string> want = {
        "StateSetup", "StateEnter", "StateAdvance", "StateArrive",
        "step 0", "step 1", "step 2",                             // the waits and the creep
        "step 3", "BlastAFire", "BlastEnd", "step 4", "BlastBFire", "BlastEnd",
        "step 5", "QuakeLand", "QuakeOn", "QuakeOff", "step 6",  // the quake, the halt
        "step 7", "ColumnRoar", "ColumnCharge", "ColumnImpact", "ColumnReturn",
        "step 8", "RamWait", "RamImpact", "RamRecoil", "RamSettle",
        "step 9", "Hurt", "HurtRecover", "step 9", "ExposeRetreat", "Hurt", "HurtRecover",  // exposed: two hits
        "DefeatStart", "DefeatPush", "DefeatWait", "DefeatBlast", "DefeatSlide", "DefeatBurst", "DefeatHide",
        "DefeatPull", "DefeatClear", "DefeatEnd"};
    EXPECT_EQ(order, want);
    // Enter waits 120 frames; the body is dragged in until it stands within
    // 4 px of 304, and the first step follows.
    EXPECT_EQ(first["StateAdvance"].delay, 120);
    EXPECT_EQ(first["StateArrive"].frame - first["StateAdvance"].frame, 120 / 2 + 1);
    EXPECT_LT(std::abs(first["step 0"].offset_x - 304), 5);
    // The waits: 60 and 30 frames.
    EXPECT_EQ(first["step 1"].delay, 60);
    EXPECT_EQ(first["step 2"].frame - first["step 1"].frame, 60 / 2 + 1);
    EXPECT_EQ(first["step 2"].delay, 30);
    EXPECT_EQ(first["step 3"].frame - first["step 2"].frame, 30 / 2 + 1);
    // The column waits for the body at 452 px, the ram recoils from the
    // struck column and hands on 10 frames later.
    EXPECT_GE(first["ColumnImpact"].offset_x, 452);
    EXPECT_EQ(first["step 9"].delay, 10);
    // Hit only while exposed: 8 leaves 16, the same step starts again 10
    // frames after the 5 of the flash, and 16 more ends the fight.
    EXPECT_EQ(not_exposed, 0);
    EXPECT_GT(exposed_frames, 0);
    EXPECT_EQ(first["Hurt"].health, 24 - kFirstHit);
    EXPECT_EQ(first["HurtRecover"].delay, 5);
    EXPECT_EQ(first["DefeatStart"].health, 0);
    // The defeat's pushes and pulls: to 434, back to 424, off to 104.
    EXPECT_GE(first["DefeatWait"].offset_x, 434);
    EXPECT_LE(first["DefeatBurst"].offset_x, 424);
    EXPECT_LE(first["DefeatEnd"].offset_x, 104);
    EXPECT_EQ(first["DefeatEnd"].delay, 60);
    // 60 frames later a new pair, which waits for the music's cue, walks
    // into view, drags the stage and walks to the gate.
    EXPECT_EQ(pair_spawned, first["DefeatEnd"].frame + 60 / 2 + 1);
    EXPECT_EQ(pair_order, (std::vector<std::string>{"StateCue", "StateEnterView", "StateScrollStart", "StateScroll",
                                                    "StateWalkTo"}));
    EXPECT_EQ(heard_count("stop 48, play 48"), 1u) << heard;  // the fight's song
    EXPECT_EQ(heard_count("stop 55, play 55"), 2u) << heard;  // the hits
    EXPECT_EQ(heard_count("play 115"), 1u) << heard;          // the second debris
    EXPECT_EQ(heard_count("stop 53, play 53"), 1u) << heard;  // the column crumbles
}

// Two runs of the fight, and a run restored from a snapshot taken in its
// middle (the boss exposed), end with the same digest.
TEST_F(SkrithFight, ARunRestoredFromASnapshotEndsTheSame) {
    expect_same_digest([&] { start(stage()); }, 520, 260);
}

}  // namespace skrith_fight_test
}  // namespace
