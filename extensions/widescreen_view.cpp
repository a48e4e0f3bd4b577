// The 16:9 view's decision: which screens are shown wide and by how much,
// what the recompiled game is told about the view (margins, extents, the
// reach of the map streaming), the F10 key's pending view, and the view's
// share of snapshots and the state digest.
//
// A screen is one scene of the game's scene table.  Every screen is wide
// except "boot" (the start-up before the table is filled, and any scene
// number outside it), the briefings (names beginning "CognaraScreen ") and
// whatever the interlude runner shows; ZARN2_WS_ALLWIDE=1 leaves only
// "boot" narrow.  Nothing here writes game memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extensions/widescreen_state.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "netplay/netplay_options.h"
#include "runner/options/options.h"
#include "runner/options/options_display.h"
#include "runner/state/state_registry.h"
#include "runtime/arena.h"
#include "runtime/big_endian.h"
#include "runtime/zarn2_globals.h"

WsState ws;

namespace {

constexpr int kSceneCount = 52;
constexpr int kNameMax = 64;
constexpr char kBriefingPrefix[] = "CognaraScreen ";
constexpr size_t kBriefingPrefixLength = sizeof kBriefingPrefix - 1;
// The vertical border of the Part's shift limit: a margin of 92 or more is
// never shifted.
constexpr int kShiftBudget = 92;
constexpr int kPictureWidth = 320;

// The environment, read once (-1: not yet).
int margin_read = -1;
int all_wide_read = -1;
int cam_every_read = -1;
bool read_check_all() {
    const char* v = std::getenv("ZARN2_WS_CHECK_ALL");
    return v && v[0] == '1';
}
// Fixed before main, as the checks' scope is a property of the run.
bool check_all = read_check_all();

// The name address of scene-table entry n (0 outside the table).
uint32_t name_address_of(int screen) {
    if (static_cast<unsigned>(screen) >= static_cast<unsigned>(kSceneCount)) return 0;
    const uint32_t at = g_SceneTable.address + 8u * static_cast<uint32_t>(screen);
    return zn::peek_game32(at) & 0xFFFFFF;
}

// Plane width in pixels from VDP register 16.
int plane_width_pixels() {
    const int code = machine.vdp.regs[16] & 3;
    return (code == 3 ? 128 : code == 1 ? 64 : 32) * 8;
}

int shift_limit(int margin) {
    return kShiftBudget - margin < 0 ? 0 : std::min(kShiftBudget - margin, margin);
}

}  // namespace

// --- Environment -------------------------------------------------------------------

int ws_env_margin() {
    if (margin_read < 0) {
        const char* v = std::getenv("ZARN2_WS_MARGIN");
        margin_read = 40;
        if (v && *v) {
            // Leading blanks and a sign, digits up to the first other
            // character; no digits read as 0.
            const long n = std::strtol(v, nullptr, 10);
            if (n >= 0 && n <= 96) margin_read = static_cast<int>(n);
        }
    }
    return margin_read;
}

bool ws_env_all_wide() {
    if (all_wide_read < 0) {
        const char* v = std::getenv("ZARN2_WS_ALLWIDE");
        all_wide_read = v && v[0] == '1';
    }
    return all_wide_read != 0;
}

int ws_env_cam_log_every() {
    if (cam_every_read < 0) {
        const char* v = std::getenv("ZARN2_WS_CAM");
        cam_every_read = v ? static_cast<int>(std::strtol(v, nullptr, 10)) : 0;
    }
    return cam_every_read;
}

bool ws_env_check_all() { return check_all; }

void ws_reread_environment() {
    margin_read = all_wide_read = cam_every_read = -1;
    check_all = read_check_all();
}

void ws_reset_state() { ws = WsState{}; }

// --- Game memory ---------------------------------------------------------------------

// --- Screens ---------------------------------------------------------------------------

std::string ws_screen_name(int screen, uint32_t* name_address) {
    const uint32_t a = name_address_of(screen);
    if (name_address) *name_address = a;
    if (a == 0 || a >= zn::kRomSize) return "boot";
    std::string name;
    for (uint32_t p = a; p < zn::kRomSize && name.size() < kNameMax && zn::rom_image[p] != 0; ++p)
        name += static_cast<char>(zn::rom_image[p]);
    return name;
}

void ws_evaluate_screen() {
    const int s = zn::peek_game_s16(g_SceneIndex);
    const uint32_t a = name_address_of(s);
    if (s == ws.last_screen && a == ws.last_name_address) return;
    ws.last_screen = s;
    ws.screen_name = ws_screen_name(s, &ws.last_name_address);
    const bool briefing = ws.screen_name.compare(0, kBriefingPrefixLength, kBriefingPrefix) == 0;
    if (ws.select_screen == 1 && !briefing) ws.screen_name = "CognaraScreen PlayerSelect";
    const bool boot = ws.screen_name == "boot";
    const bool narrow = ws_env_all_wide()
                            ? boot
                            : boot || ws.screen_name.compare(0, kBriefingPrefixLength, kBriefingPrefix) == 0;
    ws.screen_wide = !narrow;
    if (std::getenv("ZARN2_WS_DEBUG"))
        std::fprintf(stderr, "[ws] frame %llu screen %d %s\n", static_cast<unsigned long long>(machine_frame()), s,
                     ws.screen_name.c_str());
}

void ws_set_select_screen(int flag) {
    ws.select_screen = flag;
    ws.last_screen = -1000;
}

// --- Margins ---------------------------------------------------------------------------

int ws_margin() {
    if (opt_widescreen == 0) return 0;
    ws_evaluate_screen();
    return ws.screen_wide ? ws_env_margin() : 0;
}

int ws_current_margin() { return ws_margin(); }

int ws_gameplay_margin() { return opt_widescreen_gameplay == 1 ? ws_margin() : 0; }

int ws_view_shift(int camera_x, int margin, int* lower, int* upper) {
    int lo = std::max<int>(zn::peek_game_s16(g_CamMinX), 0);
    int hi = zn::peek_game_s16(g_CamMaxX) + kPictureWidth;
    const int w = zn::peek_game_s16(g_FgMapW) * 32;
    if (w > 0 && w != plane_width_pixels()) {
        // A map that does not simply repeat round the plane: the view stays
        // on the map as the plane's scroll places it.
        const int t = camera_x - zn::peek_game_s16(g_FgScrollX);
        lo = std::max(lo, t);
        hi = std::min(hi, t + w);
    }
    if (lower && upper) {
        *lower = lo;
        *upper = hi;
    }
    if (margin == 0 || opt_widescreen_gameplay == 1 || zn::peek_game8(g_FgMapPresent) == 0) return 0;
    const int v = 2 * margin + kPictureWidth;
    const int e = camera_x - margin;
    int wanted;
    if (hi - lo < v) wanted = (hi + lo) / 2 - v / 2;
    else if (e < lo) wanted = lo;
    else wanted = std::min(e, hi - v);
    const int r = shift_limit(margin);
    return std::clamp(wanted - e, -r, r);
}

int ws_left_extent() {
    const int m = ws_margin();
    return m == 0 ? 0 : m - ws_view_shift(zn::peek_game_s16(g_CameraX), m, nullptr, nullptr);
}

int ws_right_extent() {
    const int m = ws_margin();
    return m == 0 ? 0 : m + ws_view_shift(zn::peek_game_s16(g_CameraX), m, nullptr, nullptr);
}

int ws_activation_reach() {
    const int m = ws_margin();
    if (m == 0 || opt_widescreen_gameplay == 1 || kShiftBudget - m < 0) return m;
    return m + std::min(kShiftBudget - m, m);
}

// --- F10 ---------------------------------------------------------------------------------

int ws_toggle_view() {
    const int next = (ws.pending_view == 0 || ws.pending_view == 1) ? ws.pending_view : opt_widescreen;
    ws.pending_view = next ? 0 : 1;
    ws.press_screen = zn::peek_game_s16(g_SceneIndex);
    ws.press_select = ws.select_screen;
    ws.seat_pending_view = ws.pending_view;
    ws.seat_press_screen = ws.press_screen;
    ws.seat_press_select = ws.press_select;
    return ws.pending_view;
}

void ws_pending_view_step(bool netplay) {
    if (ws.pending_view == -1) return;
    if (zn::peek_game_s16(g_SceneIndex) == ws.press_screen && ws.select_screen == ws.press_select) return;
    if (netplay && opt_widescreen_gameplay == 0) {
        // Each seat's own view: the choice stays, to be taken up again after
        // a rollback puts the old view back.
        if (ws.pending_view != opt_widescreen) {
            options_set_widescreen(ws.pending_view);
            ws.last_screen = -1000;
            std::fprintf(stderr, "[ws] the seat's view %s from frame %llu\n", ws.pending_view ? "16:9" : "4:3",
                         static_cast<unsigned long long>(machine_frame()));
        }
        return;
    }
    options_set_widescreen(ws.pending_view);
    ws.pending_view = -1;
    ws.last_screen = -1000;
}

// --- Snapshots and the digest ---------------------------------------------------------

void ws_after_load_in(bool netplay) {
    ws.last_screen = -1000;
    if (netplay && opt_widescreen_gameplay == 0) {
        ws.pending_view = ws.seat_pending_view;
        ws.press_screen = ws.seat_press_screen;
        ws.press_select = ws.seat_press_select;
    }
    if (std::getenv("ZARN2_WS_DBG"))
        std::fprintf(stderr, "[ws] load: frame %llu view %d pending %d idx %d screen %d\n",
                     static_cast<unsigned long long>(machine_frame()), static_cast<int>(opt_widescreen),
                     ws.pending_view, ws.press_screen, static_cast<int>(zn::peek_game_s16(g_SceneIndex)));
}

void ws_after_load() { ws_after_load_in(netplay_active()); }

void ws_register_state() {
    for (int32_t* value : {&ws.select_screen, &opt_widescreen, &ws.pending_view, &ws.press_screen, &ws.press_select})
        state_add_range("platform", value, sizeof *value);
    for (uint64_t* counter : {&ws.counters.gameplay_frames, &ws.counters.terrain_checks, &ws.counters.terrain_errors,
                              &ws.counters.sprites_lost, &ws.counters.sprites_wrapped, &ws.counters.hud_misplaced,
                              &ws.counters.bars_unneeded})
        state_add_extra(counter, sizeof *counter);
    state_add_load_hook(ws_after_load);
}

void ws_digest_append(std::vector<uint8_t>& image) { image.push_back(static_cast<uint8_t>(ws.select_screen)); }
