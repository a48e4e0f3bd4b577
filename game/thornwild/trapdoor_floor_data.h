// The trapdoor floor's cartridge places, record and numbers (see
// trapdoor_floor_routines.h).
#pragma once

#include <cstdint>

namespace thornwild {

inline constexpr uint32_t kRomTrapdoorClass = 0x0AD956;
inline constexpr uint32_t kTrapdoorBytes = 160;
inline constexpr uint32_t kTrapdoorClassSetBlocks = 130;  // the class slot that writes the floor's blocks

// Class-specific fields.
inline constexpr uint32_t kTrapBlockClosed = 148;  // word: map block of the closed floor
inline constexpr uint32_t kTrapBlockDipped = 150;  // word
inline constexpr uint32_t kTrapBlockHalfOpen = 152;// word
inline constexpr uint32_t kTrapBlockOpen = 154;    // word
inline constexpr uint32_t kTrapSegment = 156;      // long: the floor's SegRecord, 0 = none

inline constexpr uint32_t kPlaceTrapX = 2, kPlaceTrapY = 4;
inline constexpr uint16_t kTrapKind = 0x4083;
inline constexpr uint16_t kTrapFirstBlockA2 = 127, kTrapFirstBlockOther = 130;
inline constexpr uint8_t kTrapSegType = 19;
inline constexpr uint8_t kSegTrapOpen = 0x40;     // segment flag bit 6: the trapdoor stands open
inline constexpr int16_t kTrapBlockInset = 8;     // the floor's blocks: its ends this far in
inline constexpr int16_t kDipPixels = 2;
// The states' delays.
inline constexpr uint16_t kDipFrames = 25, kRiseFrames = 5, kOpenFrames = 8, kGapeFrames = 10, kClosingFrames = 8;

}  // namespace thornwild
