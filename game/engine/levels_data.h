// The levels module's cartridge data and record layouts: the scene table,
// the map descriptors' fields the level loader reads, the camera's class
// record, the seven character records and their spawn routines, the HUD's
// art and sprites, and the pause sign and button codes.
#pragma once

#include <cstdint>

// --- The scene table ----------------------------------------------------------------------------
inline constexpr uint32_t kSceneEntryBytes = 8;  // +0 long name, +4 long routine
inline constexpr uint32_t kSceneEntries = 52;    // the room of g_SceneTable

// --- Map descriptors (ROM) ----------------------------------------------------------------------
inline constexpr uint32_t kDescWidth = 2;       // word: cells
inline constexpr uint32_t kDescHeight = 4;      // word: cells
inline constexpr uint32_t kDescPalette = 16;    // word: offset of its palette line
inline constexpr uint32_t kDescPlacements = 18; // word: offset of its placement list
inline constexpr uint32_t kSegTypeHookCount = 37;
inline constexpr uint32_t kTileHookCount = 8;

// --- Character records (ROM) and the players ------------------------------------------------------
inline constexpr uint32_t kRomTessan = 0x113894;
inline constexpr uint32_t kRomVarko = 0x11369A;
inline constexpr uint32_t kRomFerrox = 0x11379A;
inline constexpr int32_t kFerroxIndex = 6;
inline constexpr uint16_t kStartHealth = 0x700;
inline constexpr uint16_t kLowHealth = 0x200;
inline constexpr uint32_t kP2AsEnemyPalette = 0x03;  // +46 bits 0-1: palette line 3
inline constexpr uint8_t kSpriteOnTop = 0x04;        // +46 bit 2: priority

// --- HUD art (ROM) and its VRAM places ------------------------------------------------------------
inline constexpr uint32_t kRomHudPanelP1 = 0x15B2F4;  // 512 bytes
inline constexpr uint32_t kRomHudPanelP2 = 0x15B4F4;  // 512 bytes
inline constexpr uint32_t kRomHudPanelEmpty = 0x15C0F4;  // 320 bytes
inline constexpr uint32_t kRomHudHealthBars = 0x15BBF4;  // 10 frames of 128 bytes
inline constexpr uint32_t kRomHudMeters = 0x15B6F4;      // 10 frames of 128 bytes
inline constexpr uint16_t kHudPanelBytes = 512;
inline constexpr uint16_t kHudEmptyBytes = 320;
inline constexpr uint16_t kHudFrameBytes = 128;
inline constexpr uint16_t kVramPanelP1 = 0xFD00;
inline constexpr uint16_t kVramPanelP2 = 0xFA00;
inline constexpr uint16_t kVramHealthP1 = 0xFF80;
inline constexpr uint16_t kVramHealthP2 = 0xFC00;
inline constexpr uint16_t kVramMeterP1 = 0xFF00;
inline constexpr uint16_t kVramMeterP2 = 0xFC80;

// The sprites the level frame puts for the HUD (sprite space: screen + 128).
struct HudSprite {
    uint16_t y;
    uint8_t size;
    uint16_t attribute;
    int16_t x;
};
inline constexpr HudSprite kHudPanelP1 = {306, 0xF, 0xA7E8, 165};
inline constexpr HudSprite kHudMeterP1 = {307, 0x7, 0xA7F8, 143};
inline constexpr HudSprite kHudMeterP1Short = {307, 0x3, 0xA7FC, 151};
inline constexpr HudSprite kHudPanelP2 = {306, 0xF, 0xA7D0, 378};
inline constexpr HudSprite kHudMeterP2 = {307, 0x7, 0xA7E0, 417};
inline constexpr HudSprite kHudMeterP2Short = {307, 0x3, 0xA7E0, 417};
inline constexpr HudSprite kHudJoinLeft = {328, 0xC, 0xA7D0, 365};
inline constexpr HudSprite kHudJoinRight = {328, 0xC, 0xA7D4, 401};
inline constexpr HudSprite kHudFiller = {28, 0x0, 0x0000, 28};

// --- The level's display --------------------------------------------------------------------------
inline constexpr uint16_t kVdpDisplayOn = 0x0040;
inline constexpr uint16_t kVdpWindowX = 0x9100;     // window plane at column 0
inline constexpr uint16_t kVdpWindowY = 0x929C;     // window plane from row 28: off
inline constexpr uint16_t kVdpScrollSize = 0x9001;  // planes of 64 x 32 cells
inline constexpr uint16_t kFadeIn = 0;
inline constexpr uint16_t kFadeOut = 7;
inline constexpr uint16_t kAllLines = 0xFFFF;
inline constexpr uint16_t kStartButton = 0x80;

// --- The pause ------------------------------------------------------------------------------------
inline constexpr uint32_t kRomPauseSignDef = 0x112FD8;
inline constexpr uint16_t kPauseSignTile = 1940;
inline constexpr HudSprite kPauseSign[2] = {{180, 5, 0xA794, 256}, {180, 13, 0xA798, 272}};
// Pad 2's raw word that selects the first set of button codes: all four
// directions at once, which no standard pad produces.
inline constexpr uint16_t kPauseCodePad2Combo = 0x000F;
inline constexpr uint8_t kCodeEnd = 255;
