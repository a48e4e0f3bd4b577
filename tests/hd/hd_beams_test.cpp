// The sprite-table pass and the beams: red strips and squares of the beam
// character become beam segments, hardware sprites recognised by their key
// get their whole-sprite art from "_hw", and the beams are fitted to the red
// pixels drawn and glow over the composed lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_art.h"
#include "hd/hd_beams.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_targets.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/frames/framebuffer.h"
#include "runtime/arena.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

using vt::name;

constexpr int kRedTile = 300;      // tiles 300.. are red everywhere
constexpr int kPlayerTile = 200;   // the character's tiles: 200..211
constexpr uint32_t kBeamFiring = 0xEB88;

class HdBeams : public ht::HdTest {
protected:
    void SetUp() override {
        ht::HdTest::SetUp();
        std::filesystem::create_directories(art / "_hw");
        vt::set_colour(17, 7, 0, 0);  // line 1 pen 1: red
        vt::set_colour(18, 2, 2, 2);  // pen 2: grey
        vt::set_colour(19, 7, 7, 7);  // pen 3: white
        vt::set_colour(20, 6, 7, 7);  // pen 4: pale cyan (not red; bright enough for a hit spot)
        for (int t = kRedTile; t < kRedTile + 16; ++t) vt::fill_tile(t, 1);
        zn::ram_base[kBeamFiring] = 1;
        note_player(50, 100);
    }
    static void note_player(int x, int y) {
        hd_player.noted = true;
        hd_player.def = kBeamCharacterTable;
        hd_player.x = x;
        hd_player.y = y;
        hd_player.first_tile = kPlayerTile;
        hd_player.tile_count = 12;
        hd_player.noted_stamp = machine_frame();
    }
    // Renders a frame, then walks the sprite table again without the
    // refinement: the rough beams.
    static std::vector<BeamSegment> rough() {
        machine_render_frame();
        std::memset(hd_sprite_art_tiles, 0, sizeof hd_sprite_art_tiles);
        hd_sprite_table_scan();
        return hd_beams;
    }
    // The beams of `list` refined against the lines of the last frame.
    static std::vector<BeamSegment> refined(const std::vector<BeamSegment>& list) {
        hd_beams = list;
        HdBeam_Mark();
        return hd_beams;
    }
};

TEST_F(HdBeams, RedStripsOfTheBeamCharacterBecomeBeams) {
    // Two vertical strips of 1 x 4 cells, 6 pixels apart, overlapping.
    vt::put_sprite(0, 100, 50, 1, 4, 1, name(kRedTile, 1));
    vt::put_sprite(1, 106, 60, 1, 4, 2, name(kRedTile + 4, 1));
    // A red strip at raw x 0 masks sprites on the console: not a beam.
    vt::put_sprite(2, -128, 150, 1, 4, 0, name(kRedTile + 8, 1));
    std::vector<BeamSegment> beams = rough();
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_FLOAT_EQ(beams[0].x0, 107.0f) << "the mean of the centres 104 and 110";
    EXPECT_FLOAT_EQ(beams[0].x1, 107.0f);
    EXPECT_FLOAT_EQ(beams[0].y0, 50.0f);
    EXPECT_FLOAT_EQ(beams[0].y1, 92.0f);
    EXPECT_FLOAT_EQ(beams[0].width, 8.0f);
    // The frame drew it as glowing light: a near-white core over the red.
    const uint32_t core = ht::hd_pixel(2 * 107, 2 * 70);
    EXPECT_GT((core >> 8) & 0xFF, 150u) << std::hex << core;
    EXPECT_EQ(frame_picture.row(70)[107] & 0xFF00, 0u);

    // Not while the character does not fire, nor for another character.
    zn::ram_base[kBeamFiring] = 0;
    EXPECT_TRUE(rough().empty());
    zn::ram_base[kBeamFiring] = 1;
    hd_player.def = 0x123456;
    EXPECT_TRUE(rough().empty());

    // Without a "_hw" folder the pass does nothing for the run, silently.
    hd_player.def = kBeamCharacterTable;
    hd_reset_for_tests();
    hd_bind_framebuffer(&frame_picture);
    note_player(50, 100);
    std::filesystem::remove(art / "_hw");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rough().empty());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("_hw"), std::string::npos) << log;
}

TEST_F(HdBeams, AStripNeedsSeventeenPixelsMostlyRed) {
    // A horizontal strip of 3 x 1 cells whose first tile alone has pixels.
    static const char* const sixteen_red[8] = {"11111111", "11111111", "00000000", "00000000",
                                               "00000000", "00000000", "00000000", "00000000"};
    static const char* const eleven_of_seventeen[8] = {"11111111", "11122222", "20000000", "00000000",
                                                       "00000000", "00000000", "00000000", "00000000"};
    static const char* const ten_of_seventeen[8] = {"11111111", "11222222", "20000000", "00000000",
                                                    "00000000", "00000000", "00000000", "00000000"};
    struct Case {
        const char* name;
        const char* const* rows;
        size_t beams;
    } cases[] = {
        {"16 pixels, all red", sixteen_red, 0},
        {"17 pixels, 11 red", eleven_of_seventeen, 1},
        {"17 pixels, 10 red", ten_of_seventeen, 0},
    };
    vt::fill_tile(500, 0);
    vt::fill_tile(501, 0);
    vt::fill_tile(502, 0);
    vt::put_sprite(0, 60, 150, 3, 1, 0, name(500, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vt::put_tile(500, c.rows);
        const std::vector<BeamSegment> beams = rough();
        ASSERT_EQ(beams.size(), c.beams);
        if (c.beams) {
            EXPECT_FLOAT_EQ(beams[0].y0, 154.0f);
            EXPECT_FLOAT_EQ(beams[0].x0, 60.0f);
            EXPECT_FLOAT_EQ(beams[0].x1, 84.0f);
        }
    }
}

TEST_F(HdBeams, RedSquaresAlongADiagonalMakeOneBeam) {
    for (bool diagonal : {true, false}) {
        SCOPED_TRACE(diagonal ? "diagonal" : "horizontal");
        for (int i = 0; i < 3; ++i)
            vt::put_sprite(i, 100 + 16 * i, 60 + (diagonal ? 16 * i : 0), 2, 2, i < 2 ? i + 1 : 0, name(kRedTile, 1));
        const std::vector<BeamSegment> beams = rough();
        if (!diagonal) {
            EXPECT_TRUE(beams.empty());
            continue;
        }
        ASSERT_EQ(beams.size(), 1u);
        const BeamSegment& b = beams[0];
        EXPECT_FLOAT_EQ(b.width, 8.0f);
        EXPECT_NEAR(std::fabs(b.x1 - b.x0), std::fabs(b.y1 - b.y0), 0.01f);
        EXPECT_GT(std::hypot(b.x1 - b.x0, b.y1 - b.y0), 60.0f);
        EXPECT_NEAR(std::min(b.x0, b.x1), 100.5f, 1.0f);
        EXPECT_NEAR(std::max(b.y0, b.y1), 107.5f, 1.0f);
        for (int t = kRedTile; t < kRedTile + 4; ++t) EXPECT_TRUE(hd_sprite_art_tiles[t]) << t;
    }
}

TEST_F(HdBeams, HardwareSpritesGetTheirWholeSpriteArt) {
    // Tiles 400..403 white, 404..407 grey.
    for (int t = 400; t < 404; ++t) vt::fill_tile(t, 3);
    for (int t = 404; t < 408; ++t) vt::fill_tile(t, 2);
    const uint32_t art_colour = 0xFF30A0E0u;
    auto art_for = [&](uint64_t key) {
        char path[64];
        std::snprintf(path, sizeof path, "_hw/%016llx.png", static_cast<unsigned long long>(key));
        ht::write_art(art, path, std::vector<uint32_t>(64 * 64, art_colour), 64, 64);
    };
    for (int t = kPlayerTile; t < kPlayerTile + 4; ++t) vt::fill_tile(t, 3);
    machine_render_frame();  // the tile keys are taken from the frame's VRAM
    art_for(hd_hw_sprite_key(2, 2, 1, 400));
    art_for(hd_hw_sprite_key(2, 2, 1, 404));
    // The character's tiles: art under its whole key and under the key cut
    // at the character's first tile; neither is ever used.
    art_for(hd_hw_sprite_key(2, 2, 1, kPlayerTile));
    art_for((2 * 16 + 2) ^ (1ull << 8) ^ 0xCBF29CE484222325ull);

    vt::put_sprite(0, 40, 60, 2, 2, 1, name(400, 1));
    vt::put_sprite(1, 120, 60, 2, 2, 2, name(404, 1, false, true));          // flipped across
    vt::put_sprite(2, 200, 60, 2, 2, 3, name(kPlayerTile, 1));               // the character's
    vt::put_sprite(3, -128, 60, 2, 2, 4, name(400, 1));                      // raw x 0
    vt::put_sprite(4, 260, 60, 2, 2, 0, name(408, 1));                       // no art
    machine_render_frame();

    ASSERT_EQ(hd_hw_sprite_art.size(), 2u);
    const HwSpritePlacement& a = hd_hw_sprite_art[0];
    EXPECT_EQ(a.x, 40);
    EXPECT_EQ(a.y, 60);
    EXPECT_EQ(a.flags, 0u);
    ASSERT_NE(a.art, nullptr);
    EXPECT_EQ(a.art->width, 32) << "drawn at scale 4, shown at 2";
    const HwSpritePlacement& b = hd_hw_sprite_art[1];
    EXPECT_EQ(b.x, 136) << "the anchor of a sprite flipped across is its right edge";
    EXPECT_EQ(b.flags, 0x10u);
    for (int t = 400; t < 408; ++t) EXPECT_TRUE(hd_sprite_art_tiles[t]) << t;
    EXPECT_FALSE(hd_sprite_art_tiles[408]);

    // The picture shows the art instead of the sprites' tiles.
    EXPECT_EQ(ht::hd_pixel(2 * 45, 2 * 65), art_colour);
    EXPECT_EQ(ht::hd_pixel(2 * 125, 2 * 65), art_colour);
    EXPECT_EQ(ht::hd_pixel(2 * 205, 2 * 65), vt::colour(19));
    EXPECT_EQ(ht::hd_pixel(2 * 265, 2 * 65), frame_picture.row(65)[265]);
}

TEST_F(HdBeams, AHudCornerSpriteTakesTheBrightnessItIsDrawnWith) {
    // A HUD sprite (tiles above 1,900) in the bottom-left corner is keyed by
    // how it is drawn; its art is brightened or dimmed to match.
    for (int t = 1950; t < 1954; ++t) vt::fill_tile(t, 3);
    vt::put_sprite(0, 20, 180, 2, 2, 0, name(1950, 1));
    struct Case {
        int drawn_pen;
        uint32_t art_colour;
    } cases[] = {{3, 0xFF646464u}, {2, 0xFFC8C8C8u}};  // art of luma 100 and 200
    for (const Case& c : cases) {
        for (int t = 1950; t < 1954; ++t) vt::fill_tile(t, c.drawn_pen);
        machine_render_frame();
        EXPECT_TRUE(hd_hw_sprite_art.empty());
        float drawn = 0.0f;
        const uint64_t key = hd_region_hash(20, 180, 2, 2, 1950, &drawn);
        ASSERT_NE(key, 0u);
        char path[64];
        std::snprintf(path, sizeof path, "_hw/%016llx.png", static_cast<unsigned long long>(key));
        ht::write_art(art, path, std::vector<uint32_t>(64 * 64, c.art_colour), 64, 64);
        hd_hw_art_reset();  // forget the miss

        machine_render_frame();
        ASSERT_EQ(hd_hw_sprite_art.size(), 1u);
        const HwSpritePlacement& p = hd_hw_sprite_art[0];
        EXPECT_EQ(p.flags, 0x100u) << "a HUD sprite";
        const float mean = float(c.art_colour & 0xFF);
        EXPECT_NEAR(p.art->mean_luminance, mean, 0.01f);
        EXPECT_NEAR(p.art->brightness, std::min(drawn / mean, 1.25f), 1e-5f) << drawn;
        hd_hw_art_reset();
    }
}

TEST_F(HdBeams, HardwareArtIsShrunkByAlphaWeightedBoxes) {
    // 4 x 4 pixels drawn at scale 4 become 2 x 2 at scale 2.
    const uint32_t red = 0xFFFF0000u, clear_green = 0x0000FF00u, half_blue = 0x800000FFu;
    const std::vector<uint32_t> picture = {
        red,         clear_green, 0, 0,  //
        half_blue,   red,         0, 0,  //
        0xFF102030u, 0xFF102030u, 0, 0,  //
        0xFF102030u, 0xFF102030u, 0, 0,
    };
    ht::write_art(art, "_hw/00000000000000aa.png", picture, 4, 4);
    const HdSpriteArt* a = hd_hw_art(0xAA);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->width, 2);
    ASSERT_EQ(a->height, 2);
    // alpha 638 / 4; red (255 x 255 x 2) / 638; blue 255 x 128 / 638.
    EXPECT_EQ(a->pixels[0], 0x9FCB0033u);
    EXPECT_EQ(a->pixels[1], 0u);
    EXPECT_EQ(a->pixels[2], 0xFF102030u);
    EXPECT_EQ(hd_hw_art(0xBB), nullptr);
    ht::write_art(art, "_hw/00000000000000bb.png", picture, 4, 4);
    EXPECT_EQ(hd_hw_art(0xBB), nullptr) << "a miss is kept for the run";
}

// A red row one pixel high at line 100, columns 100..131, drawn by a strip
// of 4 x 1 cells; the rough beam the pass would find for it.
class HdBeamRefinement : public HdBeams {
protected:
    void SetUp() override {
        HdBeams::SetUp();
        static const char* const row4[8] = {"00000000", "00000000", "00000000", "00000000",
                                            "11111111", "00000000", "00000000", "00000000"};
        for (int t = 320; t < 324; ++t) vt::put_tile(t, row4);
        row_strip(0);
    }
    static void row_strip(int link) { vt::put_sprite(0, 100, 96, 4, 1, link, name(320, 1)); }
    static BeamSegment backwards() { return {132.0f, 100.0f, 100.0f, 100.0f, 8.0f, 0.0f, 0.0f, 0.0f}; }
};

TEST_F(HdBeamRefinement, BeamsAreFittedToTheRedPixelsAndPointedAwayFromTheCharacter) {
    machine_render_frame();
    // The character left of the beam: the beam runs left to right.
    std::vector<BeamSegment> beams = refined({backwards()});
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_FLOAT_EQ(beams[0].x0, 100.0f);
    EXPECT_FLOAT_EQ(beams[0].x1, 132.0f);
    EXPECT_FLOAT_EQ(beams[0].y0, 100.5f);
    EXPECT_FLOAT_EQ(beams[0].width, 4.0f) << "one pixel high: 0.6, at least 4";

    // Without a noted character the beam keeps its direction.
    hd_player.noted = false;
    beams = refined({backwards()});
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_FLOAT_EQ(beams[0].x0, 132.0f);
    EXPECT_FLOAT_EQ(beams[0].x1, 100.0f);

    // Too few red pixels where the beam is said to be: dropped.
    EXPECT_TRUE(refined({{100.0f, 180.0f, 132.0f, 180.0f, 8.0f, 0.0f, 0.0f, 0.0f}}).empty());
}

TEST_F(HdBeamRefinement, AWideRedBandGivesTheWidestBeam) {
    // 20 red lines: 150..165 from a 4 x 2 strip, 166..169 from a 4 x 1 one.
    static const char* const top4[8] = {"11111111", "11111111", "11111111", "11111111",
                                        "00000000", "00000000", "00000000", "00000000"};
    for (int t = 330; t < 334; ++t) vt::put_tile(t, top4);
    row_strip(1);
    vt::put_sprite(1, 200, 150, 4, 2, 2, name(kRedTile, 1));
    vt::put_sprite(2, 200, 166, 4, 1, 0, name(330, 1));
    machine_render_frame();
    const std::vector<BeamSegment> beams = refined({{200.0f, 160.0f, 232.0f, 160.0f, 8.0f, 0.0f, 0.0f, 0.0f}});
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_FLOAT_EQ(beams[0].width, 7.0f);
    EXPECT_FLOAT_EQ(beams[0].y0, 160.0f) << "the band's middle";
}

TEST_F(HdBeamRefinement, TheStartMovesToTheCharactersFrontOnlyOnALongBeam) {
    // The character's pixels 4 and 5 lines below the beam, columns 100..115,
    // pale enough for a hit spot.
    static const char* const top2[8] = {"44444444", "44444444", "00000000", "00000000",
                                        "00000000", "00000000", "00000000", "00000000"};
    vt::put_tile(kPlayerTile, top2);
    vt::put_tile(kPlayerTile + 1, top2);
    row_strip(1);
    vt::put_sprite(1, 100, 104, 2, 1, 0, name(kPlayerTile, 1));
    static const char* const left4[8] = {"00000000", "00000000", "00000000", "00000000",
                                         "11110000", "00000000", "00000000", "00000000"};
    struct Case {
        const char* name;
        bool long_beam;
        float start;
    } cases[] = {
        {"32 pixels: front 15.5 + 6 < 32", true, 113.5f},
        {"20 pixels: not longer than front + 6", false, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vt::put_tile(322, left4);
        vt::fill_tile(323, 0);
        if (c.long_beam) {
            static const char* const row4[8] = {"00000000", "00000000", "00000000", "00000000",
                                                "11111111", "00000000", "00000000", "00000000"};
            vt::put_tile(322, row4);
            vt::put_tile(323, row4);
        }
        note_player(50, 100);
        machine_render_frame();
        std::vector<BeamSegment> beams = refined({{100.0f, 100.0f, 132.0f, 100.0f, 8.0f, 0.0f, 0.0f, 0.0f}});
        ASSERT_EQ(beams.size(), 1u);
        EXPECT_FLOAT_EQ(beams[0].x0, c.start);
        EXPECT_FLOAT_EQ(beams[0].x1, c.long_beam ? 132.0f : 120.0f);
        // The character's pale pixels at the start make the hit spot.
        EXPECT_GE(beams[0].spot_radius, 4.0f);
        EXPECT_NEAR(beams[0].spot_y, 105.0f, 0.01f);

        hd_player.noted = false;
        beams = refined({{100.0f, 100.0f, 132.0f, 100.0f, 8.0f, 0.0f, 0.0f, 0.0f}});
        ASSERT_EQ(beams.size(), 1u);
        EXPECT_FLOAT_EQ(beams[0].x0, 100.0f) << "no front without the character";
        EXPECT_EQ(beams[0].spot_radius, 0.0f);
    }
}

TEST_F(HdBeams, ABeamGlowsOverTheLinesItReaches) {
    // A horizontal beam along line 50's middle, from x 0.5 to 100.5, drawn
    // at scale 1 over black lines.
    hd_beams = {{0.5f, 50.5f, 100.5f, 50.5f, 4.0f, 0.0f, 0.0f, 0.0f}};
    hd_line_context().regs = nullptr;
    frame_counter = 7;
    std::vector<uint32_t> row(320, 0xFF000000u);
    hd_beam_line(50, 320, row.data(), 320, 1);
    EXPECT_EQ(row[50], 0xFFFFEBC8u) << "the core on the axis: (255, 235, 200)";
    EXPECT_EQ(row[300], 0xFF000000u) << "beyond the reach along the line";
    EXPECT_GT((row[0] >> 16) & 0xFF, 100u) << "the start glows";

    // Lines farther than the reach (2.8 x width = 11.2) are left alone.
    for (int y : {20, 38, 63, 80}) {
        std::fill(row.begin(), row.end(), 0xFF000000u);
        hd_beam_line(y, 320, row.data(), 320, 1);
        EXPECT_EQ(std::count(row.begin(), row.end(), 0xFF000000u), 320) << y;
    }
    float x0 = 0.0f, x1 = 0.0f;
    for (int y : {38, 39, 61, 62})
        EXPECT_EQ(hd_beam_span(hd_beams[0], y, 11.2f, 0.0f, &x0, &x1), y == 39 || y == 61) << y;
    ASSERT_TRUE(hd_beam_span(hd_beams[0], 40, 11.2f, 2.0f, &x0, &x1));
    EXPECT_FLOAT_EQ(x0, -1.5f);
    EXPECT_FLOAT_EQ(x1, 102.5f);
}

}  // namespace
