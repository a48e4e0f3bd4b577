// The snow of stage Siberia B1: when it falls, the particles and how they
// follow the camera, and how a composed line is painted with flakes and
// haze while the game's own sprites are spared.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_position.h"
#include "hd/hd_snow.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/machine_block.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_position_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

class HdSnow : public ht::HdTest {
protected:
    // Screen `screen` with position art for its plane B map.
    void stage(const std::string& screen, bool with_art = true) {
        ht::set_screen(0, 0x200000, screen);
        map.plane = 0;
        map.install();
        if (with_art)
            ht::write_pair(art, "_position/" + screen + ht::map_suffix(map.words, 0), 0, 0, 1,
                           ht::plain(8, 8, 0xFF808080u), 8, 8, ht::plain(8, 8, 0xFF808080u), 8, 8);
        hd_art_by_map(0);
    }
    // One frame of the snow step at frame number `frame`, with plane A's
    // scroll hs and VSRAM word 0 vs.
    static void step(uint64_t frame, int hs, int vs) {
        frame_counter = frame;
        vt::put_hscroll(0, hs, 0);
        vt::put_vscroll(0, vs);
        hd_snow_step();
    }

    ht::StageMap map;
};

TEST_F(HdSnow, SnowFallsOnStageSiberiaB1WithPlaneBArt) {
    struct Case {
        const char* screen;
        bool art;
        bool snow;
    } cases[] = {
        {"SiberiaB1", false, false},
        {"SiberiaB1", true, true},
        {"SiberiaB2", true, false},
        {"CognaraScreen_Map", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen + std::string(c.art ? " with art" : " without art"));
        hd_position_reset();
        stage(c.screen, c.art);
        hd_snow_step();
        EXPECT_EQ(hd_siberia_b, c.snow);
        if (c.snow) { EXPECT_EQ(hd_snow.flakes.size(), 3300u); }
    }
    // The stage's map drawing on art made for a Cognara screen: no snow.
    hd_position_reset();
    ht::set_screen(0, 0x200000, "SiberiaB1");
    map.set_word(0, 7);
    ht::write_pair(art, "_position/CognaraScreen_Map" + ht::map_suffix(map.words, 0), 0, 0, 1,
                   ht::plain(8, 8, 0xFF808080u), 8, 8, ht::plain(8, 8, 0xFF808080u), 8, 8);
    testing::internal::CaptureStderr();
    hd_art_by_map(0);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(hd_plane_art(0).patches.empty());
    EXPECT_TRUE(hd_plane_art(0).cognara);
    hd_snow_step();
    EXPECT_FALSE(hd_siberia_b);
}

TEST_F(HdSnow, AFrameOfTheStageIsPaintedWithSnowAndHaze) {
    stage("SiberiaB1");
    machine_render_frame();
    ASSERT_TRUE(hd_siberia_b);
    int changed = 0;
    for (int x = 0; x < 320; ++x) changed += ht::hd_pixel(2 * x + 1, 2 * 150 + 1) != frame_picture.row(150)[x];
    EXPECT_GT(changed, 300);
}

TEST_F(HdSnow, TheParticlesAreTheSameInEveryRun) {
    hd_snow_seed();
    ASSERT_EQ(hd_snow_particles(0).size(), 2200u);
    ASSERT_EQ(hd_snow_particles(1).size(), 900u);
    ASSERT_EQ(hd_snow_particles(2).size(), 200u);
    // xorshift32 from 0x9E3779B9: 0x510C4619 is its first state.
    const SnowParticle first = hd_snow_particles(0)[0];
    EXPECT_EQ(first.x0, float(0x0C4619) / 16777216.0f);
    const SnowParticle last = hd_snow_particles(2).back();
    hd_snow_seed();
    EXPECT_EQ(std::memcmp(&hd_snow_particles(0)[0], &first, sizeof first), 0);
    EXPECT_EQ(std::memcmp(&hd_snow_particles(2).back(), &last, sizeof last), 0);
    for (const SnowParticle& p : hd_snow_particles(2)) {
        EXPECT_GE(p.size, 2.0f);
        EXPECT_LE(p.size, 3.8f);
    }
}

TEST_F(HdSnow, TheCameraFollowsPlaneAsScroll) {
    stage("SiberiaB1");
    step(10, 1023, 0);
    EXPECT_EQ(hd_snow.time, 1.0);
    step(11, 0, 5);
    EXPECT_EQ(hd_snow.cam_x, 1.0) << "1,023 to 0 is one step on";
    EXPECT_EQ(hd_snow.cam_y, -5.0);
    EXPECT_EQ(hd_snow.time, 2.0);
    step(11, 300, 5);  // the same frame again: no movement
    EXPECT_EQ(hd_snow.cam_x, 1.0);
    step(13, 600, 5);  // a frame skipped: no movement
    EXPECT_EQ(hd_snow.cam_x, 1.0);
    EXPECT_EQ(hd_snow.time, 3.0);
    step(14, 90, 1020);
    EXPECT_EQ(hd_snow.cam_x, 1.0 - 510.0);
    EXPECT_EQ(hd_snow.cam_y, -5.0 + 9.0);
}

TEST_F(HdSnow, FlakesArePlacedInTheHdPictureAndListedByLine) {
    opt_hd_textures = 4;
    stage("SiberiaB1");
    step(5, 0, 0);
    ASSERT_EQ(hd_scale(), 4);
    const float W = 1280.0f, H = 4.0f * 224.0f;
    int near_bottom = 0;
    std::vector<int> last_line(hd_snow.flakes.size(), -1);
    for (int line = 0; line < 480; ++line)
        for (uint32_t i : hd_snow.lines[line]) last_line[i] = std::max(last_line[i], line);
    for (size_t i = 0; i < hd_snow.flakes.size(); ++i) {
        const SnowSprite& f = hd_snow.flakes[i];
        ASSERT_TRUE(f.x >= 0.0f && f.x < W) << f.x;
        ASSERT_TRUE(f.y >= 0.0f && f.y < H) << f.y;
        EXPECT_EQ(f.wrap_width, 1280);
        EXPECT_EQ(f.wrap_height, 896);
        if (f.y + f.radius + 1.0f > H - 1.0f) {
            ++near_bottom;
            EXPECT_EQ(last_line[i], 223) << "listed only down to the last line";
        }
    }
    EXPECT_GT(near_bottom, 0);
    for (int line = 224; line < 480; ++line) EXPECT_TRUE(hd_snow.lines[line].empty()) << line;
    EXPECT_EQ(hd_snow.flakes[2200 + 900].front, 1) << "the third layer is in front";
}

// Painting one line at scale 4 over a black picture.
class HdSnowLine : public HdSnow {
protected:
    static constexpr int kScale = 4, kWidth = 320, kStride = kWidth * kScale;

    void SetUp() override {
        HdSnow::SetUp();
        hd_lines.assign(kHdLines, HdLine{});
        for (HdLine& L : hd_lines) {
            L.valid = 1;
            L.width = kWidth;
            L.active_width = kWidth;
        }
        hd_snow = HdSnowFrame{};
        hd_snow.lines.resize(kHdLines);
        hd_snow.haze = 0;
        hd_line_context().coverage.clear();
    }
    void add_flake(int line, SnowSprite f) {
        hd_snow.lines[line].push_back(uint32_t(hd_snow.flakes.size()));
        hd_snow.flakes.push_back(f);
    }
    // The line painted: its scale HD rows.
    std::vector<uint32_t> paint(int y) {
        std::vector<uint32_t> rows(size_t(kStride) * kScale, kBlack);
        hd_snow_line(y, kWidth, hd_lines[y].tag, rows.data(), kStride, kScale);
        return rows;
    }
    static bool white_at(const std::vector<uint32_t>& rows, int row, int column) {
        return rows[size_t(row) * kStride + column] != kBlack;
    }
};

TEST_F(HdSnowLine, FarFromSpritesWithoutFlakesOrHazeTheLineStays) {
    const std::vector<uint32_t> rows = paint(100);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), kBlack), long(rows.size()));
    hd_snow.haze = 1;
    const std::vector<uint32_t> hazy = paint(100);
    EXPECT_EQ(std::count(hazy.begin(), hazy.end(), kBlack), 0);
}

TEST_F(HdSnowLine, SpritesKeepAMarginFreeOfBackSnow) {
    // A back flake of radius 40 HD pixels around source pixel 100 of line
    // 60, a sprite pixel there, and a HUD sprite pixel at 105.
    add_flake(60, {402.0f, 242.0f, 40.0f, 1.0f, 0, 1280, 896});
    hd_lines[60].tag[100] = 3u << 21 | 600;
    hd_lines[60].tag[105] = 3u << 21 | 1950;
    std::vector<uint32_t> rows = paint(60);
    for (int x = 98; x <= 102; ++x) EXPECT_FALSE(white_at(rows, 2, 4 * x + 1)) << x;
    EXPECT_FALSE(white_at(rows, 2, 4 * 105 + 1)) << "the HUD is never painted";
    EXPECT_TRUE(white_at(rows, 2, 4 * 97 + 1));
    EXPECT_TRUE(white_at(rows, 2, 4 * 103 + 1));

    // A front flake still falls on the margin.
    add_flake(60, {402.0f, 242.0f, 40.0f, 1.0f, 1, 1280, 896});
    rows = paint(60);
    EXPECT_TRUE(white_at(rows, 2, 4 * 100 + 1));

    // Sprites drawn as whole pictures, and the player's, keep no margin.
    hd_snow.flakes.pop_back();
    hd_snow.lines[60].pop_back();
    hd_sprite_art_tiles[600] = 1;
    rows = paint(60);
    EXPECT_TRUE(white_at(rows, 2, 4 * 100 + 1));
    hd_sprite_art_tiles[600] = 0;
    hd_player.noted = true;
    hd_player.first_tile = 600;
    hd_player.tile_count = 4;
    rows = paint(60);
    EXPECT_TRUE(white_at(rows, 2, 4 * 100 + 1));
    hd_player = HdPlayerState{};

    // Near the top of the picture the margin is not painted at all, haze
    // included; a sprite on the next line marks it too.
    hd_snow.haze = 1;
    hd_lines[21].tag[200] = 3u << 21 | 600;
    rows = paint(20);
    for (int x = 198; x <= 202; ++x) EXPECT_FALSE(white_at(rows, 0, 4 * x)) << x;
    EXPECT_TRUE(white_at(rows, 0, 4 * 197));
    // Lower down the margin gets the lighter haze.
    const uint32_t open = paint(41)[4 * 200];
    hd_lines[42].tag[200] = 3u << 21 | 600;
    const uint32_t margin = paint(41)[4 * 200];
    EXPECT_NE(margin, kBlack);
    EXPECT_LT(margin & 0xFF, open & 0xFF);
}

TEST_F(HdSnowLine, FlakesRepeatAcrossTheLineAndStopAtTheirWrapHeight) {
    // Radius 3 at x 50, repeated every 100 HD pixels: copies at 50, 150, ...
    // 1,250 (copies -1 and 13 fall outside the 1,280 pixels).
    add_flake(30, {50.0f, 122.0f, 3.0f, 1.0f, 0, 100, 896});
    std::vector<uint32_t> rows = paint(30);
    // On HD row 122 a disc covers columns centre - 3 to centre + 2.
    int discs = 0;
    for (int c = 0; c < kStride; ++c) {
        bool covered = false;
        for (int k = -1; k <= 13; ++k) covered |= c >= 47 + 100 * k && c <= 52 + 100 * k;
        EXPECT_EQ(white_at(rows, 2, c), covered) << c;
        discs += (c - 50) % 100 == 0 && white_at(rows, 2, c);
    }
    EXPECT_EQ(discs, 13);

    // Cut at wrap height 122: HD rows 120 and 121 only.
    hd_snow.flakes[0].wrap_height = 122;
    rows = paint(30);
    EXPECT_TRUE(white_at(rows, 1, 50));
    EXPECT_FALSE(white_at(rows, 2, 50));
    EXPECT_FALSE(white_at(rows, 3, 50));
}

}  // namespace
