// The cartridge data that this module's routines read, by its 68000
// addresses, and the record fields they use.  The data's values are the
// user's cartridge; only the addresses and layouts are fixed.  A body reads
// it in place in the ROM image through zn::host of the address.
//
// The game's variables are the named globals of runtime/zarn2_globals.h:
// each stands for its place in work RAM and goes straight to the checked
// accessors (zn::store16(g_SceneIndex, index)).
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

// Fields of a PlayerRecord (offsets).
inline constexpr uint32_t kPlayerClass = 0;                  // long: character record, 0 = none
inline constexpr uint32_t kPlayerState = 4;                  // word: state word
inline constexpr uint32_t kPlayerHealth = 104;               // word (signed)

// --- Cartridge data ------------------------------------------------------------------------
inline constexpr uint32_t kRomInitialSp = 0x000000;          // long: the reset vector's stack pointer
inline constexpr uint32_t kRomVBlankRoutine = 0x000210;      // long: the game's V-blank routine
inline constexpr uint32_t kRomHBlankRoutine = 0x000214;      // long: the game's H-blank routine
inline constexpr uint32_t kRomStartupTable = 0x1F443C;       // the hardware start-up table
inline constexpr uint32_t kRomPadLayouts = 0x1FDDD6;         // button layouts, rows of 8 signed bytes
inline constexpr uint32_t kRomRandTable1 = 0x1600CA;         // random tables of words
inline constexpr uint32_t kRomRandTable2 = 0x1602C8;
inline constexpr uint32_t kRomRandTable3 = 0x160402;
inline constexpr uint32_t kRomFadePhase1 = 0x15FBBE;         // intro palette effect sequences
inline constexpr uint32_t kRomFadePhase2 = 0x15FBEC;
inline constexpr uint32_t kRomFadePhase3 = 0x15FC0A;
inline constexpr uint32_t kRomFadePhase4 = 0x15FC26;
inline constexpr uint32_t kRomPlayersPal1 = 0x159BA8;        // 16 colours: palette line 1 of every level
inline constexpr uint32_t kRomPlayersPal3 = 0x159BC8;        // 16 colours: palette line 3 of every level
inline constexpr uint32_t kRomFxSpriteDef = 0x114E88;        // sprite definitions of the shared effects
inline constexpr uint32_t kRomHitSparkDef = 0x182690;
inline constexpr uint32_t kRomFluxBombDef = 0x14DB16;
inline constexpr uint32_t kRomSoundTables[4] = {0x1618BC, 0x163BF2, 0x1641BE, 0x17B8AA};
// Character class records (attract demos).
inline constexpr uint32_t kRomBrunok = 0x11339A;
inline constexpr uint32_t kRomPorvine = 0x113496;
inline constexpr uint32_t kRomMindra = 0x11359A;
inline constexpr uint32_t kRomOptrel = 0x11398E;
// The recorded pad input of the four attract demos.
inline constexpr uint32_t kRomDemoInput0 = 0x159D84;
inline constexpr uint32_t kRomDemoInput1 = 0x159CFC;
inline constexpr uint32_t kRomDemoInput2 = 0x159C86;
inline constexpr uint32_t kRomDemoInput3 = 0x159BE8;

// Nemesis unpacking: the code table has an entry for each 8-bit prefix of
// the stream, and the tile set of the masked row writer has a bit for each
// of VRAM's 2,048 tiles (the set of Map_LoadTiles).
inline constexpr uint32_t kNemTableEntries = 256;
inline constexpr uint32_t kNemMaskTiles = 2048;
