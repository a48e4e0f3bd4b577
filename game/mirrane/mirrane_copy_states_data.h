// The Mirrane copies' states: the cartridge places they read (the
// companion's list and layouts, paths, shakes, debris, the characters'
// scripts, the brunok wave record's class) and the numbers of their
// motions, waits and thresholds.  The copy record itself is
// mirrane_copies_data.h's.
#pragma once

#include <cstdint>

#include "game/enemies/bio_data.h"
#include "game/mirrane/mirrane_copies_data.h"

namespace copy_states {

// --- The duel opening -----------------------------------------------------------------------
inline constexpr int16_t kInnerInsetX = 64, kInnerInsetY = 24;  // the inner box inside the arena
inline constexpr int16_t kChainDropSpeed = 256, kChainGravity = 128;  // the chain from the ceiling
inline constexpr uint32_t kRomCompanionList = 0x09A1A8;         // the companion's own state list
inline constexpr uint32_t kRomGatherAnim = kRomBallsAnimB;      // $11E770
inline constexpr uint32_t kRomFormAnim = kRomBallsAnimA;        // $11E764
inline constexpr uint8_t kSndGather = 239, kSndForm = 242;

// --- Ball forms -----------------------------------------------------------------------------
inline constexpr uint32_t kRomBurstLayout = 0x09BA04;
inline constexpr uint32_t kRomSweepPath = 0x09AB54;
inline constexpr uint32_t kRomSlamShake = 0x09AC18, kRomSpinShake = 0x182A94;
inline constexpr uint32_t kRomSlamDebris = 0x09ABD0;
inline constexpr int16_t kBurstOffsetY = -28;
inline constexpr int16_t kArrangeAboveFloor = 96;
inline constexpr int16_t kOrbitRadius = 64;
inline constexpr int16_t kWaveSpeed = 1536;
inline constexpr int16_t kSplitSpeed = 2304, kSplitStep = 10;
inline constexpr int16_t kGatherAbove = -192;
inline constexpr int16_t kSpinStep = 10, kSpinTurns = 90;
inline constexpr int32_t kHomingNear = 512;    // 2 px in 24.8: |dx| + |dy| below it ends the homing
inline constexpr int32_t kReturnNear = 512;    // the slam's glide back ends below it
inline constexpr int8_t kVolleyShots = 3;
inline constexpr uint16_t kVolleyGap = 5;
inline constexpr uint8_t kSndRamp = 254, kSndShot = 244;
inline constexpr uint8_t kDebrisCount = 1;
inline constexpr int16_t kDebrisDx = -16, kDebrisDy = -32;
inline constexpr uint8_t kShotFront = 1;

// --- Steps on foot --------------------------------------------------------------------------
inline constexpr uint8_t kSndBioRise = 250, kSndSilence = 143;  // kSndBioRise: the big bio rising
inline constexpr int16_t kHealthyFrom = 14;      // below it the low-health list starts
inline constexpr int16_t kArrived = 10;        // a walk ends closer than this, in pixels
inline constexpr uint16_t kHold = 255;         // the next step when the animation ends
inline constexpr uint16_t kSettle = 10;        // the pause after a walk, a face or a halt pose

// --- The brunok copy (192 bytes) --------------------------------------------------------------
inline constexpr uint32_t kBrunokLeftFront = 186, kBrunokRightFront = 188;  // words, pixels
using copies::kBrunokFronts;                                                // byte: bits below
inline constexpr uint8_t kLeftFrontRuns = 0x01, kRightFrontRuns = 0x02;
inline constexpr uint32_t kRomSlamAnim = 0x1829E6, kRomSlamEndAnim = 0x1829F0;

// The wave record (42 bytes) and its record class.
inline constexpr uint32_t kRomWaveClass = 0x099DAE;
inline constexpr uint32_t kWaveClassTick = 14, kWaveClassDraw = 18, kWaveClassFree = 22;
inline constexpr uint32_t kWaveBytes = 42;
inline constexpr uint32_t kWaveClass = 0, kWaveX = 4, kWaveY = 6, kWaveScript = 8, kWaveTicks = 12,
                          kWaveEntry = 14, kWaveSprite = 16, kWaveFrame = 17, kWaveLoadedFrame = 26,
                          kWaveTimer = 36, kWaveDrawNode = 40;
inline constexpr uint8_t kWaveMirror = 0x10, kWaveTilesLoaded = 0x20;
// Its script: byte flags (bit 1: ends after the last frame), byte frame
// count, word frames per step, then 2-byte entries from +6 (frame number
// in the second byte).
inline constexpr uint32_t kWaveScriptFlags = 0, kWaveScriptFrames = 1, kWaveScriptStep = 2, kWaveScriptFirst = 6;
inline constexpr uint8_t kWaveScriptEnds = 0x02;
inline constexpr uint16_t kWaveLayer = 4;
inline constexpr uint8_t kWavePriority = 127;
// The hurt it gives a player standing across its x: (player, 0, 12, 1, x, 0).
inline constexpr uint8_t kWaveHurtKind = 12, kWaveHurtAmount = 1;

// --- The ferrox copy (188 bytes) ----------------------------------------------------------------
using copies::kFerroxAim;
inline constexpr uint16_t kAimFacingLeft = 2, kAimFacingRight = 7;
inline constexpr uint8_t kSndGlobBlocked = 131;

// --- The porvine copy (190 bytes) ---------------------------------------------------------------
inline constexpr uint32_t kPorvineTargetX = 186, kPorvineTargetY = 188;  // words, pixels
inline constexpr uint32_t kRomVanishAnim = 0x1A6070, kRomAppearAnim = 0x1A609C;
inline constexpr uint32_t kPorvineFallSlot = 126;  // of the porvine player record: its fall
inline constexpr int16_t kPorvineGravity = 192;
inline constexpr uint16_t kVanishLongest = 254;     // frames; 255 would hold the state for good
inline constexpr uint16_t kLandPause = 6;

// --- The tessan, mindra and varko copies ------------------------------------------------------
inline constexpr uint32_t kRomTessanPath = 0x09A628, kRomMindraPath = 0x09A9AC;
inline constexpr uint32_t kRomMindraLeapAnim = 0x1B8E90, kRomVarkoLeapAnim = 0x19644E;
inline constexpr int16_t kMindraLeap = 1888;
inline constexpr uint8_t kSndMindraLeap = 192, kSndVarkoLeap = 136;
inline constexpr int16_t kVarkoRise = -768, kVarkoGravity = 63, kVarkoForward = 918;

}  // namespace copy_states
