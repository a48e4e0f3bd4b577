// The records and cartridge places of the Dravorn boss, its bombs and the
// escape lift (see dravorn_routines.h).  Only the addresses and layouts are
// fixed here; the contents (class records, palettes, art, state lists,
// phase tables, piece, debris and shake tables, scripts) are the
// cartridge's.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace dravorn {

// The scene words of the boss, its bombs and the stage's count display.
inline constexpr GameGlobal kBombsInPlay = g_SceneVar3B08;    // word (signed): +1 at a bomb's create, -1 at its end
inline constexpr GameGlobal kBombsShot = g_SceneVar3B0C;      // word (signed): shootable bombs destroyed, up to 12
inline constexpr GameGlobal kBombSpeedTimer = g_SceneVar3B20; // long: the bombs' speed timer, 0 = none
inline constexpr GameGlobal kSecondRecord = g_SceneVar3B1C;   // long: the boss's second sprite record

// --- The boss: class record, cartridge data, instance fields (186 bytes) ------------------------
inline constexpr uint32_t kRomBossClass = 0x04CDA4;    // parent long at +2
inline constexpr uint32_t kRomBossPalette = 0x159BA8;  // 16 colours, palette line 3
inline constexpr uint32_t kRomBossArt = 0x04797A;      // own sprite definition
inline constexpr uint32_t kRomBossFrames = 0x049A88;   // frame table of the second record (and the lift)
inline constexpr uint32_t kRomBossWobble = 0x04B144;   // 32 signed words
inline constexpr uint32_t kRomDeathScript = 0x04B0FC;
inline constexpr uint32_t kRomLungeScript = 0x04B108;
inline constexpr uint32_t kRomDiveScript = 0x04B120;
inline constexpr uint32_t kRomHitScript = 0x04B13A;    // a hit while the own frame is 5 or 6
inline constexpr uint32_t kSecondRecordTag = 0x04C582; // heap owner tag of the second record
inline constexpr uint32_t kBossBytes = 186;
inline constexpr uint32_t kSecondRecordBytes = 20;
inline constexpr uint16_t kBossPaletteLine = 3;
inline constexpr uint32_t kPaletteLine3 = 3 * 32;      // byte offset of line 3 in g_PalBase
inline constexpr uint32_t kPaletteColours = 16;

// State lists: a word count, then 4-byte jump entries.
inline constexpr uint32_t kRomListFirst = 0x04B184;
inline constexpr uint32_t kRomListRestart = 0x04B19E;
inline constexpr uint32_t kRomListAfter3 = 0x04B1A4;
inline constexpr uint32_t kRomListAfter7 = 0x04B1CE;
inline constexpr uint32_t kRomListAfter12 = 0x04B208;
inline constexpr uint32_t kRomAttackLists[4] = {0x04B21A, 0x04B240, 0x04B25E, 0x04B290};
// Phase tables: (bomb kind, delay) word pairs, a kind of -1 ends.
inline constexpr uint32_t kRomPhaseTables[6] = {0x04B2C2, 0x04B2CE, 0x04B2DE, 0x04B2F2, 0x04B306, 0x04B31A};
inline constexpr uint32_t kPhaseCount = 6;
inline constexpr int16_t kPhaseEnd = -1;

inline constexpr uint32_t kBossMotion = 140;       // word: motion bits below
inline constexpr uint32_t kBossAngle = 142;        // word: orbit angle, degrees
inline constexpr uint32_t kBossAngleStep = 144;    // word: orbit degrees a frame
inline constexpr uint32_t kBossSecond = 146;       // long: the second sprite record
inline constexpr uint32_t kBossTarget = 150;       // long: target player, 0 none
inline constexpr uint32_t kBossGoalX = 154;        // word: flight target, pixels
inline constexpr uint32_t kBossGoalY = 156;        // word
inline constexpr uint32_t kBossChaseExp = 158;     // byte: time exponent of the chase flights
inline constexpr uint32_t kBossLungeExp = 159;     // byte: time exponent of the lunge
inline constexpr uint32_t kBossAccelFrames = 160;  // word: frames of acceleration left, -100 braking
inline constexpr uint32_t kBossCursor = 162;       // word index, then the list long at +164
inline constexpr uint32_t kBossList = 164;         // long
inline constexpr uint32_t kBossPhaseCursor = 168;  // long: the next (kind, delay) pair
inline constexpr uint32_t kBossBombSpeed = 172;    // word: the bombs' starting angular speed
inline constexpr uint32_t kBossPhase = 174;        // byte: bomb phase 0-5
inline constexpr uint32_t kBossBombAccel = 175;    // byte
inline constexpr uint32_t kBossBombPeriod = 176;   // byte: the speed timer's period
inline constexpr uint32_t kBossAttackList = 177;   // byte: attack-list selector 0-3
inline constexpr uint32_t kBossWobble = 178;       // long: wobble table
inline constexpr uint32_t kBossWobbleIndex = 182;  // byte 0-31
inline constexpr uint32_t kBossWobbleShift = 183;  // byte
inline constexpr uint32_t kBossWobblePhase = 184;  // byte: y's index offset

inline constexpr uint16_t kMotionOrbit = 0x0001;
inline constexpr uint16_t kMotionFlying = 0x0010;
inline constexpr uint16_t kMotionFarPriority = 0x0020;  // no routine sets it
inline constexpr uint16_t kMotionWobble = 0x0040;       // no routine sets it

inline constexpr uint16_t kBossKind = 0x1180;
inline constexpr int16_t kBossHealth = 60;
inline constexpr uint16_t kBossMaxSpeed = 0x7000;
inline constexpr int16_t kBossStartAngle = 180;
inline constexpr int16_t kBossOrbitStep = 2;
inline constexpr int16_t kBossStartBombSpeed = 352;
inline constexpr int16_t kBossTopBombSpeed = 384;
inline constexpr int16_t kBombSpeedRaise = 2;
inline constexpr uint8_t kBossStartChaseExp = 5, kBossStartLungeExp = 4;
inline constexpr uint8_t kBossFasterChaseExp = 4, kBossFasterLungeExp = 3;
inline constexpr uint8_t kBossStartBombAccel = 1, kBossStartBombPeriod = 3;
inline constexpr uint8_t kWobbleShift = 7, kWobblePhase = 8;
inline constexpr uint32_t kWobbleMask = 31;
inline constexpr int32_t kBossStartX = 0xF600;        // 246 px
inline constexpr int32_t kBossStartY = -0x1400;       // -20 px
inline constexpr int16_t kBraking = -100;
inline constexpr int32_t kArrivalDistance = 16;

// The orbit: an ellipse of half-widths 175 and 10 about (256, 133).
inline constexpr int32_t kArenaCentreX = 256;
inline constexpr int32_t kOrbitRadiusX = 175, kOrbitRadiusY = 10, kOrbitCentreY = 133;
// Frames shown on the orbit, by angle: the own sprite on the near half,
// the second record's far frames (129, 130) on the far half.
inline constexpr int16_t kOrbitNear = 0, kOrbitSide = 129, kOrbitFar = 130;

// Frames: below 128 the own sprite (the record shows frame 0 beside it),
// 128 and up the second record's frame f - 128 alone, 255 nothing.
inline constexpr int16_t kFrameNone = 255;
inline constexpr int16_t kFrameSecond = 128;
inline constexpr int16_t kFrameHit = 7;

// Hurt and death.
inline constexpr uint8_t kHitSong = 235;
inline constexpr uint16_t kOrbitHurtTimer = 60;
inline constexpr uint16_t kHurtTimer = 10;
inline constexpr uint16_t kRecoilHurtTimer = 1000;
inline constexpr uint16_t kRecoilFrames = 20;
inline constexpr int16_t kKnockBack = 0x0800;
inline constexpr int16_t kRecoilStop = 48;
inline constexpr int32_t kDeathX = 0x10000, kDeathY = 0x6000;  // (256, 96)
inline constexpr uint8_t kDeathExp = 5;
inline constexpr uint16_t kDeathWait = 120;
inline constexpr int16_t kDeathRise = -32;
inline constexpr uint16_t kDeathRiseFrames = 30;

// The state program's flights and sounds.
inline constexpr uint8_t kEnterSong = 121;
inline constexpr uint8_t kAttackSong = 232;
inline constexpr int16_t kEnterX = 246, kEnterY = -20;
inline constexpr int16_t kEnteredX = 256, kEnteredY = 96;
inline constexpr int16_t kExitX = 256, kExitY = -20;
inline constexpr uint8_t kEnterExp = 5, kOrbitExp = 5;
inline constexpr int16_t kChaseY = 140, kChaseLeftX = 100, kChaseRightX = 400;
inline constexpr int16_t kBesideDistance = 130;
inline constexpr int16_t kDiveBand = 35;
inline constexpr int16_t kLungeReach = 170;
inline constexpr int16_t kLungeX = 60, kLungeY = 80;
inline constexpr int16_t kDiveSpeedX = 0x0100, kDiveSpeedY = 0x0300;
inline constexpr int16_t kDiveFloor = 224;
inline constexpr uint16_t kDiveWait = 5;
inline constexpr uint16_t kHoldForScript = 255;
inline constexpr uint16_t kRunEndWait = 60;
inline constexpr int16_t kBombsAtOnce = 6;
inline constexpr int16_t kSwitch3 = 3, kSwitch7 = 7, kSwitch12 = 12;

// --- The bomb: class record, cartridge data, instance fields (168 bytes) ------------------------
inline constexpr uint32_t kRomBombClass = 0x04EA42;     // parent long at +2, spawn routine at +14 ($04EA50)
inline constexpr uint32_t kRomBombArt = 0x04CE1E;
inline constexpr uint32_t kRomBombPieces = 0x04DD2C;    // 4-byte pieces: size, dx, dy, tile
inline constexpr uint32_t kRomBombDebris = 0x04DD68;    // the hurting burst's piece table
inline constexpr uint32_t kRomBombShake = 0x04DED0;     // camera-shake sequence
inline constexpr uint32_t kBombBytes = 168;
inline constexpr uint16_t kBombArtPalette = 2;

inline constexpr uint32_t kBombAngle = 140;       // long: degrees x 256, 0 to 92159
inline constexpr uint32_t kBombSpeed = 144;       // word: degrees x 256 a step
inline constexpr uint32_t kBombFlags = 146;       // word: bits below
inline constexpr uint32_t kBombLaps = 148;        // word
inline constexpr uint32_t kBombBounceKind = 150;  // word: the low nibble of the kind
inline constexpr uint32_t kBombClassKind = 152;   // word: the high nibble ($10 shootable)
inline constexpr uint32_t kBombHeight = 154;      // long: pixels x 256 above the floor, 0-10240
inline constexpr uint32_t kBombBounceSpeed = 158; // word
inline constexpr uint32_t kBombPieceTable = 160;  // long
inline constexpr uint32_t kBombShadow = 164;      // byte: shadow piece 10-14
inline constexpr uint32_t kBombFloor = 166;       // word: floor y, pixels

inline constexpr uint16_t kBombDropping = 0x0001;
inline constexpr uint16_t kBombBouncing = 0x0002;
inline constexpr uint16_t kBombFinished = 0x0004;
inline constexpr uint16_t kBombShootable = 0x10;
inline constexpr uint16_t kBombKind = 0x1082;
inline constexpr uint16_t kBombKindNoBody = 0x0002;

inline constexpr int32_t kFullTurn = 360 * 256;   // 92160
inline constexpr int32_t kHalfTurn = 180 * 256;   // 46080, where laps are counted
inline constexpr int32_t kBombStartAngle = 0xB400;
inline constexpr uint16_t kBombLapsToBurst = 3;
inline constexpr int32_t kBombRadiusX = 224, kBombFloorCentre = 194, kBombRadiusFloor = 32;
inline constexpr int16_t kBombGravity = 80;
inline constexpr uint8_t kBombLandSong = 233;
inline constexpr int32_t kBombTopHeight = 10240;  // 40 px
inline constexpr int16_t kBounceSpeeds[4] = {0, -100, 100, 200};
inline constexpr int32_t kBombSpawnX = 0x10000, kBombSpawnY = -0x1400;  // (256, -20)
inline constexpr uint8_t kBombStartFrame = 4;
inline constexpr uint8_t kShootableSpawnFrame = 9;
inline constexpr uint8_t kShootableFrames = 5;
inline constexpr uint8_t kShadowPieces = 10;
inline constexpr uint16_t kFrontHurtTimer = 0, kBackHurtTimer = 30;
inline constexpr uint32_t kPartBytes = 4;
inline constexpr uint32_t kPartSize = 0, kPartDx = 1, kPartDy = 2, kPartTile = 3;

// The common speed: the timer adds the acceleration every period frames
// while the speed is below the top.
inline constexpr int16_t kBombTopSpeed = 640;

// The reward of a shot bomb.
inline constexpr uint16_t kRewardPickup = 210;
inline constexpr int16_t kShotBombsCounted = 12;
inline constexpr int32_t kShotBombX = 0x10000, kShotBombY = 0x10000;  // (256, 256)
inline constexpr int16_t kShotDebrisDx = -16, kShotDebrisDy = -16;

// Depth by angle: piece step, draw layer and what happens to the priority bit.
enum class Priority : uint8_t { keep, clear, set };
struct DepthRow {
    int16_t below;  // the row holds angles up to below - 1
    uint8_t step;
    uint8_t layer;
    Priority priority;
};
inline constexpr DepthRow kDepthRows[] = {
    {60, 0, 0x20, Priority::keep},  {85, 1, 0x40, Priority::clear}, {105, 2, 0x60, Priority::keep},
    {125, 3, 0x80, Priority::keep}, {180, 4, 0xC0, Priority::keep}, {235, 4, 0xA0, Priority::keep},
    {255, 3, 0x80, Priority::keep}, {275, 2, 0x60, Priority::keep}, {300, 1, 0x40, Priority::set},
    {360, 0, 0x10, Priority::keep},
};

// Hardware sprite entries: the 16:9 view widens the left and right limits.
inline constexpr int32_t kSpriteScreen = 128;
inline constexpr uint16_t kAttrPriority = 0x8000, kAttrMirror = 0x0800;
inline constexpr uint32_t kAttrPaletteShift = 13;

// The players' shadow: two entries of piece 10 on the floor under them.
inline constexpr int32_t kPlayerShadowLeft = 121, kPlayerShadowRight = 135;
inline constexpr int32_t kArenaFloorY = 232;
inline constexpr uint32_t kSpriteDefTile = 6;     // word of a g_SpriteDefs entry

// --- The escape lift: class record, instance fields (140 bytes) ----------------------------------
inline constexpr uint32_t kRomLiftClass = 0x04ECEC;   // parent long at +2, spawn routine at +14 ($04ECFA)
inline constexpr uint32_t kLiftBytes = 140;
inline constexpr uint16_t kLiftKind = 0x1283;         // bit 9: a platform segment from box A
inline constexpr uint8_t kLiftPalette = 3;
inline constexpr uint8_t kLiftLayer = 2;
inline constexpr int16_t kLiftFall = 512;             // 2 px a frame
inline constexpr int32_t kLiftStop = 0x9C00;          // 156 px
inline constexpr int16_t kLiftLeaveX = -16, kLiftLeaveY = -32;
inline constexpr uint16_t kLiftExitTimer = 180;
inline constexpr int32_t kLiftX = 0xF600, kLiftY = -0x2800;  // (246, -40)
inline constexpr uint32_t kPlayerClassLeave = 122;    // the player class's slot: (player, 1) leaving

}  // namespace dravorn
