// Halcyra A3 on the real run loop: the stage's set-up through its own
// entry (palettes, camera, song, the saved frame, the scene sprites), and
// the Quellan fight scripted in a 384 x 896 arena: two players on the
// floor pieces 3 and 6, the boss descending from its home point, and a
// fixture attacker whose strikes of 10 points reach the boss whenever it
// is on the enemy body list.  The first hit starts the first dive, whose
// blast breaks floor 3 under player 1, the second hit the second dive and
// floor 6, the third defeats the boss and the scene ends 40 frames later.
// Two runs, and a run restored from a snapshot taken during a dive, end
// alike.
#include <gtest/gtest.h>

#include "game/engine/collision_data.h"
#include "game/engine/sprite_data.h"
#include "game/engine/tilemap_data.h"
#include "game/halcyra/halcyra_a2_data.h"
#include "game/halcyra/halcyra_a3_data.h"
#include "game/halcyra/halcyra_a3_routines.h"
#include "tests/halcyra/halcyra_fixture.h"
#include "tests/support/level_maps.h"
#include "tests/support/segment_list.h"

namespace {
namespace a3_run_test {

using namespace hct;
using namespace halcyra;

constexpr uint32_t kRootClass = 0x25F000;
constexpr uint32_t kAttackerClass = 0x25F100;
constexpr uint32_t kAttackerCreate = 0x3F0000, kAttackerState = 0x3F0010;
constexpr int16_t kFloorY = 768, kPitY = 860;
constexpr int16_t kHomeX = 192, kHomeY = 640;
constexpr int kLevelBlocks = 3;

class A3Run : public HalcyraStage {
protected:
    void SetUp() override {
        HalcyraStage::SetUp();
        // Two players at the full rate: the timers count one a frame.
        opt_full_rate_2p = 1;
        hits.clear();
        if (!routines_added_) add_routines();
        routines_added_ = true;
        use_routines({fx.module()});
    }

    // The attacker: whatever of the boss's class is on the enemy body list
    // with its hurt pause out takes a hit of 10 points (so a node left
    // behind by the defeat would be hit again).
    void add_routines() {
        add_attacker(fx, kAttackerCreate, kAttackerState, [this](uint8_t* attacker) {
            for_each_enemy_body([&](uint8_t* victim) {
                if (u32(victim) != kRomQuellanBoss || u16(victim + kObjHitCooldown)) return;
                call_routine(class_routine(victim, kClassTakeDamage), victim, zn::addr(attacker), int16_t{4},
                             int16_t{10}, int16_t{0}, int16_t{0});
                hits.push_back(u16(g_LevelFrame));
            });
        });
    }

    // The art and scripts of the boss, the blast and the scene sprites.
    static void put_art() {
        zt::FrameTable boss(24);
        for (int f = 0; f < 3; ++f)
            boss.frame({.box_a = {-24, -32, 24, 0}, .box_b = {-24, -32, 24, 0}, .pieces = {{.size = 0xF}}});
        boss.place(kRomQuellanArt);
        zt::FrameTable shot(24);
        for (int f = 0; f < 16; ++f)
            shot.frame({.box_a = {-6, -6, 6, 6}, .box_b = {-6, -6, 6, 6}, .pieces = {{.size = 0x5}}});
        shot.place(kRomQuellanBlastArt);
        zt::FrameTable scene(24);
        for (int f = 0; f < 9; ++f) scene.frame({.pieces = {{.size = 0x5}}});
        scene.place(kRomA3SceneSprite);
        for (uint32_t at : {kRomQuellanIdle, kRomQuellanAttackScripts[0], kRomQuellanAttackScripts[1],
                            kRomQuellanAttackScripts[2], kRomQuellanAttackScripts[3], kRomQuellanDiveFire})
            zt::AnimScript{.step = 8, .entries = {{0, 0}, {0, 1}}}.place(at);
        zt::AnimScript{.step = 4, .entries = {{0, 0}, {0, 1}}}.place(kRomQuellanBlastScript);
    }

    // The arena: 12 x 28 blocks whose row 24 is the floor, the four hazard
    // blocks the map's own blocks 3-6 after its 3; walls at both
    // sides, the floor in pieces 2, 3, 6 and 4 (3 and 6 chained) and the
    // pit's floor below; players 1 and 2 on pieces 3 and 6, the boss at its
    // home point, the attacker.
    wk::Stage arena(bool boss_and_attacker = true) {
        wk::Stage s = wk::entry_stage(kLevelA3.fg, kLevelA3.bg, kLevelA3.segments, kLevelA3.classes,
                                      entry(Scene_HalcyraA3), zt::StageCharacter::brunok, 100);
        s.player2 = s.player1;
        wk::StageData& d = s.data;
        // The level's map must fit before its class list ($027720): open
        // air over a floor row and the ground below it.
        d.fg = zt::random_level_map(12, 28, kLevelBlocks, 4, kLevelA3.fg);
        d.fg.keep_unused = true;
        for (int r = 0; r < 28; ++r)
            for (int c = 0; c < 12; ++c) d.fg.at(c, r) = static_cast<uint16_t>(r < 24 ? 0 : r == 24 ? 1 : 2);
        for (uint16_t k = 1; k <= 4; ++k) d.fg.own.push_back({k, static_cast<uint16_t>(k - 1), 0});
        // The tile set is the one A4 shares: the same map there.
        zt::put_bytes(kLevelA3.fg_tiles, wk::level_descriptor(d.fg, d.fg_colour, {}));
        d.segments = zt::SegmentList();
        d.segments.wall(zt::kWallRight, 0, 0, 896)
            .wall(zt::kWallLeft, 384, 0, 896)
            .floor(0, kFloorY, 64, kFloorY)
            .add({.type = zt::kFloor, .x1 = 64, .y1 = kFloorY, .x2 = 192, .y2 = kFloorY, .linked = true, .next = 6})
            .floor(320, kFloorY, 384, kFloorY)
            .floor(0, kPitY, 384, kPitY)
            .add({.type = zt::kFloor, .x1 = 192, .y1 = kFloorY, .x2 = 320, .y2 = kFloorY, .linked = true, .prev = 3});
        d.placements = {{.cls = 0, .x = 100, .y = kFloorY, .words = {1}},
                        {.cls = 0, .x = 250, .y = kFloorY, .words = {2}}};
        if (boss_and_attacker) {
            d.placements.push_back({.cls = 1, .x = kHomeX, .y = kHomeY});
            d.placements.push_back({.cls = 2, .x = 20, .y = 20});
        }
        wk::root_class_record().place(kRootClass);
        wk::level_class_record(QuellanBoss_Create_addr)
            .parent(kRootClass)
            .slot(6, QuellanBoss_Size_addr)
            .slot(kClassLoad, QuellanBoss_LoadArt_addr)
            .slot(kClassSetupRecord, QuellanBoss_SetUpSpawn_addr)
            .slot(kClassUpdate, QuellanBoss_Frame_addr)
            .slot(kClassMotion, QuellanBoss_Move_addr)
            .slot(kClassDraw, QuellanBoss_Draw_addr)
            .slot(kClassTakeDamage, QuellanBoss_Hurt_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomQuellanBoss);
        wk::level_class_record(QuellanBlast_Create_addr)
            .parent(kRootClass)
            .slot(6, QuellanBlast_Size_addr)
            .slot(kClassLoad, QuellanBlast_LoadArt_addr)
            .slot(kClassDraw, QuellanBlast_Draw_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomQuellanBlast);
        wk::level_class_record(kAttackerCreate).slot(6, ObjBase_Size_addr).place(kAttackerClass);
        d.classes = {wk::put_start_class(wk::kStartClassAt), kRomQuellanBoss, kAttackerClass, kRomQuellanBlast};
        put_art();
        et::rom_put_words(kRomA2BgPalette, {0x0000, 0x0E22, 0x0E44, 0x0E66, 0x0E88, 0x0EAA, 0x0ECC, 0x0EEE,
                                            0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC, 0x0EEE, 0x0246});
        EXPECT_LT(wk::level_descriptor(d.fg, d.fg_colour, d.placements).size(), kLevelA3.classes - kLevelA3.fg);
        return s;
    }

    void TearDown() override {
        opt_full_rate_2p = 0;
        HalcyraStage::TearDown();
    }

    bool routines_added_ = false;
    zt::FixtureRoutines fx;
    std::vector<int> hits;
};

uint8_t* quellan() {
    uint8_t* boss = zn::load_ptr(g_QuellanObj);
    return boss && u32(boss) == kRomQuellanBoss && obj_in_play(boss) ? boss : nullptr;
}

// The entry's set-up: the hook, the camera with its set-up, the scroll
// factors, song 7 restarted after the level's 68, line 2 from A2's
// colours, colour 0 black, the camera limit's target 32 px higher, the
// saved frame below A7 holding colours 0-13 of lines 0 and 2; the scene
// sprites step every 5 frames through frames 2, 1, 0 from their bases,
// one frame apart.
TEST_F(A3Run, TheEntrySetsUpTheArenaAndItsSceneSprites) {
    start(arena(false));
    std::vector<std::vector<int>> shown(4);
    uint32_t saved0 = 0, saved2 = 0;
    play(120, 60, [&](int level) {
        if (level == 1) {
            EXPECT_EQ(u32(g_SceneFrameHook), HalcyraA3_FrameHook_addr);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(s16(cam + kCamWinBottom), 200);
            EXPECT_EQ(u32(cam + kCamAfterSetup), HalcyraA3_SetUpCamera_addr);
            EXPECT_EQ(u16(g_BgScrollFactorY), 127u);
            EXPECT_EQ(u16(g_BgScrollFactorX), 220u);
            EXPECT_EQ(u16(g_PalBase), 0u);
            EXPECT_EQ(u16(g_PalBase + 2 * 33), 0x0E22u);
            EXPECT_EQ(u16(g_PalBase + 2 * 47), 0x0246u);
            EXPECT_EQ(s16(g_CamMaxYTarget), 28 * 32 - 224 - 32);
            EXPECT_EQ(u16(g_PsiFlashTimer), 0u);
            saved0 = u32(g_SceneVar3B14);
            saved2 = u32(g_SceneVar3B18);
            EXPECT_EQ(saved2, saved0 + 28);
            EXPECT_LT(saved0, a7_before);
            for (uint32_t k = 0; k < 14; ++k) {
                EXPECT_EQ(u16(saved0 + 2 * k), k ? u16(g_PalBase + 2 * k) : 0u) << k;
                EXPECT_EQ(u16(saved2 + 2 * k), u16(g_PalBase + 2 * (32 + k))) << k;
            }
            for (uint32_t n = 1; n <= 4; ++n) {
                EXPECT_EQ(u32(kit::scene_sprite(n) + 2), kRomA3SceneSprite) << n;
                EXPECT_EQ(u16(kit::scene_sprite(n) + 6), u16(g_FgTilesEnd) + 16 * (n - 1)) << n;
            }
        }
        for (uint32_t n = 1; n <= 4; ++n) shown[n - 1].push_back(u8(kit::scene_sprite(n) + 1));
    });
    EXPECT_GE(heard_count("play 68"), 1u) << heard;
    EXPECT_LT(heard.find("play 68"), heard.find("stop 7, play 7")) << heard;
    // Each entry's frame from its first step on: base + 2, 1, 0, ... every
    // 5 frames, entry n starting n - 1 frames after entry 1.
    const int base[4] = {2, 6, 2, 6};
    int first[4] = {-1, -1, -1, -1};
    for (int n = 0; n < 4; ++n) {
        for (size_t f = 0; f < shown[n].size(); ++f)
            if (shown[n][f] == base[n] + 2) {
                first[n] = static_cast<int>(f);
                break;
            }
        ASSERT_GE(first[n], 0) << n;
        for (int k = 0; k < 9 && first[n] + 5 * k < static_cast<int>(shown[n].size()); ++k)
            EXPECT_EQ(shown[n][first[n] + 5 * k], base[n] + 2 - k % 3) << n << " step " << k;
    }
    for (int n = 1; n < 4; ++n) EXPECT_EQ(first[n] - first[0], n) << n;
}

struct Fight {
    int landed = -1, dive1 = -1, break1 = -1, dive2 = -1, break2 = -1, defeat = -1, last = 0;
    bool p1_fell = false, p2_fell = false;
    uint16_t row24[12] = {};
};

TEST_F(A3Run, TheBossDivesTwiceBreaksBothFloorsAndFallsAtZero) {
    start(arena());
    Fight f;
    uint8_t* seg3 = g_Segs + kSegBytes * 3;
    uint8_t* seg6 = g_Segs + kSegBytes * 6;
    play(1100, -1, [&](int level) {
        f.last = level;
        uint8_t* boss = quellan();
        if (boss && f.landed < 0 && u32(boss + kObjStateRoutine) == QuellanBoss_ChooseAttack_addr) f.landed = level;
        if (boss && f.dive1 < 0 && u8(boss + kQbDive1Done)) f.dive1 = level;
        if (boss && f.dive2 < 0 && u8(boss + kQbDive2Done)) f.dive2 = level;
        if (f.break1 < 0 && (u8(seg3 + kSegFlags) & kSegBroken)) f.break1 = level;
        if (f.break2 < 0 && (u8(seg6 + kSegFlags) & kSegBroken)) f.break2 = level;
        if (f.defeat < 0 && u16(g_SceneExitTimer)) f.defeat = level;
        const int32_t y1 = static_cast<int32_t>(u32(g_Player1 + kObjY)) >> 8;
        const int32_t y2 = static_cast<int32_t>(u32(g_Player2 + kObjY)) >> 8;
        if (y1 > kFloorY + 40) f.p1_fell = true;
        if (y2 > kFloorY + 40) f.p2_fell = true;
    });
    for (int c = 0; c < 12; ++c) f.row24[c] = u16(map_entry_place(kFgSet, c, 24)) & 0x1FF;
    EXPECT_GT(f.landed, 50);
    // The digest check below restores its snapshot at run frame 190:
    // inside the first dive.
    EXPECT_LT(f.dive1, 180);
    EXPECT_GT(f.break1, 200);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_GT(f.dive1, hits[0]);
    EXPECT_GT(f.break1, f.dive1);
    EXPECT_GT(hits[1], f.break1);
    EXPECT_GT(f.dive2, hits[1]);
    EXPECT_GT(f.break2, f.dive2);
    EXPECT_GT(hits[2], f.break2);
    EXPECT_EQ(f.defeat, hits[2]);
    EXPECT_NEAR(f.last, f.defeat + 40, 1);  // the scene ends 40 frames after the defeat
    EXPECT_TRUE(f.p1_fell);
    EXPECT_TRUE(f.p2_fell);
    const uint16_t n = kLevelBlocks;
    EXPECT_EQ(std::vector<uint16_t>(f.row24 + 2, f.row24 + 10),
              (std::vector<uint16_t>{39, n, static_cast<uint16_t>(n + 1), 40, 39, static_cast<uint16_t>(n + 2),
                                     static_cast<uint16_t>(n + 3), 40}));
    EXPECT_EQ(heard_count("stop 226, play 226"), 2u) << heard;
    EXPECT_GE(heard_count("stop 225, play 225"), 1u) << heard;  // attack 1's blasts flash at the walls
    EXPECT_GE(heard_count("stop 224, play 224"), 5u) << heard;
    EXPECT_EQ(heard_count("play 216"), 3u) << heard;
}

// Two runs, and a run restored from a snapshot taken during the first
// dive (run frame 190), end alike.
TEST_F(A3Run, ARunRestoredDuringADiveEndsAlike) {
    expect_same_digest([&] { start(arena()); }, 380);
}

}  // namespace a3_run_test
}  // namespace
