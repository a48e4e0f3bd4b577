// The tendril boss (see tendril_boss_routines.h): its class record, its
// fields past the bio creature's, the cartridge's state lists, animation
// scripts, piece and wobble tables, its sounds and numbers, and the
// tendril's sprites.  The thrown bomb's record is containers_data.h's, the
// ball formation's bio_data.h's, the frame tables bigbio_part_data.h's,
// the debris carrier containers_data.h's.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/thornwild/thornwild_sprite_bits.h"

namespace thornwild {

inline constexpr uint32_t kRomTendrilBossClass = 0x0BD30C;  // its +2 leads to the bio creature's
inline constexpr uint32_t kTendrilBossBytes = 184;

// --- Fields past the bio creature's ----------------------------------------------------------------
inline constexpr uint32_t kTbDashTarget = 168;   // word, signed: pixels
inline constexpr uint32_t kTbDashStop = 170;     // word, signed: pixels
inline constexpr uint32_t kTbPieces = 174;       // word, signed: tendril pieces shown
inline constexpr uint32_t kTbPieceTable = 176;   // long: the tendril's piece table, 0 = no tendril
inline constexpr uint32_t kTbBalls = 180;        // long: its ball formation, 0 = none

// --- Creation ---------------------------------------------------------------------------------------
inline constexpr int16_t kTbArenaInset = 48;     // both side limits move in by this
inline constexpr int32_t kTbSpeedCap = 1408;     // the horizontal speed cap a new boss sets
inline constexpr uint8_t kTbPalette = 3;         // sprite flags bits 0-1
inline constexpr uint16_t kTbUntilAnimEnds = 255;  // a state delay the animation script clears

// --- The cartridge's state lists and animation scripts ---------------------------------------------
inline constexpr uint32_t kRomTbFirstList = 0x0B7E46;
inline constexpr uint32_t kRomTbAttackList = 0x0B7E54;
inline constexpr uint32_t kRomTbAnimA = 0x0B7DBA, kRomTbAnimB = 0x0B7DC4, kRomTbAnimC = 0x0B7DCE;
inline constexpr uint32_t kRomTbThrowAnim = 0x0B7DD8;
inline constexpr uint32_t kRomTbThrowUpAnim = 0x0B7DE2;
inline constexpr uint32_t kRomTbRetractAnimA = 0x0B7DEC, kRomTbRetractAnimB = 0x0B7DFA;

// --- Hurt ---------------------------------------------------------------------------------------------
inline constexpr int16_t kTbHurtTime = 20;       // the hurt timer and the flash after a hit
inline constexpr uint8_t kTbHurtSound = 216;

// --- The tendril ----------------------------------------------------------------------------------------
inline constexpr uint32_t kRomTendrilPiecesA = 0x0B7FE6;   // grown to its end
inline constexpr uint32_t kRomTendrilPiecesB = 0x0B8066;   // grown to its end, silently
inline constexpr uint32_t kRomTendrilPiecesC = 0x0B7F76;   // grown to ten pieces
inline constexpr uint32_t kRomTendrilWobble = 0x0B80C6;
inline constexpr uint8_t kTbGrowFrame = 66;      // the boss's frame while a tendril grows
inline constexpr uint8_t kTbRestFrame = 64;      // and once it is gone
inline constexpr uint8_t kTbGrowSound = 240, kTbRetractSound = 241;
inline constexpr int16_t kTbHoldFrames = 20;     // a grown tendril's stay before it retracts
inline constexpr int16_t kTbShortTendril = 10;   // the pieces the short growth stops at
// A piece entry (8 bytes): x, y (signed words), the attribute's high byte,
// the size byte, the tile in units of 4 from the bio art's first tile.  A
// first word of 1000 or more ends a table (and the wobble table).
inline constexpr uint32_t kPieceBytes = 8;
inline constexpr uint32_t kPieceX = 0, kPieceY = 2, kPieceAttr = 4, kPieceSize = 5, kPieceTile = 6;
inline constexpr int16_t kTableEnd = 1000;
inline constexpr uint32_t kWobbleBytes = 4;      // x, y (signed words)
inline constexpr uint32_t kWobbleTurn = 32;      // the head's entries wrap here

// The tendril hangs 73 px above the boss (below it when it hangs).
inline constexpr int16_t kTendrilRoot = 73;
// The head: one 4 x 4-cell sprite of the 16 tiles from the art's tile 20,
// 7 px higher than its piece and 32 px wide when mirrored.
inline constexpr uint8_t kHeadSize = 15;
inline constexpr uint16_t kHeadTile = 20;
inline constexpr int16_t kHeadRise = 7, kHeadWidth = 32;
inline constexpr uint8_t kPieceSizeByte = 5;     // a piece: one 2 x 2-cell sprite
inline constexpr uint32_t kArtFirstTile = 6;     // word of a g_SpriteDefs entry: its first VRAM tile
// The sprites are written while -32 - left extent < x < 320 + right
// extent and -31 <= y <= 223 (screen pixels).
inline constexpr int16_t kCullLeft = -32, kCullRight = 320, kCullTop = 31, kCullRows = 254;
inline constexpr uint16_t kSpriteOrigin = 128;   // sprite positions are screen + 128

// --- Contact ---------------------------------------------------------------------------------------------
inline constexpr int16_t kPieceSquare = 16;      // a piece touches with its 16 x 16 square
inline constexpr uint8_t kTendrilHurtKind = 8, kTendrilDamage = 1;

// --- Throws ------------------------------------------------------------------------------------------------
inline constexpr int16_t kTbThrowDelay = 10;     // the next listed state after a throw
inline constexpr int16_t kTbHeadThrowDelay = 16; // a throw from the head waits this long
inline constexpr int32_t kBodyThrowX = 0x3000, kBodyThrowY = 0x5000;
inline constexpr int32_t kUpThrowX = 0x800, kUpThrowY = 0x7200;
inline constexpr int16_t kHeadThrowRight = 19, kHeadThrowLeft = -51;
inline constexpr int16_t kHeadThrowUp = -64, kHeadThrowHanging = 82;
inline constexpr int16_t kAngleRight = 0, kAngleLeft = 180, kAngleUp = 90, kAngleDown = 270;

// --- Head art -------------------------------------------------------------------------------------------
inline constexpr int16_t kHeadFrameA = 20, kHeadFrameB = 16;  // frames of the 64-95 table

// --- Dashes ---------------------------------------------------------------------------------------
inline constexpr int16_t kDashSpeed = 544;       // the start speed, 1/256 px a frame
inline constexpr int16_t kDashAccel = 86;        // and its growth a frame, up to the speed cap
inline constexpr int16_t kBrakeAccel = 24;
inline constexpr int16_t kWalkSpeed = 544;
inline constexpr uint8_t kDashSound = 234;
inline constexpr uint16_t kNoRoomWait = 60;      // an arena of no width: the next state this much later
inline constexpr uint16_t kFaceWait = 60;        // a player too close for a half dash
inline constexpr int16_t kChaseReach = 130;      // a chase ends this close; a dash past stops this far beyond
inline constexpr int16_t kHalfDashMin = 32;      // a half dash needs the player this far away
inline constexpr int16_t kNearTarget = 14;       // near enough to a target or stop point
inline constexpr int16_t kSlowSpeed = 7;         // at or below this |speed| the boss has stopped braking

// --- Pauses and frames ----------------------------------------------------------------------------
inline constexpr uint8_t kTbFrame79 = 79;
inline constexpr uint8_t kTbFrame79Sound = 242;
inline constexpr uint16_t kTbFrame79Delay = 10;

// --- Floor-ceiling transfer and death -------------------------------------------------------------
inline constexpr uint32_t kRomTbDeathList = 0x0B7E2C;
inline constexpr uint32_t kRomBallsTransferList = 0x0B815C;  // the formation's lists
inline constexpr uint32_t kRomBallsDeathList = 0x0B8176;
inline constexpr uint32_t kRomTbBallsLayout = 0x0B818C;      // the formation's layout and path table
inline constexpr uint32_t kRomTbWalkAnim = kRomTbAnimB;      // the walk to the screen's centre
inline constexpr uint32_t kRomTbDeathDebris = 0x13F3D4;      // the burst without a formation
inline constexpr uint8_t kFlipBits = kSpriteUpsideDown | kSpriteFacingLeft;
inline constexpr int16_t kCarryDistance = 224;   // the floor line 320 to the ceiling line 96
inline constexpr uint16_t kCarryOnFloor = 4, kCarryFacingLeft = 2;  // path flags
inline constexpr uint8_t kCarrySound = 239;
inline constexpr int16_t kWaveOffsetY = -32, kWavePhase = 1536;
inline constexpr int16_t kWaveFrames = 150;
inline constexpr int16_t kScreenCentre = 160;    // from the camera's x
inline constexpr int16_t kBurstFrames = 240;     // the balls burst over these, then the exit timer
inline constexpr uint16_t kBurstEvery = 15;      // a ball bursts when the countdown & 15 is 0
inline constexpr uint16_t kExitFrames = 240;

}  // namespace thornwild
