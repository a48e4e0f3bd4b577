// The Skrith fight played through Mirrane A5's own entry on the stage
// runner: the boss is set up with its claw, arm and sprite group, dragged in
// by the claw, runs its eleven listed steps (the waits, the creep, both
// blasts, the quake, the halt, the column, the ram, the exposure and the
// rise), is hit while exposed, flashes, is beaten, dragged off and blown up,
// and the claw pair that replaces it waits for the music's cue, walks in,
// drags the stage, walks to the gate, waits for the players to come back,
// pans the camera and turns into copies of the players.  The states at the
// key frames follow a hand-made table, and a run restored from a snapshot
// taken in the middle of the fight ends with the same digest.
//
// The players' state routine stands for their attacks and the stage's
// other actors (the stage spawns nothing from its placements but the
// boss): player 1 hits the boss whenever the boss is in the enemy body list
// and can be hit (8, then 16: the second hit ends the fight), gives the
// music's cue 20 frames after the pair starts waiting for it and stands
// for the maker's kill the passive claw waits for; both players walk back
// to the gate's side once the driving claw waits for them there.  Their
// counters live in the players' own records, so that snapshots carry them.
//
// The players are fixture heroes, not characters of the game, so the claws
// make no copy of them (Mirrane_SpawnCopy answers 0 for an object that is
// no character): the run takes the path without a copy, where each claw
// counts a wave kill and expires.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/enemies/bio_data.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/camera_record.h"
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

constexpr uint32_t kHeroCreate = 0x3F0100, kHeroState = 0x3F0110, kBossRecord = 0x3F0120, kPan = 0x3F0140;
constexpr uint32_t kHeroClass = 0x25F300, kStageRoot = 0x25F500, kCandyBase = 0x25F600;
constexpr uint32_t kHeroFrames = 0x25E000, kSteps = 0x25E400;
constexpr int16_t kFloorY = 1600, kBossX = 2576, kBossY = 1544;  // the held camera: (2032, 1432)

// The gunner's words, in player 1's record, and each player's count of
// frames since the driving claw waits at the gate.
constexpr uint32_t kHits = wk::kGunnerWords, kCueWait = kHits + 2, kMakerWait = kHits + 4, kBackWait = kHits + 6;
constexpr int8_t kFirstHit = 8, kLastHit = 16;
// Player 2 sets off for the gate 30 frames after player 1; both stop with
// their box A centred at 1780, inside the gate's 1822.
constexpr int kSecondSetsOff = 30, kCueAfter = 20, kMakerKillAfter = 20;
constexpr int16_t kBackAt = 1780, kWalkBack = -0x0300;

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

// The claw that drives the pair (its partner linked), or null.
uint8_t* driving_claw() {
    for (uint8_t* c : claws())
        if (u32(c + kClawPartner)) return c;
    return nullptr;
}

// The centre of a player's box A, as the gate's test takes it.
int centre_a(const uint8_t* p) { return (s16(p + kObjBoxA + kBoxLeft) + s16(p + kObjBoxA + kBoxRight)) >> 1; }

void gunner(uint8_t* g) {
    if (uint8_t* boss = first_of_class(kRomBossClass)) {
        const int hits = s16(g + kHits);
        if (hits < 2 && u32(boss + kObjBodyNode) != 0 && u16(boss + kObjHitCooldown) == 0) {
            wk::hurt(boss, g, hits == 0 ? kFirstHit : kLastHit);
            et::set16(g + kHits, static_cast<uint16_t>(hits + 1));
        }
    }
    // The music's cue 20 frames after a claw starts waiting for it; the
    // maker's kill 20 frames after the passive claw is left alone at the
    // gate.
    for (uint8_t* c : claws()) {
        const uint32_t st = u32(c + kObjStateRoutine);
        if (st == SkrithClaw_StateCue_addr) {
            et::set16(g + kCueWait, static_cast<uint16_t>(u16(g + kCueWait) + 1));
            if (u16(g + kCueWait) == kCueAfter) machine.z80_ram[kZ80DriverStatus + 19] = 1;
        }
        if (st == SkrithClaw_StateBecomeCopy_addr && !u32(c + kClawPartner)) {
            et::set16(g + kMakerWait, static_cast<uint16_t>(u16(g + kMakerWait) + 1));
            if (u16(g + kMakerWait) == kMakerKillAfter) et::set16(g_MirraneMakerKills, 1);
        }
    }
}

// Once the driving claw waits at the gate, back to the gate's side.
void walk_back(uint8_t* p) {
    const uint8_t* c = driving_claw();
    if (!c || u32(c + kObjStateRoutine) != SkrithClaw_StateBecomeCopy_addr) return;
    const int waited = u16(p + kBackWait);
    et::set16(p + kBackWait, static_cast<uint16_t>(waited + 1));
    const int sets_off = p == g_Player1.host() ? 0 : kSecondSetsOff;
    et::set16(p + kObjSpeedX, static_cast<uint16_t>(waited >= sets_off && centre_a(p) > kBackAt ? kWalkBack : 0));
}

class SkrithFight : public wk::EntryRunner {
protected:
    SkrithFight() {
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_fixture_hero(c, kHeroFrames, kHeroState);
            et::set32(c.ptr(0) + kObjNormalRoutine, kHeroState);  // where a hurt hands back
            et::set8(c.ptr(0) + kObjIndex, c.ptr(0) == g_Player2.host() ? 1 : 0);
            for (uint32_t w : {kHits, kCueWait, kMakerWait, kBackWait}) et::set16(c.ptr(0) + w, 0);
            return 0u;
        });
        fx.add(kHeroState, 1, [](const zt::RoutineCall& c) {
            if (c.ptr(0) == g_Player1.host()) gunner(c.ptr(0));
            walk_back(c.ptr(0));
            return 0u;
        });
        // The boss is made by the stage's first frame from its placement,
        // never by the spawn scan: its class's record set-up leaves the
        // record idle.  (A record left pending would let the scan, which the
        // defeat switches back on, make a second boss as soon as the camera
        // came near the placement.)
        fx.add(kBossRecord, 2, [](const zt::RoutineCall& c) {
            ObjBase_SetupRecord(c.ptr(0), c.ptr(1));
            et::set8(c.ptr(0) + kSpawnFlags, 0);
            return 0u;
        });
        fx.add(kPan, 7);  // the gate's camera routine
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

        // The classes: the parts over a root of the stage (whose expire
        // removes), the boss in the level's class list, the claw, the blast
        // and the debris carrier.
        wk::root_class_record(0, Obj_Remove_addr).place(kStageRoot);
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
            .slot(kClassSetupRecord, kBossRecord)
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

// What a claw of the pair shows when it enters a state.
struct PairSeen {
    int frame;  // the level frame
    int x;      // the driving claw's x in pixels
    int fg_scroll;
};

// From the first frame through the defeat to the claw pair's end; the
// level is told to end at kExitAt.
constexpr int kFrames = 1000, kExitAt = 960;

// The boss from its set-up through its eleven steps, the two hits while
// exposed and the defeat; then the claw pair.  Two players run two steps a
// frame, so a state's delay of n frames takes n / 2 level frames.
TEST_F(SkrithFight, FightsIsBeatenAndTheClawPairWalksToTheGate) {
    start(stage());
    std::vector<std::string> order;
    std::map<std::string, Seen> first;
    std::vector<std::string> pair_order;
    std::map<std::string, PairSeen> pair_first;
    int exposed_frames = 0, not_exposed = 0, boss_gone = -1, bosses_after = 0;
    int pair_spawned = -1, first_back = -1, both_back = -1, pan_at = -1, pair_gone = -1;
    uint32_t hook23_in_scroll = 0, hook26_in_scroll = 0;
    play(kFrames, kExitAt, [&](int level) {
        if (level >= kExitAt) return;
        uint8_t* boss = first_of_class(kRomBossClass);
        if (boss_gone < 0 && !boss && first.count("DefeatEnd")) {
            boss_gone = level;
            EXPECT_EQ(u8(g_SpawnEnabled), 1u);  // the spawn scan is on again
        }
        if (boss_gone >= 0) {
            if (boss) ++bosses_after;  // the placement makes no second boss
        } else if (boss) {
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
        if (boss_gone < 0) return;
        // The pair: the driving claw while it is there, then the passive
        // claw it hands its state to.
        const std::vector<uint8_t*> pair = claws();
        if (!pair.empty() && pair_spawned < 0) pair_spawned = level;
        if (pair_spawned >= 0 && pair.empty() && pair_gone < 0) pair_gone = level;
        uint8_t* driving = driving_claw();
        uint8_t* c = driving ? driving : pair.size() == 1 ? pair[0] : nullptr;
        if (c) {
            const std::string name = (driving ? "" : "passive ") + state_name(u32(c + kObjStateRoutine));
            if (pair_order.empty() || pair_order.back() != name) {
                pair_order.push_back(name);
                pair_first.emplace(name, PairSeen{level, static_cast<int32_t>(u32(c + kObjX)) >> 8, s16(g_FgScrollX)});
            }
            if (name == "StateScroll") {
                hook23_in_scroll = u32(g_SegTypeHooks + 4 * kSegHookHurtType);
                hook26_in_scroll = u32(g_SegTypeHooks + 4 * kSegHookPassType);
            }
        }
        if (pair_first.count("StateBecomeCopy")) {
            const int back = (centre_a(g_Player1.host()) <= kClawBackX) + (centre_a(g_Player2.host()) <= kClawBackX);
            if (first_back < 0 && back >= 1) first_back = level;
            if (both_back < 0 && back == 2) both_back = level;
        }
        if (pan_at < 0 && !fx.calls_to(kPan).empty()) {
            pan_at = level;
            // In the same frame: the hooks cleared, the driving claw gone
            // with its wave kill, the passive one and the shake stopped.
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * kSegHookGateType), 0u);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * kSegHookPassType), 0u);
            EXPECT_EQ(driving, nullptr);
            ASSERT_EQ(pair.size(), 1u);
            EXPECT_EQ(s16(pair[0] + kClawSpeed), 0);
            EXPECT_EQ(u32(pair[0] + kClawMotion), 0u);
            EXPECT_EQ(u32(g_CamShake), 0u);
            EXPECT_EQ(s16(g_MirraneWaveKills), 1);
            EXPECT_EQ(s16(g_MirraneMakerKills), 0);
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
    EXPECT_EQ(heard_count("stop 48, play 48"), 1u) << heard;  // the fight's song
    EXPECT_EQ(heard_count("stop 55, play 55"), 2u) << heard;  // the hits
    EXPECT_EQ(heard_count("play 115"), 1u) << heard;          // the second debris
    EXPECT_EQ(heard_count("stop 53, play 53"), 1u) << heard;  // the column crumbles

    // 60 frames after the clear the boss expires and a new pair comes, with
    // the spawn scan on again and no second boss from the placement.
    EXPECT_EQ(boss_gone, first["DefeatEnd"].frame + 60 / 2 + 1);
    EXPECT_EQ(pair_spawned, boss_gone);
    EXPECT_EQ(bosses_after, 0);

    // The pair: the cue, the walk into the view, the drag, the walk to the
    // gate, the wait for the players and the copies it cannot make.
    EXPECT_EQ(pair_order, (std::vector<std::string>{"StateCue", "StateEnterView", "StateScrollStart", "StateScroll",
                                                    "StateWalkTo", "StateBecomeCopy", "passive StateBecomeCopy"}));
    const int cx = 2032;  // the held camera
    EXPECT_EQ(pair_first["StateCue"].frame, pair_spawned);
    EXPECT_EQ(pair_first["StateEnterView"].frame, pair_spawned + kCueAfter);
    EXPECT_GE(pair_first["StateScrollStart"].x, cx + 48);  // inside the view's band
    EXPECT_LE(pair_first["StateScrollStart"].x, cx + 324);
    EXPECT_EQ(pair_first["StateScroll"].frame, pair_first["StateScrollStart"].frame + 1);
    EXPECT_EQ(hook23_in_scroll, 0x00163Au);
    EXPECT_EQ(hook26_in_scroll, 0x001632u);
    // 80 frames of drag, then until the stride takes the end of the scroll
    // (the foreground within one pull of g_SceneVar3B20, rx - 544 = 2032).
    EXPECT_GE(pair_first["StateWalkTo"].frame - pair_first["StateScroll"].frame, 80 / 2);
    EXPECT_GE(pair_first["StateWalkTo"].fg_scroll, cx);
    EXPECT_LT(pair_first["StateWalkTo"].fg_scroll - 3, cx);
    EXPECT_LE(std::abs(pair_first["StateBecomeCopy"].x - kClawGateX), 5);
    // One player back is not enough; the pan comes in the frame after the
    // second is back (the claws, made after the players, run before them).
    EXPECT_LT(first_back, both_back);
    EXPECT_EQ(pan_at, both_back + 1);
    const std::vector<zt::RoutineCall> pans = fx.calls_to(kPan);
    ASSERT_EQ(pans.size(), 1u);
    EXPECT_EQ(pans[0].args, (std::vector<uint32_t>{zn::load32(g_Camera) & 0xFFFFFF, 1514, 1440, 2, 2, 1, 1}));
    // The passive claw takes the state at once, waits for the maker's kill,
    // counts a second wave kill and expires.
    EXPECT_EQ(pair_first["passive StateBecomeCopy"].frame, pan_at);
    EXPECT_EQ(pair_gone, pan_at + kMakerKillAfter);
    EXPECT_EQ(s16(g_MirraneWaveKills), 2);
    EXPECT_EQ(s16(g_MirraneMakerKills), 1);
    // The camera kept the fixed mode and the claw's apply step of the
    // scroll's end; hook 23 went at the end of the drag.
    uint8_t* cam = zn::load_ptr(g_Camera);
    EXPECT_EQ(u32(cam + kCamFrame), 0x004412u);
    EXPECT_EQ(u32(cam + kCamApply), SkrithClaw_CamApply_addr);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * kSegHookHurtType), 0u);
}

// Two runs from the first frame to the claw pair's end, and a run restored
// from a snapshot taken in the middle of the fight (between the two hits),
// end with the same digest.
TEST_F(SkrithFight, ARunRestoredFromASnapshotEndsTheSame) {
    expect_same_digest([&] { start(stage()); }, 900, 260);
}

}  // namespace skrith_fight_test
}  // namespace
