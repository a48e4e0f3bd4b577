// Varko's cartridge places and fields: his class record and parameter
// record, the frame tables his poses select, the animation scripts his
// states start, his own fields past the Climber's and the player flags and
// numbers his moves use.
#pragma once

#include <cstdint>

#include "game/players/player_data.h"

// Records (cartridge).
inline constexpr uint32_t kRomVarkoParams = 0x1964F4;   // his PlayerParams
inline constexpr uint32_t kRomVarkoFrames = 0x197C44;   // poses 0-127
inline constexpr uint32_t kRomVarkoFramesB = 0x1A3654;  // poses 128 and up

// Animation scripts (cartridge).
inline constexpr uint32_t kRomVarkoAnimClimbUp0 = 0x1963C4;   // a wall step up, hand 0 / 1
inline constexpr uint32_t kRomVarkoAnimClimbUp1 = 0x1963CE;
inline constexpr uint32_t kRomVarkoAnimClimbDown0 = 0x1963D8; // a wall step down
inline constexpr uint32_t kRomVarkoAnimClimbDown1 = 0x1963E2;
inline constexpr uint32_t kRomVarkoAnimSettle0 = 0x1963EC;    // onto a wall from above
inline constexpr uint32_t kRomVarkoAnimSettle1 = 0x1963F4;
inline constexpr uint32_t kRomVarkoAnimHand0 = 0x1963FC;      // a hand-over-hand step
inline constexpr uint32_t kRomVarkoAnimHand1 = 0x196406;
inline constexpr uint32_t kRomVarkoAnimLeap = 0x19644E;       // weak / strong
inline constexpr uint32_t kRomVarkoAnimLeapStrong = 0x196468;
inline constexpr uint32_t kRomVarkoAnimWallSlash = 0x196482;
inline constexpr uint32_t kRomVarkoAnimDive = 0x196496;
inline constexpr uint32_t kRomVarkoAnimLunge = 0x1964AC;      // weak / strong
inline constexpr uint32_t kRomVarkoAnimLungeStrong = 0x1964C0;

// Varko's fields past the Climber's.
inline constexpr uint32_t kVarkoBytes = 198;
inline constexpr uint32_t kVarkoHand = 194;      // byte: 0 or 1, flipped at each climbing step
inline constexpr uint32_t kVarkoHealTimer = 196; // word: frames to the next healing

// PlayerParams entries he reads.
inline constexpr uint32_t kVarkoParSlash = 4;        // byte: the wall slash's strength
inline constexpr uint32_t kVarkoParGravity = 14;
inline constexpr uint32_t kVarkoParAirLimit = 18;
inline constexpr uint32_t kVarkoParFallLimit = 24;
inline constexpr uint32_t kVarkoParSlashSound = 44;  // byte
inline constexpr uint32_t kVarkoParCrouchAnim = 70;  // word: offset of the crouch script

// Player flags (+144).
inline constexpr uint32_t kVarkoDiveUsed = 1u << 1;
inline constexpr uint32_t kVarkoFlag2 = 1u << 2;
inline constexpr uint32_t kVarkoAttackHit = 1u << 5;
inline constexpr uint32_t kVarkoLook = 1u << 18;
inline constexpr uint32_t kVarkoBarLeftEnd = 1u << 19;
inline constexpr uint32_t kVarkoBarRightEnd = 1u << 20;
inline constexpr uint32_t kVarkoCrouchLook = 1u << 21;

inline constexpr uint16_t kKindHoldsWall = 0x2000;   // +6 bit 13
inline constexpr uint16_t kStateFloorContact = 0x0080;
inline constexpr uint16_t kStateWallContact = 0x0100;

// Numbers of his moves.
inline constexpr int16_t kVarkoHealEvery = 900;
inline constexpr int16_t kVarkoHealBelow = 768;
inline constexpr int16_t kVarkoStrongHealth = 1792;  // above it the strong lunge and leap
inline constexpr int16_t kVarkoLungeSpeed = 1604;
inline constexpr int16_t kVarkoLeapSpeedX = 918;
inline constexpr int16_t kVarkoLeapSpeedY = -768;
inline constexpr int16_t kVarkoLeapGravity = 63;
inline constexpr int16_t kVarkoDiveGravity = 180;
inline constexpr int16_t kVarkoDiveFallLimit = 2144;
inline constexpr int16_t kVarkoKickSpeed = -2100;
inline constexpr int16_t kVarkoStepUp = -550;
inline constexpr int16_t kVarkoStepDown = 730;
inline constexpr int16_t kVarkoHandSpeed = 520;
inline constexpr int16_t kVarkoWallBottomMargin = 40;
inline constexpr uint8_t kVarkoSoundDive = 136, kVarkoSoundStrong = 138, kVarkoSoundGrip = 99, kVarkoSoundHeal = 57;
