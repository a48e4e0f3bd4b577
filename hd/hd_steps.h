// The steps of an HD frame that other parts of the renderer provide: sprite
// art and the sprite-table pass, light and glow, position art, snow and
// beams, and the developer tools.  The frame pipeline and the line composer
// call them in their order.
#pragma once

#include <cstdint>
#include <string>

#include "hd/hd_types.h"

// ---------------------------------------------------------------------------
// Frame begin.

// Recognises plane `plane`'s map (1 = plane A, 0 = plane B) and keeps its
// position art loading; sets hd_cognara_screen.
void hd_art_by_map(int plane);
// The snow of stage Siberia B1; sets hd_siberia_b.
void hd_snow_step();
// Decides hd_fx_on, the light switch of this frame.
void hd_decide_light();
// Takes the sprites the game noted and rebuilds the sprite-art tile mask.
void hd_sprite_list_swap();

// ---------------------------------------------------------------------------
// While the game runs.

// ZARN2_SPR_RENDER: a clean crop of every sprite frame the game draws.
void hd_render_crop(uint32_t def, uint32_t frame, int32_t type, int32_t flags, int32_t first_tile);

// ---------------------------------------------------------------------------
// Lines.

// hd_dump: writes a tile met in a line with its palette line.
void hd_dump_tile(int tile, int palette_line, HdPaletteKey palette_key, const uint32_t* colours);

// ---------------------------------------------------------------------------
// Frame end, in the pipeline's order.

void hd_plane_dump();
void hd_p1_warp();
// Beams and hardware sprites with whole-sprite art, from the VDP's sprite table.
void hd_sprite_table_pass();
// ZARN2_PROBE and ZARN2_PROBE_MAP.
void hd_probe_frame();
void hd_glow_frame(int lines);
// ZARN2_P1_LEAK.
void hd_leak_report(int lines);
void hd_light_frame(int lines);
// hd_glow_frame and then hd_light_frame, with the passes of the two that
// can run side by side sharing their hand-overs to the worker pool.
void hd_glow_and_light_frame(int lines);
void hd_hw_capture();
void hd_take_snapshot(int width, int height);
// ZARN2_HD_MISS.
void hd_miss_report();
// The whole map of a plane as a picture under the screen's name.
enum class HdLevelResult { kNoMap, kSaved, kFailed };
// kSaved when the level folder was written whole or was already there,
// kFailed when one of its files could not be written, its picture is too
// large to make or its name after the HD folder is longer than 159
// characters (then nothing is written).
HdLevelResult hd_level_dump(const std::string& screen_name, int plane, int scale);

// ---------------------------------------------------------------------------
// Composition of one line.

// Plane `plane` (1 = A, 0 = B) has position art.
bool hd_plane_has_patches(int plane);
// A position-art loading task of a plane's current art is still running.
bool hd_position_loading();
// Draws source pixel x of line y from position art; true when it wrote the
// whole block.  forced 0: the plane of the tag's layer; 1: plane A when the
// line context's plane_a hint is set, else plane B.
bool hd_patch_block(int y, int x, int width, uint32_t colour, HdTag tag, uint32_t* out, int stride,
                    int scale, int forced);
// Draws what lies beneath sprite pixel x of line y (the line context's
// second layer).
void hd_background_block(int y, int x, int width, const HdTag* tags, uint32_t* out, int stride, int scale,
                         const uint32_t* cram, const HdPaletteKey* palette_keys, bool art_enabled);
// Draws the part of a whole-sprite picture that falls on the scale HD rows
// of line y (hd_row: the line's first HD row).
void hd_draw_sprite_art(const HdSpriteArt& art, int x, int y, int flags, int line, int width,
                        const HdTag* tags, uint32_t* hd_row, int stride, int scale, bool over_priority);
// The frame's lines are being composed (on): the lines' records and the
// tile marks stay as they are until it is off again, so a composing thread
// may reuse the coverage of the line it composed before for the next one.
void hd_sprite_masks_pass(bool on);
void hd_beam_line(int line, int width, uint32_t* out, int stride, int scale);
// The x range of a beam on a line (widened by `widen`), when the beam
// widened by `margin` touches it; and its glow at a point (source pixels:
// active-area x, line), with the strength of its core in *core.
bool hd_beam_span(const BeamSegment& beam, int line, float margin, float widen, float* x0, float* x1);
float HdBeam_Glow(const BeamSegment& beam, float x, float y, float* core);
void hd_light_sources_line(int y, int width, const HdTag* tags, uint32_t* out, int stride, int scale);
void hd_snow_line(int y, int width, const HdTag* tags, uint32_t* out, int stride, int scale);
