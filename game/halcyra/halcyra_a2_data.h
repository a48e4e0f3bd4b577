// The cartridge places and record layouts of Halcyra A2 (see
// halcyra_a2_routines.h): the stage's palette and parallax, its tile and
// segment-type hooks, the retracting floor's and the zapper's class records,
// fields, art and scripts.  Only the addresses and layouts are fixed here;
// the contents are the cartridge's.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace halcyra {

// --- Halcyra A2 (scene 13) --------------------------------------------------------------------
inline constexpr uint32_t kRomA2BgPalette = 0x022BCA;       // the 16 colours of palette line 2 (also A3's)
inline constexpr uint32_t kRomA2Parallax = 0x022BEA;        // Map_InitHScroll's descriptor
inline constexpr int16_t kA2CamLimitRaise = 192;            // g_CamMaxY is raised by this many pixels
inline constexpr uint16_t kA2StartDepth = 768;              // the floors' first fall speed
inline constexpr uint32_t kA2FloorHookClass = 2;            // tile-hook class that opens a floor
inline constexpr uint32_t kA2PassSegType = 20;              // segment types with A2's hooks
inline constexpr uint32_t kA2ExitSegType = 21;
// Two scene words the stage sets at its start and reads no further.
inline constexpr GameGlobal kA2SpareDelay = g_SceneVar3B32;   // word: set to 1
inline constexpr GameGlobal kA2SpareStep = g_SceneVar3B3A;    // word: set to 0

// --- The retracting floor ($026F4A) -----------------------------------------------------------
inline constexpr uint32_t kRomRetractFloor = 0x026F4A;      // class record; its parent's at +2
inline constexpr uint32_t kRomRetractFloorArt = 0x0267EE;   // sprite definition
inline constexpr uint32_t kFloorBytes = 148;
inline constexpr uint32_t kFloorTriggered = 140;            // word: bit 0 once triggered
inline constexpr uint32_t kFloorOpening = 142;              // word: each half this far from the centre
inline constexpr uint32_t kFloorSegment = 144;              // long: its own type-19 segment, 0 none
inline constexpr uint32_t kClassTrigger = 110;              // class slot: the trigger routine
inline constexpr uint16_t kFloorKind = 0x4083;
inline constexpr uint16_t kFloorKindOpening = 0x1000;
inline constexpr uint16_t kFloorSegType = 19;
inline constexpr uint32_t kBlockShift = 13;                 // 32-px blocks from 1/256 pixels
inline constexpr int16_t kBlockPixels = 32;
inline constexpr int16_t kDepthStep = 16, kDepthLimit = 1280;
inline constexpr uint16_t kFloorDropDelay = 30;             // frames from the trigger to the drop
inline constexpr int16_t kFloorStep = 8;                    // pixels a frame (twice with g_TwoPlayerStep)
inline constexpr int16_t kFloorOpenLimit = 128;             // expires once the halves are further apart
inline constexpr int16_t kDebrisReach = 60;                 // objects nearer in y lose debris
inline constexpr uint8_t kSongFloorOpen = 222, kSongFloorDrop = 221;
// The camera's vertical margins (+64, +66): while no float fall is running
// and once a floor has dropped.
inline constexpr int16_t kIdleMarginTop = 100, kIdleMarginBottom = 145;
inline constexpr int16_t kDropMarginTop = 90, kDropMarginBottom = 95;
// The draw: 32x16 pieces (size 13), mirrored right halves, the outer
// pieces from the art's second half (tile + 8).
inline constexpr uint8_t kFloorPieceSize = 13;
inline constexpr uint16_t kPieceMirror = 0x0800;
inline constexpr uint16_t kOuterPieceTiles = 8;
inline constexpr int16_t kPieceWidth = 32;
inline constexpr int kOuterPairs = 2;
inline constexpr uint32_t kSpriteDefTileWord = 6;           // g_SpriteDefs entry: VRAM tile word

// --- The zapper ($0273F4) ---------------------------------------------------------------------
inline constexpr uint32_t kRomZapper = 0x0273F4;            // class record; its parent's at +2
inline constexpr uint32_t kRomZapperArt = 0x026FCA;         // sprite definition (palette line 1)
inline constexpr uint32_t kRomZapperScripts[3] = {0x02746A, 0x027474, 0x02747E};  // by kind
inline constexpr uint32_t kZapperBytes = 142;
inline constexpr uint32_t kZapperKind = 140;                // word: 0, 1 or 2
inline constexpr uint16_t kZapperKindFlags = 0x4082;
inline constexpr uint16_t kZapperHold = 255;                // state delay the engine holds at
inline constexpr uint16_t kZapperPalette = 1;
// The placement record's word +6: the kind.
inline constexpr uint32_t kPlaceZapperKind = 6;

}  // namespace halcyra
