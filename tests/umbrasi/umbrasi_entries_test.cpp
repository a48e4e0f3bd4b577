// Umbrasi A1 and A2 played through their own entries on the stage runner:
// what each entry sets around its level, its camera's set-up, the players'
// priority, its music and what it gives back after the loop, and the
// per-frame work of its hooks on the real loop.
#include <gtest/gtest.h>

#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/umbrasi/umbrasi_objects_data.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/umbrasi/striker.h"

namespace {

using namespace umbrasi;
using namespace umbrasi_test;
using et::s16;
using et::u16;
using et::u32;

class UmbrasiEntries : public wk::EntryRunner {
protected:
    UmbrasiEntries() : striker(fx) {}
    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
    }

    wk::Stage stage(uint32_t fg, uint32_t bg, uint32_t segments, uint32_t classes, void (*routine)()) {
        return wk::entry_stage(fg, bg, segments, classes, entry(routine));
    }

    zt::FixtureRoutines fx;
    Striker striker;
};

// A lever (a block of hook class 1) struck at level frames 30, 50 and 75:
// the first and the last flip it and play its sounds, the second falls in
// the 40-frame lock-out.
TEST_F(UmbrasiEntries, A1SetsItsLevelCameraHooksAndAnimatesTheDiscs) {
    wk::put_jump_stub(0x000ABA, RollingDisc_ScrollBands_addr);
    wk::Stage s = stage(kRomA1Fg, kRomA1Bg, kRomA1Segments, kRomA1Classes, Scene_UmbrasiA1);
    constexpr int kLeverColumn = 6, kLeverRow = 5;
    uint16_t& lever = s.data.fg.entries[20 * kLeverRow + kLeverColumn];
    lever = static_cast<uint16_t>((lever & 0x81FF) | 0x0800);  // hook class 1, not flipped
    const uint16_t lever_entry = lever;
    // The twelve disc blocks are the bg's own blocks, after its used ones.
    for (uint16_t k = 1; k <= kDiscRecords; ++k) s.data.bg.own.push_back({k, static_cast<uint16_t>(k - 1), 1});
    s.data.classes.push_back(Striker::place());
    s.data.placements.push_back({.cls = 1, .x = 300, .y = 100});
    striker.strikes = {{30, kLeverColumn, kLeverRow}, {50, kLeverColumn, kLeverRow}, {75, kLeverColumn, kLeverRow}};
    start(s);
    std::vector<uint16_t> lever_seen;
    int frame_changes = 0, last_frame = -1;
    std::vector<uint16_t> pulses;
    play(300, 200, [&](int level) {
        if (level == 10) {
            EXPECT_EQ(u16(g_BgScrollFactorX), kBgFollowsFg);
            EXPECT_EQ(u16(g_BgScrollFactorY), kBgFollowsFg);
            EXPECT_EQ(et::u8(g_BgWrapX), 1u);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(s16(cam + kCamWinBottom), kA1CamBottom);
            EXPECT_EQ(u32(cam + kCamAfterSetup), UmbrasiA1_CamSetup_addr);
            EXPECT_EQ(u32(g_LevelScrollHook), 0x000ABAu);
            EXPECT_EQ(u32(g_TileHooks + 4), UmbrasiA1_SwitchHook_addr);
            // Behind the high-priority tiles; plane B scrolled by line.
            EXPECT_FALSE(et::u8(g_Player1 + kObjSpriteFlags) & kSpriteOnTop);
            EXPECT_EQ(machine.vdp.regs[11], (u16(g_VdpReg11) + kLineScrollMode) & 0xFF);
            EXPECT_EQ(plane_mismatches(false), "");
        }
        if (level == 40 || level == 60 || level == 80) lever_seen.push_back(fg_entry(kLeverColumn, kLeverRow));
        if (level >= 10 && level < 130) {
            // Group 0 shows a new frame every 6 hook bodies, 7 down to 0
            // while its band does not move right.
            const int f = static_cast<int>(u16(g_UmA1BlockFrame0));
            if (f != last_frame) {
                if (last_frame >= 0) { EXPECT_EQ(f, (last_frame + 7) % 8); }
                ++frame_changes;
                last_frame = f;
            }
            // The pulse: colour 15 of line 0 steps through the table.
            const uint16_t colour = static_cast<uint16_t>(u16(g_PalBase + 2 * kPulseColour));
            if (pulses.empty() || pulses.back() != colour) pulses.push_back(colour);
        }
    });
    EXPECT_GE(frame_changes, 19);
    EXPECT_LE(frame_changes, 21);
    // (The frame counter also counts elsewhere, so the hook's every
    // eighth count comes every fourth or eighth frame.)
    ASSERT_GE(pulses.size(), 8u);
    pulses.erase(pulses.begin());  // the line's colour before the first pulse
    std::vector<uint16_t> cycle;
    for (int i = 0; i < 48; ++i) cycle.push_back(kPulseColours[i % 8]);
    EXPECT_NE(std::search(cycle.begin(), cycle.end(), pulses.begin(), pulses.end()), cycle.end());
    const uint16_t flipped = lever_entry ^ kLeverFlip;
    EXPECT_EQ(lever_seen, (std::vector<uint16_t>{flipped, flipped, lever_entry}));
    EXPECT_EQ(heard_count("stop 222, play 222, stop 3, stop 231, play 231"), 2u) << heard;
    // The loader played the stage's track; line scrolling off after the loop.
    EXPECT_EQ(heard_count("play 6;") + heard_count("play 6,"), 1u) << heard;
    EXPECT_EQ(machine.vdp.regs[11], u16(g_VdpReg11) & 0xFF);
}

// The lever with the real bands: the disc class builds two bands from the
// background descriptor's list at level start; the lever at row 5 (y 160)
// reverses the band whose 128 lines hold it and leaves the other.
TEST_F(UmbrasiEntries, A1LeverReversesTheBandAtItsHeight) {
    wk::put_jump_stub(0x000ABA, RollingDisc_ScrollBands_addr);
    wk::Stage s = stage(kRomA1Fg, kRomA1Bg, kRomA1Segments, kRomA1Classes, Scene_UmbrasiA1);
    constexpr int kLeverColumn = 6, kLeverRow = 5;
    uint16_t& lever = s.data.fg.entries[20 * kLeverRow + kLeverColumn];
    lever = static_cast<uint16_t>((lever & 0x81FF) | 0x0800);
    for (uint16_t k = 1; k <= kDiscRecords; ++k) s.data.bg.own.push_back({k, static_cast<uint16_t>(k - 1), 1});
    s.data.classes.push_back(Striker::place());
    s.data.placements.push_back({.cls = 1, .x = 300, .y = 100});
    wk::level_class_record(0).slot(kClassLevelStart, RollingDisc_BuildBands_addr).place(umbrasi_objects::kRomDiscClass);
    s.data.classes.push_back(umbrasi_objects::kRomDiscClass);
    striker.strikes = {{30, kLeverColumn, kLeverRow}};
    start(s);
    // The band list: the bg descriptor's word +18 names it (count, then
    // placement-shaped entries: x, y, speed, acceleration, group, line scroll).
    constexpr uint32_t kBands = kRomA1Bg + 0xC000;
    et::rom_put_words(kRomA1Bg + umbrasi_objects::kBgBandListOffset, {0xC000});
    et::rom_put_words(kBands, {2, 0, 40, 100, 64, 0, 0, 0, 0, 0, 0, 320, 64, 0, 1, 0, 0});
    std::vector<std::array<int32_t, 2>> speeds;
    play(120, 80, [&](int level) {
        if (level == 20 || level == 40) {
            ASSERT_EQ(u16(g_DiscBandCount), 2u);
            const uint8_t* bands = zn::load_ptr(g_DiscBands);
            speeds.push_back({s16(bands + umbrasi_objects::kBandSpeed),
                              s16(bands + umbrasi_objects::kBandBytes + umbrasi_objects::kBandSpeed)});
        }
    });
    EXPECT_EQ(speeds, (std::vector<std::array<int32_t, 2>>{{64, 64}, {-64, 64}}));
}

TEST_F(UmbrasiEntries, A2SetsItsCameraGivesA7BackAndAnimatesItsSprite) {
    wk::put_jump_stub(0x004132, Timer_InstallVBlankHook_addr);
    start(stage(kRomA2Fg, kRomA2Bg, kRomA2Segments, kRomA2Classes, Scene_UmbrasiA2));
    std::set<uint32_t> frames_shown;
    play(300, 200, [&](int level) {
        if (level == 10) {
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(s16(cam + kCamWinLeft), kA2CamLeft);
            EXPECT_EQ(s16(cam + kCamWinRight), kA2CamRight);
            EXPECT_EQ(s16(cam + kCamCatchUp), kA2CamCatchUp);
            EXPECT_EQ(u32(cam + kCamAfterSetup), UmbrasiA2_CamSetup_addr);
            EXPECT_EQ(u32(g_SceneFrameHook), UmbrasiA2_FrameHook_addr);
            EXPECT_EQ(u32(g_SceneDrawHook), UmbrasiA2_DrawHook_addr);
            EXPECT_TRUE(et::u8(g_Player1 + kObjSpriteFlags) & kSpriteOnTop);
            // The particle buffer lies in the entry's reservation.
            EXPECT_EQ(u32(g_SceneVar3B14), a7_before - kA2ParticleBytes);
            EXPECT_EQ(plane_mismatches(false), "");
            EXPECT_EQ(plane_mismatches(true), "");
        }
        // The entry's timer installs the tile animation when it first
        // runs; the scene sprite then alternates its two frames.
        if (level >= 4 && level < 100) {
            EXPECT_EQ(u32(g_VBlankGameHook), UmbrasiA2_VBlankHook_addr);
            frames_shown.insert(et::u8(g_SceneSprites + kRecFrame));
        }
    });
    EXPECT_EQ(frames_shown, (std::set<uint32_t>{0, 1}));
    EXPECT_EQ(heard_count("play 64"), 1u) << heard;
}

}  // namespace

namespace {

// Bombs 1 to 11: each shows its block of nine colours, and every odd count
// makes the colour-10 cycle one frame faster, down to 1.
TEST_F(UmbrasiEntries, A2CountStepShowsTheCountAndSpeedsTheCycle) {
    std::vector<uint16_t> blocks;
    for (uint16_t n = 0; n < 11 * kCountBlockBytes / 2; ++n) blocks.push_back(static_cast<uint16_t>(0x100 + n));
    et::rom_put_words(kRomA2CountColours, blocks);
    zn::store16(g_SceneVar3B38, 6);
    std::vector<uint32_t> periods;
    for (uint16_t count = 1; count <= 11; ++count) {
        zn::store16(g_SceneVar3B0C, count);
        zn::store8(g_PalBaseDirty, 0);
        UmbrasiA2_CountStep();
        periods.push_back(u16(g_SceneVar3B38));
        EXPECT_EQ(et::u8(g_PalBaseDirty), 1u);
        for (uint32_t c = 1; c <= kCountColours; ++c)
            EXPECT_EQ(u16(g_PalBase + 2 * c), 0x100u + (count - 1) * kCountBlockBytes / 2 + c) << count << " " << c;
    }
    EXPECT_EQ(periods, (std::vector<uint32_t>{5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 1}));
}

}  // namespace

namespace {

// A1 (its stub for the scroll hook) and A2 (its stub for the V-blank hook's
// installer).
TEST_F(UmbrasiEntries, A1AndA2EndAlikeAcrossASnapshot) {
    struct Case {
        uint32_t stub, target, fg, bg, segments, classes;
        void (*entry)();
    };
    const Case cases[] = {
        {0x000ABA, RollingDisc_ScrollBands_addr, kRomA1Fg, kRomA1Bg, kRomA1Segments, kRomA1Classes, Scene_UmbrasiA1},
        {0x004132, Timer_InstallVBlankHook_addr, kRomA2Fg, kRomA2Bg, kRomA2Segments, kRomA2Classes, Scene_UmbrasiA2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fg);
        expect_same_digest(
            [&] {
                wk::put_jump_stub(c.stub, c.target);
                start(stage(c.fg, c.bg, c.segments, c.classes, c.entry));
            },
            300);
    }
}

}  // namespace
