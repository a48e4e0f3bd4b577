// The records and cartridge places of the debris clusters, the burst
// entries, the particle pools and the timed burst object (see
// debris_routines.h).  Only the addresses and layouts are fixed here; the
// pattern tables, scripts and art are the cartridge's.
#pragma once

#include <cstdint>

namespace debris {

// --- DebrisCluster: the record that takes over a broken object's 194-byte slot ------------------
// +0 keeps the expired object's class; +21 of the slot is its own index,
// saved at +12 and written back when the cluster ends.
inline constexpr uint32_t kClusterState = 4;      // word: kClusterLive (| kClusterFront), 0 at the end
inline constexpr uint32_t kClusterDrawNode = 6;   // word: draw-list node, -1 = none
inline constexpr uint32_t kClusterTimer = 8;      // long: the engine timer running the update, 0 = none
inline constexpr uint32_t kClusterOwnIndex = 12;  // byte: the slot's own index
inline constexpr uint32_t kClusterSoundWait = 13; // signed byte: updates before the pieces may sound again
inline constexpr uint32_t kClusterClearFrom = 4;  // creation clears +4 to +193
inline constexpr uint32_t kClusterClearBytes = 190;
inline constexpr uint16_t kClusterLive = 0x8010;  // in play, so the slot stays taken; bit 4 as objects stop
inline constexpr uint16_t kClusterFront = 0x0001; // drawn with sprite priority
inline constexpr int8_t kSoundWait = 6;
inline constexpr uint8_t kDebrisSong = 56;

// Kinds A and B: 10 pieces of 18 bytes from +14.
inline constexpr uint32_t kPiecesAB = 14;
inline constexpr uint32_t kPieceABBytes = 18;
inline constexpr uint32_t kPieceABCount = 10;
inline constexpr uint32_t kPieceX = 0;            // long: pixels x 256, the sprite's top-left corner
inline constexpr uint32_t kPieceY = 4;            // long
inline constexpr uint32_t kPieceSpeedX = 8;       // signed word: 1/256 pixel a step
inline constexpr uint32_t kPieceSpeedY = 10;      // signed word
inline constexpr uint32_t kPieceAccelX = 12;      // signed word: added to the speed after each step
inline constexpr uint32_t kPieceAccelY = 14;      // signed word
inline constexpr uint32_t kPieceAnim = 16;        // byte: frame << 4 | updates left in it
inline constexpr uint32_t kPieceState = 17;       // byte: kPieceEnded ... kPieceDropsOther
inline constexpr uint8_t kPieceEnded = 0;
inline constexpr uint8_t kPieceLive = 1;
inline constexpr uint8_t kPieceDropsHealth = 2;   // leaves a pickup with lifetime 0 when it ends
inline constexpr uint8_t kPieceDropsTimed = 3;    // leaves a pickup with lifetime 240
inline constexpr uint16_t kDropLifetime = 240;
inline constexpr int32_t kPickupOffset = 0x1000;  // the centre of the piece's 32-pixel sprite
inline constexpr int16_t kPieceGravity = 12;
inline constexpr uint32_t kAimSpeedShift = 5;     // a piece d pixels out moves d/32 pixel a step
inline constexpr uint32_t kAimAccelShift = 10;
// Kind B: piece 0 is the invisible head.
inline constexpr uint32_t kHeadUpdates = kPieceAnim;  // byte: updates since the burst (inside the window)
inline constexpr uint32_t kHeadPieces = kPieceState;  // byte: pieces in use, the head included
inline constexpr uint32_t kTrailMax = 9;              // the head drops a piece every 2 updates up to this

// The animation byte of kinds A, B and D: 7 frames of 6 updates.
inline constexpr uint8_t kAnimStart = 0x06;
inline constexpr uint8_t kAnimUpdates = 6;
inline constexpr uint32_t kLastFrame = 6;

// Kind C: 5 pieces of 34 bytes from +14, each up to three images of one shard.
inline constexpr uint32_t kPiecesC = 14;
inline constexpr uint32_t kPieceCBytes = 34;
inline constexpr uint32_t kPieceCCount = 5;
inline constexpr uint32_t kShardX = 0;            // 3 longs: x of images 0-2, pixels x 8
inline constexpr uint32_t kShardY = 12;           // 3 longs
inline constexpr uint32_t kShardSpeedX = 24;      // 3 signed bytes: 1/8 pixel a step
inline constexpr uint32_t kShardSpeedY = 27;      // 3 signed bytes
inline constexpr uint32_t kShardAnim = 30;        // 3 bytes: frame << 4 | updates left
inline constexpr uint32_t kShardImages = 33;      // byte: images in use, 0 = no piece
inline constexpr uint32_t kShardImageMax = 3;
inline constexpr uint8_t kShardAnimStart = 0x0F;
inline constexpr uint8_t kShardAnimUpdates = 15;
inline constexpr uint16_t kShardTurnX = 288;      // beyond these (unsigned) a shard turns back
inline constexpr uint16_t kShardTurnY = 192;

// Kind D: a header to +31, then 27 pieces of 6 bytes from +32.
inline constexpr uint32_t kAnchorX = 14;          // word: whole pixels
inline constexpr uint32_t kAnchorY = 16;          // word
inline constexpr uint32_t kRunDelay = 18;         // signed word: updates until the next script step
inline constexpr uint32_t kRepeatsLeft = 20;      // signed byte: 0 ends, < 0 for ever
inline constexpr uint32_t kRepeatPause = 21;      // byte: updates before a repeat
inline constexpr uint32_t kRunFlags = 22;         // byte: flags below
inline constexpr uint32_t kRunCursor = 24;        // long: the next DebrisScriptEntry, 0 = ended
inline constexpr uint32_t kRunStart = 28;         // long
inline constexpr uint32_t kPiecesD = 32;
inline constexpr uint32_t kPieceDBytes = 6;
inline constexpr uint32_t kPieceDCount = 27;
inline constexpr uint32_t kBitX = 0;              // word: whole pixels, top-left corner
inline constexpr uint32_t kBitY = 2;              // word
inline constexpr uint32_t kBitAnim = 4;           // byte
inline constexpr uint32_t kBitState = 5;          // byte: 0 free, 1 live
inline constexpr uint8_t kRunHurts = 0x01;
inline constexpr uint8_t kRunMirrorX = 0x02;
inline constexpr uint8_t kRunFlippedY = 0x04;     // kept, not read
inline constexpr int32_t kBitSize = 32;           // the box a hurting piece tests

// DebrisScriptEntry (ROM, 8 bytes): dx, dy (pixels, positive dy upward),
// then a long delay whose low word counts; a negative long ends the script.
inline constexpr uint32_t kScriptEntryDx = 0;
inline constexpr uint32_t kScriptEntryDy = 2;
inline constexpr uint32_t kScriptEntryDelay = 4;
inline constexpr uint32_t kScriptEntryBytes = 8;

// Hurting pieces: players 1 and 2 take kind 4, any other object kind 12,
// with damage 1 and no attacker.
inline constexpr int32_t kHitKindPlayer = 4;
inline constexpr int32_t kHitKindOther = 12;
inline constexpr int32_t kHitDamage = 1;

// Every piece is a 32 x 32 sprite of 4 x 4 cells; frame n is at VRAM tile
// g_FxTileBase + 16n, palette line 1.
inline constexpr uint8_t kPieceSpriteSize = 15;
inline constexpr uint16_t kPieceTilesPerFrame = 16;
inline constexpr uint16_t kPiecePalette = 0x2000;
inline constexpr uint16_t kSpritePriority = 0x8000;

// --- The burst entries ---------------------------------------------------------------------------
// Offset patterns (ROM): DebrisPatternEntry records of 8 bytes, dx and dy
// (signed pixels) then 4 bytes not read; a dx of 1000 or more ends one.
inline constexpr uint32_t kRomPattern1 = 0x13F32C;  // kinds A and C
inline constexpr uint32_t kRomPattern2 = 0x13F2FC;
inline constexpr uint32_t kRomPattern3 = 0x13F368;
inline constexpr uint32_t kPatternDx = 0;
inline constexpr uint32_t kPatternDy = 2;
inline constexpr uint32_t kPatternEntryBytes = 8;
inline constexpr int16_t kPatternEnd = 1000;
inline constexpr uint32_t kPieceCMax = 5;           // kind C takes at most 5 pattern entries
// The pattern word: its low byte chooses the table; taken as signed and
// above 255, bit 8 (first) or bit 9 makes every piece a pickup dropper.
inline constexpr uint16_t kPatternDropsHealth = 0x0100;
inline constexpr uint16_t kPatternDropsTimed = 0x0200;
// The kind-D scripts of the shared classes.
inline constexpr uint32_t kRomScriptFall = 0x13F3D4;    // anchored on the top of the object's box A
inline constexpr uint32_t kRomScriptSplash = 0x144F2E;  // anchored on the object's place
// Kind B toward the picture's centre: a head that starts straight up or
// down at 8 pixels an update toward y 112, slows by 1/8 pixel each update
// and speeds sideways toward x 160 (level coordinates).
inline constexpr int32_t kCentreX = 160;
inline constexpr int32_t kCentreY = 112;
inline constexpr int16_t kToCentreSpeed = 2048;
inline constexpr int16_t kToCentreSlowing = 32;
inline constexpr int16_t kToCentreSideways = 512;

// --- ParticlePool: a heap block of bouncing sparks -----------------------------------------------
inline constexpr uint32_t kPoolInUse = 0;           // signed byte
inline constexpr uint32_t kPoolCapacity = 1;        // signed byte
inline constexpr uint32_t kPoolFloor = 2;           // signed word: level y the particles bounce on
inline constexpr uint32_t kPoolSprDef = 4;          // signed word: g_SpriteDefs index, -1 = none
inline constexpr uint32_t kPoolTimer = 6;           // long
inline constexpr uint32_t kPoolBudget = 10;         // byte: bounce counter a particle may reach
inline constexpr uint32_t kPoolParticles = 12;
inline constexpr uint32_t kParticleBytes = 20;
inline constexpr uint32_t kPoolHeapTag = 0x13F588;  // the heap block's owner tag
inline constexpr int16_t kPoolStartFloor = 400;
inline constexpr int16_t kPoolStartBounces = 4;     // floor contacts: a budget of 9
inline constexpr int16_t kNoSprDef = -1;
// Particle fields.
inline constexpr uint32_t kPartX = 0;               // long: pixels x 256
inline constexpr uint32_t kPartY = 4;               // long
inline constexpr uint32_t kPartSpeedX = 8;          // signed word: 1/256 pixel an update
inline constexpr uint32_t kPartSpeedY = 10;         // signed word
inline constexpr uint32_t kPartDirection = 12;      // word: 2 when it started rightward, else -2 (not read)
inline constexpr uint32_t kPartGravity = 14;        // word
inline constexpr uint32_t kPartFrame = 16;          // byte: 0-2 (0-3 at emission)
inline constexpr uint32_t kPartBounces = 17;        // signed byte: 3 more at each floor contact
inline constexpr uint32_t kPartDelay = 18;          // signed byte: updates left in the frame
inline constexpr uint32_t kPartFlip = 19;           // byte: bit 1 mirrors the sprite
inline constexpr int16_t kPartGravityStart = 32;
inline constexpr int32_t kPartBounceStep = 3;
inline constexpr int32_t kPartSlowest = 64;         // a bounce leaving less than this in size ends it
inline constexpr uint32_t kPartLastFrame = 2;
// Drawing: 2 x 2 cells, 4 tiles an image, the image 12 pixels above the particle.
inline constexpr uint8_t kPartSpriteSize = 5;
inline constexpr uint16_t kPartTilesPerImage = 4;
inline constexpr int32_t kPartLeft = -19, kPartRight = 339;
inline constexpr int32_t kPartTop = 3, kPartBottom = 265;
inline constexpr int32_t kPartSpriteY = 116;
// Sprite definition fields the pool's art is read from.
inline constexpr uint32_t kSprDefFlags = 0;         // byte: bits 0-1 palette
inline constexpr uint32_t kSprDefTile = 6;          // word: VRAM tile

// --- TimedBurst: class record $13F28A, 142-byte instances -----------------------------------------
inline constexpr uint32_t kRomTimedBurst = 0x13F28A;
inline constexpr uint32_t kRomTimedBurstParent = 0x13F28C;  // long: the parent class record
inline constexpr uint32_t kTimedBurstBytes = 142;
inline constexpr uint32_t kTimedKind = 140;         // word: the burst kind
inline constexpr uint32_t kTimedHurt = 112;         // byte: kind 4's hurt flag (the parent's)
inline constexpr uint32_t kPlaceBurstKind = 6;      // placement words
inline constexpr uint32_t kPlaceBurstDelay = 8;
inline constexpr int16_t kDefaultBurstDelay = 60;
inline constexpr uint16_t kTimedKindFlags = 0x0080; // no collision move
inline constexpr uint8_t kHideFrame = 255;

}  // namespace debris
