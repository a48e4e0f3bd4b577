// Space A1's cartridge places, the elevator's mover record and the stage's
// values (see space_a1_routines.h).  Only the addresses and values are
// fixed here; the maps, segment list, class list, the mover's class record
// and the shake script are the cartridge's.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace space {

// --- The level ---------------------------------------------------------------------------------
inline constexpr uint32_t kRomA1FgMap = 0x107AF2;  // fg and its art
inline constexpr uint32_t kRomA1BgMap = 0x10A054;  // bg and its art
inline constexpr uint32_t kRomA1FgSegments = 0x107AB4;
inline constexpr uint32_t kRomA1ClassList = 0x10A02A;
inline constexpr uint16_t kA1ObjectSlots = 20;
inline constexpr uint16_t kA1Music = 62;
inline constexpr uint16_t kA1GridShift = 8;
inline constexpr uint16_t kA1BgScrollFactorX = 256;
inline constexpr int16_t kA1CamMaxYCut = 16;  // the lowest 16 px of the map stay below the view

// The boss's area and the elevator record, reserved on the entry's stack
// in this order.
inline constexpr uint32_t kA1BossAreaBytes = 172;
inline constexpr uint32_t kA1BossAreaCleared = 168;

// Register 12 of the VDP: H40 with shadow/highlight, or without.
inline constexpr uint16_t kVdpShadowHighlightOn = 0x8C89;
inline constexpr uint16_t kVdpShadowHighlightOff = 0x8C81;

// The lever: map blocks of tile-hook class 2.
inline constexpr uint32_t kLeverHookClass = 2;
inline constexpr uint32_t kA1TileHookCount = 8;
inline constexpr uint8_t kLeverSound = 56;
// Only the boss throws the lever while the elevator climbs.
inline constexpr uint32_t kRomSkarrowClass = 0x111162;

// --- The elevator ------------------------------------------------------------------------------
// ElevatorRec, 20 bytes.
inline constexpr uint32_t kElevatorBytes = 20;
inline constexpr uint32_t kElevClass = 0;      // long: the mover class record
inline constexpr uint32_t kElevPosition = 4;   // long (signed): height in pixels
inline constexpr uint32_t kElevSpeed = 8;      // word (signed): pixels x 256 a step
inline constexpr uint32_t kElevAccel = 10;     // word (signed)
inline constexpr uint32_t kElevLastSpeed = 12; // word: the speed before the last step
inline constexpr uint32_t kElevMinusOne = 14;  // word: -1
inline constexpr uint32_t kElevClimbing = 16;  // byte: 1 climbing, 0 falling
inline constexpr uint32_t kElevHalted = 17;    // byte: 1 once the ride has ended
inline constexpr uint32_t kElevCooldown = 18;  // word (signed): steps before the lever works again

// The mover class record and its slots.
inline constexpr uint32_t kRomMoverClass = 0x10B532;
inline constexpr uint32_t kMoverSize = 6;
inline constexpr uint32_t kMoverStart = 10;
inline constexpr uint32_t kMoverStep = 14;
inline constexpr uint32_t kMoverReverse = 18;

inline constexpr int16_t kElevStartAccel = 64;
inline constexpr int16_t kElevMaxSpeed = 0x0900;
inline constexpr int16_t kElevReverseSteps = 26;
inline constexpr int32_t kElevTop = 0x20000;    // climbing past it ends the ride
inline constexpr int32_t kElevShakeBelow = 3072; // falling below it shakes the view
inline constexpr uint32_t kRomElevatorShake = 0x10B524;
inline constexpr uint16_t kA1ExitFrames = 30;
inline constexpr uint8_t kCrashSound = 53;

}  // namespace space

namespace space {

// --- The Skarrow boss's swoop and feathers ---------------------------------------------------------
inline constexpr int32_t kFullTurn = 0x16800;  // 360 degrees x 256
inline constexpr int16_t kSwoopMaxUnits = 16;
inline constexpr uint16_t kSwoopHalf = 0x80;    // speed bit 7: half a unit more
inline constexpr uint16_t kSwoopQuarter = 0x40; // speed bit 6: a quarter more

inline constexpr uint32_t kBossArea = 154;      // long: g_SpaceA1Buf's area, 0 = none
inline constexpr uint32_t kFeathers = 40;       // the eight feathers' place in the area
inline constexpr uint32_t kFeatherCount = 8;
inline constexpr uint32_t kFeatherBytes = 16;
inline constexpr uint32_t kFeatherX = 0;        // long: pixels x 256
inline constexpr uint32_t kFeatherY = 4;
inline constexpr uint32_t kFeatherSpeedX = 8;   // word (signed)
inline constexpr uint32_t kFeatherSpeedY = 10;
inline constexpr uint32_t kFeatherAccelX = 12;
inline constexpr uint32_t kFeatherAccelY = 14;
// Launched 20 px left of and 50 px above the boss.
inline constexpr int32_t kFeatherLaunchDX = 0x1400;
inline constexpr int32_t kFeatherLaunchDY = 0x3200;
struct FeatherLaunch {
    int16_t speed_x, speed_y, accel_x, accel_y;  // x values mirrored when the boss faces left
};
inline constexpr FeatherLaunch kFeatherLaunch[kFeatherCount] = {
    {980, 980, 6, 6},   {1110, 820, 3, 1}, {800, 1100, 1, 2}, {1200, 700, 2, 1},
    {700, 1200, 1, 2},  {700, 600, 22, 16}, {600, 700, 16, 22}, {780, 780, 8, 8},
};
// One 8 x 8 cell in front, on palette line 1, its frame (0-7) the octant of
// its flight added to the definition's first tile.
inline constexpr uint16_t kFeatherAttr = 0xA000;
inline constexpr int32_t kFeatherCell = 32;       // off the left edge by more than this: not drawn
inline constexpr int32_t kFeatherTop = -31, kFeatherBottom = 223;
inline constexpr uint32_t kSpriteDefTile = 6;     // word of a g_SpriteDefs entry

// What the scene variables are in A1.
inline constexpr GameGlobal kSkarrowFeatherDef = g_SceneVar3B04;  // word: the feathers' sprite definition
inline constexpr GameGlobal kSkarrowBigSprite = g_SceneVar3B18;   // long: the big sprite's 20-byte record
inline constexpr GameGlobal kSkarrowAttackCursor = g_SceneVar3B14; // long: the next byte of the attack script
inline constexpr GameGlobal kSkarrowWaveCursor = g_SceneVar3B1C;  // long: the next hornet wave's entry
inline constexpr GameGlobal kSkarrowHeading = g_SceneVar3B20;     // long: swoop heading, degrees x 256
inline constexpr GameGlobal kSkarrowTurnRate = g_SceneVar3B24;    // long: degrees x 256 a step
inline constexpr GameGlobal kSkarrowTurnAccel = g_SceneVar3B28;   // long
inline constexpr GameGlobal kSkarrowFlapTimer = g_SceneVar3B02;   // word: frames to the next wing flap sound
inline constexpr GameGlobal kSkarrowBlinks = g_SceneVar3B06;      // word: blinks left after a hit

// --- The Skarrow boss ------------------------------------------------------------------------------
// The class record (its parent at +2) and its own slots beyond the engine's.
inline constexpr uint32_t kRomSkarrowParentAt = 0x111164;
inline constexpr uint32_t kSkClassSize = 6;        // () -> instance size
inline constexpr uint32_t kSkClassSetup = 106;     // (object): the parent's set-up at creation
inline constexpr uint32_t kSkClassThrow = 110;     // (boss): SkarrowBoss_ThrowFeathers
inline constexpr uint32_t kSkClassSetMotion = 114; // (boss, kind): SkarrowBoss_SetMotion

// Art, scripts and tables of the cartridge.
inline constexpr uint32_t kRomSkarrowArt = 0x10BBD6;     // the boss's own sprite definition
inline constexpr uint32_t kRomFeatherArt = 0x110E08;
inline constexpr uint32_t kRomSkarrowBigFrames = 0x10D886;
inline constexpr uint32_t kRomSkarrowBigTag = 0x111E42;  // heap owner tag of the big sprite's record
inline constexpr uint16_t kSkarrowPalette = 1;
inline constexpr uint32_t kRomSkarrowHover = 0x111062;   // animation scripts
inline constexpr uint32_t kRomSkarrowSwoop = 0x111070;
inline constexpr uint32_t kRomSkarrowThrow = 0x111078;
inline constexpr uint32_t kRomSkarrowRise = 0x111086;
inline constexpr uint32_t kRomSkarrowFall = 0x11108E;
inline constexpr uint32_t kRomSkarrowLand = 0x11109C;
inline constexpr uint32_t kRomSkarrowReach = 0x1110A8;
inline constexpr uint32_t kRomSkarrowHurt = 0x1110B0;
inline constexpr uint32_t kRomAttackScript = 0x1110B8;  // one byte a turn: 1, 2 or other; 255 ends
inline constexpr uint32_t kRomHornetWaves = 0x1110C2;   // 4-byte entries; a first byte of 255 ends
inline constexpr uint8_t kScriptRestart = 255;

// The hornet wave table's entries.
inline constexpr uint32_t kWaveType = 0;    // signed byte: the hornet's type
inline constexpr uint32_t kWaveSide = 1;    // byte: 0 left
inline constexpr uint32_t kWaveDelay = 2;   // signed byte: frames to the next wave
inline constexpr uint32_t kWaveBytes = 4;
inline constexpr int32_t kWaveLeftX = 110, kWaveRightX = 370;
inline constexpr int16_t kWaveAboveView = 20;
inline constexpr uint32_t kWaveRecordBytes = 16;  // the placement-like record handed to the spawn
inline constexpr uint32_t kWaveRecordX = 2, kWaveRecordY = 4;
inline constexpr uint16_t kMostHornets = 2;

// The instance (182 bytes): the engine's fields, then the class's own.
inline constexpr uint32_t kSkarrowBytes = 182;
inline constexpr uint32_t kSkSwoopSpeed = 140;   // word (signed)
inline constexpr uint32_t kSkSwoopAccel = 142;   // word (signed)
inline constexpr uint32_t kSkSwoopLimit = 144;   // word
inline constexpr uint32_t kSkHomeX = 146;        // long: the hover bob's home
inline constexpr uint32_t kSkHomeY = 150;
inline constexpr uint32_t kSkFeatherTimer = 158; // long: the feathers' TimerRecord
inline constexpr uint32_t kSkBobSpeedX = 162;    // word (signed), within -100 ... 100
inline constexpr uint32_t kSkBobSpeedY = 164;
inline constexpr uint32_t kSkBobAccelX = 166;    // word (signed): +-4
inline constexpr uint32_t kSkBobAccelY = 168;    // word (signed): +-3
inline constexpr uint32_t kSkSpareWords = 170;   // two words cleared at creation, not read
inline constexpr uint32_t kSkMotion = 174;       // byte: the motion mode below
inline constexpr uint32_t kSkBigRecord = 176;    // long: the big sprite's record
inline constexpr uint32_t kSkBigShown = 180;     // byte: 1 while the big sprite stands for the boss

// Motion modes (+174).
inline constexpr uint8_t kMotionStill = 0;
inline constexpr uint8_t kMotionEnterLeft = 1;
inline constexpr uint8_t kMotionEnterRight = 2;
inline constexpr uint8_t kMotionHover = 3;
inline constexpr uint8_t kMotionSwoop = 4;

// Motion kinds of SkarrowBoss_SetMotion.
enum SkarrowMotion : int16_t {
    kMoveStop = 0,
    kMoveFall = 1,     // the death fall
    kMoveSwoop = 2,
    kMoveHover = 3,
    kMoveFlyAcross = 4,
    kMoveDiveIn = 5,
    kMoveHide = 6,
    kMoveRiseIn = 7,
    kMoveClimb = 8,
    kMoveLeverRun = 9,
    kMoveRecoil = 10,  // after a hit it survives
};

// Creation.
inline constexpr uint16_t kSkarrowKind = 0x0080 | 0x1000 | 0x0100;
inline constexpr int16_t kSkarrowHealth = 12;
inline constexpr int16_t kOutsideView = 100;      // created and entering 100 px left of (or above) the view
inline constexpr int16_t kEnterRightX = 420;      // entering from the right: camera x + 420
inline constexpr int16_t kSwoopLimitStart = 0x1000;
inline constexpr uint16_t kBigSpriteTiles = 61;
inline constexpr uint8_t kBigSpriteFlags = 5;     // palette line 1, in front
inline constexpr uint16_t kFirstWaveFrames = 120;
inline constexpr uint16_t kFlapFrames = 13;
inline constexpr uint8_t kFlapSound = 169;
inline constexpr uint8_t kFlapFrame = 1;          // the own frame that flaps

// Poses: below 128 the own sprite's frame, from 128 on the big sprite's
// frame (pose - 128); 383 the big sprite's frame 255, always reloaded.
inline constexpr int16_t kPoseHidden = 255;
inline constexpr int16_t kPoseBig = 128;
inline constexpr int16_t kPoseBigReload = 383;
inline constexpr uint8_t kBigMirrorBits = 0x18;   // bits 3 and 4: upside down, facing left

// Motion.
inline constexpr int16_t kBobLimit = 100;
inline constexpr int16_t kBobTurn = 96;           // beyond it from home the bob accelerates back
inline constexpr int16_t kBobAccelX = 4, kBobAccelY = 3;
inline constexpr int16_t kNearlyStill = 16;
inline constexpr uint16_t kFallSpeedMask = 9;     // kinds 1 and 10 keep these bits of the x speed
inline constexpr int16_t kFallAccel = 4;
inline constexpr int16_t kSwoopStartSpeed = 0x0350;
inline constexpr int32_t kSwoopHeadingRight = 0x13100, kSwoopHeadingLeft = 0xEB00;
inline constexpr int32_t kSwoopTurn = 0x500;
inline constexpr int16_t kAcrossSpeedX = 0x400, kAcrossAccelX = 10, kAcrossSpeedY = 0x90, kAcrossAccelY = -20;
inline constexpr int16_t kDiveSpeed = 0x200;
inline constexpr int16_t kRiseFromTop = 50, kRiseSpeedX = 0x500, kRiseSpeedY = 0x264, kRiseAccelY = -10;
inline constexpr int16_t kClimbAccelY = -40;
inline constexpr int16_t kLeverRunFromTop = 60, kLeverRunSpeedX = 0x500, kLeverRunSpeedY = 0x270;
inline constexpr int16_t kReappearFrames = 10;
inline constexpr int16_t kOffViewMargin = 60;     // the boss's point more than this outside the view

// The fight.
inline constexpr int32_t kBossMusicFrom = 0x10000; // the elevator's height that ends the hornet waves
inline constexpr uint8_t kStageSong = 62, kOtherSong = 60, kBossSong = 61;
inline constexpr int16_t kDecideWait = 10;
inline constexpr uint32_t kLeverAttackBit = 0x20;  // frame counter bit 5
inline constexpr int16_t kDiveDepth = 120;         // pixels below the view's top
inline constexpr int16_t kPauseFrames = 8;
inline constexpr uint8_t kThrowSound = 252;
inline constexpr int16_t kThrowDepth = 101;
inline constexpr int16_t kLeverX = 240, kLeverY = 408, kLeverReachX = 60, kLeverReachY = 40;
inline constexpr int16_t kLeverFloorX = 240, kLeverFloorY = 368;
inline constexpr int32_t kLandRightOf = 0xF000;
inline constexpr int32_t kLandLeftX = 0xC800, kLandRightX = 0x11800;
inline constexpr int16_t kLeverColumn = 7, kLeverRow = 11;
inline constexpr uint16_t kHoldState = 255;
inline constexpr uint8_t kHurtSound = 170, kDeathSound = 99;
inline constexpr uint16_t kBlinks = 12;
inline constexpr uint16_t kBlinkDelay = 2;
inline constexpr uint32_t kLine2 = 64;             // palette line 2 in g_PalBase
inline constexpr uint32_t kBlinkColours = kLine2 + 2;  // colours 1-4 of line 2
inline constexpr uint16_t kNormalColours[4] = {0, 2, 0x22, 0x24};
inline constexpr uint16_t kFlashColours[4] = {0xCCC, 0x462, 0x484, 0x886};
inline constexpr uint32_t kNoiseBytes = 32;
inline constexpr uint32_t kNoiseSourceEnd = 0x3FFFE0; // the noise's source offset stays below it
inline constexpr int16_t kFallBelowView = 224 + 80;
inline constexpr int32_t kExplodeLeft = 0xD00, kExplodeUp = 0x1C00;
inline constexpr uint16_t kDeathExitFrames = 240;
inline constexpr int16_t kDeathLift = 120;         // the elevator's speed and acceleration after the death

}  // namespace space
