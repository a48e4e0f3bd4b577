// Tarnids B1 and B2's cartridge places and stage variables (see
// tarnids_b_routines.h).  Both stages stand on the D1 background map and
// use D1's animated tiles (tarnids_d1_data.h); B1 also its sprite
// definitions and link table.  Only the addresses and values are fixed
// here; the maps, segment lists, class lists, art and fade tables are the
// cartridge's.
//
// The scene variables g_SceneVar3B02 ... g_SceneVar3B48 mean something else
// in every stage: B2's meanings are the aliases below, and no body names a
// bare g_SceneVar3Bxx.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace tarnids {

// --- Both levels ---------------------------------------------------------------------------------
inline constexpr uint32_t kRomBFgMap = 0x0ED120;
inline constexpr uint32_t kRomBBgMap = 0x0DACA6;  // D1's
inline constexpr uint16_t kBObjectSlots = 16;
inline constexpr uint16_t kBGridShift = 8;

// --- B1 ----------------------------------------------------------------------------------------
inline constexpr uint32_t kRomB1FgSegments = 0x0ECA88;
inline constexpr uint32_t kRomB1ClassList = 0x0F429A;
inline constexpr uint16_t kB1Music = 4;
inline constexpr uint16_t kB1ExitFrames = 30;

// --- B2 ----------------------------------------------------------------------------------------
inline constexpr uint32_t kRomB2FgSegments = 0x0DA60E;
inline constexpr uint32_t kRomB2ClassList = 0x0DB702;
inline constexpr uint16_t kB2NoMusic = 0xFFFF;
inline constexpr uint8_t kB2PlacementsOnBg = 1;  // its objects are placed on the background map
// A repeated entry (the escape failed once) restarts the escape song at
// load; the first entry leaves the sound alone.
inline constexpr uint16_t kB2EnteredBefore = 0x8000;  // bit 15 of g_ProgressFlags
inline constexpr uint8_t kB2Song = 96;
// Where the players start (pixels).
inline constexpr int16_t kB2StartX = 2480;
inline constexpr int16_t kB2StartY = 324;
// The camera shakes for the whole stage.
inline constexpr uint32_t kRomB2Shake = 0x0E7A94;
inline constexpr uint16_t kB2ExitFrames = 5;

// The countdown, in tenths of a second: one tick every 6 frames.
inline constexpr int16_t kB2CountdownStart = 1350;
inline constexpr uint32_t kB2TickFrames = 6;
// The sequence states (kB2Sequence).
inline constexpr uint16_t kB2SetUp = 0;     // before the first tick
inline constexpr uint16_t kB2Running = 1;   // the digits shown
inline constexpr uint16_t kB2Fading = 2;    // the time ran out: the first fade
inline constexpr uint16_t kB2White = 3;     // the white flash, every player's health 0

// The digits: one definition, tiles 0-9 the digits and tile 10 the
// separator, drawn on palette line 1 in front of everything.
inline constexpr uint32_t kRomB2DigitArt = 0x0F4D00;
inline constexpr uint16_t kB2DigitPalette = 1;
inline constexpr uint16_t kB2DigitSeparator = 10;
inline constexpr uint16_t kB2DigitAttribute = 0xA000;  // priority, palette line 1
inline constexpr uint8_t kB2DigitSize = 0;             // one cell
// Screen places (sprite coordinates, 128 added).
inline constexpr uint16_t kB2DigitsY = 0x148;
inline constexpr uint16_t kB2ThousandsX = 0x116;
inline constexpr uint16_t kB2HundredsX = 0x11E;
inline constexpr uint16_t kB2TensX = 0x126;
inline constexpr uint16_t kB2SeparatorX = 0x12D;
inline constexpr uint16_t kB2UnitsX = 0x134;

// The time-out: a fade out, then everything white and a slow fade from
// white with the exit timer running, then black and the end.
inline constexpr uint16_t kB2FadeLevel = 7;
inline constexpr uint16_t kB2AllLines = 0xFFFF;
inline constexpr uint32_t kRomB2FadeOut = 0x1FDD96;
inline constexpr uint32_t kRomB2FadeFromWhite = 0x1FDD56;
inline constexpr uint16_t kB2WhiteColour = 0x0EEE;
inline constexpr uint16_t kB2WhiteFadeWait = 60;   // uploads before the first level
inline constexpr uint16_t kB2WhiteFadeDelay = 8;   // uploads between levels
inline constexpr uint16_t kB2TimeOutFrames = 120;
inline constexpr uint32_t kPaletteColours = 64;

// The alarm: sets A, B, C, B with six steps between changes, 25 steps a
// cycle.
inline constexpr uint16_t kB2AlarmSteps = 25;
inline constexpr uint16_t kB2AlarmSetB = 6;
inline constexpr uint16_t kB2AlarmSetC = 12;
inline constexpr uint16_t kB2AlarmSetBAgain = 18;
struct AlarmColour {
    uint8_t index;                // in g_PalBase
    uint16_t set_a, set_b, set_c;
};
// Colours 0, 11 and 32 are left alone.
inline constexpr AlarmColour kB2AlarmColours[] = {
    {1, 0, 0, 0},          {2, 2, 0, 0},          {3, 4, 2, 0},          {4, 6, 4, 2},
    {5, 8, 6, 4},          {6, 10, 8, 6},         {7, 0, 0, 0},          {8, 2, 0, 0},
    {9, 4, 2, 0},          {10, 6, 4, 2},         {12, 0x8E, 0x6C, 0x4A}, {13, 0x4A, 0x48, 0x06},
    {14, 0x6E, 0x4E, 0x2E}, {15, 0x2E, 0x0C, 0x0A}, {33, 0, 0, 0},         {34, 2, 0, 0},
    {35, 4, 2, 0},         {36, 6, 4, 2},         {37, 8, 6, 4},         {38, 10, 8, 6},
    {39, 10, 8, 6},        {40, 12, 10, 8},       {41, 14, 12, 10},      {42, 6, 4, 2},
    {43, 8, 6, 4},         {44, 10, 8, 6},        {45, 12, 10, 8},       {46, 4, 2, 0},
    {47, 14, 14, 12},
};

// --- The segment types and their hooks ---------------------------------------------------------
inline constexpr uint32_t kSegTypeHurt = 21;   // B2: hurts the players it meets (D1's gates use it too)
inline constexpr uint32_t kSegTypeB1Exit = 26; // B1's exit, B2's pass-through
inline constexpr uint32_t kSegTypeB2Exit = 27; // B2's exit, B1's pass-through
inline constexpr uint16_t kSegEventTest = 3;   // the contact test: 1 means no contact
// The hurt: no attacker, a side code from where the player meets the
// segment, one point.
inline constexpr uint16_t kB2HurtRight = 6;    // the player reaches past the segment's right end
inline constexpr uint16_t kB2HurtLeft = 4;
inline constexpr uint16_t kB2HurtPastLeft = 1; // added when the player's left is inside it
inline constexpr uint16_t kB2HurtDamage = 1;

// --- What the scene variables are in B2 ----------------------------------------------------------
inline constexpr GameGlobal kB2Countdown = g_SceneVar3B02;   // word (signed): tenths of a second left
inline constexpr GameGlobal kB2Sequence = g_SceneVar3B08;    // word: kB2SetUp ... kB2White
inline constexpr GameGlobal kB2DigitTile = g_SceneVar3B06;   // word: the VRAM tile of digit 0
inline constexpr GameGlobal kB2AlarmStep = g_SceneVar3B38;   // word: 0-24
inline constexpr GameGlobal kB2AlarmSpare1 = g_SceneVar3B48; // words cleared with the alarm
inline constexpr GameGlobal kB2AlarmSpare2 = g_SceneVar3B40;
// g_FrameCounter is B2's sub-tick: it stays within 0-5.

}  // namespace tarnids
