// The first three forms of the Thornwild A4 boss (see a4_forms_routines.h):
// their class records, their fields past the object head, the cartridge's
// tables, lists and scripts, and their numbers.  The next forms' records
// are bio_gunner_data.h's and tendril_boss_data.h's.
#pragma once

#include <cstdint>

namespace a4_forms {

// --- BossHulk, the first form (174 bytes) ---------------------------------------------------------
inline constexpr uint32_t kRomHulkClass = 0x0B7C3A;  // its +2 leads to the parent record
inline constexpr uint32_t kHulkBytes = 174;
inline constexpr uint32_t kHulkSlotHitReact = 110;   // class slot: (object, damage, direction)

inline constexpr uint32_t kHulkKnockBudget = 144;    // byte: frames of knockback slide left
inline constexpr uint32_t kHulkBlasts = 148;         // long: the explosion script's entry, 0 = none
inline constexpr uint32_t kHulkCursor = 152;         // word step, then the long StateList
inline constexpr uint32_t kHulkArenaLeft = 158;      // words, pixels
inline constexpr uint32_t kHulkArenaRight = 160;
inline constexpr uint32_t kHulkLowest = 162;         // the base height's lower and upper limits
inline constexpr uint32_t kHulkHighest = 164;
inline constexpr uint32_t kHulkBaseY = 166;          // long: y without the bob, pixels x 256
inline constexpr uint32_t kHulkBob = 170;            // long: the bob table's entry, 0 = no bob

inline constexpr uint32_t kRomHulkFrames = 0x0B9984;
inline constexpr uint32_t kRomHulkColours = 0x0B9988;
inline constexpr uint32_t kRomHulkList = 0x0B7CEE;
inline constexpr uint32_t kRomHulkBlasts = 0x0B7D2A;  // 8-byte entries: x, y offsets (pixels)
inline constexpr uint32_t kRomHulkShake = 0x0B7D16;   // the camera-shake script of each landing
inline constexpr uint32_t kRomHulkBob = 0x11B3C0;     // {marker, y offset} words
inline constexpr int16_t kBlastsEnd = 1000;           // a first word this high or more ends the script
inline constexpr uint32_t kBlastBytes = 8;
inline constexpr int16_t kBobEnd = 25600;             // a marker this high or more ends the table
inline constexpr uint32_t kBobBytes = 4;

inline constexpr int16_t kHulkHealth = 8;
inline constexpr uint8_t kHulkPalette = 3;
inline constexpr int16_t kHulkArena[4] = {96, 544, 320, 96};  // left, right, lowest, highest
inline constexpr int16_t kHulkStartBack = 100;        // start x: this far left of the camera
inline constexpr int16_t kHulkHeight = 240;           // the height it returns to
inline constexpr int32_t kHulkBaseStart = 240 * 256;
inline constexpr uint8_t kHulkSong = 66;
inline constexpr int16_t kHulkHurtTime = 20;
inline constexpr int16_t kHulkGone = -1;              // the hurt time once the health is gone
inline constexpr int16_t kKnockSpeed = 1280, kKnockBrake = 192;
inline constexpr int8_t kKnockLeft = 9, kKnockRight = 10, kKnockDown = 11, kKnockUp = 12;  // hit directions
inline constexpr uint8_t kKnockFrames = 30;
inline constexpr int16_t kHeightReach = 10;           // near enough to the height, the centre, a player
inline constexpr int16_t kHulkDrift = 256;            // back to the height, walking
inline constexpr int16_t kBlastWait = 3;
inline constexpr int16_t kFallSpeed = 256;            // the collapse: speed and gravity
inline constexpr int32_t kHulkFloor = 320 * 256;      // the landings
struct Landing {
    int16_t speed_y, gravity;
};
inline constexpr Landing kLandings[3] = {{-1112, 96}, {-1426, 256}, {0, 0}};
inline constexpr uint16_t kReleaseWait = 60;          // the form bursts this long after the release
inline constexpr uint16_t kHulkBurst = 0x0101;        // Debris_BurstPattern's word
inline constexpr int16_t kViewCentre = 160;           // from the camera's x
inline constexpr int16_t kWalkAim = 4;                // the walk measures from this far ahead
inline constexpr int32_t kThrowX = 1024, kThrowY = 4864;  // pixels x 256 from its place
inline constexpr int16_t kThrowLeft = 180, kThrowRight = 0;
inline constexpr uint16_t kThrowWait = 15;

// --- BossLeaper, the second form (166 bytes) ------------------------------------------------------
inline constexpr uint32_t kRomLeaperClass = 0x0B7BAC;
inline constexpr uint32_t kLeaperBytes = 166;

inline constexpr uint32_t kLeaperArenaLeft = 150;    // words, pixels
inline constexpr uint32_t kLeaperArenaRight = 152;
inline constexpr uint32_t kLeaperFloor = 154;        // the lowest y
inline constexpr uint32_t kLeaperCeiling = 156;      // the highest box top
inline constexpr uint32_t kLeaperCursor = 158;       // word step, then the long StateList
inline constexpr uint32_t kLeaperSpare = 164;        // word, cleared at creation

inline constexpr uint32_t kRomLeaperFrames = 0x0B8284;
inline constexpr uint32_t kRomLeaperAnim = 0x0B7CC6;  // at creation
inline constexpr uint32_t kRomLeaperAimAnim = 0x0B7CCE;
inline constexpr uint32_t kRomLeaperList = 0x0B7D08;
inline constexpr uint32_t kRomLeaperColours = 0x119F5E;

inline constexpr int16_t kFormHealth = 4;             // the second and third forms'
inline constexpr uint16_t kLeaperKind[4] = {0x0080, 0x1000, 0x0002, 0x0001};  // set in this order
inline constexpr int16_t kLeaperArena[4] = {96, 544, 320, 96};  // left, right, floor, ceiling
inline constexpr uint8_t kLeaperSong = 69;
inline constexpr int16_t kLeapSpeedX = 512, kLeapSpeedY = -1312, kLeapGravity = 60;
struct LeapStage {
    int16_t above;  // the stage ends once the y speed is above this
    uint8_t frame;
};
inline constexpr LeapStage kLeapStages[4] = {{-384, 3}, {-270, 4}, {270, 3}, {384, 3}};
inline constexpr uint8_t kLeapFrame = 3, kLandFrame = 2, kFireFrame = 0;
inline constexpr uint16_t kLandWait = 10;
inline constexpr int16_t kMuzzleX = 35, kMuzzleY = -30;  // pixels from its place
inline constexpr int32_t kShotSpeedY = -7680;
inline constexpr uint16_t kShotFlags = 10, kShotFlipX = 0x0800, kShotFront = 0x8000;
inline constexpr uint8_t kLeaperShotSound = 236;
inline constexpr uint16_t kFireWait = 10, kRestWait = 30;
inline constexpr uint16_t kUntilAnimEnds = 255;
inline constexpr uint8_t kLeaperDefeatSound = 242;
inline constexpr int16_t kCoreHomeX = 138, kCoreHomeY = 320;  // where the third form is at home

// --- BossCore, the third form (192 bytes) ---------------------------------------------------------
inline constexpr uint32_t kRomCoreClass = 0x0B7B1C;
inline constexpr uint32_t kCoreBytes = 192;

inline constexpr uint32_t kCoreCursor = 150;         // word step, then the long StateList
inline constexpr uint32_t kCoreArenaLeft = 172;      // words, pixels
inline constexpr uint32_t kCoreArenaRight = 174;
inline constexpr uint32_t kCoreLowest = 176;
inline constexpr uint32_t kCoreHighest = 178;
inline constexpr uint32_t kCoreHomeXField = 188;     // words: the home point, pixels
inline constexpr uint32_t kCoreHomeYField = 190;

inline constexpr uint32_t kRomCoreList = 0x0B7CD8;
inline constexpr int16_t kCoreArena[4] = {96, 544, 320, 96};  // left, right, lowest, highest
inline constexpr uint16_t kCoreKind = 0x1000;
inline constexpr uint8_t kCorePalette = 3;
inline constexpr uint8_t kCoreFrame = 4;
inline constexpr uint8_t kCoreSong = 70;
inline constexpr uint16_t kCoreStartWait = 10;
inline constexpr int16_t kGunnerHomeX = 398, kGunnerHomeY = 320;  // where the bio gunner is at home

}  // namespace a4_forms
