// Loading a level's tile maps: synthetic packed (and raw) levels from
// tests/support/level_maps.h, the planes of the first picture against the
// reference, the tiles in VRAM, the heap and the map and scroll state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/tilemap_routines.h"
#include "machine/machine_block.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/level_maps.h"

namespace {
namespace tilemap_load_test {

using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kPlaneA = 0xE000, kPlaneB = 0x0000;
constexpr uint32_t kFgMap = 0x100000, kBgMap = 0x110000, kArt = 0x120000;
constexpr uint32_t kHeap = 0x00FF0000;
constexpr uint16_t kUntouched = 0xDEAD;

std::vector<uint8_t> vram_tile(uint32_t tile) {
    return {machine.vdp.vram + 32 * tile, machine.vdp.vram + 32 * tile + 32};
}

void fill_plane(uint32_t plane, uint16_t word) { zt::fill_plane(machine.vdp.vram, plane, word); }

// Plane rows whose first cell was written.
int rows_drawn(uint32_t plane) {
    int rows = 0;
    for (int r = 0; r < 32; ++r) rows += zt::plane_cell(machine.vdp.vram, plane, r, 0) != kUntouched;
    return rows;
}

uint8_t* rom(uint32_t address) { return address ? zn::host(address) : nullptr; }

void setup(uint32_t fg, uint32_t fg_art, uint32_t bg, uint32_t bg_art, int16_t x = 0, int16_t y = 0) {
    Map_Setup(rom(fg), rom(fg_art), rom(bg), rom(bg_art), x, y, 0, 0, 0, 0);
}

// The heap blocks from the heap's start: owner tags, and the last end.
std::vector<uint32_t> heap_tags() {
    std::vector<uint32_t> tags;
    uint32_t h = kHeap;
    while ((h & 0xFFFFFF) < (u32(g_HeapTop) & 0xFFFFFF)) {
        tags.push_back(u32(h + 4));
        h = u32(h);
    }
    EXPECT_EQ(h, u32(g_HeapTop));
    return tags;
}

class MapLoad : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::vdp_mode5();
        set32(g_HeapTop, kHeap);
        fill_plane(kPlaneA, kUntouched);
        fill_plane(kPlaneB, kUntouched);
    }
};

// A packed fg and bg with their own art: the first picture of both planes,
// the kept tiles one after another from tile 128, and what the loader
// leaves for the streaming, the camera and the rest of the level.
TEST_F(MapLoad, PackedLevelDrawsTheFirstPicture) {
    const zt::LevelMap fg = zt::random_level_map(20, 12, 120, 300, 21);
    const zt::LevelMap bg = zt::random_level_map(16, 9, 60, 150, 22);
    et::rom_put(kFgMap, zt::map_descriptor(fg));
    et::rom_put(kBgMap, zt::map_descriptor(bg));
    setup(kFgMap, 0, kBgMap, 0);
    const zt::LoadedMaps want = zt::expected_load(fg, &bg);
    ASSERT_LT(want.fg_tiles.size(), 300u);  // some tiles and blocks were dropped
    ASSERT_LT(want.fg.defs.size(), fg.defs.size());

    EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneA, want.fg, zt::streamed_window(false, 64)), "");
    EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneB, want.bg, zt::streamed_window(true, 64)), "");
    EXPECT_EQ(rows_drawn(kPlaneA), 32);
    EXPECT_EQ(rows_drawn(kPlaneB), 32);
    EXPECT_EQ(zt::plane_map_in_memory(false).entries, want.fg.entries);
    EXPECT_EQ(zt::plane_map_in_memory(true).entries, want.bg.entries);

    const uint32_t ft = static_cast<uint32_t>(want.fg_tile_count), bt = static_cast<uint32_t>(want.bg_tile_count);
    for (uint32_t i = 0; i < want.fg_tiles.size(); ++i)
        ASSERT_EQ(vram_tile(128 + i), zt::map_tile_bytes(want.fg_tiles[i])) << i;
    for (uint32_t i = 0; i < want.bg_tiles.size(); ++i)
        ASSERT_EQ(vram_tile(128 + ft + i), zt::map_tile_bytes(want.bg_tiles[i])) << i;
    EXPECT_EQ(vram_tile(128 + ft + bt), std::vector<uint8_t>(32, 0));

    EXPECT_EQ(u16(g_MapFirstTile), 128u);
    EXPECT_EQ(u16(g_FgTilesEnd), 128 + ft);
    EXPECT_EQ(u16(g_BgFirstTile), 128 + ft);
    EXPECT_EQ(u16(g_BgTilesEnd), 128 + ft + bt);
    EXPECT_EQ(u16(g_MapTilesEnd), 128 + ft + bt);
    EXPECT_EQ(u16(g_FgTileAttr), 128u);
    EXPECT_EQ(u16(g_BgTileAttr), 128 + ft);
    EXPECT_EQ(u16(g_FgBlockCount), want.fg.defs.size() / 16);
    EXPECT_EQ(u16(g_BgBlockCount), want.bg.defs.size() / 16);
    EXPECT_EQ(u8(g_FgMapPresent), 1u);
    EXPECT_EQ(u8(g_BgMapPresent), 1u);
    EXPECT_EQ(u8(g_BgNarrow), 0u);
    EXPECT_EQ(u32(g_LoadedFgMap), kFgMap);
    EXPECT_EQ(u32(g_MapRowHook), Map_StreamRows_addr);
    EXPECT_EQ(u32(g_MapColHook), Map_StreamColumns_addr);
    EXPECT_EQ(s16(g_CamMaxX), 320);  // 80 tiles wide, 48 high
    EXPECT_EQ(s16(g_CamMaxY), 160);
    EXPECT_EQ(s16(g_FgMapExtraW), 128);
    EXPECT_EQ(s16(g_FgMapExtraH), 128);
    EXPECT_EQ(s16(g_CamMaxXTarget), 320);
    EXPECT_EQ(s16(g_CamMaxYTarget), 160);

    // Block maps, the fg definitions (a bg set follows), the bg definitions,
    // the row tables; the level's own allocations start at the end.
    EXPECT_EQ(heap_tags(), (std::vector<uint32_t>{0x1F5F3E, 0x1F5F3C, 0x1F5F18, 0x1F5F16, 0x1F5EFE, 0x1F5EFC}));
    EXPECT_EQ(u32(g_FgBlockMap), kHeap + 8);
    EXPECT_EQ(u32(g_MapsHeapEnd), u32(g_HeapTop));
    const uint32_t fg_rows = u32(g_FgRowTable);
    for (uint32_t i = 0; i < 12; ++i) ASSERT_EQ(u16(fg_rows + 2 * i), 20 * i);
}

// The first picture is drawn from the bottom of the window upward: from 224
// pixels below the view for a map of 7 blocks or fewer in height (28 rows),
// else from 256 (the whole plane).
TEST_F(MapLoad, FirstPictureDepthFollowsTheMapHeight) {
    for (const auto& [height, rows] : {std::pair{7, 28}, std::pair{8, 32}}) {
        SCOPED_TRACE(height);
        fill_plane(kPlaneA, kUntouched);
        set32(g_HeapTop, kHeap);
        et::rom_put(kFgMap, zt::map_descriptor(zt::random_level_map(16, height, 10, 30, 23)));
        setup(kFgMap, 0, 0, 0);
        EXPECT_EQ(rows_drawn(kPlaneA), rows);
        EXPECT_EQ(s16(g_FgStreamY), 0);
    }
}

// The camera starts at the start position less the start offset, inside
// its limits; the fg scroll follows it only when the scaled camera routine
// is the set-position hook.  The stream positions and scroll registers
// follow the scroll.
TEST_F(MapLoad, CameraStartsInsideItsLimits) {
    struct Case {
        int16_t x, y;
        uint32_t hook;
        int camera_x, camera_y, scroll_x, scroll_y;
    };
    const Case cases[] = {
        {-50, -20, 0x1F60E4, 0, 0, 0, 0},              // left of and above the limits
        {2000, 900, 0x1F60E4, 320, 160, 320, 160},     // right and below
        {110, 44, 0x1F60E4, 100, 40, 100, 40},         // inside (less the offset 10, 4)
        {110, 44, 0x1F6000, 100, 40, 0, 0},            // another hook: the fg scroll stays 0
    };
    et::rom_put(kFgMap, zt::map_descriptor(zt::random_level_map(20, 12, 10, 30, 24)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        set32(g_HeapTop, kHeap);
        set32(g_CamSetPosHook, c.hook);
        set16(g_StartCamOffsetX, c.x == 110 ? 10 : 0);
        set16(g_StartCamOffsetY, c.x == 110 ? 4 : 0);
        setup(kFgMap, 0, 0, 0, c.x, c.y);
        EXPECT_EQ(s16(g_CameraX), c.camera_x);
        EXPECT_EQ(s16(g_CameraY), c.camera_y);
        EXPECT_EQ(s16(g_FgScrollX), c.scroll_x);
        EXPECT_EQ(s16(g_FgScrollY), c.scroll_y);
        EXPECT_EQ(s16(g_FgStreamX), std::max((c.scroll_x & ~31) - 96, 0));
        const uint16_t hscroll = static_cast<uint16_t>(machine.vdp.vram[0xF400] << 8 | machine.vdp.vram[0xF401]);
        EXPECT_EQ(hscroll, static_cast<uint16_t>(-(c.scroll_x & 0x1FF)));
        EXPECT_EQ(machine.vdp.vsram[0], c.scroll_y & 0xFF);
    }
}

// Compaction keeps block 0 and tile 0 even when no entry uses them, drops
// the rest that nothing uses and numbers the kept ones down in order;
// descriptor bit 5 keeps everything.
TEST_F(MapLoad, UnusedBlocksAndTilesAreDropped) {
    zt::LevelMap m;
    m.width = 2;
    m.height = 2;
    m.tiles = 10;
    m.entries = {0x0002, 0x8604, 0x0004, 0x3802};
    const std::vector<uint16_t> blocks[6] = {
        {0}, {1}, {3, 5, 3, 5}, {6}, {0x2807, 9}, {8},
    };
    for (const auto& tiles : blocks)
        for (int i = 0; i < 16; ++i) m.defs.push_back(tiles[i % tiles.size()]);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        set32(g_HeapTop, kHeap);
        m.keep_unused = keep;
        et::rom_put(kFgMap, zt::map_descriptor(m));
        setup(kFgMap, 0, 0, 0);
        const zt::PlaneMap got = zt::plane_map_in_memory(false);
        const std::vector<uint16_t> entries = keep ? m.entries : std::vector<uint16_t>{0x0001, 0x8602, 0x0002, 0x3801};
        EXPECT_EQ(got.entries, entries);
        const std::vector<int> tiles = keep ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
                                            : std::vector<int>{0, 3, 5, 7, 9};
        EXPECT_EQ(u16(g_FgBlockCount), keep ? 6u : 3u);
        EXPECT_EQ(u16(g_FgTilesEnd), 128 + tiles.size());
        for (uint32_t i = 0; i < tiles.size(); ++i) ASSERT_EQ(vram_tile(128 + i), zt::map_tile_bytes(tiles[i])) << i;
        if (!keep) {
            EXPECT_EQ(vram_tile(128 + 5), std::vector<uint8_t>(32, 0));  // tile 1 was not unpacked
            EXPECT_EQ(got.defs[16 * 1], 1u);                             // tile 3 is now 1
            EXPECT_EQ(got.defs[16 * 2], 0x2803u);                        // tile 7 now 3, flags kept
            EXPECT_EQ(got.defs[16 * 2 + 1], 4u);
            EXPECT_EQ(u32(g_FgRowTable), u32(g_FgBlockDefs) + 3 * 32 + 8);  // the definitions shrank
        }
        const zt::PlaneWindow first_picture{0, 0, 64, 28};  // a map of 2 blocks in height: 28 rows
        EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneA, zt::expected_load(m, nullptr).fg, first_picture),
                  "");
    }
}

// An fg and a bg that share one art descriptor keep every block and tile
// and share one set of block definitions; the bg's tiles start at the
// maps' first tile.
TEST_F(MapLoad, SharedArtKeepsEverythingOnce) {
    zt::LevelMap fg = zt::random_level_map(16, 8, 30, 60, 25);
    zt::LevelMap bg = zt::random_level_map(18, 8, 30, 60, 26);
    for (uint16_t& e : fg.entries) e = static_cast<uint16_t>((e & 0xFE00) | (e & 0x1FF) % 20);  // blocks 20-29 unused
    bg.defs = fg.defs;
    et::rom_put(kFgMap, zt::map_descriptor(fg));
    et::rom_put(kBgMap, zt::map_descriptor(bg));
    et::rom_put(kArt, zt::art_descriptor(fg));
    setup(kFgMap, kArt, kBgMap, kArt);
    const zt::LoadedMaps want = zt::expected_load(fg, &bg, true);

    EXPECT_EQ(u16(g_FgBlockCount), 30u);
    EXPECT_EQ(u16(g_BgBlockCount), 30u);
    EXPECT_EQ(u32(g_BgBlockDefs), u32(g_FgBlockDefs));
    EXPECT_EQ(u16(g_BgFirstTile), 128u);
    EXPECT_EQ(u16(g_BgTileAttr), 128u);
    EXPECT_EQ(u16(g_MapTilesEnd), 128u + 60);
    EXPECT_EQ(u8(g_BgNarrow), 0u);
    for (uint32_t t = 0; t < 60; ++t) ASSERT_EQ(vram_tile(128 + t), zt::map_tile_bytes(static_cast<int>(t))) << t;
    EXPECT_EQ(heap_tags(), (std::vector<uint32_t>{0x1F5F3E, 0x1F5F3C, 0x1F5F26, 0x1F5EFE, 0x1F5EFC}));
    EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneA, want.fg, zt::streamed_window(false, 64)), "");
    EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneB, want.bg, zt::streamed_window(true, 64)), "");
}

// Own blocks: every place of one kind shows the same new block, whose tiles
// run down its columns from 16 (kind - 1) after the kept tiles; kinds 1
// and 3 reserve 48 tiles (kind 2's stay unused).  A bg's own blocks follow.
TEST_F(MapLoad, OwnBlocksGetTilesOfTheirOwn) {
    zt::LevelMap fg = zt::random_level_map(16, 8, 20, 50, 27);
    fg.own = {{1, 0, 0}, {3, 2, 1}, {0, 1, 1}, {1, 3, 1}};
    zt::LevelMap bg = zt::random_level_map(12, 8, 10, 30, 28);
    bg.own = {{2, 5, 5}};
    et::rom_put(kFgMap, zt::map_descriptor(fg));
    et::rom_put(kBgMap, zt::map_descriptor(bg));
    setup(kFgMap, 0, kBgMap, 0);
    const zt::LoadedMaps want = zt::expected_load(fg, &bg);

    const zt::PlaneMap got = zt::plane_map_in_memory(false);
    const uint32_t first = u16(g_FgBlockCount), kept = u16(g_FgTilesEnd) - 128;
    EXPECT_EQ(got.entries[0], (fg.at(0, 0) & 0xFE00) | first);
    EXPECT_EQ(got.entries[16 + 3], (fg.at(3, 1) & 0xFE00) | first);
    EXPECT_EQ(got.entries[16 + 2], (fg.at(2, 1) & 0xFE00) | (first + 2));
    EXPECT_EQ(got.entries[16 + 1], want.fg.entries[16 + 1]);  // kind 0 places nothing
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            ASSERT_EQ(got.defs[16 * first + 4 * r + c], kept + r + 4 * c);
            ASSERT_EQ(got.defs[16 * (first + 2) + 4 * r + c], kept + 32 + r + 4 * c);
        }
    EXPECT_EQ(want.fg_tile_count, static_cast<int>(kept) + 48);
    EXPECT_EQ(u16(g_BgFirstTile), 128 + kept + 48);
    EXPECT_EQ(u16(g_MapTilesEnd), 128 + kept + 48 + want.bg_tile_count);
    EXPECT_EQ(zt::plane_map_in_memory(true).entries, want.bg.entries);
    EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneA, want.fg, zt::streamed_window(false, 64)), "");
    EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneB, want.bg, zt::streamed_window(true, 44)), "");
    EXPECT_EQ(u8(g_BgNarrow), 1u);  // under 16 blocks wide

    // The mirrored form: columns reversed, each tile h-flipped.
    Map_BuildSeqBlock(zn::host(kHeap), 100, 7, 5, 1);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) ASSERT_EQ(u16(kHeap + 32 * 7 + 8 * r + 2 * c), 132 + r + 12 - 4 * c + 0x800);
}

// A raw fg map is used in place and its tiles copied to VRAM from address
// 0; a bg map given with it is not loaded.
TEST_F(MapLoad, RawMapIsUsedInPlace) {
    const zt::LevelMap fg = zt::random_level_map(16, 8, 12, 40, 29);
    const std::vector<uint8_t> raw = zt::map_descriptor(fg, zt::MapFormat::raw);
    et::rom_put(kFgMap, raw);
    et::rom_put(kBgMap, zt::map_descriptor(zt::random_level_map(16, 8, 12, 40, 30)));
    setup(kFgMap, 0, kBgMap, 0);

    EXPECT_EQ(u32(g_FgBlockMap), kFgMap + (raw[10] << 8 | raw[11]));
    EXPECT_EQ(u32(g_FgBlockDefs), kFgMap + (raw[12] << 8 | raw[13]));
    for (uint32_t t = 0; t < 40; ++t) ASSERT_EQ(vram_tile(t), zt::map_tile_bytes(static_cast<int>(t))) << t;
    EXPECT_EQ(u16(g_MapFirstTile), 0u);
    EXPECT_EQ(u16(g_MapTilesEnd), 40u);
    EXPECT_EQ(u8(g_BgMapPresent), 0u);
    EXPECT_EQ(heap_tags(), (std::vector<uint32_t>{0x1F5EFE}));
    const zt::PlaneMap want{16, 8, fg.entries, fg.defs, 0};
    EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneA, want, zt::streamed_window(false, 64)), "");
}

// Without an fg map nothing is loaded or drawn, whatever bg map is given,
// and the camera's hooks stay as they were; the state is reset.
TEST_F(MapLoad, WithoutAnFgMapNothingIsLoaded) {
    et::rom_put(kBgMap, zt::map_descriptor(zt::random_level_map(16, 8, 12, 40, 31)));
    set32(g_MapRowHook, 0x123456);
    set16(g_CameraX, 77);
    set16(g_FgScrollFactorX, 3);
    set16(g_FgMapW, 9);
    set8(g_BgWrapX, 1);
    setup(0, 0, kBgMap, 0);
    EXPECT_EQ(rows_drawn(kPlaneA), 0);
    EXPECT_EQ(rows_drawn(kPlaneB), 0);
    EXPECT_EQ(u32(g_HeapTop), kHeap);
    EXPECT_EQ(u32(g_MapRowHook), 0x123456u);
    EXPECT_EQ(u16(g_MapFirstTile), 128u);
    EXPECT_EQ(u16(g_MapTilesEnd), 128u);
    EXPECT_EQ(u8(g_BgMapPresent), 0u);
    EXPECT_EQ(u8(g_FgMapPresent), 0u);
    EXPECT_EQ(u8(g_BgWrapX), 0u);
    EXPECT_EQ(s16(g_CameraX), 0);
    EXPECT_EQ(u16(g_FgScrollFactorX), 256u);
    EXPECT_EQ(u16(g_FgMapW), 0u);
    EXPECT_EQ(machine.vdp.regs[16], 0x01);  // planes of 64 x 32 cells
}

// The block definitions unpack past the heap top: a set that would reach
// the game's variables ends the program instead of overwriting them; so
// does an own block placed there.
TEST_F(MapLoad, DefinitionsMayNotReachTheVariables) {
    const zt::LevelMap fg = zt::random_level_map(20, 12, 40, 120, 21);
    et::rom_put(kFgMap, zt::map_descriptor(fg));
    const uint32_t start = kHeapLimit - 1500;
    const uint32_t defs = start + 8 + 480 + 8;
    set32(g_HeapTop, start);
    char message[128];
    std::snprintf(message, sizeof message,
                  "Map_Setup: 40 block definitions at $%06X would reach the game's variables at $%06X", defs,
                  kHeapLimit);
    EXPECT_EXIT(setup(kFgMap, 0, 0, 0), ::testing::ExitedWithCode(5), et::fatal(message));

    et::rom_put_words(kArt, {0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 24, 1, 1, 0, 0});  // 2 x 2 blocks, one own block
    set32(g_HeapTop, kHeapLimit);
    std::snprintf(message, sizeof message,
                  "Map_PlaceOwnBlocks: block 4 at $%06X would reach the game's variables at $%06X", kHeapLimit - 128,
                  kHeapLimit);
    EXPECT_EXIT(Map_PlaceOwnBlocks(zn::host(kArt), zn::host(kHeap), zn::host(kHeapLimit - 128), 0),
                ::testing::ExitedWithCode(5), et::fatal(message));
}

}  // namespace tilemap_load_test
}  // namespace
