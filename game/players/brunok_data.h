// Brunok's cartridge places and his fields past the Climber's record: the
// class record and its parent, the parameter record, the frame tables, the
// shockwave art, the animation and camera-shake scripts, the sounds and
// the numbers of his moves.
#pragma once

#include <cstdint>

#include "game/players/climbing_moves.h"

// Class record, parameter record and art (cartridge).
inline constexpr uint32_t kRomBrunokParams = 0x182A16;
inline constexpr uint32_t kRomBrunokFrames = 0x18434E;      // poses 0-127, also the select portrait
inline constexpr uint32_t kRomBrunokFramesHigh = 0x18DF2C;  // poses 128-254
inline constexpr uint32_t kRomBrunokWaveDef = 0x1841FE;     // the shockwave's art
inline constexpr uint16_t kBrunokPoseSplit = 128;
inline constexpr uint16_t kBrunokSelectFrame = 8;

// Animation scripts (cartridge).
inline constexpr uint32_t kRomBrunokDiveAnim = 0x18299C;
inline constexpr uint32_t kRomBrunokBounceAnim = 0x1829A6;
inline constexpr uint32_t kRomBrunokSpinAnim = 0x1829B2;
inline constexpr uint32_t kRomBrunokWallSlashAnim = 0x1829BE;
inline constexpr uint32_t kRomBrunokSlamAnim = 0x1829D0;
inline constexpr uint32_t kRomBrunokImpactStrongAnim = 0x1829DA;
inline constexpr uint32_t kRomBrunokImpactAnim = 0x1829E6;
inline constexpr uint32_t kRomBrunokRiseAnim = 0x1829F0;
inline constexpr uint32_t kRomBrunokPounceEndAnim = 0x1829F8;
// Camera shake scripts (cartridge).
inline constexpr uint32_t kRomBrunokShake = 0x182A74;
inline constexpr uint32_t kRomBrunokShakeStrong = 0x182A94;

// Brunok's instance: the Climber's record, then the shockwave.
inline constexpr uint32_t kBrunokBytes = 220;
inline constexpr uint32_t kBrunokWaveSpr = 194;    // SpriteRecord of the shockwave art (20 bytes)
inline constexpr uint32_t kBrunokWaveLeftX = 214;  // word: the left front's x, pixels
inline constexpr uint32_t kBrunokWaveRightX = 216; // word: the right front's x
inline constexpr uint32_t kBrunokWaveY = 218;      // word: both fronts' y (the feet at the impact)

// Player flags (+144) of his moves.
inline constexpr uint32_t kBFlagDiving = 1u << 0;
inline constexpr uint32_t kBFlagDiveUsed = 1u << 1;
inline constexpr uint32_t kBFlagSpinUsed = 1u << 2;
inline constexpr uint32_t kBFlagBounced = 1u << 3;   // the bounce lifted him off the ground
inline constexpr uint32_t kBFlagWaveLeft = 1u << 19;
inline constexpr uint32_t kBFlagWaveRight = 1u << 20;

// Poses.
inline constexpr uint16_t kBrunokPoseRise = 9;          // jumping off a wall, fast rising
inline constexpr uint16_t kBrunokPoseRiseSlow = 11;
inline constexpr uint16_t kBrunokPoseLimited = 12;      // while +170 runs
inline constexpr uint16_t kBrunokPoseFloat = 13;
inline constexpr uint16_t kBrunokPoseFall = 14;
inline constexpr uint16_t kBrunokPoseGrab = 15;
inline constexpr uint16_t kBrunokPoseHang = 16;
inline constexpr uint16_t kBrunokPoseStand = 6;         // standing up after a pounce
inline constexpr uint16_t kBrunokPoseCrouchLow = 131;   // the pounce's probe pose and its ground end
inline constexpr uint16_t kBrunokPosePounce = 150;
inline constexpr uint16_t kBrunokPosePounceFall = 151;

// Air poses by the y speed: below -1446, -672, 672 and 768.
inline constexpr int16_t kBrunokAirFast = -1446, kBrunokAirRise = -672, kBrunokAirFall = 672, kBrunokAirDrop = 768;

// Sounds.
inline constexpr uint8_t kSndBrunokWallKick = 158;
inline constexpr uint8_t kSndBrunokDive = 150;
inline constexpr uint8_t kSndBrunokBounce = 154;
inline constexpr uint8_t kSndBrunokSpin = 189;
inline constexpr uint8_t kSndBrunokSlam = 151;
inline constexpr uint8_t kSndBrunokSlamStrong = 153;
inline constexpr uint8_t kSndSlash = 146;              // also the pounce

// The dive.
inline constexpr int16_t kDiveGravity = 180;
inline constexpr int16_t kDiveFallLimit = 2144;
inline constexpr int16_t kDiveHold = 6;                // frames before letting go of B ends it
inline constexpr int32_t kDiveDrop = 15 << 8;          // y moved down at the start, back at the end
inline constexpr int16_t kBounceSpeed = -1792;
inline constexpr int16_t kJumpWhileCounting = 256;     // taken from the jump speed while +110 runs
inline constexpr int16_t kBrunokKickWait = 6;

// The slam and the shockwave fronts.
inline constexpr int16_t kSlamFullHealth = 0x700;      // above it the slam is the strong one
inline constexpr int16_t kSlamProtection = 1000;       // hurt timer from the impact to the rise
inline constexpr int16_t kWaveStart = 20;              // pixels each side of Brunok
inline constexpr int16_t kWaveStep = 10;               // pixels a frame
inline constexpr int16_t kWaveRise = 15;               // the hit point and the probe above the feet
inline constexpr int16_t kWaveProbe = 30;              // the wall probe ahead of the front
inline constexpr int16_t kWaveRightEnd = 380;          // view limits (x - g_CameraX)
inline constexpr int16_t kWaveLeftEnd = -60;
inline constexpr uint16_t kWaveHitRight = 10, kWaveHitLeft = 9, kWaveHitCopy = 4;
inline constexpr uint8_t kWaveHitAmount = 2;
inline constexpr uint16_t kWaveProbeMask = 0x7800;

// The pounce and the toss.
inline constexpr int16_t kPounceGravity = 30;
inline constexpr int16_t kPounceSpeedY = -524;
inline constexpr int16_t kPounceSpeedX = 1536;
inline constexpr int16_t kPounceWindow = 38;
inline constexpr int16_t kPounceSlide = 480;
inline constexpr int16_t kPounceFallFrom = 150;        // falling faster: pose 151
inline constexpr int16_t kPounceTail = 6;
inline constexpr int32_t kPounceReach = 3072;          // 12 pixels ahead
inline constexpr int16_t kTossWindow = 55;
inline constexpr int16_t kTossFirstTest = 15;
inline constexpr int16_t kTossHeight = 100;            // the toss point above the feet
inline constexpr uint8_t kTossKind = 12;
