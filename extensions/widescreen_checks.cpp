// The 16:9 view's self-checks: every wide picture of the level loop is
// compared with what the view should show (the planes' extra columns hold
// the level's map, no sprite is lost or wrapped round by the shift, the HUD
// stands where the wide layout puts it, bars only where the level ends),
// counted, and reported in the exit report under "ws".  The checks read
// VRAM and game memory only; they run after the patched VRAM is put back.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "extensions/widescreen_state.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/options/options.h"
#include "runner/options/options_startup.h"
#include "runtime/big_endian.h"
#include "runtime/zarn2_globals.h"

namespace {

uint32_t game_address(const GameGlobal& g) {
    return zn::peek_game32(g.address) & 0xFFFFFF;
}

int table_cells(int code) { return code == 3 ? 128 : code == 1 ? 64 : 32; }

// The game variables of one plane's map.
struct PlaneVars {
    GameGlobal block_map, block_defs, row_table, width, height, tile_attr, stream_x, stream_y, adj_x, adj_y;
};
constexpr PlaneVars kPlaneA{g_FgBlockMap, g_FgBlockDefs, g_FgRowTable, g_FgMapW,      g_FgMapH,
                            g_FgTileAttr, g_FgStreamX,   g_FgStreamY,  g_FgScrollAdjX, g_FgScrollAdjY};
constexpr PlaneVars kPlaneB{g_BgBlockMap, g_BgBlockDefs, g_BgRowTable, g_BgMapW,      g_BgMapH,
                            g_BgTileAttr, g_BgStreamX,   g_BgStreamY,  g_BgScrollAdjX, g_BgScrollAdjY};

// The name-table cells the checked pixels show, as a 128 x 128 grid.
uint8_t marked[128][128];

// The expected word of map tile (I, K), which lies in map block `block`,
// and its pair's other form (see the block rows' two-word writes): true
// when c matches either.
bool cell_matches(uint16_t c, uint16_t* expected, uint16_t block, uint32_t defs, uint16_t base, int I, int K) {
    int by = K & 3, bx = I & 3;
    if (block & 0x400) by = 3 - by;
    if (block & 0x200) bx = 3 - bx;
    const uint32_t row = defs + 8u * (4u * (block & 0x1FFu) + static_cast<uint32_t>(by));
    const uint16_t q = zn::peek_game16(row + 2u * static_cast<uint32_t>(bx));
    uint16_t f = static_cast<uint16_t>(((block & 0x600) << 2) | (base & 0xE000));
    if (block & 0x8000) f ^= 0x8000;
    const uint16_t e = static_cast<uint16_t>((base & 0x7FF) + (f ^ q));
    *expected = e;
    if (c == e) return true;
    // A pair of tile words written as one long: the tile base is added to
    // both halves at once, so a carry out of the low half reaches the high.
    const uint32_t pair = row + 2u * static_cast<uint32_t>(bx & ~1);
    const uint32_t q0 = zn::peek_game16(pair), q1 = zn::peek_game16(pair + 2);
    const uint32_t sum = (((f ^ q0) << 16) | (f ^ q1)) + (base & 0x7FFu) * 0x10001u;
    return c == static_cast<uint16_t>((bx & 1) ? sum : sum >> 16);
}

const char* plane_letter(WsPlane p) { return p == WsPlane::a ? "A" : "B"; }

}  // namespace

void ws_check_plane(const uint8_t* vram, WsPlane plane, int left_extent, int right_extent, int left_bar,
                    int right_bar) {
    const bool is_a = plane == WsPlane::a;
    const PlaneVars& v = is_a ? kPlaneA : kPlaneB;
    if (!is_a && zn::peek_game8(g_BgMapPresent) == 0) return;
    const uint32_t block_map = game_address(v.block_map), defs = game_address(v.block_defs),
                   rows = game_address(v.row_table);
    const int map_w = zn::peek_game_s16(v.width), map_h = zn::peek_game_s16(v.height);
    if (block_map == 0 || defs == 0 || rows == 0 || map_w <= 0 || map_h <= 0) return;
    const bool wrap_x = !is_a && zn::peek_game8(g_BgWrapX) != 0;
    const bool wrap_y = !is_a && zn::peek_game8(g_BgWrapY) != 0;
    const bool unextended = left_extent == 0 && right_extent == 0;
    const bool narrow = is_a ? zn::peek_game8(g_MapStreamNarrow) != 0 && unextended
                             : zn::peek_game8(g_BgNarrow) != 0 && !wrap_x && unextended;

    const VdpState& s = machine.vdp;
    const int pw = table_cells(s.regs[16] & 3), ph = table_cells((s.regs[16] >> 4) & 3);
    const uint32_t table = is_a ? (uint32_t(s.regs[2] & 0x38) << 10) & 0xFFFF : (uint32_t(s.regs[4]) << 13) & 0xFFFF;
    const uint32_t hscroll = uint32_t(s.regs[13]) * 1024;
    const int lines = (s.regs[1] & 0x08) ? 240 : 224;
    const int hmode = s.regs[11] & 3;
    const bool column_vscroll = s.regs[11] & 4;
    const int p = is_a ? 0 : 1;
    const int window_row = 8 * (s.regs[18] & 31), window_col = 16 * (s.regs[17] & 31);
    const bool window_below = s.regs[18] & 0x80, window_right = s.regs[17] & 0x80;

    std::memset(marked, 0, sizeof marked);
    // The columns of one line a plane cell at a time: within a run of
    // columns with one vertical scroll the line shows one row of cells, and
    // each cell from the run's first column to its last.
    auto mark_columns = [&](int y, int hs, int a, int b) {
        while (a <= b) {
            int end = b, vs;
            if (column_vscroll) {
                const int group = std::clamp(a, 0, 319) / 16;
                vs = s.vsram[(p + 2 * group) % 40] & 0x3FF;
                if (a < 0) end = std::min(b, -1);
                else if (a <= 319) end = std::min(b, group * 16 + 15);
            } else {
                vs = s.vsram[p] & 0x3FF;
            }
            uint8_t* cells = marked[((y + vs) >> 3) & (ph - 1)];
            for (int c = (a - hs) >> 3; c <= (end - hs) >> 3; ++c) cells[c & (pw - 1)] = 1;
            a = end + 1;
        }
    };
    // The checked columns: from the left bar to the right one, of which
    // the 4:3 columns 0-319 only with check_all (or when the range starts
    // inside them); plane A leaves out the window's columns there.
    const int first = left_bar - left_extent, last = 319 + right_extent - right_bar;
    const bool narrow_columns = !ws_env_check_all() && first <= 0;
    for (int y = 0; y < lines; ++y) {
        const int entry = hmode == 0 ? 0 : hmode == 1 ? (y & 7) : hmode == 2 ? (y & ~7) : y;
        const int hs = zn::vram16(vram, hscroll + 4u * static_cast<uint32_t>(entry) + (is_a ? 0 : 2)) & 0x3FF;
        if (narrow_columns) {
            mark_columns(y, hs, first, std::min(last, -1));
            mark_columns(y, hs, 320, last);
            continue;
        }
        mark_columns(y, hs, first, std::min(last, -1));
        mark_columns(y, hs, std::max(first, 320), last);
        int a = std::max(first, 0), b = std::min(last, 319);
        if (is_a) {
            const bool window_line = window_below ? y >= window_row : y < window_row;
            if (window_line) continue;
            if (window_right) b = std::min(b, window_col - 1);
            else a = std::max(a, window_col);
        }
        mark_columns(y, hs, a, b);
    }

    const int sx = zn::peek_game_s16(v.stream_x) >> 3, sy = zn::peek_game_s16(v.stream_y) >> 3;
    const int ax = zn::peek_game_s16(v.adj_x) >> 3, ay = zn::peek_game8(v.adj_y.address + 1) >> 3;
    const uint16_t base = zn::peek_game16(v.tile_attr.address);
    const int cols_kept = narrow ? 44 : 64;
    for (int i = 0; i < ph; ++i) {
        int K = sy + ((i - ay - sy) & 31);
        if (wrap_y) K = ((K % (4 * map_h)) + 4 * map_h) % (4 * map_h);
        // A row of cells lies in one row of map blocks, and runs of four
        // cells in one block: the row table and the block word are read
        // once for each.
        bool row_read = false;
        int row_start = 0, block_column = -1;
        uint16_t block = 0;
        for (int j = 0; j < pw; ++j) {
            if (!marked[i][j]) continue;
            int I = sx + ((j - ax - sx) & 63);
            if (wrap_x) I = ((I % (4 * map_w)) + 4 * map_w) % (4 * map_w);
            ++ws.counters.terrain_checks;
            const uint16_t c = zn::vram16(vram, table + 2u * static_cast<uint32_t>(pw * i + j));
            uint16_t e = 0;
            const bool inside = I >= 0 && I < 4 * map_w && K >= 0 && K < 4 * map_h && (wrap_x || I - sx < cols_kept);
            if (inside) {
                if (!row_read) {
                    row_start = zn::peek_game_s16(rows + 2u * static_cast<uint32_t>(K >> 2));
                    row_read = true;
                }
                if (I >> 2 != block_column) {
                    block_column = I >> 2;
                    block = zn::peek_game16(block_map + 2u * static_cast<uint32_t>(row_start + block_column));
                }
                if (cell_matches(c, &e, block, defs, base, I, K)) continue;
            }
            if (!inside) e = 0;
            ++ws.counters.terrain_errors;
            if (ws.first_terrain_error.empty()) {
                char text[160];
                std::snprintf(text, sizeof text, "plane %s cell (%d,%d) tile (%d,%d) vram %04X map %04X sync %llu",
                              plane_letter(plane), j, i, I, K, c, e,
                              static_cast<unsigned long long>(machine_frame()));
                ws.first_terrain_error = text;
            }
        }
    }
}

void ws_check_sprites(int left_extent, int right_extent) {
    const int m = ws_margin();
    const int shift = (right_extent - left_extent) / 2;
    // The wide HUD's places (sprite x words); with three or four players
    // player 2's panel stands in the four-panel row.
    const int left_places[] = {165 - m, 143 - m, 151 - m};
    const int right_places[] = {378 + m, 417 + m, 365 + m, 401 + m, opt_players > 2 ? 229 - m : 378 + m};
    bool misplaced = false;
    ws_walk_main_list([&](int index, const uint8_t* e) {
        const uint16_t attribute = zn::be16(e + 4);
        const int d = ws_is_hud_attribute(attribute) ? 0 : shift;
        const int x = static_cast<int16_t>(zn::be16(e + 6)) - d;
        const int y = static_cast<int16_t>(zn::be16(e));
        if (x < 0 || x > 511) {
            const int w = ((e[2] >> 2) & 3) * 8 + 8, h = (e[2] & 3) * 8 + 8;
            const int lo = d - left_extent + 128, hi = right_extent - d + 448;
            if (x + w > lo && x < hi) ++ws.counters.sprites_lost;
            const int xw = x & 511, yw = y & 511;
            if (xw + w > lo && xw < hi && yw + h > 128 && yw < 352) {
                ++ws.counters.sprites_wrapped;
                if (ws.first_sprite_wrapped.empty()) {
                    char text[128];
                    std::snprintf(text, sizeof text, "slot %d x %d y %d attr %04X size %X frame %llu", index, x, y,
                                  attribute, e[2], static_cast<unsigned long long>(machine_frame()));
                    ws.first_sprite_wrapped = text;
                }
            }
        }
        if ((attribute >> 8) != 0xA7) return;
        const auto placed = [x](const auto& places) { return std::find(std::begin(places), std::end(places), x); };
        if (attribute == 0xA7E8 || attribute == 0xA7F8 || attribute == 0xA7FC) {
            if (placed(left_places) == std::end(left_places)) misplaced = true;
        } else if (attribute == 0xA7D0 || attribute == 0xA7E0 || attribute == 0xA7D4) {
            if (placed(right_places) == std::end(right_places)) misplaced = true;
        }
    });
    if (misplaced) ++ws.counters.hud_misplaced;
}

void ws_note_screen() {
    ws_evaluate_screen();
    const std::string key = json_quote(ws.screen_name) + ": ";
    if (ws.screens.find(key) != std::string::npos) return;
    if (!ws.screens.empty()) ws.screens += ", ";
    ws.screens += key;
    ws.screens += ws.screen_wide ? "\"wide\"" : "\"4:3\"";
}

void ws_run_checks() {
    ws_note_screen();
    if (zn::peek_game8(g_InLevelLoop) == 0 || zn::peek_game8(g_PalFadeActive) != 0) return;
    ++ws.counters.gameplay_frames;
    const int m = ws_margin();
    const int shift = m != 0 ? ws_view_shift(zn::peek_game_s16(g_CameraX), m, nullptr, nullptr) : 0;
    const int L = m - shift, R = m + shift;
    if (ws.screen_wide) {
        ws_check_plane(machine.vdp.vram, WsPlane::a, L, R, ws.left_bar, ws.right_bar);
        ws_check_plane(machine.vdp.vram, WsPlane::b, L, R, ws.left_bar, ws.right_bar);
        if ((ws.left_bar != 0 || ws.right_bar != 0) && opt_widescreen_gameplay == 0 &&
            ws.limit_hi - ws.limit_lo >= L + R + 320)
            ++ws.counters.bars_unneeded;
    }
    ws_check_sprites(L, R);
}

std::string ws_report_json() {
    const WsCounters& c = ws.counters;
    char head[512];
    std::snprintf(head, sizeof head,
                  "{\"gameplay_frames\": %" PRIu64 ", \"terrain_checks\": %" PRIu64 ", \"terrain_errors\": %" PRIu64
                  ", \"sprites_lost\": %" PRIu64 ", \"sprites_wrapped\": %" PRIu64 ", \"hud_misplaced\": %" PRIu64
                  ", \"bars_unneeded\": %" PRIu64 ", ",
                  c.gameplay_frames, c.terrain_checks, c.terrain_errors, c.sprites_lost, c.sprites_wrapped,
                  c.hud_misplaced, c.bars_unneeded);
    return std::string(head) + "\"first_terrain_error\": " + json_quote(ws.first_terrain_error) +
           ", \"first_sprite_wrapped\": " + json_quote(ws.first_sprite_wrapped) + ", \"screens\": {" + ws.screens +
           "}}";
}

void ws_exchange_report(std::string* texts, int direction) {
    std::string* own[3] = {&ws.screens, &ws.first_terrain_error, &ws.first_sprite_wrapped};
    for (int i = 0; i < 3; ++i) {
        if (direction) texts[i] = *own[i];
        else *own[i] = texts[i];
    }
}

namespace {
std::string report_backup[3];
}

void ws_backup_report(int flag) {
    std::string* own[3] = {&ws.screens, &ws.first_terrain_error, &ws.first_sprite_wrapped};
    for (int i = 0; i < 3; ++i) {
        if (flag) report_backup[i] = *own[i];
        else *own[i] = report_backup[i];
    }
}
