// Halcyra A4 on the real run loop: the stage's set-up through its own
// entry, and the Ferrox fight scripted from the knock-in to the seat at the
// throne phone.  The level is 72 x 16 blocks with the entry wall (column
// 0), the walls of the three sections (columns 22, 37, 38 over type-20
// segments, columns 57 for the last room) and their marked blocks; player
// 1 walks right whenever the boss's script waits for the camera or the
// smash, stands while it holds, and the test breaks each section's marked
// block after 30 frames of hold.  In the last room a fixture attacker hits
// the boss twice with kind 10 (pushing its anchor 64 px right) into the
// beam of the throne phone, which captures and seats it; the scene ends 240
// frames after the seat.  Two runs, and a run restored from a snapshot
// taken while the entry wall's rubble flies, end alike.
#include <gtest/gtest.h>

#include "game/engine/collision_data.h"
#include "game/engine/sprite_data.h"
#include "game/engine/tilemap_data.h"
#include "game/halcyra/ferrox_boss_routines.h"
#include "game/halcyra/halcyra_a4_data.h"
#include "game/halcyra/halcyra_a4_routines.h"
#include "game/kit/camera_record.h"
#include "tests/halcyra/halcyra_a4_fixture.h"
#include "tests/support/level_maps.h"
#include "tests/support/pad_script.h"
#include "tests/support/segment_list.h"

namespace {
namespace a4_run_test {

using namespace hct;
using namespace halcyra;
using kit::s32;
using a4t::kGlobClass;
using a4t::kPoseScripts;

constexpr uint32_t kRootClass = 0x25F000;
constexpr uint32_t kAttackerClass = 0x25F100;
constexpr uint32_t kAttackerCreate = 0x3F0000, kAttackerState = 0x3F0010, kGlobSpawn = 0x3F0020;
constexpr int kMapW = 72, kMapH = 16, kBlocks = 180;
constexpr int16_t kFloorY = 448;
constexpr int16_t kPhoneX = 2080, kPhoneY = 330;
constexpr int kSnapshotAt = 280;  // the digest's snapshot: while the entry wall's rubble flies

uint8_t* ferrox() {
    uint8_t* boss = zn::load_ptr(g_BgLockObj);
    return boss && u32(boss) == kRomFerroxBoss && obj_in_play(boss) ? boss : nullptr;
}
// The state the script is in: an attack's return state while it attacks.
uint32_t phase(const uint8_t* boss) {
    const uint32_t s = u32(boss + kObjStateRoutine);
    const bool attacking = s == FerroxBoss_StateAim_addr || s == FerroxBoss_StateFire_addr || s == FerroxBoss_StateRelease_addr;
    return attacking ? u32(boss + kFbReturn) : s;
}

class A4Run : public HalcyraStage {
protected:
    void SetUp() override {
        HalcyraStage::SetUp();
        opt_full_rate_2p = 1;
        globs = 0;
        pushes = 0;
        if (!routines_added_) add_routines();
        routines_added_ = true;
        use_routines({fx.module()});
    }
    void TearDown() override {
        opt_full_rate_2p = 0;
        HalcyraStage::TearDown();
    }

    // The attacker pushes the boss's anchor twice (kind 10, damage 2) once
    // it holds the last room; the glob's spawn counts the globs and makes
    // none.
    void add_routines() {
        add_attacker(fx, kAttackerCreate, kAttackerState, [this](uint8_t* attacker) {
            uint8_t* boss = ferrox();
            if (!boss || pushes >= 2 || u16(boss + kObjHitCooldown)) return;
            if (phase(boss) != FerroxBoss_StateFinalRun_addr) return;
            call_routine(class_routine(boss, kClassTakeDamage), boss, zn::addr(attacker), int16_t{10}, int16_t{2},
                         int16_t{0}, int16_t{0});
            ++pushes;
        });
        fx.add(kGlobSpawn, 5, [this](const zt::RoutineCall&) {
            ++globs;
            return 0u;
        });
    }

    static void put_art() {
        zt::FrameTable art(24);
        art.frame({.box_a = {-16, -48, 16, 0}, .box_b = {-16, -48, 16, 0}, .pieces = {{.size = 0xF}}});
        for (uint32_t at : kRomFerroxArt) art.place(at);
        zt::FrameTable small(24);
        small.frame({.pieces = {{.size = 0x0}}});
        small.place(kRomRubbleArt);
        small.place(kRomBeamArt);
        const zt::AnimScript pose{.flags = kScriptEndClearsDelay, .step = 6,
                                  .entries = {zt::AnimEntry::frame(0), zt::AnimEntry::frame(0)}};
        for (uint32_t at : kPoseScripts) pose.place(at);
        for (uint32_t at : {kRomFerroxDefeat, kRomFerroxSeated, kRomFerroxSeatedPose}) pose.place(at);
        // The idle and the flinch loop and release nothing.
        const zt::AnimScript loop{.step = 6, .entries = {zt::AnimEntry::frame(0), zt::AnimEntry::frame(0)}};
        for (uint32_t at : {kRomFerroxIdle, kRomFerroxFlinch}) loop.place(at);
        std::vector<uint16_t> wave;
        for (int p = 0; p < 32; ++p) wave.push_back(static_cast<uint16_t>(std::lround(std::sin(p * M_PI / 16) * 2048)));
        et::rom_put_words(kRomFerroxWave, wave);
        std::vector<uint8_t> frames;
        for (uint8_t k = 0; k < kRubbleFrameEntries; ++k) frames.insert(frames.end(), {0, 0});
        et::rom_put(kRomRubbleFrames, frames);
        for (uint32_t at : kRomShake) {
            std::vector<uint8_t> script;
            for (int i = 0; i < 6; ++i) script.insert(script.end(), {2, 0, 0xFE, 0});
            script.insert(script.end(), {kShakeEnd, 0});
            et::rom_put(at, script);
        }
        et::rom_put(kRomA4PulseCount, {3, 0, 1, 0});
    }

    // The level: open air over a floor at y 448; the walls as blocks 140
    // (the entry's column 0 rows 1-10, the sections' columns 22, 37 and 38
    // rows 1-11 over type-20 segments, column 57 rows 5-7) and the marked
    // blocks (class 3); the boss near the start, the phone in the last
    // room, the attacker.
    wk::Stage level() {
        wk::Stage s = wk::entry_stage(kLevelA4.fg, kLevelA4.bg, kLevelA4.segments, kLevelA4.classes,
                                      entry(Scene_HalcyraA4), zt::StageCharacter::brunok, 200);
        wk::StageData& d = s.data;
        d.fg = zt::random_level_map(kMapW, kMapH, kBlocks, 4, kLevelA4.fg);
        d.fg.keep_unused = true;
        for (uint16_t& e : d.fg.entries) e = 0;
        const auto wall = [&](int c, int r0, int r1) {
            for (int r = r0; r <= r1; ++r) d.fg.at(c, r) = 140;
        };
        wall(0, 1, 10);
        for (int c : {22, 37, 38}) wall(c, 1, 11);
        wall(57, 5, 7);
        for (auto [c, r] : {std::pair{22, 8}, {22, 9}, {38, 8}, {38, 9}, {57, 10}})
            d.fg.at(c, r) = static_cast<uint16_t>(140 | 3 << 11);
        d.segments = zt::SegmentList();
        d.segments.floor(0, kFloorY, 32 * kMapW, kFloorY);
        for (int16_t c : {22, 37, 38}) d.segments.block(kWallSegType, 32 * c, 32, 32 * c + 32, 384);
        d.placements = {{.cls = 0, .x = 200, .y = kFloorY, .words = {1}},
                        {.cls = 1, .x = 100, .y = 280},
                        {.cls = 2, .x = kPhoneX, .y = kPhoneY},
                        {.cls = 3, .x = 1950, .y = 400}};  // the attacker, spawned near the last room
        wk::root_class_record().place(kRootClass);
        wk::level_class_record(FerroxBoss_Create_addr)
            .parent(kRootClass)
            .slot(6, FerroxBoss_Size_addr)
            .slot(kClassLevelStart, FerroxBoss_LevelInit_addr)
            .slot(kClassActivate, FerroxBoss_Start_addr)
            .slot(kClassUpdate, FerroxBoss_Update_addr)
            .slot(kClassMotion, FerroxBoss_Move_addr)
            .slot(kClassTakeDamage, FerroxBoss_Hurt_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomFerroxBoss);
        wk::level_class_record(ThronePhone_Create_addr)
            .parent(kRootClass)
            .slot(6, ThronePhone_Size_addr)
            .slot(kClassLoad, ThronePhone_LoadArt_addr)
            .slot(kTpSetBeamSlot, ThronePhone_SetBeam_addr)
            .slot(kClassDraw, ThronePhone_DrawBeam_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomThronePhone);
        wk::level_class_record(kAttackerCreate).slot(6, ObjBase_Size_addr).place(kAttackerClass);
        zt::ClassRecord().slot(kClassSpawn, kGlobSpawn).place(kGlobClass);  // the magnetic glob's record
        d.classes = {wk::put_start_class(wk::kStartClassAt), kRomFerroxBoss, kRomThronePhone, kAttackerClass};
        put_art();
        EXPECT_LT(wk::level_descriptor(d.fg, d.fg_colour, d.placements).size(), kLevelA4.classes - kLevelA4.fg);
        return s;
    }

    bool routines_added_ = false;
    zt::FixtureRoutines fx;
    int globs = 0, pushes = 0;
};

uint16_t block_at(int c, int r) { return u16(map_entry_place(kFgSet, c, r)) & kEntryBlock; }

// The entry's set-up: the hooks, the camera made with its set-up, the
// scroll factors, song 7 restarted after the level's 48, colour 0 black,
// the palette pulses running.
TEST_F(A4Run, TheEntrySetsUpTheStage) {
    start(level());
    play(120, 40, [&](int level) {
        if (level != 1) return;
        EXPECT_EQ(u32(g_SceneFrameHook), HalcyraA4_FrameHook_addr);
        EXPECT_EQ(u32(g_TileHooks + 12), HalcyraA4_TileHook3_addr);
        EXPECT_EQ(u32(g_SegTypeHooks + 4 * 23), HalcyraA4_SegHookZone2_addr);
        const uint8_t* cam = zn::load_ptr(g_Camera);
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(s16(cam + kCamWinBottom), 216);
        EXPECT_EQ(s16(cam + kCamShiftUpMargin), 216);
        EXPECT_EQ(s16(g_CamMinY), 32);
        EXPECT_EQ(s16(g_CamMinYTarget), 32);
        EXPECT_EQ(u16(g_BgScrollFactorY), 127u);
        EXPECT_EQ(u16(g_BgScrollFactorX), 160u);
        EXPECT_EQ(u16(g_PalBase), 0u);
    });
    EXPECT_GE(heard_count("play 48"), 1u) << heard;
    EXPECT_LT(heard.find("play 48"), heard.find("stop 7, play 7")) << heard;
    EXPECT_NE(u16(g_PalBase + 2 * 36), 0u);  // the flicker ran
    EXPECT_NE(u16(g_PalBase + 2 * 42), 0u);  // the pulse ran
}

struct Fight {
    int break_in = -1, hold[3] = {-1, -1, -1}, smash[3] = {-1, -1, -1}, final_room = -1, capture = -1, seat = -1;
    int last = 0;
    bool rubble_at_snapshot = false;
    std::vector<uint16_t> zones;  // g_SceneVar3B02 whenever it changed
    uint16_t entry_wall[11] = {}, column57[3] = {};
};

TEST_F(A4Run, TheBossBreaksInCrossesThreeSectionsAndIsSeated) {
    start(level());
    Fight f;
    int held_for = 0;
    uint16_t zones = 0;
    const uint32_t holds[3] = {FerroxBoss_StateHold1Run_addr, FerroxBoss_StateHold2Run_addr, FerroxBoss_StateHold3Run_addr};
    const uint32_t smashes[3] = {FerroxBoss_StateFollow2_addr, FerroxBoss_StateFollow3_addr, 0};
    const std::pair<int, int> marked[3] = {{22, 9}, {38, 8}, {57, 10}};
    play(3000, -1, [&](int level) {
        f.last = level;
        if (level == kSnapshotAt)
            for (uint32_t t = u32(g_TimerList); t; t = u32(t + kTimerNext))
                f.rubble_at_snapshot = f.rubble_at_snapshot || u32(t + kTimerRoutine) == FerroxBoss_RubbleStep_addr;
        if (u16(g_SceneVar3B02) != zones) f.zones.push_back(zones = static_cast<uint16_t>(u16(g_SceneVar3B02)));
        uint8_t* boss = zn::load_ptr(g_BgLockObj);
        if (!boss) return;
        const uint32_t now = phase(boss);
        bool walk = false;
        if (f.break_in < 0 && now == FerroxBoss_StateFollow1_addr) f.break_in = level;
        for (int k = 0; k < 3; ++k) {
            if (now == holds[k]) {
                if (f.hold[k] < 0) f.hold[k] = level, held_for = 0;
                if (++held_for == 30) {
                    uint8_t* e = map_entry_place(kFgSet, marked[k].first, marked[k].second);
                    zn::store16(e, u16(e) & ~uint32_t{kEntryClass});
                }
            }
            if (smashes[k] && f.smash[k] < 0 && now == smashes[k]) f.smash[k] = level;
        }
        if (f.final_room < 0 && now == FerroxBoss_StateFinalRun_addr) f.final_room = level;
        if (f.capture < 0 && now == FerroxBoss_StateTumble_addr) f.capture = level;
        if (f.seat < 0 && now == FerroxBoss_StateSeatedPose_addr) f.seat = level;
        for (uint32_t s : {FerroxBoss_StateFollow1Run_addr, FerroxBoss_StatePursue1_addr, FerroxBoss_StateSmash1_addr,
                           FerroxBoss_StateFollow2Run_addr, FerroxBoss_StatePursue2_addr, FerroxBoss_StateSmash2_addr,
                           FerroxBoss_StateFollow3Run_addr, FerroxBoss_StateFollow3Again_addr,
                           FerroxBoss_StateApproach_addr, FerroxBoss_StateSmashFinal_addr,
                           FerroxBoss_StateEnterFinal_addr, FerroxBoss_StateLockFinal_addr})
            walk = walk || now == s;
        pads.hold(1, frame + 1, walk ? zt::kPadRight : 0);
    });
    for (int r = 1; r <= 10; ++r) f.entry_wall[r] = block_at(0, r);
    for (int r = 5; r <= 7; ++r) f.column57[r - 5] = block_at(57, r);
    // The knock-in: the fourth knock broke rows 6-8 open.
    EXPECT_GT(f.break_in, 60 + 60 + 50 + 40);
    EXPECT_TRUE(f.rubble_at_snapshot) << f.break_in;
    EXPECT_EQ(heard_count("stop 99, play 99"), 5u) << heard;  // four knocks and column 57
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(f.entry_wall[r], r >= 6 && r <= 8 ? 17u : 172u) << r;
    // The sections in order, each hold ending at its marked block.
    for (int k = 0; k < 3; ++k) EXPECT_GT(f.hold[k], k ? f.smash[k - 1] : f.break_in) << k;
    EXPECT_GT(f.smash[0], f.hold[0] + 30);
    EXPECT_GT(f.smash[1], f.hold[1] + 30);
    for (int c : {22, 37, 38})
        for (int r = 1; r <= 11; ++r) EXPECT_EQ(block_at(c, r), 133u) << c << "," << r;
    EXPECT_EQ(std::vector<uint16_t>(f.column57, f.column57 + 3), (std::vector<uint16_t>{17, 17, 17}));
    EXPECT_EQ(f.zones, (std::vector<uint16_t>{0x01, 0x00, 0x02, 0x00, 0x04, 0x00, 0x10, 0x00, 0x20}));
    EXPECT_GE(heard_count("stop 52, play 52"), 5u) << heard;  // entry, 22, 37, 38, 57
    EXPECT_GT(globs, 5);
    // The last room, the capture after the two pushes, the seat, the end.
    EXPECT_GT(f.final_room, f.hold[2]);
    EXPECT_EQ(pushes, 2);
    EXPECT_GT(f.capture, f.final_room);
    EXPECT_GT(f.seat, f.capture);
    EXPECT_NEAR(f.last, f.seat + 240, 2);
    const uint8_t* boss = zn::load_ptr(g_BgLockObj);
    EXPECT_EQ(s32(boss + kObjX) >> 8, kPhoneX);
    EXPECT_EQ(s32(boss + kObjY) >> 8, kPhoneY);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
}

// Two runs, and a run restored from a snapshot taken while the entry
// wall's rubble flies, end alike.
TEST_F(A4Run, ARunRestoredDuringARubbleBurstEndsAlike) {
    expect_same_digest([&] { start(level()); }, 420, kSnapshotAt);
}

}  // namespace a4_run_test
}  // namespace
