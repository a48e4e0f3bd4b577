// Screen tracking: animated tiles and colours, dither tiles.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_state.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

class HdTracking : public ht::HdTest {
protected:
    void SetUp() override {
        HdTest::SetUp();
        vram.assign(65536, 0);
        for (int i = 0; i < 64; ++i) hd_cram[i] = 0xFF000000u | uint32_t(i) * 0x030201u;
        hd_vram = vram.data();
    }
    // One tracked frame of the screen named `screen` (scene 1).
    void frame(const char* screen = "Stage") {
        ht::set_screen(1, 0x1000, screen);
        ++hd_frame_counter;
        hd_track_screen();
    }
    void rewrite_tiles(int first, int count) {
        for (int t = first; t < first + count; ++t) vram[t * 32 + t % 32] ^= uint8_t(1 + frames_run);
        ++frames_run;
    }
    int animated_count() const {
        int n = 0;
        for (uint8_t f : hd_animated_tiles) n += f;
        return n;
    }
    std::vector<uint8_t> vram;
    int frames_run = 0;
};

TEST_F(HdTracking, TilesRewrittenEveryFrameAreAnimatedUnlessTooMany) {
    frame();
    for (int i = 0; i < 4; ++i) {
        rewrite_tiles(100, 3);
        frame();
    }
    EXPECT_EQ(animated_count(), 3);
    EXPECT_TRUE(hd_animated_tiles[100] && hd_animated_tiles[101] && hd_animated_tiles[102]);

    // A frame that rewrites 200 tiles marks none of them.
    rewrite_tiles(500, 200);
    frame();
    EXPECT_EQ(animated_count(), 3);

    // A new screen starts with no marks, and its first frame marks nothing
    // even though every hash differs.
    for (size_t i = 0; i < vram.size(); ++i) vram[i] = uint8_t(i * 7);
    frame("Another");
    EXPECT_EQ(animated_count(), 0);
    rewrite_tiles(7, 1);
    frame("Another");
    EXPECT_EQ(animated_count(), 1);
    EXPECT_TRUE(hd_animated_tiles[7]);
}

TEST_F(HdTracking, ABlinkingColourIsMarkedWithItsRangeAndAFadeIsNot) {
    frame();
    // A fade: all 16 colours of a line change at once.
    for (int i = 0; i < 16; ++i) hd_cram[i] -= 0x010101u;
    frame();
    for (uint8_t f : hd_animated_colours) EXPECT_EQ(f, 0);

    // A lamp: colour 40 toggles between a dark and a bright value.
    const uint32_t dark = 0xFF102030u, bright = 0xFFF0E0D0u;
    hd_cram[40] = dark;
    frame();
    hd_cram[40] = bright;
    frame();
    hd_cram[40] = dark;
    frame();
    int marked = 0;
    for (uint8_t f : hd_animated_colours) marked += f;
    EXPECT_EQ(marked, 1);
    ASSERT_TRUE(hd_animated_colours[40]);
    const float low = 0.299f * 0x10 + 0.587f * 0x20 + 0.114f * 0x30;
    const float high = 0.299f * 0xF0 + 0.587f * 0xE0 + 0.114f * 0xD0;
    EXPECT_NEAR(hd_colour_min[40], low, 0.01);
    EXPECT_NEAR(hd_colour_max[40], high, 0.01);
}

TEST_F(HdTracking, DitherTilesAreCheckerboardsOfMoreThanThreePixels) {
    auto put = [&](int tile, std::initializer_list<std::pair<int, int>> pixels, int index) {
        for (auto [x, y] : pixels) {
            uint8_t& b = vram[tile * 32 + y * 4 + x / 2];
            b |= uint8_t(x % 2 ? index : index << 4);
        }
    };
    put(1, {{0, 0}, {2, 0}, {1, 1}, {3, 1}}, 6);
    put(2, {{0, 0}, {2, 0}, {1, 1}}, 6);
    put(3, {{1, 0}, {3, 0}, {0, 1}, {2, 1}, {7, 6}}, 9);  // the other colour of the board
    put(4, {{0, 0}, {2, 0}, {1, 1}, {3, 1}, {1, 0}}, 6);   // one pixel off the board
    std::memset(&vram[5 * 32], 0x77, 32);                  // solid
    put(6, {{1, 1}, {3, 1}}, 4);
    put(6, {{0, 0}, {2, 0}}, 5);                           // first pixel's index wins
    hd_classify_tiles();
    const int8_t want[] = {-1, 6, -1, 9, -1, -1, 5};
    for (int t = 0; t < 7; ++t) EXPECT_EQ(hd_dither_tile_colour[t], want[t]) << "tile " << t;
}

}  // namespace
