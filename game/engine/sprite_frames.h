// What the sprite routines share about frame tables and their pieces:
// finding a frame's record, reading a piece of either layout into a sprite
// entry's terms, mirroring it by the record's flips and the clip window of
// the clipping drawers.  Internal to the sprite module.
#pragma once

#include <cstdint>

#include "extensions/widescreen.h"
#include "game/engine/sprite_data.h"
#include "runtime/arena.h"
#include "runtime/field_base.h"
#include "runtime/m68k_ops.h"
#include "runtime/memory.h"

namespace spr {

// The frame table a record names.  A record without one reads ROM address
// 0 as its table, as the cartridge's code does.
inline uint8_t* table_of(const uint8_t* record) { return zn::field_base(zn::load32(record + kRecTable)); }

inline uint8_t* frame_record(uint8_t* table, uint32_t frame) {
    return table + kTableHeader + kFrameRecordSize * frame;
}

// A frame that the table holds.  The cartridge's drawers never check; a
// frame past the end of its table (or a table with no frames) draws
// nothing here.
inline bool frame_in_table(const uint8_t* table, int32_t frame) {
    return frame >= 0 && frame < m68k::sx8(zn::load8(table + kTableFrames));
}

inline int32_t piece_count(const uint8_t* fr) { return m68k::sx8(zn::load8(fr + kFramePieces)); }
inline uint8_t* piece_list(uint8_t* table, const uint8_t* fr) { return table + zn::load16(fr + kFramePieceList); }

// A word of one of the cartridge's 16-entry tables by size nibble.
inline int32_t rom_word(uint32_t table, uint32_t size) {
    return m68k::sx16(zn::load16(zn::host(table + 2 * size)));
}

// The attribute bits a record gives every piece: flag bits 0-1 the palette
// line, bit 2 the priority, bits 3 and 4 the vertical and horizontal flip.
inline uint16_t base_attribute(uint8_t flags) {
    uint32_t base = (uint32_t{flags} << 13) & 0xFFFF;
    if (flags & kFlagFlipX) base |= 0x0800;
    if (flags & kFlagFlipY) base |= 0x1000;
    return static_cast<uint16_t>(base);
}

// One piece as a sprite entry: its size nibble, its offset from the
// sprite's origin and its attribute word.
struct Piece {
    uint8_t size;
    int32_t dx, dy;
    uint16_t attribute;
};

// A format-24/25 piece whose tiles start at `tile`.
inline Piece piece24(const uint8_t* p, uint32_t tile, uint16_t base) {
    const uint16_t info = zn::load16(p + kP24Info);
    return {static_cast<uint8_t>(info & kPieceSize), m68k::sx16(zn::load16(p + kP24Dx)),
            m68k::sx16(zn::load16(p + kP24Dy)),
            static_cast<uint16_t>((info & kPieceFlips) ^ ((tile & 0x7FF) | base))};
}
inline bool marker24(const uint8_t* p) { return zn::load16(p + kP24Data) == 0; }

// A format-32 piece: its VRAM tile is in the piece itself.  The dy byte
// reaches from -192 to 63.
inline Piece piece32(const uint8_t* p, uint16_t base) {
    const uint16_t info = zn::load16(p + kP32Info);
    const uint32_t b = zn::load8(p + kP32Dy);
    return {static_cast<uint8_t>(info & kPieceSize), m68k::sx8(zn::load8(p + kP32Dx)),
            b < 64 ? static_cast<int32_t>(b) : static_cast<int32_t>(b) - 256,
            static_cast<uint16_t>(((info & kPieceFlips) ^ (base & 0xF800)) | zn::load16(p + kP32Attr))};
}

// Mirrors a piece's offset by the record's flips, with the drawer's own
// tables; a piece's own flip bits change only its attribute.
inline void mirror(Piece& piece, uint8_t flags, const DrawerTables& tables) {
    if (flags & kFlagFlipX) piece.dx = -(piece.dx + rom_word(tables.xt, piece.size));
    if (flags & kFlagFlipY) piece.dy = -(piece.dy + rom_word(tables.yt, piece.size));
}

// The next piece's first tile, after a format-24/25 piece with attribute a.
inline uint32_t next_tile(uint16_t attribute, const DrawerTables& tables, uint8_t size) {
    return static_cast<uint32_t>(attribute + rom_word(tables.tt, size)) & 0x7FF;
}

// The clip window of a piece's top-left corner in sprite-table
// coordinates; 96 lets a piece of up to 32 pixels reach in from the left or
// top edge, and the 16:9 view widens it sideways.
inline bool in_clip_window(int32_t x, int32_t y) {
    return x >= kClipLeft - ws_left_extent() && x <= kClipRight + ws_right_extent() && y >= kClipTop &&
           y <= kClipBottom;
}

}  // namespace spr
