// The records and cartridge places of the Mirrane A1 and A2 object classes
// (see mirrane_objects_routines.h).  Only the addresses and layouts are
// fixed here; the class records, state lists and scripts are the
// cartridge's.
#pragma once

#include <cstdint>

namespace mirrane_objects {

// Placement words shared by the classes' creates (the PlacementRecord's
// +2 x and +4 y are the engine's).
inline constexpr uint32_t kPlaceWord6 = 6;
inline constexpr uint32_t kPlaceWord8 = 8;
inline constexpr uint32_t kPlaceWord10 = 10;
inline constexpr uint32_t kPlaceWord12 = 12;
inline constexpr uint32_t kPlaceWord14 = 14;
// The segment searches' selector: any layer.
// Palette bits of the sprite-flag byte (+46) and the one the flashes toggle.
inline constexpr uint8_t kPaletteBits = 0x03;
inline constexpr uint8_t kFlashBit = 0x02;
// The class slot of the shot routine (the troopers and the crawlers).
inline constexpr uint32_t kClassShot = 130;
// Held until the running animation script ends.
inline constexpr uint16_t kUntilScriptEnds = 255;

// --- PatrolTrooper: class record and instance (182 bytes) --------------------------------------
inline constexpr uint32_t kRomTrooperClass = 0x06D136;  // parent long at +2
inline constexpr uint32_t kRomTrooperRecord = 0x06D12E; // byte +2: health
inline constexpr uint32_t kRomTrooperList = 0x06D124;
inline constexpr uint32_t kRomTrooperFrames = 0x06A154;
inline constexpr uint32_t kRomTrooperStandAnim = 0x06D0D8;
inline constexpr uint32_t kRomTrooperWalkAnim = 0x06D0F0;
inline constexpr uint32_t kRomTrooperAimAnim = 0x06D0FE;
inline constexpr uint32_t kRomTrooperFireAnim = 0x06D10E;
inline constexpr uint32_t kRomTrooperCorneredAnim = 0x06D0E2;
inline constexpr uint32_t kTrooperBytes = 182;
inline constexpr uint32_t kRecordHealth = 2;            // byte of the ROM record
inline constexpr uint16_t kTrooperKind = 0x0080;
inline constexpr uint8_t kTrooperPalette = 1;
inline constexpr uint32_t kPtRecord = 140;              // long
inline constexpr uint32_t kPtCursor = 150;              // word, then the list long at +152
inline constexpr uint32_t kPtTarget = 156;              // long: the player the seek found
inline constexpr uint32_t kPtLeftHard = 160;            // byte
inline constexpr uint32_t kPtRightHard = 161;           // byte
inline constexpr uint32_t kPtLeft = 162;                // word: pixels; right bound and speed follow
inline constexpr uint32_t kPtRight = 164;               // word
inline constexpr uint32_t kPtSpeed = 166;               // word: 8.8
inline constexpr uint32_t kPtFloor = 168;               // word: pixels
inline constexpr uint32_t kPtFloorAbove = 170;          // word: floor - 32
inline constexpr uint32_t kPtDistance = 172;            // word
inline constexpr uint32_t kPtAllowance = 174;           // word: reload value
inline constexpr uint32_t kPtAllowanceLeft = 176;       // word
inline constexpr uint32_t kPtHit = 178;                 // word: bit 0 hit since the last reaction
inline constexpr uint32_t kPtFlash = 180;               // word: frames to the next palette toggle
inline constexpr int16_t kPtDefaultReach = 128;
inline constexpr int16_t kPtDefaultAllowance = 90;
inline constexpr int16_t kPtFloorSearch = 32;           // the floor is searched from 32 px above
inline constexpr int16_t kPtFallBand = 32;              // it falls freely within 32 px above the floor
inline constexpr int16_t kPtPreferred = 120;
inline constexpr int16_t kPtNear = 116, kPtFar = 124;   // the preferred band around 120
inline constexpr int16_t kPtCornered = 10;              // bound behind this near: cornered
inline constexpr int16_t kPtSeekX = 160, kPtSeekY = 50;
inline constexpr int16_t kPtRushSpeed = 416;            // backing away and charging
inline constexpr uint16_t kPtStand = 60;
inline constexpr uint16_t kPtRush = 50;                 // knock-back and charge frames
inline constexpr uint16_t kPtCorneredTimer = 50;        // hurt timer when cornered
inline constexpr uint16_t kPtHurtTimer = 60;
inline constexpr uint16_t kPtFlashFrames = 20;
inline constexpr uint16_t kPtFlashEvery = 4;
inline constexpr uint16_t kPtSeekPause = 20;
inline constexpr int16_t kPtGravity = 256;
inline constexpr int16_t kPtShotX = 10, kPtShotY = -48;

// --- ParallaxBandSprites: class record and instance (160 bytes) ---------------------------------
inline constexpr uint32_t kRomBandSpritesClass = 0x07773C;
inline constexpr uint32_t kRomBandSpritesArt = 0x07609A;
inline constexpr uint16_t kBandSpritesArtPalette = 2;
inline constexpr uint32_t kRomBandLines = 0x077380;     // 8-byte entries, the first word of each summed
inline constexpr uint32_t kBandLinesEntry = 8;
inline constexpr uint32_t kBandSpritesBytes = 160;
inline constexpr uint16_t kBandSpritesKind = 0x50C3;
inline constexpr uint8_t kBandSpritesPalette = 2;
inline constexpr uint32_t kPbDef = 140;                 // word: g_SpriteDefs index
inline constexpr uint32_t kPbVariant = 144;             // word (signed)
inline constexpr uint32_t kPbSpacing = 146;             // word: units of 32 px
inline constexpr uint32_t kPbCount = 148;               // word
inline constexpr uint32_t kPbOffsetX = 150;             // word (signed)
inline constexpr uint32_t kPbLine = 152;                // word (signed): world line
inline constexpr uint32_t kPbSpare = 154;               // three words, -1
inline constexpr int16_t kPbDefaultRepeat = 4;
inline constexpr int16_t kPbOffsetWide = 59, kPbOffsetNarrow = 46;
inline constexpr uint32_t kSpriteDefTile = 6;           // word of a g_SpriteDefs entry
inline constexpr uint16_t kPbPaletteLine2 = 0x4000;
inline constexpr int16_t kPbWrapAbove = 384;
inline constexpr int16_t kPbPlaneWidth = 512;
inline constexpr int16_t kPbScreenLines = 224;
inline constexpr int16_t kPbMarginWide = 16, kPbMarginNarrow = 8;

// --- MirraneCrawler: class record and instance (180 bytes) -------------------------------------
inline constexpr uint32_t kRomCrawlerClass = 0x0840FE;
inline constexpr uint32_t kRomCrawlerRecord = 0x0840BA;
inline constexpr uint32_t kRomCrawlerFrames = 0x082746;
inline constexpr uint32_t kRomCrawlerList0 = 0x0840C2;  // kind 0 and any other
inline constexpr uint32_t kRomCrawlerList1 = 0x0840CC;
inline constexpr uint32_t kRomCrawlerList2 = 0x0840D6;
inline constexpr uint32_t kRomCrawlerList3 = 0x0840E0;
inline constexpr uint32_t kRomCrawlerIdleAnim = 0x084072;
inline constexpr uint32_t kRomCrawlerWalkAnim = 0x08407C;
inline constexpr uint32_t kRomCrawlerAimAnim = 0x08408A;
inline constexpr uint32_t kRomCrawlerShotAnim = 0x084094;
inline constexpr uint32_t kRomCrawlerLeapAnim = 0x08409C;
inline constexpr uint32_t kRomCrawlerTurnAnim = 0x0840A8;
inline constexpr uint32_t kRomCrawlerLandAnim = 0x0840B2;
inline constexpr uint32_t kCrawlerBytes = 180;
inline constexpr uint16_t kCrawlerKind = 0x0080;
inline constexpr uint16_t kCrawlerArmed = 0x1000;       // kind bit 12 at the end of the charge
inline constexpr uint8_t kCrawlerPalette = 3;
inline constexpr uint32_t kMcRecord = 140;              // long
inline constexpr uint32_t kMcCursor = 150;              // word, then the list long at +152
inline constexpr uint32_t kMcSpare = 156;               // long: 0
inline constexpr uint32_t kMcLeftHard = 160;            // byte
inline constexpr uint32_t kMcRightHard = 161;           // byte
inline constexpr uint32_t kMcLeft = 162;                // word: pixels; right end and speed follow
inline constexpr uint32_t kMcRight = 164;               // word
inline constexpr uint32_t kMcSpeed = 166;               // word: 8.8
inline constexpr uint32_t kMcFloor = 168;               // word (signed)
inline constexpr uint32_t kMcCeiling = 170;             // word (signed)
inline constexpr uint32_t kMcDistance = 172;            // word
inline constexpr uint32_t kMcCooldown = 174;            // word: reload value
inline constexpr uint32_t kMcCooldownLeft = 176;        // word
inline constexpr uint32_t kMcFlags = 178;               // word: bit 0 charges to the left end
inline constexpr int16_t kMcDefaultReach = 96;
inline constexpr int16_t kMcDefaultCooldown = 90;
inline constexpr int16_t kMcSearchAbove = 32;           // the segments are searched from 32 px up
inline constexpr int16_t kMcOpenCeiling = 160;          // ceiling without a segment above
inline constexpr int16_t kMcKeep = 80, kMcKeepBand = 4;
inline constexpr int16_t kMcArrived = 4;
inline constexpr int16_t kMcLeapSpeed = 1024;
inline constexpr int16_t kMcGravity = 256;
inline constexpr int16_t kMcShotX = 18, kMcShotY = -28;
inline constexpr int16_t kMcWakeX = 212, kMcWakeY = 80;
inline constexpr uint16_t kMcPause = 60;
inline constexpr uint16_t kMcBlinkFrames = 100;
inline constexpr uint16_t kMcBlinkEvery = 4;
inline constexpr uint16_t kStateNoCooldown = 0x0010;    // state word bit 4: the cooldown holds
// The self-destruct blast: its reach around box A's centre.
inline constexpr int16_t kBlastReachX = 60, kBlastReachY = 40;
inline constexpr uint8_t kBlastFromLeft = 6, kBlastFromRight = 5;
inline constexpr uint16_t kBlastHitTimer = 10;
// Gauss_Fire flags.
inline constexpr uint16_t kShotPriority = 0x8000;
inline constexpr uint16_t kShotLeft = 0x0800;
inline constexpr uint16_t kShotOwned = 0x0002;

// --- WarpMark (class record, instance 140 bytes) and StageWarp (146 bytes) ----------------------
inline constexpr uint32_t kRomWarpMarkClass = 0x085300;
inline constexpr uint32_t kRomStageWarpClass = 0x085380;
inline constexpr uint32_t kWarpMarkBytes = 140;
inline constexpr uint32_t kStageWarpBytes = 146;
inline constexpr uint32_t kMarkId = 6;                  // placement words of the mark
inline constexpr uint32_t kMarkDx = 8;
inline constexpr uint32_t kMarkDy = 10;
inline constexpr uint32_t kMarkFall = 14;
inline constexpr uint32_t kWarpId = 140;                // word
inline constexpr uint32_t kWarpMark = 142;              // long: the mark's placement, 0 = none
inline constexpr uint16_t kWarpKind = 0x4083;
inline constexpr uint16_t kWarpBusy = 0x1000;           // kind bit 12 while a warp runs
inline constexpr uint16_t kStateCarried = 0x1000;        // player state bit 12: carried
inline constexpr int16_t kWarpReach = 10;
inline constexpr int32_t kWarpSide = 16;                // pixels between the arriving players
inline constexpr uint16_t kWarpArriveTimer = 60;        // hurt timers while moved
inline constexpr uint16_t kWarpRestartTimer = 10;       // hurt timers at the arrival
inline constexpr uint16_t kWarpHold = 30;
inline constexpr int16_t kWarpCamLimit = 1000;
inline constexpr uint16_t kWarpFadeSpeed = 1;
inline constexpr uint32_t kPlayerClassArrive = 134;     // the player class's warp-arrival routine
inline constexpr uint32_t kPlayerClassReady = 166;      // long: the character's default state

}  // namespace mirrane_objects
