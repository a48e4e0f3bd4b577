// What the line renderer's files share: the renderer settings and the
// sprite chain that one frame render walks line after line.
#pragma once

#include <cstdint>

#include "machine/vdp/vdp_render.h"

struct VdpRenderSettings {
    int side_margin = 0;
    int min_width = 0;
    int bar_fill = 0;
    int unlimited_sprites = 0;
    VdpLineHook line_hook = nullptr;
    void* line_hook_data = nullptr;
    uint32_t* tag_line = nullptr;
    uint8_t* layer2_index = nullptr;
    uint32_t* layer2_tag = nullptr;
};
extern VdpRenderSettings vdp_settings;

// Lines of a frame: 240 or 224 in mode 5, 192 in mode 4; picture rows are
// twice that in interlace mode 2.
int vdp_line_count(const VdpState& s);
int vdp_picture_rows(const VdpState& s);

// While a frame render runs, the sprite list cannot change, so its chain of
// links is decoded once for the frame instead of once per line.
void vdp_sprite_chain_begin_frame(const VdpState* s);
void vdp_sprite_chain_end_frame();
