// What the presenter and the hotkeys use of the HD renderer.
#pragma once

#include <cstdint>

// The HD renderer applies its lighting and glow only while this is not 0
// (toggled by F5); initially 1.
extern int hd_light_glow;

// F8 and F7: arm an HD snapshot or a level dump for the next frame (each
// shows its own on-screen message).
void hd_arm_snapshot();
void hd_arm_level_dump();
// HD is on and the current stage's art is still loading in the background.
bool hd_art_loading();
// Marks the HD picture as presentable (once the window exists).
void hd_enable_output();
// True when HD art is on and the HD renderer holds an HD form of this
// picture (the last one it composed for it): *hd_pixels then points at the
// HD picture ((scale x 512) pixels a row) and *scale is 2, 3 or 4.
bool hd_picture_for(const uint32_t* picture, const uint32_t** hd_pixels, int* scale);
// For every pixel that differs between original and changed (both `stride`
// pixels a row), fills the scale x scale block at the same place of the HD
// picture with the changed pixel.
void hd_upscale_changes(const uint32_t* original, const uint32_t* changed, int stride, int width,
                        int height, uint32_t* hd_picture, int hd_stride);
