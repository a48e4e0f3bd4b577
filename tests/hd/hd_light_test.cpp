// The light and dither-glow passes at the end of an HD frame: light sources
// of bright sprites, the scene colour and its tints, the blur, the glow of
// checkerboard pixels, and the switches that turn the light off.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_hooks.h"
#include "hd/hd_light.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_targets.h"
#include "hd/hd_steps.h"
#include "runner/frames/framebuffer.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_sprite_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

using ht::hd_pixel;
using vt::name;

class HdLight : public ht::HdTest {
protected:
    void SetUp() override {
        ht::HdTest::SetUp();
        // The light is on in every test unless the test turns it off.
        hd_light_glow = 1;
    }
    void TearDown() override {
        // One test switches the effects off through ZARN2_HD_FX.
        unsetenv("ZARN2_HD_FX");
        ht::HdTest::TearDown();
    }
    // Plane B: tile 1 in colour 2 everywhere.
    static void plane(int red, int green, int blue) {
        // These tests use channel levels from 0 to 7.
        vt::set_colour(2, red, green, blue);
        vt::fill_tile(1, 2);
        ht::fill_plane(ht::kPlaneB, 1, 0);
    }
    static std::vector<uint32_t> picture() { return ht::hd_picture(); }
    // Returns the red channel of an ARGB value.
    static int red(uint32_t c) { return int((c >> 16) & 0xFF); }
};

TEST_F(HdLight, BrightSpritesAreLightSourcesWeightedBySaturation) {
    plane(1, 1, 1);
    vt::set_colour(17, 7, 7, 7);  // white
    vt::set_colour(18, 7, 0, 0);  // red
    vt::set_colour(19, 3, 3, 3);  // grey: too dim
    vt::fill_tile(10, 1);
    vt::fill_tile(11, 2);
    vt::fill_tile(12, 3);
    // Each sprite is one 8 x 8 tile in palette 1, so tile 10 shows colour 17, tile 11 colour 18
    // and tile 12 colour 19. The links chain sprites 0, 1 and 2.
    vt::put_sprite(0, 100, 50, 1, 1, 1, name(10, 1));
    vt::put_sprite(1, 200, 50, 1, 1, 2, name(11, 1));
    vt::put_sprite(2, 100, 150, 1, 1, 0, name(12, 1));
    machine_render_frame();
    ASSERT_TRUE(hd_fx_on);

    const float white = float(vt::colour(17) & 0xFF) / 255.0f;
    ASSERT_GE(white, 0.95f);  // full brightness: t = 1
    // Light sources are sampled in console pixels; (103, 53) lies inside the white sprite at (100,
    // 50).
    const float* w = hd_light_source(103, 53);
    // White at full brightness gives 0.45 of each channel, while fully saturated red keeps its
    // whole red value, so saturation raises the weight.
    EXPECT_FLOAT_EQ(w[0], white * 0.45f);
    EXPECT_FLOAT_EQ(w[2], white * 0.45f);
    const float* r = hd_light_source(203, 53);
    EXPECT_NEAR(r[0], float(red(vt::colour(18))) / 255.0f, 1e-6);
    EXPECT_EQ(r[1], 0.0f);
    const float* g = hd_light_source(103, 153);
    // Grey at level 3 gives no light at all.
    EXPECT_EQ(g[0] + g[1] + g[2], 0.0f);
    EXPECT_EQ(hd_light_source(90, 53)[0], 0.0f);  // the plane

    // The light reaches the plane around the bright sprites, not far away.
    const uint32_t plain = vt::colour(2);
    // Picture pixels are at 2x. 98 is two pixels left of the white sprite and 212 is five right of
    // the red sprite, which ends at 207, while (300, 200) is far from both.
    EXPECT_GT(red(hd_pixel(2 * 98, 2 * 53)), red(plain));
    EXPECT_GT(red(hd_pixel(2 * 212, 2 * 53)), red(plain));
    EXPECT_EQ(hd_pixel(2 * 300, 2 * 200), plain);
}

TEST_F(HdLight, WithoutLightThePictureStaysButTheSceneColourMoves) {
    plane(2, 4, 6);
    vt::fill_tile(3, 5);
    vt::put_name(ht::kPlaneA, ht::kCells, 10, 10, name(3, 0));
    hd_light_glow = 0;
    machine_render_frame();
    EXPECT_FALSE(hd_fx_on);
    const std::vector<uint32_t> dark = picture();
    // With the light off, the scene colour stays at 128.
    EXPECT_EQ(hd_scene_colour[0], 128.0f);

    hd_light_glow = 1;
    machine_render_frame();
    EXPECT_TRUE(hd_fx_on);
    // No sprite is bright, so lighting leaves the picture as it was, but the scene colour still
    // moves below 128.
    EXPECT_TRUE(picture() == dark);
    EXPECT_NE(hd_scene_colour[0], 128.0f);
    EXPECT_LT(hd_scene_colour[0], 128.0f);
}

TEST_F(HdLight, F5SwitchesTheLightOffAndOn) {
    plane(1, 1, 1);
    vt::set_colour(17, 7, 7, 7);
    vt::fill_tile(10, 1);
    vt::put_sprite(0, 100, 50, 1, 1, 0, name(10, 1));
    const uint32_t plain = vt::colour(2);
    // The light is off between two frames with it on, so any lit pixels left over from the
    // previous frame would show.
    const bool lit_with[] = {true, false, true};
    for (bool on : lit_with) {
        hd_light_glow = on;
        machine_render_frame();
        EXPECT_EQ(hd_fx_on, on);
        // (97, 53) is three pixels left of the sprite, and is lit only while the light is on.
        EXPECT_EQ(hd_pixel(2 * 97, 2 * 53) != plain, on);
    }
}

TEST_F(HdLight, TheSceneColourDrivesTheTints) {
    const struct {
        int red, green, blue;
        float tint[3];
    } cases[] = {
        {3, 3, 3, {1.0f, 1.0f, 1.0f}},
        {0, 0, 7, {0.7f, 0.7f, 1.35f}},
        {7, 0, 0, {1.35f, 0.7f, 0.7f}},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh HD state, with the framebuffer bound again.
        hd_reset_for_tests();
        hd_bind_framebuffer(&frame_picture);
        plane(c.red, c.green, c.blue);
        machine_render_frame();
        // 150 more light passes let the scene colour settle on the plane colour.
        for (int i = 0; i < 150; ++i) hd_light_frame(224);
        const uint32_t colour = vt::colour(2);
        const float want[3] = {float((colour >> 16) & 0xFF), float((colour >> 8) & 0xFF), float(colour & 0xFF)};
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(hd_scene_colour[ch], want[ch], 0.01f);
            EXPECT_NEAR(hd_tint[ch], c.tint[ch], 1e-5f) << c.red << c.green << c.blue << " channel " << ch;
            // Ambient is scene * 0.18 + 22, capped at 70, times the tint. For pure blue the red
            // channel has a scene colour of 0, so its ambient is 22 * 0.7 = 15.4.
            EXPECT_NEAR(hd_ambient[ch], std::min(hd_scene_colour[ch] * 0.18f + 22.0f, 70.0f) * hd_tint[ch], 1e-4f);
        }
    }
}

TEST_F(HdLight, WithTheFxSwitchOffSpriteArtHasNoTintOrRim) {
    plane(2, 5, 3);
    vt::fill_tile(40, 5);
    vt::put_sprite(0, 100, 50, 1, 1, 0, name(40, 1));
    // A solid grey 16 x 16 picture is written as sprite art at scale 2.
    ht::write_picture(art, "_spr/100000/f000", ht::solid(16, 16, 0xFF808080), 16, 16, 2, 0, 0);
    auto two_frames = [] {
        for (int i = 0; i < 2; ++i) {
            // The sprite is noted before each of the two frames rendered.
            hd_note_sprite(100, 50, 0, 0x100000, 0, 24, 40, 40);
            machine_render_frame();
        }
    };
    // With the light: the top rows get the rim light.
    two_frames();
    EXPECT_NE(hd_ambient[0], 0.0f);
    // Rows 100 and 104 are the sprite's first and third console rows at 2x; the rim light makes
    // the top row differ.
    EXPECT_NE(hd_pixel(204, 100), hd_pixel(204, 104));

    setenv("ZARN2_HD_FX", "0", 1);
    // The effects switch is set before fresh HD state, then the same two frames run.
    hd_reset_for_tests();
    hd_bind_framebuffer(&frame_picture);
    two_frames();
    EXPECT_FALSE(hd_fx_on);
    for (float t : hd_tint) EXPECT_EQ(t, 1.0f);
    for (float a : hd_ambient) EXPECT_EQ(a, 0.0f);
    // With no tint or rim, the art's grey comes through unchanged.
    EXPECT_EQ(hd_pixel(204, 100), 0xFF808080u);
    EXPECT_EQ(hd_pixel(204, 104), 0xFF808080u);
}

TEST_F(HdLight, TheBlurSpreadsAnImpulseWithoutRenormalisingEdges) {
    constexpr int w = 32, h = 32;
    std::vector<float> image(size_t(w) * h * 3, 0.0f), scratch(image.size());
    auto at = [&](int x, int y) -> float& { return image[(size_t(y) * w + x) * 3]; };
    at(10, 10) = 1.0f;
    at(0, 20) = 1.0f;
    // The blur runs from rows 10 to 20 with radius 2; the stride equals the width.
    hd_blur_rgb(image.data(), scratch.data(), w, h, w, 10, 20, 2, 1.0f);
    float total = 0.0f, w0 = 0.0f;
    // The weights are exp(-k * k / 2) for k from -2 to 2, normalised to sum 1. The impulse is
    // blurred across and down, so its centre keeps w0 squared.
    for (int k = -2; k <= 2; ++k) total += std::exp(-float(k * k) / 2.0f);
    w0 = 1.0f / total;
    EXPECT_NEAR(at(10, 10), w0 * w0, 1e-6f);
    EXPECT_NEAR(at(12, 10), at(8, 10), 1e-7f);
    EXPECT_NEAR(at(10, 8), at(10, 12), 1e-7f);
    // Nothing reaches three pixels away with radius 2.
    EXPECT_EQ(at(13, 10), 0.0f);
    EXPECT_EQ(at(10, 7), 0.0f);
    float near_sum = 0.0f, edge_sum = 0.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (y < 15) near_sum += at(x, y);
            else edge_sum += at(x, y);
        }
    }
    // The impulse at (10, 10) keeps all its weight inside rows 8 to 12.
    EXPECT_NEAR(near_sum, 1.0f, 1e-5f);
    // At the left edge part of the spread is lost; rows beyond `last` are
    // only reached from rows first..last.
    EXPECT_LT(edge_sum, 0.75f);
    EXPECT_GT(at(0, 22), 0.0f);
}

TEST_F(HdLight, DitherGlowBlendsTheTakenOutColour) {
    // A black backdrop leaves every picture pixel black before any glow.
    vt::set_colour(0, 0, 0, 0);  // a black backdrop
    machine_render_frame();
    const uint32_t black = 0xFF000000u;
    ASSERT_EQ(hd_pixel(200, 200), black);

    // One isolated pixel: a faint blend spread over 7 x 7 pixels.
    auto mark = [](int x, int y, uint32_t colour) {
        // Dither marks live on a 512-wide grid of console pixels, with a flag for each line that
        // has any mark.
        hd_line_has_dither[y] = 1;
        hd_dither_mark[size_t(y) * 512 + x] = 1;
        hd_dither_colour[size_t(y) * 512 + x] = colour;
    };
    mark(100, 100, 0xFFFFFFFF);
    hd_glow_frame(224);
    // Console pixel (100, 100) is picture pixel (200, 200) at 2x.
    const int centre = red(hd_pixel(200, 200));
    EXPECT_GT(centre, 10);
    EXPECT_LT(centre, 60);
    EXPECT_GT(red(hd_pixel(2 * 103, 200)), 0);
    EXPECT_GT(red(hd_pixel(200, 2 * 97 + 1)), 0);
    // Console column 103 is reached, but 104 is not.
    EXPECT_EQ(hd_pixel(2 * 104, 200), black);
    EXPECT_EQ(hd_pixel(200, 2 * 104), black);
    // The pass clears the marks and line flags it used.
    EXPECT_EQ(hd_dither_mark[100 * 512 + 100], 0);
    EXPECT_EQ(hd_line_has_dither[100], 0);

    // A large checkerboard: a flat 60 % blend of its colour.
    machine_render_frame();
    for (int y = 40; y < 160; ++y)
        for (int x = 40; x < 160; ++x)
            if ((x + y) % 2 == 0) mark(x, y, 0xFFC86432);
    hd_glow_frame(224);
    for (int y = 190; y < 210; ++y) {
        for (int x = 190; x < 210; ++x) {
            const uint32_t p = hd_pixel(x, y);
            // 60 % of 0xC8, 0x64 and 0x32 (200, 100 and 50) is 120, 60 and 30.
            EXPECT_NEAR(red(p), 120, 1);
            EXPECT_NEAR(int((p >> 8) & 0xFF), 60, 1);
            EXPECT_NEAR(int(p & 0xFF), 30, 1);
        }
    }
}

}  // namespace
