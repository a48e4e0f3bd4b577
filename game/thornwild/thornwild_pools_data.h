// The launcher's and the spore mines' cartridge places, records and
// numbers (see thornwild_pools_routines.h).
#pragma once

#include <cstdint>

namespace thornwild {

// --- Launcher -----------------------------------------------------------------------------
inline constexpr uint32_t kRomLauncherClass = 0x0BED0C;
inline constexpr uint32_t kRomLauncherArt = 0x0D0936;
inline constexpr uint32_t kRomLauncherShotArt = 0x0D0D6A;
inline constexpr uint16_t kLauncherArtPalette = 0, kLauncherShotArtPalette = 1;
inline constexpr uint32_t kLauncherBytes = 184;
inline constexpr uint16_t kLauncherKind = 0x4082;
inline constexpr uint8_t kLauncherDamage = 1;
inline constexpr uint32_t kLauncherRestFrames = 139;  // byte: frames of frame 0 before opening
inline constexpr uint32_t kLauncherOpenFrames = 140;  // byte: frames of frame 1 before firing
inline constexpr uint32_t kLauncherShotSpeed = 142;   // word (signed)
inline constexpr uint32_t kLauncherShots = 144;       // four 10-byte slots
inline constexpr uint32_t kLauncherShotSlots = 4;
inline constexpr uint32_t kShotBytes = 10;
inline constexpr uint32_t kShotX = 0;                 // long (pixels x 256), 0 = free slot
inline constexpr uint32_t kShotY = 4;                 // long
inline constexpr uint32_t kShotSpeed = 8;             // word (signed)
inline constexpr uint32_t kPlaceLauncherRest = 6, kPlaceLauncherOpen = 8, kPlaceLauncherSpeed = 10;
inline constexpr int16_t kLauncherDefaultRest = 120, kLauncherDefaultOpen = 5, kLauncherDefaultSpeed = 2048;
inline constexpr int32_t kShotSideOffset = 10 * 256;  // shots start 10 px to their side
inline constexpr int32_t kShotRise = 16 * 256;        // and 16 px up
inline constexpr uint8_t kLauncherFireSound = 186;
inline constexpr uint16_t kShotAttribute = 0xA000;    // priority, palette line 1
inline constexpr int16_t kShotHitRight = 9, kShotHitLeft = 10;  // hit kinds by direction
inline constexpr int16_t kShotDamage = 1;
inline constexpr uint16_t kBlockStopsShots = 0x4000;  // map entry bit 14
// A shot further than 128 px left of or 448 px right of the view's left
// edge vanishes.
inline constexpr int32_t kShotKeepLeft = 128, kShotKeepSpan = 576;
inline constexpr int32_t kShotTopLimit = -31, kShotBottomLimit = 223;

// --- Spore mines --------------------------------------------------------------------------
inline constexpr uint32_t kRomSporeMineClass = 0x0BF580;
inline constexpr uint32_t kRomSporeMineArt = 0x0D11DE;
inline constexpr uint16_t kSporeMineArtPalette = 3;
inline constexpr uint32_t kRomSporeMinePoolTag = 0x0BEECE;
inline constexpr uint32_t kSporeMineBytes = 146;
inline constexpr uint16_t kSporeMineKind = 0x4081;
inline constexpr uint32_t kSporeMineSpareLong = 140;  // long: cleared by the create routine, not read
inline constexpr uint32_t kSporeMineSpareWord = 144;  // word: cleared, not read
inline constexpr uint32_t kSporeMineCount = 20;
inline constexpr uint32_t kSporeElementBytes = 38;
inline constexpr uint32_t kSporePoolBytes = kSporeMineCount * kSporeElementBytes;  // 760
inline constexpr uint8_t kSporeDrawLayer = 127;

// SporeMineEntry.
inline constexpr uint32_t kSporeX = 4;            // word (pixels)
inline constexpr uint32_t kSporeY = 6;            // word
inline constexpr uint32_t kSporeRecord = 8;       // long: its SpawnRecord
inline constexpr uint32_t kSporePicture = 14;     // word: 0 first picture, else the second
inline constexpr uint32_t kSporeScript = 16;      // long: animation script, 0 = none
inline constexpr uint32_t kSporeScriptIndex = 20; // word
inline constexpr uint32_t kSporeSubFrame = 22;    // word (signed)
inline constexpr uint32_t kSporeState = 24;       // long: state routine, 0 = ends
inline constexpr uint32_t kSporeDelay = 28;       // word (signed)
inline constexpr uint32_t kSporeRetarget = 30;    // word (signed)
inline constexpr uint32_t kSporeTarget = 32;      // long: the target player's record
inline constexpr uint32_t kSporeSpare36 = 36;     // word

// The pool's animation scripts: flags (bit 1 stops at the end), frame
// count, sub-frame length, the picture of frame i at +7 + 2i.
inline constexpr uint32_t kSporeScriptFlags = 0, kSporeScriptFrames = 1, kSporeScriptLength = 2,
                          kSporeScriptPictures = 7;
inline constexpr uint8_t kSporeScriptStops = 0x02;
inline constexpr uint32_t kRomSporeRestScript = 0x0BF54E;
inline constexpr uint32_t kRomSporeTickScripts[4] = {0x0BF558, 0x0BF562, 0x0BF56C, 0x0BF576};
inline constexpr int16_t kSporeTickDelays[4] = {20, 20, 13, 13};
inline constexpr uint8_t kSporeTickSound = 185;
inline constexpr int16_t kSporeRetargetFrames = 60;
inline constexpr int32_t kSporeWatchX = 80, kSporeWatchY = 40;   // reach around the target's box A
inline constexpr int32_t kSporeBlastX = 60, kSporeBlastY = 40;   // the blast around the mine's point
inline constexpr int16_t kSporeHurtKind = 4, kSporeHurtDamage = 1;
inline constexpr int32_t kSporeCullSlack = 32;    // the window reaches this far past right and bottom
// Sprite: 4 x 3 cells (32 x 24 px), its bottom centre on the point; the
// second picture 12 tiles after the first; in front, palette line 3.
inline constexpr uint8_t kSporeSpriteSize = 14;
inline constexpr int32_t kSporeSpriteX = 112, kSporeSpriteY = 104;
inline constexpr uint16_t kSporePictureTiles = 12;
inline constexpr uint16_t kSporeAttribute = 0x8000 | 0x6000;

}  // namespace thornwild
