// Ferrox's cartridge places and fields: his class record and parameter
// record, the frame tables his poses span, the animation scripts his states
// start, the fields he adds to the PlayerRecord and the numbers of his moves.
#pragma once

#include <cstdint>

#include "game/players/player_data.h"

// Class record (cartridge) and its parent (the Player record).
inline constexpr uint32_t kRomFerroxClass = 0x11379A;
inline constexpr uint32_t kRomFerroxParams = 0x1CD99C;       // his PlayerParams

// The three frame tables of his art.
inline constexpr uint32_t kRomFerroxFramesLow = 0x145862;    // poses 0-63 (and the select portrait)
inline constexpr uint32_t kRomFerroxFramesMid = 0x14F99E;    // poses 64-95
inline constexpr uint32_t kRomFerroxFramesHigh = 0x152CEA;   // poses 96 and above
inline constexpr uint8_t kFerroxSelectFrame = 5;

// Animation scripts.
inline constexpr uint32_t kRomFerroxHover = 0x1CD732;
inline constexpr uint32_t kRomFerroxCrouchAim = 0x1CD7AA;    // crouch before a low shot
inline constexpr uint32_t kRomFerroxLowAim = 0x1CD7B6;
inline constexpr uint32_t kRomFerroxLowRelease = 0x1CD7C0;
inline constexpr uint32_t kRomFerroxHoldForward = 0x1CD852;  // ground aim-hold poses
inline constexpr uint32_t kRomFerroxHoldUp = 0x1CD85E;
inline constexpr uint32_t kRomFerroxHoldUpDiagonal = 0x1CD86A;
inline constexpr uint32_t kRomFerroxHoldDownDiagonal = 0x1CD876;

// Fields past the PlayerRecord.
inline constexpr uint32_t kFerroxBytes = 194;
inline constexpr uint32_t kFerroxLowShot = 16;    // word: 1 while a shot or throw from the crouch runs
inline constexpr uint32_t kFerroxHoverShot = 18;  // word: 1 when the airborne shot began in a hover
inline constexpr uint32_t kFerroxAim = 188;       // word: aim step 0-9
inline constexpr uint32_t kFerroxBomb = 190;      // long: the flux bomb held out, 0 = none

// The record slots his routines call besides the shared ones.
inline constexpr uint32_t kClassAirEnd = 126;      // (object), after the airborne control

// PlayerParams words read here.
inline constexpr uint32_t kFxParRiseGravity = 12;
inline constexpr uint32_t kFxParGravity = 14;
inline constexpr uint32_t kFxParRunLimit = 18;
inline constexpr uint32_t kFxParRunAccel = 20;
inline constexpr uint32_t kFxParDrift = 22;
inline constexpr uint32_t kFxParHoverLimit = 28;
inline constexpr uint32_t kFxParHoverAccel = 30;

// Numbers of his moves.
inline constexpr int16_t kFerroxDownGravity = 70;     // Down held in the air
inline constexpr int16_t kFerroxBrakeFrom = 64;       // speeds from here lose an eighth a frame
inline constexpr int16_t kFerroxBobBand = 48;         // y speeds within it are left alone
inline constexpr int16_t kFerroxStrongHealth = 1793;  // a throw from here is the strong bomb
inline constexpr int16_t kFerroxAimHoldThrottle = 5;  // frames of +168 between aim-hold poses
inline constexpr int16_t kFerroxShotRest = 10;        // +110 after an airborne shot
inline constexpr uint16_t kFerroxAirGlobTile = 1982;  // the airborne glob's art
inline constexpr uint16_t kFerroxGlobTileBack = 7;    // a ground glob's art: the block's last 7 tiles
inline constexpr uint8_t kFerroxNoBombSound = 131;
