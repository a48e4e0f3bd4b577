// The VDP's picture: each line resolved into palette indices (planes A and
// B, the window, sprites, priority, shadow and highlight), turned into ARGB
// through VdpPalette and handed to the runner's render target.  Besides the
// plain picture it serves the extensions (side margins and a minimum width
// for the 16:9 view, lifted sprite limits, a per-line sprite hook) and the HD
// renderer (a per-pixel tag of where each pixel came from and a second layer
// of what lies under the top pixel).
#pragma once

#include <cstdint>

#include "machine/vdp/vdp_state.h"

// Three palettes of 64 ARGB colours built from CRAM: 0-63 normal, 64-127
// shadow, 128-191 highlight; 192 is the bar fill, opaque black.
struct VdpPalette {
    uint32_t entries[193];
};
extern VdpPalette vdp_palette;

inline constexpr int kVdpBarFillIndex = 192;

// The renderer's line buffers (static, sized for the widest line).
struct VdpLineBuffers {
    uint8_t index[512];          // palette indices of the line
    uint32_t argb[512];          // the line in colours
    uint8_t layer2_index[512];   // second layer for the HD path
    uint32_t layer2_tag[512];
    uint32_t compare[512];       // copy of the colours before the side bars
};
extern VdpLineBuffers vdp_lines;

// The operator marks a sprite pixel of palette 3, pen 15 (shadow) or 14
// (highlight), leaves with shadow/highlight on, by its sprite's priority.
inline constexpr uint8_t kVdpOperatorLow = 1;
inline constexpr uint8_t kVdpOperatorHigh = 2;

// The sprite pass's output for one line, by buffer position 0..width-1.
struct VdpSpriteLine {
    uint8_t colour[512];      // palette x 16 + pen
    uint8_t present[512];
    uint8_t priority[512];
    uint8_t shadow[512];      // shadow operator mark: 0 or kVdpOperatorLow/High
    uint8_t highlight[512];   // highlight operator mark
    uint32_t tag[512];
    uint8_t occupancy[512 + 64];   // positions -32 .. width + 31
};
extern VdpSpriteLine vdp_sprite_line;

// Pixel tags for the HD renderer: tile, palette line, flips, the pixel's
// column and row within the tile data, and where the pixel came from.
namespace vdp_tag {
inline constexpr uint32_t kPlaneALow = 0x400000;    // plane A or window
inline constexpr uint32_t kPlaneAHigh = 0xC00000;
inline constexpr uint32_t kPlaneBLow = 0x200000;
inline constexpr uint32_t kPlaneBHigh = 0xA00000;
inline constexpr uint32_t kSprite = 0x600000;
inline constexpr uint32_t kSourceMask = 0xE00000;
}  // namespace vdp_tag

// What the per-line hook is given: the line, its width, the buffer position of
// the active area's first pixel, and the sprite pass's lines it may add to.
struct VdpLineInfo {
    int32_t line;
    int32_t width;
    int32_t active_offset;
    uint8_t* sprite_colour;
    uint8_t* sprite_present;
    uint8_t* sprite_priority;
};
// Called once per line after the sprite pass; the result is not used.
using VdpLineHook = bool (*)(void* data, VdpState* state, const VdpLineInfo* info,
                             uint8_t* sprite_colour);

// The frame render's calls out to the HD renderer and the 16:9 bars.
struct VdpFrameHooks {
    uint32_t* (*frame_begin)(int lines, const uint8_t* vram, const uint32_t* palette);
    void (*set_layer_buffers)(uint8_t* index_line, uint32_t* tag_line);
    void (*line)(int row, const uint32_t* argb, const uint32_t* tags, int width,
                 const uint32_t* palette);
    void (*frame_end)(int last_width, int lines);
    void (*paint_bars)(int row, uint32_t* argb, int width);
};
// Replaces the hooks (null: the program's own, machine_hooks.render_hooks:
// the HD renderer's and the 16:9 view's).
void vdp_set_frame_hooks(const VdpFrameHooks* hooks);

// Draws the whole picture of machine.vdp into the current render target.
void machine_render_frame();
// The players-3/4 step before the picture, the render, the step after.
void machine_render_picture();

// One line of palette indices into `index_line` (room for 512); returns the
// line width.  `line` is the output row (0-479 in interlace mode 2).
int vdp_render_line(VdpState* state, int line, uint8_t* index_line);
// The sprite pass of one line into vdp_sprite_line.
void vdp_render_sprites(VdpState* state, int line, int width, int active_offset, int fine_scroll);

// Palettes.
void machine_cram_changed(void* user, int index, uint16_t word);
void machine_palette_rebuild();

// Picture size of machine.vdp.
int vdp_picture_width();
int vdp_picture_height();
int vdp_active_width(const VdpState* state);
int vdp_interlace2(const VdpState* state);

// Settings of the extensions and the frame render.
void vdp_set_side_margin(int columns);
void vdp_set_min_width(int pixels);
void vdp_set_bar_fill(int flag);
void vdp_set_unlimited_sprites(int flag);
void vdp_set_line_hook(VdpLineHook hook, void* data);
void vdp_set_tag_line(uint32_t* tags);
void vdp_set_layer2_lines(uint8_t* index_line, uint32_t* tag_line);
