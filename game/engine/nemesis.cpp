// Nemesis: the cartridge's packed tile art.
//
// Art is a run-length code of 4-bit pixels.  The packed data is a code list
// and a bit stream:
//
//   code list   pairs of bytes (L, V), ended by a byte 255 in place of L.  L
//               is a code length of 1 to 8 bits; the pairs are in canonical
//               order, so that 2^(8 - L) consecutive entries per pair of a
//               256-entry table give each 8-bit prefix of the stream its
//               code.  V: bits 4-7 run length - 1 (1 to 16 pixels), bits 0-3
//               the colour.
//   bit stream  most significant bit first.  Eight bits of $FC or more (the
//               prefix 111111) are an escape: 6 bits, then an 8-bit V inline.
//
// The pixels fill 8-pixel rows, one big-endian long each with the leftmost
// pixel in the top nibble (the VDP's tile layout); eight rows make a tile.
// A row writer takes each finished row: to the VDP data port, to RAM, or to
// the VDP through a bit set that says which tiles to write.  The caller
// gives the number of rows; the decoder stops when the writer has taken the
// last one, even in the middle of a run.
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/nemesis_data.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"

namespace {

// The decoder's three pixel masks.  The cartridge keeps them as tables of
// longs (colour patterns at ROM $15F456, the p rightmost pixels at $15F496,
// pixel p - 1 alone at $15F51C); their values follow from those roles.
constexpr uint32_t colour_in_all_pixels(uint32_t colour) { return colour * 0x11111111u; }
constexpr uint32_t rightmost_pixels(uint32_t p) { return p >= 8 ? 0xFFFFFFFFu : (1u << (4 * p)) - 1; }
constexpr uint32_t pixel_alone(uint32_t p) { return 0xFu << (4 * (p - 1)); }

// The bit reader of the decoder: n valid bits at the bottom of the buffer,
// topped up by a byte whenever fewer than 9 remain.
struct BitReader {
    uint8_t* stream;
    uint32_t buffer;
    uint32_t valid;

    uint32_t peek8() const { return (buffer >> (valid - 8)) & 0xFF; }
    void drop(uint32_t bits) {
        valid -= bits;
        if (valid < 9) {
            buffer = (buffer << 8) | zn::load8(stream++);
            valid += 8;
        }
    }
};

// The row writer of a decoding mode: 0 RAM, 1 VDP, any other the VDP
// through a tile mask.
bool put_row(uint16_t mode, uint32_t row, uint16_t* counter, uint32_t* cursor, uint16_t* skip, uint8_t* mask) {
    if (mode == 0) return Nem_PutRowRam(row, counter, cursor) != 0;
    if (mode == 1) return Nem_PutRowVdp(row, counter) != 0;
    return Nem_PutRowMasked(row, counter, skip, mask) != 0;
}

}  // namespace

// Fills the 256-word lookup table, entry = (L << 8) | V, and returns the
// address after the terminator, where the bit stream begins.  A canonical
// code list never fills more than the table; callers keep the table in a
// 256-word array, so a list that would go on past it ends the program.
uint8_t* Nem_BuildTable_body(uint8_t* code_list, uint8_t* table) {
    const uint32_t list_at = zn::addr(code_list) & 0xFFFFFF;
    uint32_t entry = 0;
    for (;;) {
        const uint32_t length = zn::load8(code_list++);
        if (length == 255) return code_list;
        const uint32_t value = zn::load8(code_list++);
        // Lengths are 1 to 8 in the cartridge's data; a longer one takes one entry.
        const uint32_t entries = length >= 8 ? 1u : 1u << (8 - length);
        if (entry + entries > kNemTableEntries)
            native_fatal("Nem_BuildTable: the code list at $%06X fills more than the code table's %u entries",
                         list_at, kNemTableEntries);
        for (uint32_t i = 0; i < entries; ++i, ++entry) zn::store16(table + 2 * entry, length << 8 | value);
    }
}

// Unpacks `rows` rows.  mode 0: dest is a RAM address; mode 1: a VRAM byte
// address; any other: a VRAM byte address, and mask the bit set of tiles to
// write (tile 0 is always written).
void Nem_Decode_body(uint8_t* stream, uint8_t* table, uint16_t rows, uint16_t mode, uint32_t dest, uint8_t* mask) {
    if (mode != 0) {
        vdp_control_write_long((((dest & 0x3FFF) | 0x4000) << 16) | ((dest >> 14) & 3));
        if (mode != 1) {
            zn::store16(kNemRowsLeft, 8);
            zn::store16(kNemTileIndex, 0);
        }
    }
    const uint32_t first16 = static_cast<uint32_t>(zn::load8(stream)) << 8 | zn::load8(stream + 1);
    uint16_t counter = rows;
    uint32_t cursor = dest;
    uint16_t skip = 0;
    Nem_DecodeLoop(stream + 2, table, first16, 16, 8, 0, mode, &counter, &cursor, &skip, mask);
}

// The decoder proper: reads codes, places runs into rows and hands every
// finished row to the mode's writer until the writer says the last row is
// done.  `pixels_left` counts the pixels still free in `row`.
void Nem_DecodeLoop_body(uint8_t* stream, uint8_t* table, uint32_t buffer, uint16_t valid, uint16_t pixels_left,
                         uint32_t row, uint16_t mode, uint16_t* counter, uint32_t* cursor, uint16_t* skip,
                         uint8_t* mask) {
    BitReader bits{stream, buffer, valid};
    uint32_t p = pixels_left;
    uint32_t r = row;
    for (;;) {
        // The next code: a table entry, or the escape with its inline value.
        uint32_t v;
        const uint32_t m = bits.peek8();
        if (m < 0xFC) {
            const uint32_t e = zn::load16(table + 2 * m);
            bits.drop(e >> 8);
            v = e & 0xFF;
        } else {
            bits.drop(6);
            v = bits.peek8();
            bits.drop(8);
        }
        uint32_t t = (v >> 4) + 1;
        const uint32_t colour = v & 0xF;

        if (colour == 0) {
            // Colour 0 only moves the position: fill out rows as they end.
            while (t >= p) {
                if (put_row(mode, r, counter, cursor, skip, mask)) return;
                r = 0;
                t -= p;
                p = 8;
            }
            p -= t;
            continue;
        }

        const uint32_t pattern = colour_in_all_pixels(colour);
        if (t == 1) {
            r |= pattern & pixel_alone(p);
            if (--p == 0) {
                if (put_row(mode, r, counter, cursor, skip, mask)) return;
                r = 0;
                p = 8;
            }
            continue;
        }
        // A longer run: one mask operation per row it touches.
        uint32_t u = rightmost_pixels(p);
        while (t >= p) {
            r |= u & pattern;
            if (put_row(mode, r, counter, cursor, skip, mask)) return;
            r = 0;
            t -= p;
            p = 8;
            u = rightmost_pixels(8);
            if (t == 0) break;
        }
        if (t != 0) {  // fewer than p pixels left: they end inside this row
            r |= (u - rightmost_pixels(p - t)) & pattern;
            p -= t;
        }
    }
}

// One row to the VDP data port.  True when it was the last row.
uint8_t Nem_PutRowVdp_body(uint32_t row, uint16_t* counter) {
    vdp_data_write_long(row);
    return --*counter == 0;
}

// One row to RAM at the cursor, big-endian.  True when it was the last row.
uint8_t Nem_PutRowRam_body(uint32_t row, uint16_t* counter, uint32_t* cursor) {
    zn::store32(zn::host(*cursor), row);
    *cursor += 4;
    return --*counter == 0;
}

// One row to the VDP unless the current tile is masked off.  Every row
// counts; after the last row of a tile the next tile's mask bit decides
// whether its rows are written.  Skipped tiles write nothing, so the VRAM
// address does not move and the written tiles lie next to one another.
// The mask has a bit for each of VRAM's tiles: art of more tiles ends the
// program rather than read past it.
uint8_t Nem_PutRowMasked_body(uint32_t row, uint16_t* counter, uint16_t* skip, uint8_t* mask) {
    if (!*skip) vdp_data_write_long(row);
    if (--*counter == 0) return 1;
    uint8_t* rows_left = kNemRowsLeft;
    uint8_t* tile = kNemTileIndex;
    zn::store16(rows_left, zn::load16(rows_left) - 1u);
    if (zn::load16(rows_left) == 0) {
        const uint32_t index = zn::load16(tile) + 1u;
        zn::store16(tile, index);
        zn::store16(rows_left, 8);
        const uint32_t i = index & 0xFFFF;
        if (i >= kNemMaskTiles)
            native_fatal("Nem_PutRowMasked: tile %u is beyond the tile set's %u entries", i, kNemMaskTiles);
        *skip = (zn::load8(mask + (i >> 3)) & (1u << (i & 7))) == 0;
    }
    return 0;
}
