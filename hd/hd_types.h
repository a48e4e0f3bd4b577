// The HD renderer's shared records: the per-pixel tag of the VDP's line
// renderer, the record of one output line, the HD picture slots, the art
// keys and the art index, the per-thread state of composing a line, and the
// records of sprites, whole-sprite art, hardware-sprite art and beams that
// the line composer draws from.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------------------
// HdTag: one 32-bit word per pixel, written by the VDP's line renderer.
//
//   bits 0-10   tile (pattern) index 0..2047
//   bits 11-12  palette line 0..3
//   bit  13     horizontal flip of the cell
//   bit  14     vertical flip of the cell
//   bits 15-17  column of the sampled pixel inside the pattern (after the flip)
//   bits 18-20  row of the sampled pixel inside the pattern (after the flip)
//   bits 21-22  layer: 1 plane B, 2 plane A or window, 3 sprite
//   bit  23     the priority bit of the shown cell or sprite
//
// A zero tag means no tile is drawn there (the backdrop, or a side-bar pixel).
using HdTag = uint32_t;

namespace hd_tag {
inline constexpr int tile(HdTag t) { return static_cast<int>(t & 0x7FF); }
inline constexpr int palette(HdTag t) { return static_cast<int>((t >> 11) & 3); }
inline constexpr bool hflip(HdTag t) { return (t >> 13) & 1; }
inline constexpr bool vflip(HdTag t) { return (t >> 14) & 1; }
inline constexpr int column(HdTag t) { return static_cast<int>((t >> 15) & 7); }
inline constexpr int row(HdTag t) { return static_cast<int>((t >> 18) & 7); }
inline constexpr int layer(HdTag t) { return static_cast<int>((t >> 21) & 3); }
inline constexpr bool priority(HdTag t) { return (t >> 23) & 1; }
// Tile and palette line together: what one run of equal art shares.
inline constexpr uint32_t tile_palette(HdTag t) { return t & 0x1FFF; }
inline constexpr int kPlaneB = 1;
inline constexpr int kPlaneA = 2;
inline constexpr int kSprite = 3;
}  // namespace hd_tag

// ---------------------------------------------------------------------------
// The record of one output line: everything its HD form needs.  480 of them,
// one per output row, made zeroed by the first stored line and kept.
struct HdLine {
    uint8_t valid;              // 1 once the line was stored; never cleared
    uint8_t has_layer2;         // the VDP gave second-layer buffers for it
    int32_t width;              // pixels stored: min(rendered width, 512)
    uint32_t colour[512];       // the ARGB pixels as drawn into the framebuffer
    HdTag tag[512];             // the tag of each pixel
    HdTag layer2_tag[512];      // the tag of the pixel beneath (0 without layer 2)
    uint8_t layer2_index[512];  // the palette index (0..63) of the pixel beneath
    uint32_t cram[64];          // the normal palette when the line was drawn
    uint8_t vdp_reg[24];        // VDP registers 0..23
    uint16_t vsram[40];         // VSRAM
    int32_t scroll_a;           // plane A horizontal scroll of the line (10 bits)
    int32_t scroll_b;           // plane B horizontal scroll of the line (10 bits)
    int32_t active_width;       // 320 or 256
};

// One HD picture slot: the picture (framebuffer) it belongs to and its HD
// pixels, (512 x scale) wide and (480 x scale) high, ARGB, row-major.
struct HdTarget {
    const void* key = nullptr;  // null = free
    std::vector<uint32_t> pixels;
};

// ---------------------------------------------------------------------------
// Art keys and the art index.

// FNV-1a-64 of a tile's 32 pattern bytes.
using HdTileKey = uint64_t;
// FNV-1a-32 over colours 1..15 of a palette line, each as one 24-bit word.
using HdPaletteKey = uint32_t;

// The art files of one tile key.
struct HdArtEntry {
    std::string base;                                     // "p<key>.png", empty when none
    std::unordered_map<HdPaletteKey, std::string> variants;  // "p<key>_c<palette key>.png"
    bool has_reference = false;
    uint32_t reference[16] = {};  // the palette line the base art was painted for (alpha 0xFF)
};

// A (tile key, palette key) pair's art at the HD size, in pattern
// orientation: (8 x scale)^2 ARGB pixels, rows of 8 x scale.
struct HdTileArt {
    std::vector<uint32_t> pixels;
    bool missing = true;  // no usable art
};

// ---------------------------------------------------------------------------
// Composing one line.

// The state of composing one line, one per composing thread.
struct HdLineContext {
    const HdLine* regs = nullptr;          // the line: vdp_reg, vsram, scrolls, active width
    const uint8_t* layer2_index = nullptr;  // null when the line has no layer 2
    const HdTag* layer2_tag = nullptr;
    // Hints for the position-patch step, set around one of its calls.
    uint8_t cognara = 0;
    uint8_t plane_a = 0;
    uint8_t box = 0;
    // Siberia B: the highest sprite-art alpha put on each HD pixel of the
    // line (width x scale^2), else empty.
    std::vector<uint8_t> coverage;
    // The coverage masks of the line being composed and of the line above
    // it, kept for the pictures drawn over the line (they all see the same
    // tags): per over-priority switch, whether they are worked out yet.
    bool masks_kept = false;  // only while a line is composed
    bool masks_made[2] = {false, false};
    int masks_width[2] = {0, 0};
    uint16_t mask_here[2][512];
    uint16_t mask_above[2][512];
};

// ---------------------------------------------------------------------------
// Sprites drawn as whole pictures.

// A whole-sprite picture at the HD scale.  Its top-left corner lies origin
// x HD pixels left of and origin y HD pixels above the sprite origin.
struct HdSpriteArt {
    bool loaded = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t origin_x = 0;
    int32_t origin_y = 0;
    std::vector<uint32_t> pixels;  // width x height ARGB, rows top to bottom
    float mean_luminance = -1.0f;
    float brightness = 1.0f;
};

// One sprite the game drew (through its sprite drawer or object draw routine).
struct HdSpriteNote {
    int32_t x = 0;
    int32_t y = 0;
    int32_t flags = 0;  // bits 0-1 palette line, bit 3 flip y, bit 4 flip x
    int32_t frame = 0;
    int32_t first_tile = 0;
    int32_t last_tile = 0;
    uint32_t def = 0;   // 68000 address of the frame table
    HdSpriteArt* art = nullptr;
};

// Player 1 as last drawn.
struct HdPlayerState {
    bool noted = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t flags = 0;
    uint32_t def = 0;
    uint32_t frame = 0;
    uint64_t noted_stamp = 0;       // machine_frame when noted
    int32_t first_tile = 0;
    int32_t tile_count = 0;
    int32_t previous_first_tile = -1;
    int32_t previous_rom_tile_count = 0;
    HdSpriteArt* overlay = nullptr;
    std::string animation_name;
    int32_t animation_frame = -1;
    uint64_t animation_start = 0;

    bool in_range(int tile) const { return noted && tile >= first_tile && tile < first_tile + tile_count; }
};

// A hardware sprite recognised by its tiles, with its whole-sprite art.
struct HwSpritePlacement {
    int32_t x = 0;      // the sprite's x, or x + 8 x width when flipped horizontally
    int32_t y = 0;      // the sprite's y, or y + 8 x height when flipped vertically
    uint32_t flags = 0;  // bit 4 horizontal flip, bit 3 vertical flip, bit 8 HUD sprite
    HdSpriteArt* art = nullptr;
};

// One beam, in source pixels (x in the active area, y in lines).
struct BeamSegment {
    float x0, y0;   // start (after refinement: the end at the character)
    float x1, y1;   // end
    float width;    // thickness
    float spot_x, spot_y;  // hit spot centre (0 when none)
    float spot_radius;     // 0 = no hit spot
};
