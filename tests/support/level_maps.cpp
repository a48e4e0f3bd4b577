/*
 * Builds test level maps, encodes them as descriptors, and predicts and checks what loading them
 * should produce. random_level_map makes a seeded map. map_descriptor and art_descriptor serialise
 * it behind a 24-byte header whose 16-bit fields hold each part's offset. expected_load predicts
 * the loaded planes, dropping unused blocks and tiles and appending own blocks.
 * plane_map_in_memory and install_plane_map read and write the runtime's plane variables through
 * zn, and plane_mismatches compares VRAM cells in a window against PlaneMap::cell_word.
 */
#include "tests/support/level_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"
#include "tests/support/packers.h"

namespace zt {

namespace {

// xorshift32: small, fast and the same everywhere.
struct Rng {
    uint32_t s;
    // Multiplies the seed so that nearby seeds start far apart. The +1 keeps seed 0 from giving
    // state 0, on which xorshift would only ever return 0.
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // n must not be 0.
    uint32_t below(uint32_t n) { return next() % n; }
};

void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}

void append_words(std::vector<uint8_t>& out, const std::vector<uint16_t>& words) {
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w >> 8));
        out.push_back(static_cast<uint8_t>(w));
    }
}

// Appends a part at an even offset and stores that offset in the header.
void append_part(std::vector<uint8_t>& out, size_t field, const std::vector<uint8_t>& part) {
    // Pads to an even size first so that every part begins at an even offset.
    if (out.size() & 1) out.push_back(0);
    EXPECT_LT(out.size(), 0x10000u) << "a descriptor's parts must lie within 64 KB of it";
    // The offset is counted from the start of the descriptor and written big-endian into the
    // header field.
    put16(out, field, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), part.begin(), part.end());
}

// Eleven inline bits carry a word's block or tile number and its flips;
// the top five bits travel as Enigma's flag bits.
const pk::EnigmaHeader kEnigma{11, 0, 0};

std::vector<uint8_t> packed_words(const std::vector<uint16_t>& words) { return pk::enigma_pack(words, kEnigma, 0); }

std::vector<uint8_t> raw_words(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> out;
    append_words(out, words);
    return out;
}

std::vector<uint8_t> packed_tiles(int tiles) {
    std::vector<uint8_t> out;
    // A packed tile part begins with a word giving the pixel row count, 8 per tile, ahead of the
    // Nemesis stream.
    append_words(out, {static_cast<uint16_t>(8 * tiles)});
    const std::vector<uint8_t> stream = pk::nemesis_pack(map_tile_pixels(tiles));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

std::vector<uint8_t> raw_tiles(int tiles) {
    std::vector<uint8_t> out;
    for (int t = 0; t < tiles; ++t) {
        const std::vector<uint8_t> bytes = map_tile_bytes(t);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::vector<uint8_t> own_list(const LevelMap& map) {
    // Writes the count first, then kind, column and row for each own block, all as raw words.
    std::vector<uint16_t> words{static_cast<uint16_t>(map.own.size())};
    for (const OwnBlockPlace& p : map.own) words.insert(words.end(), {p.kind, p.col, p.row});
    return raw_words(words);
}

// Descriptor header fields.
constexpr size_t kFlags = 0, kFormat = 1, kWidth = 2, kHeight = 4, kTiles = 6, kBlocks = 8;
constexpr size_t kBlockMap = 10, kDefs = 12, kTileData = 14, kOwn = 22, kHeaderSize = 24;

std::vector<uint8_t> art_header(const LevelMap& map) {
    std::vector<uint8_t> out(kHeaderSize, 0);
    put16(out, kTiles, static_cast<uint32_t>(map.tiles));
    put16(out, kBlocks, static_cast<uint32_t>(map.blocks()));
    return out;
}

// Numbers the members of a set in order.
std::map<int, int> ranks(const std::set<int>& members) {
    std::map<int, int> rank;
    // rank.size() is read before the insertion, so it is the next rank; {0, 3, 7} becomes {0:0,
    // 3:1, 7:2}.
    for (int m : members) rank.emplace(m, static_cast<int>(rank.size()));
    return rank;
}

// Drops the blocks no entry uses and the tiles no kept block uses (or keeps
// everything), renumbering entries and tile words.  Returns the kept tiles
// in order.
std::vector<int> compact_into(PlaneMap& out, const LevelMap& map, bool compact) {
    // Block 0 is always kept and keeps rank 0. Without compacting, the loop keeps every block;
    // with compacting, only the blocks named in the low 9 bits of some entry are kept.
    std::set<int> blocks{0};
    for (int b = 0; b < (compact ? 0 : map.blocks()); ++b) blocks.insert(b);
    if (compact)
        for (uint16_t e : map.entries) blocks.insert(e & 0x1FF);
    const std::map<int, int> block_rank = ranks(blocks);
    out.width = map.width;
    out.height = map.height;
    out.entries.clear();
    for (uint16_t e : map.entries)
        out.entries.push_back(static_cast<uint16_t>(block_rank.at(e & 0x1FF) | (e & 0xFE00)));
    out.defs.clear();
    // Each block definition is 16 words, copied in rank order.
    for (int b : blocks) out.defs.insert(out.defs.end(), map.defs.begin() + 16 * b, map.defs.begin() + 16 * b + 16);

    std::set<int> tiles{0};
    for (int t = 0; t < (compact ? 0 : map.tiles); ++t) tiles.insert(t);
    if (compact)
        for (uint16_t w : out.defs) tiles.insert(w & 0x7FF);
    const std::map<int, int> tile_rank = ranks(tiles);
    for (uint16_t& w : out.defs) w = static_cast<uint16_t>(tile_rank.at(w & 0x7FF) | (w & 0xF800));
    // The index into the returned list is the new tile number, and the element is the original
    // tile number.
    return {tiles.begin(), tiles.end()};
}

// The own blocks of a map: kind k's block is `first` + k - 1, its tiles
// run down each column from tile_base + 16 (k - 1).  Returns the highest
// kind.
int place_own(PlaneMap& out, const LevelMap& map, int first, int tile_base) {
    int highest = 0;
    for (const OwnBlockPlace& p : map.own) {
        // Kind 0 places nothing.
        if (p.kind == 0) continue;
        const int block = first + p.kind - 1;
        highest = std::max<int>(highest, p.kind);
        // Grows the definitions with zero words up to the block this kind needs, so kinds may
        // appear in any order.
        if (out.defs.size() < 16u * (block + 1)) out.defs.resize(16u * (block + 1), 0);
        const int t0 = tile_base + 16 * (p.kind - 1);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) out.defs[16 * block + 4 * r + c] = static_cast<uint16_t>(t0 + r + 4 * c);
        uint16_t& e = out.entries[p.row * map.width + p.col];
        e = static_cast<uint16_t>((e & 0xFE00) | block);
    }
    // It is the highest kind, not the number of places, that sizes the tile range: kinds 1 and 3
    // together make expected_load reserve 3 * 16 tiles.
    return highest;
}

}  // namespace

LevelMap random_level_map(int width, int height, int blocks, int tiles, uint32_t seed) {
    Rng rng(seed);
    LevelMap map;
    map.width = width;
    map.height = height;
    map.tiles = tiles;
    map.defs.assign(16, 0);
    for (int b = 1; b < blocks; ++b)
        for (int i = 0; i < 16; ++i)
            map.defs.push_back(static_cast<uint16_t>(rng.below(tiles) | (rng.next() & 0xF800)));
    for (int i = 0; i < width * height; ++i) {
        // About one entry in five is forced to block 0; the rest draw any block, 0 included, and
        // each entry gets random top 7 bits.
        const uint32_t block = rng.below(5) == 0 ? 0 : rng.below(blocks);
        map.entries.push_back(static_cast<uint16_t>(block | (rng.next() & 0xFE00)));
    }
    return map;
}

std::vector<uint8_t> map_tile_pixels(int count) {
    std::vector<uint8_t> pixels;
    for (int t = 0; t < count; ++t) {
        // The first row of each tile spells its number in eight 4-bit pixels, highest nibble
        // first, so tile 0x1A gives 0, 0, 0, 0, 0, 0, 1, 0xA.
        for (int i = 7; i >= 0; --i) pixels.push_back(static_cast<uint8_t>((t >> (4 * i)) & 15));
        for (int r = 1; r < 8; ++r)
            for (int x = 0; x < 8; ++x) pixels.push_back(static_cast<uint8_t>(x <= (t + r) % 8 ? 1 + (t + r) % 15 : 0));
    }
    return pixels;
}

std::vector<uint8_t> map_tile_bytes(int t) {
    const std::vector<uint8_t> all = map_tile_pixels(t + 1);
    std::vector<uint8_t> out;
    // Generates every tile up to t and keeps tile t's 64 pixels, two per byte with the first pixel
    // in the high nibble.
    for (int i = 64 * t; i < 64 * (t + 1); i += 2) out.push_back(static_cast<uint8_t>(all[i] << 4 | all[i + 1]));
    return out;
}

std::vector<uint8_t> map_descriptor(const LevelMap& map, MapFormat format) {
    const bool packed = format == MapFormat::packed;
    std::vector<uint8_t> out = art_header(map);
    // The flags byte is 0x20 when the map keeps unused blocks, and the format byte is 0x10 when
    // the data is packed.
    out[kFlags] = map.keep_unused ? 0x20 : 0;
    out[kFormat] = packed ? 0x10 : 0;
    put16(out, kWidth, static_cast<uint32_t>(4 * map.width));
    put16(out, kHeight, static_cast<uint32_t>(4 * map.height));
    append_part(out, kBlockMap, packed ? packed_words(map.entries) : raw_words(map.entries));
    append_part(out, kDefs, packed ? packed_words(map.defs) : raw_words(map.defs));
    append_part(out, kTileData, packed ? packed_tiles(map.tiles) : raw_tiles(map.tiles));
    // The own-block list is raw in both formats.
    append_part(out, kOwn, own_list(map));
    return out;
}

// Holds only block definitions and tiles, always packed; the flags, width, height and block map
// fields stay zero.
std::vector<uint8_t> art_descriptor(const LevelMap& map) {
    std::vector<uint8_t> out = art_header(map);
    append_part(out, kDefs, packed_words(map.defs));
    append_part(out, kTileData, packed_tiles(map.tiles));
    return out;
}

uint16_t PlaneMap::entry(int bx, int by) const {
    // Anything outside the map reads as entry 0, which is block 0 unflipped.
    if (bx < 0 || by < 0 || bx >= width || by >= height) return 0;
    return entries[by * width + bx];
}

uint16_t PlaneMap::cell_word(int tx, int ty) const {
    const uint16_t e = entry(tx >> 2, ty >> 2);
    // Entry bit 0x400 flips the row within the 4 x 4 block and bit 0x200 flips the column. With
    // 0x400 set, tile row ty & 3 = 0 reads definition row 3.
    const int r = (e & 0x400) ? 3 - (ty & 3) : ty & 3;
    const int c = (e & 0x200) ? 3 - (tx & 3) : tx & 3;
    const uint16_t tile = defs.at(16 * (e & 0x1FF) + 4 * r + c);
    // The entry's flip bits move up to 0x1000 and 0x800 and are joined by attr's top 3 bits; entry
    // bit 0x8000 then toggles the top bit.
    uint16_t pattern = static_cast<uint16_t>((e & 0x600) << 2 | (attr & 0xE000));
    if (e & 0x8000) pattern ^= 0x8000;
    // The XOR applies that pattern to the definition word, and attr's low 11 bits are added as the
    // tile base, so attr 128 turns tile 5 into 133.
    return static_cast<uint16_t>((tile ^ pattern) + (attr & 0x7FF));
}

LoadedMaps expected_load(const LevelMap& fg, const LevelMap* bg, bool shared) {
    constexpr int kFirstTile = 128;
    LoadedMaps out;
    // The foreground drops unused blocks and tiles unless the planes share definitions or the map
    // asks to keep everything.
    out.fg_tiles = compact_into(out.fg, fg, !shared && !fg.keep_unused);
    const int kept_blocks = static_cast<int>(out.fg.defs.size() / 16);
    const int kept_tiles = static_cast<int>(out.fg_tiles.size());
    // Own tiles follow the kept tiles, 16 for each kind up to the highest one.
    out.fg_tile_count = kept_tiles + 16 * place_own(out.fg, fg, kept_blocks, kept_tiles);
    out.fg.attr = kFirstTile;
    // Background tiles start after the foreground's, except in the shared case, where both planes
    // start at tile 128.
    out.bg.attr = static_cast<uint16_t>(kFirstTile + (shared ? 0 : out.fg_tile_count));
    if (!bg) return out;
    if (shared) {
        // The bg keeps its entries and uses the fg's definitions; its own
        // blocks follow the fg's, its own tiles the fg's.
        out.bg.width = bg->width;
        out.bg.height = bg->height;
        out.bg.entries = bg->entries;
        out.bg.defs = out.fg.defs;
        const int first = static_cast<int>(out.fg.defs.size() / 16);
        out.bg_tile_count = out.fg_tile_count + 16 * place_own(out.bg, *bg, first, out.fg_tile_count);
        out.fg.defs = out.bg.defs;
    } else {
        // A separate bg is always compacted, whatever its keep_unused says.
        out.bg_tiles = compact_into(out.bg, *bg, true);
        const int bg_blocks = static_cast<int>(out.bg.defs.size() / 16);
        const int bg_kept = static_cast<int>(out.bg_tiles.size());
        // Here the bg tile count covers only the bg's own tiles, whereas in the shared case it
        // also includes the fg's.
        out.bg_tile_count = bg_kept + 16 * place_own(out.bg, *bg, bg_blocks, bg_kept);
    }
    return out;
}

PlaneMap plane_map_in_memory(bool bg) {
    PlaneMap map;
    map.width = static_cast<int16_t>(zn::load16(bg ? g_BgMapW : g_FgMapW));
    map.height = static_cast<int16_t>(zn::load16(bg ? g_BgMapH : g_FgMapH));
    map.attr = static_cast<uint16_t>(zn::load16(bg ? g_BgTileAttr : g_FgTileAttr));
    const uint8_t* blocks = zn::load_ptr(bg ? g_BgBlockMap : g_FgBlockMap);
    const uint8_t* rows = zn::load_ptr(bg ? g_BgRowTable : g_FgRowTable);
    const uint8_t* defs = zn::load_ptr(bg ? g_BgBlockDefs : g_FgBlockDefs);
    // Block 0 is always counted, so at least 16 definition words are read.
    int used = 1;
    for (int by = 0; by < map.height; ++by) {
        for (int bx = 0; bx < map.width; ++bx) {
            // The row table gives the index of each row's first entry, and every entry is read
            // through it.
            const uint16_t e = static_cast<uint16_t>(zn::load16(blocks + 2 * (zn::load16(rows + 2 * by) + bx)));
            map.entries.push_back(e);
            used = std::max(used, (e & 0x1FF) + 1);
        }
    }
    // Reads only as many definitions as the highest block in use needs.
    for (int i = 0; i < 16 * used; ++i) map.defs.push_back(static_cast<uint16_t>(zn::load16(defs + 2 * i)));
    return map;
}

uint32_t install_plane_map(bool bg, const PlaneMap& map, uint32_t address) {
    // Writes each list as big-endian words starting at address, advances address past it, and
    // returns where the list began.
    const auto words = [&address](const std::vector<uint16_t>& values) {
        const uint32_t at = address;
        for (uint16_t v : values) {
            zn::store16(zn::host(address), v);
            address += 2;
        }
        return at;
    };
    std::vector<uint16_t> rows;
    // A plain row table: row i starts at entry i * width.
    for (int i = 0; i < map.height; ++i) rows.push_back(static_cast<uint16_t>(i * map.width));
    zn::store32(bg ? g_BgBlockMap : g_FgBlockMap, words(map.entries));
    zn::store32(bg ? g_BgRowTable : g_FgRowTable, words(rows));
    zn::store32(bg ? g_BgBlockDefs : g_FgBlockDefs, words(map.defs));
    zn::store16(bg ? g_BgMapW : g_FgMapW, static_cast<uint32_t>(map.width));
    zn::store16(bg ? g_BgMapH : g_FgMapH, static_cast<uint32_t>(map.height));
    zn::store16(bg ? g_BgTileAttr : g_FgTileAttr, map.attr);
    // Returns the first address after all three lists.
    return address;
}

PlaneWindow streamed_window(bool bg, int cols) {
    PlaneWindow w;
    // Stream positions are in pixels, and >> 3 turns them into tile columns and rows; rows is left
    // at its default.
    w.tx = static_cast<int16_t>(zn::load16(bg ? g_BgStreamX : g_FgStreamX)) >> 3;
    w.ty = static_cast<int16_t>(zn::load16(bg ? g_BgStreamY : g_FgStreamY)) >> 3;
    w.cols = cols;
    w.adj_x = static_cast<int16_t>(zn::load16(bg ? g_BgScrollAdjX : g_FgScrollAdjX));
    w.adj_y = static_cast<int16_t>(zn::load16(bg ? g_BgScrollAdjY : g_FgScrollAdjY));
    return w;
}

PlaneWindow view_window(int scroll_x, int scroll_y, int extra) {
    PlaneWindow w;
    w.tx = (scroll_x - extra) >> 3;
    // Covers a 320-pixel-wide view widened by extra on both sides: scroll_x 4 with extra 0 gives
    // tx 0 and cols (323 >> 3) - 0 + 1 = 41.
    w.cols = ((scroll_x + 319 + extra) >> 3) - w.tx + 1;
    w.ty = scroll_y >> 3;
    // Covers a 224-line view, so scroll_y 0 gives 28 rows and scroll_y 4 gives 29.
    w.rows = ((scroll_y + 223) >> 3) - w.ty + 1;
    return w;
}

uint16_t plane_cell(const uint8_t* vram, uint32_t plane, int row, int col) {
    // Each plane row is 64 cells of 2 bytes, read big-endian.
    const uint8_t* p = vram + plane + 2 * (64 * row + col);
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

void fill_plane(uint8_t* vram, uint32_t plane, uint16_t word) {
    // Fills all 64 x 32 cells.
    for (uint32_t i = 0; i < 64 * 32; ++i) {
        vram[plane + 2 * i] = static_cast<uint8_t>(word >> 8);
        vram[plane + 2 * i + 1] = static_cast<uint8_t>(word);
    }
}

std::string plane_mismatches(const uint8_t* vram, uint32_t plane, const PlaneMap& map, const PlaneWindow& window,
                             int limit) {
    std::string out;
    int count = 0;
    for (int ty = window.ty; ty < window.ty + window.rows; ++ty) {
        for (int tx = window.tx; tx < window.tx + window.cols; ++tx) {
            // The scroll adjustments shift each tile before the plane wraps at 32 rows and 64
            // columns.
            const int row = (ty + (window.adj_y >> 3)) & 31, col = (tx + (window.adj_x >> 3)) & 63;
            const uint16_t have = plane_cell(vram, plane, row, col);
            const uint16_t want = map.cell_word(tx, ty);
            if (have == want) continue;
            // Counts every mismatch but describes only the first `limit`, then adds one line
            // saying how many more there were.
            if (count++ < limit) {
                char line[96];
                std::snprintf(line, sizeof line, "tile (%d, %d) in cell (%d, %d): $%04X, want $%04X\n", tx, ty, row,
                              col, have, want);
                out += line;
            }
        }
    }
    if (count > limit) out += std::to_string(count - limit) + " more\n";
    return out;
}

}  // namespace zt
