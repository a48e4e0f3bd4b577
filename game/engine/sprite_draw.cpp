// The sprite drawers: a sprite record at a screen position becomes entries
// of the frame's hardware sprite list.
//
// Spr_Draw brings the record's frame into VRAM, notes the sprite for the HD
// renderer and picks a drawer by the table's format (32 resident, 24 and 25
// per-frame art), by whether the record carries linked objects (the chain
// drawers of sprite_chain.cpp) and by whether the frame's box lies wholly
// inside the view.  A sprite inside is written without a test per piece,
// as many pieces as the list has room for (the last may land on the sink);
// any other is clipped piece by piece and stops at the list's last
// displayable entry.  Pieces that find no room are counted as dropped.
#include <algorithm>

#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_frames.h"
#include "game/engine/sprite_routines.h"
#include "hd/hd_hooks.h"
#include "platform/present.h"
#include "runtime/mem_helpers.h"

namespace {

using spr::Piece;

enum class Layout { type24, type32 };
enum class Clip { none, per_piece };

// The drawers' common frame: the record's loaded frame, when the table
// holds it.
struct Frame {
    uint8_t* table;
    uint8_t* record;  // its FrameRecord
    int32_t pieces;
};

bool loaded_frame(uint8_t* rec, Frame& frame) {
    frame.table = spr::table_of(rec);
    const int32_t f = m68k::sx8(zn::load8(rec + kRecLoaded));
    if (!spr::frame_in_table(frame.table, f)) return false;
    frame.record = spr::frame_record(frame.table, static_cast<uint32_t>(f));
    frame.pieces = spr::piece_count(frame.record);
    return true;
}

void put(uint8_t* entry, int32_t x, int32_t y, const Piece& piece) {
    zn::store16(entry + kEntryY, static_cast<uint32_t>(y));
    zn::store8(entry + kEntryCells, piece.size);
    zn::store16(entry + kEntryAttr, piece.attribute);
    zn::store16(entry + kEntryX, static_cast<uint32_t>(x));
}

// The four drawers: the record's frame at sprite-table position (X, Y),
// format-24/25 tiles running from `tile`.
template <Layout L, Clip C>
void draw(uint8_t* rec, int16_t X, int16_t Y, uint16_t tile, const DrawerTables& tables) {
    present_mark_sprite(rec, X, Y);
    const uint8_t flags = zn::load8(rec + kRecFlags);
    const SpriteList list = sprite_list();
    const int32_t index = m68k::sx16(zn::load16(g_SprIndex));
    Frame frame;
    if (!loaded_frame(rec, frame)) return;
    // Room: the unclipped drawers write at most up to the sink; the clipped
    // ones need a displayable entry left and look for the end as they go.
    int32_t count = frame.pieces;
    const int32_t room = static_cast<int32_t>(list.cap) - index;
    if (room < 1) {
        P34_CountDroppedSprites(count);
        return;
    }
    if (C == Clip::none && count >= room) {
        P34_CountDroppedSprites(count - room);
        count = room;
    }

    const uint16_t base = spr::base_attribute(flags);
    const uint8_t* p = spr::piece_list(frame.table, frame.record);
    uint8_t* last = zn::load_ptr(g_SprWritePtr);
    uint32_t written = 0;
    uint32_t t = tile;
    for (int32_t k = 0; k < count; ++k) {
        Piece piece;
        if constexpr (L == Layout::type24) {
            piece = spr::piece24(p, t, base);
            t = spr::next_tile(piece.attribute, tables, piece.size);
            p += kPiece24Size;
        } else {
            piece = spr::piece32(p, base);
            p += kPiece32Size;
        }
        spr::mirror(piece, flags, tables);
        const int32_t x = m68k::sx16(X + piece.dx), y = m68k::sx16(Y + piece.dy);
        if constexpr (C == Clip::per_piece) {
            if (!spr::in_clip_window(x, y)) continue;
        }
        last += kEntryBytes;
        put(last, x, y, piece);
        ++written;
        if constexpr (C == Clip::per_piece) {
            if (zn::load8(last + kEntryLink) == list.cap) {
                P34_CountDroppedSprites(count - k - 1);
                break;
            }
        }
    }
    if (written == 0) return;
    zn::store16(g_SprIndex, static_cast<uint32_t>(index) + written);
    zn::store_addr32(g_SprWritePtr, last);
}

// The VRAM tiles a frame uses, for the HD renderer: resident art by its
// pieces of its own art, per-frame art by the record's area.  Empty
// (last < first) for any other format.
void tile_range(uint8_t format, const Frame& frame, uint32_t tile, int32_t& first, int32_t& last) {
    first = 0x7FFF;
    last = -1;
    if (format == kFormatResident) {
        const uint8_t* p = spr::piece_list(frame.table, frame.record);
        for (int32_t k = 0; k < frame.pieces; ++k, p += kPiece32Size) {
            const uint16_t info = zn::load16(p + kP32Info);
            if (info & kPieceNotOwn) continue;
            const int32_t t = zn::load16(p + kP32Attr) & 0x7FF;
            const int32_t cells = (((info >> 2) & 3) + 1) * ((info & 3) + 1);
            first = std::min(first, t);
            last = std::max(last, t + cells - 1);
        }
    } else if (format == kFormatRaw || format == kFormatPacked) {
        first = static_cast<int32_t>(tile);
        last = static_cast<int32_t>(tile) + zn::load8(frame.record + kFrameTileCount) - 1;
    }
}

// Wholly inside the 4:3 view: the frame's box (unmirrored) at the screen
// position, its top below row 0.  With a wide view every sprite is clipped.
bool inside(const uint8_t* fr, int16_t x, int16_t y) {
    const auto edge = [&](uint32_t i, int16_t at) { return m68k::sx16(at + m68k::sx8(zn::load8(fr + kFrameBox + i))); };
    return ws_activation_reach() == 0 && edge(0, x) >= 0 && edge(2, x) <= kViewWidth && edge(1, y) > 0 &&
           edge(3, y) <= kViewHeight;
}

}  // namespace

void Spr_Draw_body(uint8_t* rec, int16_t x, int16_t y) {
    const uint16_t tile = zn::load16(rec + kRecTile);
    if (!(zn::load8(rec + kRecFlags) & kFlagLoaded)) Spr_UploadFrame(rec, 0);
    Frame frame;
    if (!loaded_frame(rec, frame)) return;
    const uint8_t format = zn::load8(frame.table + kTableFormat);
    int32_t first, last;
    tile_range(format, frame, tile, first, last);
    if (last >= first)
        hd_note_sprite(x, y, m68k::sx8(zn::load8(rec + kRecFlags)), zn::load32(rec + kRecTable),
                       zn::load8(rec + kRecLoaded), format, first, last);

    const bool chain = zn::load8(rec + kRecFirstChild) != kNoObject;
    const auto X = static_cast<int16_t>(x + kScreenOffset), Y = static_cast<int16_t>(y + kScreenOffset);
    if (format == kFormatResident) {
        if (chain)
            Spr_DrawType32Chain(rec, X, Y, tile);
        else if (inside(frame.record, x, y))
            Spr_DrawType32(rec, X, Y, tile);
        else
            Spr_DrawType32Clipped(rec, X, Y, tile);
    } else if (format == kFormatRaw || format == kFormatPacked) {
        if (chain)
            Spr_DrawType24Chain(rec, x, y, tile);
        else if (inside(frame.record, x, y))
            Spr_DrawType24(rec, X, Y, tile);
        else
            Spr_DrawType24Clipped(rec, X, Y, tile);
    }
}

void Spr_DrawType32_body(uint8_t* rec, int16_t x, int16_t y, uint16_t tile) {
    draw<Layout::type32, Clip::none>(rec, x, y, tile, kRomType32Tables);
}
void Spr_DrawType32Clipped_body(uint8_t* rec, int16_t x, int16_t y, uint16_t tile) {
    draw<Layout::type32, Clip::per_piece>(rec, x, y, tile, kRomType32ClipTables);
}
void Spr_DrawType24_body(uint8_t* rec, int16_t x, int16_t y, uint16_t tile) {
    draw<Layout::type24, Clip::none>(rec, x, y, tile, kRomType24Tables);
}
void Spr_DrawType24Clipped_body(uint8_t* rec, int16_t x, int16_t y, uint16_t tile) {
    draw<Layout::type24, Clip::per_piece>(rec, x, y, tile, kRomType24ClipTables);
}
