// The records of the bio frame selector, BioShot and the BigBio part, and
// the cartridge places their routines read (see bigbio_part_routines.h).
// Only the addresses and layouts are fixed here; the values are the
// cartridge's.
#pragma once

#include <cstdint>

// --- The bio frame selector (class BioSprite, 150 bytes) ----------------------------------------
// Four frame tables share the frame numbers: 0-63, 64-95, 96-127 and 128-254
// (the boss's own); 255 is no frame.
inline constexpr uint32_t kBioSpriteBytes = 150;
inline constexpr uint32_t kRomBioFrames0 = 0x128F30;
inline constexpr uint32_t kRomBioFrames64 = 0x12FCA6;
inline constexpr uint32_t kRomBioFrames96 = 0x12DE36;
inline constexpr uint32_t kRomBioFrames128 = 0x12370E;
inline constexpr int16_t kBioNoFrame = 255;
