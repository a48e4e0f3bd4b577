// Sprite render crops from a synthetic frame table in the cartridge: when a
// frame is saved, and the crop and "meta.json" read back.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/machine_block.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_position_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
constexpr uint32_t kDef = 0x120000;

class HdRenderCrop : public ht::HdTest {
protected:
    void SetUp() override {
        ht::HdTest::SetUp();
        setenv("ZARN2_SPR_RENDER", out.path().c_str(), 1);
        for (int i = 0; i < 64; ++i) hd_cram[i] = 0xFF000000u | uint32_t(0x10 * (i % 16) + 0x20) * 0x010101u;
        hd_cram[16 + 1] = 0xFF000000u;  // line 1: dark colours
        hd_cram[16 + 2] = 0xFF010101u;
        hd_cram[16 + 3] = 0xFF020202u;
        // Tile 10: columns of pens 1, 2, 3, 1, ...; tile 11: pen 4 everywhere.
        const char* rows[8] = {"12312312", "12312312", "12312312", "12312312",
                               "12312312", "12312312", "12312312", "12312312"};
        vt::put_tile(10, rows);
        vt::fill_tile(11, 4);
        const char* two[8] = {"11111111", "22222222", "11111111", "22222222",
                              "11111111", "22222222", "11111111", "22222222"};
        vt::put_tile(12, two);
    }
    void TearDown() override {
        unsetenv("ZARN2_SPR_RENDER");
        frame_counter = 0;
        ht::HdTest::TearDown();
    }
    // Frame f of type 32 with the given pieces: x, y, size word, tile.
    static void frame32(int f, const std::vector<std::array<int, 4>>& pieces) {
        const uint32_t record = kDef + 36 + 20 * f;
        const uint32_t list = 0x400 + 0x40 * f;
        ht::poke8(record + 16, uint8_t(pieces.size()));
        ht::poke16(record + 18, uint16_t(list));
        for (size_t i = 0; i < pieces.size(); ++i) {
            const uint32_t at = kDef + list + 6 * uint32_t(i);
            ht::poke8(at, uint8_t(pieces[i][0]));
            ht::poke8(at + 1, uint8_t(pieces[i][1]));
            ht::poke16(at + 2, uint16_t(pieces[i][2]));
            ht::poke16(at + 4, uint16_t(pieces[i][3]));
        }
    }
    void draw(int f, uint64_t frame, int flags = 0, int type = 32, int first = 0) {
        frame_counter = frame;
        hd_render_crop(kDef, uint32_t(f), type, flags, first);
    }
    fs::path crop(int f) const {
        char name[32];
        std::snprintf(name, sizeof name, "%06x/%03d", kDef, f);
        return out.path() / name;
    }
    std::vector<uint32_t> picture(int f, int* w, int* h) const {
        std::vector<uint32_t> px;
        EXPECT_TRUE(hd_load_png((crop(f) / "crop.png").string(), w, h, px));
        return px;
    }
    zt::TempDir out;
};

TEST_F(HdRenderCrop, AFrameIsSavedOnceDrawnOnTwoFramesInARow) {
    frame32(0, {{-8, -16, 0x0001, 10}});  // 1 x 2 tiles: 10 and 11
    for (uint64_t f : {10, 12, 14}) draw(0, f);
    EXPECT_FALSE(fs::exists(crop(0)));
    draw(0, 15);
    ASSERT_TRUE(fs::exists(crop(0) / "crop.png"));
    std::ifstream in(crop(0) / "meta.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "{\"def_\": \"120000\", \"frame\": 0, \"L\": -8, \"T\": -16, \"src\": \"render\", \"px\": 128}");
    int w = 0, h = 0;
    const auto px = picture(0, &w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(px[1], hd_cram[2]);
    EXPECT_EQ(px[8 * 8 + 3], hd_cram[4]);

    // Saved once: a changed picture is not written again.
    fs::remove_all(crop(0));
    draw(0, 16);
    EXPECT_FALSE(fs::exists(crop(0)));
}

TEST_F(HdRenderCrop, DarkFewColouredOrHiddenFramesAreNeverSaved) {
    frame32(1, {{0, 0, 0x0000, 10}});           // three colours, but line 1 is dark
    frame32(2, {{0, 0, 0x0000, 12}});           // two colours
    frame32(3, {{0, 0, 0x0000, 10}, {8, 0, 0x4000, 11}});  // a hidden piece
    for (uint64_t f = 20; f < 25; ++f) {
        draw(1, f, 1);
        draw(2, f);
        draw(3, f);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 0);
}

TEST_F(HdRenderCrop, TheFirstPieceLiesOnTopAndFlipXMirrorsEachPiece) {
    frame32(4, {{0, 0, 0x0000, 12}, {0, 0, 0x0004, 10}});  // tile 12 over the left of a 2 x 1 piece
    frame32(5, {{0, 0, 0x0804, 10}});                         // 2 x 1, flipped: tile 11 left
    for (int f : {4, 5}) {
        draw(f, 30);
        draw(f, 31);
    }
    int w = 0, h = 0;
    auto px = picture(4, &w, &h);
    ASSERT_EQ(w, 16);
    EXPECT_EQ(px[16], hd_cram[2]);  // row 1: tile 12 (pen 2), not tile 10 (pen 1)
    EXPECT_EQ(px[8], hd_cram[4]);   // the second piece's second tile, 11
    px = picture(5, &w, &h);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 8);
    // Flipped: tile 11 on the left, tile 10 on the right, each mirrored.
    EXPECT_EQ(px[0], hd_cram[4]);
    EXPECT_EQ(px[8 + 7], hd_cram[1]);
    EXPECT_EQ(px[8 + 6], hd_cram[2]);
    EXPECT_EQ(px[8 + 5], hd_cram[3]);
}

}  // namespace
