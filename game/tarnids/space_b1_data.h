// Space B1's cartridge places, the rail platform's and the switch search's
// records and the stage's variables (see space_b1_routines.h).  Only the
// addresses and values are fixed here; the maps, segment lists, class
// records, art and placements are the cartridge's.
//
// The scene variables g_SceneVar3B02 ... g_SceneVar3B48 mean something else
// in every stage: B1's meanings are the aliases below, and no body names a
// bare g_SceneVar3Bxx.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace space {

// --- The level ---------------------------------------------------------------------------------
inline constexpr uint32_t kRomB1FgMap = 0x0FDE9C;  // fg and its art
inline constexpr uint32_t kRomB1BgMap = 0x10624C;
inline constexpr uint32_t kRomB1BgArt = 0x0CA79C;
inline constexpr uint32_t kRomB1FgSegments = 0x0FD7CA;
inline constexpr uint32_t kRomB1ClassList = 0x1061FA;
inline constexpr uint16_t kB1ObjectSlots = 15;
inline constexpr uint16_t kB1Music = 2;
inline constexpr uint16_t kB1GridShift = 8;

inline constexpr uint16_t kB1Backdrop = 0x0A84;  // colour 0 of line 0
inline constexpr uint16_t kB1BgScrollFactor = 77;
inline constexpr uint16_t kB1FgScrollBaseY = 0x1960;
inline constexpr uint16_t kB1BgScrollBaseY = 0x07A0;
inline constexpr uint16_t kB1LevelLoadWord = 130;
inline constexpr uint16_t kB1StartCamOffsetY = 190;

// The spark's art on palette line 3; the maintenance robot is not in B1.
inline constexpr uint32_t kRomSparkArt = 0x13F946;
inline constexpr uint16_t kSparkPalette = 3;
inline constexpr uint16_t kNoSprDef = 0xFFFF;

// The segment types: 27 hurts, 28 the platforms' tops that climbers pass.
inline constexpr uint32_t kSegTypeHurt = 27;
inline constexpr uint32_t kSegTypeClimberPass = 28;
// The switches are map blocks of tile-hook class 2.
inline constexpr uint32_t kSwitchHookClass = 2;
inline constexpr uint32_t kTileHookCount = 8;

// The camera's lower framing margin unless players 1 and 2 both play.
inline constexpr uint16_t kB1LowerMargin = 192;

// --- The palette cycles --------------------------------------------------------------------------
// Cycle A changes colour 12 of line 0 every fourth step, cycle B colour 15
// every third.
inline constexpr uint32_t kCycleAColour = 12;
inline constexpr uint32_t kCycleBColour = 15;
inline constexpr int16_t kCycleADelay = 3;
inline constexpr int16_t kCycleBDelay = 2;
inline constexpr uint16_t kCycleA[] = {0x0E4E, 0x0C2C, 0x0A0A, 0x0808, 0x0606, 0x0404, 0x0202,
                                       0x0000, 0x0202, 0x0404, 0x0606, 0x0808, 0x0A0A, 0x0C2C};
inline constexpr uint16_t kCycleB[] = {0x08E0, 0x04A0, 0x0080, 0x0040, 0x0000, 0x0040, 0x0080, 0x04A0};

// What the scene variables are in B1.
inline constexpr GameGlobal kB1CycleADelay = g_SceneVar3B34;  // word (signed): steps to the next colour
inline constexpr GameGlobal kB1CycleBDelay = g_SceneVar3B36;
inline constexpr GameGlobal kB1CycleAIndex = g_SceneVar3B3C;  // word: 0-13
inline constexpr GameGlobal kB1CycleBIndex = g_SceneVar3B3E;  // word: 0-7
inline constexpr GameGlobal kB1CycleSpare = g_SceneVar3B38;   // reset to 1, not read in B1
inline constexpr GameGlobal kB1CycleSpare2 = g_SceneVar3B40;  // reset to 0, not read in B1

// --- The rail platform ---------------------------------------------------------------------------
inline constexpr uint32_t kRomRidePlatformClass = 0x1072E8;
inline constexpr uint32_t kRomPlatformArt = 0x1067B8;  // its frame table
inline constexpr uint16_t kPlatformPalette = 0;
inline constexpr uint32_t kPlatformBytes = 150;

inline constexpr uint32_t kPlatformBoard = 139;       // byte: the board channel it listens to
inline constexpr uint32_t kPlatformSegment = 140;     // long: its own top segment
inline constexpr uint32_t kPlatformMode = 144;        // word: bits 0-1
inline constexpr uint32_t kPlatformLastSpeed = 146;   // word (signed): the speed before the last halt
inline constexpr uint32_t kPlatformBaseSpeed = 148;   // word (signed)

inline constexpr uint16_t kModeMask = 3;
inline constexpr uint16_t kModeShuttle = 0;
inline constexpr uint16_t kModeRidden = 1;
inline constexpr uint16_t kModePowered = 2;

// Placement words.
inline constexpr uint32_t kPlaceLook = 8;
inline constexpr uint32_t kPlaceSpeed = 12;  // whole pixels a step, 0 = 2
inline constexpr uint32_t kPlaceMode = 14;
inline constexpr int16_t kDefaultSpeed = 0x0200;

inline constexpr uint16_t kPlatformKind = 0x0283;  // no attack, no body, no collision move, owns a segment
inline constexpr uint8_t kPaletteBits = 0x03;
inline constexpr uint16_t kHaltFrames = 10;        // +110 at each halt

// The rail types and how a rider's pad steers along them.
inline constexpr uint8_t kRailLeftBack = 33;   // Left: back, Right: ahead
inline constexpr uint8_t kRailLeftAhead = 34;  // Left: ahead, Right: back
inline constexpr uint8_t kRailDownBack = 35;   // Down: back, Up: ahead
// any other: Down ahead, Up back

// --- The switch search ---------------------------------------------------------------------------
inline constexpr uint32_t kRomSwitchSearchClass = 0x107A3E;
inline constexpr uint32_t kRomSwitchSearchTag = 0x1077FE;  // heap owner tag of its record
inline constexpr uint32_t kSwitchSearchBytes = 140;

// SwitchSearchRec on the heap.
inline constexpr uint32_t kSearchRecBytes = 16;
inline constexpr uint32_t kSearchNext = 0;    // long: the next placement record
inline constexpr uint32_t kSearchEnd = 4;     // long
inline constexpr uint32_t kSearchColumn = 8;  // word (signed)
inline constexpr uint32_t kSearchRow = 10;    // word (signed)
inline constexpr uint32_t kSearchToggled = 12;// word: g_FrameCounter's low word at the toggle

inline constexpr uint32_t kPlaceBoardChannel = 8;  // word of a switch's placement
inline constexpr uint32_t kSearchPerPass = 10;
inline constexpr uint32_t kBlockShift = 5;         // 32-pixel blocks
inline constexpr uint16_t kBlockNumber = 0x01FF;
inline constexpr uint16_t kCooldownFrames = 10;    // the search ends once more than this have passed
inline constexpr uint8_t kSwitchSound = 56;
inline constexpr uint8_t kPowerOnSound = 16;
inline constexpr uint8_t kPowerOffSound = 22;

// The power bit of a board channel, which the switches and platforms share.
inline constexpr uint16_t kChannelPowered = 0x0200;

}  // namespace space
