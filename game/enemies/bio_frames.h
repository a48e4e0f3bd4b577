// The bio frame selection that the bio creatures' set-frame routines share
// (the BigBio boss and its part, and the Thornwild bio creatures): one frame
// number across the four bio frame tables of bigbio_part_data.h.
#pragma once

#include <cstdint>

// Frame 255 keeps the table and shows nothing.  Any other number chooses
// its table (128 on, 96-127, 64-95, below 64; a new table forgets the tiles
// loaded for the old one) and the frame within it (+47); the frame already
// in VRAM is marked loaded, anything else marks the frame changed.
void select_bio_frame(uint8_t* obj, int16_t n);
