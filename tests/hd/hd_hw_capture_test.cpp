// The hardware-sprite and map-cell capture on a synthetic sprite table and
// a synthetic stage map: which sprites and cells are written, once, and the
// tile groups read back.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_art.h"
#include "hd/hd_position.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_tools.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_position_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
namespace hd_hw_capture_test {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) { return ht::read_file(p.string()); }

// Counts the entries of dir. The error_code form makes a missing folder count as 0 instead of
// throwing, which happens after remove_all when capture wrote nothing.
size_t files_in(const fs::path& dir) {
    std::error_code ec;
    size_t n = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

class HdHwCapture : public ht::HdTest {
protected:
    void SetUp() override {
        ht::HdTest::SetUp();
        // Capture writes its files into the folder named by ZARN2_HW_CAPTURE, here the per-test
        // temporary folder out.
        setenv("ZARN2_HW_CAPTURE", out.path().c_str(), 1);
        // Every tile its own pattern, so that every sprite hashes apart.
        for (int t = 0; t < 2048; ++t) {
            // Byte 0 holds 1 in its high nibble and t & 0x0F in its low one, and byte 1 holds t >>
            // 4, so tiles 0 to 2047 all differ. The high nibble makes the leftmost pixel of every
            // tile colour 1 of its palette.
            machine.vdp.vram[t * 32] = uint8_t(0x10 | (t & 0x0F));
            machine.vdp.vram[t * 32 + 1] = uint8_t(t >> 4);
            machine.vdp.vram[t * 32 + 2] = 0x23;
        }
        // Capture hashes tiles through hd_vram and reads colours from hd_cram, both taken from the
        // machine here.
        hd_vram = machine.vdp.vram;
        std::memcpy(hd_cram, vdp_palette.entries, sizeof hd_cram);
        ht::set_screen(0, 0x3F0000, "Stage1");
        // Plane A art names the screen Stage1; the Cognara test renames it to decide whether
        // capture runs.
        HdPlaneArt& a = hd_plane_art(1);
        a.key = "Stage1_x_planeA";
        a.screen = "Stage1";
        a.map_width = 1;
        a.map_height = 1;
        // Tiles 1500 to 1509 count as the player's. The chain test puts a 2-wide sprite at 1499,
        // whose second tile is 1500, to show such sprites are skipped.
        hd_player.noted = true;
        hd_player.first_tile = 1500;
        hd_player.tile_count = 10;
    }
    void TearDown() override {
        // Both switches are process environment variables, so they are cleared here or the next
        // test would still capture.
        for (const char* v : {"ZARN2_HW_CAPTURE", "ZARN2_HW_CAPTURE_COGNARA"}) unsetenv(v);
        ht::HdTest::TearDown();
    }
    // Tile art for tiles first..first+count-1 in the art folder, indexed.
    void give_art(int first, int count) {
        // Each tile gets an 8 x 8 picture named from its VRAM key; hd_index_folder must run
        // afterwards before capture sees it.
        for (int t = first; t < first + count; ++t)
            ht::write_art(art, ht::art_name(ht::vram_tile_key(t)), ht::numbered_art(8, 8), 8, 8);
    }
    static uint64_t sprite_hash(int w, int h, int palette, int first) {
        // Builds the name capture gives a sprite: a seed from the size (w * 16 + h, 35 for 2 x 3)
        // and the palette shifted by 8, then each tile key xored in and multiplied, tiles first,
        // first + 1 and so on, wrapped to 11 bits.
        uint64_t k = uint64_t(w * 16 + h) ^ (uint64_t(palette) << 8) ^ 0xCBF29CE484222325ull;
        for (int i = 0; i < w * h; ++i) k = (k ^ ht::vram_tile_key((first + i) & 0x7FF)) * 0x100000001B3ull;
        return k;
    }
    fs::path spr(uint64_t hash, const char* ext) const {
        char name[64];
        // The file name is spr_, then the hash as 16 lower-case hexadecimal digits, then the
        // extension, under out.
        std::snprintf(name, sizeof name, "spr_%016" PRIx64 "%s", hash, ext);
        return out.path() / name;
    }
    zt::TempDir out;
};

TEST_F(HdHwCapture, ASpriteLackingArtIsWrittenOnceAsATileGroup) {
    // Sprite 0 is 2 x 3 tiles from tile 100 in palette 1 and links to sprite 1, whose link 0 ends
    // the chain.
    vt::put_sprite(0, 40, 30, 2, 3, 1, vt::name(100, 1));
    vt::put_sprite(1, -128, 30, 1, 1, 0, vt::name(300, 0));  // masking sprite
    hd_hw_capture();
    const uint64_t hash = sprite_hash(2, 3, 1, 100);
    ASSERT_TRUE(fs::exists(spr(hash, ".png")));
    // Only sprite 0's picture and text are written; the masking sprite yields no files.
    EXPECT_EQ(files_in(out.path()), 2u);
    std::istringstream txt(read_file(spr(hash, ".txt")));
    std::string line;
    std::getline(txt, line);
    EXPECT_EQ(line, "2 3");
    // Each entry is column, row and tile. Tiles run down each column first, so column 1 starts at
    // 103.
    const int expected[][3] = {{0, 0, 100}, {0, 1, 101}, {0, 2, 102}, {1, 0, 103}, {1, 1, 104}, {1, 2, 105}};
    for (const auto& e : expected) {
        std::getline(txt, line);
        char head[64];
        // A line holds column, row, tile key, two fields of 0, then the 16 colours of palette 1 as
        // six hexadecimal digits. Only the first two colours are spelled out; the other 14 each
        // take a space and six digits.
        std::snprintf(head, sizeof head, "%d %d %016" PRIx64 " 0 0 %06x %06x", e[0], e[1], ht::vram_tile_key(e[2]),
                      unsigned(vt::colour(16) & 0xFFFFFF), unsigned(vt::colour(17) & 0xFFFFFF));
        EXPECT_EQ(line.substr(0, std::string(head).size()), head);
        EXPECT_EQ(line.size(), std::string(head).size() + 14u * 7u);
    }
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(hd_load_png(spr(hash, ".png").string(), &w, &h, px));
    // Two tiles wide and three high, at 8 pixels each.
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 24);
    // Column 1 row 0 is tile 103: its first byte's high nibble is 1.
    EXPECT_EQ(px[8], vt::colour(17));

    // With the picture deleted, a second capture still writes nothing, so what was written is
    // remembered in memory, not looked up on disk.
    fs::remove(spr(hash, ".png"));
    hd_hw_capture();
    EXPECT_FALSE(fs::exists(spr(hash, ".png")));
}

TEST_F(HdHwCapture, ArtForEveryTileStillWritesUntilTheHwPictureExists) {
    // Tile art alone does not stop capture: tiles 200 and 201 have pictures and the sprite is
    // still written.
    give_art(200, 2);
    hd_index_folder();
    vt::put_sprite(0, 40, 30, 1, 2, 0, vt::name(200, 0));
    hd_hw_capture();
    const uint64_t hash = sprite_hash(1, 2, 0, 200);
    EXPECT_TRUE(fs::exists(spr(hash, ".txt")));

    hd_hw_capture_reset();  // a new run: the "_hw" lookups too
    hd_hw_art_reset();
    fs::remove_all(out.path());
    char name[64];
    std::snprintf(name, sizeof name, "%016" PRIx64 ".png", hash);
    fs::create_directories(art.path() / "_hw");
    // A picture named after the sprite hash in the _hw subfolder counts as art for the whole
    // sprite.
    ht::write_art(art, std::string("_hw/") + name, ht::numbered_art(32, 64), 32, 64);
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 0u);
}

TEST_F(HdHwCapture, TheChainStopsAtLink0OrAfter80Entries) {
    vt::put_sprite(0, 40, 30, 1, 1, 0, vt::name(400, 0));
    vt::put_sprite(1, 40, 30, 1, 1, 0, vt::name(401, 0));
    // Sprite 0's link is 0, so sprite 1 is never reached even though it holds a different tile.
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 2u);  // entry 0 only

    hd_hw_capture_reset();
    fs::remove_all(out.path());
    // Entry e links to e + 1 and uses its own tile, so every sprite hashes apart. Only 80 entries
    // are followed, at 2 files each: 160.
    for (int e = 0; e < 100; ++e) vt::put_sprite(e, 40, 30, 1, 1, e + 1, vt::name(400 + e, 0));
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 160u);
    // Tiles of the player or of whole-sprite art: the sprite is not captured.
    hd_hw_capture_reset();
    fs::remove_all(out.path());
    vt::put_sprite(0, 40, 30, 2, 1, 0, vt::name(1499, 0));
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 0u);
}

TEST_F(HdHwCapture, ChangedCellsLackingArtAreWrittenOncePerLook) {
    ht::StageMap m;
    m.install();
    HdPlaneArt& a = hd_plane_art(1);
    a.map_address = m.map_address;
    a.block_defs = m.defs_address;
    a.map_width = m.width;
    a.map_height = m.height;
    a.tile_base = m.tile_base;
    // recorded_map is set to the installed words, so the first capture finds every word matching
    // its record.
    a.recorded_map = m.words;
    // Tiles 16 to 527 each get a solid colour from 1 to 15.
    for (int t = 16; t < 16 * 33; ++t) vt::fill_tile(t, 1 + t % 15);
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 0u);  // nothing changed

    // Map word 2 changes to block 9: one cell of 4 x 4 tiles lacking art, written as a picture and
    // a text.
    m.set_word(2, 9);
    hd_hw_capture();
    ASSERT_EQ(files_in(out.path()), 2u);
    fs::path txt;
    for (const auto& e : fs::directory_iterator(out.path()))
        if (e.path().extension() == ".txt") txt = e.path();
    EXPECT_EQ(txt.filename().string().substr(0, 5), "cell_");
    std::istringstream lines(read_file(txt));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "4 4");
    std::getline(lines, line);
    char head[64];
    std::snprintf(head, sizeof head, "0 0 %016" PRIx64 " 0 0", ht::vram_tile_key(ht::StageMap::first_tile(9)));
    EXPECT_EQ(line.substr(0, std::string(head).size()), head);

    // The same change again: nothing new; other flips: another cell file.
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 2u);
    // The same block with bit 0x200 set is a different look and writes a second pair.
    m.set_word(2, 9 | 0x200);
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 4u);
    // Back to the matched word: not examined.
    m.set_word(2, m.words[2] = uint16_t(3));
    a.recorded_map[2] = 3;
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 4u);

    // A change whose 16 tiles all have art: no files.
    give_art(ht::StageMap::first_tile(10), 16);
    hd_index_folder();
    m.set_word(3, 10);
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 4u);
}

TEST_F(HdHwCapture, TheCognaraSwitchCapturesOnlyOnCognaraScreens) {
    // An empty value still sets the variable, and that is enough to turn the switch on.
    setenv("ZARN2_HW_CAPTURE_COGNARA", "", 1);
    // The player is not noted here. noted is set back before the last capture, so that capture
    // differs from the other tests' setup only in the switch and the screen.
    hd_player.noted = false;
    vt::put_sprite(0, 40, 30, 1, 1, 0, vt::name(500, 0));
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 0u);
    hd_plane_art(1).screen = "CognaraScreen_Briefing";
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 2u);

    // Without the switch a Cognara screen is never captured.
    unsetenv("ZARN2_HW_CAPTURE_COGNARA");
    hd_hw_capture_reset();
    fs::remove_all(out.path());
    hd_player.noted = true;
    hd_hw_capture();
    EXPECT_EQ(files_in(out.path()), 0u);
}

}  // namespace hd_hw_capture_test
}  // namespace
