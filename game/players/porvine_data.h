// Porvine's cartridge places and fields: his class and parameter records,
// the frame tables his poses select, the animation scripts his states
// start, his own fields (the teleport's direction and budget), and the
// player flags and numbers of his moves and his teleport.
#pragma once

#include <cstdint>

#include "game/players/player_data.h"

// Records (cartridge).
inline constexpr uint32_t kRomPorvineParams = 0x1A6180;   // his PlayerParams
inline constexpr uint32_t kRomPorvineFrames = 0x1A7CC6;   // poses 0-127
inline constexpr uint32_t kRomPorvineFramesB = 0x1B0A56;  // poses 128-199
inline constexpr uint32_t kRomPorvineFramesC = 0x1B494A;  // poses 200 and up

// Animation scripts (cartridge).
inline constexpr uint32_t kRomPorvineAnimWall = 0x1A5FBE;       // upright on a wall
inline constexpr uint32_t kRomPorvineAnimWallDown = 0x1A5FD0;   // head-down on a wall
inline constexpr uint32_t kRomPorvineAnimFlip = 0x1A5FE2;       // turning over on a wall
inline constexpr uint32_t kRomPorvineAnimBar = 0x1A5FEC;        // under an overhead segment
inline constexpr uint32_t kRomPorvineAnimBarTurn = 0x1A5FFE;
inline constexpr uint32_t kRomPorvineAnimWallSlash = 0x1A6008;
inline constexpr uint32_t kRomPorvineAnimDive = 0x1A6060;       // straight down
inline constexpr uint32_t kRomPorvineAnimDiveSlant = 0x1A6068;
inline constexpr uint32_t kRomPorvineAnimVanish = 0x1A6070;
inline constexpr uint32_t kRomPorvineAnimArrive = 0x1A6086;
inline constexpr uint32_t kRomPorvineAnimArriveStrong = 0x1A609C;

// Porvine's fields past the Climber's, and the player fields the teleport uses.
inline constexpr uint32_t kPorvineBytes = 198;
inline constexpr uint32_t kPorvineTeleportDir = 194;     // word: Up, Down, Left, Right bits held at the start
inline constexpr uint32_t kPorvineTeleportBudget = 196;  // word: 2 spent a frame of travel
inline constexpr uint32_t kPorvineTeleporting = 16;      // word: 1 while a teleport runs
inline constexpr uint32_t kPorvineFlashStep = 18;        // word: the arrival flash's step

// PlayerParams entries he reads.
inline constexpr uint32_t kPorvineParArrive = 1;        // byte: the arrival's strength
inline constexpr uint32_t kPorvineParArriveStrong = 3;  // byte
inline constexpr uint32_t kPorvineParSlash = 4;         // byte
inline constexpr uint32_t kPorvineParGravity = 14;
inline constexpr uint32_t kPorvineParJumpSpeed = 16;
inline constexpr uint32_t kPorvineParAirLimit = 18;
inline constexpr uint32_t kPorvineParFallLimit = 24;
inline constexpr uint32_t kPorvineParSound = 44;        // byte: the wall slash's and the air dash's
inline constexpr uint32_t kPorvineParDashAnim = 48;     // word: offset of the air dash's script

// Player flags (+144).
inline constexpr uint32_t kPorvineDiving = 1u << 0;
inline constexpr uint32_t kPorvineAirMoveUsed = 1u << 1;  // the dive or the air dash
inline constexpr uint32_t kPorvineFlag2 = 1u << 2;
inline constexpr uint32_t kPorvineFlag3 = 1u << 3;
inline constexpr uint32_t kPorvineAOnRelease = 1u << 4;
inline constexpr uint32_t kPorvineFlag6 = 1u << 6;
inline constexpr uint32_t kPorvineFlag13 = 1u << 13;
inline constexpr uint32_t kPorvineDirected = 1u << 21;    // a teleport with a direction runs
inline constexpr uint32_t kPorvineTeleportUsed = 1u << 23;

inline constexpr uint16_t kPorvineHoldsWall = 0x2000;     // +6 bit 13
inline constexpr uint16_t kPorvineFloorContact = 0x0080;
inline constexpr uint16_t kPorvineWallContact = 0x0100;

// Numbers of his moves.
inline constexpr int16_t kPorvineClimbSpeed = 700;
inline constexpr int16_t kPorvineHangSpeed = 520;
inline constexpr int16_t kPorvineKickSpeed = -2100;
inline constexpr int16_t kPorvineEndMargin = -5;          // stops 5 px inside a segment's ends
inline constexpr int16_t kPorvineTurnMargin = 27;
inline constexpr int16_t kPorvineDropSpeed = 330;
inline constexpr int16_t kPorvineBounceSpeed = -1792;
inline constexpr int16_t kPorvineDiveGravity = 180;
inline constexpr int16_t kPorvineDiveFallLimit = 2144;
inline constexpr int16_t kPorvineSlantAccel = 150;
inline constexpr int16_t kPorvineSlantLimit = 1840;
inline constexpr int16_t kPorvineDashSpeed = 2300;
inline constexpr int16_t kPorvineStrongHealth = 1792;
inline constexpr int16_t kPorvineChargeMax = 32;
inline constexpr int16_t kPorvineBudgetMin = 14;
inline constexpr int16_t kPorvineDropCost = 8;
inline constexpr int16_t kPorvineTravelStraight = 2560;
inline constexpr int16_t kPorvineTravelDiagonal = 1792;
inline constexpr int32_t kPorvineTravelHeight = 175;      // px from where he last stood
inline constexpr int16_t kPorvineUnhurt = 60;
inline constexpr uint8_t kPorvineSoundGrip = 129, kPorvineSoundDive = 132, kPorvineSoundVanish = 133,
                         kPorvineSoundArrive = 134, kPorvineSoundBounce = 135, kPorvineSoundArriveStrong = 202;
