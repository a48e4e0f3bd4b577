// Drawing the tile maps into the planes.  A plane holds a 64 x 32-cell
// window of its map (512 x 256 pixels); as the camera moves, the streaming
// routines write the tile rows and columns that enter the window, so that the
// view always lies inside it.  The fg map draws into plane A, the bg map
// into plane B; the A and B twins of each writer differ only in that.
//
// A cell's name-table word comes from the stored tile word of the block
// definition and the block's map entry: the entry's flips mirror the block
// (and toggle each tile's own flips), its priority bit toggles each tile's
// priority, and the map's attribute base adds the first VRAM tile, the
// palette line and the priority of the whole map.
#include <algorithm>

#include "extensions/widescreen.h"
#include "game/engine/engine_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/field_base.h"
#include "runtime/m68k_ops.h"

namespace {

using m68k::sx16;

constexpr uint16_t kAutoIncRow = 0x8F80;  // register 15 = 128: each data write moves down a plane row
constexpr uint16_t kAutoIncCell = 0x8F02;

// The flips of the entry move to the tile's flip bits; palette and priority
// come from the attribute base, the priority inverted by the entry's.
uint16_t pattern(uint16_t entry, uint16_t attr) {
    uint16_t p = static_cast<uint16_t>((entry & kEntryFlips) << 2 | (attr & 0xE000));
    if (entry & kEntryPriority) p ^= 0x8000;
    return p;
}

// The word the row and column writers send.
uint16_t cell_word(uint16_t tile, uint16_t entry, uint16_t attr) {
    return static_cast<uint16_t>((tile ^ pattern(entry, attr)) + (attr & 0x07FF));
}

// A block's definition.  Without definitions (a null reference) the tiles
// come from the cartridge's first bytes, as the 68000 read them.
const uint8_t* block_def(const uint8_t* defs, uint16_t entry) {
    return zn::field_base(defs) + kBlockDefSize * (entry & kEntryBlock);
}

void set_cell(uint32_t plane, int32_t row, int32_t col) {
    vdp_control_write_long(vram_write(plane + 2 * (kPlaneCols * row + col)));
}

int32_t reach() { return ws_activation_reach(); }

// The fg row is 44 cells while the wide view is off and the level streams
// narrow; the bg likewise when it is narrow and does not repeat sideways.
bool fg_narrow() { return zn::load8(g_MapStreamNarrow) && reach() == 0; }
bool bg_narrow_row() { return !zn::load8(g_BgWrapX) && zn::load8(g_BgNarrow) && reach() == 0; }
bool bg_narrow() { return zn::load8(g_BgNarrow) && reach() == 0; }

// A block that starts past the plane row's end continues at its start.
void wrap_column(const MapSet& set, int16_t vrow, int16_t* vcol) {
    if (*vcol < static_cast<int16_t>(kPlaneCols)) return;
    *vcol = static_cast<int16_t>(*vcol - kPlaneCols);
    set_cell(set.plane, vrow, *vcol);
}

void wrap_row(const MapSet& set, int16_t* vrow, int16_t vcol) {
    if (*vrow < static_cast<int16_t>(kPlaneRows)) return;
    *vrow = static_cast<int16_t>(*vrow - kPlaneRows);
    set_cell(set.plane, *vrow, vcol);
}

// Four cells of tile row r of a block, mirrored as its entry says, as two
// long writes.
void put_row_block(const MapSet& set, uint8_t* defs, uint16_t entry, int16_t r, int16_t vrow, int16_t* vcol) {
    wrap_column(set, vrow, vcol);
    const uint16_t attr = zn::load16(set.attr);
    const uint8_t* row = block_def(defs, entry) + 8 * ((entry & kEntryVFlip) ? 3 - r : r);
    uint32_t w[4];
    for (int c = 0; c < 4; ++c) w[c] = cell_word(zn::load16(row + 2 * c), entry, attr);
    if (entry & kEntryHFlip) {
        vdp_data_write_long(w[3] << 16 | w[2]);
        vdp_data_write_long(w[1] << 16 | w[0]);
    } else {
        vdp_data_write_long(w[0] << 16 | w[1]);
        vdp_data_write_long(w[2] << 16 | w[3]);
    }
}

// Screen tiles from..to-1 of tile row r of a block, one word each.
void put_row_part(const MapSet& set, uint8_t* defs, uint16_t entry, int16_t r, int16_t from, int16_t to,
                  int16_t vrow, int16_t* vcol) {
    wrap_column(set, vrow, vcol);
    const uint16_t attr = zn::load16(set.attr);
    const uint8_t* row = block_def(defs, entry) + 8 * ((entry & kEntryVFlip) ? 3 - r : r);
    for (int32_t i = from; i < to; ++i) {
        const int32_t c = (entry & kEntryHFlip) ? 3 - i : i;
        vdp_data_write_word(cell_word(zn::load16(row + 2 * c), entry, attr));
    }
}

// Screen rows from..to-1 of tile column c of a block, going down the plane.
void put_col_block(const MapSet& set, uint8_t* defs, uint16_t entry, int16_t c, int16_t from, int16_t to,
                   int16_t* vrow, int16_t vcol) {
    wrap_row(set, vrow, vcol);
    const uint16_t attr = zn::load16(set.attr);
    const uint8_t* column = block_def(defs, entry) + 2 * ((entry & kEntryHFlip) ? 3 - c : c);
    for (int32_t i = from; i < to; ++i) {
        const int32_t r = (entry & kEntryVFlip) ? 3 - i : i;
        vdp_data_write_word(cell_word(zn::load16(column + 8 * r), entry, attr));
    }
}

// Map tile row ty from map tile column tx on, into plane row vrow from
// plane column vcol: the rest of the first block, whole blocks, and the
// start of the last one; 64 cells, or 44 when narrow.
void draw_row(const MapSet& set, bool bg, uint8_t* block_map, uint8_t* defs, int16_t tx, int16_t ty, int16_t vrow,
              int16_t vcol) {
    const auto put_part = bg ? Map_PutRowPartB : Map_PutRowPartA;
    const auto put_block = bg ? Map_PutRowBlockB : Map_PutRowBlockA;
    const int32_t blocks = (bg ? bg_narrow_row() : fg_narrow()) ? 10 : 15;
    set_cell(set.plane, vrow, vcol);
    const int32_t bx = tx >> 2, by = ty >> 2;
    const int16_t r = ty & 3, first = tx & 3;
    int16_t col = vcol;
    put_part(defs, map_entry(block_map, set, bx, by), r, first, 4, vrow, &col);
    col = static_cast<int16_t>(col + 4 - first);
    for (int32_t k = 1; k <= blocks; ++k) {
        put_block(defs, map_entry(block_map, set, bx + k, by), r, vrow, &col);
        col = static_cast<int16_t>(col + 4);
    }
    if (first != 0) put_part(defs, map_entry(block_map, set, bx + blocks + 1, by), r, 0, first, vrow, &col);
}

// 32 tiles of map tile column tx from map tile row ty on, down plane
// column vcol from plane row vrow.
void draw_column(const MapSet& set, bool bg, uint8_t* block_map, uint8_t* defs, int16_t tx, int16_t ty,
                 int16_t vrow, int16_t vcol) {
    const auto put_block = bg ? Map_PutColBlockB : Map_PutColBlockA;
    vdp_control_write_word(kAutoIncRow);
    set_cell(set.plane, vrow, vcol);
    const int32_t bx = tx >> 2, by = ty >> 2;
    const int16_t c = tx & 3, first = ty & 3;
    int16_t row = vrow;
    put_block(defs, map_entry(block_map, set, bx, by), c, first, 4, &row, vcol);
    row = static_cast<int16_t>(row + 4 - first);
    for (int32_t k = 1; k <= 7; ++k) {
        put_block(defs, map_entry(block_map, set, bx, by + k), c, 0, 4, &row, vcol);
        row = static_cast<int16_t>(row + 4);
    }
    if (first != 0) put_block(defs, map_entry(block_map, set, bx, by + 8), c, 0, first, &row, vcol);
    vdp_control_write_word(kAutoIncCell);
}

// The rows that enter the window as the view moves up or down.  The window's
// top ends between 31 pixels above the view's top and the view's top; the fg
// window stops at the map's bottom.
void stream_rows(const MapSet& set, bool bg) {
    const auto draw = bg ? Map_DrawRowB : Map_DrawRowA;
    uint8_t* block_map = zn::load_ptr(set.block_map);
    uint8_t* defs = zn::load_ptr(set.defs);
    const bool draw_off = zn::load8(g_MapDrawOff) != 0;
    const int32_t x = sx16(zn::load16(set.stream_x));
    int32_t y = sx16(zn::load16(set.stream_y));
    const int16_t tx = static_cast<int16_t>(x >> 3);
    int32_t ty = y >> 3;
    const int16_t vcol = static_cast<int16_t>(((x + sx16(zn::load16(set.adj_x))) >> 3) & 63);
    int32_t vrow = ((y + sx16(zn::load16(set.adj_y))) >> 3) & 31;
    const int32_t d = sx16(static_cast<uint32_t>(y) - zn::load16(set.scroll_y));

    if (d >= 0) {  // the view reaches above the window
        const int32_t n = std::min(y >> 3, (d + 7) >> 3);
        for (int32_t i = 0; i < n; ++i) {
            y -= 8;
            zn::store16(set.stream_y, static_cast<uint32_t>(y));
            --ty;
            vrow = (vrow - 1) & 31;
            if (!draw_off) draw(block_map, defs, tx, static_cast<int16_t>(ty), static_cast<int16_t>(vrow), vcol);
        }
        return;
    }
    if (d >= -24) return;
    int32_t n = (-d - 24) >> 3;
    if (!bg) {
        const int32_t room = (sx16(zn::load16(g_FgMapExtraH)) - y) >> 3;
        n = room > 0 ? std::min(n, room) : 0;
    }
    ty += 32;
    for (int32_t i = 0; i < n; ++i) {
        // The row below the window goes where the window's top row leaves.
        if (!draw_off) draw(block_map, defs, tx, static_cast<int16_t>(ty), static_cast<int16_t>(vrow), vcol);
        y += 8;
        zn::store16(set.stream_y, static_cast<uint32_t>(y));
        ++ty;
        vrow = (vrow + 1) & 31;
    }
}

// The columns that enter the window as the view (widened by the 16:9
// reach on each side) moves left or right.  The fg window stops at the
// map's right end.
void stream_columns(const MapSet& set, bool bg) {
    const auto draw = bg ? Map_DrawColumnB : Map_DrawColumnA;
    uint8_t* block_map = zn::load_ptr(set.block_map);
    uint8_t* defs = zn::load_ptr(set.defs);
    const bool draw_off = zn::load8(g_MapDrawOff) != 0;
    const int32_t w = reach();
    int32_t x = sx16(zn::load16(set.stream_x));
    const int32_t y = sx16(zn::load16(set.stream_y));
    int32_t tx = x >> 3;
    int32_t vcol = ((x + sx16(zn::load16(set.adj_x))) >> 3) & 63;
    const int16_t ty = static_cast<int16_t>(y >> 3);
    const int16_t vrow = static_cast<int16_t>(((y + sx16(zn::load16(set.adj_y))) >> 3) & 31);
    const int32_t d = sx16(static_cast<uint32_t>(x + w) - zn::load16(set.scroll_x));

    if (d >= 0) {  // the view reaches left of the window
        const int32_t n = std::min(x >> 3, (d + 7) >> 3);
        for (int32_t i = 0; i < n; ++i) {
            x -= 8;
            zn::store16(set.stream_x, static_cast<uint32_t>(x));
            --tx;
            vcol = (vcol - 1) & 63;
            if (!draw_off) draw(block_map, defs, static_cast<int16_t>(tx), ty, vrow, static_cast<int16_t>(vcol));
        }
        return;
    }
    const bool narrow = bg ? bg_narrow() : fg_narrow();
    const int32_t window = narrow ? 44 : 64;
    const int32_t slack = narrow ? 24 : 184;
    tx += window;
    vcol += window;
    const int32_t d2 = d + slack - 2 * w;
    if (d2 >= 0) return;
    int32_t n = -d2 >> 3;
    if (!bg) {
        const int32_t room = (sx16(zn::load16(g_FgMapExtraW)) - x + (narrow ? 192 : 0)) >> 3;
        n = std::min(n, std::max(room, 0));
    }
    vcol &= 63;
    for (int32_t i = 0; i < n; ++i) {
        if (!draw_off) draw(block_map, defs, static_cast<int16_t>(tx), ty, vrow, static_cast<int16_t>(vcol));
        x += 8;
        zn::store16(set.stream_x, static_cast<uint32_t>(x));
        ++tx;
        vcol = (vcol + 1) & 63;
    }
}

}  // namespace

void Map_PutRowBlockA_body(uint8_t* defs, uint16_t entry, int16_t r, int16_t vrow, int16_t* vcol) {
    put_row_block(kFgSet, defs, entry, r, vrow, vcol);
}
void Map_PutRowBlockB_body(uint8_t* defs, uint16_t entry, int16_t r, int16_t vrow, int16_t* vcol) {
    put_row_block(kBgSet, defs, entry, r, vrow, vcol);
}

void Map_PutRowPartA_body(uint8_t* defs, uint16_t entry, int16_t r, int16_t from, int16_t to, int16_t vrow,
                          int16_t* vcol) {
    put_row_part(kFgSet, defs, entry, r, from, to, vrow, vcol);
}
void Map_PutRowPartB_body(uint8_t* defs, uint16_t entry, int16_t r, int16_t from, int16_t to, int16_t vrow,
                          int16_t* vcol) {
    put_row_part(kBgSet, defs, entry, r, from, to, vrow, vcol);
}

void Map_DrawRowA_body(uint8_t* block_map, uint8_t* defs, int16_t tx, int16_t ty, int16_t vrow, int16_t vcol) {
    draw_row(kFgSet, false, block_map, defs, tx, ty, vrow, vcol);
}
void Map_DrawRowB_body(uint8_t* block_map, uint8_t* defs, int16_t tx, int16_t ty, int16_t vrow, int16_t vcol) {
    draw_row(kBgSet, true, block_map, defs, tx, ty, vrow, vcol);
}

void Map_PutColBlockA_body(uint8_t* defs, uint16_t entry, int16_t c, int16_t from, int16_t to, int16_t* vrow,
                           int16_t vcol) {
    put_col_block(kFgSet, defs, entry, c, from, to, vrow, vcol);
}
void Map_PutColBlockB_body(uint8_t* defs, uint16_t entry, int16_t c, int16_t from, int16_t to, int16_t* vrow,
                           int16_t vcol) {
    put_col_block(kBgSet, defs, entry, c, from, to, vrow, vcol);
}

void Map_DrawColumnA_body(uint8_t* block_map, uint8_t* defs, int16_t tx, int16_t ty, int16_t vrow, int16_t vcol) {
    draw_column(kFgSet, false, block_map, defs, tx, ty, vrow, vcol);
}
void Map_DrawColumnB_body(uint8_t* block_map, uint8_t* defs, int16_t tx, int16_t ty, int16_t vrow, int16_t vcol) {
    draw_column(kBgSet, true, block_map, defs, tx, ty, vrow, vcol);
}

// The camera's row hook: the fg, then the bg unless it has none or repeats
// vertically (a repeating bg is drawn once at set-up).
void Map_StreamRows_body() {
    stream_rows(kFgSet, false);
    if (zn::load8(g_BgMapPresent) && !zn::load8(g_BgWrapY)) stream_rows(kBgSet, true);
}

// The camera's column hook, likewise for horizontal moves.
void Map_StreamColumns_body() {
    stream_columns(kFgSet, false);
    if (zn::load8(g_BgMapPresent) && !zn::load8(g_BgWrapX)) stream_columns(kBgSet, true);
}

// After a block edit: the block's tiles that lie in the streamed window are
// drawn again, each address-and-data pair with interrupts masked (the
// V-blank routine drives the same ports).  A block far from the camera is
// left alone; it is drawn when it streams in.
void Map_RedrawBlock_body(int16_t bx, int16_t by, uint16_t bg) {
    const MapSet& set = bg ? kBgSet : kFgSet;
    const int32_t margin = (bg ? bg_narrow() : fg_narrow()) ? 32 : 192;
    const int32_t cx = sx16(zn::load16(g_CameraX)), cy = sx16(zn::load16(g_CameraY));
    const int32_t px = 32 * bx, py = 32 * by;
    if (px < cx - margin || px > cx + margin + 320) return;
    if (py < cy - 32 || py > cy + 256) return;

    const uint16_t entry = map_entry(zn::load_ptr(set.block_map), set, bx, by);
    const uint8_t* def = block_def(zn::load_ptr(set.defs), entry);
    const uint16_t attr = zn::load16(set.attr);
    const int32_t top = sx16(zn::load16(set.stream_y)) >> 3, left = sx16(zn::load16(set.stream_x)) >> 3;
    const int32_t adj_row = sx16(zn::load16(set.adj_y)) >> 3, adj_col = sx16(zn::load16(set.adj_x)) >> 3;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t r = 4 * by + i;
        if (r < top || r > top + 31) continue;
        for (int32_t j = 0; j < 4; ++j) {
            const int32_t c = 4 * bx + j;
            if (c < left || c > left + 63) continue;
            const int32_t sr = (entry & kEntryVFlip) ? 3 - i : i;
            const int32_t sc = (entry & kEntryHFlip) ? 3 - j : j;
            const uint16_t tile = zn::load16(def + 8 * sr + 2 * sc);
            Sys_IntsOff();
            set_cell(set.plane, (adj_row + r) & 31, (adj_col + c) & 63);
            vdp_data_write_word(static_cast<uint16_t>((tile + (attr & 0x07FF)) ^ pattern(entry, attr)));
            Sys_IntsOn();
        }
    }
}
