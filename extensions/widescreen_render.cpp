// The 16:9 view in the picture: the renderer's width settings, the side
// bars that hide what lies outside the level, and, while the view is for
// presentation only, the sideways shift that keeps it inside the level.
//
// The shift moves every sprite but the HUD's, and both planes' horizontal
// scroll, in VRAM for the one render and puts every byte back afterwards:
// the game never sees it (snapshots and digests are taken while the game
// fiber waits for its frame, outside the picture step).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "extensions/players34.h"
#include "extensions/widescreen_state.h"
#include "game/engine/frame_data.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"
#include "netplay/netplay_options.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/big_endian.h"
#include "runtime/zarn2_globals.h"

namespace {

constexpr int kWideLine = 400;
constexpr uint32_t kBarColour = 0xFF000000u;
constexpr int kSatEntries = 80;

uint16_t vram_word(uint32_t address) { return zn::vram16(machine.vdp.vram, address); }
void put_vram_word(uint32_t address, uint16_t word) { zn::put_vram16(machine.vdp.vram, address, word); }

// Where the VDP's own copy of the sprite table holds an entry's first word,
// or -1 when the entry lies outside the copy.
int copy_offset(uint32_t address) {
    const VdpState& s = machine.vdp;
    const uint32_t mask = vdp_reg::wide(s) ? 0xFC00 : 0xFE00;
    if ((address & mask) != (vdp_reg::sprite_table(s) & mask)) return -1;
    return static_cast<int>(address & ~mask & 0xFFFF);
}

void log_camera(int shift) {
    const int every = ws_env_cam_log_every();
    const unsigned long long frame = machine_frame();
    if (every <= 0 || frame % static_cast<unsigned>(every) != 0) return;
    std::fprintf(stderr,
                 "[ws] frame %llu cam %d limits %d..%d targets %d..%d fgmap %dx%d scroll %d adj %d stream %d shift %d "
                 "bars %d,%d\n",
                 frame, zn::peek_game_s16(g_CameraX), zn::peek_game_s16(g_CamMinX), zn::peek_game_s16(g_CamMaxX), zn::peek_game_s16(g_CamMinXTarget),
                 zn::peek_game_s16(g_CamMaxXTarget), zn::peek_game_s16(g_FgMapW), zn::peek_game_s16(g_FgMapH), zn::peek_game_s16(g_FgScrollX),
                 zn::peek_game_s16(g_FgScrollAdjX), zn::peek_game_s16(g_FgStreamX), shift, ws.left_bar, ws.right_bar);
}

}  // namespace

bool ws_is_hud_attribute(uint16_t attribute) {
    switch (attribute & ~0x1800) {
    case 0xA7E8: case 0xA7F8: case 0xA7FC: case 0xA7D0: case 0xA7E0: case 0xA7D4: return true;
    default: return false;
    }
}

int ws_main_list_cap() { return opt_players > 2 ? 160 : 80; }

void ws_main_list_entry(int index, uint8_t out[8]) {
    if (opt_players > 2) {
        // The wide main list lies in the players-3/4 RAM.
        const uint32_t at = (kP34SpriteTable - 0xFE0000) + 8u * static_cast<uint32_t>(index);
        std::memcpy(out, zn::players34_ram + at, 8);
        return;
    }
    for (int i = 0; i < 8; ++i)
        out[i] = zn::peek_game8(g_SpriteTable.address + 8u * static_cast<uint32_t>(index) + static_cast<uint32_t>(i));
}

void ws_before_render() {
    ws_pending_view_step(netplay_active());
    if (opt_widescreen == 1) {
        ws.renderer_wide = 1;
        vdp_set_min_width(kWideLine);
        vdp_set_bar_fill(1);
        vdp_set_unlimited_sprites(1);
        const int m = ws_margin();
        const int shift = (m != 0 && zn::peek_game8(g_FgMapPresent.address) != 0)
                              ? ws_view_shift(zn::peek_game_s16(g_CameraX), m, nullptr, nullptr)
                              : 0;
        log_camera(shift);
        vdp_set_side_margin(m);
        ws_compute_bars(m, shift);
        ws_apply_shift(m, shift);
    } else if (ws.renderer_wide == 1) {
        vdp_set_min_width(0);
        vdp_set_side_margin(0);
        vdp_set_unlimited_sprites(0);
        ws.renderer_wide = 0;
        ws.left_bar = ws.right_bar = 0;
    }
}

void ws_compute_bars(int margin, int shift) {
    ws.left_bar = ws.right_bar = ws.hud_window_count = 0;
    if (margin == 0 || zn::peek_game8(g_FgMapPresent.address) == 0) return;
    const int c = zn::peek_game_s16(g_CameraX);
    int lo = 0, hi = 0;
    ws_view_shift(c, margin, &lo, &hi);
    ws.limit_lo = lo;
    ws.limit_hi = hi;
    ws.left_bar = std::clamp(lo - (c - margin + shift), 0, margin - shift);
    ws.right_bar = std::clamp((c + 320 + margin + shift) - hi, 0, margin + shift);
    if (ws.left_bar == 0 && ws.right_bar == 0) return;
    // A window over the sprite with x and y read as the renderer reads them.
    const auto add_window = [margin](int x, int y, uint8_t size) {
        WsWindow& w = ws.hud_windows[ws.hud_window_count++];
        w.left = x - 128 + margin;
        w.top = y - 128;
        w.right = w.left + 8 * (((size >> 2) & 3) + 1);
        w.bottom = w.top + 8 * ((size & 3) + 1);
    };
    ws_walk_main_list([&add_window](int, const uint8_t* e) {
        const uint16_t attribute = zn::be16(e + 4);
        if (!ws_is_hud_attribute(attribute) || ws.hud_window_count >= kWsMaxHudWindows) return;
        add_window(static_cast<int16_t>(zn::be16(e + 6)), static_cast<int16_t>(zn::be16(e + 0)), e[2]);
    });
    // Players 3 and 4 draw their panels into their own lists, which the
    // line hook draws before the bars are painted: their windows come on top
    // of the main list's eight.
    uint8_t extra[kWsMaxExtraHudWindows][8];
    const int count = p34_extra_hud_sprites(extra, kWsMaxExtraHudWindows);
    for (int k = 0; k < count; ++k) {
        const uint8_t* e = extra[k];
        add_window(zn::be16(e + 6) & 0x1FF, zn::be16(e + 0) & 0x1FF, e[2]);
    }
}

void ws_apply_shift(int margin, int shift) {
    ws.view_shift = shift;
    ws.sprite_patch_count = 0;
    if (margin == 0) return;
    VdpState& s = machine.vdp;
    const uint32_t base = vdp_reg::sprite_table(s);
    int entry = 0;
    for (int steps = 0; steps < kSatEntries; ++steps) {
        const uint32_t at = (base + 8u * static_cast<uint32_t>(entry)) & 0xFFFF;
        const uint16_t y = vram_word(at), x = vram_word(at + 6);
        const int moved = static_cast<int16_t>(x) - (ws_is_hud_attribute(vram_word(at + 4)) ? 0 : shift);
        const bool off = moved < 0 || moved > 511;
        if ((moved != x || off) && ws.sprite_patch_count < kWsMaxPatches) {
            const int k = ws.sprite_patch_count++;
            ws.sprite_patch_address[k] = static_cast<uint16_t>(at);
            ws.sprite_patch_y[k] = y;
            ws.sprite_patch_x[k] = x;
            const int copy = copy_offset(at);
            ws.sprite_patch_copy_y[k] = copy < 0 ? -1 : zn::be16(s.sat_mirror + copy);
            if (off) {
                // Above the picture's top for this render.
                put_vram_word(at, 0);
                if (copy >= 0) s.sat_mirror[copy] = s.sat_mirror[copy + 1] = 0;
            } else {
                put_vram_word(at + 6, static_cast<uint16_t>(moved));
            }
        }
        const int link = vram_word(at + 2) & 0x7F;
        if (link == 0 || link >= kSatEntries) break;
        entry = link;
    }
    if (shift != 0) {
        ws.hscroll_patched = 1;
        ws.hscroll_base = (s.regs[13] & 0x3F) * 1024;
        std::memcpy(ws.hscroll_backup, s.vram + ws.hscroll_base, sizeof ws.hscroll_backup);
        for (int i = 0; i < 512; ++i) {
            const uint32_t at = static_cast<uint32_t>(ws.hscroll_base + 2 * i);
            const uint16_t word = vram_word(at);
            put_vram_word(at, static_cast<uint16_t>((word & 0xFC00) | ((word - shift) & 0x3FF)));
        }
    }
}

void ws_after_render() {
    if (ws.sprite_patch_count != 0 || ws.hscroll_patched == 1) {
        VdpState& s = machine.vdp;
        // Newest first: links that come back to an entry log it again with
        // the words of the earlier patch, so only the oldest log of an entry
        // holds what was there before the picture.
        for (int k = ws.sprite_patch_count - 1; k >= 0; --k) {
            const uint32_t at = ws.sprite_patch_address[k];
            put_vram_word(at, ws.sprite_patch_y[k]);
            put_vram_word(at + 6, ws.sprite_patch_x[k]);
            if (ws.sprite_patch_copy_y[k] >= 0) {
                const int copy = copy_offset(at);
                s.sat_mirror[copy] = static_cast<uint8_t>(ws.sprite_patch_copy_y[k] >> 8);
                s.sat_mirror[copy + 1] = static_cast<uint8_t>(ws.sprite_patch_copy_y[k]);
            }
        }
        ws.sprite_patch_count = 0;
        if (ws.hscroll_patched) std::memcpy(s.vram + ws.hscroll_base, ws.hscroll_backup, sizeof ws.hscroll_backup);
        ws.hscroll_patched = 0;
        ws.view_shift = 0;
    }
    if (opt_widescreen == 1) ws_run_checks();
}

int ws_current_shift() { return ws.view_shift; }

void ws_paint_bars(int row, uint32_t* argb, int width) {
    if (ws.left_bar == 0 && ws.right_bar == 0) return;
    const auto paint = [row, argb](int from, int to) {
        for (int x = std::max(from, 0); x < to; ++x) {
            bool kept = false;
            for (int k = 0; k < ws.hud_window_count && !kept; ++k) {
                const WsWindow& w = ws.hud_windows[k];
                kept = w.left <= x && x < w.right && w.top <= row && row < w.bottom;
            }
            if (!kept) argb[x] = kBarColour;
        }
    };
    paint(0, std::min(ws.left_bar, width));
    paint(std::max(width - ws.right_bar, 0), width);
}
