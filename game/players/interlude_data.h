// The cartridge places, record layouts and constants of the interlude
// screens: the text window and its fonts, the script commands, the select
// cursor's fields that the portraits use, and the data the scene entries,
// the interlude runner and the intro read.  Only the addresses and layouts
// are fixed here; the values are the user's cartridge.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

// --- Text -------------------------------------------------------------------------------------
inline constexpr uint32_t kTextNameTable = 0xE000;   // the name table the text is written to
inline constexpr uint32_t kScreenNameTable = 0x0000; // the name table the interlude pictures use
inline constexpr uint32_t kNameRowBytes = 128;       // 64 cells a row
inline constexpr uint16_t kBlankCell = 0x86C0;       // priority, palette 0, font 0's space

// Tile words of character code c in each font: c + the font's word.
inline constexpr uint16_t kFontWords[5] = {0xE6A0, 0xE660, 0xE620, 0xE5E0, 0xE5A0};
inline constexpr int kRampFont = 4;                  // the font drawn in colour 55 while a glyph fades in

// The font art and where its five recoloured copies go.
inline constexpr uint32_t kRomFontArt = 0x063D7C;
inline constexpr struct {
    uint16_t tile, pen0, pen14, pen15;
} kFontCopies[5] = {
    {1728, 0, 14, 15}, {1664, 0, 12, 13}, {1600, 0, 10, 11}, {1536, 0, 8, 9}, {1472, 0, 7, 7},
};

inline constexpr uint32_t kRampColour = 55;          // colour of font 4
// The fade-in ramps: white to green, white to red.
inline constexpr uint16_t kRampA[6] = {0xCCC, 0xAAA, 0x8A8, 0x6A6, 0x4A4, 0x2A2};
inline constexpr uint16_t kRampB[6] = {0xCCC, 0xAAA, 0x88A, 0x66A, 0x44A, 0x22A};

// The front end's scene variables: what the scene entries ask of the
// interlude, the text cursor the printer moves, the skip state the printer,
// the intro and the player select share, and the icons' first tile.
inline constexpr GameGlobal kSceneWantsIntro = g_SceneVar3B0C;  // word: not 0 = play the intro
inline constexpr GameGlobal kIntroCountdown = g_SceneVar3B0C;   // word: the intro's countdown, the same word
inline constexpr GameGlobal kSceneWantsSelect = g_SceneVar3B0A; // word: not 0 = run the player select
inline constexpr GameGlobal kSceneScript = g_SceneVar3B14;      // long: the text script, 0 = none
inline constexpr GameGlobal kTextColumn = g_SceneVar3B04;       // word: the text cursor's column (cells)
inline constexpr GameGlobal kTextRow = g_SceneVar3B06;          // word: the text cursor's row (cells)
inline constexpr GameGlobal kSkipState = g_SceneVar3B02;        // word: a SkipState
inline constexpr GameGlobal kIconFirstTile = g_SceneVar3B10;    // word: the icon sprites' first VRAM tile

// The interlude's palette counters, three of each; the pulse runs on the
// third set and the glow on its own two words.
inline constexpr GameGlobal kInterludeCycleDelays[3] = {g_SceneVar3B34, g_SceneVar3B36, g_SceneVar3B38};
inline constexpr GameGlobal kInterludeCycleSteps[3] = {g_SceneVar3B3C, g_SceneVar3B3E, g_SceneVar3B40};
inline constexpr GameGlobal kInterludeCycleDirections[3] = {g_SceneVar3B44, g_SceneVar3B46, g_SceneVar3B48};
inline constexpr GameGlobal kInterludePulseDelay = g_SceneVar3B38;      // word (signed): frames to the next pulse step
inline constexpr GameGlobal kInterludePulseStep = g_SceneVar3B40;       // word (signed): 0-7
inline constexpr GameGlobal kInterludePulseDirection = g_SceneVar3B48;  // word: 1 or -1
inline constexpr GameGlobal kInterludeGlowFrames = g_SceneVar3B32;      // word: frames since the last glow step
inline constexpr GameGlobal kInterludeGlowStep = g_SceneVar3B3A;        // word: 0-7

// kSkipState's values.
enum SkipState : uint16_t {
    kSkipSkipped = 0,
    kSkipIntro = 1,
    kSkipArmed = 2,
    kSkipFading = 3,
    kSkipSelect = 7,
    kSkipDone = 0xFFFF,
};
inline constexpr uint16_t kSkipButtons = 0xF0;       // B, C, A, Start

// Script commands: {code, unused byte, 2-byte operand}.
inline constexpr uint32_t kScriptCommandBytes = 4;
enum ScriptCode : uint8_t {
    kCmdEnd = 0,
    kCmdCursor = 1,
    kCmdWait = 2,
    kCmdPage = 3,
    kCmdFadeOut = 4,
    kCmdPlaySong = 5,
    kCmdStopSong = 6,
    kCmdFirstText = 7,                            // codes 7-255: text in mode code - 7
};

// --- Icons ---------------------------------------------------------------------------------
inline constexpr uint32_t kRomIconDef = 0x0608E2;

// --- Portraits ---------------------------------------------------------------------------
// The select cursor fields the portraits use (the whole record is the
// player select's).
inline constexpr uint32_t kCurParams = 0;            // long: the scaler parameter record
inline constexpr uint32_t kCurImage = 4;             // long: the portrait image
inline constexpr uint32_t kCurTiles = 8;             // word: portrait tile count
inline constexpr uint32_t kCurVramTile = 10;         // word: first VRAM tile
inline constexpr uint32_t kCurPalette = 12;          // word
inline constexpr uint32_t kCurX = 14;                // long, 16.16 pixels
inline constexpr uint32_t kCurY = 18;                // long, 16.16
inline constexpr uint32_t kCurDrawW = 22;            // long, 16.16
inline constexpr uint32_t kCurDrawH = 26;            // long, 16.16
inline constexpr uint32_t kCurStepX = 30;            // long, 16.16
inline constexpr uint32_t kCurStepY = 34;
inline constexpr uint32_t kCurStepW = 38;
inline constexpr uint32_t kCurStepH = 42;
inline constexpr uint32_t kCurPriority = 48;         // byte
inline constexpr uint32_t kCurQueued = 49;           // byte: the tiles are queued to VRAM
inline constexpr uint32_t kCurChar = 60;             // byte: character 0-6, 255 none
inline constexpr uint32_t kCursorBytes = 66;
inline constexpr uint8_t kNoChar = 255;
inline constexpr int kCharacters = 7;

// A scaler image: 38-byte header (box left, top, right, bottom at +2..+5), then the pixels.
inline constexpr uint32_t kImageHeaderBytes = 38;
inline constexpr uint32_t kImageLeft = 2, kImageTop = 3, kImageRight = 4, kImageBottom = 5;

// A frame record's box in a frame table: table + 36 + 20 x frame (the
// record's size is the engine's kFrameRecordSize, game/engine/sprite_data.h).
inline constexpr uint32_t kFrameTableHeader = 36;

inline constexpr uint32_t kTagPortraitTiles = 0x0647CE;
inline constexpr uint32_t kTagPortraitImage = 0x0647CC;

// --- Characters ----------------------------------------------------------------------------
// The class records by character index: 0 brunok, 1 optrel, 2 tessan,
// 3 porvine, 4 mindra, 5 varko, 6 ferrox.
inline constexpr uint32_t kCharClassRecords[kCharacters] = {
    0x11339A, 0x11398E, 0x113894, 0x113496, 0x11359A, 0x11369A, 0x11379A,
};
inline constexpr uint16_t kPlayerStateInPlay = 0xC000;  // +4 of a player who takes part
inline constexpr uint32_t kPlayerStateWord = 4;

// --- The interlude screen and the scene entries ---------------------------------------------
inline constexpr uint32_t kRomInterludeFg = 0x05F4F4;      // the interlude level's map descriptors
inline constexpr uint32_t kRomInterludeBg = 0x05E0DA;
inline constexpr uint32_t kRomInterludeClasses = 0x0608C8; // its class list
inline constexpr uint16_t kInterludeObjects = 6;            // object slots (two more per extra player)

inline constexpr uint32_t kRomScriptTarnids = 0x0683C4;
inline constexpr uint32_t kRomScriptHalcyra = 0x068662;
inline constexpr uint32_t kRomScriptUmbrasi = 0x068828;
inline constexpr uint32_t kRomScriptThornwild = 0x068A26;
inline constexpr uint32_t kRomScriptSpace = 0x068B88;
inline constexpr uint32_t kRomScriptFinalText = 0x068DDA;
inline constexpr uint32_t kRomScriptCredits = 0x069926;
inline constexpr uint32_t kRomScriptFailure = 0x069614;

inline constexpr uint8_t kSongInterlude = 9;
inline constexpr uint8_t kSongSelect = 8;
inline constexpr uint8_t kSongTitle = 10;
inline constexpr uint16_t kNoSong = 0xFFFF;

// g_ProgressFlags.
inline constexpr uint16_t kProgressLogo = 1;
inline constexpr uint16_t kProgressGameStarted = 2;
inline constexpr uint16_t kProgressFinalTextShown = 0x4000;

// The text colours of palette line 3 (colour, value), set before a script
// or the player select runs.
inline constexpr uint16_t kTextColours[9][2] = {
    {63, 0x0A0}, {62, 0x080}, {61, 0x660}, {60, 0x862}, {59, 0x0A0},
    {58, 0x080}, {57, 0x00A}, {56, 0x008}, {49, 0x000},
};

// The game-over screen: its art, a 14 x 2 map at row 11, column 13, and its
// palette line 2; the wait for a button.
inline constexpr uint32_t kRomFailureArt = 0x063C5A;
inline constexpr uint32_t kRomFailureMap = 0x063C22;
inline constexpr uint16_t kFailureMapVram = 0x059A;
inline constexpr uint16_t kFailureMapWidth = 14, kFailureMapHeight = 2;
inline constexpr uint32_t kFailureWaitFrames = 1200;
inline constexpr uint16_t kPlayerStartHealth = 0x0700;

// --- The intro ---------------------------------------------------------------------------------
inline constexpr uint32_t kIntroFrameBytes = 500;         // the records below A7
inline constexpr uint32_t kIntroPortrait = 8;             // a SelectCursor-shaped portrait record
inline constexpr uint32_t kIntroMapBuffer = 74;
inline constexpr uint32_t kIntroSprite = 476;             // a sprite record
inline constexpr uint32_t kIntroScratchBytes = 28;

inline constexpr uint32_t kIntroImageBytes = 10838;
inline constexpr uint32_t kIntroTileBytes = 5472;
inline constexpr uint32_t kTagIntroImage = 0x066B24;
inline constexpr uint32_t kTagIntroTiles = 0x066B22;
inline constexpr uint16_t kIntroCountdownStart = 10000;
inline constexpr uint16_t kIntroCountdownTitle = 274;

// The maker's logo (12 x 4 cells) and the second logo screen (16 x 12).
inline constexpr uint32_t kRomLogoArt = 0x0640D6;
inline constexpr uint32_t kRomLogoMap = 0x064076;
inline constexpr uint16_t kLogoMapVram = 0x051C;
inline constexpr uint32_t kRomLogo2Art = 0x0637CA;
inline constexpr uint32_t kRomLogo2Map = 0x06364A;
inline constexpr uint16_t kLogo2MapVram = 0x0318;
inline constexpr uint32_t kRomLogo2Colour46 = 0x068398;   // 8 words each: the fade of colours 46 and 45
inline constexpr uint32_t kRomLogo2Colour45 = 0x0683A8;
inline constexpr uint32_t kRomLogoTexts[6] = {0x069866, 0x069886, 0x0698A6, 0x0698C6, 0x0698E6, 0x069906};
inline constexpr int kLogoTextRowSteps[6] = {1, 1, 1, 3, 1, 0};

// The title: its picture (11 x 14 cells), the zooming image and the strip.
inline constexpr uint32_t kRomTitleArt = 0x062EAE;
inline constexpr uint32_t kRomTitleMap = 0x062D7A;
inline constexpr uint16_t kTitleMapVram = 0x01AC;
inline constexpr uint16_t kTitleMapWidth = 11, kTitleMapHeight = 14;
inline constexpr uint16_t kTitlePictureTiles = 192;
inline constexpr uint32_t kRomTitleDef = 0x0618DE;        // frame 0 the title, frame 1 the strip
inline constexpr uint32_t kRomTitleBoxLeft = 0x061902;    // frame 0's box left and top
inline constexpr uint32_t kRomTitleBoxTop = 0x061903;
inline constexpr uint16_t kTitleZoomTiles = 171;
inline constexpr uint16_t kTitleStripTiles = 44;
inline constexpr uint32_t kRomTitlePalette = 0x068378;    // palette line 1
inline constexpr uint32_t kRomStripPalette = 0x068298;    // palette line 2
inline constexpr uint32_t kRomTitleLine = 0x066B04;
inline constexpr uint32_t kRomPromptA = 0x066AFE;
inline constexpr uint32_t kRomPromptB = 0x066AF8;
inline constexpr uint32_t kRomHookFadeLine2 = 0x068278;   // 16-colour rows
inline constexpr uint32_t kRomHookFadeLine1 = 0x0682B8;
inline constexpr uint32_t kIntroPromptFrames = 600;
