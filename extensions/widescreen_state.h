// The 16:9 view's own state and the steps its three files share (the view
// decision, the render patching and the self-checks).  Only the view and
// its tests include this; the rest of the program uses widescreen.h.
#pragma once

#include <cstdint>
#include <string>

#include "extensions/widescreen.h"

// An output-line rectangle the side bars leave uncovered (left and top
// inclusive, right and bottom exclusive).
struct WsWindow {
    int left, top, right, bottom;
};

// The seven counters of the self-checks, in the order the snapshot registry
// and the report take them.
struct WsCounters {
    uint64_t gameplay_frames;
    uint64_t terrain_checks;
    uint64_t terrain_errors;
    uint64_t sprites_lost;
    uint64_t sprites_wrapped;
    uint64_t hud_misplaced;
    uint64_t bars_unneeded;
};

inline constexpr int kWsMaxHudWindows = 8;        // from the main list
inline constexpr int kWsMaxExtraHudWindows = 4;   // players 3 and 4's panels (portrait and bar each)
inline constexpr int kWsMaxPatches = 80;

struct WsState {
    // The screen decision and F10 (the first five are saved in "platform").
    int32_t select_screen = 0;
    int32_t pending_view = -1;
    int32_t press_screen = 0;
    int32_t press_select = 0;
    int32_t seat_pending_view = -1;
    int32_t seat_press_screen = 0;
    int32_t seat_press_select = 0;
    int last_screen = -1000;
    uint32_t last_name_address = 0;
    std::string screen_name;
    int screen_wide = 0;

    // The render patching, recomputed for every picture.
    int renderer_wide = 0;
    int view_shift = 0;
    int limit_lo = 0, limit_hi = 0;
    int left_bar = 0, right_bar = 0;
    int hud_window_count = 0;
    WsWindow hud_windows[kWsMaxHudWindows + kWsMaxExtraHudWindows] = {};
    int sprite_patch_count = 0;
    uint16_t sprite_patch_address[kWsMaxPatches] = {};
    uint16_t sprite_patch_y[kWsMaxPatches] = {};
    uint16_t sprite_patch_x[kWsMaxPatches] = {};
    // The renderer takes y from the VDP's own copy of the sprite table: a
    // hidden sprite's y is cleared there too, and this is what it held
    // (-1: the entry lies outside the copy).
    int32_t sprite_patch_copy_y[kWsMaxPatches] = {};
    int hscroll_patched = 0;
    int hscroll_base = 0;
    uint8_t hscroll_backup[1024] = {};

    // The self-checks.
    WsCounters counters = {};
    std::string screens;
    std::string first_terrain_error;
    std::string first_sprite_wrapped;
};

extern WsState ws;

// The environment variables of the view, read once per process: the margin
// (ZARN2_WS_MARGIN), every screen but "boot" wide (ZARN2_WS_ALLWIDE), the
// camera log's period (ZARN2_WS_CAM) and the full plane check
// (ZARN2_WS_CHECK_ALL, read before main).
int ws_env_margin();
bool ws_env_all_wide();
int ws_env_cam_log_every();
bool ws_env_check_all();
// Forgets what was read, so the next question reads the environment again
// (tests that set the variables).
void ws_reread_environment();
// The view's state as at start-up.
void ws_reset_state();

// The view decision (widescreen_view.cpp).
int ws_view_shift(int camera_x, int margin, int* lower, int* upper);
void ws_evaluate_screen();
std::string ws_screen_name(int screen, uint32_t* name_address);
// The pending-view step and the snapshot hook, with the netplay state given
// (ws_before_render and the registered hook pass netplay_active()).
void ws_pending_view_step(bool netplay);
void ws_after_load_in(bool netplay);
void ws_after_load();

// The render patching (widescreen_render.cpp).
void ws_compute_bars(int margin, int shift);
void ws_apply_shift(int margin, int shift);
// A sprite whose attribute word, flips cleared, is one of the HUD's six.
bool ws_is_hud_attribute(uint16_t attribute);
// The frame's main sprite list in game memory, walked from entry 0 along the
// links (at most its capacity): g_SpriteTable, or the 160-entry list at
// $FE1000 with three or four players.  Calls visit(index, entry bytes).
template <typename Visit>
void ws_walk_main_list(Visit visit);

// The self-checks (widescreen_checks.cpp).
enum class WsPlane { a, b };
void ws_check_plane(const uint8_t* vram, WsPlane plane, int left_extent, int right_extent, int left_bar,
                    int right_bar);
void ws_check_sprites(int left_extent, int right_extent);
void ws_note_screen();
// The check step at the end of ws_after_render.
void ws_run_checks();

// --- The main list walk ---------------------------------------------------------

// One entry of the main list as 8 bytes in 68000 order.
void ws_main_list_entry(int index, uint8_t out[8]);
int ws_main_list_cap();

template <typename Visit>
void ws_walk_main_list(Visit visit) {
    const int cap = ws_main_list_cap();
    int index = 0;
    for (int steps = 0; steps < cap; ++steps) {
        uint8_t e[8];
        ws_main_list_entry(index, e);
        visit(index, e);
        // The VDP's link is 7 bits; the 160-entry list needs the whole byte.
        const int link = cap > 80 ? e[3] : e[3] & 0x7F;
        if (link == 0 || link >= cap) break;
        index = link;
    }
}
