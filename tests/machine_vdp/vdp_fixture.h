// Small synthetic VDP states for the tests: a fresh machine, helpers that
// write tiles, name-table cells, sprites and colours the way the game would
// (through the VDP's memory writes), and golden pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/vdp/vdp_render.h"
#include "machine/vdp/framebuffer.h"

namespace vt {

// Resets the VDP, its ports, the I/O ports, the renderer settings and the
// hooks, and clears game memory (work RAM, cell map, ROM image).
void reset_machine();

// Mode 5, display on, 40-cell or 32-cell, 224 lines; plane A at $C000,
// plane B at $E000, window at $B000, sprites at $F800 (H40) / $FA00 (H32),
// h-scroll at $FC00, planes 64 x 32 cells.  Any register can then be changed.
void standard_mode(bool wide);

inline VdpState& vdp() { return machine.vdp; }

// Colour index `index` (0-63) from three 3-bit levels.
void set_colour(int index, int red, int green, int blue);
// 64 different colours: red = index & 7, green = index >> 3, blue = 7 - red.
void distinct_palette();
// A tile whose 8 rows are given as 8-character strings of hex pens ("0123abcd").
void put_tile(int tile, const char* const rows[8]);
// A tile of one pen everywhere.
void fill_tile(int tile, int pen);
// A name-table word (tile | flags) at cell (cx, cy) of a table `cells` wide.
void put_name(uint16_t table, int cells, int cx, int cy, uint16_t word);
// Name-table word fields.
inline uint16_t name(int tile, int palette, bool priority = false, bool hflip = false,
                     bool vflip = false) {
    return static_cast<uint16_t>(tile | (hflip ? 0x800 : 0) | (vflip ? 0x1000 : 0) |
                                 (palette << 13) | (priority ? 0x8000 : 0));
}
// A sprite entry written through the VDP's VRAM writes (so the VDP's own
// copy of the table sees it): y and x on screen, size as (w cells, h cells).
void put_sprite(int entry, int x, int y, int w_cells, int h_cells, int link, uint16_t pattern);
// Horizontal scroll entry `entry` (A, B) and VSRAM word `index`.
void put_hscroll(int entry, int a, int b);
void put_vscroll(int index, int value);

// The rendered picture of vdp_picture_width x vdp_picture_height.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Picture render_picture();
// The palette's ARGB value of index i (0-192).
uint32_t colour(int index);

// Compares the picture with tests/machine_vdp/golden/<name>.png.  On a
// mismatch (or a missing file) the produced picture is written to
// <build>/golden-out/<name>.png; with ZARN2_UPDATE_GOLDEN=1 it is written
// over the golden file instead and the check passes.
::testing::AssertionResult matches_golden(const Picture& picture, const std::string& name);

}  // namespace vt
