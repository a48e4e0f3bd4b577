// The records and cartridge places of the boulders of Umbrasi B2 (see
// boulder_routines.h).  Only the addresses and layouts are fixed here; the
// contents (class record, sprite definitions, scripts, shake scripts) are
// the cartridge's.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace boulder {

// The boulder rain's scene words (Umbrasi B2).
inline constexpr GameGlobal kRainDelay = g_SceneVar3B32;      // word (signed): frames to the next boulder
inline constexpr GameGlobal kRainIndex = g_SceneVar3B04;      // word: index into the delay list; picks the target

// --- Class record and cartridge data -----------------------------------------------------------
inline constexpr uint32_t kRomBoulderClass = 0x05C0DE;   // parent long at +2, spawn long at +14
inline constexpr uint32_t kRomBodyArt = 0x04ED66;        // sprite definitions, palette line 2
inline constexpr uint32_t kRomDustArt = 0x04F4B0;
inline constexpr uint32_t kRomDebrisArt = 0x04F6CA;
inline constexpr uint16_t kArtPalette = 2;
inline constexpr uint32_t kRomBodyScript = 0x05A836;     // the rolling body
inline constexpr uint32_t kRomDustScript = 0x05A842;     // the dust at an impact
inline constexpr uint32_t kRomShakeNear = 0x05A852;      // camera shake, boulder on screen
inline constexpr uint32_t kRomShakeFar = 0x05A864;       // camera shake, off screen
inline constexpr uint32_t kDebrisPoolTag = 0x05BB84;     // heap owner tag of the debris pool

// --- Instance record (188 bytes) ---------------------------------------------------------------
inline constexpr uint32_t kBoulderBytes = 188;
inline constexpr uint32_t kDustX = 34;         // word: world pixels of the dust effect
inline constexpr uint32_t kDustY = 36;         // word
inline constexpr uint32_t kDustTicks = 38;     // word: tick counter of the current frame
inline constexpr uint32_t kDustIndex = 40;     // word: frame entry index
inline constexpr uint32_t kShattered = 106;    // word: 0 whole, 1000 once shattered
inline constexpr uint32_t kPieces = 140;       // three BoulderPiece records
inline constexpr uint32_t kPieceCount = 3;
inline constexpr uint32_t kDustSprite = 164;   // the dust effect's sprite head (12 bytes)
inline constexpr uint32_t kDustFrame = 165;    // byte
inline constexpr uint32_t kDustFrameTable = 166;  // long
inline constexpr uint32_t kDustTile = 170;     // word
inline constexpr uint32_t kDustTiles = 172;    // word
inline constexpr uint32_t kDustLoadedFrame = 174;  // byte
inline constexpr uint32_t kBoulderSpare = 176; // four bytes of 255, then a long of 0
inline constexpr uint32_t kBoulderSpareLong = 180;
inline constexpr uint32_t kDustScript = 184;   // long: the dust script, 0 none

// BoulderPiece (8 bytes): positions in quarter pixels.
inline constexpr uint32_t kPieceBytes = 8;
inline constexpr uint32_t kPieceX = 0;         // word (signed)
inline constexpr uint32_t kPieceY = 2;         // word (signed)
inline constexpr uint32_t kPieceStepX = 4;     // byte (signed)
inline constexpr uint32_t kPieceStepY = 5;     // byte (signed): grows by 2 a step
inline constexpr uint32_t kPieceLayer = 6;     // byte: 0 = no more floor tests

// The dust-effect script is read in the engine's script layout (flags,
// frame count, ticks per frame, entries from +6 whose second byte is the
// frame); flag bit 1 plays it once.
inline constexpr uint32_t kDustEntryFrame = 1;  // the frame byte of an entry
inline constexpr uint8_t kDustOnce = 0x02;

// --- Values ------------------------------------------------------------------------------------
inline constexpr uint16_t kBoulderKind = 0x1080;   // no segment push, counted inside the window
inline constexpr uint16_t kShatteredKind = 0x1000;
inline constexpr uint8_t kContactDamage = 1;
inline constexpr uint16_t kStartCountdown = 75;
inline constexpr uint8_t kBoulderSong = 151;
inline constexpr int16_t kRollSpeed = 336;
inline constexpr int16_t kBreakRollSpeed = 768;
inline constexpr int16_t kBreakSpeed = 512;        // a landing faster than this tests the block
inline constexpr int16_t kLeastBounce = 256;
inline constexpr int16_t kTopSpeed = 2048;
inline constexpr int16_t kFloorReach = 15;         // pixels below the point a floor is found
inline constexpr int16_t kLayerBound = 10000;
inline constexpr uint16_t kHeldRelease = 20;       // frames from release to falling
inline constexpr int16_t kViewGrow = 40;           // the on-screen test's widening
inline constexpr int16_t kExpireBelow = 324;       // pixels below the view's top
inline constexpr uint16_t kShatteredMark = 1000;
inline constexpr uint8_t kPiecesFrame = 4;
inline constexpr uint8_t kPieceFrames[kPieceCount] = {3, 4, 5};
inline constexpr int8_t kPieceBounceY = -20;
inline constexpr int8_t kPieceBounceX = 5;
inline constexpr uint16_t kBlockClassBits = 0x3800;
inline constexpr uint16_t kKindHeld = 1;
inline constexpr uint32_t kPlacementKind = 6;   // placement word: 0 falls, 1 held
inline constexpr uint8_t kSegBreakableA = 19;
inline constexpr uint8_t kSegBreakableB = 20;

// A piece's offsets from the boulder (quarter pixels) and steps.
struct PieceStart {
    int16_t dx, dy;
    int8_t step_dx;
    int8_t step_y;
};
inline constexpr PieceStart kPieceStarts[kPieceCount] = {{-48, -48, -4, 16}, {64, -12, 12, 4}, {4, 48, -8, 8}};

// --- The debris pool: 30 entries of 20 bytes ---------------------------------------------------
inline constexpr uint32_t kDebrisEntries = 30;
inline constexpr uint32_t kDebrisBytes = 20;
inline constexpr uint32_t kDebrisPoolBytes = kDebrisEntries * kDebrisBytes;

}  // namespace boulder

namespace boulder {

// --- BoulderDebris (20 bytes) ------------------------------------------------------------------
inline constexpr uint32_t kDebrisX = 0;        // long: pixels << 8
inline constexpr uint32_t kDebrisY = 4;        // long
inline constexpr uint32_t kDebrisSpeedX = 8;   // word (signed)
inline constexpr uint32_t kDebrisSpeedY = 10;  // word (signed)
inline constexpr uint32_t kDebrisDrag = 12;    // word: +1 or -1 against the x speed
inline constexpr uint32_t kDebrisGravity = 14; // word
inline constexpr uint32_t kDebrisAnim = 16;    // byte: counts the draws
inline constexpr uint32_t kDebrisSize = 17;    // byte: 0 small, other large
inline constexpr uint32_t kDebrisLine = 18;    // word (signed): screen y of the one bounce
inline constexpr int16_t kNoBounceLine = 32000;
inline constexpr int16_t kDebrisFall = 32;
inline constexpr int16_t kLargeBounce = 400;
inline constexpr int16_t kSmallBounce = 200;
inline constexpr int32_t kCullLeft = -20;      // SX + 20 unsigned above 360: outside -20..340
inline constexpr uint16_t kCullSpan = 360;
inline constexpr int32_t kCullBelow = 240;
inline constexpr uint8_t kSmallSize = 0;       // one cell, 8 frames
inline constexpr uint8_t kLargeSize = 5;       // 2 x 2 cells, 4 frames
inline constexpr uint16_t kLargeTileStart = 8;
inline constexpr uint16_t kDebrisAttr = 0xC000;  // priority, palette line 2
inline constexpr int32_t kSpriteScreen = 128;  // the sprite table's screen origin
inline constexpr int kSmallPieces = 2, kLargePieces = 3;
inline constexpr int16_t kSmallLineRise = 16, kLargeLineRise = 24;

// --- The rain ----------------------------------------------------------------------------------
// (the delay list is the stage's, umbrasi::kRomB2RainDelays)
inline constexpr int32_t kRainBelow = 0x1C000;        // players at least 448 px below the boss
inline constexpr int16_t kRainAbove = 80;             // boulders appear 80 px above the view
inline constexpr int32_t kRainLead = 15;              // steps of the target's x speed
inline constexpr uint32_t kRainRecordBytes = 8;       // the placement record on the stack

}  // namespace boulder

namespace boulder {

// --- The Umbrasi B2 boss (156 bytes) -----------------------------------------------------------
inline constexpr uint32_t kRomBossClass = 0x05D03A;     // parent long at +2
inline constexpr uint32_t kRomBossFrames = 0x04FA38;
inline constexpr uint32_t kRomBossIdle = 0x05C154;      // idle animation script
inline constexpr uint32_t kRomBossLift = 0x05C160;      // lift animation script
inline constexpr uint32_t kBossBytes = 156;
inline constexpr uint32_t kBossTarget = 140;     // long: target player
inline constexpr uint32_t kBossUpperSeg = 144;   // long: the segment above the perch, 0 none
inline constexpr uint32_t kBossLowerSeg = 148;   // long: the platform below, 0 none
inline constexpr uint32_t kBossCycle = 152;      // byte: attack cycle counter
inline constexpr uint32_t kBossColumn = 153;     // byte (signed): target column
inline constexpr uint32_t kBossWindow = 154;     // byte: hit window frames left
inline constexpr uint32_t kBossSpare = 155;      // byte: 0 at create

inline constexpr uint16_t kBossKind = 0x1182;    // no body node at activation, no segment push, inside the window
inline constexpr uint16_t kBossHitKind = 0x0040;
inline constexpr int16_t kBossHealth = 30;
inline constexpr uint8_t kBossPalette = 3;
inline constexpr uint8_t kBossFacingLeft = 0x10; // +46 bit 4
inline constexpr int16_t kPerchReach = 32;       // the segments are searched 32 px below the placement
inline constexpr uint8_t kPerchSegType = 19;
inline constexpr uint8_t kOpenFloorType = 20;
inline constexpr uint16_t kHookMoverEvent = 3;   // the mover's question before testing a segment
inline constexpr uint16_t kSettleFrames = 300;
inline constexpr uint8_t kSpawnNeverDespawn = 0x08;  // spawn record +4 bit 3
inline constexpr uint32_t kSpawnRecordFlags = 4;
inline constexpr int16_t kLockLeft = 210, kLockRight = 110, kLockUp = 112;
inline constexpr uint8_t kFightSong = 35;
inline constexpr uint16_t kFirstChoiceWait = 100;
inline constexpr uint8_t kPlayerInFront = 0x04;  // a player's +46 bit 2 (the draw key)
inline constexpr uint16_t kKindDrawBit = 0x0008; // +6 bit 3, passed to Draw_SetLayer

// The attack cycle.
inline constexpr uint8_t kCycleLength = 10;
inline constexpr uint8_t kExposeWindow = 45;
inline constexpr uint16_t kExposeFrames = 50;
inline constexpr uint8_t kAttackLeft = 5, kAttackRight = 6;
inline constexpr uint16_t kRunnerWait = 30;
inline constexpr uint16_t kRunnerFrames = 60;
inline constexpr int32_t kRunnerRise = 0x1000;   // runners appear 16 px above the boss
inline constexpr int16_t kRunnerLeftKind = 2, kRunnerRightKind = 3;
inline constexpr int32_t kColumnShift = 5, kColumnCentre = 16;
inline constexpr uint8_t kThrowFrame = 3;
inline constexpr uint8_t kThrowSong = 172;
inline constexpr uint16_t kAfterThrow = 20;
struct Throw {
    int16_t vx, vy, gravity;
};
inline constexpr Throw kFacingThrow = {700, -600, 110};
// By abs(g) for g from -6 to 5 (-6 takes the row of 5).
inline constexpr Throw kThrows[6] = {{150, 1260, 80}, {300, 700, 110}, {600, -700, 110},
                                     {700, -600, 110}, {900, -600, 110}, {1060, -950, 100}};
inline constexpr int kThrowLowest = -6, kThrowHighest = 5;
inline constexpr uint32_t kObjLimitX = 34, kObjLimitY = 36;
// The dash.
inline constexpr uint8_t kDashWindow = 19;
inline constexpr uint16_t kDashPrepWait = 21;
inline constexpr uint8_t kDashFrame = 8;
inline constexpr int16_t kDashSpeed = 900, kDashAccel = 40, kDashLimit = 1600;
inline constexpr uint8_t kDashSong = 230;
inline constexpr int32_t kDashReach = 0x4300;    // 67 px from home
inline constexpr int16_t kDashBack = 800;
inline constexpr uint16_t kDashBackFrames = 7, kDashStopFrames = 20;
inline constexpr int16_t kReturnSpeed = 900;
inline constexpr uint16_t kHomeWait = 30;
// Hits and defeat.
inline constexpr uint16_t kHurtFrames = 90;
inline constexpr uint16_t kDefeatHurt = 0x7FFF;
inline constexpr uint8_t kSpecialFirst = 13, kSpecialLast = 15;
inline constexpr uint8_t kSpecialSong = 54, kHitSong = 229;
inline constexpr uint16_t kFlashFrames = 50, kHitWait = 50;
inline constexpr uint8_t kFlashBright = 3, kFlashDim = 1;
inline constexpr uint16_t kDefeatExit = 200;

}  // namespace boulder
