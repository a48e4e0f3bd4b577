// The records and cartridge places of the Tuskette, the small Umbrasi
// ground creature (see tuskette_routines.h).  Only the addresses and
// layouts are fixed here; the class record, the sprite definition and the
// animation scripts are the cartridge's.
#pragma once

#include <cstdint>

namespace tuskette {

// --- Class record and cartridge data -----------------------------------------------------------
inline constexpr uint32_t kRomTusketteClass = 0x05E04E;  // parent long at +2, spawn long at +14
inline constexpr uint32_t kRomTusketteArt = 0x0525CE;    // sprite definition, palette line 1
inline constexpr uint16_t kArtPalette = 1;
inline constexpr uint32_t kRomRestScript = 0x05A80E;
inline constexpr uint32_t kRomWalkScript = 0x05A81A;
inline constexpr uint32_t kRomLeapScript = 0x05A828;

// --- Instance record (168 bytes) ---------------------------------------------------------------
inline constexpr uint32_t kTusketteBytes = 168;
inline constexpr uint32_t kTusKind = 150;        // byte: the behaviour, 0-255
inline constexpr uint32_t kTusRange = 152;       // word: sight range in pixels
inline constexpr uint32_t kTusSpeed = 154;       // word: walking speed, 8.8
inline constexpr uint32_t kTusLeftLimit = 156;   // word: pacing limits in pixels
inline constexpr uint32_t kTusRightLimit = 158;  // word
inline constexpr uint32_t kTusPartner = 160;     // long: the other of a pair, 0 none
inline constexpr uint32_t kTusWaker = 164;       // long: the player that woke a pacer (written only)

// The placement words the create reads beyond x and y (+2, +4).
inline constexpr uint32_t kPlaceKind = 6, kPlaceRange = 8, kPlaceSpeed = 10, kPlaceHalfWidth = 12;

// --- Values ------------------------------------------------------------------------------------
inline constexpr uint16_t kTusketteKind = 0x0080;   // set at create
inline constexpr uint16_t kKindLayerBit = 0x0008;   // handed to the draw list
inline constexpr uint8_t kPalette = 3;
inline constexpr uint8_t kContactDamage = 1;
inline constexpr int16_t kHealth = 1;
inline constexpr int16_t kFloorRise = 32;           // the floor is searched from 32 px above
inline constexpr uint16_t kDefaultRange = 128;
inline constexpr uint16_t kDefaultSpeed = 512;

// The kinds.
inline constexpr uint8_t kWalker = 0, kHopper = 1, kRunnerLeft = 2, kRunnerRight = 3, kPacer = 4, kWalker2 = 5,
                         kPairLeft = 6, kPairRight = 7;

// The walker.
inline constexpr int32_t kWatchHeight = 64 << 8;
inline constexpr int16_t kSegmentEndReach = 50;
inline constexpr uint16_t kWalkFrames = 300, kWalkRest = 120;
// The hopper.
inline constexpr uint16_t kHopWait = 25;
inline constexpr int16_t kLeapSpeed = -2000, kLeapGravity = 100;
// The pair.
inline constexpr int32_t kPairOffset = 128 << 8;
inline constexpr int16_t kPairSpeed = 100, kPairAccel = 40;
inline constexpr uint16_t kPairWait = 20, kPairHeld = 255;
inline constexpr int32_t kPairMeet = 4 << 8, kPairPassed = 128 << 8;
// The pacer.
inline constexpr int16_t kPaceAccel = 40;
inline constexpr uint16_t kPaceTurnWait = 30;
// The runner.
inline constexpr int16_t kRunSpeed = 512, kDropSpeed = 512, kDropGravity = 10;
inline constexpr int32_t kRunOut = 100 << 8, kDropDepth = 119 << 8, kRunAway = 200 << 8, kFallBelow = 250 << 8;
inline constexpr uint16_t kParked = 255;

}  // namespace tuskette
