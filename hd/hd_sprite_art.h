// Whole-sprite art: what the renderer reads of the game's sprite frame
// tables, the pictures of sprite-art sets, of the two-bank character and of
// the player's animation in-betweens, and the soft coverage mask that clips
// each picture where the game's own sprite was hidden.  Also the small
// picture services of the art tools and the position-patch loader.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "hd/hd_types.h"

// ---------------------------------------------------------------------------
// Frame tables.
//
// Frame record f of a frame table lies at table + 36 + 20 f: bytes 0-3 the
// signed left, top, right and bottom of the frame's visual box, byte 16 the
// number of pieces, byte 17 the number of tiles, word 18 the offset of the
// piece list from the table.  Pieces of kind 32 take 6 bytes (signed byte x,
// signed byte y, size word), other kinds 8 (word x, word y, size word, one
// spare word); the size word holds the width - 1 in cells in bits 2-3 and
// the height - 1 in bits 0-1.

// A box relative to the sprite's origin, in pixels.
struct HdBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The box around a frame's pieces (read from game memory); false when the
// frame has no pieces or more than 64, or the box is empty or wider or
// higher than 512.
bool hd_sprite_bounds(uint32_t def, uint32_t frame, int kind, HdBox* out);
// The playable character (0..6) whose animation frames a table holds, or -1.
int hd_char_of_frame_table(uint32_t def);
// The byte the game keeps as a frame's tile count, for tables in the ROM:
// 0 for frame 255 and tables outside $000001-$3FF000.
int hd_rom_tile_count(uint32_t def, uint32_t frame);

// ---------------------------------------------------------------------------
// Services of the art tools and the position-patch loader.

// A hash of what the sprite of tiles first_tile.. (width x height cells)
// shows in the line records in the box of (width x height) cells at
// (x, first_line) of the active area: only its visible pixels count, by
// their place in the box and their colour's place in the palette line, so
// that the same sprite hashes the same anywhere on screen.  0 when fewer
// than 8 pixels were found; *mean_luminance (when given) their mean.
uint64_t hd_region_hash(int x, int first_line, int width_cells, int height_cells, int first_tile,
                        float* mean_luminance);
// The pixel of the map position (x, y) in a picture drawn at `scale` picture
// pixels per map pixel (1 = the console's pixels) is not transparent.
bool hd_patch_opaque_at(const uint32_t* pixels, int width, int scale, int x, int y);
// Grows the region of `label` in a w x h label map by `radius` pixels, by
// the 3-4 chamfer distance (`distance`: w x h scratch integers): straight
// out `radius` pixels, diagonally about radius / 1.4.
void hd_grow_label(int32_t* labels, int32_t* distance, int w, int h, int radius, int32_t label);
// A bright lamp-like colour: opaque, brightest channel at least 200, either
// saturated (a spread of 60) or near white (every channel at least 215),
// and a luma of at least 140.
bool hd_is_lamp_colour(uint32_t colour);

// ---------------------------------------------------------------------------
// Sprite-art sets ("_spr"), the two-bank character's art ("_char") and
// animation in-betweens ("_tween"), each a picture "P.png" with "P.txt"
// ("S ox oy": the scale the picture was drawn at and the sprite origin in
// it), resampled to the HD scale.  Lookups are kept for the run, failures
// included.

// Loads the picture of `path` (without suffix); false when the text or the
// picture is missing or bad, or (with a message naming the file) when the
// origin lies more than 512 console pixels outside the picture.
bool hd_load_art(const std::string& path, HdSpriteArt& art);
// The art of a frame by its table's set, or null.
HdSpriteArt* hd_sprite_set_art(uint32_t def, uint32_t frame);
// The art of the two-bank character by bank and frame, or null.
HdSpriteArt* hd_char_art(uint32_t bank, uint32_t frame);

// The set a frame table draws from: a table in the ROM by its address
// ("%06x"); a table in work RAM by the shape of its frames 0 to 7, matched
// against the sets that list their frames' geometry ("geo.txt").
struct HdSpriteSet {
    std::string name;
    uint64_t key = 0;
};
HdSpriteSet hd_sprite_set_name(uint32_t def);

// One line of an animation's "next.txt": the frame shown next, how many
// video frames this one is held, in how many drawn steps.
struct HdTween {
    int32_t next = 0;
    int32_t duration = 0;
    int32_t steps = 0;
};
using HdTweenTable = std::unordered_map<int32_t, HdTween>;
// The in-between table of an animation name, loaded on first use.
const HdTweenTable& hd_tween_table(const std::string& name);
// The art to draw for player 1's held frame: an in-between picture while
// one is due, else `overlay`.
HdSpriteArt* hd_tween_art(const std::string& name, uint32_t frame, HdSpriteArt* overlay);

// The art of a hardware sprite by its key ("_hw/<key>.png", drawn at scale 4,
// its top-left corner at the sprite's), or null.
HdSpriteArt* hd_hw_art(uint64_t hash);

// One entry of the VDP's sprite table: screen x and y (the fields minus
// 128), size in tiles, link, first tile, palette line and flips.
struct HdVdpSprite {
    int x, y, width, height, link, first_tile, palette;
    bool hflip, vflip;
};
HdVdpSprite hd_read_sprite_entry(const uint8_t* vram, uint32_t at);
// The VRAM address of the sprite table.
uint32_t hd_sprite_table_base();

// ---------------------------------------------------------------------------
// Compositing.

// The soft coverage of source line `line` (0..255 per pixel): where the
// game's sprite could show (not behind a high-priority plane unless
// over_priority, nor behind another sprite), smoothed over four columns and
// the line above.
void Hd_CoverageMask(int line, int width, uint16_t* out, bool over_priority);

// Tests only: forget the caches, the hooks' records and the environment
// readings of the sprite parts (hd_sprites_reset does all).
void hd_sprites_reset();
void hd_hooks_reset();
void hd_sprite_sets_reset();
void hd_tween_reset();
void hd_hw_art_reset();
