// Tile and palette keys, and the index of the HD art folder.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "runner/options/options.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

using ht::art_name;

// The keys tests need nothing beyond the HdTest fixture, which provides art and machine.
class HdKeys : public ht::HdTest {};

TEST_F(HdKeys, KeysAreFnvOfTheBytesAndOfTheVisibleColours) {
    struct TileCase {
        uint8_t a, b;  // bytes alternate a, b
        HdTileKey key;
    };
    // The expected keys are fixed values, so any change to the hash or to the byte order breaks
    // them.
    const TileCase tiles[] = {
        {0x00, 0x00, 0x0c8210784d8af5a5ull},
        {0xFF, 0xFF, 0x9ac5e12119fd3f85ull},
        {0x12, 0x34, 0xe6c530c548274e25ull},
    };
    for (const TileCase& c : tiles) {
        uint8_t bytes[32];
        // Even bytes are a, odd bytes are b.
        for (int i = 0; i < 32; ++i) bytes[i] = i & 1 ? c.b : c.a;
        EXPECT_EQ(hd_hash_tile_bytes(bytes), c.key) << int(c.a) << "," << int(c.b);
    }
    uint8_t counting[32];
    for (int i = 0; i < 32; ++i) counting[i] = uint8_t(i);
    // Bytes 0 to 31 in order, a case the alternating patterns do not cover, so a key blind to byte
    // position fails here.
    EXPECT_EQ(hd_hash_tile_bytes(counting), 0xe6cb594c1a148ac5ull);

    // Palette keys take 16 ARGB colours. greys run from 0 to 0xFFFFFF in steps of 0x111111, and
    // zeros is all 0.
    uint32_t greys[16], blues[16], zeros[16] = {};
    for (int i = 0; i < 16; ++i) {
        greys[i] = 0xFF000000u | uint32_t(i) * 0x111111u;
        blues[i] = 0xFF0000FFu;
    }
    EXPECT_EQ(hd_palette_key(zeros), 0x05537a07u);
    EXPECT_EQ(hd_palette_key(greys), 0xb09c2087u);
    EXPECT_EQ(hd_palette_key(blues), 0xbd37eba8u);

    // Colour 0 and alpha are left out.
    uint32_t other[16];
    std::memcpy(other, greys, sizeof other);
    // Colour 0 is replaced and alpha is cleared on colours 1 to 15, yet the key stays the same;
    // flipping the low bit of colour 15 then changes it.
    other[0] = 0xFF123456u;
    for (int i = 1; i < 16; ++i) other[i] &= 0x00FFFFFFu;
    EXPECT_EQ(hd_palette_key(other), hd_palette_key(greys));
    other[15] ^= 1;
    EXPECT_NE(hd_palette_key(other), hd_palette_key(greys));
}

TEST_F(HdKeys, EqualTilesShareOneKeyAndOneArtFile) {
    const char* rows[8] = {"12345678", "23456781", "34567812", "45678123",
                           "56781234", "67812345", "78123456", "81234567"};
    vt::put_tile(5, rows);
    vt::put_tile(1500, rows);
    // hd_tile_key reads tiles through hd_vram, taken from the machine once both tiles are written.
    hd_vram = machine.vdp.vram;
    hd_frame_counter = 1;
    // Tiles 5 and 1500 hold the same rows, so their keys match; tile 6 was not written and
    // differs.
    EXPECT_EQ(hd_tile_key(5), hd_tile_key(1500));
    EXPECT_EQ(hd_tile_key(5), ht::vram_tile_key(5));
    EXPECT_NE(hd_tile_key(5), hd_tile_key(6));

    ht::write_art(art, art_name(hd_tile_key(5)), ht::numbered_art(16, 16), 16, 16);
    hd_index_folder();
    const uint32_t* colours = vdp_palette.entries;
    const HdPaletteKey key = hd_palette_key(colours);
    // Both lookups return the same entry object for equal keys and palette, which the test checks
    // by address.
    const HdTileArt& a = hd_tile_art(hd_tile_key(5), 5, colours, key);
    const HdTileArt& b = hd_tile_art(hd_tile_key(1500), 1500, colours, key);
    EXPECT_FALSE(a.missing);
    EXPECT_EQ(&a, &b);
}

TEST_F(HdKeys, TheFolderIndexTakesOnlyWellFormedNames) {
    const HdTileKey k1 = 0x0123456789ABCDEFull, k2 = 0x1111111111111111ull, k3 = 0x2222222222222222ull;
    const std::vector<uint32_t> px = ht::numbered_art(8, 8);
    ht::write_art(art, art_name(k1), px, 8, 8);
    ht::write_art(art, art_name(k1, 0xBEEF), px, 8, 8);
    ht::write_art(art, "p1111111111111111.PNG", px, 8, 8);     // capitals: not art
    ht::write_art(art, "p2222222222222222_cXYZ.png", px, 8, 8);  // no hexadecimal palette key
    ht::write_art(art, "p2222222222222222_c12.txt", px, 8, 8);   // not a PNG name
    ht::write_art(art, "p2222222222222222_c123456789.png", px, 8, 8);  // more than 8 digits
    ht::write_art(art, "q3333333333333333.png", px, 8, 8);
    ht::write_art(art, "p123.png", px, 8, 8);
    // A folder with an art-like name is not indexed.
    std::filesystem::create_directories(art / "p4444444444444444.png");  // a folder, not a file
    // Upper-case hexadecimal digits are read too.
    ht::write_art(art, "pAAAAAAAAAAAAAAAA.png", px, 8, 8);

    testing::internal::CaptureStderr();
    hd_index_folder();
    hd_index_folder();  // done once
    const std::string log = testing::internal::GetCapturedStderr();
    // The three images are k1's base picture, its 0xBEEF variant and the upper-case A name. x2 is
    // the texture scale, which the missing-folder test sets to 3.
    EXPECT_EQ(log, "[hd] " + art.path().string() + ": 3 tile images, x2\n");

    const HdArtEntry* e = hd_art_entry(k1);
    ASSERT_NE(e, nullptr);
    // base holds the whole path under the art folder, not just the file name.
    EXPECT_EQ(e->base, (art / art_name(k1)).string());
    ASSERT_EQ(e->variants.count(0xBEEF), 1u);
    EXPECT_EQ(e->variants.at(0xBEEF), (art / art_name(k1, 0xBEEF)).string());
    EXPECT_EQ(e->variants.size(), 1u);
    EXPECT_EQ(hd_art_entry(k2), nullptr);
    EXPECT_EQ(hd_art_entry(k3), nullptr);
    EXPECT_EQ(hd_art_entry(0x4444444444444444ull), nullptr);
    EXPECT_NE(hd_art_entry(0xAAAAAAAAAAAAAAAAull), nullptr);
}

TEST_F(HdKeys, IndexLinesNeedSixteenColoursAndMayNameKeysWithoutArt) {
    std::string tsv;
    // Each line is a key, a tab, then palette colours in hexadecimal; only lines with at least 16
    // valid values give an entry.
    tsv += "00000000000000a1\t" + std::string("1 2 3 4 5 6 7 8 9 a b c d e f") + "\n";           // 15
    tsv += "00000000000000a2\t" + std::string("0 1 2 3 4 5 6 7 8 9 a b c d e f") + "\n";         // 16
    tsv += "00000000000000a3\t" + std::string("10\t11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20") + "\n";  // 17
    tsv += "00000000000000a4\t" + std::string("0 1 2 3 4 5 6 7 zz 9 a b c d e f") + "\n";         // stops at zz
    art.write("index.tsv", tsv);
    // opt_hd_dump adds ", dumping" to the log line.
    opt_hd_dump = 1;
    testing::internal::CaptureStderr();
    hd_index_folder();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[hd] " + art.path().string() + ": 0 tile images, x2, dumping\n");

    EXPECT_EQ(hd_art_entry(0xa1), nullptr);
    EXPECT_EQ(hd_art_entry(0xa4), nullptr);
    const HdArtEntry* sixteen = hd_art_entry(0xa2);
    ASSERT_NE(sixteen, nullptr);
    EXPECT_TRUE(sixteen->has_reference);
    // A key listed only in index.tsv has a reference palette but no picture.
    EXPECT_TRUE(sixteen->base.empty());
    // Values are read as RGB and given full alpha: 0 becomes 0xFF000000 and f becomes 0xFF00000F.
    EXPECT_EQ(sixteen->reference[0], 0xFF000000u);
    EXPECT_EQ(sixteen->reference[15], 0xFF00000Fu);
    const HdArtEntry* seventeen = hd_art_entry(0xa3);
    ASSERT_NE(seventeen, nullptr);
    // With 17 values the first 16 are taken, and the tab among them separates values like a space.
    EXPECT_EQ(seventeen->reference[0], 0xFF000010u);
    EXPECT_EQ(seventeen->reference[15], 0xFF00001Fu);
}

TEST_F(HdKeys, AMissingFolderIsAnEmptyIndexWithItsLine) {
    // ZARN2_HD_DIR points at a path that does not exist.
    setenv("ZARN2_HD_DIR", (art / "nothing here").c_str(), 1);
    opt_hd_textures = 3;
    testing::internal::CaptureStderr();
    hd_index_folder();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[hd] " + (art / "nothing here").string() + ": 0 tile images, x3\n");
    // The folder counts as indexed even though it was missing.
    EXPECT_TRUE(hd_folder_indexed);
}

}  // namespace
