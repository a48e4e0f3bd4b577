// The bio gunner (see bio_gunner_routines.h): its class record, its fields
// past the bio creature's, the cartridge's lists, scripts and its ball
// formation's layout, and its numbers.  The hurt it borrows is the grip
// target's record's (containers_data.h), the formation's record
// bio_data.h's.
#pragma once

#include <cstdint>

namespace bio_gunner {

inline constexpr uint32_t kRomGunnerClass = 0x0BD39C;  // its +2 leads to the bio creature's
inline constexpr uint32_t kGunnerBytes = 178;

inline constexpr uint32_t kGunnerHomeXField = 174;     // words: the home point, pixels (no routine here reads it)
inline constexpr uint32_t kGunnerHomeYField = 176;

inline constexpr uint32_t kRomGunnerList = 0x0B7E12;
inline constexpr uint32_t kRomGunnerFrames = 0x12DE36;  // frames 96-127 of the bio frame selector
inline constexpr uint32_t kRomEmergeAnim = 0x0B7E0A;
inline constexpr uint32_t kRomGunnerWalkAnim = 0x12061C;
inline constexpr uint32_t kRomGunnerFireAnim = 0x120640;
inline constexpr uint32_t kRomGunnerBallsLayout = 0x0B8210;
inline constexpr uint32_t kRomGunnerBallsList = 0x0B814A;

inline constexpr uint16_t kGunnerKind = 0x0083;        // in neither hit list until armed; no map collision
inline constexpr uint8_t kGunnerPalette = 3;
inline constexpr int16_t kGunnerHealth = 4;
inline constexpr uint8_t kGunnerFirstFrame = 96, kGunnerArmedFrame = 6;
inline constexpr uint8_t kGunnerSound = 242;           // emerging, and bursting
inline constexpr uint16_t kUntilAnimEnds = 255;
inline constexpr uint16_t kArmedWait = 60;
inline constexpr int16_t kGunnerWalkFrames = 60;
inline constexpr int16_t kGunnerWalkSpeed = 256;
inline constexpr int16_t kMouthX = 54, kMouthY = 52;   // pixels from its place
inline constexpr uint16_t kGunnerShotFlags = 0x000A, kGunnerShotFlipX = 0x0800, kGunnerShotFront = 0x8000;
inline constexpr uint8_t kGunnerShotSound = 238;

}  // namespace bio_gunner
