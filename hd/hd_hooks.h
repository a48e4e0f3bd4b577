// What the console machine, the presenter and the event pump use of the HD
// renderer.  The VDP's frame render reaches the four frame hooks through its
// VdpFrameHooks table (machine/vdp/vdp_render.h), whose defaults are these.
#pragma once

#include <cstdint>

struct Framebuffer;

// Starts an HD frame of `lines` lines (192, 224 or 240) from VRAM (68000 byte
// order) and the normal palette (64 ARGB); returns the 512-entry tag line the
// VDP fills per line, or null when HD is off this frame (the VDP then renders
// without tags and calls neither hd_line nor hd_frame_end).
uint32_t* hd_frame_begin(int lines, const uint8_t* vram, const uint32_t* palette);
// Keeps the VDP's second-layer index and tag lines (null allowed).
void hd_set_layer_buffers(uint8_t* index_line, uint32_t* tag_line);
// Stores output row `row` (0-479) of the current frame.
void hd_line(int row, const uint32_t* argb, const uint32_t* tags, int width, const uint32_t* palette);
// Composes the HD picture of the frame.
void hd_frame_end(int last_width, int lines);

// Presentation: true when HD is on and drew this very picture this frame;
// then *pixels is the HD picture ((scale x 512) pixels a row) and *scale 2-4.
bool hd_picture_for(const Framebuffer* picture, const uint32_t** pixels, int* scale);
// For every pixel that differs between `original` and `changed` (rows of
// `stride` pixels), fills the scale x scale block at the same place of the HD
// picture (rows of `hd_stride` pixels) with the changed pixel.
void hd_upscale_changes(const uint32_t* original, const uint32_t* changed, int stride, int width,
                        int height, uint32_t* hd_picture, int hd_stride);
// Marks the HD picture as presentable (once the window exists).
void hd_enable_output();
// True while `hd_textures` is on and the stage's art still loads.
bool hd_art_loading();
// F7 and F8: arm a level dump or an HD snapshot for the next frame.
void hd_arm_level_dump();
void hd_arm_snapshot();
// Lighting and glow apply only while this is not 0 (F5 toggles it).
extern int hd_light_glow;
