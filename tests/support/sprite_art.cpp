/*
 * Builds synthetic sprite data for tests and writes it into the ROM image or game memory.
 * FrameTable collects frames through chained setters, and layout() places everything in one pass.
 * The offset queries rerun layout(), so their offsets match bytes(). Piece indexes count across
 * all frames in order, and same_tiles_as uses that flat index. SpriteRecord and ScalerParams write
 * fixed big-endian records. put_sprite_tables fills size-indexed ROM tables for the 16 piece
 * sizes, and put_bytes picks ROM or RAM by address.
 */
#include "tests/support/sprite_art.h"

#include <cstring>
#include <functional>
#include <numeric>

#include "game/engine/sprite_data.h"
#include "runtime/arena.h"
#include "runtime/memory.h"
#include "tests/support/packers.h"

namespace zt {

namespace {

// Overwrites two bytes that must already exist, high byte first.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}

void append16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Pads with one zero byte so the next item starts at an even offset.
void align(std::vector<uint8_t>& out) {
    if (out.size() & 1) out.push_back(0);
}

// Nemesis data without a code list: every run of 1-16 pixels of one colour
// is the escape (six 1 bits) followed by its value ((length - 1) << 4 |
// colour), most significant bit first.  The pixels are the tiles' nibbles,
// left one first.
std::vector<uint8_t> nemesis_escaped(const std::vector<uint8_t>& tiles) {
    std::vector<uint8_t> pixels;
    for (uint8_t b : tiles) {
        pixels.push_back(b >> 4);
        pixels.push_back(b & 15);
    }
    // With no codes, the packer's output starts with the code list's terminator. Dropping that
    // byte leaves only the stream, because format 25 writes one shared code list ahead of all
    // pieces.
    std::vector<uint8_t> packed = pk::nemesis_pack(pixels, 0);  // no codes: the terminator, then the stream
    packed.erase(packed.begin());
    return packed;
}

// A piece's tiles: its own, or a pattern that differs from piece to piece.
std::vector<uint8_t> own_tiles(const SpritePiece& p, int index) {
    if (!p.tiles.empty()) return p.tiles;
    // Each tile takes 32 bytes. Byte j is index * 37 + j + 1, truncated to a byte, so piece 0
    // starts with 1 and piece 1 starts with 38. tiles_of regenerates the same pattern from the
    // same index.
    std::vector<uint8_t> tiles(32 * static_cast<size_t>(p.tiles_used()));
    for (size_t j = 0; j < tiles.size(); ++j) tiles[j] = static_cast<uint8_t>(index * 37 + static_cast<int>(j) + 1);
    return tiles;
}

}  // namespace

FrameTable& FrameTable::frame(SpriteFrame f) {
    frames_.push_back(std::move(f));
    return *this;
}

// The reserve value is header byte 5.
FrameTable& FrameTable::reserve(uint8_t tiles) { return header_byte(5, tiles); }

FrameTable& FrameTable::frame_count(int8_t n) {
    // A negative count makes layout() write the real number of frames.
    frame_count_ = n;
    return *this;
}

FrameTable& FrameTable::header_byte(int offset, uint8_t value) {
    // These bytes are applied after the format and count, so an override at offset 0 or 1 wins.
    // Format 25 later overwrites bytes 2 and 3.
    header_.emplace_back(offset, value);
    return *this;
}

// Where everything lies: the offsets of the piece lists, word lists and
// tile data, and the finished bytes.
struct FrameTable::Layout {
    std::vector<uint16_t> lists;                  // by frame
    std::vector<std::vector<uint16_t>> data;      // by frame and piece: tile data (0 = none)
    std::vector<std::vector<uint16_t>> entries;   // format 20: the upload entry's block offset
    std::vector<uint8_t> bytes;
};

FrameTable::Layout FrameTable::layout() const {
    Layout l;
    const size_t n = frames_.size();
    std::vector<uint8_t>& out = l.bytes;
    // A 36-byte header is followed by one 20-byte record per frame. With two frames, the first
    // piece list starts at 76.
    out.assign(36 + 20 * n, 0);
    out[0] = format_;
    out[1] = static_cast<uint8_t>(frame_count_ >= 0 ? frame_count_ : static_cast<int>(n));
    for (const auto& [offset, value] : header_) out[static_cast<size_t>(offset)] = value;

    // Piece lists (format 20: two bytes, then 4-byte upload entries).
    for (const SpriteFrame& f : frames_) {
        l.lists.push_back(static_cast<uint16_t>(out.size()));
        const size_t k = f.pieces.size();
        // Format 32 uses 6 bytes per piece, format 20 uses 2 bytes plus 4 per piece, and the other
        // formats use 8. For example, 3 pieces in format 32 take 18 bytes. These are zero
        // placeholders that the record pass fills in.
        const size_t bytes = format_ == 32 ? 6 * k : format_ == 20 ? 2 + 4 * k : 8 * k;
        out.insert(out.end(), bytes, 0);
        align(out);
    }
    std::vector<uint16_t> words(n, 0);
    // Word lists follow the piece lists, and each one ends with a 0 word. A frame with no words
    // keeps offset 0 in its record.
    for (size_t i = 0; i < n; ++i) {
        if (frames_[i].words.empty()) continue;
        words[i] = static_cast<uint16_t>(out.size());
        for (uint16_t w : frames_[i].words) append16(out, w);
        append16(out, 0);
    }

    // Tile data: format 25 shares one (empty) code list.
    uint16_t codes = 0;
    // Format 25 has a single code list holding only 255. Its offset goes into header bytes 2 and
    // 3.
    if (format_ == 25) {
        codes = static_cast<uint16_t>(out.size());
        out.push_back(255);
        align(out);
        put16(out, 2, codes);
    }
    // flat only holds pieces placed so far, so same_tiles_as must name an earlier piece: flat.at
    // throws for a later one.
    std::vector<uint16_t> flat;  // tile data offset by the piece's index in the table
    int index = 0;
    for (size_t fi = 0; fi < n; ++fi) {
        l.data.emplace_back();
        l.entries.emplace_back();
        for (const SpritePiece& p : frames_[fi].pieces) {
            uint16_t offset = 0, entry = 0;
            // Markers get offset 0 and no data.
            if (p.marker) {
            } else if (p.same_tiles_as >= 0) {
                offset = flat.at(static_cast<size_t>(p.same_tiles_as));
            } else {
                const std::vector<uint8_t> tiles = own_tiles(p, index);
                offset = static_cast<uint16_t>(out.size());
                if (format_ == 20) {
                    // Format 20 data is a word (the code if given, otherwise the size) followed by
                    // the tiles. With reference set, an extra 0x8000 word and the data offset
                    // follow, and the piece list points at that entry instead of the data.
                    append16(out, p.code >= 0 ? static_cast<uint32_t>(p.code) : p.size);
                    out.insert(out.end(), tiles.begin(), tiles.end());
                    entry = offset;
                    if (p.reference) {
                        entry = static_cast<uint16_t>(out.size());
                        append16(out, 0x8000);
                        append16(out, offset);
                    }
                } else if (format_ == 25) {
                    const std::vector<uint8_t> packed = nemesis_escaped(tiles);
                    out.insert(out.end(), packed.begin(), packed.end());
                } else {
                    out.insert(out.end(), tiles.begin(), tiles.end());
                }
                align(out);
            }
            flat.push_back(offset);
            l.data.back().push_back(offset);
            l.entries.back().push_back(entry);
            // Markers and shared pieces advance the index too, so own_tiles and tiles_of number
            // pieces the same way.
            ++index;
        }
    }

    // Frame records and pieces.
    for (size_t fi = 0; fi < n; ++fi) {
        const SpriteFrame& f = frames_[fi];
        const size_t r = 36 + 20 * fi;
        // The record holds the bounds and both boxes in bytes 0-11, the word list in 12-13, the
        // hit-box flag in 14-15, the piece count in 16, the tile count in 17, and the piece list
        // in 18-19.
        const int8_t box[12] = {f.left,     f.top,      f.right,    f.bottom,   f.box_a[0], f.box_a[1],
                                f.box_a[2], f.box_a[3], f.box_b[0], f.box_b[1], f.box_b[2], f.box_b[3]};
        for (size_t i = 0; i < 12; ++i) out[r + i] = static_cast<uint8_t>(box[i]);
        put16(out, r + 12, words[fi]);
        put16(out, r + 14, f.hit_box ? 1 : 0);
        out[r + 16] = static_cast<uint8_t>(f.pieces.size());
        int tiles = 0;
        for (const SpritePiece& p : f.pieces) tiles += p.marker ? 0 : p.tiles_used();
        // Unless tile_count overrides it, the tile count is the sum of tiles_used over all pieces
        // that are not markers.
        out[r + 17] = static_cast<uint8_t>(f.tile_count >= 0 ? f.tile_count : tiles);
        put16(out, r + 18, l.lists[fi]);
        for (size_t k = 0; k < f.pieces.size(); ++k) {
            const SpritePiece& p = f.pieces[k];
            if (format_ == 32) {
                const size_t at = l.lists[fi] + 6 * k;
                out[at] = static_cast<uint8_t>(p.dx);
                out[at + 1] = static_cast<uint8_t>(p.dy);
                // Bit 14 marks not_own and bit 15 marks optional. A marker's attribute word is 0.
                put16(out, at + 2, p.size | p.flips | (p.not_own ? 0x4000u : 0u) | (p.optional ? 0x8000u : 0u));
                put16(out, at + 4, p.marker ? 0 : p.attribute);
            } else if (format_ == 20) {
                put16(out, l.lists[fi] + 2 + 4 * k, l.entries[fi][k]);
            } else {
                const size_t at = l.lists[fi] + 8 * k;
                put16(out, at, static_cast<uint16_t>(p.dx));
                put16(out, at + 2, static_cast<uint16_t>(p.dy));
                // Bits 4-7 hold tiles_used - 1, so a piece using 4 tiles adds 0x30 to its size and
                // flips.
                put16(out, at + 4, p.size | ((p.tiles_used() - 1) & 15) << 4 | p.flips);
                put16(out, at + 6, l.data[fi][k]);
            }
        }
    }
    return l;
}

std::vector<uint8_t> FrameTable::bytes() const { return layout().bytes; }

uint32_t FrameTable::place(uint32_t address) const {
    put_bytes(address, bytes());
    return address;
}

// Each query rebuilds the whole layout, so a loop of queries repeats the full build every time.
uint16_t FrameTable::piece_list_offset(int frame) const { return layout().lists.at(static_cast<size_t>(frame)); }

uint16_t FrameTable::tiles_offset(int frame, int piece) const {
    return layout().data.at(static_cast<size_t>(frame)).at(static_cast<size_t>(piece));
}

std::vector<uint8_t> FrameTable::piece_tiles(int frame, int piece) const {
    // Converts a frame and piece into the flat index. With frames of 2 and 3 pieces, frame 1,
    // piece 1 is index 3.
    int index = piece;
    for (int f = 0; f < frame; ++f) index += static_cast<int>(frames_.at(static_cast<size_t>(f)).pieces.size());
    return tiles_of(index);
}

// The raw tiles of the piece with that index in the table.
std::vector<uint8_t> FrameTable::tiles_of(int index) const {
    // Subtracts each frame's piece count until the index falls inside a frame. A marker gives
    // empty tiles, a shared piece follows same_tiles_as recursively, and an index past the end
    // gives empty tiles.
    int i = index;
    for (const SpriteFrame& f : frames_) {
        if (i >= static_cast<int>(f.pieces.size())) {
            i -= static_cast<int>(f.pieces.size());
            continue;
        }
        const SpritePiece& p = f.pieces[static_cast<size_t>(i)];
        if (p.marker) return {};
        if (p.same_tiles_as >= 0) return tiles_of(p.same_tiles_as);
        return own_tiles(p, index);
    }
    return {};
}

void SpriteRecord::place(uint8_t* r) const {
    zn::store8(r + 0, flags);
    zn::store8(r + 1, frame);
    zn::store32(r + 2, table);
    zn::store16(r + 6, tile);
    zn::store16(r + 8, tiles);
    zn::store8(r + 10, loaded);
    // Byte 11 is always zeroed, while bytes 12, 14 and 15 are left as they were.
    zn::store8(r + 11, 0);
    zn::store8(r + 13, first_child);
    zn::store8(r + 16, no_optional);
}

void SpriteRecord::place(uint32_t address) const { place(zn::host(address)); }

ScalerParams ScalerParams::same_size(uint16_t width, uint16_t height) {
    ScalerParams p;
    p.src_width = p.cols = p.width = width;
    p.src_height = p.rows = p.height = height;
    // Tile counts round up: a 20x12 source gives 3 tile columns and 2 tile rows.
    p.tile_cols = static_cast<uint16_t>((width + 7) / 8);
    p.tile_rows = static_cast<uint16_t>((height + 7) / 8);
    return p;
}

std::vector<uint8_t> ScalerParams::bytes() const {
    // Ten words sit at 0-19, the seven flags at 20-26, and the budget at 28-29. Bytes 27 and 30-37
    // stay zero.
    std::vector<uint8_t> out(38, 0);
    const uint16_t words[] = {src_width, src_height, first_col, first_row, cols,
                              rows,      tile_cols,  tile_rows, width,     height};
    for (size_t i = 0; i < std::size(words); ++i) put16(out, 2 * i, words[i]);
    const uint8_t flags[] = {clear_mode, table_key, mirror_x, mirror_y, transpose, scale, chunked};
    std::memcpy(out.data() + 20, flags, sizeof flags);
    put16(out, 28, budget);
    return out;
}

uint32_t ScalerParams::place(uint32_t address) const {
    put_bytes(address, bytes());
    return address;
}

namespace {

void put_tables(const std::function<void(uint32_t, uint8_t)>& put) {
    const auto word = [&](uint32_t a, uint32_t v) {
        put(a, static_cast<uint8_t>(v >> 8));
        put(a + 1, static_cast<uint8_t>(v));
    };
    for (uint8_t s = 0; s < 16; ++s) {
        // A size that is 2 cells wide and 3 high gets a tile count of 6 and a piece size of 16x24
        // pixels.
        const int w = sprite_cells_wide(s), h = sprite_cells_high(s);
        put(kRomTileCounts + s, static_cast<uint8_t>(w * h));
        put(kRomGridTileCounts + s, static_cast<uint8_t>(w * h));
        put(kRomPieceWidths + s, static_cast<uint8_t>(8 * w));
        put(kRomPieceHeights + s, static_cast<uint8_t>(8 * h));
        for (const DrawerTables& t : {kRomType32Tables, kRomType32ClipTables, kRomType24Tables, kRomType24ClipTables,
                                      kRomType32ChainTables, kRomType24ChainTables}) {
            word(t.xt + 2u * s, static_cast<uint32_t>(8 * w));
            word(t.yt + 2u * s, static_cast<uint32_t>(8 * h));
            // A table set whose tt is 0 gets no tile-count words.
            if (t.tt) word(t.tt + 2u * s, static_cast<uint32_t>(w * h));
        }
    }
    // Each nibble of b is doubled into a byte, so 0x3A becomes 0x3300 + 0xAA = 0x33AA.
    for (uint32_t b = 0; b < 256; ++b) word(kRomPixelPairs + 2 * b, (b >> 4) * 0x1100 + (b & 15) * 0x11);
    for (uint8_t i = 0; i < 4; ++i) {
        // For i from 0 to 3, mirror starts are 8, 16, 24 and 32, and the width bits are 0, 4, 8
        // and 12.
        put(kRomMirrorStart + i, static_cast<uint8_t>(8 * (i + 1)));
        put(kRomGridWidthBits + i, static_cast<uint8_t>(i << 2));
    }
}

}  // namespace

void put_sprite_tables() {
    put_tables([](uint32_t a, uint8_t v) { zn::rom_image[a] = v; });
}

void put_sprite_tables(RomBuilder& rom) {
    put_tables([&](uint32_t a, uint8_t v) { rom.byte(a, v); });
}

void put_bytes(uint32_t address, const std::vector<uint8_t>& bytes) {
    // Only the low 24 bits of the address decide. Addresses below kRomSize are copied into the ROM
    // image, and the emptiness check keeps an empty vector's data() away from memcpy.
    if ((address & 0xFFFFFF) < zn::kRomSize) {
        if (!bytes.empty()) std::memcpy(zn::rom_image + (address & 0xFFFFFF), bytes.data(), bytes.size());
        return;
    }
    uint8_t* at = zn::host(address);
    // Game memory is written byte by byte through store8.
    for (size_t i = 0; i < bytes.size(); ++i) zn::store8(at + i, bytes[i]);
}

SpriteEntryView sprite_entry(uint32_t list, uint32_t index) {
    // Each entry is 8 bytes: a word, two bytes and two words.
    const uint8_t* e = zn::host(list + 8 * index);
    return {zn::load16(e), zn::load8(e + 2), zn::load8(e + 3), zn::load16(e + 4), zn::load16(e + 6)};
}

FrameTable box_frames(int frames, std::array<int8_t, 4> box) {
    // A format 24 table in which every frame has one size-5 piece at (-8,-16) and both boxes set
    // to box.
    FrameTable t(24);
    for (int f = 0; f < frames; ++f)
        t.frame({.box_a = {box[0], box[1], box[2], box[3]},
                 .box_b = {box[0], box[1], box[2], box[3]},
                 .pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    return t;
}

}  // namespace zt
