// Halcyra B1 and B2 played through their own entries on the stage runner:
// B1's set-up and its intro frame by frame (the five camera modes, their
// counts, the rise, the fade, the mute, the landing), B2's set-up, camera,
// palette cycles and flickering scene sprite.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/engine/sprite_data.h"
#include "tests/halcyra/halcyra_fixture.h"

namespace {
namespace entries_test {

using namespace hct;
using namespace halcyra;

class Entries : public HalcyraStage {
protected:
    // A stage at its own ROM addresses with an fg of 20 x `rows` blocks.
    wk::Stage stage(const LevelColumn& level, void (*routine)(), int rows = 8) {
        wk::Stage s = wk::entry_stage(level.fg, level.bg, level.segments, level.classes, entry(routine));
        if (rows != 8) {
            s.data.fg = zt::random_level_map(20, rows, 30, 60, level.fg);
            for (uint16_t& e : s.data.fg.entries) e = static_cast<uint16_t>(e & 0x87FF);
        }
        return s;
    }
};

struct Seen {
    uint32_t mode;
    int count, y;
    bool muted;
    uint16_t colour7, colour32, colour0;
    int bg_y;
};

TEST_F(Entries, B1PlaysItsIntroThroughFiveCameraModes) {
    wk::Stage s = stage(kLevelB1, Scene_HalcyraB1, 34);
    s.before_run = [] {
        Pad_InitMasks();
        for (uint32_t i = 0; i < 6; ++i) set16(g_HalcyraB1PalCycles + 2 * i, 7);
    };
    start(s);
    std::vector<Seen> seen;
    int fixed_frames = 0;
    uint32_t saved = 0;
    play(560, -1, [&](int) {
        const uint8_t* cam = zn::load_ptr(g_Camera);
        ASSERT_NE(cam, nullptr);
        if (seen.empty()) {
            saved = u32(g_SceneVar3B14);
            EXPECT_EQ(u32(g_SceneFrameHook), HalcyraB1_FrameHook_addr);
            EXPECT_EQ(u32(g_TileHooks + 4), HalcyraB1_TileHook_addr);
            EXPECT_EQ(u8(g_TileHooksOn), 1u);
            EXPECT_EQ(u16(g_ObjCount), 15u + 2);  // the stage's 15 slots after the players'
            for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u16(g_HalcyraB1PalCycles + 2 * i), 0u);
            // The saved frame holds line 0 as the loader set it.
            for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(u16(saved + 2 * k), 0x0100u + k);
        }
        seen.push_back({u32(cam + kCamFrame), s16(g_SceneVar3B32), s16(g_CameraY), u8(g_SndMute) != 0,
                        static_cast<uint16_t>(u16(g_PalBase + 14)), static_cast<uint16_t>(u16(g_PalBase + 64)),
                        static_cast<uint16_t>(u16(g_PalBase)), s16(g_BgScrollY)});
        if (u32(cam + kCamFrame) == 0x004412 && ++fixed_frames == 10) set16(g_SceneExitTimer, 1);
    });
    ASSERT_GE(seen.size(), 300u);
    EXPECT_GE(fixed_frames, 10);
    const auto frames_in = [&](uint32_t mode) {
        return std::count_if(seen.begin(), seen.end(), [&](const Seen& v) { return v.mode == mode; });
    };
    // The frame that loads the level: the view at y 1072, lines 0 and 2
    // black, the background at 224; the first move keeps the view within
    // the level (the lowest the limits allow).
    const int bottom = 34 * 32 - 224;
    ASSERT_EQ(seen[0].mode, HalcyraB1_CamIntroStart_addr);
    EXPECT_EQ(seen[0].y, 1072);
    EXPECT_EQ(seen[0].colour0, 0u);
    EXPECT_EQ(seen[0].colour32, 0u);
    EXPECT_EQ(seen[0].bg_y, 224);
    EXPECT_EQ(seen[1].y, bottom);
    // Mode 1 moves on at count 2 (the frame hook counts first: one level
    // frame in mode 1 after the loading one), mode 2 lasts 60 counts and
    // mode 3 120, one count a frame.
    EXPECT_EQ(frames_in(HalcyraB1_CamIntroStart_addr), 2);
    EXPECT_EQ(frames_in(HalcyraB1_CamIntroHold_addr), 60);
    EXPECT_EQ(frames_in(HalcyraB1_CamIntroRise_addr), 120);
    // The dim palette from mode 2 on; line 2 is the background's.
    const auto hold = std::find_if(seen.begin(), seen.end(), [](const Seen& v) { return v.mode == HalcyraB1_CamIntroHold_addr; });
    EXPECT_EQ(hold->colour7, 0x0200u);
    EXPECT_EQ(hold->colour32, 0x0200u);
    EXPECT_EQ(hold->y, bottom);
    // Mode 4: seven fade steps 6 counts apart, then the end marker.
    EXPECT_EQ(frames_in(HalcyraB1_CamIntroFade_addr), 48);
    // The rise: 2 px on every frame that modes 3 and 4 run, and mode 5
    // while the view is below 96 (the mode a frame runs is the one seen
    // after the frame before).
    for (size_t i = 1; i < seen.size(); ++i) {
        const Seen &v = seen[i], &before = seen[i - 1];
        if (before.mode == HalcyraB1_CamIntroRise_addr || before.mode == HalcyraB1_CamIntroFade_addr ||
            (before.mode == HalcyraB1_CamIntroLand_addr && before.y > 96)) {
            ASSERT_EQ(v.y, before.y - 2) << i;
        } else if (before.mode != HalcyraB1_CamIntroStart_addr && before.mode != 0x004412) {
            ASSERT_EQ(v.y, before.y) << i;
        }
        ASSERT_EQ(v.muted, v.mode != 0x004412) << i;
    }
    const auto fade = std::find_if(seen.begin(), seen.end(), [](const Seen& v) { return v.mode == HalcyraB1_CamIntroFade_addr; });
    EXPECT_EQ(fade->bg_y, 0);
    const auto fixed = std::find_if(seen.begin(), seen.end(), [](const Seen& v) { return v.mode == 0x004412; });
    ASSERT_NE(fixed, seen.end());
    EXPECT_LE(fixed->y, 96);
    EXPECT_GE(fixed->y, 95);
    EXPECT_EQ(fixed->colour0, 0x0100u);  // line 0 as loaded
    EXPECT_EQ(u32(g_ParallaxDesc), kRomB1Parallax);
    // Song 92 from the loader before the mute; nothing until the intro
    // ends; then song 0.
    std::vector<std::string> by_frame;
    for (size_t from = 0, to; (to = heard.find(';', from)) != std::string::npos; from = to + 1)
        by_frame.push_back(heard.substr(from, to - from));
    const auto first = [&](const std::string& what) {
        for (size_t i = 0; i < by_frame.size(); ++i)
            if (by_frame[i].find(what) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    const int loaded = first("play 92"), landed = first("stop 0, play 0");
    ASSERT_GE(loaded, 0) << heard;
    ASSERT_GT(landed, loaded) << heard;
    for (int i = loaded + 1; i < landed; ++i) ASSERT_EQ(by_frame[i], "") << i;
    EXPECT_EQ(heard_count("stop 0, play 0"), 1u) << heard;
    // After the loop: unmuted, everything stopped (the driver's cmd 22).
    EXPECT_EQ(u8(g_SndMute), 0u);
    EXPECT_EQ(last_heard(), "cmd 22") << heard;
}

// With two players at half rate each frame counts twice and the camera
// rises 4 px a frame.
TEST_F(Entries, B1sIntroRunsTwiceAsFastWithTheDoubleStep) {
    wk::Stage s = stage(kLevelB1, Scene_HalcyraB1, 34);
    s.player2 = s.player1;
    start(s);
    std::vector<Seen> seen;
    play(200, -1, [&](int) {
        const uint8_t* cam = zn::load_ptr(g_Camera);
        seen.push_back({u32(cam + kCamFrame), s16(g_SceneVar3B32), s16(g_CameraY), u8(g_SndMute) != 0, 0, 0, 0, 0});
        EXPECT_EQ(u8(g_TwoPlayerStep), seen.size() > 1 ? 1u : 0u);
        if (seen.size() == 150) set16(g_SceneExitTimer, 1);
    });
    const auto frames_in = [&](uint32_t mode) {
        return std::count_if(seen.begin(), seen.end(), [&](const Seen& v) { return v.mode == mode; });
    };
    EXPECT_EQ(frames_in(HalcyraB1_CamIntroHold_addr), 30);
    EXPECT_EQ(frames_in(HalcyraB1_CamIntroRise_addr), 60);
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i - 1].mode == HalcyraB1_CamIntroRise_addr) { ASSERT_EQ(seen[i].y, seen[i - 1].y - 4) << i; }
}

// B2: its camera's set-up, the scene sprite from the stage's art, the
// palette cycles from the counters as they were, and the flicker from
// the V-blank hook once its timer has fired.
TEST_F(Entries, B2SetsItsCameraCyclesItsPaletteAndFlickersItsSprite) {
    zt::FrameTable sprite(24);
    sprite.frame({.pieces = {{.size = 0x5}}}).frame({.pieces = {{.size = 0x5}}});
    sprite.place(kRomB2SpriteDef);
    wk::Stage s = stage(kLevelB2, Scene_HalcyraB2);
    // B2's tiles come from B1's descriptor: the same map's there.
    et::rom_put(kLevelB2.fg_tiles, wk::level_descriptor(s.data.fg, s.data.fg_colour, s.data.placements));
    start(s);
    std::vector<uint16_t> colour20;
    std::vector<int> frames;
    uint32_t counter = 0;
    play(200, 100, [&](int level) {
        if (level == 3) {
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(s16(cam + kCamShiftDownMargin), 96);
            EXPECT_EQ(s16(cam + kCamWinBottom), 160);
            EXPECT_EQ(u32(cam + kCamAfterSetup), HalcyraB2_SetUpCamera_addr);
            EXPECT_EQ(u32(g_SceneFrameHook), HalcyraB2_FrameHook_addr);
            EXPECT_EQ(u32(g_TileHooks + 4), HalcyraB2_TileHook_addr);
            EXPECT_EQ(u32(kit::scene_sprite(0) + 2), kRomB2SpriteDef);
            counter = u32(g_FrameCounter);
        }
        if (level >= 3 && level < 60) {
            colour20.push_back(static_cast<uint16_t>(u16(g_PalBase + 40)));
            frames.push_back(u8(kit::scene_sprite(0) + 1));
        }
        if (level == 13) { EXPECT_EQ(u32(g_FrameCounter) - counter, 10u); }
    });
    // The cycle: colour 20 takes its two colours in turn, 4 frames each.
    EXPECT_NE(std::find(colour20.begin(), colour20.end(), 0x0111), colour20.end());
    EXPECT_NE(std::find(colour20.begin(), colour20.end(), 0x0222), colour20.end());
    // The hook shows frame 0 and 1 on alternate V-blanks.
    EXPECT_NE(std::find(frames.begin(), frames.end(), 0), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), 1), frames.end());
    EXPECT_EQ(u32(g_VBlankGameHook), 0u);  // removed with the level
    // Everything stopped before the load and after the loop.
    // (cmd 22 is the driver's stop-all; the loader sends one too.)
    EXPECT_LT(heard.find("cmd 22"), heard.find("play 0")) << heard;
    EXPECT_EQ(last_heard(), "cmd 22") << heard;
}

}  // namespace entries_test
}  // namespace
