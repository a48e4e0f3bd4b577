// Whole-sprite pictures over the composed HD lines: the noted sprites and
// the player drawn from their art, the list kept from frame to frame and
// the tiles it leaves to the pictures, the soft coverage mask, flips,
// lighting, the brightness factor and the coverage bytes the snow reads.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_hooks.h"
#include "hd/hd_light.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/machine_block.h"
#include "runner/frames/framebuffer.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_sprite_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {
namespace hd_sprite_compose_test {

using ht::hd_pixel;
using vt::name;

constexpr uint32_t kTable = 0x100000;
constexpr uint32_t kRed = 0xFFFF0000u;

class HdSpriteCompose : public ht::HdTest {
protected:
    void TearDown() override {
        frame_counter = 0;
        ht::HdTest::TearDown();
    }
    // Plane B: tile 1 (pen 2) everywhere.  A 2 x 2-cell sprite of tiles
    // 40..43 (pen 5, palette line 1) at (100, 50).
    static void screen() {
        vt::fill_tile(1, 2);
        for (int t = 40; t < 44; ++t) vt::fill_tile(t, 5);
        ht::fill_plane(ht::kPlaneB, 1, 0);
        vt::put_sprite(0, 100, 50, 2, 2, 0, name(40, 1));
    }
    static void note(int flags = 0) { hd_note_sprite(100, 50, flags, kTable, 0, 24, 40, 43); }
    // The whole block of source pixel (x, y) is `colour`.
    static bool block_is(int x, int y, uint32_t colour) {
        for (int i = 0; i < 4; ++i)
            if (hd_pixel(2 * x + i % 2, 2 * y + i / 2) != colour) return false;
        return true;
    }
    // Draws `art` at (x, y) over the composed HD rows of source line `line`.
    static void draw(const HdSpriteArt& art, int x, int y, int flags, int line, bool over_priority = false) {
        uint32_t* row = hd_targets[0].pixels.data() + size_t(line) * 2 * 1024;
        hd_draw_sprite_art(art, x, y, flags, line, 320, hd_lines[line].tag, row, 1024, 2, over_priority);
    }
    static HdSpriteArt picture(int w, int h, const std::vector<uint32_t>& pixels, int ox = 0, int oy = 0) {
        HdSpriteArt a;
        a.loaded = true;
        a.width = w;
        a.height = h;
        a.origin_x = ox;
        a.origin_y = oy;
        a.pixels = pixels;
        return a;
    }
};

TEST_F(HdSpriteCompose, NotedSpritesAndThePlayerAreDrawnFromTheirArt) {
    screen();
    // The sprite's picture covers only its left half: 8 x 16 source pixels.
    ht::write_picture(art, "_spr/100000/f000", ht::solid(16, 32, 0xFF123456), 16, 32, 2, 0, 0);
    // The player: tiles 200..203 (the ROM's count for frame 3 is 4) at
    // (150, 100), with character art of 2 x 2 HD pixels.
    ht::FrameTables t;
    t.frame(0x197C44, 3, 0, 0, 16, 16, 4, 24, {{0, 0, 2, 2}});
    t.load();
    for (int tile = 200; tile < 204; ++tile) vt::fill_tile(tile, 6);
    vt::put_sprite(0, 150, 100, 2, 2, 1, name(200, 1));
    vt::put_sprite(1, 100, 50, 2, 2, 0, name(40, 1));
    ht::write_picture(art, "_char/varko/b0_f03", ht::solid(2, 2, 0xFF00FF00), 2, 2, 2, 0, 0);

    note();
    hd_note_player_frame(150, 100, 0, 0x197C44, 3, 200);
    machine_render_frame();

    EXPECT_TRUE(hd_sprite_art_tiles[40] && hd_sprite_art_tiles[43]);
    EXPECT_FALSE(hd_sprite_art_tiles[39] || hd_sprite_art_tiles[44]);
    int wrong = 0;
    for (int y = 100; y < 132; ++y)
        for (int x = 200; x < 216; ++x) wrong += hd_pixel(x, y) != 0xFF123456u;
    EXPECT_EQ(wrong, 0);
    // The sprite's own pixels show what lies beneath them.
    const uint32_t plane = vt::colour(2);
    EXPECT_TRUE(block_is(110, 60, plane));
    EXPECT_TRUE(block_is(99, 60, plane));
    // The player: its art at its origin, its tiles' pixels the background.
    EXPECT_EQ(hd_pixel(300, 200), 0xFF00FF00u);
    EXPECT_EQ(hd_pixel(301, 201), 0xFF00FF00u);
    EXPECT_EQ(hd_pixel(302, 200), plane);
    EXPECT_TRUE(block_is(155, 105, plane));
}

TEST_F(HdSpriteCompose, ANotedSpriteStaysListedTwelveFramesAfterItsLastNote) {
    screen();
    ht::write_picture(art, "_spr/100000/f000", ht::solid(32, 32, kRed), 32, 32, 2, 0, 0);
    for (uint64_t f = 1; f <= 15; ++f) {
        frame_counter = f;
        if (f == 1) note();
        machine_render_frame();
        const bool listed = f <= 13;
        EXPECT_EQ(hd_sprite_notes.size(), listed ? 1u : 0u) << "frame " << f;
        EXPECT_EQ(hd_sprite_art_tiles[41] != 0, listed) << "frame " << f;
        EXPECT_EQ(hd_pixel(210, 110) == kRed, listed) << "frame " << f;
    }
    // A pose sweep draws no noted sprite and marks no tile.
    frame_counter = 20;
    note();
    hd_pose_sweep_bank = 0;
    machine_render_frame();
    EXPECT_EQ(hd_sprite_notes.size(), 1u);
    EXPECT_FALSE(hd_sprite_art_tiles[41]);
    EXPECT_NE(hd_pixel(210, 110), kRed);
}

TEST_F(HdSpriteCompose, ATableKeepsTheTilesItsPictureHadAFrameAgo) {
    HdSpriteArt shown = picture(1, 1, {kRed});
    auto swap = [&](uint64_t frame, std::vector<HdSpriteNote> notes) {
        frame_counter = frame;
        hd_sprite_notes_pending = std::move(notes);
        hd_sprite_list_swap();
    };
    auto marked = [](int first, int last) {
        int count = 0;
        for (int t = first; t <= last; ++t) count += hd_sprite_art_tiles[t] != 0;
        return count;
    };
    // Frame tables 0x100000 and 0x110000 with pictures; 0x120000 without.
    auto sprite = [&](uint32_t def, int first, int last, bool with_art = true) {
        HdSpriteNote n;
        n.def = def;
        n.first_tile = first;
        n.last_tile = last;
        n.art = with_art ? &shown : nullptr;
        return n;
    };
    swap(1, {sprite(0x100000, 40, 43), sprite(0x110000, 100, 101), sprite(0x120000, 300, 301, false)});
    EXPECT_EQ(marked(40, 43), 4);
    EXPECT_EQ(marked(100, 101), 2);
    EXPECT_EQ(marked(300, 301), 0);

    // The next frame the first table shows other tiles: its old ones stay
    // marked.  The second table is gone, and the third had no picture a
    // frame ago: neither marks its old tiles.
    swap(2, {sprite(0x100000, 50, 53), sprite(0x120000, 80, 81)});
    EXPECT_EQ(marked(50, 53), 4);
    EXPECT_EQ(marked(40, 43), 4);
    EXPECT_EQ(marked(80, 81), 2);
    EXPECT_EQ(marked(100, 101), 0);
    EXPECT_EQ(marked(300, 301), 0);
    EXPECT_EQ(marked(0, 2047), 10);

    // One frame back only.
    swap(3, {sprite(0x100000, 60, 63)});
    EXPECT_EQ(marked(60, 63), 4);
    EXPECT_EQ(marked(50, 53), 4);
    EXPECT_EQ(marked(0, 2047), 8);
}

TEST_F(HdSpriteCompose, TheCoverageOfAPlanePixelFollowsItsPriorityDitherAndStage) {
    constexpr HdTag kPriority = 1u << 23;
    constexpr HdTag kB = 1u << 21 | 7, kA = 2u << 21 | 7;  // tile 7 on plane B or plane A
    const struct Case {
        const char* what;
        HdTag tag;
        bool dither_tile;
        bool siberia;
        HdTag under;  // layer 2
        bool over_priority;
        bool covered;
    } cases[] = {
        {"plane B high, dither tile", kB | kPriority, true, false, 0, false, true},
        {"plane B high, dither tile, Siberia B", kB | kPriority, true, true, 0, false, false},
        {"plane B high, plain tile", kB | kPriority, false, false, 0, false, false},
        {"plane B low, Siberia B", kB, true, true, 0, false, true},
        {"plane B high, Siberia B, over priority", kB | kPriority, true, true, 0, true, true},
        {"plane A high", kA | kPriority, false, false, 0, false, false},
        {"plane A high, Siberia B", kA | kPriority, false, true, 0, false, true},
        {"plane A low", kA, false, false, 0, false, true},
        {"plane A low over plane B high, Siberia B", kA, false, true, kB | kPriority, false, false},
        {"plane A high over plane B low, Siberia B", kA | kPriority, false, true, kB, false, true},
        {"plane A low over plane B high", kA, false, false, kB | kPriority, false, true},
    };
    hd_lines.assign(kHdLines, HdLine{});
    // Line 40 alone (line 39 is not valid): the mask of a line of one kind
    // of pixel is 255 where the sprite may show, else 0.
    HdLine& L = hd_lines[40];
    L.valid = 1;
    L.width = 320;
    L.has_layer2 = 1;
    for (const Case& c : cases) {
        std::fill_n(L.tag, 320, c.tag);
        std::fill_n(L.layer2_tag, 320, c.under);
        hd_dither_tile_colour[7] = int8_t(c.dither_tile ? 3 : -1);
        hd_siberia_b = c.siberia;
        uint16_t mask[320];
        Hd_CoverageMask(40, 320, mask, c.over_priority);
        EXPECT_EQ(mask[100], c.covered ? 255 : 0) << c.what;
    }
}

TEST_F(HdSpriteCompose, PicturesFadeOutBehindHighPriorityPlanesUnlessOverPriority) {
    screen();
    // Plane A, high priority, over x 104..119 of lines 48..63.
    vt::fill_tile(2, 3);
    for (int cx = 13; cx <= 14; ++cx)
        for (int cy = 6; cy <= 7; ++cy) vt::put_name(ht::kPlaneA, ht::kCells, cx, cy, name(2, 0, true));
    ht::write_picture(art, "_spr/100000/f000", ht::solid(32, 32, kRed), 32, 32, 2, 0, 0);
    note();
    machine_render_frame();

    const uint32_t plane_a = vt::colour(3);
    const int row = 2 * 56 + 1;
    EXPECT_EQ(hd_pixel(200, row), kRed);
    EXPECT_EQ(hd_pixel(202, row), kRed);
    std::set<uint32_t> between;
    for (int x = 203; x < 212; ++x) {
        const uint32_t p = hd_pixel(x, row);
        if (p != kRed && p != plane_a) between.insert(p);
    }
    EXPECT_GE(between.size(), 4u);  // a soft edge, not a hard cut
    EXPECT_EQ(hd_pixel(212, row), plane_a);
    EXPECT_EQ(hd_pixel(230, row), plane_a);

    uint16_t mask[320];
    Hd_CoverageMask(56, 320, mask, false);
    EXPECT_EQ(mask[101], 255);
    EXPECT_EQ(mask[102], 191);
    EXPECT_EQ(mask[103], 128);  // covered itself: at least 128
    EXPECT_EQ(mask[104], 63);
    EXPECT_EQ(mask[105], 0);
    Hd_CoverageMask(56, 320, mask, true);
    EXPECT_EQ(mask[104], 255);

    // With the over-priority switch the plane does not clip the picture.
    const HdSpriteArt red = picture(32, 32, ht::solid(32, 32, kRed));
    draw(red, 100, 50, 0, 56, true);
    for (int x = 200; x < 232; ++x) EXPECT_EQ(hd_pixel(x, row), kRed) << x;
}

TEST_F(HdSpriteCompose, FlipsMirrorThePictureAboutTheSpriteOrigin) {
    machine_render_frame();  // an empty screen: everything is covered
    // 4 x 2 HD pixels, every one different, origin (0, 0).
    std::vector<uint32_t> px(8);
    for (int i = 0; i < 8; ++i) px[i] = 0xFF000000u | uint32_t(0x10 * (i + 1));
    const HdSpriteArt a = picture(4, 2, px);

    draw(a, 50, 20, 0, 20);
    EXPECT_EQ(hd_pixel(100, 40), px[0]);
    EXPECT_EQ(hd_pixel(103, 41), px[7]);
    // Horizontal flip: column 0 at the right end of the mirrored box.
    draw(a, 80, 20, 0x10, 20);
    EXPECT_EQ(hd_pixel(159, 40), px[0]);
    EXPECT_EQ(hd_pixel(156, 40), px[3]);
    EXPECT_EQ(hd_pixel(159, 41), px[4]);
    // Vertical flip: the picture lies above the origin, row 0 at the bottom.
    draw(a, 120, 20, 0x08, 20);  // nothing on the origin's own line
    EXPECT_NE(hd_pixel(240, 40), px[0]);
    draw(a, 120, 20, 0x08, 19);
    EXPECT_EQ(hd_pixel(240, 39), px[0]);
    EXPECT_EQ(hd_pixel(240, 38), px[4]);
    EXPECT_EQ(hd_pixel(243, 38), px[7]);
}

TEST_F(HdSpriteCompose, TheBrightnessFactorScalesWithSaturation) {
    machine_render_frame();
    const struct {
        float factor;
        uint32_t want;
    } cases[] = {
        {1.0f, 0xFF80F010}, {1.02f, 0xFF80F010}, {0.98f, 0xFF80F010},
        {1.1f, 0xFF8CFF11},  // 140.8, 264, 17.6
        {0.5f, 0xFF407808},
    };
    int x = 10;
    for (const auto& c : cases) {
        HdSpriteArt a = picture(1, 1, {0xFF80F010});
        a.brightness = c.factor;
        draw(a, x, 30, 0x100, 30);  // bit 8: no lighting
        EXPECT_EQ(hd_pixel(2 * x, 60), c.want) << c.factor;
        x += 5;
    }
    // Half alpha blends over the old pixel.
    const uint32_t old = hd_pixel(2 * x, 60);
    draw(picture(1, 1, {0x80FFFFFF}), x, 30, 0x100, 30);
    const uint32_t r = (old >> 16) & 0xFF;
    EXPECT_EQ((hd_pixel(2 * x, 60) >> 16) & 0xFF, (r * 127 + 255 * 128) / 255);
}

TEST_F(HdSpriteCompose, LightingScalesEachChannelByTheTintAndAddsTheAmbientAtTheRim) {
    machine_render_frame();  // an empty screen: everything is covered
    hd_fx_on = true;
    const float tint[3] = {1.35f, 0.7f, 1.2f}, ambient[3] = {30.0f, 40.0f, 8.0f};
    std::copy_n(tint, 3, hd_tint);
    std::copy_n(ambient, 3, hd_ambient);
    // One column of four HD rows: the line of the sprite origin gets rows 0
    // and 1 (nothing above them: rim light), the next line rows 2 and 3.
    const HdSpriteArt a = picture(1, 4, ht::solid(1, 4, 0xFF80F050u));
    draw(a, 10, 30, 0, 30);
    draw(a, 10, 30, 0, 31);
    // Each channel times (tint x 0.22 + 0.78): red 128 x 1.077 = 137.9,
    // green 240 x 0.934 = 224.2, blue 80 x 1.044 = 83.5; with the rim the
    // ambient levels on top (green saturates).
    EXPECT_EQ(hd_pixel(20, 60), 0xFFA7FF5Bu);  // 167, 255, 91
    EXPECT_EQ(hd_pixel(20, 61), 0xFFA7FF5Bu);
    EXPECT_EQ(hd_pixel(20, 62), 0xFF89E053u);  // 137, 224, 83
    EXPECT_EQ(hd_pixel(20, 63), 0xFF89E053u);
}

TEST_F(HdSpriteCompose, TheCoverageBytesKeepTheStrongestPictureOnEachPixel) {
    machine_render_frame();
    std::vector<uint8_t>& coverage = hd_line_context().coverage;
    coverage.assign(320 * 2 * 2, 0);  // as on stage Siberia B
    const HdSpriteArt strong = picture(2, 2, ht::solid(2, 2, 0xC8FFFFFFu));
    const HdSpriteArt faint = picture(2, 2, ht::solid(2, 2, 0x64FFFFFFu));
    // At x 50 the strong picture first, at x 60 last.
    draw(strong, 50, 20, 0x100, 20);
    draw(faint, 50, 20, 0x100, 20);
    draw(faint, 60, 20, 0x100, 20);
    draw(strong, 60, 20, 0x100, 20);
    for (int k = 0; k < 2; ++k) {
        for (int X : {100, 101, 120, 121}) EXPECT_EQ(coverage[size_t(k) * 640 + X], 200) << k << ", " << X;
        EXPECT_EQ(coverage[size_t(k) * 640 + 102], 0);
    }
    coverage.clear();
}

}  // namespace hd_sprite_compose_test
}  // namespace
