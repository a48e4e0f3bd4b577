// What the VDP's frame render uses of the HD renderer (the presenter's and
// the hotkeys' share is in hd/hd_renderer.h).  The frame render reaches these
// through its VdpFrameHooks table (machine/vdp/vdp_render.h), whose defaults
// they are.
#pragma once

#include <cstdint>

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

// The game's sprite drawer notes each sprite record it draws: the sprite
// origin's screen position, the record's flag byte, the frame table's 68000
// address, the loaded frame, the table's format byte (type) and the VRAM
// tile range the frame uses, first to last.
void hd_note_sprite(int32_t x, int32_t y, int32_t flags, uint32_t def, uint32_t frame, int32_t type, int32_t first,
                    int32_t last);
