// The extra players in the picture: the cut of the hardware list and the
// portraits around one render, the per-line hook's sprites, and the HUD
// panel images of players 3 and 4.
#include <gtest/gtest.h>

#include <cstring>

#include "extensions/players34_video.h"
#include "game/engine/levels_data.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_render_internal.h"
#include "runner/options/options.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/players34_video/pv_fixture.h"

namespace {

using pv::put_entry;

// Character c's portrait art in the cartridge: pixel (cx, ry) of the
// 24 x 32 art is 1 + (cx + 2 * ry + c) % 15, except a transparent (0) pixel
// at (0, 0).
void put_portrait_art(int c) {
    const uint32_t art_offset = 0x200 + 0x180 * static_cast<uint32_t>(c);
    const uint32_t record = kRomPortraitRecords + kPortraitRecordBytes * static_cast<uint32_t>(c);
    zn::rom_image[record] = 0;
    zn::rom_image[record + 1] = static_cast<uint8_t>(2 * c);
    zn::rom_image[kRomPortraitOffsets + 2 * c] = static_cast<uint8_t>(art_offset >> 8);
    zn::rom_image[kRomPortraitOffsets + 2 * c + 1] = static_cast<uint8_t>(art_offset);
    uint8_t* art = zn::rom_image + kRomPortraitArtBase + art_offset;
    for (int ry = 0; ry < 32; ++ry)
        for (int cx = 0; cx < 24; ++cx) {
            const int pen = cx == 0 && ry == 0 ? 0 : 1 + (cx + 2 * ry + c) % 15;
            uint8_t& byte = art[((cx >> 3) * 4 + (ry >> 3)) * 32 + (ry & 7) * 4 + ((cx & 7) >> 1)];
            byte = static_cast<uint8_t>(cx & 1 ? (byte & 0xF0) | pen : (byte & 0x0F) | pen << 4);
        }
}

// Pixel (col, row) of a 4 x 4-cell sprite's tiles.
int sprite_pixel(const uint8_t* tiles, int col, int row) {
    const uint8_t byte = tiles[((col >> 3) * 4 + (row >> 3)) * 32 + (row & 7) * 4 + ((col & 7) >> 1)];
    return col & 1 ? byte & 0x0F : byte >> 4;
}

using Portrait = pv::VideoTest;

TEST_F(Portrait, ArtSitsInsideAFrameOfColourOne) {
    put_portrait_art(5);
    uint8_t out[512];
    std::memset(out, 0xEE, sizeof out);
    p34_build_portrait(5, out);
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 32; ++col) {
            int expected = row >= 2 && col >= 3 && col <= 28 ? 1 : 0;
            if (row >= 3 && row < 31 && col >= 4 && col < 28) {
                const int cx = col - 4, ry = row - 3;
                expected = cx == 0 && ry == 0 ? 0 : 1 + (cx + 2 * ry + 5) % 15;
            }
            ASSERT_EQ(sprite_pixel(out, col, row), expected) << col << "," << row;
        }
}

// The life bar and meter images of players 3 and 4: image n of each ROM
// table is 128 bytes of 0x10 + n (life) or 0x40 + n (meter).
class HudImages : public pv::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        for (uint32_t n = 0; n < 10; ++n) {
            std::memset(zn::rom_image + kRomHudHealthBars + 128 * n, static_cast<int>(0x10 + n), 128);
            std::memset(zn::rom_image + kRomHudMeters + 128 * n, static_cast<int>(0x40 + n), 128);
        }
    }
};

TEST_F(HudImages, LifeCellsAndMeterFollowHealthMeterAndFrame) {
    struct Case {
        uint16_t health, meter;
        uint8_t has_meter;
        uint32_t frame;
        int life, meter_image;  // -1: the meter bytes are left as they were
    };
    const Case cases[] = {
        {1792, 0, 1, 0, 7, 0},     {257, 4, 1, 0, 2, 1},      {257, 4, 1, 0x10, 0, 1},   {256, 0, 1, 0x10, 0, 0},
        {0, 0, 1, 0, 0, 0},        {3000, 0, 1, 0, 9, 0},     {0xFFF0, 0, 1, 0, 0, 0},   {1792, 31, 1, 0, 7, 7},
        {1792, 32, 1, 0x10, 7, 8}, {1792, 40, 1, 0x18, 7, 9}, {1792, 40, 0, 0x18, 7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.meter << " " << c.frame);
        for (int player = 3; player <= 4; ++player) {
            std::memset(p34v.hud_tiles[player - 3], 0xEE, kP34HudTileBytes);
            p34_update_hud_panel(player, c.health, c.meter, c.has_meter, c.frame);
            const uint8_t* tiles = p34v.hud_tiles[player - 3];
            EXPECT_EQ(tiles[kHudLifeOffset], 0x10 + c.life);
            EXPECT_EQ(tiles[kHudLifeOffset + 127], 0x10 + c.life);
            EXPECT_EQ(tiles[kHudMeterOffset], c.meter_image < 0 ? 0xEE : 0x40 + c.meter_image);
            EXPECT_EQ(tiles[kHudMeterOffset + 127], c.meter_image < 0 ? 0xEE : 0x40 + c.meter_image);
            EXPECT_EQ(tiles[0], 0xEE);  // no character: no portrait
        }
    }
}

TEST_F(HudImages, APortraitIsBuiltOncePerCharacter) {
    put_portrait_art(2);
    put_portrait_art(4);
    uint8_t two[512], four[512];
    p34_build_portrait(2, two);
    p34_build_portrait(4, four);
    p34_set_hud_character(4, 2);
    p34_update_hud_panel(4, 1792, 0, 0, 0);
    EXPECT_EQ(std::memcmp(p34v.hud_tiles[1], two, 512), 0);
    EXPECT_EQ(p34v.portrait_cache[1], 3);
    // The cache holds: bytes scribbled over stay until the character changes.
    p34v.hud_tiles[1][0] ^= 0xFF;
    p34_update_hud_panel(4, 1792, 0, 0, 0);
    EXPECT_NE(p34v.hud_tiles[1][0], two[0]);
    p34_set_hud_character(4, 4);
    p34_update_hud_panel(4, 1792, 0, 0, 0);
    EXPECT_EQ(std::memcmp(p34v.hud_tiles[1], four, 512), 0);
    static const uint8_t zeros[512] = {};
    EXPECT_EQ(std::memcmp(p34v.hud_tiles[0], zeros, 512), 0);
}

// The picture step around one render, on the hardware table at $F800.
class PictureStep : public pv::VideoTest {
protected:
    static constexpr uint32_t kTable = 0xF800;
    void SetUp() override {
        VideoTest::SetUp();
        put_portrait_art(1);
        vt::put_sprite(0, 0, 0, 1, 1, 1, 0x0001);
        vt::put_sprite(1, 8, 0, 1, 1, 85, 0x0001);                  // links past the hardware's 80
        vt::put_sprite(2, 8, 306 - 128, 4, 4, 0x80 | 90, 0xA7E8);  // player 1's portrait; 7-bit link 90
        std::memset(machine.vdp.vram + 0xFD00, 0x5A, 512);
        std::memset(machine.vdp.vram + 0xFA00, 0xA5, 512);
        p34_set_hud_character(1, 1);
        p34_set_hud_character(2, 1);  // player 2's panel is not in the list
    }
    static uint8_t link(int entry) { return machine.vdp.vram[kTable + 8 * entry + 3]; }
    static uint8_t mirror_link(int entry) { return machine.vdp.sat_mirror[8 * entry + 3]; }
};

TEST_F(PictureStep, LinksPastEntry79AndPlayerOnesPortraitLastOneRender) {
    uint8_t portrait[512];
    p34_build_portrait(1, portrait);
    p34_before_render();
    EXPECT_EQ(vdp_settings.unlimited_sprites, 1);
    EXPECT_EQ(link(0), 1);
    EXPECT_EQ(link(1), 0);
    EXPECT_EQ(mirror_link(1), 0);
    EXPECT_EQ(link(2), 0);
    EXPECT_EQ(std::memcmp(machine.vdp.vram + 0xFD00, portrait, 512), 0);
    EXPECT_EQ(machine.vdp.vram[0xFA00], 0xA5);

    p34_after_render();
    EXPECT_EQ(link(1), 85);
    EXPECT_EQ(mirror_link(1), 85);
    EXPECT_EQ(link(2), 0x80 | 90);
    EXPECT_EQ(mirror_link(2), 0x80 | 90);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(machine.vdp.vram[0xFD00 + i], 0x5A) << i;
}

TEST_F(PictureStep, TwoPlayersLeaveEverythingAsItIs) {
    use_players(2);
    std::vector<uint8_t> vram(machine.vdp.vram, machine.vdp.vram + sizeof machine.vdp.vram);
    p34_before_render();
    EXPECT_EQ(vdp_settings.unlimited_sprites, 0);
    EXPECT_EQ(0, std::memcmp(vram.data(), machine.vdp.vram, vram.size()));
    p34_after_render();
    EXPECT_EQ(0, std::memcmp(vram.data(), machine.vdp.vram, vram.size()));

    // Nor is a hook installed, nor a VDP write taken.
    p34_video_init();
    EXPECT_EQ(vdp_settings.line_hook, nullptr);
    EXPECT_FALSE(p34_vram_write(pv::kRangeStart, 0x1234));
    use_players(4);
    p34_video_init();
    EXPECT_EQ(vdp_settings.line_hook, &p34_line_callback);
}

// The per-line hook in a rendered picture: plane B shows pen 1 of palette
// 0; tile 2 is pen 5, tiles 8-11 pen 7, VRAM's tile 256 pen 2 (player 4's own
// copy pen 11), and tile 2016 of player 3's HUD tiles pen 9.
class LineHook : public pv::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        vt::distinct_palette();
        vt::fill_tile(1, 1);
        vt::fill_tile(2, 5);
        for (int t = 8; t < 12; ++t) vt::fill_tile(t, 7);
        vt::fill_tile(pv::kRangeTile, 2);
        std::memset(p34v.patterns[1], 0xBB, 32);
        std::memset(p34v.hud_tiles[0] + (2016 - 2000) * 32, 0x99, 32);
        for (int cy = 0; cy < 32; ++cy)
            for (int cx = 0; cx < 64; ++cx) vt::put_name(0xE000, 64, cx, cy, vt::name(1, 0));
        zn::store8(g_InLevelLoop, 1);
        vdp_set_line_hook(p34_line_callback, nullptr);
        // The hardware shows one sprite, 8 x 8 at (16, 16).
        vt::put_sprite(0, 16, 16, 1, 1, 0, 0x0002);
        // The main list: entry 0 (the hardware's) links to entry 100, 32 x 8 at (8, 16).
        put_entry(pv::wide_entry(0), 16, 16, 1, 1, 100, 0x0002);
        put_entry(pv::wide_entry(100), 8, 16, 4, 1, 0, 0x0008);
        // Player 3: its HUD tile over (20, 16); player 4: its own art at (40, 16).
        put_entry(pv::player_entry(3, 0), 20, 16, 1, 1, 1, 0x2000 | 2016);
        put_entry(pv::player_entry(3, 1), 100, 100, 1, 1, 2, 0x0002);
        pv::set_saved_last(3, 1);
        put_entry(pv::player_entry(4, 0), 36, 16, 1, 1, 1, pv::kRangeTile);
        pv::set_saved_last(4, 0);
    }
};

TEST_F(LineHook, MainListBehindHardwareSpritesAndTheHudOverThem) {
    vt::Picture p = vt::render_picture();
    EXPECT_EQ(p.at(8, 16), vt::colour(7));    // entry 100 alone
    EXPECT_EQ(p.at(16, 16), vt::colour(5));   // the hardware sprite over entry 100
    EXPECT_EQ(p.at(19, 23), vt::colour(5));
    EXPECT_EQ(p.at(20, 16), vt::colour(16 + 9));  // player 3's HUD over both
    EXPECT_EQ(p.at(27, 16), vt::colour(16 + 9));
    EXPECT_EQ(p.at(28, 16), vt::colour(7));
    EXPECT_EQ(p.at(36, 16), vt::colour(7));   // player 4's sprite gives way to entry 100 ...
    EXPECT_EQ(p.at(40, 16), vt::colour(11));  // ... and takes its tile from its own memory
    EXPECT_EQ(p.at(43, 23), vt::colour(11));
    EXPECT_EQ(p.at(100, 100), vt::colour(5));
    EXPECT_EQ(p.at(8, 24), vt::colour(1));

    // An empty list (its last entry the head) draws nothing; so do the
    // players' lists while no level loop runs.
    pv::set_saved_last(3, kP34EmptyList);
    p = vt::render_picture();
    EXPECT_EQ(p.at(20, 16), vt::colour(5));
    EXPECT_EQ(p.at(100, 100), vt::colour(1));
    EXPECT_EQ(p.at(40, 16), vt::colour(11));
    zn::store8(g_InLevelLoop, 0);
    p = vt::render_picture();
    EXPECT_EQ(p.at(40, 16), vt::colour(1));
    EXPECT_EQ(p.at(36, 16), vt::colour(7));
}

TEST_F(LineHook, FlipsAndWideSpritesReadTilesDownEachColumn) {
    // A 2 x 2-cell sprite: tiles 4, 5 (left column), 6, 7 (right column),
    // pens 12 to 15; flipped both ways the right-bottom cell comes first.
    for (int t = 0; t < 4; ++t) vt::fill_tile(4 + t, 12 + t);
    put_entry(pv::wide_entry(100), 200, 100, 2, 2, 0, 0x0004);
    put_entry(pv::wide_entry(0), 0, 300, 1, 1, 100, 0x0000);
    vt::put_sprite(0, 0, 300, 1, 1, 0, 0);
    vt::Picture p = vt::render_picture();
    EXPECT_EQ(p.at(200, 100), vt::colour(12));
    EXPECT_EQ(p.at(200, 108), vt::colour(13));
    EXPECT_EQ(p.at(208, 100), vt::colour(14));
    EXPECT_EQ(p.at(215, 115), vt::colour(15));
    put_entry(pv::wide_entry(100), 200, 100, 2, 2, 0, 0x1800 | 0x2004);
    p = vt::render_picture();
    EXPECT_EQ(p.at(200, 100), vt::colour(16 + 15));
    EXPECT_EQ(p.at(208, 108), vt::colour(16 + 12));
    EXPECT_EQ(p.at(200, 108), vt::colour(16 + 14));
    // Half off the left edge, plain and flipped sideways.
    put_entry(pv::wide_entry(100), -4, 100, 2, 2, 0, 0x0004);
    p = vt::render_picture();
    EXPECT_EQ(p.at(0, 100), vt::colour(12));
    EXPECT_EQ(p.at(4, 100), vt::colour(14));
    put_entry(pv::wide_entry(100), -4, 100, 2, 2, 0, 0x0804);
    p = vt::render_picture();
    EXPECT_EQ(p.at(0, 100), vt::colour(14));
    EXPECT_EQ(p.at(4, 100), vt::colour(12));
}

// Many sprites of mixed pens over each other: every size, both flips, every
// palette and priority, cells across either edge, the players' tile range,
// the HUD tiles and tile numbers that wrap past VRAM's end.  The picture's
// digest was taken from the hook that read each entry on every line.
TEST_F(LineHook, MixedSpritesKeepTheirPicture) {
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < 0x10000; ++i) machine.vdp.vram[i] = next() % 3 == 0 ? 0 : static_cast<uint8_t>(next());
    for (int p = 0; p < 2; ++p) {
        for (size_t b = 0; b < kP34PatternBytes; ++b) p34v.patterns[p][b] = static_cast<uint8_t>(next());
        for (uint8_t& b : p34v.hud_tiles[p]) b = static_cast<uint8_t>(next());
    }
    const auto attribute = [&next] {
        const uint32_t pick = next() % 4;
        const uint32_t tile = pick == 0   ? pv::kRangeTile + next() % 64
                              : pick == 1 ? 2000 + next() % 24
                              : pick == 2 ? 0x7F8 + next() % 8
                                          : next() % 0x800;
        return static_cast<uint16_t>((next() & 0xF800) | tile);
    };
    // The numbers drawn one statement each: the order of a call's arguments
    // is the compiler's to choose.
    const auto place = [&next](uint8_t* e, int link, uint16_t a) {
        const int height = static_cast<int>(1 + next() % 4);
        const int width = static_cast<int>(1 + next() % 4);
        const int y = static_cast<int>(next() % 260) - 30;
        const int x = static_cast<int>(next() % 380) - 40;
        put_entry(e, x, y, width, height, link, a);
    };
    for (int k = 0; k < 160; ++k) place(pv::wide_entry(k), k == 159 ? 0 : k + 1, attribute());
    for (int player = 3; player <= 4; ++player) {
        for (int k = 0; k < 80; ++k) place(pv::player_entry(player, k), k + 1, attribute());
        pv::set_saved_last(player, 79);
    }
    const vt::Picture p = vt::render_picture();
    uint64_t digest = 0xCBF29CE484222325ull;
    for (uint32_t pixel : p.pixels) digest = (digest ^ pixel) * 0x100000001B3ull;
    EXPECT_EQ(digest, 0x1135CECEB666069Full);
}

}  // namespace
