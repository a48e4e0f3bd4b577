// The cartridge places and numbers of Thornwild A2 (see
// thornwild_a2_routines.h): the level-load values, the bio flame's art, the
// animated tile sets, the flood's timings and steps, the breakable walls'
// block numbers, and the stage's names for the scene variables.  The maps,
// art and tables themselves are the cartridge's.
//
// The scene variables g_SceneVar3B02 ... g_SceneVar3B48 mean something else
// in every stage: A2's (and A3's) meanings are the aliases below, and no
// body names a bare g_SceneVar3Bxx.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace thornwild {

// --- The level (scene 29) ---------------------------------------------------------------------
inline constexpr uint32_t kRomA2Fg = 0x0A10B0;        // fg map, tiles and blocks
inline constexpr uint32_t kRomA2Bg = 0x09BA58;        // bg map (the water), tiles and blocks
inline constexpr uint32_t kRomA2Segments = 0x0A0BFC;
inline constexpr uint32_t kRomA2Classes = 0x0A7664;
inline constexpr uint16_t kA2Objects = 20;
inline constexpr uint16_t kA2Song = 111;              // started by the level load
inline constexpr int16_t kA2CamBottomCut = 96;        // the lowest camera y moves up by this
inline constexpr uint16_t kA2BgScrollFactorX = 320;
inline constexpr uint16_t kA2BgScrollFactorY = 288;

// --- Art ----------------------------------------------------------------------------------------
inline constexpr uint32_t kRomBioFlameArt = 0x133E98;
inline constexpr uint16_t kBioFlamePalette = 3;
inline constexpr uint32_t kRomTileAnimArt = 0x0A8DC4;  // both animated tile sets' frames
inline constexpr uint16_t kTileAnimPalette = 2;
inline constexpr int16_t kTileAnimFirstFrame[2] = {0, 8};
inline constexpr uint16_t kTileAnimTiles = 16;         // VRAM tiles of one set
// Per step of the 32-entry cycle, frame + 1 of set 0 and of set 1.
inline constexpr uint32_t kRomTileAnimCycle0 = 0x0AD52E;
inline constexpr uint32_t kRomTileAnimCycle1 = 0x0AD50C;
inline constexpr uint16_t kTileAnimCycle = 32;

inline constexpr GameGlobal kTileAnimGate = g_SceneVar3B34;       // word: steps when 0
inline constexpr GameGlobal kTileAnimCountdown = g_SceneVar3B3C;  // word: 31 ... 0

// --- The camera ---------------------------------------------------------------------------------
inline constexpr int16_t kA2CamWinTop = 100;     // the follow routine's vertical dead zone
inline constexpr int16_t kA2CamWinBottom = 160;

// --- The flood ------------------------------------------------------------------------------------
inline constexpr uint16_t kWaterSplashLine = 3;      // palette line of the splash sprite
inline constexpr uint32_t kFloodMovesMask = 6;       // the counter moves the water when these bits are set
struct FloodTimings {
    uint32_t start;      // the water moves once the counter is above this
    uint32_t fast_until; // the fast steps while the counter is below this
    int32_t slow_step;   // pixels x 256 of a slow step (fast: kFloodFastStep)
};
inline constexpr FloodTimings kA2Flood{120, 200, 128};
inline constexpr FloodTimings kA3Flood{480, 560, 256};
inline constexpr int32_t kFloodFastStep = 512;
inline constexpr int16_t kBgRowOnWater = 256;        // the bg row that lies on the water line

// --- The breakable walls and the door's blocks ---------------------------------------------------
inline constexpr uint16_t kWallSegType = 20;         // the solid segment over a breakable wall
inline constexpr uint16_t kWallIntact = 131, kWallHitOnce = 136, kWallHitTwice = 137;
inline constexpr uint16_t kWallBroken = 39, kWallBrokenTop = 173;
inline constexpr uint16_t kBlockNumberBits = 0x01FF;
inline constexpr uint16_t kBlockKeepBits = 0xFE00;   // flips, hook class, priority
inline constexpr uint16_t kBlockClearHook = 0x47FF;  // hook class and priority cleared
inline constexpr int32_t kBlockPixels = 32;
inline constexpr uint32_t kWallHookClass = 2, kDoorHookClass = 3;
inline constexpr uint32_t kDoorClassHit = 110;       // the door's class slot a door block's hit goes to

}  // namespace thornwild
