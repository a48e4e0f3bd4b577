// The cartridge places and numbers of Thornwild A3 and A4 (see
// thornwild_a3a4_routines.h), and A4's names for the scene variables.
//
// A3 is A2's flood with its own level, music, walls and timings (A2's
// names, thornwild_a2_data.h, hold for everything else).  A4 is the arena
// of the Thornwild boss: the stage keeps the boss's health, shows it in
// the colours of palette line 3, raises the boss's speed cap as it falls,
// and frames the players together with the creature the arena's classes
// name as the focus.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace thornwild {

// --- A3 (scene 31) ----------------------------------------------------------------------------
inline constexpr uint32_t kRomA3Fg = 0x0AE412;        // fg map (its tiles and blocks are A2's)
inline constexpr uint32_t kRomA3Segments = 0x0ADEBA;
inline constexpr uint32_t kRomA3Classes = 0x0B0280;
inline constexpr uint16_t kA3Song = 112;
// The breakable walls: 134 -> 139 -> 140, broken as 42 with 71 on the first row.
inline constexpr uint16_t kA3WallIntact = 134, kA3WallHitOnce = 139, kA3WallHitTwice = 140;
inline constexpr uint16_t kA3WallBroken = 42, kA3WallBrokenTop = 71;

// --- A4 (scene 33): the level -----------------------------------------------------------------
inline constexpr uint32_t kRomA4Fg = 0x0B05B0;        // fg map, its own tiles and blocks
inline constexpr uint32_t kRomA4Bg = 0x0B3B90;        // bg map, its own tiles and blocks
inline constexpr uint32_t kRomA4Segments = 0x0B0574;
inline constexpr uint32_t kRomA4Classes = 0x0B3B28;
inline constexpr uint32_t kRomA4Parallax = 0x0B663A;
inline constexpr uint16_t kA4Objects = 20;
inline constexpr uint16_t kA4BgScrollFactorX = 0;
inline constexpr uint16_t kA4BgScrollFactorY = 256;
inline constexpr uint16_t kA4BgScrollBaseY = 100;
// Where the players start when the level names no start (pixels).
inline constexpr int16_t kA4StartX = 320, kA4StartY = 384;
inline constexpr uint16_t kA4BioBalls = 16;           // the ball list's length
// The camera's x range every frame, in the engine's units (32 to 288 px).
inline constexpr int16_t kA4CamMinX = 1, kA4CamMaxX = 19;

// --- A4: the bio creatures' art and the animated tiles ------------------------------------------
inline constexpr uint32_t kRomThornwildBioArt = 0x132AE8;
inline constexpr uint16_t kThornwildBioPalette = 3;
inline constexpr uint32_t kRomA4TileAnimArt = 0x0B533E;
inline constexpr uint16_t kA4TileAnimPalette = 2;
inline constexpr uint16_t kA4TileAnimLastFrame = 5;
inline constexpr int16_t kA4TileAnimHold = 4;     // delay counts per frame of the set

// --- A4: the three palette tables that advance together -----------------------------------------
inline constexpr uint32_t kRomA4PalCycles[3] = {0x0B664C, 0x0B667C, 0x0B66AC};

// --- A4: the boss's health in colours 8-15 of palette line 3 ------------------------------------
inline constexpr int16_t kA4StartHealth = 50;
inline constexpr int16_t kA4FlashHealth = 8;          // at and below: the two flash tables alternate
inline constexpr uint32_t kRomA4FlashOdd = 0x0B7D5A;  // on an odd frame counter
inline constexpr uint32_t kRomA4FlashEven = 0x0B7D6A;
// A fall of the health across one of these lines shows its table once
// and raises the speed cap; the lowest line crossed wins.
struct HealthBand {
    int16_t line;     // the health now at or below this, before above it
    uint32_t colours;
};
inline constexpr HealthBand kA4HealthBands[4] = {
    {16, 0x0B7D7A}, {24, 0x0B7D8A}, {32, 0x0B7D9A}, {40, 0x0B7DAA}};
inline constexpr int32_t kA4SpeedCapRaise = 128;
inline constexpr uint32_t kA4HealthColours = 112;     // byte offset in g_PalBase: line 3, colour 8
inline constexpr uint32_t kA4HealthColourCount = 8;

// --- A4: the camera -----------------------------------------------------------------------------
inline constexpr int16_t kA4CamWindow = 160;          // both edges of the horizontal dead zone
inline constexpr int16_t kA4CamSpan = 224;            // the widest span centred; wider leans
inline constexpr int16_t kA4CamLean = 112;

// --- A4: the shared record on the entry's stack -------------------------------------------------
inline constexpr uint32_t kA4SharedBytes = 12;
inline constexpr uint8_t kA4SharedStart[8] = {2, 0, 2, 5, 10, 15, 30, 255};  // bytes 8-11 are not set
inline constexpr uint32_t kA4SharedHealth = 2;        // byte: hands the health to a create routine

// --- A4's scene variables ------------------------------------------------------------------------
inline constexpr GameGlobal kA4BossHealth = g_SceneVar3B02;     // word, signed: kept across new bosses
inline constexpr GameGlobal kA4LastHealth = g_SceneVar3B04;     // word: the health the frame hook last saw
inline constexpr GameGlobal kA4TendrilContacts = g_SceneVar3B06;// word: bit per player a tendril piece touched
inline constexpr GameGlobal kA4SharedRecord = g_SceneVar3B14;   // long: the shared record's game address
inline constexpr GameGlobal kA4TendrilPoint1 = g_SceneVar3B18;  // long: y << 16 | x where it touched player 1
inline constexpr GameGlobal kA4TendrilPoint2 = g_SceneVar3B1C;  // long: player 2's
inline constexpr GameGlobal kA4FocusCreature = g_SceneVar3B20;  // long: the creature the camera frames, 0 = none
inline constexpr GameGlobal kA4SpeedCap = g_SceneVar3B24;       // long: the boss's horizontal speed cap
inline constexpr GameGlobal kA4TileAnimDelay = g_SceneVar3B32;  // word, signed
inline constexpr GameGlobal kA4TileAnimFrame = g_SceneVar3B3A;  // word: 0-5
inline constexpr GameGlobal kA4PalDelay = g_SceneVar3B34;       // words: the palette tables' one set of counters
inline constexpr GameGlobal kA4PalStep = g_SceneVar3B44;
inline constexpr GameGlobal kA4PalSequence = g_SceneVar3B3C;
inline constexpr GameGlobal kA4PalSpare[3] = {g_SceneVar3B36, g_SceneVar3B46, g_SceneVar3B3E};  // cleared with them
// Players 3 and 4's tendril contact points (longs in the players-3/4 RAM).
inline constexpr uint32_t kP34TendrilPoints = 0xFE0290;

}  // namespace thornwild
