// The bubbles' cartridge places, records and numbers (see
// thornwild_bubbles_routines.h).
#pragma once

#include <cstdint>

namespace thornwild {

// --- Bubble emitter -----------------------------------------------------------------------
inline constexpr uint32_t kRomBubbleEmitterClass = 0x0AAFA8;
inline constexpr uint32_t kBubbleEmitterBytes = 166;
inline constexpr uint16_t kBubbleEmitterKind = 0x408B;
inline constexpr uint32_t kEmitterClass148 = 148, kEmitterClass150 = 150;  // words, cleared
inline constexpr uint32_t kEmitterDirection = 152;  // word: handed to the bubbles
inline constexpr uint32_t kEmitterSpeed = 154;      // word: speed index handed to the bubbles
inline constexpr uint32_t kEmitterInterval = 156;   // word: frames between emissions
inline constexpr uint32_t kEmitterBurst = 158;      // word (signed): bubbles a burst
inline constexpr uint32_t kEmitterBurstsLeft = 160; // word (signed): of the current B1 cycle
inline constexpr uint32_t kEmitterCycle = 162;      // word: bursts a B1 cycle
inline constexpr uint32_t kEmitterPause = 164;      // word: frames of the pause after a B1 cycle
inline constexpr uint32_t kPlaceEmitterDirection = 6, kPlaceEmitterSpeed = 8, kPlaceEmitterInterval = 10,
                          kPlaceEmitterBurst = 12, kPlaceEmitterSurface = 14;
inline constexpr uint32_t kPlaceEmitterCycle = 6, kPlaceEmitterPause = 14;  // in B1
inline constexpr uint16_t kEmitterDefaultInterval = 180;
inline constexpr int16_t kEmitterDefaultBurst = 2;
inline constexpr int16_t kEmitterDefaultCycle = 6, kEmitterDefaultPause = 100;
inline constexpr int32_t kBurstSpread = 2048;        // each bubble from 8 px before the emitter on
inline constexpr int32_t kSurfaceBubbleInset = 8192; // 32 px right of the frame counter's place
inline constexpr int32_t kViewLines = 224;
// Burst size and speed index by jungle phase 1-6.
struct PhaseBurst {
    int16_t burst, speed;
};
inline constexpr PhaseBurst kPhaseBursts[7] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 2}, {4, 3}, {4, 4}};
// Flags handed to the bubbles: moving (4); on the water line, growing
// first (7).
inline constexpr int16_t kBubbleFreeFlags = 4, kBubbleSurfaceFlags = 7;

// --- Float bubble -------------------------------------------------------------------------
inline constexpr uint32_t kRomFloatBubbleClass = 0x0AB496;
inline constexpr uint32_t kRomFloatBubbleArt = 0x0A76D0;
inline constexpr uint32_t kFloatBubbleBytes = 170;
inline constexpr uint16_t kFloatBubbleKind = 0x88;
inline constexpr uint32_t kBubbleFlags = 140;      // word: bits below, others from the placement
inline constexpr uint16_t kBubbleSurfaceStart = 0x1, kBubbleOnLine = 0x2, kBubbleMoving = 0x4;
inline constexpr uint32_t kBubbleSpareWord = 142;   // word: cleared, not read
inline constexpr uint32_t kBubbleDirection = 144;  // word: 0 up, clockwise to 7 up-left
inline constexpr uint32_t kBubblePlacedValue = 146; // word: the placement's value, set, not read
inline constexpr uint32_t kBubbleAnchorX = 148;    // long: the wobble's anchor
inline constexpr uint32_t kBubbleAnchorY = 152;    // long
inline constexpr uint32_t kBubbleWobbleX = 156;    // word (signed): wobble speed
inline constexpr uint32_t kBubbleWobbleY = 158;    // word (signed)
inline constexpr uint32_t kBubbleWobbleAccelX = 160;  // word (signed)
inline constexpr uint32_t kBubbleWobbleAccelY = 162;  // word (signed)
inline constexpr uint32_t kBubbleSpareA = 164, kBubbleSpareB = 166;  // words: set, not read
inline constexpr uint32_t kBubbleAttribute = 168;  // word: the sprite's tile and palette bits
inline constexpr uint32_t kBubblePlaceBytes = 16;  // the scratch placement of a spawned bubble
inline constexpr uint32_t kPlaceBubbleDirection = 6, kPlaceBubbleSpeed = 8, kPlaceBubbleValue = 10,
                          kPlaceBubbleSpare = 12, kPlaceBubbleFlags = 14;
inline constexpr int16_t kBubbleDefaultValue = 32;
inline constexpr int16_t kWobbleAccelX = 4, kWobbleAccelY = 3, kWobbleLimit = 100, kWobbleReach = 96;
inline constexpr int16_t kBubbleSpareStart = 100;
inline constexpr int16_t kDriftAccel = 8;
inline constexpr int16_t kAnchorFollowSpeed = 16;  // slower drift than this: the anchor follows
inline constexpr uint8_t kBubbleSound = 185;
inline constexpr int32_t kReleaseRise = 2560;      // 10 px up off the line
inline constexpr uint16_t kGrowFrames = 10, kReleaseFrames = 6, kFloatFrames = 10, kPopFrames = 6;
inline constexpr uint8_t kFirstOwnFrame = 6, kLastOwnFrame = 14;
inline constexpr uint16_t kBubblePaletteOutside = 0x4000;  // palette line 2 outside C1 and B1
inline constexpr uint16_t kBubbleArtPaletteOutside = 2;
// Leave test: pixels from the camera.
inline constexpr int32_t kBubbleLeaveRight = 314, kBubbleLeaveLeft = -100, kBubbleLeaveBelow = 314,
                         kBubbleLeaveAbove = -16;
// Sprite: 16 x 16 px (size 5) from 8 px left of and 16 px above the point.
inline constexpr uint8_t kBubbleSpriteSize = 5;
inline constexpr int32_t kBubbleSpriteX = 120, kBubbleSpriteY = 112, kBubbleHalfWidth = 8, kBubbleHeight = 15;
inline constexpr uint16_t kBubbleFrameTiles = 4, kBubbleTileBase = 12;
// Speed limit by speed index (1-4; any other gives 256).
inline constexpr int16_t kBubbleSpeeds[5] = {256, 512, 768, 1024, 1280};

// --- Bubble pop ---------------------------------------------------------------------------
inline constexpr uint32_t kRomBubblePopClass = 0x0AC1B8;
inline constexpr uint32_t kRomBubblePopFrames = 0x0A82A0;
inline constexpr uint32_t kRomBubblePopScript = 0x0AC3A0;
inline constexpr uint32_t kBubblePopBytes = 144;
inline constexpr uint16_t kBubblePopKind = 0x508A;

}  // namespace thornwild
