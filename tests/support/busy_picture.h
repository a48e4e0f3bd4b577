// A busy picture for the benchmarks: both planes scrolled per line, the
// window in the top right corner, 80 sprites (20 on some lines),
// shadow/highlight, 40-cell mode, 224 lines, 64 different colours.
#pragma once

#include "machine/vdp/vdp_state.h"

namespace zt {

// Writes the picture's registers, tiles, name tables, scroll tables, sprites
// and colours into `s` (through the VDP's memory writes).  Register 1 keeps
// its other bits: the display and mode 5 are switched on.
void load_busy_picture(VdpState& s);

}  // namespace zt
