// Thornwild C1 and B1 played through their own entries on the stage
// runner: the level values each entry sets, its hooks, the water's lines,
// the players' priority, the stage sounds, and the hooks' work on the
// real loop (the frame count, the water's splash of a falling player).
#include <gtest/gtest.h>

#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/camera_record.h"
#include "game/thornwild/perimeter_door_data.h"
#include "game/thornwild/perimeter_door_routines.h"
#include "game/thornwild/thornwild_a2_data.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_water_data.h"
#include "game/thornwild/thornwild_water_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"

namespace {

using namespace thornwild;
using et::s16;
using et::u16;
using et::u32;

class ThornwildEntries : public wk::EntryRunner {
protected:
    static void put_splash_art() {
        zt::FrameTable art(24);
        for (int f = 0; f < 9; ++f) art.frame({.pieces = {{.size = 0x5}}});
        art.place(kRomSplashDef);
    }
    static void copy_rom(uint32_t to, uint32_t from, uint32_t bytes) {
        const uint8_t* p = zn::host(from);
        et::rom_put(to, std::vector<uint8_t>(p, p + bytes));
    }
};

TEST_F(ThornwildEntries, C1SetsItsLevelHooksWaterAndSounds) {
    put_splash_art();
    start(wk::entry_stage(kRomC1Fg, kRomC1Bg, kRomC1Segments, kRomC1Classes, entry(Scene_ThornwildC1)));
    uint32_t counter_at_20 = 0, counter_at_60 = 0;
    play(200, 100, [&](int level) {
        if (level == 10) {
            EXPECT_EQ(u32(g_SceneDrawHook), ThornwildWater_DrawHook_addr);
            EXPECT_EQ(u32(g_SceneFrameHook), ThornwildC1_FrameHook_addr);
            EXPECT_EQ(u16(g_BgScrollFactorX), kBgScrollFactorX);
            EXPECT_EQ(u16(g_BgScrollFactorY), kBgScrollFactorY);
            EXPECT_EQ(et::u8(g_BgWrapX), 1u);
            EXPECT_EQ(et::u8(g_HudOn), 1u);
            EXPECT_EQ(s16(g_WaterSurfaceY), kC1Surface);
            EXPECT_EQ(s16(g_WaterSplashY), kC1SplashY);
            EXPECT_EQ(et::u8(g_WaterHurts), 1u);
            EXPECT_EQ(u16(g_PalBase), 0u);
            EXPECT_FALSE(et::u8(g_Player1 + kObjSpriteFlags) & kSpriteOnTop);
        }
        if (level == 20) counter_at_20 = u32(g_FrameCounter);
        if (level == 60) counter_at_60 = u32(g_FrameCounter);
    });
    // One count a frame (one player: no two-player step).
    EXPECT_EQ(counter_at_60 - counter_at_20, 40u);
    EXPECT_EQ(heard_count("play 71"), 1u) << heard;
    EXPECT_EQ(heard_count("play 81"), 1u) << heard;
}

// B1: the same with its wrapping background, its stage music and the
// jungle palette running from its frame hook.
TEST_F(ThornwildEntries, B1StartsItsMusicAndRunsTheJunglePalette) {
    put_splash_art();
    start(wk::entry_stage(kRomB1Fg, kRomB1Bg, kRomB1Segments, kRomB1Classes, entry(Scene_ThornwildB1)));
    // B1 takes its tiles and blocks from C1's descriptors: the fixture
    // level's own, copied there.
    copy_rom(kRomFgTiles, kRomB1Fg, 0x6000);
    copy_rom(kRomBgTiles, kRomB1Bg, 0x6000);
    play(200, 100, [&](int level) {
        if (level == 10) {
            EXPECT_EQ(u32(g_SceneDrawHook), ThornwildWater_DrawHook_addr);
            EXPECT_EQ(u32(g_SceneFrameHook), ThornwildB1_FrameHook_addr);
            EXPECT_EQ(s16(g_WaterSurfaceY), kB1Surface);
            EXPECT_EQ(s16(g_WaterSplashY), kB1SplashY);
            EXPECT_EQ(u16(g_BgScrollBaseY), 0u);
            EXPECT_GE(s16(g_JunglePalPhase), 1);  // the first step showed a phase
        }
    });
    EXPECT_EQ(heard_count("play 71"), 1u) << heard;
    EXPECT_EQ(heard_count("play 81"), 1u) << heard;
    EXPECT_GE(heard_count("play 72"), 1u) << heard;
}

// A2: its level from its own addresses with a perimeter door among the
// placements; the art and tables the entry reads.
class ThornwildA2Entry : public ThornwildEntries {
protected:
    static constexpr uint32_t kDoorParent = 0x25FC00;
    static constexpr int kDoorX = 300, kDoorY = 80;  // the area: columns 8-10, rows 1-3

    wk::Stage a2_stage() {
        put_splash_art();
        zt::FrameTable art(24);
        for (int f = 0; f < 16; ++f) art.frame({.pieces = {{.size = 0x5}}});
        art.place(kRomTileAnimArt);
        art.place(kRomBioFlameArt);
        std::vector<uint8_t> cycle(32);
        for (int i = 0; i < 32; ++i) cycle[i] = static_cast<uint8_t>(1 + i % 8);
        et::rom_put(kRomTileAnimCycle0, cycle);
        et::rom_put(kRomTileAnimCycle1, cycle);
        wk::root_class_record().place(kDoorParent);
        wk::level_class_record(PerimeterDoor_Init_addr)
            .parent(kDoorParent)
            .slot(kDoorClassHit, PerimeterDoor_Touch_addr)
            .place(kRomPerimeterDoorClass);
        wk::Stage stage = wk::entry_stage(kRomA2Fg, kRomA2Bg, kRomA2Segments, kRomA2Classes, entry(Scene_ThornwildA2));
        stage.data.classes.push_back(kRomPerimeterDoorClass);
        stage.data.placements.push_back({.cls = 1, .x = kDoorX, .y = kDoorY, .words = {0}});
        const auto pads = stage.before_run;
        stage.before_run = [pads] {
            pads();
            zn::store8(g_ScnThornwildA2, 29);
            zn::store16(g_SceneIndex, 29);
        };
        return stage;
    }
};

// The entry's set-up and hooks on the real loop, the flood rising with
// the background on it, the stage music from the level load; the door
// placed from the list takes eleven hits through the door hook, opens in
// four stages, and player 1 at its foot ends the scene 10 frames later,
// after which the entry stops all sound.
TEST_F(ThornwildA2Entry, FloodsAndEndsAtTheOpenedDoor) {
    start(a2_stage());
    int16_t line_at_20 = 0, line_at_300 = 0;
    int hits = 0, at_door = -1, ended = -1, last_level = -1;
    play(700, 100000, [&](int level) {
        last_level = level;
        if (level == 10) {
            EXPECT_EQ(u32(g_SceneDrawHook), ThornwildWater_DrawHook_addr);
            EXPECT_EQ(u32(g_SceneFrameHook), ThornwildA2_FrameHook_addr);
            EXPECT_EQ(u32(g_TileHooks + 8), ThornwildA2_BreakBlockHook_addr);
            EXPECT_EQ(u32(g_TileHooks + 12), ThornwildA2_DoorTileHook_addr);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(u32(cam + kCamFrame), ThornwildA2_CamFloodMode_addr);
            EXPECT_EQ(u32(cam + kCamApply), ThornwildA2_CamPosition_addr);
            EXPECT_EQ(u32(cam + kCamAfterSetup) & 0xFFFFFF, ThornwildA2_CamSetup_addr);
            EXPECT_EQ(s16(g_FloodLineY), s16(g_CamMaxY) + 224);
            EXPECT_EQ(u16(g_BgScrollFactorX), kA2BgScrollFactorX);
            EXPECT_EQ(u16(g_BgScrollFactorY), kA2BgScrollFactorY);
            EXPECT_EQ(u16(g_CamMaxYTarget), u16(g_CamMaxY));
            EXPECT_NE(u32(g_PerimeterDoorObj), 0u);
        }
        if (level == 20) line_at_20 = s16(g_FloodLineY);
        if (level == 300) line_at_300 = s16(g_FloodLineY);
        if (level >= 20 && level % 5 == 0) {
            EXPECT_EQ(s16(g_BgScrollY), s16(g_CameraY) - s16(g_FloodLineY) + 256) << level;
            EXPECT_EQ(s16(g_WaterSurfaceY), s16(g_FloodLineY) + 1) << level;
        }
        // Eleven hits on the area's blocks, 12 frames apart.
        if (level >= 40 && level % 12 == 4 && hits < 11) {
            const int c = 8 + hits % 3, r = 1 + (hits / 3) % 3;
            ThornwildA2_DoorTileHook(static_cast<int16_t>(c), static_cast<int16_t>(r), nullptr, -1, -1);
            ++hits;
            EXPECT_EQ(s16(g_PerimeterDoorHits), hits) << level;
        }
        const uint8_t* door = zn::load_ptr(g_PerimeterDoorObj);
        if (door && u32(door + kObjStateRoutine) == PerimeterDoor_WaitPlayers_addr && at_door < 0) at_door = level;
        if (at_door >= 0) {
            zn::store32(g_Player1 + kObjX, static_cast<uint32_t>(kDoorX * 256));
            zn::store32(g_Player1 + kObjY, static_cast<uint32_t>((kDoorY + 48) * 256));
        }
        if (ended < 0 && u16(g_SceneExitTimer) != 0) ended = level;
    });
    EXPECT_EQ(hits, 11);
    ASSERT_GT(at_door, 0);
    EXPECT_EQ(ended, at_door + 1);
    EXPECT_LT(line_at_300, line_at_20);
    EXPECT_GE(heard_count("play 111"), 1u) << heard;
    EXPECT_EQ(et::u8(g_SceneExitTimer), 0u);
    EXPECT_TRUE(returned);
    EXPECT_GE(last_level, ended + 9);
    EXPECT_LE(last_level, ended + 11);
}

}  // namespace

namespace {

// Two runs of A2, and one restored from the middle, end alike.
TEST_F(ThornwildA2Entry, SameDigestAcrossARestore) {
    expect_same_digest([&] { start(a2_stage()); }, 240);
}

}  // namespace
