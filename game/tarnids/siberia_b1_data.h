// Siberia B1's cartridge places, records and stage variables (see
// siberia_b1_routines.h).  Only the addresses and layouts are fixed here;
// the maps, scripts, tables and art are the cartridge's.
//
// The scene variables g_SceneVar3B02 ... g_SceneVar3B48 mean something else
// in every stage: this stage's meanings are the aliases below, and no body
// names a bare g_SceneVar3Bxx.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace siberia {

// --- The level (Level_Load's arguments) -----------------------------------------------------
inline constexpr uint32_t kRomFgMap = 0x0F4F00;       // the drifting overlay (plane A)
inline constexpr uint32_t kRomBgMap = 0x0F563A;       // the solid map (plane B), also the placements
inline constexpr uint32_t kRomBgSegments = 0x0F519A;
inline constexpr uint32_t kRomClassList = 0x0FB2D6;
inline constexpr uint16_t kObjectSlots = 20;
inline constexpr uint16_t kGridShift = 7;             // segment grid cells of 128 pixels
inline constexpr uint16_t kNoLevelMusic = 0xFFFF;

// --- Art ---------------------------------------------------------------------------------------
inline constexpr uint32_t kRomOverlayArt = 0x0FB322;  // the overlay's animated tiles (frames 0-4)
inline constexpr uint16_t kOverlayPalette = 2;
inline constexpr uint32_t kRomBioFlameArt = 0x133E98;
inline constexpr uint32_t kRomShardArt = 0x0FBDD2;
inline constexpr uint32_t kRomNinjaArt = 0x13AFE8;

// --- Sound ---------------------------------------------------------------------------------------
inline constexpr uint8_t kWindSong = 31;       // restarted as the scene starts, runs under the music
inline constexpr uint8_t kStageSong = 39;      // the stage music
inline constexpr uint8_t kDriftSongLow = 32;   // the two drift loops: 32 from a target angle of 55 on,
inline constexpr uint8_t kDriftSongHigh = 33;  // 33 from a target angle of 0 on
inline constexpr int16_t kAngleSongHigh = 0;
inline constexpr int16_t kAngleSongLow = 55;
// Stopped when player 2 joins during the intro, in this order.
inline constexpr uint8_t kIntroStops[] = {39, 40, 41, 43, 44, 45, 47};

// --- The drift script: 8-byte records from kRomDriftScript, looped ------------------------------
inline constexpr uint32_t kRomDriftScript = 0x0FD71C;
inline constexpr uint32_t kDriftRecordBytes = 8;
inline constexpr uint32_t kDriftWait = 0;       // word: frames of each drift update after it is reached
inline constexpr uint32_t kDriftAngle = 2;      // word: target angle (degrees)
inline constexpr uint32_t kDriftSpeed = 4;      // word: target speed (8.8 pixels a frame)
inline constexpr uint16_t kDriftEnd = 0x8000;   // in the wait word: back to the first record
inline constexpr int16_t kStartAngle = 30;
inline constexpr int16_t kStartSpeed = 0x600;
inline constexpr int16_t kDriftUpdateFrames = 8;
inline constexpr int16_t kMaxAngleStep = 5;
inline constexpr int16_t kSpeedStep = 0x80;
inline constexpr uint32_t kSpeedStepShift = 7;  // speed steps of $80 between two records
// The overlay's art frame from the drift: only at 9 pixels a frame or more,
// frame n + 1 below the n-th angle bound.
inline constexpr int16_t kFastDrift = 0x900;
inline constexpr int16_t kOverlayAngleBounds[] = {11, 35, 55, 85};

// --- The palette cycle: three tables on one set of counters -------------------------------------
inline constexpr uint32_t kRomPalCycles[] = {0x0FD77C, 0x0FD796, 0x0FD7B0};
// Colours 41-44 set with the camera.
inline constexpr uint32_t kFixedColourFirst = 41;
inline constexpr uint16_t kFixedColours[] = {0x0A8A, 0x0EEE, 0x0CCC, 0x0868};

// --- The camera's limits from the bg map's size in 8-pixel cells --------------------------------
inline constexpr int16_t kViewCellsX = 40;
inline constexpr int16_t kViewCellsY = 28;

// --- The intro and the attract timeout ------------------------------------------------------------
inline constexpr int32_t kIntroEndX = 0x36000;   // player 1's x, low byte masked, above it (pixel 865)
inline constexpr uint16_t kAttractFrames = 1200;
inline constexpr uint16_t kProgressSeen = 0x0001;      // g_ProgressFlags bit 0
inline constexpr uint16_t kProgressNoAttract = 0x0002; // bit 1: no attract timeout any more
inline constexpr uint16_t kPadButtons = 0x00FF;        // the low byte of a raw pad word

// --- Breakable blocks (background map entries) ---------------------------------------------------
inline constexpr uint16_t kBlockId = 0x01FF;
inline constexpr uint16_t kBlockHookClass = 0x3800;   // bits 11-13
inline constexpr uint16_t kBlockPriority = 0x8000;
inline constexpr uint16_t kBlockWhole = 110;
inline constexpr uint16_t kBlockCracked = 111;
inline constexpr uint16_t kBlockCrackedTwice = 112;
inline constexpr uint32_t kCrackHookClass = 2;        // g_TileHooks entry
inline constexpr uint8_t kCrackSong = 51;
inline constexpr uint8_t kBreakSong = 53;
inline constexpr uint16_t kBreakSegType = 20;         // the segment in a broken block
inline constexpr int32_t kBlockPixels = 32;

// --- Shards: a pool of 48 ShardRecords in one heap block, the live ones packed at the front ------
inline constexpr uint32_t kRomShardPoolTag = 0x0FD574;
inline constexpr int16_t kShardCapacity = 48;
inline constexpr uint32_t kShardBytes = 20;
inline constexpr uint32_t kShardX = 0;        // long: pixels x 256
inline constexpr uint32_t kShardY = 4;        // long
inline constexpr uint32_t kShardSpeedX = 8;   // word (signed): 1/256 pixel a step
inline constexpr uint32_t kShardSpeedY = 10;  // word (signed)
inline constexpr uint32_t kShardSide = 12;    // word: 2 when thrown right, else -2 (written only)
inline constexpr uint32_t kShardGravity = 14; // word
inline constexpr uint32_t kShardFrame = 16;   // byte: 0-2
inline constexpr uint32_t kShardStage = 17;   // byte (signed): 0 or 3, +3 a bounce
inline constexpr uint32_t kShardDelay = 18;   // byte (signed): updates to the next frame
inline constexpr uint32_t kShardFlip = 19;    // byte: +1 an update, bit 3 mirrors the sprite
inline constexpr uint32_t kShardsPerBlock = 4;
inline constexpr int16_t kShardGravityStart = 32;
inline constexpr int16_t kShardSideStep = 2;
inline constexpr int8_t kShardBounceStages = 3;
inline constexpr int8_t kShardLastStage = 9;   // a stage past it removes the shard
inline constexpr int16_t kShardSlowest = 48;   // a bounce slower than this in y removes it
inline constexpr uint8_t kShardFrames = 3;
inline constexpr uint16_t kShardOffscreenX = 340;  // drawn only left of these (unsigned screen pixels)
inline constexpr uint16_t kShardOffscreenY = 254;
inline constexpr int16_t kShardDrawRaise = 9;
inline constexpr uint8_t kShardSpriteSize = 5;     // 2 x 2 cells
inline constexpr uint16_t kShardPriority = 0x8000;
inline constexpr uint16_t kShardMirror = 0x0800;
inline constexpr uint8_t kShardMirrorBit = 0x08;
inline constexpr uint16_t kShardTilesPerImage = 4;

// --- What the scene variables are in this stage --------------------------------------------------
inline constexpr GameGlobal kSiberiaAttractTimeout = g_SceneVar3B0A;  // word: frames, 0 = none
inline constexpr GameGlobal kSiberiaDriftAngle = g_SceneVar3B04;      // word (signed): degrees
inline constexpr GameGlobal kSiberiaDriftSpeed = g_SceneVar3B06;      // word (signed): 8.8 pixels a frame
inline constexpr GameGlobal kSiberiaAngleStep = g_SceneVar3B40;       // word (signed): -5 ... 5 an update
inline constexpr GameGlobal kSiberiaSpeedStep = g_SceneVar3B48;       // word (signed): $80 or -$80
inline constexpr GameGlobal kSiberiaDriftWait = g_SceneVar3B08;       // word (signed): frames to the next update
inline constexpr GameGlobal kSiberiaDriftCursor = g_SceneVar3B14;     // long: the drift record (ROM)
inline constexpr GameGlobal kSiberiaOverlayFrame = g_SceneVar3B3A;    // word: the overlay's art frame 0-4
inline constexpr GameGlobal kSiberiaPalDelay = g_SceneVar3B34;        // word: the palette cycle's counters
inline constexpr GameGlobal kSiberiaPalStep = g_SceneVar3B44;
inline constexpr GameGlobal kSiberiaPalSequence = g_SceneVar3B3C;
inline constexpr GameGlobal kSiberiaSpareCountdown = g_SceneVar3B32;  // word: counted down, read by nothing
inline constexpr GameGlobal kSiberiaShardPool = g_SceneVar3B24;       // long: the pool's heap block
inline constexpr GameGlobal kSiberiaShardCount = g_SceneVar3B10;      // word: live shards 0-48
inline constexpr GameGlobal kSiberiaFloorLine = g_SceneVar3B0C;       // word (signed): the shards' floor y
inline constexpr GameGlobal kSiberiaShardArt = g_SceneVar3B0E;        // word: g_SpriteDefs index
inline constexpr GameGlobal kSiberiaShardTimer = g_SceneVar3B28;      // long: the engine timer, 0 = none
// The overlay's animated tiles: scene sprite record 0.
inline constexpr GameGlobal kSiberiaOverlaySprite = g_SceneSprites;

}  // namespace siberia
