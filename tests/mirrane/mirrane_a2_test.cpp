// Mirrane A2's frame work on game memory: the region trigger against the
// view (with the real 16:9 view's gameplay margin), the palette line chosen
// by the camera's height, and the colour animation paused by the stage
// warp's scene word and by a fade.
#include <gtest/gtest.h>

#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "tests/effects/enemy_kit.h"
#include "tests/effects/stage_runner.h"

namespace {

using namespace mirrane;
using et::s16;
using et::u16;
using et::u32;

uint16_t colour(uint32_t n) { return static_cast<uint16_t>(u16(g_PalBase + 2 * n)); }

class MirraneA2 : public wk::StageRunner {
protected:
    void SetUp() override {
        StageRunner::SetUp();
        et::start_sound_driver();  // the quake's sound
        MirraneA2_ResetPalAnim();
    }
};

// The camera at (1000, 500); region 0's trigger at each point.  The view's
// edges themselves never fire; the gameplay margin widens it sideways only.
TEST_F(MirraneA2, QuakeFiresOnceForATriggerStrictlyInsideTheView) {
    struct Case {
        int16_t x, y;
        bool fires, fires_wide;  // without a margin, with a margin of 40
    };
    const Case cases[] = {
        {0, 600, false, false},     {1100, 0, false, false},    // no trigger
        {1000, 600, false, true},   {1001, 600, true, true},    // the left edge
        {1320, 600, false, true},   {1319, 600, true, true},    // the right edge
        {1100, 500, false, false},  {1100, 501, true, true},    // the top
        {1100, 724, false, false},  {1100, 723, true, true},    // the bottom
        {961, 600, false, true},    {960, 600, false, false},   // within the margin / on its edge
        {1359, 600, false, true},   {1360, 600, false, false},
        {1100, 480, false, false},                              // the margin is not vertical
    };
    for (const char* margin : {"0", "40"}) {
        ek::WideView view(margin);
        const bool wide = margin[0] != '0';
        ASSERT_EQ(ws_gameplay_margin(), wide ? 40 : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " margin " << margin);
            et::rom_put_words(kRomA2Regions, {0, 0, 4000, 2000, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y)});
            MirraneA2_SetRegion(0);
            zn::store16(g_CameraX, 1000), zn::store16(g_CameraY, 500);
            zn::store32(g_CamShake, 0);
            MirraneA2_FrameHook();
            const bool fired = wide ? c.fires_wide : c.fires;
            EXPECT_EQ(u32(g_CamShake), fired ? kRomA2Quake : 0u);
            EXPECT_EQ(u16(g_SceneVar3B08), fired ? 1u : 0u);
            // Once: the next frames leave the shake alone.
            zn::store32(g_CamShake, 0);
            MirraneA2_FrameHook();
            EXPECT_EQ(u32(g_CamShake), 0u);
            if (fired) { EXPECT_EQ(u16(g_SceneVar3B08), 1u); }
        }
    }
}

// Palette line 2 from the table for (camera y >> 4) & 3, written only when
// that changes; nothing while the stage warp holds its word or a fade runs.
TEST_F(MirraneA2, HeightPaletteChangesOnlyAcrossSixteenPixelBands) {
    for (uint32_t k = 0; k < 4; ++k) et::rom_put_words(kRomA2HeightPalettes[k], std::vector<uint16_t>(16, 0x300 + k));
    zn::store16(g_SceneVar3B02, 0);
    struct Step {
        int16_t camera_y;
        uint16_t scene_word, fade;
        int band;  // the band line 2 then shows; -1: untouched
    };
    const Step steps[] = {
        {0, 0, 0, -1},     // band 0 already shown
        {15, 0, 0, -1},    {16, 0, 0, 1},   {31, 0, 0, -1},  {47, 0, 0, 2},
        {64, 0, 0, 0},     {-16, 0, 0, 3},  {-1, 0, 0, -1},  // -1 >> 4 is still -1: band 3
        {100, 1, 0, -1},   {100, 0, 1, -1},  // band 2, but held by the warp, then by a fade
        {100, 0, 0, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.camera_y);
        for (uint32_t c = 32; c < 48; ++c) zn::store16(g_PalBase + 2 * c, 0xFFFF);
        zn::store16(g_CameraY, static_cast<uint16_t>(s.camera_y));
        zn::store16(g_SceneVar3B04, s.scene_word);
        zn::store8(g_PalFadeActive, static_cast<uint8_t>(s.fade));
        MirraneA2_PalByHeight(nullptr);
        for (uint32_t c = 32; c < 48; ++c)
            EXPECT_EQ(colour(c), s.band < 0 ? 0xFFFFu : 0x300u + s.band) << c;
    }
}

// Colours 13-15 step while nothing holds them; the stage warp's word and a
// fade stop them while the frame counter still counts.
TEST_F(MirraneA2, ColourAnimationPausesForTheWarpAndAFade) {
    std::vector<uint8_t> seq(26, 0);
    seq[3] = 1;
    et::rom_put(kRomA2SeqBytes, seq);
    const auto changes = [](int frames) {
        int n = 0;
        for (int f = 0; f < frames; ++f) {
            const uint16_t before[3] = {colour(13), colour(14), colour(15)};
            MirraneA2_FrameHook();
            n += before[0] != colour(13) || before[1] != colour(14) || before[2] != colour(15);
        }
        return n;
    };
    zn::store16(g_SceneVar3B08, 1);  // no trigger to look at
    EXPECT_GT(changes(40), 3);
    for (auto hold : {std::pair<uint16_t, uint8_t>{1, 0}, {0, 1}}) {
        zn::store16(g_SceneVar3B04, hold.first);
        zn::store8(g_PalFadeActive, hold.second);
        const uint32_t counter = u32(g_FrameCounter);
        EXPECT_EQ(changes(40), 0);
        EXPECT_EQ(u32(g_FrameCounter), counter + 40);
    }
    zn::store16(g_SceneVar3B04, 0);
    zn::store8(g_PalFadeActive, 0);
    EXPECT_GT(changes(40), 3);
}

}  // namespace
