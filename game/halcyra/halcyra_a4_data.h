// The cartridge places and record layouts of Halcyra A4 (see
// halcyra_a4_routines.h and ferrox_boss_routines.h): the stage's palette
// pulses, tile hooks and zones, the Ferrox boss's class record, fields,
// art, scripts and numbers, its rubble pieces, and the throne phone.  Only
// the addresses and layouts are fixed here; the contents are the
// cartridge's.  A4's level column is kLevelA4 (halcyra_b_data.h).
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace halcyra {

// --- Halcyra A4 (scene 17) --------------------------------------------------------------------
inline constexpr uint8_t kA4Song = 7;                       // restarted after the level load
inline constexpr uint16_t kA4BgScrollFactorY = 127, kA4BgScrollFactorX = 160;
inline constexpr int16_t kA4CamMinY = 32;                   // g_CamMinY and its target
inline constexpr int16_t kA4CamWords = 216;                 // the camera's kCamShiftUpMargin and kCamWinBottom
// The pulse of colours 42-45: N flag bytes after the count byte.
inline constexpr uint32_t kRomA4PulseCount = 0x034D42;      // byte N
inline constexpr uint32_t kRomA4PulseFlags = 0x034D43;      // N flag bytes (nonzero: plain pulse)
inline constexpr uint16_t kPulseDelay = 5, kPulseSubSteps = 6;
inline constexpr uint32_t kPulseFirstColour = 42, kPulseColours = 4;
inline constexpr uint16_t kPulse[kPulseSubSteps] = {0x0828, 0x0A2A, 0x0C2C, 0x0E4E, 0x0C2C, 0x0A2A};
inline constexpr uint16_t kHighlight = 0x0EEE;
// The flicker of colours 36-39: brighter on steps 2, 4 and 10 of 15.
inline constexpr uint16_t kFlickerDelay = 4, kFlickerSteps = 15;
inline constexpr uint32_t kFlickerFirstColour = 36, kFlickerColours = 4;
inline constexpr uint16_t kFlickerDim[kFlickerColours] = {0x0082, 0x00A4, 0x00A8, 0x00CA};
inline constexpr uint16_t kFlickerBright[kFlickerColours] = {0x00A4, 0x00A8, 0x00CA, 0x00EC};
// Tile hooks 1-4 and their blocks.
inline constexpr uint8_t kA4Sound = 26;
inline constexpr uint16_t kTouchBlock = 132, kTouchedBlock = 137;
inline constexpr uint16_t kGlobWall[] = {141, 173, 174, 175, 176};   // hook 2's stages
inline constexpr uint16_t kGlobWallGone = 142;
inline constexpr uint16_t kGlobColumnA[] = {140, 169, 170, 171, 172, 17};  // hook 3: the last is final
inline constexpr uint16_t kGlobColumnB[] = {159, 163, 164, 165, 166, 167};
inline constexpr uint16_t kHook3Class = 3;
inline constexpr int16_t kHook3Rows = 3;
inline constexpr uint16_t kWearA = 134, kWearB = 135, kWearC = 136, kWornOut = 133;
inline constexpr uint16_t kWallSegType = 20;
inline constexpr int16_t kSegRowInset = 8;                  // a wall segment's rows: (y1 + 8) >> 5 .. (y2 - 8) >> 5
inline constexpr uint32_t kTileHookFirst = 1, kTileHookLast = 4;
// The six zones: segment types 21-26, bits 0-5 of kA4ZoneBits.
inline constexpr uint32_t kZones = 6, kZoneFirstSegType = 21;
inline constexpr GameGlobal kA4ZoneBits = g_SceneVar3B02;      // word: bit k set while zone k is on
// The palette's two animations: the pulse of colours 42-45 and the flicker
// of colours 36-39.
inline constexpr GameGlobal kA4PulseCountdown = g_SceneVar3B32;    // word (signed): frames to the next sub-step
inline constexpr GameGlobal kA4PulseSubStep = g_SceneVar3B3A;  // word: 0-5
inline constexpr GameGlobal kA4FlickerCountdown = g_SceneVar3B34;  // word (signed): frames to the next step
inline constexpr GameGlobal kA4FlickerStep = g_SceneVar3B3C;   // word: 0-14
inline constexpr uint16_t kZoneNoLockY = 3;                 // the zone whose pan leaves y free

// --- The Ferrox boss ($035B5C) ----------------------------------------------------------------
inline constexpr uint32_t kRomFerroxBoss = 0x035B5C;        // class record; its parent's long at +2
inline constexpr uint32_t kRomRubbleArt = 0x038142;         // sprite definition of the rubble
inline constexpr uint32_t kRomFerroxArt[3] = {0x14F99E, 0x152CEA, 0x145862};  // the last is the boss's own
inline constexpr uint32_t kRomFerroxBossArt = 0x145862;
inline constexpr uint32_t kFerroxHeapTag = 0x0360A4;
inline constexpr uint32_t kRomFerroxWave = 0x035B1C;        // 32 signed words
inline constexpr uint32_t kRomFerroxIdle = 0x1CD722, kRomFerroxFlinch = 0x035AC6;
inline constexpr uint32_t kRomFerroxDefeat = 0x035AD0;
inline constexpr uint32_t kRomFerroxSeated = 0x1CD882, kRomFerroxSeatedPose = 0x1CD896;
inline constexpr uint32_t kRomShake[3] = {0x035AF2, 0x035B00, 0x035B0E};  // knocks 1, 2, 3
inline constexpr uint32_t kFerroxBytes = 180;
inline constexpr uint32_t kClassDataBytes = 2048;
inline constexpr uint32_t kFbBase34 = 34;                   // word read by the parent
inline constexpr uint32_t kFbTarget = 140;                  // long: target player
inline constexpr uint32_t kFbReturn = 144;                  // long: return state of an attack
inline constexpr uint32_t kFbWave = 148;                    // long: wave table
inline constexpr uint32_t kFbPhase = 152, kFbShift = 153, kFbPhaseY = 154;  // bytes
inline constexpr uint32_t kFbFlags = 155;                   // byte: the flag bits below
inline constexpr uint32_t kFbAim = 156, kFbAimDelay = 157;  // bytes
inline constexpr uint32_t kFbHoverX = 158, kFbHoverY = 160; // words: pixels from the target's centre
inline constexpr uint32_t kFbAnchorX = 162, kFbAnchorY = 164;
inline constexpr uint32_t kFbMinX = 166, kFbMaxX = 168;
inline constexpr uint32_t kFbInterval = 170, kFbCountdown = 172;
inline constexpr uint32_t kFbGlobTile = 174, kFbArtTile = 176;
inline constexpr uint32_t kFbMode = 178;                    // byte: movement mode 0-4
inline constexpr uint8_t kWaveOn = 0x01, kLimitsOn = 0x02, kFaceTarget = 0x10;
inline constexpr uint16_t kFerroxKind = 0x1083;
inline constexpr uint16_t kDefeatKind = 0x4002;             // no body node, no motion step
inline constexpr int16_t kFerroxHealth = 50, kFerroxMinHealth = 10;
inline constexpr uint16_t kFerroxBase34 = 1536;
inline constexpr uint16_t kGlobTiles = 7;
inline constexpr uint8_t kFerroxPalette = 1;
inline constexpr uint8_t kWaveShift = 9, kWavePhaseY = 8, kWaveMask = 31;
inline constexpr uint8_t kNoAim = 255;
inline constexpr uint32_t kPlaceInterval = 6, kPlaceAimDelay = 10;  // placement words
inline constexpr uint16_t kDefaultInterval = 210;
inline constexpr uint8_t kDefaultAimDelay = 5;
inline constexpr int16_t kNoMinX = -100, kNoMaxX = 8000;
inline constexpr uint16_t kRetarget = 60;
inline constexpr uint16_t kHurtFrames = 30;
inline constexpr uint8_t kFerroxSongHurt = 125, kSongCrack = 99;
inline constexpr uint8_t kHurtPushLeft = 9, kHurtPushRight = 10;
inline constexpr int16_t kHurtPush = 16;                    // pixels per point of damage
// Movement modes.
inline constexpr uint8_t kModeNone = 0, kModeFly = 1, kModeRight = 2, kModeLeft = 3, kModeHold = 4;
inline constexpr int32_t kArrived = 0xC00;                  // 12 pixels (low 8 bits dropped)
inline constexpr int32_t kFlyDivX = 10, kFlyDivY = 25, kFlyMaxVx = 1024;
inline constexpr int32_t kHoverDivX = 30, kHoverDivY = 55, kHoldDiv = 5;
inline constexpr uint16_t kStateHeld = 255;                 // a state timer held by an animation

// --- The battle script ------------------------------------------------------------------------
inline constexpr uint16_t kCrackStages[] = {140, 169, 170, 171, 172};
inline constexpr uint16_t kLastCrack = 172;
inline constexpr uint16_t kSmashedBlock = 133, kOpeningBlock = 17;
inline constexpr uint8_t kRubblePerRow = 8;
inline constexpr int16_t kRubbleFloor = 384;
inline constexpr uint16_t kStaggerFrames = 4;
// The entry.
inline constexpr int32_t kEnterX = -40, kEnterY = 280;
inline constexpr int16_t kEntryColumn = 0, kEntryFirstRow = 1, kEntryLastRow = 10;
inline constexpr int16_t kEntryBurstFirst = 6, kEntryBurstLast = 8;
inline constexpr uint16_t kKnockWaits[4] = {60, 60, 50, 40};  // before knocks 1, 2, 3 and each further one
inline constexpr int16_t kBreakInVx = 1280, kBreakInVy = -72;
inline constexpr uint8_t kBreakInAim = 8;
// A zone's pan: (zone, x, y, speeds).
struct ZonePan {
    uint16_t zone;
    int16_t x, y, speed;
};
inline constexpr ZonePan kEntryZone{0, 0, 176, 2};
// The three sections.
struct Section {
    int16_t hover_x, hover_y;
    uint16_t interval;        // 0: the one the placement gave
    ZonePan zone;             // the zone's x is also the camera's lock point
    int16_t min_x, max_x;     // the hold's fence
    int16_t smash_x;          // the pursuit smashes once past this x
    int16_t column;           // the wall smashed
    int16_t marked_column, marked_rows[2];
};
inline constexpr Section kSection1{130, -110, 0, {1, 420, 176, 4}, 452, 676, 690, 22, 22, {8, 9}};
inline constexpr Section kSection2{115, -90, 90, {2, 927, 176, 4}, 959, 1183, 1168, 37, 38, {8, 9}};
inline constexpr Section kSection3{115, -90, 80, {4, 1536, 176, 8}, 1568, 1792, 0, 0, 57, {10, 10}};
inline constexpr int16_t kSection2Column2 = 38;
inline constexpr uint16_t kSmash2bWait = 5;
inline constexpr int16_t kSideRight = 192, kSideLeft = 128;  // from g_CameraX: the hold's side lines
// The final room.
inline constexpr int16_t kFinalAnchorX = 1984, kFinalAnchorY = 256;
inline constexpr int32_t kFinalSmashX = 1824;
inline constexpr int16_t kFinalColumn = 57, kFinalFirstRow = 5, kFinalLastRow = 7;
inline constexpr int32_t kFinalLine = 2256;                 // x + y below this: inside the room
inline constexpr int16_t kFinalMinX = 1952, kFinalMaxX = 2148;
inline constexpr ZonePan kFinalZone{5, 1872, 176, 8};       // x: the most the lock point can be

// --- The rubble pieces ------------------------------------------------------------------------
inline constexpr uint32_t kRomRubbleFrames = 0x035AE0;      // 9 x {tile offset, size byte}
inline constexpr uint32_t kRubblePieces = 32, kRubbleBytes = 22;
inline constexpr uint32_t kRpX = 0, kRpY = 4;               // longs: pixels x 256
inline constexpr uint32_t kRpSpeedX = 8, kRpSpeedY = 10;    // words
inline constexpr uint32_t kRpAccelX = 12, kRpAccelY = 13;   // bytes
inline constexpr uint32_t kRpAlive = 14;                    // word: bit 0
inline constexpr uint32_t kRpFloor = 16;                    // word: pixels, 32000 after the bounce
inline constexpr uint32_t kRpFrame = 18, kRpSet = 19, kRpPeriod = 20, kRpCount = 21;  // bytes
inline constexpr int16_t kNoFloor = 32000;
inline constexpr uint8_t kSongRubble = 52;
inline constexpr int16_t kRubbleLeftEdge = -19, kRubbleRightEdge = 339, kRubbleBottom = 240;
// Piece kinds by (i & 3): frame set, period, height allowance.
struct RubbleKind {
    uint8_t set, period;
    int16_t allowance;
};
inline constexpr RubbleKind kRubbleKinds[4] = {{0, 1, 8}, {3, 2, 16}, {6, 4, 16}, {0, 1, 8}};
inline constexpr uint32_t kRubbleFrameEntries = 9;

// --- The throne phone ($037A18) ---------------------------------------------------------------
inline constexpr uint32_t kRomThronePhone = 0x037A18;       // class record; its parent's long at +2
inline constexpr uint32_t kRomBeamArt = 0x03803E;           // four one-tile beam images
inline constexpr uint32_t kPhoneBytes = 168;
inline constexpr uint16_t kPhoneKind = 0x5083;
inline constexpr uint32_t kTpSetBeamSlot = 110;             // class slot: (object, mode)
inline constexpr uint32_t kTpTarget = 140;                  // long
inline constexpr uint32_t kTpSpare = 144;                   // word
inline constexpr uint32_t kTpMode = 146, kTpPieces = 147;   // bytes
inline constexpr uint32_t kTpTop = 148, kTpSpacing = 150;   // words
inline constexpr uint32_t kTpAngleA = 152, kTpStepA = 154, kTpShiftA = 156, kTpPieceA = 158;
inline constexpr uint32_t kTpAngleB = 160, kTpStepB = 162, kTpShiftB = 164, kTpPieceB = 166;
struct Beam {
    int16_t top, spacing, step_a, shift_a, piece_a, step_b, shift_b, piece_b;
};
inline constexpr Beam kBeams[2] = {{148, 14, 8, 11, 148, 8, 13, 8}, {110, 7, 12, 11, 148, 5, 11, 8}};
inline constexpr uint8_t kBeamPieces = 10;
inline constexpr int16_t kWindowHalfWidth = 48, kWindowBelow = 16;
inline constexpr int16_t kSnapAcross = 10, kSnapAbove = 1, kSnapBelow = 10;
inline constexpr uint32_t kPullShiftX = 7, kPullShiftY = 6;
inline constexpr uint16_t kPhoneExitFrames = 240;
inline constexpr int16_t kTurn = 360;
inline constexpr int16_t kBeamTop = -7, kBeamBottom = 223, kBeamLeft = -8, kBeamRight = 320;
inline constexpr uint16_t kSpriteOffset = 128, kHighPriority = 0x8000;

}  // namespace halcyra
