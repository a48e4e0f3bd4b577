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

// ---------------------------------------------------------------------------
// What the recompiled game reports while it draws (on the game fiber, after
// the frame's picture step; the next HD frame uses it).  Positions are the
// sprite origin on screen (object position minus camera, before the VDP's
// offset of 128); frames are the loaded frames, whose tiles are in VRAM.

// The sprite drawer and the object draw routine: one sprite record drawn
// from frame table `def` (type: the table's format byte, 32, 24 or 25),
// using VRAM tiles first..last.
void hd_note_sprite(int32_t x, int32_t y, int32_t flags, uint32_t def, uint32_t frame, int32_t type, int32_t first,
                    int32_t last);
// The object draw routine for player 1, once the frame's tiles are in VRAM.
void hd_note_player_frame(int32_t x, int32_t y, int32_t flags, uint32_t def, uint32_t frame, int32_t first_tile);
// The object draw routine for player 1, before drawing: true with the bank
// (0: table $197C44, 1: $1A3654) and frame to draw instead while the pose
// sweep forces one.
bool hd_player_overlay(int32_t* out_bank, int32_t* out_frame, int32_t first_tile, int32_t tile_count);
// The object draw routine for player 1, first: its sprite record's frame
// table, frame, VRAM tile and tile count.
void hd_note_pose(uint32_t def, uint32_t frame, int32_t first_tile, int32_t tile_count);
