// Tile art: loading and scaling, variants and recolouring, the block
// writers; and the PNG writer.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "runner/options/options.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

using ht::art_name;

class HdTileArtTest : public ht::HdTest {
protected:
    // Tile 7: pen (column + row) % 15 + 1 everywhere, so every pixel has a
    // non-zero index; palette line 0 as the machine has it.
    void SetUp() override {
        HdTest::SetUp();
        const char* rows[8] = {"12345678", "23456789", "3456789a", "456789ab",
                               "56789abc", "6789abcd", "789abcde", "89abcdef"};
        vt::put_tile(7, rows);
        hd_vram = machine.vdp.vram;
        hd_frame_counter = 1;
        for (int i = 0; i < 16; ++i) colours[i] = vdp_palette.entries[i];
    }
    const HdTileArt& lookup() {
        hd_index_folder();
        return hd_tile_art(hd_tile_key(7), 7, colours, hd_palette_key(colours));
    }
    uint32_t colours[16];
};

TEST_F(HdTileArtTest, ArtIsScaledToTheTileSideByNearestNeighbour) {
    // 64 x 64 at scale 2 takes every fourth pixel; 8 x 8 at scale 4 repeats
    // each pixel 4 times.
    const struct {
        int scale, size;
    } cases[] = {{2, 64}, {4, 8}};
    for (const auto& c : cases) {
        hd_reset_for_tests();
        opt_hd_textures = c.scale;
        hd_vram = machine.vdp.vram;
        hd_frame_counter = 1;
        const std::vector<uint32_t> file = ht::numbered_art(c.size, c.size);
        ht::write_art(art, art_name(ht::vram_tile_key(7)), file, c.size, c.size);
        const HdTileArt& a = lookup();
        ASSERT_FALSE(a.missing);
        const int side = 8 * c.scale;
        ASSERT_EQ(a.pixels.size(), size_t(side) * side);
        int wrong = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                wrong += a.pixels[y * side + x] != file[(y * c.size / side) * c.size + x * c.size / side];
        EXPECT_EQ(wrong, 0) << "scale " << c.scale;
    }
}

TEST_F(HdTileArtTest, AVariantForThePaletteWinsAndIsNeverRecoloured) {
    const HdTileKey key = ht::vram_tile_key(7);
    ht::write_art(art, art_name(key), std::vector<uint32_t>(256, 0xFF101010u), 16, 16);
    ht::write_art(art, art_name(key, hd_palette_key(colours)), std::vector<uint32_t>(256, 0xFF204060u), 16, 16);
    // A reference palette far from the one in use.
    std::string tsv = "";
    char head[32];
    std::snprintf(head, sizeof head, "%016llx\t", (unsigned long long)key);
    tsv = head;
    for (int i = 0; i < 16; ++i) tsv += "0 ";
    art.write("index.tsv", tsv + "\n");
    const HdTileArt& a = lookup();
    ASSERT_FALSE(a.missing);
    for (uint32_t p : a.pixels) ASSERT_EQ(p, 0xFF204060u);
}

TEST_F(HdTileArtTest, BaseArtIsRecolouredByTheDifferenceFromItsReference) {
    const HdTileKey key = ht::vram_tile_key(7);
    // Art: a flat colour of 250, 100, 5; the reference palette is the
    // current one, colour 0 aside.
    ht::write_art(art, art_name(key), std::vector<uint32_t>(256, 0xFFFA6405u), 16, 16);
    auto write_index = [&](const uint32_t* reference) {
        char line[512];
        int n = std::snprintf(line, sizeof line, "%016llx", (unsigned long long)key);
        for (int i = 0; i < 16; ++i) n += std::snprintf(line + n, sizeof line - n, " %x", reference[i] & 0xFFFFFF);
        art.write("index.tsv", std::string(line) + "\n");
    };
    uint32_t reference[16];
    for (int i = 0; i < 16; ++i) reference[i] = colours[i];
    reference[0] = 0xFF777777u;
    write_index(reference);
    {
        const HdTileArt& same = lookup();
        ASSERT_FALSE(same.missing);
        for (uint32_t p : same.pixels) ASSERT_EQ(p, 0xFFFA6405u);
    }

    // Now colour 11 of the palette in use (119, 49, 146) is 20 brighter in
    // red and green and 10 darker in blue than its reference: the pixels of
    // index 11 follow, saturating at 255 and at 0.
    hd_art_reset();
    const uint32_t c = colours[11];
    ASSERT_EQ(c, 0xFF773192u);
    reference[11] = 0xFF000000u | (((c >> 16) & 0xFF) - 20) << 16 | (((c >> 8) & 0xFF) - 20) << 8 | ((c & 0xFF) + 10);
    write_index(reference);
    const HdTileArt& a = lookup();
    ASSERT_FALSE(a.missing);
    // Index 11 lies where column + row = 10 (pen = column + row + 1).
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool index11 = (x / 2) + (y / 2) == 10;
            const uint32_t want = index11 ? 0xFFFF7800u : 0xFFFA6405u;  // 250+20 -> 255, 100+20, 5-10 -> 0
            ASSERT_EQ(a.pixels[y * 16 + x], want) << x << "," << y;
        }
    }
}

TEST_F(HdTileArtTest, AnUndecodablePngIsReportedOnceAndStaysMissing) {
    art.write(art_name(ht::vram_tile_key(7)), "not a png");
    testing::internal::CaptureStderr();
    const HdTileArt& a = lookup();
    uint32_t other[16];
    for (int i = 0; i < 16; ++i) other[i] = colours[i] ^ 0x00101010u;
    const HdTileArt& b = hd_tile_art(hd_tile_key(7), 7, other, hd_palette_key(other));
    const HdTileArt& again = hd_tile_art(hd_tile_key(7), 7, colours, hd_palette_key(colours));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(a.missing);
    EXPECT_TRUE(b.missing);
    EXPECT_EQ(&again, &a);
    const std::string line = "[hd] cannot read " + (art / art_name(ht::vram_tile_key(7))).string() + ": ";
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("[hd] cannot read", at + 1), std::string::npos) << log;
}

// The block writers, at scale 2 on an 8 x 8 art of 16 x 16 pixels.
TEST(HdBlockWriters, FlipsAndAlphaChooseWhatTheBlockShows) {
    std::vector<uint32_t> art = ht::numbered_art(16, 16);
    const auto at = [&](int x, int y) { return art[y * 16 + x]; };
    // Pattern pixel (column 3, row 5) of a cell flipped both ways.
    const HdTag tag = 3u << 15 | 5u << 18 | 1u << 13 | 1u << 14;
    uint32_t out[4 * 4] = {};
    hd_blit_tile_block(out, 4, 2, 0xFF000000u, tag, art.data());
    EXPECT_EQ(out[0], at(7, 11));
    EXPECT_EQ(out[1], at(6, 11));
    EXPECT_EQ(out[4], at(7, 10));
    EXPECT_EQ(out[5], at(6, 10));
    // Unflipped.
    hd_blit_tile_block(out, 4, 2, 0xFF000000u, 3u << 15 | 5u << 18, art.data());
    EXPECT_EQ(out[0], at(6, 10));
    EXPECT_EQ(out[5], at(7, 11));
    // No art: the plain colour.
    hd_blit_tile_block(out, 4, 2, 0xFF123456u, tag, nullptr);
    EXPECT_EQ(out[0], 0xFF123456u);
    EXPECT_EQ(out[5], 0xFF123456u);
    EXPECT_EQ(out[2], 0u);  // outside the block: untouched

    // Alpha 0 shows the plain colour in the block writer and what lies
    // beneath in the overlay writer; alpha 128 blends.
    art[0] = 0x00FFFFFFu;
    art[1] = 0x80FF0000u;
    uint32_t block[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    hd_blit_tile_block(block, 2, 2, 0xFF00FF00u, 0, art.data());
    EXPECT_EQ(block[0], 0xFF00FF00u);
    EXPECT_EQ(block[1], 0xFF807F00u);  // (255*128)/255, (255*127)/255
    block[0] = block[1] = 0xFF0000FFu;
    hd_overlay_tile_block(block, 2, 2, 0, art.data());
    EXPECT_EQ(block[0], 0xFF0000FFu);
    EXPECT_EQ(block[1], 0xFF80007Fu);
    EXPECT_EQ(block[2], art[16]);
}

// The PNG writer.
TEST(HdPngWriter, WritesTheWidthOfEachRowWithItsAlpha) {
    zt::TempDir dir;
    const std::string path = (dir / "out.png").string();
    // 3 x 2 pixels in rows of 5; the last two of each row must not appear.
    const uint32_t pixels[10] = {0x80FF0000u, 0xFF00FF00u, 0x00000000u, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                 0xFF0000FFu, 0x11223344u, 0xFF808080u, 0xFFFFFFFFu, 0xFFFFFFFFu};
    hd_write_png(path, pixels, 3, 2, 5);
    int w = 0, h = 0;
    std::vector<uint32_t> back;
    ASSERT_TRUE(hd_load_png(path, &w, &h, back));
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(back, (std::vector<uint32_t>{0x80FF0000u, 0xFF00FF00u, 0x00000000u, 0xFF0000FFu, 0x11223344u,
                                           0xFF808080u}));
    // Alpha 128 of pure red: the bytes 255, 0, 0, 128 in the file.
    std::vector<uint32_t> one;
    hd_write_png(path, pixels, 1, 1, 1);
    ASSERT_TRUE(hd_load_png(path, &w, &h, one));
    EXPECT_EQ(one, std::vector<uint32_t>{0x80FF0000u});
}

TEST(HdPngWriter, AMissingFolderIsReportedAndNothingIsMade) {
    zt::TempDir dir;
    const std::string path = (dir / "no" / "out.png").string();
    const uint32_t pixel = 0xFF000000u;
    testing::internal::CaptureStderr();
    hd_write_png(path, &pixel, 1, 1, 1);
    hd_write_png((dir / "empty.png").string(), &pixel, 0, 1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[hd] cannot write " + path + "\n[hd] cannot write " + (dir / "empty.png").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

}  // namespace
