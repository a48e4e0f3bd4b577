// Synthetic level maps for the tile-map routines and the code that drives
// them (camera, level loader): maps in the cartridge's formats, packed with
// the test-side packers (tests/support/packers.h), and a reference of what
// every plane cell must show.
//
//   zt::LevelMap fg = zt::random_level_map(48, 24, 90, 300, 7);
//   et::rom_put(kFgMap, zt::map_descriptor(fg));          // packed, own art
//   Map_Setup(zn::host(kFgMap), nullptr, ...);
//   zt::LoadedMaps want = zt::expected_load(fg, nullptr);  // what the loader leaves
//   EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, 0xE000, want.fg,
//                                  zt::streamed_window(false, 64)), "");
//
// Map entries: bits 0-8 block, 9 h-flip, 10 v-flip, 11-13 tile-hook class,
// 14 test flag, 15 priority.  Tile words: bits 0-10 tile (relative to the
// map's first tile), 11 h-flip, 12 v-flip, 13-14 palette line, 15 priority.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// A place of a map's own-block list: every place of one kind (1-12) shares
// one new block with 16 tiles of its own.
struct OwnBlockPlace {
    uint16_t kind, col, row;
};

// A tile map as its maker drew it: blocks of 4 x 4 tiles on a grid.
struct LevelMap {
    int width = 0, height = 0;      // in blocks
    std::vector<uint16_t> entries;  // width x height map entries, row-major
    std::vector<uint16_t> defs;     // 16 tile words per block definition, four rows of four
    int tiles = 0;                  // the art's tile count
    std::vector<OwnBlockPlace> own;
    bool keep_unused = false;       // descriptor +0 bit 5: no blocks or tiles dropped

    int blocks() const { return static_cast<int>(defs.size() / 16); }
    uint16_t& at(int bx, int by) { return entries[by * width + bx]; }
    uint16_t at(int bx, int by) const { return entries[by * width + bx]; }
};

// A map of width x height blocks over `blocks` block definitions and
// `tiles` tiles.  Block 0 is the empty block (tile 0 everywhere); every
// other definition has random tiles with random flips, palette lines and
// priority; every entry a random block (block 0 a fifth of the time) with
// random flips, priority, class and test flag.  The same seed gives the
// same map.
LevelMap random_level_map(int width, int height, int blocks, int tiles, uint32_t seed);

// The pixels of tile t (64 colours, 8 per row): its first row spells t, so
// no two tiles look alike.  map_tile_pixels gives tiles 0..count-1.
std::vector<uint8_t> map_tile_pixels(int count);
// Tile t as VRAM holds it: 32 bytes.
std::vector<uint8_t> map_tile_bytes(int t);

enum class MapFormat { packed, raw };

// A map descriptor that is also its own art descriptor, laid out to be put
// at any cartridge address: the 24-byte header, then the block map, the
// block definitions, the tiles and the own-block list.  Packed: Enigma block
// map and definitions, a row count and Nemesis tiles; raw: the words and the
// tiles as they are.
std::vector<uint8_t> map_descriptor(const LevelMap& map, MapFormat format = MapFormat::packed);
// An art descriptor alone (tile count, block count, definitions, tiles):
// the art an fg and a bg map share.
std::vector<uint8_t> art_descriptor(const LevelMap& map);

// --- The reference --------------------------------------------------------------------------

// A map as the planes show it: entries and definitions as the loader left
// them in game memory, and the map's attribute base (first VRAM tile,
// palette line, priority).
struct PlaneMap {
    int width = 0, height = 0;  // in blocks
    std::vector<uint16_t> entries;
    std::vector<uint16_t> defs;
    uint16_t attr = 0;

    // Outside the map the drawing routines read entry 0.
    uint16_t entry(int bx, int by) const;
    // The name-table word that shows map tile (tx, ty): the stored tile word
    // of the block mirrored by the entry's flips, its flips toggled by them,
    // its priority by the entry's, plus the attribute base.
    uint16_t cell_word(int tx, int ty) const;
};

// What a packed load leaves, worked out from the maps alone: unused blocks
// and tiles dropped and the rest renumbered in order (the fg unless it asks
// to keep them or shares its art; the bg always, unless shared), own blocks
// placed, attribute bases from tile 128.
struct LoadedMaps {
    PlaneMap fg, bg;
    std::vector<int> fg_tiles;  // the art's tiles in VRAM order from tile 128
    std::vector<int> bg_tiles;  // the bg art's tiles following them (empty when shared)
    int fg_tile_count = 0;      // FT: kept tiles plus 16 per own-block kind up to the highest
    int bg_tile_count = 0;      // BT
};
LoadedMaps expected_load(const LevelMap& fg, const LevelMap* bg, bool shared = false);

// The fg (bg = false) or bg map as game memory holds it now.
PlaneMap plane_map_in_memory(bool bg);
// Puts a map into work RAM from `address` on (block map, row table,
// definitions) and points the fg or bg variables at it: block map, row
// table, definitions, width, height and attribute base.  Returns the
// address after it.
uint32_t install_plane_map(bool bg, const PlaneMap& map, uint32_t address);

// Map tiles [tx, tx + cols) x [ty, ty + rows) of a plane whose scroll
// adjustment is adj_x, adj_y pixels: map tile (x, y) lies in plane cell
// row ((y + adj_y / 8) & 31), column ((x + adj_x / 8) & 63).
struct PlaneWindow {
    int tx = 0, ty = 0, cols = 64, rows = 32;
    int adj_x = 0, adj_y = 0;
};
// The window the streaming routines keep for the fg (bg = false) or bg:
// from its stream position, `cols` wide (64, or 44 narrow), 32 high.
PlaneWindow streamed_window(bool bg, int cols);
// The tiles a 320 x 224 view shows at a scroll position, widened by
// `extra` pixels on each side.
PlaneWindow view_window(int scroll_x, int scroll_y, int extra = 0);

// A plane cell's word as VRAM holds it, and every cell of a plane set to
// one word (a marker that shows which cells a routine wrote).
uint16_t plane_cell(const uint8_t* vram, uint32_t plane, int row, int col);
void fill_plane(uint8_t* vram, uint32_t plane, uint16_t word);

// The cells of the window whose word in the plane at VRAM address `plane`
// differs from the map's, described (at most `limit` of them, then the
// count); empty when every cell matches.
std::string plane_mismatches(const uint8_t* vram, uint32_t plane, const PlaneMap& map, const PlaneWindow& window,
                             int limit = 4);

}  // namespace zt
