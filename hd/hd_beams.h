// The sprite-table pass and the beams: what the game writes straight into
// the VDP's sprite table (a character's beam drawn as red strips and
// squares, HUD and other sprites without frame tables) is found once per HD
// frame; beams become refined, glowing light and recognised sprites get
// their whole-sprite art.
#pragma once

#include <cstdint>
#include <vector>

#include "hd/hd_types.h"

// A red square sprite that may be part of a diagonal beam.
struct HdBeamPiece {
    float centre_x = 0.0f;
    float centre_y = 0.0f;
    int32_t size = 0;        // in cells (width = height)
    int32_t first_tile = 0;
    int32_t x = 0;           // screen position
    int32_t y = 0;
};

// The frame table of the character that fires the beam.
inline constexpr uint32_t kBeamCharacterTable = 0x1E3C74;

// A pixel colour that may belong to a beam: clearly red, or bright with red
// the strongest channel.
inline bool hd_beam_red(uint32_t c) {
    const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    return (r > g + 50 && r > b) || (r > 180 && b < 170) || (r >= 200 && r >= g && r >= b);
}

// The sprite-table walk alone: the hardware-sprite art list, the sprite-art
// tile marks and the rough beams (before refinement).  hd_sprite_table_pass
// is this followed by HdBeam_Mark when beams were found.
void hd_sprite_table_scan();
// Fits every beam of the list to the red pixels drawn, points it away from
// the character, moves its start to the character's front and finds its
// hit spot; beams without enough red pixels are dropped.
void HdBeam_Mark();
// Line record y was stored at some time (valid, or given a width).
bool hd_line_recorded(int y);
// The red square pieces of this frame.
const std::vector<HdBeamPiece>& hd_beam_pieces();
// The sprite key of a hardware sprite: its size, palette line and tiles.
uint64_t hd_hw_sprite_key(int width, int height, int palette_line, int first_tile);

// Tests only: forgets the run's readings of the folder and the environment.
void hd_beams_reset();
