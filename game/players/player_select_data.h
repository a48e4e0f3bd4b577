// The player select's records and the cartridge data its routines read:
// the cursor record every player's panel and chooser share, the chooser's
// and panel's own fields, and the ROM places of the icon positions, the
// labels, the class records and the characters' select data.  Only the
// addresses and layouts are fixed; the values are the user's cartridge.
#pragma once

#include <cstdint>

#include "game/players/interlude_data.h"
#include "runtime/zarn2_globals.h"

// The select's scene variables (with those of interlude_data.h).
inline constexpr GameGlobal kP1Cursor = g_SceneVar3B28;        // long: player 1's SelectCursor
inline constexpr GameGlobal kP2Cursor = g_SceneVar3B2C;        // long: player 2's SelectCursor
inline constexpr GameGlobal kIconCount = g_SceneVar3B0E;       // word: icons in the position list
inline constexpr GameGlobal kIconPositions = g_SceneVar3B30;   // long: the list's first (x, y) pair

// --- SelectCursor: 66 bytes, one per player ------------------------------------------------
// Players 1-2's lie on the 68000 stack while the select runs, players 3-4's
// at $FE0300.  The portrait's fields (+0 to +49, +60) are those of
// interlude_data.h (kCurParams, kCurImage, kCurTiles, kCurVramTile,
// kCurPalette, kCurX, kCurY, kCurDrawW/H, kCurStepX/Y/W/H, kCurPriority,
// kCurQueued, kCurChar); the rest are the select's.
inline constexpr uint32_t kCurWait = 46;        // word: frames before a requested change is shown
inline constexpr uint32_t kCurInFlight = 50;    // byte: the chooser draws the portrait
inline constexpr uint32_t kCurChange = 51;      // byte: a change of character is requested
inline constexpr uint32_t kCurBusy = 52;        // byte
inline constexpr uint32_t kCurHold = 53;        // byte: sprite hidden; Left/Right wait for the delay
inline constexpr uint32_t kCurIconX = 54;       // word: icon position, pixels (-200 parked)
inline constexpr uint32_t kCurIconY = 56;       // word
inline constexpr uint32_t kCurDelay = 58;       // byte: repeat delay of Left and Right
inline constexpr uint32_t kCurRequest = 61;     // byte: requested character, 255 none
inline constexpr uint32_t kCurIcon = 62;        // byte: icon number of the cursor sprite
inline constexpr uint32_t kCurPlayer = 63;      // byte: player 1-4
inline constexpr uint32_t kCurReady = 64;       // byte: the choice is confirmed

inline constexpr uint8_t kFerroxChar = 6;
inline constexpr int16_t kParked = -200;
inline constexpr uint8_t kRepeatDelay = 10;
inline constexpr uint8_t kRestFrames = 30;

// --- The chooser object (166 bytes) ----------------------------------------------------------
inline constexpr uint32_t kChooserSize = 166;
inline constexpr uint32_t kChCursor = 140;      // long: the player's SelectCursor
inline constexpr uint32_t kChEndX = 144;        // word: swoop end point, pixels
inline constexpr uint32_t kChEndY = 146;
inline constexpr uint32_t kChStartX = 148;      // word: swoop start point
inline constexpr uint32_t kChStartY = 150;
inline constexpr uint32_t kChFrames = 152;      // word: swoop frames left; -1/-2 Ferrox's pick
inline constexpr uint32_t kChPortraitDx = 154;  // word: portrait offset from the select frame
inline constexpr uint32_t kChPortraitDy = 156;
inline constexpr uint32_t kChPortraitW = 158;   // word: portrait width and height
inline constexpr uint32_t kChPortraitH = 160;
inline constexpr uint32_t kChColumn = 162;      // word: column x
inline constexpr uint32_t kChSelectFrame = 164; // word: select-frame index, 255 none
inline constexpr uint16_t kChKindFlags = 0x1080;
inline constexpr uint8_t kChFlipX = 0x10;
inline constexpr uint8_t kChShown = 0x80;
inline constexpr uint16_t kSwoopFrames = 8;
inline constexpr uint16_t kFerroxShotSound = 124;

// (The chooser reads and writes a ScalerParams record by the fields of
// game/engine/sprite_data.h: kScSrcWidth, kScWidth, kScMirrorX, ...)
// A frame record's portrait offsets (signed bytes) in a frame table.
inline constexpr uint32_t kFrameBoxLeft = 36;
inline constexpr uint32_t kFrameBoxTop = 37;
inline constexpr uint32_t kFrameBoxRight = 38;

// --- The panel object (144 bytes) ------------------------------------------------------------
inline constexpr uint32_t kPanelSize = 144;
inline constexpr uint32_t kPaCursor = 140;      // long: the player's SelectCursor

// Pad bits of the game's pad words.
inline constexpr uint16_t kPadLeft = 0x0004;
inline constexpr uint16_t kPadRight = 0x0008;
inline constexpr uint16_t kPadStart = 0x0080;

// --- Cartridge data --------------------------------------------------------------------------
inline constexpr uint32_t kRomStackTop = 0x000000;      // long: the initial stack pointer
inline constexpr uint32_t kCursorFrameBelowSp = 220;    // player 1's cursor below the initial SP
inline constexpr uint32_t kCursorFrameSpare = 26;       // bytes reserved below player 1's cursor
inline constexpr uint32_t kRomPositionsAll = 0x06825A;  // SelectPositionList: count, unused, (x, y) pairs
inline constexpr uint32_t kRomPositionsSix = 0x06826A;  // the same without Ferrox
inline constexpr uint32_t kRomLabelP1 = 0x065DAA;       // texts (0-terminated)
inline constexpr uint32_t kRomLabelP2 = 0x065D9E;
inline constexpr uint32_t kRomLivesP1 = 0x065D96;
inline constexpr uint32_t kRomLivesP2 = 0x065D8E;
inline constexpr uint32_t kRomReadyP1 = 0x06824E;
inline constexpr uint32_t kRomReadyP2 = 0x068242;
inline constexpr uint32_t kRomChooserClass = 0x06A05C;  // class records; spawn slot at +14
inline constexpr uint32_t kRomPanelClass = 0x06A0D8;
inline constexpr uint32_t kClassStartSlot = 62;

// Per character (0 brunok, 1 optrel, 2 tessan, 3 porvine, 4 mindra, 5 varko, 6 ferrox).
inline constexpr uint32_t kRomStandScripts[7] = {0x182932, 0x1E19CA, 0x1CEC5C, 0x1A5F46,
                                                 0x1B8E7A, 0x1963A2, 0x1CD6E6};
inline constexpr uint32_t kRomPickedScripts[7] = {0x182954, 0x1E1C60, 0x1CECBE, 0x1A601E,
                                                  0x1B8EC4, 0x196410, 0x1CD6F6};
inline constexpr uint32_t kRomSelectRecords[7] = {0x182A16, 0x1E2A52, 0x1CEE64, 0x1A6180,
                                                  0x1B9002, 0x1964F4, 0x1CD99C};
inline constexpr uint32_t kSelRecPickSound = 44;        // byte: 255 = none
inline constexpr uint32_t kSelRecIdleThreshold = 38;    // word
inline constexpr uint32_t kSelRecIdleScript = 68;       // word: offset of the idle script from the record
inline constexpr uint32_t kRomFerroxShotScript = 0x1CD776;   // Ferrox's pick with the idles on
inline constexpr uint32_t kRomFerroxAfterShot = 0x1CD780;

// Sprite attributes of the lives counts (two players).
inline constexpr uint16_t kLivesY = 326;
inline constexpr uint16_t kLivesTextAttrP1 = 0x66A0;
inline constexpr uint16_t kLivesDigitAttrP1 = 0x66D0;
inline constexpr uint16_t kLivesTextAttrP2 = 0x6660;
inline constexpr uint16_t kLivesDigitAttrP2 = 0x6690;
