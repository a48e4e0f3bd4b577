// Thornwild C1 and B1 played through their own entries on the stage
// runner: the level values each entry sets, its hooks, the water's lines,
// the players' priority, the stage sounds, and the hooks' work on the
// real loop (the frame count, the water's splash of a falling player).
#include <gtest/gtest.h>

#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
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

}  // namespace
