// Umbrasi B2 played through its own entry on the stage runner with the real
// boulders, rubble, B2 boss and Tuskettes: the boss settles on its perch
// and runs the rain while two Brunoks wait at the foot of the climb; the
// boulders bounce down the floors, crack a row of blocks until it breaks
// into rubble and hurt the players; the players climb onto the platform,
// the fight starts (camera lock, music 35, floors solid), a whole attack
// cycle runs (lifts and throws, runners, exposures), a thrown boulder is
// shattered, and the defeat sets the exit timer that ends the stage.  The
// boss's states follow a hand-made table, and a run restored from a
// snapshot in the middle ends with the same digest.
//
// A fixture gunner stands for the players' attacks and climb: once rubble
// lies in the pool during the approach it lifts both players onto the
// platform; it shatters the first released boulder of the fight, and hurts
// the boss through its slot +38 whenever a hit window is open (10, then
// 25).  Its flags live in its own object, so that snapshots carry them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/enemies/debris_data.h"
#include "game/kit/camera_record.h"
#include "game/umbrasi/boulder_data.h"
#include "game/umbrasi/boulder_routines.h"
#include "game/umbrasi/tuskette_data.h"
#include "game/umbrasi/tuskette_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "tests/effects/enemy_kit.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"
#include "tests/support/stage_characters.h"

namespace {
namespace b2_fight_test {

using et::s16;
using et::u16;
using et::u32;
using et::u8;
namespace bd = boulder;
namespace tk = tuskette;

constexpr uint32_t kGunnerCreate = 0x3F0140, kGunnerState = 0x3F0150;
constexpr uint32_t kGunnerClass = 0x25F400, kStageRoot = 0x25F500;
constexpr uint32_t kGunnerFlags = wk::kGunnerWords;  // word in the gunner's own object
constexpr uint16_t kClimbed = 1, kShattered = 2, kFirstHit = 4, kSecondHit = 8;
constexpr int kFootY = 736, kPlatformY = 224, kPerchY = 128, kBossX = 320;
constexpr int kCrackRow = 19, kCrackTop = 32 * kCrackRow;
constexpr uint16_t kCrackEntry = umbrasi::kCrackFirstBlock | 0x1000;  // block 8, hook class 2

using wk::table_object;

std::vector<uint8_t*> of_class(uint32_t cls) {
    std::vector<uint8_t*> found;
    for (uint32_t i = 0; i < u16(g_ObjCount); ++i) {
        uint8_t* o = table_object(i);
        if (o && obj_in_play(o) && u32(o + kObjClass) == cls) found.push_back(o);
    }
    return found;
}

uint8_t* the_boss() {
    const auto b = of_class(bd::kRomBossClass);
    return b.empty() ? nullptr : b[0];
}

using wk::hurt;

uint32_t gunner(uint8_t* g) {
    const uint16_t flags = static_cast<uint16_t>(u16(g + kGunnerFlags));
    uint8_t* boss = the_boss();
    if (!boss) return 0;
    const uint32_t state = u32(boss + kObjStateRoutine);
    // The climb, once rubble lies in the pool.
    if (!(flags & kClimbed) && state == UmbrasiB2Boss_StateApproach_addr && u16(g_BoulderDebrisCount) > 0) {
        int x = 312;
        for (uint8_t* p : {g_Player1.host(), g_Player2.host()}) {
            et::set32(p + kObjX, static_cast<uint32_t>(x << 8));
            et::set32(p + kObjY, static_cast<uint32_t>((kPlatformY - 24) << 8));
            et::set16(p + kObjSpeedX, 0);
            et::set16(p + kObjSpeedY, 0);
            et::set32(p + kObjSegment, 0);
            zn::or16(p + kObjStateWord, kStateAirborne);
            x = 328;
        }
        zn::or16(g + kGunnerFlags, kClimbed);
    }
    // The first boulder released once the camera has come up with the
    // players (the cycle's second half) is shattered.
    if ((flags & kClimbed) && !(flags & kShattered) && u8(boss + bd::kBossCycle) >= 5) {
        for (uint8_t* b : of_class(bd::kRomBoulderClass)) {
            if (u32(b + kObjStateRoutine) != Boulder_StateBounce_addr || s16(b + bd::kShattered) != 0) continue;
            hurt(b, g, 5);
            zn::or16(g + kGunnerFlags, kShattered);
            break;
        }
    }
    // Hits while a window is open.
    if (u32(boss + kObjBodyNode) != 0 && u16(boss + kObjHitCooldown) == 0) {
        if (!(flags & kFirstHit)) {
            hurt(boss, g, 10);
            zn::or16(g + kGunnerFlags, kFirstHit);
        } else if (!(flags & kSecondHit)) {
            hurt(boss, g, 25);
            zn::or16(g + kGunnerFlags, kSecondHit);
        }
    }
    return 0;
}

class B2Fight : public wk::EntryRunner {
protected:
    B2Fight() {
        fx.add(kGunnerCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_gunner(c, kGunnerState);
            return 0u;
        });
        fx.add(kGunnerState, 1, [](const zt::RoutineCall& c) { return gunner(c.ptr(0)); });
    }

    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
        wk::root_class_record(0, Obj_Remove_addr).place(kStageRoot);
        wk::level_class_record(kGunnerCreate).slot(6, ObjBase_Size_addr).place(kGunnerClass);
        wk::level_class_record(UmbrasiB2Boss_Init_addr)
            .parent(kStageRoot)
            .slot(6, UmbrasiB2Boss_Size_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassSetupRecord, UmbrasiB2Boss_SpawnSetup_addr)
            .slot(kClassUpdate, UmbrasiB2Boss_FrameStep_addr)
            .slot(kClassTakeDamage, UmbrasiB2Boss_Hurt_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(bd::kRomBossClass);
        wk::level_class_record(Boulder_Init_addr)
            .parent(kStageRoot)
            .slot(6, Boulder_Size_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassUpdate, Boulder_FrameStep_addr)
            .slot(kClassMotion, Boulder_Move_addr)
            .slot(kClassDraw, Boulder_Draw_addr)
            .slot(kClassTakeDamage, Boulder_Hurt_addr)
            .slot(kClassDeactivate, Boulder_Deactivate_addr)
            .slot(kClassExpire, Boulder_Expire_addr)
            .slot(kClassLoad, Boulder_LevelInit_addr)
            .place(bd::kRomBoulderClass);
        wk::level_class_record(Tuskette_Init_addr)
            .parent(kStageRoot)
            .slot(6, Tuskette_Size_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassMotion, Tuskette_Move_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .slot(kClassLoad, Tuskette_LoadSprites_addr)
            .place(tk::kRomTusketteClass);

        // Art: every frame a 16 px piece with its boxes round the point; the
        // boulders' and the Tuskettes' frames hit with their box.
        const auto art = [](int frames, std::array<int8_t, 4> box, bool hits) {
            zt::FrameTable t(24);
            for (int f = 0; f < frames; ++f)
                t.frame({.box_a = {box[0], box[1], box[2], box[3]},
                         .box_b = {box[0], box[1], box[2], box[3]},
                         .pieces = {{.dx = -8, .dy = -16, .size = 0x5}},
                         .words = hits ? zt::hit_box(box[0], box[1], box[2], box[3]) : std::vector<uint16_t>{},
                         .hit_box = hits});
            return t;
        };
        art(10, {-24, -32, 24, 0}, false).place(bd::kRomBossFrames);
        for (uint32_t at : {bd::kRomDustArt, bd::kRomDebrisArt}) art(10, {-8, -16, 8, 0}, false).place(at);
        for (uint32_t at : {bd::kRomBodyArt, tk::kRomTusketteArt}) art(10, {-8, -16, 8, 0}, true).place(at);
        for (uint32_t at : {bd::kRomBossIdle, bd::kRomBodyScript, tk::kRomRestScript, tk::kRomWalkScript, tk::kRomLeapScript})
            zt::AnimScript{.step = 4, .entries = {{0, 0}, {0, 1}}}.place(at);
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}, {0, 3}}}.place(bd::kRomBossLift);
        zt::AnimScript{.flags = bd::kDustOnce, .step = 3, .entries = {{0, 5}, {0, 6}}}.place(bd::kRomDustScript);
        for (uint32_t at : {bd::kRomShakeNear, bd::kRomShakeFar}) et::rom_put(at, {1, 0xFF, 0xFF, 1, kShakeEnd});
        et::rom_put_words(umbrasi::kRomB2RainDelays, {40, 70, 0xFFFF});
        ek::put_debris_pattern(debris::kRomPattern1, {{-8, 0}, {8, 0}});
    }

    // The climb: the foot floor, a floor of layer 2 that the rain's
    // boulders meet first, the cracking row (type 20, layer 1) above the
    // players, the platform and the boss's perch (type 19) at the top.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(umbrasi::kRomB2Fg, umbrasi::kRomB2Bg, umbrasi::kRomB2Segments,
                                      umbrasi::kRomB2Classes, entry(Scene_UmbrasiB2), zt::StageCharacter::brunok, 300);
        s.player2 = s.player1;
        wk::StageData& d = s.data;
        d.fg = zt::random_level_map(20, 24, 110, 60, 19);
        d.fg.keep_unused = true;
        for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x87FF);
        for (int c = 8; c <= 12; ++c) d.fg.entries[20 * kCrackRow + c] = kCrackEntry;
        d.placements[0].y = kFootY;
        d.placements.push_back({.cls = 0, .x = 340, .y = kFootY, .words = {2}});
        d.placements.push_back({.cls = 1, .x = kBossX, .y = kPerchY});
        d.placements.push_back({.cls = 4, .x = 320, .y = kFootY - 40});
        d.segments = zt::SegmentList();
        d.segments.floor(0, kFootY, 640, kFootY)
            .floor(256, 480, 511, 480, 2)
            .block(umbrasi::kCrackSegType, 256, kCrackTop, 416, kCrackTop + 31, 1)
            .floor(160, kPlatformY, 480, kPlatformY)
            .segment(19, 272, kPerchY, 368, kPerchY);
        d.classes.insert(d.classes.end(), {bd::kRomBossClass, bd::kRomBoulderClass, tk::kRomTusketteClass, kGunnerClass});
        return s;
    }

    static std::string state_name(uint32_t value) {
        static const std::map<uint32_t, std::string> names = {
            {UmbrasiB2Boss_StateStart_addr, "Start"},
            {UmbrasiB2Boss_StateSettle_addr, "Settle"},
            {UmbrasiB2Boss_StateApproach_addr, "Approach"},
            {UmbrasiB2Boss_StateAwaitP1_addr, "AwaitP1"},
            {UmbrasiB2Boss_StateAwaitP2_addr, "AwaitP2"},
            {UmbrasiB2Boss_StateStartFight_addr, "StartFight"},
            {UmbrasiB2Boss_StateChoose_addr, "Choose"},
            {UmbrasiB2Boss_StateExpose_addr, "Expose"},
            {UmbrasiB2Boss_StateExposed_addr, "Exposed"},
            {UmbrasiB2Boss_StateLift_addr, "Lift"},
            {UmbrasiB2Boss_StateThrow_addr, "Throw"},
            {UmbrasiB2Boss_StateDashPrep_addr, "DashPrep"},
            {UmbrasiB2Boss_StateDash_addr, "Dash"},
            {UmbrasiB2Boss_StateDashOut_addr, "DashOut"},
            {UmbrasiB2Boss_StateDashStop_addr, "DashStop"},
            {UmbrasiB2Boss_StateReturn_addr, "Return"},
            {UmbrasiB2Boss_StateReturning_addr, "Returning"},
            {UmbrasiB2Boss_StateHome_addr, "Home"},
            {UmbrasiB2Boss_StateRunnerLeft_addr, "RunnerLeft"},
            {UmbrasiB2Boss_StateRunnerRight_addr, "RunnerRight"},
            {UmbrasiB2Boss_StateRunners_addr, "Runners"},
            {UmbrasiB2Boss_StateHitSpecial_addr, "HitSpecial"},
            {UmbrasiB2Boss_StateFlash_addr, "Flash"},
            {UmbrasiB2Boss_StateHit_addr, "Hit"},
            {UmbrasiB2Boss_StateDefeat_addr, "Defeat"},
        };
        return wk::state_name(names, value);
    }

    zt::FixtureRoutines fx;
};

constexpr int kFrames = 900;

TEST_F(B2Fight, RainCracksTheRowThePlayersClimbAndTheBossFallsAfterACycle) {
    start(stage());
    std::vector<std::pair<std::string, int>> states;  // the boss's states and the level frame each began
    int most_boulders = 0, rubble_in_approach = 0, runners_seen = 0, exit_frame = -1;
    std::vector<int> health_at_start, least_health;
    uint16_t exit_timer = 0;
    std::vector<uint8_t*> runners;  // the Tuskettes of the last frame
    bool runner_dropped = false, camera_locked = false, pieces_seen = false;
    play(kFrames, -1, [&](int level) {
        if (!exit_timer && u16(g_SceneExitTimer)) {
            exit_timer = static_cast<uint16_t>(u16(g_SceneExitTimer));
            exit_frame = level;
        }
        uint8_t* boss = the_boss();
        if (boss && !exit_timer) {
            const std::string name = state_name(u32(boss + kObjStateRoutine));
            if (states.empty() || states.back().first != name) states.push_back({name, level});
            if (name == "Approach") rubble_in_approach = std::max<int>(rubble_in_approach, u16(g_BoulderDebrisCount));
            if (name == "Choose" && !camera_locked)
                camera_locked = s16(g_CamMinXTarget) == kBossX - 210 && s16(g_CamMaxXTarget) == kBossX - 110 &&
                                s16(g_CamMinYTarget) == kPerchY - 112 && s16(g_CamMaxYTarget) == kPerchY - 112;
        }
        const auto boulders = of_class(bd::kRomBoulderClass);
        most_boulders = std::max<int>(most_boulders, static_cast<int>(boulders.size()));
        for (uint8_t* b : boulders) pieces_seen = pieces_seen || u32(b + kObjStateRoutine) == Boulder_StatePieces_addr;
        const auto tusks = of_class(tk::kRomTusketteClass);
        for (uint8_t* t : tusks) {
            if (std::find(runners.begin(), runners.end(), t) == runners.end()) ++runners_seen;
            runner_dropped = runner_dropped || u32(t + kObjStateRoutine) == Tuskette_StateDropping_addr;
        }
        runners = tusks;
        for (int n = 0; n < 2; ++n) {
            const int health = s16((n ? g_Player2.host() : g_Player1.host()) + kObjHealth);
            if (health_at_start.size() < 2) health_at_start.push_back(health), least_health.push_back(health);
            least_health[n] = std::min(least_health[n], health);
        }
    });
    // The boss's states with the level frame each began, by hand: the
    // level runs two steps a frame with both players in play, so every
    // wait takes half its frames.  The gunner's hits land before the boss's
    // own update in a frame: the hit state runs at once (the dash waits 50
    // frames from then), and the defeat with it.
    std::vector<std::string> names;
    std::map<std::string, int> at;
    for (const auto& [name, f] : states) {
        names.push_back(name);
        at.emplace(name, f);
    }
    const std::vector<std::string> want = {
        "Start", "Settle", "Approach", "AwaitP2", "StartFight",
        // lift, left runner, lift, expose (hit and dash), right runner,
        // lift, both runners, lift, lift, expose (defeat)
        "Choose", "Lift", "Throw", "Choose", "RunnerLeft", "Choose", "Lift", "Throw", "Choose", "Expose", "Exposed",
        "Dash", "DashOut", "DashStop", "Return", "Returning", "Home", "Choose", "RunnerRight", "Choose", "Lift",
        "Throw", "Choose", "Runners", "RunnerRight", "Choose", "Lift", "Throw", "Choose", "Lift", "Throw", "Choose",
        "Expose", "Exposed"};
    EXPECT_EQ(names, want);
    EXPECT_EQ(at["Lift"] - at["StartFight"], 100 / 2 + 1);
    EXPECT_EQ(at["DashOut"] - at["Dash"], 50 / 2 + 1);
    EXPECT_EQ(at["Expose"] + 1, at["Exposed"]);
    // The frames from a state's first run to the next state's.
    // (`after` states on from the first run of `name`)
    const auto gap = [&](const std::string& name, size_t after = 0) {
        for (size_t i = 0; i + after + 1 < states.size(); ++i)
            if (states[i].first == name) return states[i + after + 1].second - states[i + after].second;
        return -1;
    };
    EXPECT_EQ(gap("StartFight"), 1);
    EXPECT_EQ(gap("RunnerLeft"), 30 / 2 + 1);     // a runner comes 30 frames after its choice
    EXPECT_EQ(gap("RunnerLeft", 1), 60 / 2);      // and holds the next choice 60 frames
    EXPECT_EQ(gap("Runners"), 30 / 2 + 1);        // both runners 30 frames apart
    EXPECT_EQ(gap("Settle"), 300 / 2);
    EXPECT_EQ(gap("Lift"), 1);                 // the throw waits for the lift's script to end
    // The approach: the rain's boulders broke the cracking row over three
    // landings and its rubble lay in the pool; they hurt the players.
    EXPECT_GT(rubble_in_approach, 0);
    for (int c = 8; c <= 12; ++c)
        EXPECT_EQ(u16(map_entry_place(kFgSet, static_cast<int16_t>(c), kCrackRow)) & kEntryBlock, umbrasi::kCrackBrokenBlock)
            << c;
    EXPECT_LT(least_health[0], health_at_start[0]);
    EXPECT_LT(least_health[1], health_at_start[1]);
    // The fight: the camera locked round home, a thrown boulder shattered,
    // four runners that dropped in front, the defeat's exit timer.
    EXPECT_TRUE(camera_locked);
    EXPECT_TRUE(pieces_seen);
    EXPECT_EQ(runners_seen, 4);
    EXPECT_TRUE(runner_dropped);
    EXPECT_EQ(exit_timer, 200u);
    EXPECT_EQ(exit_frame, states.back().second + 1);
    EXPECT_EQ(heard_count("stop 227, play 227"), 5u) << heard;  // the row's five blocks broke
    EXPECT_EQ(heard_count("stop 35, play 35"), 1u) << heard;    // the fight's music
    EXPECT_EQ(heard_count("stop 172, play 172"), 5u) << heard;  // five throws
    EXPECT_EQ(heard_count("stop 229, play 229"), 1u) << heard;  // the first hit
    EXPECT_EQ(heard_count("stop 230, play 230"), 1u) << heard;  // its dash
    EXPECT_GT(heard_count("stop 151, play 151"), 10u) << heard; // the boulders' landings
}

// Two runs of the whole stage, and a run restored from a snapshot taken in
// its middle (the fight), end with the same digest.
TEST_F(B2Fight, ARunRestoredFromASnapshotEndsTheSame) {
    expect_same_digest([&] { start(stage()); }, kFrames);
}

}  // namespace b2_fight_test
}  // namespace
