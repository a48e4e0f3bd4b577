// The 16:9 view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Flips the pending view (from the next screen); returns it: 1 = 16:9, 0 = 4:3.
int ws_toggle_view();

// The picture step's two 16:9 steps on the game fiber: before the picture,
// right after the V-int (apply a pending view, set the renderer's margins,
// shift sprites and scroll for the side bars), and after it, also when
// drawing was skipped (restore what was patched, run the view's checks).
void ws_before_render();
void ws_after_render();
// The view's current horizontal shift in source pixels (0 without it).
int ws_current_shift();
// Asked by the recompiled game.  The margin of the current screen: the
// pixels shown on each side of the 320-pixel picture (0 while the view is
// off or the screen is 4:3).  ws_current_margin is the same number.
int ws_margin();
int ws_current_margin();
// The extra pixels shown on each side of the 320-pixel view while the 16:9
// view applies to gameplay, else 0.
int ws_gameplay_margin();
// How many pixels the view reaches left and right of the 4:3 picture, and
// how far beyond it the view can reach once shifted (0 without a wide view).
int ws_left_extent();
int ws_right_extent();
int ws_activation_reach();
// The interlude runner's first (1) and last (0) step: its screens are 4:3.
void ws_set_select_screen(int flag);
// Paints the left and right side-bar pixels of one output line opaque black
// ($FF000000), except inside the HUD windows; nothing when there are no bars.
void ws_paint_bars(int row, uint32_t* argb, int width);
// The view's self-check as one JSON object (the exit report's "ws").
std::string ws_report_json();
// The view's three report texts (screens, first terrain error, first sprite
// wrap): direction 1 copies them into texts[0..2], 0 copies texts[0..2] back.
void ws_exchange_report(std::string* texts, int direction);
// flag 1 copies the three report texts to a backup, 0 copies them back.
void ws_backup_report(int flag);
// Registers the view's values in snapshot section "platform" (after the
// machine's), its counters as extra ranges and its post-load hook.
void ws_register_state();
// Appends the view's one byte of the state digest: the player-select flag.
void ws_digest_append(std::vector<uint8_t>& image);
