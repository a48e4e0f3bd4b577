// The named game variables and the cartridge data that this module's
// routines use, by their 68000 addresses.
//
// Variables are work RAM and are spelt $FFFFxxxx, as the 68000 code's short
// absolute addresses sign-extend; a body reaches one with
// zn::host(g_Name) and reads and writes it with the checked accessor of its
// width (runtime/memory.h):
//
//     zn::store16(zn::host(g_SceneIndex), index);
//     int16_t index = m68k::sx16(zn::load16(zn::host(g_SceneIndex)));
//
// The cartridge's data is read in place in the ROM image (zn::host of its
// address).  Its values are the user's cartridge; only the addresses and
// layouts are fixed.
#pragma once

#include <cstdint>

// --- System variables (power-on) ------------------------------------------------------
inline constexpr uint32_t g_ExtIntMode = 0xFFFFFFFE;         // byte: non-zero enables the external interrupt
inline constexpr uint32_t g_VdpReg11 = 0xFFFFFFFC;           // word: VDP register 11 command word
inline constexpr uint32_t g_VdpReg1 = 0xFFFFE4B8;            // word: VDP register 1 command word (bit 6 display)
inline constexpr uint32_t g_SndMute = 0xFFFFE954;            // byte: non-zero silences every sound command
inline constexpr uint32_t g_VBlankHook = 0xFFFFC7EC;         // long: engine routine run at every V-blank
inline constexpr uint32_t g_VBlankCount = 0xFFFFC7F0;        // long: V-blanks counted
inline constexpr uint32_t g_HeapTop = 0xFFFFCD74;            // long: next free address of the game heap
inline constexpr uint32_t g_InLevelLoop = 0xFFFFC942;        // byte
inline constexpr uint32_t g_FrameTick = 0xFFFFC7F8;          // byte: set at every V-blank
inline constexpr uint32_t g_FrameUpdated = 0xFFFFC7F4;       // byte: the game frame has been uploaded
inline constexpr uint32_t g_DemoActive = 0xFFFFC7E6;         // byte: an attract demo plays
inline constexpr uint32_t g_ActionButtonMasks = 0xFFFFC7C0;  // 7 bytes: the selected button layout row
inline constexpr uint32_t g_DmaQueueCount = 0xFFFFFA4C;      // word: queued DMA transfers
inline constexpr uint32_t g_VdpCmdLo = 0xFFFFFA48;           // word
inline constexpr uint32_t g_VdpCmdHi = 0xFFFFFA4A;           // word

// --- Scene table and scene runner -------------------------------------------------------
inline constexpr uint32_t g_SceneTable = 0xFFFFF3AE;         // 52 SceneEntry records of 8 bytes
inline constexpr uint32_t g_SceneCount = 0xFFFFF3AC;         // byte: entries in use
inline constexpr uint32_t g_SceneIndex = 0xFFFFCC64;         // word (signed): the scene to run next; -1 asks for a demo
inline constexpr uint32_t g_SceneIndexSet = 0xFFFFC93E;      // byte: g_SceneIndex already names the next scene
inline constexpr uint32_t g_ResumeSceneIndex = 0xFFFFC66E;   // word (signed): scene to return to after a player select
inline constexpr uint32_t g_AttractDemoNum = 0xFFFFC670;     // word: the next attract demo, 0-3
inline constexpr uint32_t g_DemoInput = 0xFFFFC7E2;          // long: the demo's recorded input (ROM)
inline constexpr uint32_t g_DemoSkipped = 0xFFFFC93A;        // byte: the level loop cut the demo short
inline constexpr uint32_t g_ProgressFlags = 0xFFFFC5A2;      // word: bit 1 after a skipped demo
inline constexpr uint32_t g_ScenePreLoadHook = 0xFFFFC918;   // long: routine value
inline constexpr uint32_t g_ScenePostLoadHook = 0xFFFFC914;  // long: routine value
inline constexpr uint32_t g_Unk38B0 = 0xFFFFC950;            // long
inline constexpr uint32_t g_StartEndsScene = 0xFFFFC94A;     // byte
inline constexpr uint32_t g_SegFlag38C4 = 0xFFFFC93C;        // byte
inline constexpr uint32_t g_Unk38AC = 0xFFFFC954;            // word
inline constexpr uint32_t g_Unk3B00 = 0xFFFFC700;            // word

// The scene-number bytes the registration stores (one per scene routine).
inline constexpr uint32_t g_ScnFinalText = 0xFFFFC672;
inline constexpr uint32_t g_ScnFailure = 0xFFFFC674;
inline constexpr uint32_t g_ScnLogoAndDemo = 0xFFFFC676;
inline constexpr uint32_t g_ScnPlayerSelect = 0xFFFFC678;
inline constexpr uint32_t g_ScnCredits = 0xFFFFC67A;
inline constexpr uint32_t g_ScnCognaraMirrane = 0xFFFFC67C;
inline constexpr uint32_t g_ScnCognaraSpace = 0xFFFFC67E;
inline constexpr uint32_t g_ScnCognaraThornwild = 0xFFFFC680;
inline constexpr uint32_t g_ScnCognaraUmbraSi = 0xFFFFC682;
inline constexpr uint32_t g_ScnCognaraHalcyra = 0xFFFFC684;
inline constexpr uint32_t g_ScnCognaraTarnids = 0xFFFFC686;
inline constexpr uint32_t g_ScnTarnidsB2 = 0xFFFFC688;
inline constexpr uint32_t g_ScnTarnidsA1 = 0xFFFFC68A;
inline constexpr uint32_t g_ScnTarnidsB1 = 0xFFFFC68C;
inline constexpr uint32_t g_ScnTarnidsD1 = 0xFFFFC68E;
inline constexpr uint32_t g_ScnSiberiaB1 = 0xFFFFC690;
inline constexpr uint32_t g_ScnMirraneA5 = 0xFFFFC692;
inline constexpr uint32_t g_ScnMirraneA2 = 0xFFFFC694;
inline constexpr uint32_t g_ScnMirraneA1 = 0xFFFFC696;
inline constexpr uint32_t g_ScnSpaceA1 = 0xFFFFC698;
inline constexpr uint32_t g_ScnSpaceB1 = 0xFFFFC69A;
inline constexpr uint32_t g_ScnThornwildA4 = 0xFFFFC69C;
inline constexpr uint32_t g_ScnThornwildA3 = 0xFFFFC69E;
inline constexpr uint32_t g_ScnThornwildA2 = 0xFFFFC6A0;
inline constexpr uint32_t g_ScnThornwildB1 = 0xFFFFC6A2;
inline constexpr uint32_t g_ScnThornwildC1 = 0xFFFFC6A6;
inline constexpr uint32_t g_ScnUmbraSiA2 = 0xFFFFC6A8;
inline constexpr uint32_t g_ScnUmbraSiA1 = 0xFFFFC6AA;
inline constexpr uint32_t g_ScnUmbraSiB2 = 0xFFFFC6AC;
inline constexpr uint32_t g_ScnHalcyraA4 = 0xFFFFC6AE;
inline constexpr uint32_t g_ScnHalcyraA3 = 0xFFFFC6B0;
inline constexpr uint32_t g_ScnHalcyraA2 = 0xFFFFC6B2;
inline constexpr uint32_t g_ScnHalcyraB2 = 0xFFFFC6B4;
inline constexpr uint32_t g_ScnHalcyraB1 = 0xFFFFC6B6;

// --- Players as the scene runner sees them ------------------------------------------------
inline constexpr uint32_t g_Player1 = 0xFFFFEAA8;            // PlayerRecord, 188 bytes
inline constexpr uint32_t g_Player2 = 0xFFFFE9B8;            // PlayerRecord, 188 bytes
inline constexpr uint32_t g_P1CharIndex = 0xFFFFC644;        // byte: 0-6, 255 = not in the game
inline constexpr uint32_t g_P2CharIndex = 0xFFFFC645;
inline constexpr uint32_t g_P1Health = 0xFFFFC66C;           // word (signed): health carried between scenes
inline constexpr uint32_t g_P2Health = 0xFFFFC66A;
inline constexpr uint32_t g_P1Lives = 0xFFFFC958;            // word
inline constexpr uint32_t g_P2Lives = 0xFFFFC956;
inline constexpr uint32_t g_P1VramTile = 0xFFFFC64E;         // word
inline constexpr uint32_t g_P2VramTile = 0xFFFFC64C;         // word
inline constexpr uint32_t g_PlayerTiles = 0xFFFFC64A;        // word: VRAM tiles reserved per player

// Fields of a PlayerRecord (offsets).
inline constexpr uint32_t kPlayerClass = 0;                  // long: character record, 0 = none
inline constexpr uint32_t kPlayerState = 4;                  // word: state word
inline constexpr uint32_t kPlayerHealth = 104;               // word (signed)

// --- Level-load defaults and shared art ------------------------------------------------
inline constexpr uint32_t g_HScrollFreeTile = 0xFFFFE4BE;    // word
inline constexpr uint32_t g_HScrollFreeCount = 0xFFFFE4BC;   // word
inline constexpr uint32_t g_VramTileLimit = 0xFFFFE4BA;      // word
inline constexpr uint32_t g_BBoard = 0xFFFFE55A;             // long
inline constexpr uint32_t g_SyncPool = 0xFFFFE55E;           // long
inline constexpr uint32_t g_FloatFallSpeed = 0xFFFFC706;     // word
inline constexpr uint32_t g_VramTileCursor = 0xFFFFCC68;     // word: next free VRAM tile
inline constexpr uint32_t g_FxTileBase = 0xFFFFC648;         // word
inline constexpr uint32_t g_HitSparkSpr = 0xFFFFE9A4;        // SpriteRecord, 20 bytes
inline constexpr uint32_t g_FluxBombSpr = 0xFFFFE798;        // SpriteRecord, 20 bytes

// --- Palettes ----------------------------------------------------------------------------
inline constexpr uint32_t g_PalBase = 0xFFFFC880;            // 64 colour words, four lines of 16
inline constexpr uint32_t g_PalBaseDirty = 0xFFFFC7FA;       // byte: upload g_PalBase at the next V-blank

// --- Pads ---------------------------------------------------------------------------------
inline constexpr uint32_t g_PadLayout = 0xFFFFC95A;          // word: row of the button-layout table
inline constexpr uint32_t g_PadMaskMode = 0xFFFFC650;        // words: the button masks
inline constexpr uint32_t g_PadMaskZ = 0xFFFFC652;
inline constexpr uint32_t g_PadMaskY = 0xFFFFC654;
inline constexpr uint32_t g_PadMaskX = 0xFFFFC656;
inline constexpr uint32_t g_PadMaskA = 0xFFFFC658;
inline constexpr uint32_t g_PadMaskB = 0xFFFFC65A;
inline constexpr uint32_t g_PadMaskC = 0xFFFFC65C;
inline constexpr uint32_t g_PadMaskUpDown = 0xFFFFC65E;
inline constexpr uint32_t g_PadMaskDown = 0xFFFFC660;
inline constexpr uint32_t g_PadMaskUp = 0xFFFFC662;
inline constexpr uint32_t g_PadMaskLeftRight = 0xFFFFC664;
inline constexpr uint32_t g_PadMaskRight = 0xFFFFC666;
inline constexpr uint32_t g_PadMaskLeft = 0xFFFFC668;
inline constexpr uint32_t g_Pad1Raw = 0xFFFFFA58;            // word: GamePadWord of the last V-blank
inline constexpr uint32_t g_Pad2Raw = 0xFFFFFA5A;

// --- Random numbers -----------------------------------------------------------------------
inline constexpr uint32_t g_RandIdx1 = 0xFFFFFA4E;           // words: byte offsets into the three tables
inline constexpr uint32_t g_RandIdx2 = 0xFFFFFA50;
inline constexpr uint32_t g_RandIdx3 = 0xFFFFFA52;
inline constexpr uint32_t g_RandPrev = 0xFFFFFA54;           // word: the last result before masking
inline constexpr uint32_t g_RandPrev2 = 0xFFFFFA56;          // word: the result before that

// --- Scroll and parallax -------------------------------------------------------------------
inline constexpr uint32_t g_ParallaxDesc = 0xFFFFC7BC;       // long: parallax descriptor, 0 = none
inline constexpr uint32_t g_ParallaxBands = 0xFFFFF9BA;      // 4 bytes per band
inline constexpr uint32_t g_HScrollBuf = 0xFFFFF63A;         // 224 entries of 4 bytes
inline constexpr uint32_t g_FgScrollX = 0xFFFFC73E;          // words
inline constexpr uint32_t g_FgScrollY = 0xFFFFC73C;
inline constexpr uint32_t g_BgScrollY = 0xFFFFC738;
inline constexpr uint32_t g_FgScrollAdjY = 0xFFFFC72C;
inline constexpr uint32_t g_BgScrollBaseY = 0xFFFFCD60;

// --- Unpacking -----------------------------------------------------------------------------
inline constexpr uint32_t g_SceneVar3B04 = 0xFFFFC6FC;       // word: rows left in the masked mode's tile
inline constexpr uint32_t g_SceneVar3B06 = 0xFFFFC6FA;       // word: index of the masked mode's tile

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
