// The 16:9 view as the console machine meets it.
#pragma once

#include <cstdint>

// Paints the left and right side-bar pixels of one output line opaque black
// ($FF000000), except inside the HUD windows; nothing when there are no bars.
void ws_paint_bars(int row, uint32_t* argb, int width);
