// Sprite art for tests, written from the formats' descriptions: frame
// tables of the cartridge's four formats, sprite records, the sprite
// scaler's parameter records, the cartridge tables that the sprite
// routines read, and a reader of hardware sprite list entries.
//
//   zt::put_sprite_tables();                         // into the ROM image
//   zt::FrameTable art(24);
//   art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
//   const uint32_t table = art.place(0x100000);      // ROM or game memory
//   zt::SpriteRecord{.frame = 0, .table = table, .tile = 100}.place(g_HitSparkSpr);
//
// A frame table is laid out as the cartridge lays one out: the 36-byte
// header, one 20-byte record per frame, the frames' piece (or upload)
// lists, their word lists, then the tile data, every offset counted from
// the table's first byte.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/rom_builder.h"

namespace zt {

// A piece's cells by its size nibble ((width - 1) << 2 | (height - 1)).
constexpr int sprite_cells_wide(uint8_t size) { return ((size >> 2) & 3) + 1; }
constexpr int sprite_cells_high(uint8_t size) { return (size & 3) + 1; }
constexpr int sprite_cells(uint8_t size) { return sprite_cells_wide(size) * sprite_cells_high(size); }

struct SpritePiece {
    int16_t dx = 0, dy = 0;
    uint8_t size = 0;    // the SpriteEntry size nibble
    uint16_t flips = 0;  // the piece's own: $0800 horizontal, $1000 vertical
    // A piece without tiles: tile-data offset 0 in formats 24 and 25 (where
    // the chain drawers draw linked objects), +4 word 0 in format 32, no
    // upload-list block in format 20.
    bool marker = false;

    // Formats 24, 25 and 20: the piece's tile count (default: its cells)
    // and raw tiles, 32 bytes each, each column of cells top to bottom
    // (default: tile_count x 32 bytes of a pattern of the piece's own).
    int tile_count = -1;
    std::vector<uint8_t> tiles = {};
    // Formats 24, 25: use the tile data of an earlier piece (its index in
    // the table, frame by frame, piece by piece) instead of data of its own.
    int same_tiles_as = -1;
    // Format 20: the block's code word (default: the size nibble, which the
    // tile-count table turns into the piece's cells), and a block that is a
    // reference (code word $8000) to the real block.
    int code = -1;
    bool reference = false;

    // Format 32: the +4 word (the VRAM tile, 0 = marker) and bits 14 (tiles
    // not the sprite's own) and 15 (optional piece) of the info word.
    uint16_t attribute = 0;
    bool not_own = false, optional = false;

    int tiles_used() const { return tile_count >= 0 ? tile_count : sprite_cells(size); }
};

struct SpriteFrame {
    int8_t left = -8, top = -16, right = 8, bottom = 0;  // the visible box
    int8_t box_a[4] = {};                                 // left, top, right, bottom offsets
    int8_t box_b[4] = {};
    int tile_count = -1;  // +17 (default: the tiles of the frame's pieces with tile data)
    std::vector<SpritePiece> pieces = {};
    std::vector<uint16_t> words = {};  // the +12 word list, the 0 word added; empty: none
    // +14 bit 0: the +12 list is the frame's hit box, not a list of hit
    // points (tests/support/game_objects.h makes both).
    bool hit_box = false;
};

class FrameTable {
public:
    explicit FrameTable(uint8_t format) : format_(format) {}
    FrameTable& frame(SpriteFrame f);
    FrameTable& reserve(uint8_t tiles);          // header +5
    FrameTable& frame_count(int8_t n);           // header +1 (default: the frames given)
    FrameTable& header_byte(int offset, uint8_t value);  // any other header byte

    std::vector<uint8_t> bytes() const;
    // Writes the table at a 68000 address (the ROM image or game memory) and
    // returns the address.
    uint32_t place(uint32_t address) const;

    // Offsets within the table: a frame's record, its piece list, and a
    // piece's tile data (0 for a marker).
    uint16_t record_offset(int frame) const { return static_cast<uint16_t>(36 + 20 * frame); }
    uint16_t piece_list_offset(int frame) const;
    uint16_t tiles_offset(int frame, int piece) const;
    // The raw tiles of a piece as the table holds them (unpacked).
    std::vector<uint8_t> piece_tiles(int frame, int piece) const;

private:
    struct Layout;
    Layout layout() const;
    std::vector<uint8_t> tiles_of(int index) const;

    uint8_t format_;
    int frame_count_ = -1;
    std::vector<std::pair<int, uint8_t>> header_;
    std::vector<SpriteFrame> frames_;
};

// A SpriteRecord's fields.  place() writes +0, +1, +2, +6, +8, +10, +11
// (0), +13 and +16 and leaves the other bytes (inside an object they are
// the object's own fields).
struct SpriteRecord {
    uint8_t flags = 0;  // palette 0-1, priority 2, flip y 3, flip x 4, loaded 5, own area 7
    uint8_t frame = 0;
    uint32_t table = 0;
    uint16_t tile = 0, tiles = 0;
    uint8_t loaded = 255;
    uint8_t first_child = 255;
    uint8_t no_optional = 0;
    void place(uint8_t* record) const;
    void place(uint32_t address) const;
};

// A ScalerParams record (38 bytes); the defaults are those of the
// scaler's reset (clear everything, table key 1, scaling on, no budget).
struct ScalerParams {
    uint16_t src_width = 0, src_height = 0;
    uint16_t first_col = 0, first_row = 0, cols = 0, rows = 0;
    uint16_t tile_cols = 0, tile_rows = 0, width = 0, height = 0;
    uint8_t clear_mode = 1, table_key = 1, mirror_x = 0, mirror_y = 0, transpose = 0, scale = 1, chunked = 0;
    uint16_t budget = 0;

    // The whole of a width x height source at its own size in a grid of
    // tiles just large enough.
    static ScalerParams same_size(uint16_t width, uint16_t height);
    std::vector<uint8_t> bytes() const;
    uint32_t place(uint32_t address) const;
};

// The cartridge tables the sprite routines read, with the values the
// console's geometry gives them: the tile counts by size code, each
// drawer's flip tables (8 pixels a cell) and tile tables, the object piece
// drawer's widths and heights, the scaler's
// pixel-pair table (an art byte as two bytes of doubled nibbles), its
// mirror starts and the sprite grid's width bits and tile counts.
void put_sprite_tables();  // into the ROM image
void put_sprite_tables(RomBuilder& rom);

// A format-24 table of `frames` frames whose boxes A and B are both `box`
// (left, top, right, bottom) and whose one piece is a 2 x 2-cell sprite
// at (-8, -16): art for fixture objects whose pictures do not matter.
FrameTable box_frames(int frames, std::array<int8_t, 4> box);

// Bytes at a 68000 address: the ROM image or game memory.
void put_bytes(uint32_t address, const std::vector<uint8_t>& bytes);

// One entry of a hardware sprite list (index from the list's address).
struct SpriteEntryView {
    uint16_t y;
    uint8_t size, link;
    uint16_t attribute, x;
};
SpriteEntryView sprite_entry(uint32_t list, uint32_t index);

}  // namespace zt
