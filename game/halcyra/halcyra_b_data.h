// The cartridge places and record layouts of the Halcyra stages and the
// BigZealant (see halcyra_b_routines.h): the level loader's values of the
// five Halcyra stages, B1's and B2's tables, the boss's and its shot's
// class records, fields, lists, scripts and art.  Only the addresses and
// layouts are fixed here; the contents are the cartridge's.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace halcyra {

// --- The level loader's values of the five Halcyra stages -------------------------------------
// Level_Load's sixteen arguments in its order; the second layer's segment
// list, the background's plane priority and the placement list's source
// are 0 for every stage, and every stage puts its background on palette
// line 2 with segment-grid shifts of 8.
struct LevelColumn {
    uint32_t fg, fg_tiles, bg, bg_tiles, segments;
    uint8_t fg_priority, bg_wraps;
    uint16_t objects, music;
    uint32_t classes;
};
inline constexpr uint16_t kGridShift = 8;
inline constexpr LevelColumn kLevelB1{0x00A008, 0x00A008, 0x006D22, 0x006D22, 0x009DAE, 1, 0, 15, 92, 0x00F548};
inline constexpr LevelColumn kLevelB2{0x01F83E, 0x00A008, 0x006D22, 0x006D22, 0x01F59E, 1, 0, 15, 0, 0x021A8C};
inline constexpr LevelColumn kLevelA2{0x025366, 0x00A008, 0x022C24, 0x022C24, 0x025292, 0, 1, 10, 1, 0x0267A0};
inline constexpr LevelColumn kLevelA3{0x027524, 0x02FBE8, 0x022C24, 0x022C24, 0x027488, 0, 1, 10, 68, 0x027720};
inline constexpr LevelColumn kLevelA4{0x02FBE8, 0x02FBE8, 0x02E602, 0x02E602, 0x02FAEC, 0, 1, 15, 48, 0x034D10};

// --- Halcyra B1 (scene 9) ---------------------------------------------------------------------
inline constexpr uint32_t kRomB1BgPaletteOffset = 0x006D32;  // word: offset of the bg's 16 colours from $006D22
inline constexpr uint32_t kRomB1FadeTable = 0x00FE92;        // 8-byte entries: level v -> byte v; bit 7 ends
inline constexpr uint32_t kRomB1Parallax = 0x00FE78;         // Map_InitHScroll's descriptor after the intro
inline constexpr uint32_t kRomB1CycleA = 0x00FEC4;           // palette cycle sequences (Pal_CycleStep)
inline constexpr uint32_t kRomB1CycleB = 0x00FEDA;
inline constexpr uint32_t kScaleBufferTag = 0x00FFAC;        // heap owner tag of the scaler's tile buffer

// g_HalcyraB1PalCycles: the counters of the two palette cycles.
inline constexpr uint32_t kCycleStepB = 0, kCycleEntryB = 2, kCycleDelayB = 4;
inline constexpr uint32_t kCycleStepA = 6, kCycleEntryA = 8, kCycleDelayA = 10;

// The saved copy of palette line 0: a 36-byte frame below A7 (16 colours
// and room the cartridge did not use), then 4 more bytes.
inline constexpr uint32_t kSavedPaletteBytes = 36;
inline constexpr uint32_t kEntryExtraBytes = 4;
inline constexpr GameGlobal kB1SavedPalette = g_SceneVar3B14;  // long: the saved copy of palette line 0
inline constexpr GameGlobal kB1IntroCount = g_SceneVar3B32;    // word (signed): frames counted by the frame hook
inline constexpr GameGlobal kB1FadeStep = g_SceneVar3B3A;      // word: the intro fade's entry in the fade table
inline constexpr uint32_t kLineColours = 16;
inline constexpr uint32_t kLine2 = 32;                       // first colour of palette line 2

// The intro: where the view starts, the counts each camera mode waits
// for, the rise per frame and where the rise ends.
inline constexpr int16_t kIntroCameraY = 1072;
inline constexpr int16_t kIntroBgScrollY = 224;
inline constexpr int16_t kIntroStartCount = 2;
inline constexpr int16_t kIntroHoldCount = 60;
inline constexpr int16_t kIntroRiseCount = 120;
inline constexpr int16_t kIntroFadeCount = 6;
inline constexpr int16_t kIntroRise = 2;                     // pixels a frame (twice with g_TwoPlayerStep)
inline constexpr int16_t kIntroTopY = 96;
inline constexpr uint8_t kFadeTableEnd = 0x80;
inline constexpr uint32_t kFadeEntryBytes = 8;
// The dim palette line 0 of the intro (colours 0-15).
inline constexpr uint16_t kIntroColours[16] = {0, 0, 0, 0, 0, 0, 0, 0x0200, 0x0220, 0x00E0, 0, 0, 0, 0, 0x0020, 0x0028};
// The fade leaves colours 9 and 15 alone and never darkens 6-8.
inline constexpr uint32_t kFadeKeptA = 9, kFadeKeptB = 15;
inline constexpr uint32_t kFadeNoDarkerFirst = 6, kFadeNoDarkerLast = 8;
// A player in the air (state bit 12) keeps the intro going.
inline constexpr uint16_t kAirborne = 0x1000;
inline constexpr uint32_t kPlayerSpeedWords[4] = {30, 22, 24, 32};  // cleared by the freeze, in this order

// B1's tile hook turns blocks 31 and 32 (class 1) into 30; B2's 26 and 27 into 25.
inline constexpr uint16_t kB1HookBlockA = 31, kB1HookBlockB = 32, kB1HookBlock = 30;
inline constexpr uint16_t kB2HookBlockA = 26, kB2HookBlockB = 27, kB2HookBlock = 25;
inline constexpr uint32_t kStageHookClass = 1;

// --- Halcyra B2 (scene 11) --------------------------------------------------------------------
inline constexpr uint32_t kRomB2SpriteDef = 0x021AE2;        // the flickering scene sprite
inline constexpr int16_t kB2CamShiftDownMargin = 96;         // camera +98
inline constexpr int16_t kB2CamWinBottom = 160;              // camera +66
inline constexpr uint16_t kB2FlickerDelay = 60;              // frames before the V-blank hook goes in

// --- The BigZealant (class $011938) -----------------------------------------------------------
inline constexpr uint32_t kRomBigZealant = 0x011938;         // class record; its parent is the long at +2
inline constexpr uint32_t kRomBigZealantFrames = 0x012076;
inline constexpr uint32_t kRomEntranceList = 0x0119E4;
inline constexpr uint32_t kRomAttackList = 0x0119FE;
inline constexpr uint32_t kRomFireScript = 0x0119C6;
inline constexpr uint32_t kRomAimScript = 0x0119D0;
inline constexpr uint32_t kRomDefeatDebris = 0x13F3D4;       // Debris_BurstHurt's piece script
inline constexpr uint32_t kRomBigZealantImage = 0x011A50;    // the scaled image (its box at +2 to +5)
inline constexpr uint32_t kRomDebrisArt = 0x021F3E;          // the wall particles' sprite definition

inline constexpr uint32_t kBigZealantBytes = 170;
inline constexpr uint32_t kZlCursor = 150;                   // word: list index, then the list's long at +152
inline constexpr uint32_t kZlList = 152;
inline constexpr uint32_t kZlAngle = 156;                    // word: hover angle, degrees
inline constexpr uint32_t kZlSpare = 158;                    // word
inline constexpr uint32_t kZlRow = 160;                      // word: 0 free, 1 low row, 2 middle row
inline constexpr uint32_t kZlTargetY = 162;                  // word (read unsigned)
inline constexpr uint32_t kZlTargetX = 164;
inline constexpr uint32_t kZlArrivedX = 166;                 // byte
inline constexpr uint32_t kZlArrivedY = 167;
inline constexpr uint32_t kZlHovering = 168;
inline constexpr uint32_t kZlScaled = 169;

// What the create sets.
inline constexpr int16_t kBigZealantHealth = 24;
inline constexpr uint16_t kBigZealantKind = 0x1082;          // off the body list, no collision move, bit 12
inline constexpr uint16_t kKindAliveTest = 0x1000;
inline constexpr int16_t kSpeedLimit = 640;
inline constexpr int16_t kFirstSettle = 1000;
inline constexpr uint8_t kBigZealantPalette = 1;

// The glide: a push of 96 a step, braking from six steps ahead, arrival at
// the pixel's centre and 9 frames of settling; the hover adds
// sin(angle) >> 10 with the angle 2 degrees on.
inline constexpr int16_t kGlidePush = 96;
inline constexpr int32_t kBrakeLookAhead = 6;
inline constexpr int16_t kArriveSettle = 9;
inline constexpr int16_t kHoverAngleStep = 2;
inline constexpr int16_t kHoverTurn = 360;

// A hit: sound 216, limits 1312 - 28 x health, 40 frames of blinking;
// kinds 13-15 on the unscaled boss go to the parent's hurt routine.
inline constexpr uint8_t kHurtSound = 216;
inline constexpr int16_t kHurtLimitBase = 1312, kHurtLimitPerHealth = 28;
inline constexpr uint16_t kHurtBlink = 40;
inline constexpr int8_t kPassedKindFirst = 13, kPassedKindLast = 15;
inline constexpr uint16_t kDefeatHold = 0x7FFF;
inline constexpr uint16_t kDefeatExitFrames = 200;

// --- The entrance -----------------------------------------------------------------------------
inline constexpr int16_t kDebrisParticles = 36;
inline constexpr int16_t kDebrisFloorY = 1024;
inline constexpr uint32_t kPoolFloorY = 2;                   // ParticlePool words
inline constexpr uint32_t kPoolSprDef = 4;
inline constexpr uint16_t kImageTiles = 77;                  // 7 x 11 tiles of scaled output
inline constexpr uint8_t kSpriteScaledMark = 0x80;
inline constexpr uint16_t kScaleTileCols = 7, kScaleTileRows = 11;
inline constexpr uint32_t kSprDefTile = 6, kSprDefTiles = 8; // g_SpriteDefs entry words

// The players' priority as they near the arena, and when they are past.
inline constexpr int16_t kFrontFromX = 6592, kBehindBelowX = 6400, kPastX = 6750;
inline constexpr uint16_t kWallType = 1;
inline constexpr int16_t kWallX = 6751, kWallTop = 940, kWallBottom = 1025;
inline constexpr int16_t kPanX = 6716;
inline constexpr uint16_t kClosedPause = 120;
inline constexpr int16_t kGlideInX = 6930, kGlideInY = 978;
inline constexpr uint16_t kArrivedPause = 120;

// The growth: 1 px left and 1.5 px up a frame while the output grows by
// 2 x 3 px; wider than 56 px it breaks the wall.
inline constexpr int32_t kGrowStepX = 256, kGrowStepY = 384;
inline constexpr uint16_t kGrowWidth = 2, kGrowHeight = 3;
inline constexpr int16_t kBreakWidth = 56;
inline constexpr uint8_t kGrowSound = 220;
inline constexpr uint8_t kBreakSound = 52;
inline constexpr int16_t kBurstXs[3] = {6952, 6920, 6888};
inline constexpr int16_t kBurstYs[4] = {952, 920, 888, 856};
inline constexpr int16_t kBurstPerPoint = 3;
// The wall's 12 blocks, opened with blocks of map row 32 and their flips.
inline constexpr int16_t kWallSourceRow = 32;
inline constexpr struct {
    int16_t column, row, source;
    uint8_t hflip, vflip;
} kWallBlocks[12] = {
    {215, 27, 17, 0, 0}, {215, 28, 21, 0, 0}, {215, 29, 22, 0, 0}, {215, 30, 18, 1, 1},
    {216, 27, 19, 1, 0}, {216, 28, 24, 0, 0}, {216, 29, 24, 0, 0}, {216, 30, 20, 0, 1},
    {217, 27, 18, 0, 0}, {217, 28, 23, 0, 0}, {217, 29, 21, 1, 1}, {217, 30, 17, 1, 1},
};
// From the image's corner to the sprite's origin; then the glide in.
inline constexpr int32_t kSpriteOffsetX = 4608, kSpriteOffsetY = 4352;
inline constexpr int16_t kSpriteX = 6985;

// --- The attack loop --------------------------------------------------------------------------
inline constexpr int16_t kTopY = 794, kSweepHighY = 946, kSweepLowY = 1010, kRow2Y = 946, kRow1Y = 1042;
inline constexpr uint16_t kRowFree = 0, kRowLow = 1, kRowMiddle = 2;
inline constexpr uint16_t kRowPoll = 4, kSweepShotDelay = 3, kHeldForScript = 255, kBelowShotDelay = 15;
inline constexpr uint16_t kPause30 = 30, kPause60 = 60;
inline constexpr int32_t kLowPlayerY = 0x3F400;              // y 1012 px
inline constexpr int16_t kShotDx = 50, kShotDy = -46;
inline constexpr int16_t kShotRight = 0, kShotLeft = 180;

// --- The shot (class $0118BE) -----------------------------------------------------------------
inline constexpr uint32_t kRomShot = 0x0118BE;               // class record; parent the long at +2
inline constexpr uint32_t kRomShotFrames = 0x01309A;
inline constexpr uint32_t kRomShotScript = 0x0119DA;
inline constexpr uint32_t kShotBytes = 154;
inline constexpr uint32_t kShotDirection = 140;              // word (signed)
inline constexpr uint32_t kShotFollowed = 142;               // long: 0 none
inline constexpr uint32_t kShotOffsetX = 146;                // long: pixels x 256
inline constexpr uint32_t kShotOffsetY = 150;
inline constexpr uint8_t kShotPalette = 3;
inline constexpr uint16_t kShotKind = 0xAA;
inline constexpr uint8_t kShotLayer = 0x60;
inline constexpr uint16_t kShotWord34 = 0x1000, kShotWord38 = 0xF000;
inline constexpr int16_t kShotMirrorAbove = 90;
inline constexpr uint16_t kShotSpeedRight = 0x1000, kShotSpeedLeft = 0xF000;
inline constexpr uint8_t kShotSound = 238;
inline constexpr uint16_t kShotMapMask = 0x7800;

}  // namespace halcyra
