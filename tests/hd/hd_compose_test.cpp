// Composing HD lines: what each source pixel's block shows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_state.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/zarn2_globals.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

using ht::art_name;
using ht::hd_pixel;
using ht::kCells;
using ht::kPlaneA;
using vt::name;

class HdCompose : public ht::HdTest {
protected:
    static void plane_b_everywhere(int tile, int palette) { ht::fill_plane(ht::kPlaneB, tile, palette); }
    // The block of source pixel (x, y) is all `colour`.
    static bool block_is(int x, int y, uint32_t colour) {
        const int s = hd_scale();
        for (int i = 0; i < s * s; ++i)
            if (hd_pixel(s * x + i % s, s * y + i / s) != colour) return false;
        return true;
    }
};

TEST_F(HdCompose, WithArtSwitchedOffNoArtIsLookedUp) {
    vt::fill_tile(1, 2);
    vt::fill_tile(2, 4);
    plane_b_everywhere(1, 0);
    vt::put_name(kPlaneA, kCells, 3, 2, name(2, 1));
    // Art for tile 2 that cannot be read: a lookup would say so.
    art.write(art_name(ht::vram_tile_key(2)), "not a png");
    ht::write_art(art, art_name(ht::vram_tile_key(1)), ht::numbered_art(16, 16), 16, 16);

    // (The scale is then 4.)
    opt_hd_textures = 0;
    opt_hd_dump = 1;
    testing::internal::CaptureStderr();
    machine_render_frame();
    machine_render_frame();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("cannot read"), std::string::npos) << log;
    int wrong = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) wrong += !block_is(x, y, frame_picture.row(y)[x]);
    EXPECT_EQ(wrong, 0);

    // Switched on, the same frame finds both.
    opt_hd_textures = 2;
    testing::internal::CaptureStderr();
    machine_render_frame();
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[hd] cannot read " + (art / art_name(ht::vram_tile_key(2))).string()), std::string::npos);
    EXPECT_TRUE(block_is(25, 17, frame_picture.row(17)[25]));     // tile 2: plain
    EXPECT_FALSE(block_is(0, 0, frame_picture.row(0)[0]));        // tile 1: its art
}

TEST_F(HdCompose, TheCognaraPlayerSelectKeepsOnlyStronglyColouredPlaneAPixelsInItsBox) {
    vt::set_colour(17, 0, 0, 7);  // blue
    vt::set_colour(18, 0, 7, 0);  // strongly green
    vt::set_colour(19, 7, 0, 0);  // strongly red
    vt::fill_tile(11, 1);
    vt::fill_tile(12, 2);
    vt::fill_tile(13, 3);
    vt::fill_tile(14, 4);
    plane_b_everywhere(14, 0);
    vt::put_name(kPlaneA, kCells, 6, 4, name(11, 1));  // blue, inside the box
    vt::put_name(kPlaneA, kCells, 8, 4, name(12, 1));  // green, inside
    vt::put_name(kPlaneA, kCells, 10, 4, name(13, 1));  // red, inside
    vt::put_name(kPlaneA, kCells, 1, 4, name(11, 1));  // blue, left of the box (x < 34)
    vt::put_sprite(0, 200, 100, 1, 1, 0, name(11, 1));  // a sprite in the box
    hd_cognara_screen = true;
    zn::ram_base[g_SceneVar3B02.offset() + 1] = 7;

    machine_render_frame();
    EXPECT_TRUE(hd_cognara_select);
    const uint32_t blue = vt::colour(17), black = 0xFF000000u;
    EXPECT_TRUE(block_is(50, 34, black));
    EXPECT_TRUE(block_is(66, 34, vt::colour(18)));
    EXPECT_TRUE(block_is(82, 34, vt::colour(19)));
    EXPECT_TRUE(block_is(10, 34, blue));
    EXPECT_TRUE(block_is(120, 100, black));                // plane B in the box
    EXPECT_TRUE(block_is(10, 100, vt::colour(4)));         // plane B outside it
    EXPECT_TRUE(block_is(203, 103, blue));                 // the sprite
    EXPECT_TRUE(block_is(100, 10, vt::colour(4)));         // above the box (y < 20)

    // Not the player select: every pixel is its own.
    zn::ram_base[g_SceneVar3B02.offset() + 1] = 6;
    machine_render_frame();
    EXPECT_FALSE(hd_cognara_select);
    EXPECT_TRUE(block_is(50, 34, blue));
}

TEST_F(HdCompose, CheckerboardSpriteTilesAreTakenOutBelowTheHud) {
    // Plane B's table moves to $A000 so that tiles 1,899 and 1,900 are free.
    machine.vdp.regs[4] = 0x05;
    const char* checker[8] = {"30303030", "03030303", "30303030", "03030303",
                              "30303030", "03030303", "30303030", "03030303"};
    vt::put_tile(1899, checker);
    vt::put_tile(1900, checker);
    vt::fill_tile(1, 2);
    ht::fill_plane(0xA000, 1, 0);
    vt::put_sprite(0, 100, 50, 1, 1, 1, name(1899, 2));
    vt::put_sprite(1, 140, 50, 1, 1, 0, name(1900, 2));
    machine_render_frame();
    EXPECT_EQ(hd_dither_tile_colour[1899], 3);
    EXPECT_EQ(hd_dither_tile_colour[1900], 3);

    const uint32_t plane = vt::colour(2), sprite = vt::colour(35);
    // Tile 1,899: the plane beneath with the colour kept for the glow, which
    // blends it smoothly over the checkerboard and its gaps (and then
    // clears the marks).  The glow runs whatever F5's light switch says:
    // without it the see-through sprite would vanish.
    EXPECT_EQ(hd_dither_colour[50 * 512 + 100], sprite);
    EXPECT_EQ(hd_dither_colour[50 * 512 + 101], 0u);
    for (int x : {100, 101, 103}) {
        EXPECT_FALSE(block_is(x, 52, plane)) << x;
        EXPECT_FALSE(block_is(x, 52, sprite)) << x;
    }
    EXPECT_FALSE(hd_line_has_dither[50]);
    EXPECT_EQ(hd_dither_mark[50 * 512 + 100], 0);
    // Tile 1,900: an ordinary sprite pixel.
    EXPECT_TRUE(block_is(140, 50, sprite));
    EXPECT_EQ(hd_dither_mark[50 * 512 + 140], 0);
}

TEST_F(HdCompose, SpriteArtIsBlendedOverTheArtOfThePlaneBeneath) {
    vt::fill_tile(1, 2);
    vt::fill_tile(3, 5);
    plane_b_everywhere(1, 0);
    vt::put_sprite(0, 100, 50, 1, 1, 0, name(3, 2));
    ht::write_art(art, art_name(ht::vram_tile_key(1)), std::vector<uint32_t>(256, 0xFF00FF00u), 16, 16);
    // The sprite's art: left half red at alpha 128, right half clear.
    std::vector<uint32_t> sprite_art(256);
    for (int i = 0; i < 256; ++i) sprite_art[i] = (i % 16) < 8 ? 0x80FF0000u : 0x00FFFFFFu;
    ht::write_art(art, art_name(ht::vram_tile_key(3)), sprite_art, 16, 16);
    machine_render_frame();
    EXPECT_TRUE(block_is(101, 52, 0xFF807F00u));
    EXPECT_TRUE(block_is(106, 52, 0xFF00FF00u));
    EXPECT_TRUE(block_is(99, 52, 0xFF00FF00u));
}

TEST_F(HdCompose, OnStageSiberiaBPlaneAShowsThePlaneBeneathIt) {
    // Plane B: tile 1 (pen 2, with art) everywhere, tile 5 (pen 6, no art)
    // in cell (10, 2).  Plane A's tile 2 (pen 4, with its own art) over
    // both, in cells (3, 2) and (10, 2).
    vt::fill_tile(1, 2);
    vt::fill_tile(2, 4);
    vt::fill_tile(5, 6);
    plane_b_everywhere(1, 0);
    vt::put_name(ht::kPlaneB, kCells, 10, 2, name(5, 0));
    vt::put_name(kPlaneA, kCells, 3, 2, name(2, 0));
    vt::put_name(kPlaneA, kCells, 10, 2, name(2, 0));
    const std::vector<uint32_t> art_b = ht::numbered_art(16, 16), art_a = ht::numbered_art(16, 16, 0xFF000080u);
    ht::write_art(art, art_name(ht::vram_tile_key(1)), art_b, 16, 16);
    ht::write_art(art, art_name(ht::vram_tile_key(2)), art_a, 16, 16);
    machine_render_frame();

    // Source pixels (25, 17) and (81, 17): pattern column 1, row 1; their
    // blocks show art pixels (2 + j, 2 + i).
    auto art_block = [](int x, const std::vector<uint32_t>& a) {
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                if (hd_pixel(2 * x + j, 34 + i) != a[size_t(2 + i) * 16 + 2 + j]) return false;
        return true;
    };
    // Line 17 composed again on the stage, in a pose sweep, and elsewhere.
    const struct {
        const char* what;
        bool siberia;
        int sweep;
        bool art_b_at_25;  // else plane A's art
        bool plain_b_at_81;
    } cases[] = {
        {"elsewhere", false, -1, false, false},
        {"Siberia B", true, -1, true, true},
        {"a pose sweep", false, 0, false, false},
    };
    for (const auto& c : cases) {
        hd_siberia_b = c.siberia;
        hd_pose_sweep_bank = c.sweep;
        hd_compose_line(17);
        EXPECT_TRUE(art_block(25, c.art_b_at_25 ? art_b : art_a)) << c.what;
        if (c.plain_b_at_81) {
            EXPECT_TRUE(block_is(81, 17, vt::colour(6))) << c.what;
        } else {
            EXPECT_TRUE(art_block(81, art_a)) << c.what;
        }
    }
    hd_siberia_b = false;
    hd_pose_sweep_bank = -1;
}

}  // namespace
