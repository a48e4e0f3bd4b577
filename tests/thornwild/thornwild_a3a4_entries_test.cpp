// Thornwild A3 and A4 played through their own entries on the stage runner:
// A3's level, hooks, camera, water and music with A3's flood timing; A4's
// shared record on the entry's stack, its health, hooks and camera, and a
// tendril boss placed in the arena fighting two players from a scripted
// list (grow, throws, head art, retract); each run twice and restored from
// the middle to the same digest.
#include <gtest/gtest.h>

#include <optional>

#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bio_data.h"
#include "game/enemies/containers_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/camera_record.h"
#include "game/thornwild/bio_creature_data.h"
#include "game/thornwild/bio_creature_routines.h"
#include "game/thornwild/tendril_boss_data.h"
#include "game/thornwild/tendril_boss_routines.h"
#include "game/thornwild/thornwild_a2_data.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "game/thornwild/thornwild_a3a4_routines.h"
#include "game/thornwild/thornwild_water_data.h"
#include "game/thornwild/thornwild_water_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"
#include "tests/thornwild/tendril_classes.h"

namespace {
namespace thornwild_a3a4_entries {

using namespace thornwild;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

class ThornwildA3A4Entries : public wk::EntryRunner {
protected:
    static void copy_rom(uint32_t to, uint32_t from, uint32_t bytes) {
        const uint8_t* p = zn::host(from);
        et::rom_put(to, std::vector<uint8_t>(p, p + bytes));
    }
    static void put_art(uint32_t at, int frames, uint8_t size = 0x5) {
        zt::FrameTable art(24);
        for (int f = 0; f < frames; ++f) art.frame({.pieces = {{.size = size}}});
        art.place(at);
    }

    // A3 on the fixture level at A3's addresses (its tiles and blocks at
    // A2's descriptor, which A3 loads them from), as scene 31.
    wk::Stage a3_stage() {
        put_art(kRomSplashDef, 9);
        put_art(kRomTileAnimArt, 16);
        put_art(kRomBioFlameArt, 4);
        std::vector<uint8_t> cycle(32);
        for (int i = 0; i < 32; ++i) cycle[i] = static_cast<uint8_t>(1 + i % 8);
        et::rom_put(kRomTileAnimCycle0, cycle);
        et::rom_put(kRomTileAnimCycle1, cycle);
        wk::Stage stage = wk::entry_stage(kRomA3Fg, kRomA2Bg, kRomA3Segments, kRomA3Classes, entry(Scene_ThornwildA3));
        const auto pads = stage.before_run;
        stage.before_run = [pads] {
            pads();
            copy_rom(kRomA2Fg, kRomA3Fg, 0x6000);
            zn::store8(g_ScnThornwildA2, 29);
            zn::store16(g_SceneIndex, 31);
        };
        return stage;
    }

    // A4 with a tendril boss placed in the arena over a root class, its
    // ball formation and bombs plain objects, its lists, scripts, piece and
    // wobble tables and frame tables in the cartridge, and two players.
    static constexpr uint32_t kRootClass = 0x25FA00, kPlainClass = 0x25FB00;
    static constexpr int kBossX = 330, kBossY = 190;
    wk::Stage a4_stage() {
        put_art(kRomThornwildBioArt, 4);
        put_art(kRomA4TileAnimArt, 6);
        put_art(kRomBioFrames0, 8);
        put_art(kRomBioFrames64, 21, 0xF);
        for (uint32_t t = 0; t < 3; ++t)
            et::rom_put_words(kRomA4PalCycles[t], {0, 12, static_cast<uint16_t>(0x0400 | (20 + t)), 0xFFFF, 0xFFFF, 0,
                                                   static_cast<uint16_t>(0x111 * (t + 1)), 0x222, 0xFFFF});
        for (uint32_t at : {kRomTbThrowAnim, kRomTbThrowUpAnim, kRomTbRetractAnimA, kRomTbRetractAnimB, kRomTbAnimA})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        // A tendril of six pieces reaching right at the players' height.
        std::vector<uint16_t> pieces;
        for (uint16_t i = 0; i < 6; ++i) pieces.insert(pieces.end(), {static_cast<uint16_t>(16 * i), 60, 0x0005, i});
        pieces.insert(pieces.end(), {1000, 0, 0, 0});
        et::rom_put_words(kRomTendrilPiecesA, pieces);
        et::rom_put_words(kRomTendrilPiecesC, std::vector<uint16_t>(pieces.begin(), pieces.end() - 4));
        std::vector<uint16_t> wobble;
        for (uint16_t i = 0; i < 32; ++i) wobble.insert(wobble.end(), {static_cast<uint16_t>(i % 5), static_cast<uint16_t>(i % 3)});
        wobble.insert(wobble.end(), {1000, 0});
        et::rom_put_words(kRomTendrilWobble, wobble);
        wk::JumpLists lists;
        lists.put(kRomTbFirstList, {TendrilBoss_AnimA_addr, TendrilBoss_BeginAttacks_addr});
        lists.put(kRomTbAttackList,
                  {TendrilBoss_StopAndFace_addr, TendrilBoss_GrowTendrilA_addr, TendrilBoss_ThrowBegin_addr,
                   TendrilBoss_ThrowUpBegin_addr, TendrilBoss_GrowTendrilC_addr, TendrilBoss_ThrowBegin_addr,
                   TendrilBoss_RetractHeadA_addr, TendrilBoss_RetractHeadB_addr});

        wk::level_class_record().slot(kClassDraw, ObjBase_EmptyA_addr).place(kRootClass);
        tbt::put_tendril_classes(kRootClass);
        // The ball formation stays still and shows nothing; a bomb is gone
        // on its first update.
        wk::derived_class_record(kRootClass, BioCreature_Size_addr, 0)
            .slot(kClassUpdate, ObjBase_EmptyA_addr)
            .slot(kClassDraw, ObjBase_EmptyA_addr)
            .place(kRomBioBalls);
        wk::derived_class_record(kRootClass, BioCreature_Size_addr, 0)
            .slot(kClassUpdate, Obj_Remove_addr)
            .slot(kClassDraw, ObjBase_EmptyA_addr)
            .place(kRomThrownBombClass);

        wk::Stage stage = wk::entry_stage(kRomA4Fg, kRomA4Bg, kRomA4Segments, kRomA4Classes, entry(Scene_ThornwildA4),
                                          zt::StageCharacter::brunok, 370);
        stage.player2 = zt::put_stage_character(zt::StageCharacter::mindra);
        stage.data.placements.push_back({.cls = 0, .x = 400, .y = 200, .words = {2}});
        stage.data.classes.push_back(kRomTendrilBossClass);
        stage.data.placements.push_back({.cls = 1, .x = kBossX, .y = kBossY, .words = {0}});
        const auto pads = stage.before_run;
        stage.before_run = [pads] {
            pads();
            zn::store32(kA4FocusCreature, 0xFF1234);  // what an earlier stage left
            zn::store16(kA4BossHealth, 3);
        };
        return stage;
    }
    static uint8_t* the_boss() {
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
            uint8_t* o = object(i);
            if (o && obj_in_play(o) && u32(o + kObjClass) == kRomTendrilBossClass) return o;
        }
        return nullptr;
    }
};

// A3: its entry's hooks, A2's camera routines under A3's set-up, the water
// one screen below the lowest camera position, music 112; the water still
// holds at frame 200 (A3 floods from counter 481 on, A2 from 121).
TEST_F(ThornwildA3A4Entries, A3RunsA2sWaterWithItsOwnTimings) {
    start(a3_stage());
    int16_t line_at_20 = 0, line_at_190 = 0;
    play(300, 200, [&](int level) {
        if (level == 10) {
            EXPECT_EQ(u32(g_SceneFrameHook), ThornwildA3_FrameHook_addr);
            EXPECT_EQ(u32(g_SceneDrawHook), ThornwildWater_DrawHook_addr);
            EXPECT_EQ(u32(g_TileHooks + 8), ThornwildA3_BreakBlockHook_addr);
            EXPECT_EQ(u32(g_TileHooks + 12), ThornwildA2_DoorTileHook_addr);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(u32(cam + kCamFrame), ThornwildA2_CamFloodMode_addr);
            EXPECT_EQ(u32(cam + kCamApply), ThornwildA2_CamPosition_addr);
            EXPECT_EQ(u32(cam + kCamAfterSetup) & 0xFFFFFF, ThornwildA3_CamSetup_addr);
            EXPECT_EQ(s16(g_FloodLineY), s16(g_CamMaxY) + 224);
            EXPECT_EQ(u16(g_BgScrollFactorY), kA2BgScrollFactorY);
            EXPECT_NE(u16(g_BioFlameSprDef), 0xFFFFu);
        }
        if (level == 20) line_at_20 = s16(g_FloodLineY);
        if (level == 190) line_at_190 = s16(g_FloodLineY);
    });
    EXPECT_EQ(line_at_190, line_at_20);
    EXPECT_GE(u32(g_FrameCounter), 190u);
    EXPECT_EQ(heard_count("play 112"), 1u) << heard;
}

TEST_F(ThornwildA3A4Entries, A3SameDigestAcrossARestore) {
    expect_same_digest([&] { start(a3_stage()); }, 160);
}

// A4: the shared record on the entry's stack for the whole stage, the
// health and the focus, the hooks and camera; the boss appears, registers,
// grows its tendril into the sprite list, throws, loads its head art and
// retracts on its list, hurts the players its tendril reaches, and the
// camera keeps the players and the boss in the view.
TEST_F(ThornwildA3A4Entries, A4HoldsItsSharedRecordAndTheBossFights) {
    start(a4_stage());
    uint32_t shared = 0, a7_in_stage = 0;
    int boss_from = -1, tendril_frames = 0, touches = 0, hurt_frames = 0, bombs = 0, head_loads = 0, camera_misses = 0;
    uint32_t last_bomb_state = 0;
    play(680, 590, [&](int level) {
        if (level == 1) {
            shared = u32(kA4SharedRecord);
            a7_in_stage = zn::a7_get();
            EXPECT_EQ(s16(kA4BossHealth), 50);
            // The entry cleared the focus left from before; the boss made
            // on the first frame has registered since.
            const uint8_t* boss = the_boss();
            EXPECT_EQ(u32(kA4FocusCreature) & 0xFFFFFF, boss ? zn::addr(boss) & 0xFFFFFF : 0u);
            EXPECT_EQ(u32(g_SceneFrameHook), ThornwildA4_FrameHook_addr);
            EXPECT_EQ(u32(g_ParallaxDesc), kRomA4Parallax);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(u32(cam + kCamMode), ThornwildA4_CamFollow_addr);
            EXPECT_EQ(u32(cam + kCamAfterSetup) & 0xFFFFFF, ThornwildA4_CamSetup_addr);
            EXPECT_EQ(u16(g_BgScrollBaseY), kA4BgScrollBaseY);
            EXPECT_EQ(u16(g_BgScrollFactorY), kA4BgScrollFactorY);
        }
        uint8_t* boss = the_boss();
        if (boss && boss_from < 0) {
            boss_from = level;
            EXPECT_EQ(u32(kA4FocusCreature) & 0xFFFFFF, zn::addr(boss) & 0xFFFFFF);
            EXPECT_EQ(u8(zn::host(u32(kA4SharedRecord)) + kA4SharedHealth), 50u);
        }
        if (level >= 1) {
            ASSERT_EQ(u32(kA4SharedRecord), shared) << level;
            std::vector<uint32_t> bytes;
            for (uint32_t i = 0; i < 8; ++i) bytes.push_back(u8(zn::host(shared) + i));
            // Byte 2 hands the health to a new boss, which writes it there.
            const uint32_t handed = boss_from >= 0 ? 50 : 2;
            ASSERT_EQ(bytes, (std::vector<uint32_t>{2, 0, handed, 5, 10, 15, 30, 255})) << level;
            EXPECT_LT(zn::a7_get(), shared + 12);
            EXPECT_GE(s16(g_CamMinX), 32);
        }
        if (!boss) return;
        if (u32(boss + kTbPieceTable)) ++tendril_frames;
        if (u16(kA4TendrilContacts)) ++touches;
        if (s16(g_Player1 + kObjHitCooldown) > 0 && touches > 0) ++hurt_frames;
        const uint32_t state = u32(boss + kObjStateRoutine);
        if (state != last_bomb_state &&
            (state == TendrilBoss_ThrowForward_addr || state == TendrilBoss_ThrowFromHead_addr ||
             state == TendrilBoss_ThrowUp_addr))
            ++bombs;
        if (state == TendrilBoss_LoadHeadA_addr && last_bomb_state != state) ++head_loads;
        last_bomb_state = state;
        // The boss and every player in play within the view across.
        const int cx = s16(g_CameraX);
        for (const uint8_t* o : {boss, g_Player1.host(), g_Player2.host()}) {
            const int x = static_cast<int32_t>(u32(o + kObjX)) >> 8;
            if (obj_in_play(o) && (x < cx || x > cx + 320)) ++camera_misses;
        }
    });
    ASSERT_GE(boss_from, 0);
    EXPECT_GT(tendril_frames, 20);
    EXPECT_GT(touches, 0);
    EXPECT_GT(hurt_frames, 0);  // the update after a touching draw hurt player 1
    EXPECT_GE(bombs, 2);
    EXPECT_GE(head_loads, 1);
    EXPECT_EQ(camera_misses, 0);
    EXPECT_GE(heard_count("play 240"), 1u) << heard;
    EXPECT_GE(heard_count("play 241"), 1u) << heard;
    EXPECT_EQ(a7_after, a7_before);
    EXPECT_NE(a7_in_stage, a7_before);
}

TEST_F(ThornwildA3A4Entries, A4SameDigestAcrossARestore) {
    expect_same_digest([&] { start(a4_stage()); }, 600);
}

}  // namespace thornwild_a3a4_entries
}  // namespace
