// The magnetic glob's and the flux bomb's cartridge places and fields: their
// class records, the scripts, spark tables and spark tiles they read, the
// fields of the two shared objects and the numbers of their flight and blast.
#pragma once

#include <cstdint>

#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"

// Class records (cartridge) and the longs naming their parents.
inline constexpr uint32_t kRomGlobClass = 0x159B2C;
inline constexpr uint32_t kRomBombClass = 0x159AB4;

// The glob's art and direction scripts.
inline constexpr uint32_t kRomGlobFrames = 0x14DB16;
inline constexpr uint32_t kRomGlobRight = 0x1CD8A8;      // flipped: left
inline constexpr uint32_t kRomGlobUpRight = 0x1CD8B2;    // flipped: up-left
inline constexpr uint32_t kRomGlobUp = 0x1CD8BC;
inline constexpr uint32_t kRomGlobDownLeft = 0x1CD89E;   // flipped for down-left, plain down-right
inline constexpr uint32_t kRomGlobDown = 0x1CD8C6;

// The bomb's scripts, spark tables and spark tiles.
inline constexpr uint32_t kRomBombFlying = 0x1CD8D0;
inline constexpr uint32_t kRomBombGathering = 0x1CD8DE;
inline constexpr uint32_t kRomBombFlash = 0x1CD8F2;
inline constexpr uint32_t kRomSparkGather = 0x1CD928;    // 4-byte entries {dx, dy, word shift}
inline constexpr uint32_t kRomSparkBurst = 0x1CD956;     // 2-byte entries {dx, dy}
inline constexpr uint32_t kRomSparkTileA = 0x1CD9FA;     // 32 bytes: the block's last tile
inline constexpr uint32_t kRomSparkTileB = 0x1CDA1A;     // 32 bytes: the tile before it

// The class slots the two classes call are the engine's: kClassDeactivateTest
// (off screen), kClassMotion (the parent's move) and kClassExpire.

// The init block handed to spawn and create in place of a parent: six words.
inline constexpr uint32_t kInitBlockBytes = 12;
inline constexpr uint32_t kInitPlayer = 6;        // word: 1 when a player fired it
inline constexpr uint32_t kInitFront = 8;         // word: the shooter's front bit
inline constexpr uint32_t kInitTile = 10;         // word: the glob's VRAM tile, 0 = none

// Fields of both objects.
inline constexpr uint32_t kWeaponSpeed = 140;     // word: 1/256 px a step along the direction
inline constexpr uint32_t kWeaponSpeedChange = 142;
inline constexpr uint32_t kWeaponSpeedLimit = 144;
inline constexpr uint32_t kWeaponDirection = 146; // long: degrees x 256, counter-clockwise from right
inline constexpr uint32_t kWeaponTurn = 150;      // long
inline constexpr uint16_t kKindPlayerWeapon = 0x10;

// The glob.
inline constexpr uint32_t kGlobBytes = 166;
inline constexpr uint32_t kGlobDirScript = 158;   // long
inline constexpr uint32_t kGlobDirFlipped = 162;  // byte
inline constexpr uint32_t kGlobTile = 164;        // word
inline constexpr uint16_t kGlobKind = 0x8B;
inline constexpr int16_t kGlobPlayerLimit = 8192, kGlobOtherLimit = 2048;
inline constexpr int16_t kGlobPlayerSpeed = 256, kGlobPlayerGain = 256;
inline constexpr int16_t kGlobOtherSpeed = 1024, kGlobOtherGain = 96;
inline constexpr uint8_t kGlobOtherKind = 8;      // hurt kind of a glob no player fired
inline constexpr int16_t kGlobTrail = 10;         // px behind the glob on each moving axis
inline constexpr uint16_t kSolidOrHooked = 0x7800;// map test: solid, or a block class with a hook
inline constexpr uint8_t kGlobSound = 120;
// The view the glob stays in: 320 x 224 with a 50-pixel margin.
inline constexpr int16_t kGlobViewLeft = -50, kGlobViewRight = 370, kGlobViewTop = -50, kGlobViewBottom = 274;

// The bomb.
inline constexpr uint32_t kBombBytes = 258;
inline constexpr uint32_t kBombSparks = 158;      // 16 records of 6 bytes: flags, x, y
inline constexpr uint32_t kSparkBytes = 6;
inline constexpr uint32_t kSparkCount = 16;
inline constexpr uint32_t kBombHeld = 254;        // byte
inline constexpr uint32_t kBombStrong = 255;      // byte
inline constexpr uint32_t kBombPhase = 256;       // byte: phases below
inline constexpr uint32_t kBombBurst = 257;       // byte: burst counter
inline constexpr uint8_t kPhaseFlying = 0, kPhaseGathering = 1, kPhaseGathered = 2, kPhaseBursting = 3,
                         kPhaseBurnt = 4;
inline constexpr uint16_t kBombKind = 0x108A;
inline constexpr uint16_t kBombArmed = 0x4000;    // kind bit 14
inline constexpr int16_t kBombPlayerSpeed = 512, kBombOtherSpeed = 1024;
inline constexpr int16_t kBombOtherGain = -64;
inline constexpr int16_t kBombLimit = 1024;
inline constexpr int16_t kBombHeldTime = 45;
inline constexpr int16_t kBombArmSpeed = 256;     // a bomb no player threw arms at this speed
inline constexpr int32_t kBombFloor = 364 << 8;   // or at this y
inline constexpr int16_t kBombBurstStrong = 15, kBombBurstNormal = 6;
inline constexpr int16_t kBlastStrong = 160, kBlastNormal = 65;
inline constexpr uint8_t kBlastKindPlayer = 12, kBlastKindOther = 4;
inline constexpr uint8_t kBlastAmountStrong = 4, kBlastAmountNormal = 2;
inline constexpr uint8_t kBurstStep = 100;
inline constexpr int16_t kSparkNear = 7;          // a gathering spark this close goes out
inline constexpr uint8_t kBombFlySound = 122, kBombBurstSound = 124;
inline constexpr uint16_t kSparkAttribute = 0xA000;  // priority, palette 1
// g_FluxBombSpr fields.
inline constexpr uint32_t kSprFlags = 0, kSprFrame = 1, kSprTile = 6, kSprTileCount = 8, kSprLoaded = 10;
