// The territory leaper's cartridge places, record and numbers (see
// territory_leaper_routines.h).
#pragma once

#include <cstdint>

namespace thornwild {

inline constexpr uint32_t kRomLeaperClass = 0x0BE74E;
inline constexpr uint32_t kRomLeaperParams = 0x0BD42E;  // byte 2: the starting health
inline constexpr uint32_t kLeaperParamHealth = 2;
inline constexpr uint32_t kRomLeaperFrames = 0x0CC87E;
inline constexpr uint32_t kLeaperBytes = 194;
inline constexpr uint32_t kClassResume = 118;            // the class slot the engine runs after a hurt

// Class-specific fields.
inline constexpr uint32_t kLeaperParams = 140;     // long: the parameter table
inline constexpr uint32_t kLeaperSavedKind = 150;  // word: kind flags when hurt
inline constexpr uint32_t kLeaperWalkSpeed = 152;  // word (signed)
inline constexpr uint32_t kLeaperLeftLimit = 154;  // word (signed): pixels
inline constexpr uint32_t kLeaperRightLimit = 156; // word (signed)
inline constexpr uint32_t kLeaperTargetX = 158;    // word (signed): pixels
inline constexpr uint32_t kLeaperTargetY = 160;    // word (signed)
inline constexpr uint32_t kLeaperTarget = 162;     // long: the target player, 0 = none
inline constexpr uint32_t kLeaperMarker = 166;     // long: the territory marker, 0 = none
inline constexpr uint32_t kLeaperTargetFloor = 170;// long: the floor the target stands on
inline constexpr uint32_t kLeaperFloors = 174;     // 12 bytes: g_Segs indexes, 255 ends
inline constexpr uint32_t kLeaperMaxFloors = 12;
inline constexpr uint32_t kLeaperLeapMode = 188;   // byte: 0 target on the own floor, 1 on another
inline constexpr uint32_t kLeaperAttack = 190;     // byte: attack counter 0-4
inline constexpr uint32_t kLeaperChasing = 191;    // byte
inline constexpr uint32_t kLeaperFloorLost = 192;  // byte: set when a trapdoor opened under it

// The placement words.
inline constexpr uint32_t kPlaceLeaperX = 2, kPlaceLeaperY = 4, kPlaceLeaperSpeed = 6;

inline constexpr uint16_t kLeaperKind = 0x4080;      // no motion step, no map collision
inline constexpr int16_t kLeaperDefaultSpeed = 900;
inline constexpr int16_t kLimitInset = 15;           // walking limits this far in from the floor's ends
inline constexpr uint8_t kMarkerSegType = 26;
inline constexpr uint8_t kFloorTypeFirst = 19, kFloorTypeLast = 28;
inline constexpr uint16_t kMarkerNoContactEvent = 3;
inline constexpr int16_t kAimAhead = 20;             // the target x moves this far along its floor
inline constexpr int32_t kReach = 50 * 256;          // attacks within this (strictly)
inline constexpr int32_t kLeapRange = 150 * 256;     // leaps at most this far each way
inline constexpr int32_t kLeapLift = 3000;
inline constexpr int16_t kLeapGravity = 200;
inline constexpr int16_t kLeapMaxFall = 6000;        // +36 at each leap
inline constexpr int16_t kSettleProbe = 20;          // the floor is looked for from this far above the feet
inline constexpr uint16_t kWatchFrames = 200;
inline constexpr uint16_t kWaitScriptEnd = 255;
inline constexpr uint16_t kRetryDelay = 30;
inline constexpr uint16_t kResumeDelay = 5;
inline constexpr uint16_t kLandDelay = 6;
inline constexpr uint8_t kAttackPatterns = 5;

// Leap frames and the thresholds of the y speed that change them.
inline constexpr uint8_t kFrameCrouch = 18, kFrameRise = 19, kFrameApex = 20, kFrameFall = 21;
inline constexpr int16_t kRiseUntil = -1799, kApexUntil = 1, kFallUntil = 1201;
inline constexpr int16_t kLandNear = 9;              // the landing starts within this many pixels above

// Animation scripts and sounds.
inline constexpr uint32_t kRomAnimBase = 0x0BD448, kRomAnimIdle = 0x0BD45A, kRomAnimWalk = 0x0BD436;
inline constexpr uint32_t kRomAttackAnims[kAttackPatterns] = {0x0BD4BA, 0x0BD4D2, 0x0BD4E2, 0x0BD4F6, 0x0BD50A};
inline constexpr uint8_t kAttackSound = 172, kLeapSound = 173;

// The unused map shift: 8 block rows, every 60 frames.
inline constexpr int16_t kShiftRows = 8;
inline constexpr uint16_t kShiftEvery = 60;

}  // namespace thornwild
