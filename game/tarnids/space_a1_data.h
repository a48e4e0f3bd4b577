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

}  // namespace space
