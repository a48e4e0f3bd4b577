// Tarnids A1's cartridge places and stage variables (see
// tarnids_a1_routines.h).  Only the addresses and values are fixed here;
// the maps, segment list, class list, art and palette-cycle tables are the
// cartridge's.
//
// The scene variables g_SceneVar3B02 ... g_SceneVar3B48 mean something else
// in every stage: A1's meanings are the aliases below, and no body names a
// bare g_SceneVar3Bxx.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace tarnids {

// --- The level (Level_Load's arguments) -----------------------------------------------------
inline constexpr uint32_t kRomA1FgMap = 0x0DFB0C;
inline constexpr uint32_t kRomA1BgMap = 0x0E2D9C;
inline constexpr uint32_t kRomA1FgSegments = 0x0DFA42;
inline constexpr uint32_t kRomA1ClassList = 0x0E2D4E;
inline constexpr uint8_t kA1BgPalette = 1;  // the background map's palette is loaded
inline constexpr uint16_t kA1ObjectSlots = 20;
inline constexpr uint16_t kA1Music = 35;
inline constexpr uint16_t kA1GridShiftX = 7;
inline constexpr uint16_t kA1GridShiftY = 8;
inline constexpr int16_t kA1BgFactor = 128;

// --- The core room's sprite definitions (art, palette line) ------------------------------------
inline constexpr uint32_t kRomCoreElevatorArt = 0x0EC0B0;  // line 0, g_CoreElevatorSprDef
inline constexpr uint32_t kRomCoreShieldsArt = 0x0EB012;   // line 1, g_CoreShieldsSprDef
inline constexpr uint32_t kRomHoloBoltArt = 0x0E7CD6;      // line 3, g_HoloBoltSprDef
inline constexpr uint32_t kRomHologramArt = 0x0E844E;      // line 3, g_HologramSprDef
inline constexpr uint16_t kCoreElevatorPalette = 0;
inline constexpr uint16_t kCoreShieldsPalette = 1;
inline constexpr uint16_t kHoloPalette = 3;

// --- The block wave: five animated map blocks behind the fg map's own ----------------------------
inline constexpr uint32_t kA1WaveBlocks = 5;
inline constexpr uint32_t kRomWaveBlockArt = 0x0E6190;
inline constexpr int16_t kWaveIdleFrame = 7;   // shown before and after a block's run
inline constexpr int16_t kWaveLastFrame = 7;
inline constexpr int16_t kWaveIdle = -1;
inline constexpr int16_t kWaveNextStarts = 4;  // a block starts when the one before reaches this
inline constexpr uint16_t kWaveArtPalette = 2;
inline constexpr uint16_t kWaveTilesPerBlock = 16;
inline constexpr uint16_t kWaveBlockPalette = 1;  // the appended block definitions' palette line
inline constexpr int32_t kWaveStepPasses = 4;     // hook passes between wave steps

// --- The palette cycles (Pal_CycleStep tables) ---------------------------------------------------
inline constexpr uint32_t kRomA1Cycle1 = 0x0E7AFC;
inline constexpr uint32_t kRomA1Cycle2 = 0x0E7B14;
inline constexpr uint32_t kRomA1Cycle3 = 0x0E7B3C;      // two tables in step: this one first
inline constexpr uint32_t kRomA1Cycle3Second = 0x0E7B60;
inline constexpr uint32_t kRomA1Cycle4 = 0x0E7B4C;
inline constexpr uint32_t kRomA1Cycle5 = 0x0E7B70;
// The exit cycle: fifteen tables 20 bytes apart, then the one that advances.
inline constexpr uint32_t kRomA1ExitCycles = 0x0E7B96;
inline constexpr uint32_t kA1ExitCycleTables = 15;
inline constexpr uint32_t kA1ExitCycleBytes = 20;
inline constexpr uint32_t kRomA1ExitCycleLast = 0x0E7CC2;

// --- What the scene variables are in this stage --------------------------------------------------
// Each palette cycle's delay, colour and entry counters.
struct CycleCounters {
    GameGlobal delay, colour, entry;
};
inline constexpr CycleCounters kA1Cycle1{g_SceneVar3B32, g_SceneVar3B42, g_SceneVar3B3A};
inline constexpr CycleCounters kA1Cycle2{g_SceneVar3B34, g_SceneVar3B44, g_SceneVar3B3C};
inline constexpr CycleCounters kA1Cycle3{g_SceneVar3B36, g_SceneVar3B46, g_SceneVar3B3E};
inline constexpr CycleCounters kA1Cycle4{g_SceneVar3B38, g_SceneVar3B48, g_SceneVar3B40};
inline constexpr CycleCounters kA1Cycle5{g_TarnidsA1PalTimer, g_TarnidsA1PalColour, g_TarnidsA1PalSeq};
inline constexpr CycleCounters kA1ExitCycle{g_TarnidsA1ExitPalTimer, g_TarnidsA1ExitPalColour, g_TarnidsA1ExitPalSeq};
// The wave blocks' counters (words, signed): -1 idle, else the next frame
// to show.  A core shot starts the wave by setting block 0's to 0.
inline constexpr GameGlobal kA1WaveCounters[kA1WaveBlocks] = {g_SceneVar3B02, g_SceneVar3B04, g_SceneVar3B06,
                                                              g_SceneVar3B08, g_SceneVar3B0A};
inline constexpr GameGlobal kA1WaveStart = g_SceneVar3B02;
inline constexpr GameGlobal kA1WaveWait = g_SceneVar3B18;  // long (signed): hook passes to the next wave step
inline constexpr GameGlobal kA1EntryCleared = g_SceneVar3B20;  // long: cleared at the entry
// The wave blocks' tiles: scene sprite records 0-4.

}  // namespace tarnids
