// The cartridge places and record layouts of the Mirrane stages (see
// mirrane_stages_routines.h): each stage's sixteen level-load values, the
// pictures, palettes, tables and scripts its hooks read, and the records it
// keeps below A7.  Only the addresses and layouts are fixed here; the data
// themselves are the cartridge's.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace mirrane {

// --- Shared by the stages ---------------------------------------------------------------------
inline constexpr uint16_t kNoMusic = 0xFFFF;           // level-load track: the loader starts none
inline constexpr uint16_t kGridShift = 8;              // segment-grid shifts x and y
inline constexpr uint16_t kObjects = 20;
inline constexpr uint32_t kRomMaintRobotArt = 0x1392C4; // sprite definitions of two shared enemies
inline constexpr uint32_t kRomBioFlameArt = 0x133E98;
inline constexpr uint16_t kMaintRobotPalette = 1, kBioFlamePalette = 3;
inline constexpr uint32_t kRomPalette0 = 0x081890;     // palette line 0 of A2 and A5
inline constexpr uint16_t kBgStill = 0, kBgFollowsFg = 256;

// --- Mirrane A1 (scene 39) --------------------------------------------------------------------
inline constexpr uint32_t kRomA1Fg = 0x06E2F4;
inline constexpr uint32_t kRomA1Bg = 0x0749EE;
inline constexpr uint32_t kRomA1Segments = 0x06DF42;
inline constexpr uint32_t kRomA1Classes = 0x074994;
inline constexpr uint32_t kRomA1Parallax = 0x07737C;
inline constexpr uint32_t kRomA1CycleColours = 0x0773BE; // written, its counters kept
inline constexpr uint32_t kRomA1CycleTiming = 0x0773E0;  // the timing and order both follow
inline constexpr uint32_t kRomA1SceneSprite = 0x07658A;  // the three scene sprites' frame table
inline constexpr uint16_t kA1Song = 94;
inline constexpr uint16_t kA1SpawnScan = 10;            // g_SpawnScanPerFrame
inline constexpr uint16_t kA1VBlankDelay = 60;          // the installing timer's period (it fires once)

// A1's scene words: the palette cycle's counters (the second set is only
// cleared) and the band sprites' first tile, which the band object writes.
inline constexpr GameGlobal kA1CycleDelay = g_SceneVar3B32;
inline constexpr GameGlobal kA1CycleStep = g_SceneVar3B42;
inline constexpr GameGlobal kA1CycleSequence = g_SceneVar3B3A;
inline constexpr GameGlobal kA1SpareCycle[3] = {g_SceneVar3B34, g_SceneVar3B44, g_SceneVar3B3C};
inline constexpr GameGlobal kA1BandFirstTile = g_SceneVar3B10;  // word: VRAM tile

// The V-blank tile work: 35 tiles from T = kA1BandFirstTile (the parallax band
// sprites' art) and 48 scene-sprite tiles from g_FgTilesEnd, two picture
// sets by the parity of g_VBlankCount; the rest of the 35 is cleared by a
// VDP DMA fill.
inline constexpr uint32_t kRomA1BandOdd = 0x07612A;     // 896 bytes: tiles T .. T+27
inline constexpr uint32_t kRomA1BandEven = 0x0764AA;    // 224 bytes: tiles T+28 .. T+34
inline constexpr uint32_t kRomA1SpritesOdd = 0x076C56;  // 1,536 bytes: 48 tiles
inline constexpr uint32_t kRomA1SpritesEven = 0x076656;
inline constexpr uint16_t kA1BandOddBytes = 896, kA1BandEvenBytes = 224, kA1SpriteTileBytes = 1536;
inline constexpr uint16_t kA1BandEvenTile = 28;         // the even set's first tile after T
inline constexpr uint32_t kTileBytes = 32;
// The fill: its length words (registers 19 and 20), the DMA-fill mode word
// (register 23), the auto-increments around it and the DMA enable bit of
// register 1.
inline constexpr uint16_t kFillLengthOdd[2] = {0x93DF, 0x9400};   // 223: tiles T+28 .. T+34
inline constexpr uint16_t kFillLengthEven[2] = {0x937F, 0x9403};  // 895: tiles T .. T+27
inline constexpr uint16_t kVdpFillMode = 0x9780;
inline constexpr uint16_t kVdpIncrement1 = 0x8F01, kVdpIncrement2 = 0x8F02;
inline constexpr uint16_t kVdpDmaEnable = 0x0010;

// --- Mirrane A2 (scene 41) --------------------------------------------------------------------
inline constexpr uint32_t kRomA2Fg = 0x0785FA;
inline constexpr uint32_t kRomA2Segments = 0x077CE0;
inline constexpr uint32_t kRomA2Classes = 0x081826;
inline constexpr uint32_t kRomA2Palette2 = 0x0818B0;
inline constexpr uint32_t kRomA2HeightPalettes[4] = {0x081930, 0x081910, 0x0818F0, 0x0818D0};
inline constexpr uint32_t kRomA2SeqBytes = 0x081CC4;    // 26 bytes: 1 picks the first pair of colours
inline constexpr uint32_t kRomA2Quake = 0x0819E0;       // the regions' camera-shake script
inline constexpr uint32_t kRomA2Regions = 0x081950;     // 12-byte entries
inline constexpr uint16_t kA2Song = 95;
inline constexpr uint8_t kQuakeSound = 145;
inline constexpr uint16_t kFloatFall = 768;             // g_FloatFallSpeed during the entry fall
inline constexpr int16_t kNormalTop = 128, kNormalBottom = 192;
inline constexpr int16_t kFallTop = 90, kFallBottom = 95;
inline constexpr uint32_t kSegTypeHurt = 26;            // the segments that hurt players
inline constexpr int16_t kPlaceSpeed = 1000;
inline constexpr uint16_t kPlaceColumnMask = 0xFE00;    // the start x rounded down to 512 pixels
inline constexpr int16_t kMapTilesAcross = 40, kMapTilesDown = 28;  // a map the size of the view
inline constexpr uint32_t kMapWidthWord = 2, kMapHeightWord = 4;    // the fg map header's size words

// A region entry: the camera's limits while the players are in it, and a
// trigger point that shakes the camera once when it comes into view.
inline constexpr uint32_t kRegionBytes = 12;
inline constexpr uint32_t kRegionLeft = 0;              // word: left limit
inline constexpr uint32_t kRegionTop = 2;               // word: top limit
inline constexpr uint32_t kRegionRight = 4;             // word: right edge (the limit is 320 less)
inline constexpr uint32_t kRegionBottom = 6;            // word: bottom edge (the limit is 224 less)
inline constexpr uint32_t kRegionTriggerX = 8;          // word: 0 no trigger
inline constexpr uint32_t kRegionTriggerY = 10;         // word: 0 no trigger

// The colour animation of line 0: colours 13 and 14 by a byte table of 26
// steps, one step every 2 calls; colour 15 by six steps, one every 9.
inline constexpr int16_t kSeqADelay = 2, kSeqASteps = 26;
inline constexpr int16_t kSeqBDelay = 9, kSeqBSteps = 6;
inline constexpr uint16_t kSeqAOn13 = 0x0068, kSeqAOn14 = 0x08CC, kSeqAOff13 = 0x0468, kSeqAOff14 = 0x08EE;
inline constexpr uint16_t kSeqBMid = 0x00A0, kSeqBLow = 0x0080, kSeqBHigh = 0x00C0;
inline constexpr GameGlobal kA2SeqADelay = g_SceneVar3B32;  // word: calls to the next step
inline constexpr GameGlobal kA2SeqAStep = g_SceneVar3B3A;   // word: steps left
inline constexpr GameGlobal kA2SeqBDelay = g_SceneVar3B34;
inline constexpr GameGlobal kA2SeqBStep = g_SceneVar3B3C;
// A2's other scene words.
inline constexpr GameGlobal kA2PalFrozen = g_SceneVar3B04;  // word: not 0 = no palette animation (the stage warp)
inline constexpr GameGlobal kA2HeightBand = g_SceneVar3B02; // word: the last palette-by-height index, 0-3
inline constexpr GameGlobal kA2Region = g_SceneVar3B06;     // word: the current region
inline constexpr GameGlobal kA2QuakeFired = g_SceneVar3B08; // word: 1 once the region's trigger has fired

// --- Mirrane A5 (scene 43) --------------------------------------------------------------------
inline constexpr uint32_t kRomA5Fg = 0x08AFF0;
inline constexpr uint32_t kRomA5FgTiles = 0x0785FA;     // the fg's tile set: A2's fg descriptor
inline constexpr uint32_t kRomA5Bg = 0x088E10;
inline constexpr uint32_t kRomA5Segments = 0x088DE6;
inline constexpr uint32_t kRomA5MoreSegments = 0x08AA80;
inline constexpr uint32_t kRomA5Classes = 0x08CD28;
inline constexpr uint32_t kRomA5Cycle = 0x088B1E;       // the palette-cycle table, 52 bytes
inline constexpr uint32_t kRomA5SceneSprite = 0x0938F8; // the two scene sprites' frame table
inline constexpr uint32_t kRomA5ArtA = 0x092E0A;        // sprite definitions in load order
inline constexpr uint32_t kRomA5ArtB = 0x093648;        // (also the art of particle pool 1)
inline constexpr uint32_t kRomA5ClawArt = 0x092A92;
inline constexpr uint32_t kRomA5ArtD = 0x0915AE;        // the art of particle pool 2
inline constexpr uint32_t kRomSkrithBoss = 0x088D6E;    // the boss's class record
inline constexpr uint16_t kA5Objects = 15;
inline constexpr uint8_t kA5SoundSetting = 19;          // driver setting 19 = 0 at the start

// What the entry keeps below A7 for the whole level: the eye-candy pool
// (10 elements of 72 bytes), the palette-cycle table copied from the
// cartridge (its first delay byte is rewritten every frame) and 16 bytes.
inline constexpr uint32_t kA5CandyBytes = 724, kA5CycleBytes = 52, kA5SpareBytes = 16;
inline constexpr uint16_t kA5CandyElementBytes = 72, kA5CandyElements = 10;
inline constexpr uint32_t kCycleFirstDelay = 4;         // byte +4 of the table's first entry
inline constexpr int16_t kA5Particles = 18;             // particles in each of the two pools
inline constexpr uint8_t kA5StartHealthBar = 5;
inline constexpr uint32_t kA5StartBossOffsetY = 0x3300;
inline constexpr uint16_t kA5BallListEntries = 16;

// A5's scene words, which the Skrith fight shares (the wave phase gives
// several of them other meanings from its start on, mirrane_copies_data.h).
inline constexpr GameGlobal kA5Flags = g_SceneVar3B0C;          // word: the flags below and skrith's
inline constexpr GameGlobal kA5SpareWord = g_SceneVar3B0E;      // word: cleared by the entry
inline constexpr GameGlobal kA5PendingShift = g_SceneVar3B02;   // word (signed): foreground shift, pixels
inline constexpr GameGlobal kA5WrapThreshold = g_SceneVar3B20;  // long (signed): the fg x scroll's wrap point
inline constexpr GameGlobal kA5HeldCamX = g_SceneVar3B24;       // word: the camera x the stage holds
inline constexpr GameGlobal kA5HeldCamY = g_SceneVar3B22;       // word: the camera y the stage holds
inline constexpr GameGlobal kA5CycleTable = g_SceneVar3B18;     // long: the palette-cycle table's copy
inline constexpr GameGlobal kA5ParticlePool1 = g_SceneVar3B1C;  // long: 18 particles, art kA5ArtBDef
inline constexpr GameGlobal kA5ParticlePool2 = g_SceneVar3B14;  // long: 18 particles
inline constexpr GameGlobal kA5ArtADef = g_SceneVar3B04;        // word: the sprite definition of kRomA5ArtA
inline constexpr GameGlobal kA5ArtBDef = g_SceneVar3B08;        // word: the sprite definition of kRomA5ArtB

// kA5Flags, the stage's own bits.
inline constexpr uint16_t kA5AnimSprites = 0x0002;      // bit 1: the two scene sprites alternate
inline constexpr uint16_t kA5SetUpDone = 0x0020;        // bit 5: the first frame's work is done
inline constexpr uint16_t kA5GateOpen = 0x0080;         // bit 7: type-21 segments do not block
// g_MirraneA5CamFlags.
inline constexpr uint16_t kA5Wrap = 0x0001;             // bit 0: the foreground wraps
inline constexpr int16_t kA5WrapWidth = 960;

// The two-player start's camera: the fg scroll and the held position.
inline constexpr uint16_t kA5StartScrollX = 2008, kA5StartCamX = 2032, kA5StartCamY = 1432;
inline constexpr uint16_t kSegTypeGate = 21, kSegTypePass = 22;
inline constexpr uint16_t kSegEventTest = 3;            // asked before a mover tests the segment
inline constexpr uint8_t kSegHurtKind = 5, kSegHurtDamage = 2;

}  // namespace mirrane
