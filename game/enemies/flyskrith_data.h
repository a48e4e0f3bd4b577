// The records of the FlySkrith and the turret and the cartridge places their
// routines read (see flyskrith_routines.h).  Only the addresses and layouts
// are fixed here; the values are the cartridge's.
#pragma once

#include <cstdint>

// --- FlySkrith: class record and instance fields (178 bytes) -------------------------------------
inline constexpr uint32_t kRomFlySkrith = 0x134518;      // its parent long at +2 ($13451A)
inline constexpr uint32_t kFlySkrithBytes = 178;
inline constexpr uint32_t kRomFlySkrithArt = 0x1357A4;   // sprite definition, palette line 1
inline constexpr uint32_t kRomFlySkrithAltFrames = 0x135A8E;
inline constexpr uint32_t kRomFlySkrithAnim = 0x13437C;
inline constexpr uint32_t kRomFlySkrithSideAnim = 0x134386;
inline constexpr uint32_t kRomFlySkrithAltAnim = 0x134390;  // every use in the alternate look
// Hover table: (dx, dy) signed word pairs, offsets from the hover origin; a
// dx of 127 marks the end, after which the table starts again.
inline constexpr uint32_t kRomHoverTable = 0x134458;
inline constexpr int16_t kHoverEnd = 127;
// Approach tables: (dx, dy) speed steps; an entry with a word above 256
// ends it, unless dx is 1001, which sends the cursor back dy entries.
inline constexpr uint32_t kRomApproachEnter = 0x1343A8;
inline constexpr uint32_t kRomApproachCross = 0x1343FC;
inline constexpr int16_t kApproachLimit = 256;
inline constexpr int16_t kApproachLoop = 1001;
// State lists by kind: a word N, then N 4-byte jump entries.
inline constexpr uint32_t kRomFlySkrithLists[8] = {0x1344D8, 0x1344DE, 0x1344E8, 0x1344F2,
                                                   0x1344FC, 0x134506, 0x13450C, 0x134512};
inline constexpr uint32_t kListEntryAt = 2;              // entry k at list + 2 + 4k
inline constexpr uint32_t kListEntrySize = 4;

inline constexpr uint32_t kFsSpeedX = 22;        // signed words, 1/256 px a step
inline constexpr uint32_t kFsSpeedY = 24;
inline constexpr uint32_t kFsStepX = 30;         // signed words: during an approach the speed of
inline constexpr uint32_t kFsStepY = 32;         //   the next frame
inline constexpr uint32_t kFsBurstRoutine = 96;  // long: FlySkrith_Burst, for the parent class
inline constexpr uint32_t kFsListIndex = 140;    // word: state-list cursor (index,
inline constexpr uint32_t kFsList = 142;         // long:  list; 0 = none)
inline constexpr uint32_t kFsLeft = 146;         // signed words: x limits, whole pixels
inline constexpr uint32_t kFsRight = 148;
inline constexpr uint32_t kFsFlagA = 150;        // bytes: 1 (not read here)
inline constexpr uint32_t kFsFlagB = 151;
inline constexpr uint32_t kFsTop = 152;          // signed word: the highest y (whole pixels)
inline constexpr uint32_t kFsParamX = 154;       // signed words: hover origin, approach offset,
inline constexpr uint32_t kFsParamY = 156;       //   swoop or wave line (y)
inline constexpr uint32_t kFsMover = 158;        // long: movement routine, 0 = none
inline constexpr uint32_t kFsCursor = 162;       // long: hover or approach table cursor, 0 = ended
inline constexpr uint32_t kFsSide = 166;         // byte: 1 = left of the player
inline constexpr uint32_t kFsWatchRight = 167;   // byte: 1 = watches its right
inline constexpr uint32_t kFsShift = 168;        // word: hover and wave shift
inline constexpr uint32_t kFsSpeed = 170;        // word: flight speed
inline constexpr uint32_t kFsAngle = 172;        // word: wave angle, degrees
inline constexpr uint32_t kFsAngleStep = 174;    // word
inline constexpr uint32_t kFsLimits = 176;       // word: bits below

inline constexpr uint16_t kFsLimitX = 0x0001;    // x held within the x limits
inline constexpr uint16_t kFsLimitTop = 0x0002;  // y held at or below the top limit
inline constexpr uint16_t kFsKind = 0x4080;      // no engine movement call, no terrain collision
inline constexpr uint16_t kFsAttacking = 0x1000;
inline constexpr uint8_t kFsFacingLeft = 0x10;   // sprite flag bits of +46
inline constexpr uint8_t kFsPriority = 0x04;

// Placement record (16 bytes; x at +2, y at +4).
inline constexpr uint32_t kFsPlaceKind = 8;      // word: 0-7
inline constexpr uint32_t kFsPlaceSpeed = 10;    // word: pixels a step, 0 = 2
inline constexpr uint32_t kFsPlaceSide = 12;     // word: nonzero = watches its right

inline constexpr int16_t kFsReachX = 160;        // the x limits around the placement
inline constexpr int16_t kFsReachUp = 128;       // the top limit above it
inline constexpr uint16_t kFsDefaultSpeed = 512;
inline constexpr uint16_t kFsDefaultShift = 1;
inline constexpr uint16_t kFsWideShift = 3;      // kinds 3 and 7
inline constexpr uint16_t kFsWaveStep = 4;
inline constexpr uint8_t kFsEnterKind = 4;
inline constexpr int16_t kFsEnterLeft = -32;     // view-relative entry x from the left
inline constexpr int16_t kFsEnterRight = 352;    //   and from the right
inline constexpr int16_t kFsEnterY = 130;
inline constexpr int16_t kFsBeside = 130;        // approach offset from the player's x
inline constexpr int16_t kFsAbove = -27;         //   and from its box-B top
inline constexpr uint16_t kFsHoverPause = 90;
inline constexpr uint16_t kFsWatchDelay = 30;
inline constexpr int16_t kFsWatchReach = 232;
inline constexpr int16_t kFsWatchHalfHeight = 56;
inline constexpr int16_t kFsExitLeft = -30;      // view-relative edges past which it is expired
inline constexpr int16_t kFsExitRight = 350;
inline constexpr int16_t kFsSwoopDepthA = 20;
inline constexpr int16_t kFsSwoopDepthB = 6;

// Its hardware sprite: 4 x 3 cells, 12 tiles a frame, on palette line 1.
inline constexpr uint8_t kFsSpriteSize = 14;
inline constexpr uint16_t kFsSpriteTiles = 12;
inline constexpr uint16_t kFsSpritePalette = 0x2000;
inline constexpr uint16_t kFsSpriteFlipX = 0x0800;
inline constexpr uint16_t kFsSpritePriority = 0x8000;
inline constexpr int16_t kFsSpriteX = 112;       // list x = screen x + 128 - 16
inline constexpr int16_t kFsSpriteY = 104;       // list y = screen y + 128 - 24

// --- Turret: class record and instance fields (164 bytes) ----------------------------------------
inline constexpr uint32_t kRomTurret = 0x1386B4;         // its parent long at +2 ($1386B6)
inline constexpr uint32_t kTurretBytes = 164;
inline constexpr uint32_t kRomTurretHit = 0x13875E;      // byte +2: the starting health
inline constexpr uint32_t kRomTurretFrames = 0x137784;
inline constexpr uint32_t kRomTurretOpen = 0x138742;     // one-shot scripts
inline constexpr uint32_t kRomTurretShut = 0x138750;
inline constexpr uint32_t kRomTurretDebris = 0x13F3D4;
inline constexpr uint32_t kTurretHitHealth = 2;

inline constexpr uint32_t kTurHitRecord = 140;   // long
inline constexpr uint32_t kTurTarget = 148;      // long: the player watched, 0 = none
inline constexpr uint32_t kTurHold = 152;        // word: bit 0 holds each burst
inline constexpr uint32_t kTurShotsLeft = 154;   // word
inline constexpr uint32_t kTurShots = 156;       // word: shots per burst
inline constexpr uint32_t kTurRest = 158;        // word: frames after a burst, -1 = none
inline constexpr uint32_t kTurGap = 160;         // word: frames between shots, -1 = none
inline constexpr uint32_t kTurTurns = 162;       // byte: turns toward the player watched

// Placement record (16 bytes; a missing one reads as zeros).
inline constexpr uint32_t kTurPlaceFacing = 6;   // word: 0 = left
inline constexpr uint32_t kTurPlaceRest = 8;
inline constexpr uint32_t kTurPlaceShots = 10;
inline constexpr uint32_t kTurPlaceGap = 12;
inline constexpr uint32_t kTurPlaceTurns = 14;

inline constexpr uint16_t kTurKind = 0x4081;     // no movement call, no terrain, no attack list
inline constexpr uint8_t kTurPalette = 3;
inline constexpr uint8_t kTurFlipY = 0x08;       // mounted upside down
inline constexpr uint16_t kTurHoldFire = 0x0001;
inline constexpr uint16_t kTurDefaultRest = 90;
inline constexpr uint16_t kTurDefaultShots = 3;
inline constexpr uint16_t kTurDefaultGap = 40;
inline constexpr uint16_t kTurLookFrames = 60;
inline constexpr uint16_t kTurAimFrames = 2;
inline constexpr uint16_t kTurLastShotFrames = 15;
inline constexpr uint16_t kTurAnimWait = 255;    // until the one-shot script ends
inline constexpr int16_t kTurNone = -1;          // no rest, no gap
inline constexpr int16_t kTurSightX = 200;       // the player's box widened by these
inline constexpr int16_t kTurSightY = 60;
inline constexpr int16_t kTurMuzzleX = 30;
inline constexpr int16_t kTurMuzzleY = 27;
inline constexpr uint16_t kTurBullet = 0x000A;   // charging and silent
inline constexpr uint16_t kTurBulletLeft = 0x0800;
inline constexpr uint16_t kTurBulletPriority = 0x8000;
inline constexpr uint8_t kTurShotSound = 243;
inline constexpr uint8_t kTurFrameClosed = 0;
inline constexpr uint8_t kTurFrameFire = 3;
inline constexpr uint8_t kTurFrameAim = 4;
