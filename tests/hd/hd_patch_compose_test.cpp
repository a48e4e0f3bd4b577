// Drawing plane pixels from position art: which map pixel a screen pixel
// shows, when the plane really shows it, and what the block becomes.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_position.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/machine_block.h"
#include "runner/frames/framebuffer.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_position_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

constexpr uint32_t kGround = 0xFF604020u;
constexpr uint32_t kGround2 = 0xFF5A3A1Au;
constexpr uint32_t kSky = 0xFF3060C0u;
constexpr int kScale = 2;

// A reference of two colours in a checkerboard (no flat area, so no sky):
// kGround on the squares where x + y is even.
std::vector<uint32_t> ground(int w, int h) {
    std::vector<uint32_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = (x + y) % 2 ? kGround2 : kGround;
    return p;
}

uint32_t add_red(uint32_t c, int d) { return (c & 0xFF00FFFFu) | uint32_t(std::min(int((c >> 16) & 0xFF) + d, 255)) << 16; }

class HdPatchCompose : public ht::HdTest {
protected:
    void SetUp() override {
        ht::HdTest::SetUp();
        ht::set_screen(0, 0x200000, "Factory");
        line.active_width = 320;
        line.width = 320;
        std::copy(machine.vdp.regs, machine.vdp.regs + 24, line.vdp_reg);
        hd_line_context().regs = &line;
    }
    void TearDown() override {
        hd_line_context() = HdLineContext{};
        ht::HdTest::TearDown();
    }
    // The map installed with one patch over all of it, drawn at `s` art
    // pixels per map pixel: its art numbered, its reference `ref` at map
    // resolution (ref_w x ref_h).
    void stage(ht::StageMap& m, const std::vector<uint32_t>& ref, int s = 2) {
        m.install();
        const int w = m.width * 32, h = m.height * 32;
        art_pixels = ht::numbered_art(w * s, h * s);
        art_width = w * s;
        ht::write_pair(art, "_position/Factory" + ht::map_suffix(m.words, m.plane), 0, 0, s, art_pixels, w * s, h * s,
                       ref, w, h);
        hd_art_by_map(m.plane);
        ASSERT_EQ(hd_plane_art(m.plane).patches.size(), 1u);
    }
    // Draws source pixel (x, y) into `block`; false when the art does not.
    bool draw(int x, int y, uint32_t colour, HdTag tag, int forced = 0, int scale = kScale) {
        block.assign(size_t(scale) * scale, 0xFF000000u);
        return hd_patch_block(y, x, line.width, colour, tag, block.data(), scale, scale, forced);
    }
    // The art pixel (i, j) of map pixel (X, Y)'s cell at kScale.
    uint32_t art_at(int X, int Y, int i, int j) const { return art_pixels[size_t(2 * Y + i) * art_width + 2 * X + j]; }

    HdLine line{};
    std::vector<uint32_t> block;
    std::vector<uint32_t> art_pixels;
    int art_width = 0;
};

TEST_F(HdPatchCompose, TheArtIsMovedByHowTheLiveColourDiffersFromItsReference) {
    ht::StageMap m;
    stage(m, ground(128, 64));
    const HdTag tag = m.tag_at(20, 10);
    ASSERT_TRUE(draw(20, 10, kGround, tag));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(block[i], art_at(20, 10, i / 2, i % 2) | 0xFF000000u) << i;

    ASSERT_TRUE(draw(20, 10, add_red(kGround, 10), tag));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(block[i], add_red(art_at(20, 10, i / 2, i % 2), 10)) << i;
}

TEST_F(HdPatchCompose, ThePlaneMustShowTheMapThere) {
    ht::StageMap m;
    stage(m, ground(128, 64));
    const HdTag tag = m.tag_at(20, 10);
    EXPECT_TRUE(draw(20, 10, kGround, tag));
    EXPECT_FALSE(draw(20, 10, kGround, (tag & ~0x1800u) | 2u << 11)) << "another palette line";
    EXPECT_FALSE(draw(20, 10, kGround, tag ^ 1u)) << "another tile";
    EXPECT_FALSE(draw(20, 10, kGround, tag | 1u << 13)) << "flipped";
    EXPECT_TRUE(draw(20, 10, kGround, tag | 1u << 23)) << "priority is not compared";
    EXPECT_FALSE(draw(20, 10, kGround, (tag & ~(3u << 21)) | 3u << 21)) << "a sprite's tag";
    EXPECT_FALSE(draw(200, 10, kGround, m.tag_at(200 % 128, 10))) << "right of the map";

    // The window: left of column 32 (register 17 = 2), or from line 16
    // down (register 18 = $82).
    line.vdp_reg[17] = 2;
    EXPECT_FALSE(draw(20, 10, kGround, tag));
    EXPECT_TRUE(draw(40, 10, kGround, m.tag_at(40, 10)));
    line.vdp_reg[17] = 0;
    line.vdp_reg[18] = 0x82;
    EXPECT_TRUE(draw(20, 10, kGround, tag));
    EXPECT_FALSE(draw(20, 20, kGround, m.tag_at(20, 20)));
    line.vdp_reg[18] = 0;

    // Scroll: with plane A scrolled 8 to the left the same screen pixel
    // shows map pixel 28.
    line.scroll_a = uint16_t(-8) & 0x3FF;
    EXPECT_FALSE(draw(20, 10, kGround, tag));
    EXPECT_TRUE(draw(20, 10, kGround, m.tag_at(28, 10)));
    ASSERT_TRUE(draw(20, 10, add_red(kGround, 10), m.tag_at(28, 10)));
    EXPECT_EQ(block[0], add_red(art_at(28, 10, 0, 0), 10));
}

TEST_F(HdPatchCompose, PlaneBWrapsAroundItsMapWhenTheGameSaysSo) {
    ht::StageMap m;
    m.plane = 0;
    stage(m, ground(128, 64));
    // Plane B scrolled 8 to the right with its stream 8 pixels left of the
    // map: screen column 0 shows map column -1, which wraps to 15.
    ht::poke16(0xFFC732, uint16_t(-8));
    line.scroll_b = 8;
    const HdTag tag = m.tag_at(120, 12);
    hd_art_by_map(0);
    EXPECT_FALSE(draw(0, 12, kGround, tag));
    ht::poke8(0xFFC74C, 1);
    hd_art_by_map(0);
    ASSERT_TRUE(draw(0, 12, add_red(kGround, 10), tag));
    EXPECT_EQ(block[0], add_red(art_at(120, 12, 0, 0), 10));
}

TEST_F(HdPatchCompose, ABlockRewrittenInPlayTakesTheArtOfTheWordsFirstPlace) {
    ht::StageMap m;
    stage(m, ground(128, 64));
    // Block 1 (map x 32..63, y 0..31) becomes the word of block 6 (x 64..95,
    // y 32..63).
    m.set_word(1, m.words[6]);
    ASSERT_TRUE(draw(40, 6, add_red(kGround, 10), m.tag_at(40, 6)));
    EXPECT_EQ(block[0], add_red(art_at(72, 38, 0, 0), 10));
    // A word the recorded map never held.
    m.set_word(1, 20);
    EXPECT_FALSE(draw(40, 5, kGround, m.tag_at(40, 5)));
    EXPECT_TRUE(draw(10, 5, kGround, m.tag_at(10, 5))) << "other blocks still draw";
}

TEST_F(HdPatchCompose, SkyIsFlatAndItsEdgeBlendsTowardIt) {
    // 256 x 128 map pixels: the left half one flat colour (sky), the right
    // half ground of two colours.
    ht::StageMap m;
    m.width = 8;
    m.height = 4;
    std::vector<uint32_t> ref(256 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) ref[size_t(y) * 256 + x] = x < 128 ? kSky : (x + y) % 2 ? kGround2 : kGround;
    stage(m, ref);
    const uint32_t live = 0xFF102030u;
    ASSERT_TRUE(draw(40, 40, live, m.tag_at(40, 40)));
    EXPECT_EQ(std::count(block.begin(), block.end(), live), 4);
    hd_line_context().plane_a = 1;
    ASSERT_TRUE(draw(40, 40, live, 0, 1)) << "beneath a sprite";
    hd_line_context().plane_a = 0;
    EXPECT_EQ(std::count(block.begin(), block.end(), kSky), 4);

    // Column 128, the first of the ground: at scale 4 the HD column nearest
    // the sky is a quarter sky (a smooth step of 0.156), the others art.
    ASSERT_TRUE(draw(128, 40, kGround, m.tag_at(128, 40), 0, 4));
    const uint32_t a = art_pixels[size_t(2 * 40) * 512 + 2 * 128];
    auto mix = [](uint32_t s, uint32_t p, int shift) {
        return uint32_t(float((s >> shift) & 0xFF) * 0.15625f + float((p >> shift) & 0xFF) * 0.84375f + 0.5f);
    };
    EXPECT_EQ(block[0], 0xFF000000u | mix(kSky, a, 16) << 16 | mix(kSky, a, 8) << 8 | mix(kSky, a, 0));
    EXPECT_EQ(block[1], a | 0xFF000000u);
    EXPECT_EQ(block[3], art_pixels[size_t(2 * 40) * 512 + 2 * 128 + 1] | 0xFF000000u);
}

TEST_F(HdPatchCompose, AnimatedColoursAndStaticLampsFeedTheLampMask) {
    // A 3 x 3 amber lamp on a dark surround at map (20..22, 20..22).
    ht::StageMap m;
    std::vector<uint32_t> ref = ht::plain(128, 64, 0xFF141414u);
    for (int y = 20; y < 23; ++y)
        for (int x = 20; x < 23; ++x) ref[size_t(y) * 128 + x] = 0xFFFFC83Cu;
    stage(m, ref);
    hd_vram = machine.vdp.vram;
    hd_lamp_mask.assign(kHdSourcePixels, 0);
    auto mask = [](int x, int y) { return hd_lamp_mask[size_t(y) * kHdLineWidth + x]; };

    // The live colour lit as brightly as the reference: the full 200.
    ASSERT_TRUE(draw(21, 21, 0xFFFFC83Cu, m.tag_at(21, 21)));
    EXPECT_EQ(mask(21, 21), 200u << 24 | 0xFFC83Cu);
    EXPECT_EQ(mask(30, 21), 0u);

    // An animated colour halfway through its brightness range.
    const HdTag tag = m.tag_at(30, 21);
    const int entry = ((tag >> 11) & 3) * 16 + 1 + (tag & 0x7FF) % 15;
    hd_animated_colours[entry] = 1;
    hd_colour_min[entry] = 50.0f;
    hd_colour_max[entry] = 150.0f;
    struct Case {
        uint32_t colour;
        uint32_t alpha;
    } cases[] = {{0xFFC83C2Cu, 127}, {0xFF6C3C1Eu, 0}};  // luma3 100; the second's brightest channel 108
    for (const Case& c : cases) {
        ASSERT_TRUE(draw(30, 21, c.colour, tag));
        EXPECT_EQ(mask(30, 21), c.alpha << 24 | (c.colour & 0xFFFFFF)) << std::hex << c.colour;
    }
}

TEST_F(HdPatchCompose, BeneathASpriteThePlanesArtIsDrawn) {
    ht::StageMap m;
    stage(m, ground(128, 64));
    HdTag tags[320] = {};
    HdTag under[320] = {};
    uint8_t index[320] = {};
    tags[20] = 3u << 21 | 600;  // a sprite pixel
    under[20] = m.tag_at(20, 10);
    const uint32_t cram[64] = {};
    HdLineContext& ctx = hd_line_context();
    ctx.layer2_tag = under;
    ctx.layer2_index = index;
    block.assign(kScale * kScale, 0);
    const HdPaletteKey keys[4] = {};
    // The colour beneath is palette entry 0 (black); the art is moved by
    // its difference from the reference.
    hd_background_block(10, 20, 320, tags, block.data(), kScale, kScale, cram, keys, true);
    const uint32_t a = art_at(20, 10, 0, 0);
    auto down = [](uint32_t art, int shift) {
        return uint32_t(std::clamp(int((art >> shift) & 0xFF) - int((kGround >> shift) & 0xFF), 0, 255));
    };
    EXPECT_EQ(block[0], 0xFF000000u | down(a, 16) << 16 | down(a, 8) << 8 | down(a, 0));
}

TEST_F(HdPatchCompose, PlaneBCheckerboardOverPlaneAArtIsBlendedOverThatArt) {
    ht::StageMap m;
    stage(m, ground(128, 64));
    // The 16 tiles of map block 1 (screen 0..31, 0..31) become checkerboards
    // of pen 3, and plane B shows the same names there with high priority,
    // over plane A's (the patch step still checks the pixel's tag against
    // the map).  The same checkerboard on plane B right of the map (cells
    // 20..23) has no plane-A art beneath it.
    const char* checker[8] = {"30303030", "03030303", "30303030", "03030303",
                              "30303030", "03030303", "30303030", "03030303"};
    for (int t = 16; t < 32; ++t) vt::put_tile(t, checker);
    for (int cy = 0; cy < 4; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            vt::put_name(ht::kPlaneB, ht::kCells, cx, cy, uint16_t(m.name_at(cx, cy) | 0x8000));
            vt::put_name(ht::kPlaneB, ht::kCells, 20 + cx, cy, vt::name(16, 1, true));
        }
    }
    machine_render_frame();
    ASSERT_EQ(hd_dither_tile_colour[16], 3);

    // A checkerboard pixel shows plane A's art, and the glow lays the
    // pixel's own colour over it at 60 % inside the area.
    const uint32_t C = vt::colour(16 + 3);
    auto blend = [&](uint32_t art, int shift) {
        return int(0.6f * float((C >> shift) & 0xFF) + 0.4f * float((art >> shift) & 0xFF));
    };
    int wrong = 0;
    for (int y = 8; y < 24; ++y) {
        for (int x = 8; x < 24; ++x) {
            if ((x + y) % 2) continue;
            for (int i = 0; i < 4; ++i) {
                const uint32_t got = ht::hd_pixel(2 * x + i % 2, 2 * y + i / 2), a = art_at(x, y, i / 2, i % 2);
                for (int shift : {16, 8, 0}) wrong += std::abs(int((got >> shift) & 0xFF) - blend(a, shift)) > 1;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Right of the map: ordinary pixels, nothing taken out for the glow (its
    // gaps keep the backdrop).
    const uint32_t backdrop = frame_picture.row(10)[171];
    ASSERT_NE(backdrop, C);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ht::hd_pixel(2 * 170 + i % 2, 2 * 10 + i / 2), C) << i;
        EXPECT_EQ(ht::hd_pixel(2 * 171 + i % 2, 2 * 10 + i / 2), backdrop) << i;
    }
}

TEST(HdPatchIndex, FindsTheSamePatchAsAScanOfTheList) {
    // Overlapping patches of several sizes and scales, some across many
    // squares of the index, in the loader's order (y, then x).
    HdPlaneArt art;
    struct Place {
        int x, y, cols, rows, scale;
    } places[] = {{0, 0, 100, 40, 1}, {10, 5, 20, 20, 2}, {90, 10, 64, 64, 4}, {0, 30, 33, 1, 8},
                  {31, 31, 2, 2, 1},  {200, 40, 1, 90, 3}, {64, 64, 64, 64, 1}, {70, 70, 10, 10, 2}};
    for (const Place& q : places) {
        PositionPatch p;
        p.x = q.x;
        p.y = q.y;
        p.scale = q.scale;
        p.width = q.cols * q.scale;
        p.height = q.rows * q.scale;
        art.patches.push_back(p);
    }
    hd_index_patches(art);
    int covered = 0;
    for (int y = -2; y < 200; ++y) {
        for (int x = -2; x < 260; ++x) {
            const PositionPatch* first = nullptr;
            for (const PositionPatch& p : art.patches)
                if (x - p.x >= 0 && x - p.x < p.cols() && y - p.y >= 0 && y - p.y < p.rows()) {
                    first = &p;
                    break;
                }
            ASSERT_EQ(hd_patch_at(art, x, y), first) << x << ", " << y;
            covered += first != nullptr;
        }
    }
    EXPECT_GT(covered, 10000);
    art.patches.clear();
    hd_index_patches(art);
    EXPECT_EQ(hd_patch_at(art, 5, 5), nullptr);
}

TEST_F(HdPatchCompose, AFrameOfBothPlanesIsDrawnFromTheirArt) {
    // Both references are what the console draws, so the art shows as it is.
    auto live = [](const ht::StageMap& m) {
        std::vector<uint32_t> ref(size_t(m.width) * 32 * m.height * 32);
        for (int y = 0; y < m.height * 32; ++y)
            for (int x = 0; x < m.width * 32; ++x) ref[size_t(y) * m.width * 32 + x] = m.colour_at(x, y);
        return ref;
    };
    ht::StageMap b;
    b.plane = 0;
    b.map_address = 0xFFA000;
    b.words.assign(8, 12);
    b.install();
    const std::vector<uint32_t> art_b = ht::numbered_art(128, 64, 0xFF000000u);
    ht::write_pair(art, "_position/Factory" + ht::map_suffix(b.words, 0), 0, 0, 1, art_b, 128, 64, live(b), 128, 64);
    ht::StageMap a;
    a.install();
    stage(a, live(a));
    // Plane A is see-through in one tile (pen 0): plane B shows there.
    constexpr int kHole = 16 * 5 + 2;
    vt::fill_tile(kHole, 0);
    machine_render_frame();
    ASSERT_EQ(hd_plane_art(0).patches.size(), 1u);

    int wrong = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            const bool hole = (a.name_at(x / 8, y / 8) & 0x7FF) == kHole;
            const uint32_t want = hole ? art_b[size_t(y) * 128 + x] : art_pixels[size_t(2 * y) * 256 + 2 * x];
            wrong += ht::hd_pixel(2 * x, 2 * y) != want;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Outside the maps the plain enlarged pixel.
    EXPECT_EQ(ht::hd_pixel(2 * 200, 2 * 100), frame_picture.row(100)[200]);
}

}  // namespace
