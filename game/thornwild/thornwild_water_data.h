// The cartridge places and record layouts of the Thornwild water stages
// (see thornwild_water_routines.h): each stage's sixteen level-load values,
// its parallax descriptor, the splash sprite, the water's numbers and the
// jungle palette's record and colours.  The maps, art and records
// themselves are the cartridge's.
#pragma once

#include <cstdint>

namespace thornwild {

// --- Shared by the stages ---------------------------------------------------------------------
inline constexpr uint16_t kNoMusic = 0xFFFF;           // level-load track: the loader starts none
inline constexpr uint16_t kGridShift = 8;              // segment-grid shifts x and y
inline constexpr uint16_t kStageObjects = 20;          // object table size of C1 and B1
inline constexpr uint32_t kRomFgTiles = 0x0C1DDC;      // fg tiles and blocks of C1 and B1 (C1's fg map too)
inline constexpr uint32_t kRomBgTiles = 0x0CA79C;      // bg tiles and blocks of C1 and B1 (C1's bg map too)
inline constexpr uint16_t kBgScrollFactorY = 256;
inline constexpr uint16_t kBgScrollFactorX = 140;
// The players' fallback start (pixels) of Level_StartPlayers.
inline constexpr int16_t kStartX = 0x4000, kStartY = 0x4000;
// The stage sounds both entries start after stopping all sound.
inline constexpr uint8_t kStageSounds[] = {71, 81};

// --- C1 (scene 25) ----------------------------------------------------------------------------
inline constexpr uint32_t kRomC1Fg = 0x0C1DDC;
inline constexpr uint32_t kRomC1Bg = 0x0CA79C;
inline constexpr uint32_t kRomC1Segments = 0x0C14E4;
inline constexpr uint32_t kRomC1Classes = 0x0CA756;
inline constexpr uint32_t kRomC1Parallax = 0x0C0D76;
inline constexpr int16_t kC1Surface = 1320, kC1SplashY = 1312;

// --- B1 (scene 27) ----------------------------------------------------------------------------
inline constexpr uint32_t kRomB1Fg = 0x09EBC2;
inline constexpr uint32_t kRomB1Bg = 0x0A0A56;
inline constexpr uint32_t kRomB1Segments = 0x09E322;
inline constexpr uint32_t kRomB1Classes = 0x0A0A0C;
inline constexpr uint32_t kRomB1Parallax = 0x0C0D98;
inline constexpr uint16_t kB1Song = 72;
inline constexpr int16_t kB1Surface = 642, kB1SplashY = 642;

// --- The water ----------------------------------------------------------------------------------
inline constexpr uint32_t kRomSplashDef = 0x0D0DCA;    // the splash's sprite definition
inline constexpr int16_t kSplashFrames = 36;           // a splash's life; frame = timer >> 2
inline constexpr uint16_t kWaterHurtKind = 7;          // the hurt routine's direction code
inline constexpr uint16_t kWaterDamage = 4;
inline constexpr int16_t kWaterHurtPause = 5;          // the hurt timer after a water hurt

// --- The jungle palette (B1) ------------------------------------------------------------------
inline constexpr uint32_t kBgMapBlockOffset = 18;      // bg descriptor word: offset of its record block
inline constexpr uint32_t kJungleDurations = 6;        // record words +6..+14: seconds of phases 1-5
inline constexpr int16_t kJunglePhases = 5;
inline constexpr int16_t kFramesPerSecond = 60;
inline constexpr uint32_t kJungleColours = 68;         // g_PalBase offset: colours 2-5 of line 2
// Colours 2, 3, 4 and 5 of palette line 2 in phases 1 to 5.
inline constexpr uint16_t kJunglePalette[kJunglePhases][4] = {
    {0x0200, 0x0400, 0x0600, 0x0802}, {0x0200, 0x0400, 0x0602, 0x0804}, {0x0200, 0x0402, 0x0604, 0x0806},
    {0x0402, 0x0404, 0x0606, 0x0808}, {0x0404, 0x0426, 0x0608, 0x082A},
};
// The placement data's word: the phase the jungle must have passed for the
// object to appear (the spawn record's layout is the engine's).
inline constexpr uint32_t kPlacementPhase = 14;
// The spawn test's view: the engine's width, 200 lines from the camera y.
inline constexpr int16_t kSpawnViewHeight = 200;

}  // namespace thornwild
