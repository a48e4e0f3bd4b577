// The Thornwild hazards' cartridge places, records and numbers (see
// thornwild_hazards_routines.h).
#pragma once

#include <cstdint>

#include "game/thornwild/thornwild_sprite_bits.h"

namespace thornwild {

// Self-drawn sprites: entries are written with 128 added to the screen
// position; the widened view lets a sprite in while
// -32 - ws_left_extent() < x < 320 + ws_right_extent().
inline constexpr int32_t kSpriteOffset = 128;
inline constexpr int32_t kViewLeftReach = 32;
inline constexpr int32_t kViewWidthPx = 320;
inline constexpr uint8_t kSize32x32 = 15;    // size byte: 4 x 4 cells
inline constexpr uint16_t kAttrPalette3 = 0x6000;
inline constexpr uint16_t kTilesPer32x32 = 16;

// --- Spike ball ---------------------------------------------------------------------------
inline constexpr uint32_t kRomSpikeBallClass = 0x0BF820;
inline constexpr uint32_t kRomSpikeBallArt = 0x0D1464;
inline constexpr uint16_t kSpikeBallArtPalette = 3;
inline constexpr uint32_t kSpikeBallBytes = 144;
inline constexpr uint16_t kSpikeBallKind = 0x4082;
inline constexpr uint32_t kSpikePhase = 140;      // byte
inline constexpr uint32_t kSpikeCycleMask = 141;  // byte: (1 << n) - 1
inline constexpr uint32_t kSpikeOutFrames = 142;  // byte: frames of each cycle with the spikes out
inline constexpr uint32_t kPlaceSpikeExponent = 6, kPlaceSpikeTimeOut = 8, kPlaceSpikePhase = 10;
inline constexpr int16_t kSpikeDefaultExponent = 6;
inline constexpr uint8_t kSpikeDamage = 1;
inline constexpr int32_t kSpikeHalfWidth = 16;
inline constexpr int32_t kSpikeTopLimit = -15, kSpikeBottomLimit = 239;
inline constexpr int32_t kSpikeSpriteY = 112;   // the centre 16 px below the entry's top, plus 128

// --- Hazard strip -------------------------------------------------------------------------
inline constexpr uint32_t kRomHazardStripClass = 0x0BFCE4;
inline constexpr uint32_t kRomHazardStripFrames = 0x0D18CA;
inline constexpr uint32_t kHazardStripBytes = 154;
inline constexpr uint16_t kHazardStripKind = 0x408A;
inline constexpr uint32_t kStripClass140 = 140;   // word, cleared
inline constexpr uint32_t kStripCount = 142;      // byte: copies drawn, 1 to 5
inline constexpr uint16_t kStateHeld = 255;

// --- Swamp platform -----------------------------------------------------------------------
inline constexpr uint32_t kRomSwampPlatformClass = 0x0C005A;
inline constexpr uint32_t kRomSwampPlatformArt = 0x0D2CE6;
inline constexpr uint16_t kSwampPlatformArtPalette = 3;
inline constexpr uint32_t kSwampPlatformBytes = 156;
inline constexpr uint16_t kSwampPlatformKind = 0x0283;
inline constexpr uint32_t kSwampPhase = 140;      // word: frames
inline constexpr uint32_t kSwampAttribute = 152;  // word: the left sprite's; the right one 16 tiles on
inline constexpr uint32_t kSwampClass154 = 154;   // byte, cleared
inline constexpr uint32_t kSwampShift = 155;      // byte: scales the wave down
inline constexpr uint32_t kPlaceSwampStart = 4, kPlaceSwampPhase = 6, kPlaceSwampShift = 8;
inline constexpr uint32_t kFgDescCeilingRow = 4;  // word of the foreground descriptor
inline constexpr int32_t kSwampCeilingInset = 26;
inline constexpr int32_t kSwampWaveTop = 128;
inline constexpr int32_t kSwampSpriteY = 96;      // the bottom 32 px below the top, plus 128

// --- Path flyer ---------------------------------------------------------------------------
inline constexpr uint32_t kRomPathFlyerClass = 0x0C0CEA;
inline constexpr uint32_t kRomPathFlyerParams = 0x114E78;
inline constexpr uint32_t kRomPathFlyerFrames = 0x0D2FFA;
inline constexpr uint32_t kPathFlyerBytes = 180;
inline constexpr uint16_t kPathFlyerKind = 0x4080;
inline constexpr uint32_t kParamsHealth = 2;      // byte of the parameter record
inline constexpr uint32_t kFlyerParams = 140;     // long
inline constexpr uint32_t kFlyerTarget = 150;     // long: the nearest player when the path started
inline constexpr uint32_t kFlyerPath = 164;       // long: path table
inline constexpr uint32_t kFlyerStep = 168;       // word
inline constexpr uint32_t kFlyerLimit = 170;      // word
inline constexpr uint32_t kFlyerFrameShift = 174; // byte
inline constexpr uint32_t kFlyerDelay = 175;      // byte
inline constexpr uint32_t kFlyerShiftX = 176;     // byte
inline constexpr uint32_t kFlyerShiftY = 177;     // byte
inline constexpr uint32_t kFlyerSelector = 178;   // byte
inline constexpr uint32_t kFlyerClass179 = 179;   // byte, cleared
inline constexpr uint32_t kPlaceFlyerX = 2, kPlaceFlyerY = 4, kPlaceFlyerPath = 6, kPlaceFlyerDelay = 8,
                          kPlaceFlyerScaleX = 10, kPlaceFlyerScaleY = 12;
inline constexpr uint8_t kFlyerScaleBase = 8;
inline constexpr uint8_t kFlyerFrameShiftInit = 2;
inline constexpr int32_t kFlyerDeadZone = 20 * 256;
// Path tables by selector (1-5; any other selector takes the first).
inline constexpr uint32_t kRomFlyerPaths[6] = {0x0C00D6, 0x0C0312, 0x0C050C, 0x0C064A, 0x0C0788, 0x0C0958};

}  // namespace thornwild
