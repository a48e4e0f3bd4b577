// The VDP's picture as the run loop and the runner use it.
#pragma once

#include <cstdint>

// Three palettes of 64 ARGB colours built from CRAM: 0-63 normal, 64-127
// shadow, 128-191 highlight; 192 is the bar fill, opaque black.
struct VdpPalette {
    uint32_t entries[193];
};
extern VdpPalette vdp_palette;

inline constexpr int kVdpBarFillIndex = 192;

// Draws the whole picture of machine.vdp into the current render target.
void machine_render_frame();
// Called after every CRAM write with the colour index and the stored word.
void machine_cram_changed(void* user, int index, uint16_t word);

// Picture size of machine.vdp.
int vdp_picture_width();
int vdp_picture_height();
