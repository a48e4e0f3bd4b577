// The cartridge places and record layouts of Halcyra A3 (see
// halcyra_a3_routines.h): the stage's palette frame, scene sprites and psi
// flash, the Quellan boss's and its blast's class records, fields, art,
// scripts and numbers.  Only the addresses and layouts are fixed here; the
// contents are the cartridge's.  A3's level column is kLevelA3
// (halcyra_b_data.h), its palette line 2 A2's (kRomA2BgPalette).
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace halcyra {

// --- Halcyra A3 (scene 15) --------------------------------------------------------------------
inline constexpr uint32_t kRomA3SceneSprite = 0x02B3C6;     // sprite definition of scene sprites 1-4
inline constexpr uint8_t kA3Song = 7;                       // restarted after the level load
inline constexpr uint16_t kA3BgScrollFactorY = 127, kA3BgScrollFactorX = 220;
inline constexpr int16_t kA3CamLimitRaise = 32;             // g_CamMaxYTarget is raised by this much
inline constexpr int16_t kA3CamWinBottom = 200;             // the camera's +66
// The entry's frame below A7: the saved colours 0-13 of line 0, then of
// line 2, and 8 bytes more.
inline constexpr uint32_t kA3PaletteFrameBytes = 60, kA3EntryExtraBytes = 8;
inline constexpr uint32_t kSavedLineBytes = 28;
inline constexpr uint32_t kFlashColours = 14;               // colours 0-13 of a line
inline constexpr uint32_t kLine2First = 32;                 // g_PalBase colour of line 2's colour 0
inline constexpr GameGlobal kA3SavedLine0 = g_SceneVar3B14;  // long: the saved colours 0-13 of line 0
inline constexpr GameGlobal kA3SavedLine2 = g_SceneVar3B18;  // long: the saved colours 0-13 of line 2
inline constexpr GameGlobal kA3Countdown = g_SceneVar3B06;   // word: counted down once a step by the frame hook
// Scene sprites 1-4: tiles 16 apart from g_FgTilesEnd; each stepped by its
// pair of g_HalcyraA3SprAnim (entry n by pair 4 - n: frame word, delay
// word), through frames 2, 1, 0 shown from a base, every 5 frames.
inline constexpr uint32_t kA3SceneSprites = 4;
inline constexpr uint16_t kA3SpriteTileStep = 16;
inline constexpr uint32_t kAnimPairBytes = 4, kAnimFrame = 0, kAnimDelay = 2;
inline constexpr uint16_t kA3FrameBase[kA3SceneSprites] = {2, 6, 2, 6};   // entries 1-4
inline constexpr uint16_t kA3FirstDelay[kA3SceneSprites] = {0, 1, 2, 3};  // entries 1-4
inline constexpr uint16_t kA3AnimPeriod = 5, kA3AnimFrames = 3;

// --- The Quellan boss ($02DEB4) ---------------------------------------------------------------
inline constexpr uint32_t kRomQuellanBoss = 0x02DEB4;       // class record; its parent's at +2
inline constexpr uint32_t kRomQuellanArt = 0x027746;        // sprite definition (palette line 1)
inline constexpr uint32_t kRomQuellanIdle = 0x02DF2A;       // animation scripts
inline constexpr uint32_t kRomQuellanAttackScripts[4] = {0x02DF50, 0x02DF5E, 0x02DF6C, 0x02DF7A};  // attacks 1-4
inline constexpr uint32_t kRomQuellanDiveFire = 0x02DF88;
inline constexpr uint32_t kQuellanBytes = 174;
inline constexpr uint32_t kQbBaseX = 140, kQbBaseY = 144;   // longs: the motion base, pixels x 256
inline constexpr uint32_t kQbTargetX = 148, kQbTargetY = 150;  // words: pixels
inline constexpr uint32_t kQbAngleX = 152, kQbAngleY = 154;    // words: wobble angles, degrees
inline constexpr uint32_t kQbAngleStepX = 156, kQbAngleStepY = 157;  // signed bytes
inline constexpr uint32_t kQbShiftX = 158, kQbShiftY = 159;    // bytes: sine >> shift
inline constexpr uint32_t kQbFloorA = 160, kQbFloorB = 161;    // bytes: g_Segs index of each dive's floor
inline constexpr uint32_t kQbArmed = 162;                   // byte: the floor the next break acts on, 0 none
inline constexpr uint32_t kQbDive1Done = 163, kQbDive2Done = 164;
inline constexpr uint32_t kQbDiveBlast = 165;               // byte: the current dive's blast kind
inline constexpr uint32_t kQbDeathEffect = 166;
inline constexpr uint32_t kQbBlink = 167;                   // byte: blinking frames left
inline constexpr uint32_t kQbPattern = 168, kQbStep = 169;
inline constexpr uint32_t kQbWindow = 171;                  // byte: frames left on the body hit list
inline constexpr uint32_t kQbMotion = 172;                  // byte: the motion bits below
inline constexpr uint32_t kQbSpare = 173;
inline constexpr uint8_t kMoveY = 1, kMoveX = 2, kWobbleX = 4, kWobbleY = 8;
inline constexpr uint16_t kQuellanKind = 0x3182;
inline constexpr uint8_t kQuellanPalette = 1;
inline constexpr int16_t kQuellanHealth = 30;
inline constexpr uint8_t kQuellanFloorA = 3, kQuellanFloorB = 6, kQuellanDeathEffect = 3, kFirstPattern = 1;
inline constexpr uint8_t kSpawnFlagsDirect = 0x08;          // spawn record flags: no spawn test asked
// Damage: 90 frames without hits and blinking, dives at 20 and 10 health.
inline constexpr uint16_t kHurtPause = 90;
inline constexpr uint8_t kSongHurtStop = 223, kSongHurt = 216;
inline constexpr int16_t kFirstDiveHealth = 20, kSecondDiveHealth = 10;
inline constexpr uint16_t kQuellanExitFrames = 40;
// The arena: outside 384 x 896 pixels the boss goes home.
inline constexpr uint16_t kArenaRight = 384, kArenaBottom = 896;
// The attack cycle.
inline constexpr uint16_t kStartWait = 50;
inline constexpr int16_t kDescentSpeed = 256, kDescentAccel = 20, kLandY = 676;
inline constexpr int32_t kBlastAbove = 70 * 256;            // blasts start 70 px above the boss
inline constexpr uint8_t kSongAttack = 224, kSongRecover = 223;
inline constexpr uint16_t kExposeFrames = 90, kRecoverFrames = 30;
inline constexpr int8_t kWobbleStepX = 5, kWobbleStepY = 10;
inline constexpr uint8_t kWobbleShift = 8;
inline constexpr int16_t kWobbleTurn = 360;
inline constexpr int16_t kDive1X = 128, kDive2X = 256, kDiveY = 725, kDiveSpeed = 200;
inline constexpr uint8_t kDive1Blast = 5, kDive2Blast = 6;
inline constexpr uint16_t kDiveFireFrames = 30;
inline constexpr int16_t kRiseSpeed = -200, kRiseAccel = -10;
inline constexpr uint16_t kRiseDoneFrames = 55;
// The placement record's words +6 .. +14: the patterns that follow
// patterns 1 to 5 (0: the default successor).
inline constexpr uint32_t kPlacementBytes16 = 16;
inline constexpr uint32_t kPlaceSuccessors = 6;
inline constexpr uint8_t kLastPattern = 5;
inline constexpr uint8_t kDefaultSuccessor[kLastPattern] = {2, 3, 4, 5, 1};

// --- The arena hazards ------------------------------------------------------------------------
inline constexpr uint16_t kPsiFlashFrames = 14;
inline constexpr uint8_t kSongPsiFlash = 225, kSongFloorBreak = 226;
inline constexpr uint32_t kPlayerHurtKind = 4, kPlayerHurtDamage = 1;
inline constexpr int16_t kHazardBoxBottom = 772;            // hurts below this box bottom
inline constexpr int32_t kHazardFeet = 12 * 256;            // the block 12 px above the feet
inline constexpr uint32_t kBlockShift32 = 13;               // 32-px blocks from pixels x 256
inline constexpr uint16_t kHazardBlocks = 4;                // N .. N + 3 after the level's own
inline constexpr uint16_t kEntryBlockMask = 0x1FF;
inline constexpr uint8_t kSegBroken = 0x40;                 // bit 6 of a broken floor's flags
inline constexpr int16_t kBrokenRow = 24;                   // map row of the floor (y 768-799)
inline constexpr int16_t kBrokenColumnA = 2, kBrokenColumnB = 6;
inline constexpr uint16_t kBrokenLeftEdge = 39, kBrokenRightEdge = 40;

// --- The Quellan blast ($02E566) --------------------------------------------------------------
inline constexpr uint32_t kRomQuellanBlast = 0x02E566;      // class record; parent at +2, spawn long at +14 ($02E574)
inline constexpr uint32_t kRomQuellanBlastArt = 0x02A9D8;   // sprite definition (palette line 1)
inline constexpr uint32_t kRomQuellanBlastScript = 0x02E5F4;
inline constexpr uint32_t kBlastBytes = 154;
inline constexpr uint32_t kBlTrailX = 148, kBlTrailY = 150; // words: after-image step, pixels
inline constexpr uint32_t kBlKind = 152;                    // byte: 1-7, 0 none
inline constexpr uint32_t kBlSpare = 153;
inline constexpr uint16_t kBlastKind = 0x7082;
inline constexpr uint16_t kBlastHeld = 0x4000;              // kind bit 14: not moved until launched
inline constexpr uint8_t kBlastLayerDrop = 2;
inline constexpr uint8_t kNoFrameShown = 255;
inline constexpr int32_t kBlastRightWall = 0x16000, kBlastLeftWall = 0x2100, kBlastFloor = 0x30100;
inline constexpr uint8_t kTrailImages = 4;
inline constexpr uint8_t kTrailFrameStep[kTrailImages] = {4, 8, 12, 12};

}  // namespace halcyra
