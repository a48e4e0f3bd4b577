// The bio creatures' base class (see bio_creature_routines.h): its class
// record, its instance fields past the object head, the arena its movement
// keeps to, and the state and kind bits its per-frame routine reads.  The
// four frame tables are the bio frame selector's (bigbio_part_data.h).
#pragma once

#include <cstdint>

namespace thornwild {

inline constexpr uint32_t kRomBioCreatureClass = 0x0BD27C;  // its +2 leads to the parent record
inline constexpr uint32_t kBioCreatureBytes = 174;

// --- Instance fields ------------------------------------------------------------------------------
inline constexpr uint32_t kBioShared = 140;      // long: the A4 shared record (set by the derived classes)
inline constexpr uint32_t kBioCursor = 150;      // word step, then the long StateList (0 = none)
inline constexpr uint32_t kBioCursorList = 152;
inline constexpr uint32_t kBioModes = 156;       // word: bit 0 immune to the tendril boss's hurt,
                                                 // and the ceiling test takes the position
inline constexpr uint32_t kBioArenaLeft = 158;   // words, pixels
inline constexpr uint32_t kBioArenaRight = 160;
inline constexpr uint32_t kBioFloor = 162;
inline constexpr uint32_t kBioCeiling = 164;
inline constexpr uint32_t kBioSpare166 = 166;    // word: cleared at creation
inline constexpr uint32_t kBioSpare168 = 168;    // long: cleared at creation; the derived classes' words
inline constexpr uint32_t kBioFlash = 172;       // word, signed: frames of the hurt flash left

inline constexpr uint16_t kBioModePosition = 0x0001;
inline constexpr int16_t kBioArena[4] = {64, 576, 320, 96};  // left, right, floor, ceiling
inline constexpr uint16_t kBioKind = 0x1080;     // kind bits 7 and 12: no collision move, always active

// The scratch placement made for a creation without one (16 bytes on the
// stack): words +2 and +4 the position in pixels, +6 to +14 zero.
inline constexpr uint32_t kBioPlacementBytes = 16;
inline constexpr uint32_t kBioPlacementX = 2, kBioPlacementY = 4;

// --- The per-frame routine's bits -----------------------------------------------------------------
inline constexpr uint16_t kBioNoMoveBits = 0x1800;  // state word bits 11 and 12 both set: no movement

}  // namespace thornwild
