// The 16:9 view.
#pragma once

#include <cstdint>
#include <string>

// Flips the pending view (from the next screen); returns it: 1 = 16:9, 0 = 4:3.
int ws_toggle_view();

// The picture step's two 16:9 steps on the game fiber: before the picture,
// right after the V-int (apply a pending view, set the renderer's margins,
// shift sprites and scroll for the side bars), and after it, also when
// drawing was skipped (restore what was patched, run the view's checks).
void ws_before_render();
void ws_after_render();
// Paints the left and right side-bar pixels of one output line opaque black
// ($FF000000), except inside the HUD windows; nothing when there are no bars.
void ws_paint_bars(int row, uint32_t* argb, int width);
// The view's self-check as one JSON object (the exit report's "ws").
std::string ws_report_json();
