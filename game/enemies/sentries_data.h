// The records and cartridge places of the sentries (see sentries_routines.h):
// the segment eraser, the maintenance robot and its blast, the mine pool and
// its slots, the ninja.  Only the addresses and layouts are fixed here; the
// values (class records, enemy records, frame tables, scripts, lists, art)
// are the cartridge's.
#pragma once

#include <cstdint>

namespace sentries {

// --- The plain object a mine spawns to turn into debris -------------------------------------------
inline constexpr uint32_t kRomPlainObject = 0x1F49A6;   // spawn routine: the long at +14 ($1F49B4)

// The hit record other classes keep in +140 too: its byte +2 is the starting health.
inline constexpr uint32_t kEnemyRecordHealth = 2;

// A sound effect is stopped and played again; a delay of 255 holds the state
// until a one-shot script that releases it has ended.
inline constexpr uint16_t kHoldForScript = 255;

// --- The segment eraser (146 bytes) ----------------------------------------------------------------
inline constexpr uint32_t kRomSegEraser = 0x1389CA;     // parent long at +2
inline constexpr uint32_t kSegEraserBytes = 146;
inline constexpr uint32_t kEraserRight = 140;           // word: right edge, level pixels
inline constexpr uint32_t kEraserBottom = 142;          // word: bottom edge
inline constexpr uint32_t kPlaceEraserWidth = 6;        // placement words, 0 = 128
inline constexpr uint32_t kPlaceEraserHeight = 8;
inline constexpr int16_t kEraserDefaultSide = 128;
inline constexpr uint16_t kEraserKind = 0x0083;         // no attack list, no body list, no free movement
inline constexpr int16_t kEraseAnyType = 1001;

// --- The maintenance robot's blast (140 bytes) -----------------------------------------------------
inline constexpr uint32_t kRomMaintRobotBlast = 0x139180;     // parent long at +2, spawn long at +14 ($13918E)
inline constexpr uint32_t kRomMaintRobotBlastFrames = 0x139CEC;
inline constexpr uint32_t kRomMaintRobotBlastScript = 0x1392B0;
inline constexpr uint32_t kMaintRobotBlastBytes = 140;
inline constexpr uint16_t kBlastKind = 0x500A;          // no body list, bits 3, 12 and 14; in the attack list
inline constexpr uint8_t kBlastLayer = 16;
inline constexpr uint8_t kBlastFlagByte = 1;            // +112

// --- The maintenance robot (168 bytes) -------------------------------------------------------------
inline constexpr uint32_t kRomMaintRobot = 0x1391FE;          // parent long at +2
inline constexpr uint32_t kRomMaintRobotRecord = 0x114E78;    // enemy record: byte +2 the health
inline constexpr uint32_t kRomMaintRobotMoveScript = 0x13928C; // moving and firing
inline constexpr uint32_t kRomMaintRobotHaltScript = 0x13929E;
inline constexpr uint32_t kRomMaintRobotFrames = 0x1392C4;    // also its sprite definition
inline constexpr uint32_t kMaintRobotBytes = 168;
inline constexpr uint8_t kMaintRobotLayer = 16;
inline constexpr uint16_t kMaintRobotKind = 0x0080;     // moves only along its segment

inline constexpr uint32_t kRobotRecord = 140;      // long: kRomMaintRobotRecord
inline constexpr uint32_t kRobotSpare148 = 148;    // long, cleared
inline constexpr uint32_t kRobotSpare152 = 152;    // word, cleared
inline constexpr uint32_t kRobotPatrolSpeed = 154; // word: the speed a fixed patrol resumes with
inline constexpr uint32_t kRobotSpeed = 156;       // word: speed magnitude, 1/256 pixel a frame
inline constexpr uint32_t kRobotPatrolTime = 158;  // word: frames
inline constexpr uint32_t kRobotShots = 160;       // word: shots per burst
inline constexpr uint32_t kRobotShotDelay = 162;   // word: frames between shots
inline constexpr uint32_t kRobotShotsLeft = 164;   // word
inline constexpr uint32_t kRobotSpare166 = 166;    // byte, cleared
inline constexpr uint32_t kRobotFixedPatrol = 167; // byte: nonzero patrols, 0 chases

// The placement record's parameter words (0 takes the default).
inline constexpr uint32_t kPlaceRobotSpeed = 6;    // whole pixels a frame
inline constexpr uint32_t kPlaceRobotPatrol = 8;
inline constexpr uint32_t kPlaceRobotShots = 10;
inline constexpr uint32_t kPlaceRobotShotDelay = 12;
inline constexpr uint32_t kPlaceRobotMode = 15;    // low byte of the word at +14
inline constexpr int16_t kRobotDefaultSpeed = 2;
inline constexpr int16_t kRobotDefaultPatrol = 60;
inline constexpr int16_t kRobotDefaultShots = 2;
inline constexpr int16_t kRobotDefaultShotDelay = 20;

inline constexpr uint16_t kRobotHaltFrames = 30;
inline constexpr int32_t kRobotMuzzleX = 0x1300;   // 19 px toward the player
inline constexpr int32_t kRobotMuzzleY = 0x2F00;   // 47 px up
inline constexpr uint8_t kSndRobotShot = 210;
inline constexpr int32_t kRobotAimRise = 48;       // the aim height above the robot's point

// The segment types a robot rides: floors (33, 34) and walls (35, 36).
inline constexpr uint8_t kTrackFloor = 33, kTrackFloorReversed = 34, kTrackWall = 35, kTrackWallReversed = 36;

// The fire zone.
inline constexpr int32_t kZoneViewTop = 64, kZoneViewBottom = 224;    // the robot's height in the view
inline constexpr int32_t kZoneReach = 192;                            // px either side
inline constexpr int32_t kZoneFloorAbove = 80, kZoneFloorBelow = 32;  // floor types
inline constexpr int32_t kZoneBandLow = 32, kZoneBandHigh = 64;       // other types: the band above

// --- The mine pool -------------------------------------------------------------------------------
inline constexpr uint32_t kRomMine = 0x13AF1A;          // parent long at +2
inline constexpr uint32_t kRomMineArt = 0x13A39E;       // sprite definition, palette line 3
inline constexpr uint32_t kMineHeapTag = 0x13A880;
inline constexpr uint32_t kMineBytes = 146;             // the object form
inline constexpr uint16_t kMineArtPalette = 3;
inline constexpr uint16_t kMineKind = 0x4081;           // no attack list, no free movement, no move
inline constexpr uint8_t kMinePalette = 3;              // +46 palette bits
inline constexpr uint32_t kMineClass140 = 140;          // long, cleared (object form)
inline constexpr uint32_t kMineClass144 = 144;          // word, cleared

inline constexpr uint32_t kMinePoolSlots = 20;
inline constexpr uint32_t kMineSlotBytes = 38;
inline constexpr uint32_t kMinePoolBytes = kMinePoolSlots * kMineSlotBytes;  // 760
inline constexpr uint8_t kMineDrawLayer = 127;

// MineSlot: 38 bytes, all 0 when taken.
inline constexpr uint32_t kMineX = 4;          // word: level pixels
inline constexpr uint32_t kMineY = 6;          // word
inline constexpr uint32_t kMineRecord = 8;     // long: its spawn record
inline constexpr uint32_t kMineFrame = 14;     // word: sprite frame
inline constexpr uint32_t kMineScript = 16;    // long: slot animation script, 0 = none
inline constexpr uint32_t kMineScriptIndex = 20; // word
inline constexpr uint32_t kMineTicks = 22;     // word
inline constexpr uint32_t kMineState = 24;     // long: state routine, 0 = finished
inline constexpr uint32_t kMineDelay = 28;     // word (signed)
inline constexpr uint32_t kMineWatch = 30;     // word (signed): watch timer
inline constexpr uint32_t kMineTarget = 32;    // long: the player watched
inline constexpr uint32_t kMineSpare36 = 36;   // word

// A slot animation script: flags, frame count, ticks a frame, entries of 2
// bytes from +6 whose second byte is the sprite frame.
inline constexpr uint32_t kSlotScriptFlags = 0;
inline constexpr uint32_t kSlotScriptCount = 1;
inline constexpr uint32_t kSlotScriptTicks = 2;
inline constexpr uint32_t kSlotScriptFrames = 7;   // frame i at +7 + 2i
inline constexpr uint8_t kSlotScriptOnce = 0x02;

// The spawn record's flags as the pool leaves them.
inline constexpr uint8_t kSpawnReoffer = 0x01;     // pending again, no object

// The two sprites of a mine: a 16 x 8 top row and a 32 x 8 bottom row, six tiles a frame.
inline constexpr uint16_t kMineAttribute = 0xE000;  // priority, palette line 3
inline constexpr uint32_t kMineTilesPerFrame = 6;
inline constexpr uint8_t kMineTopSize = 4, kMineBottomSize = 12;
inline constexpr int32_t kMineTopY = 112, kMineTopX = 121, kMineBottomY = 120, kMineBottomX = 112;
inline constexpr uint16_t kMineBottomTiles = 2;     // the bottom row's first tile after the top's
inline constexpr int32_t kMineCullSlack = 32;       // px beyond the deactivation window's right and bottom

// --- The mine states -------------------------------------------------------------------------------
inline constexpr uint32_t kRomMineArmScript = 0x13AF8E;
inline constexpr uint32_t kRomMineCount0Script = 0x13AFA0;
inline constexpr uint32_t kRomMineCount1Script = 0x13AFB2;
inline constexpr uint32_t kRomMineCount2Script = 0x13AFC4;
inline constexpr uint32_t kRomMineCount3Script = 0x13AFD6;
inline constexpr int16_t kMineWatchFrames = 60;
inline constexpr int16_t kMineWatchX = 80, kMineWatchY = 40;  // box A widened by these
inline constexpr int16_t kMineTriggerDelay = 20, kMineCount1Delay = 20, kMineCount2Delay = 13, kMineCount3Delay = 13;
inline constexpr int32_t kMineBlastX = 60;                      // px either side
inline constexpr int32_t kMineBlastTop = 40, kMineBlastBottom = 30; // px above the mine
inline constexpr int16_t kHurtKind = 4, kHurtDamage = 1;

// --- The ninja (164 bytes) -------------------------------------------------------------------------
inline constexpr uint32_t kRomNinja = 0x13D7FE;            // parent long at +2
inline constexpr uint32_t kRomNinjaRecord = 0x13D8EE;      // enemy record: byte +2 read, health is 1
inline constexpr uint32_t kRomNinjaFrames = 0x13AFE8;      // also its sprite definition
inline constexpr uint32_t kRomNinjaListA = 0x13D8BC;       // behaviour lists
inline constexpr uint32_t kRomNinjaListB = 0x13D8C6;
inline constexpr uint32_t kRomNinjaVanishList = 0x13D8E4;
inline constexpr uint32_t kRomNinjaStandScript = 0x13D886;
inline constexpr uint32_t kRomNinjaStrikeScript = 0x13D890;
inline constexpr uint32_t kRomNinjaJumpScript = 0x13D89C;
inline constexpr uint32_t kRomNinjaAirScript = 0x13D8A4;   // also switches the push-out on
inline constexpr uint32_t kRomNinjaLandScript = 0x13D8B2;
inline constexpr uint32_t kNinjaBytes = 164;
inline constexpr uint16_t kNinjaKind = 0x0080;
inline constexpr int16_t kNinjaHealth = 1;

inline constexpr uint32_t kNinjaRecord = 140;      // long: kRomNinjaRecord
inline constexpr uint32_t kNinjaCursor = 150;      // word index, then the list's long at +152
inline constexpr uint32_t kNinjaList = 152;        // long: 0 = no list
inline constexpr uint32_t kNinjaRangeLow = 156;    // word: home x - |half-range|
inline constexpr uint32_t kNinjaRangeHigh = 158;   // word: home x + |half-range|
inline constexpr uint32_t kNinjaWait = 160;        // word: frames
inline constexpr uint32_t kNinjaJumps = 162;       // word (signed): jumps left, negative = no limit

inline constexpr uint32_t kPlaceNinjaRange = 6;
inline constexpr uint32_t kPlaceNinjaWait = 12;
inline constexpr uint32_t kPlaceNinjaJumps = 14;
inline constexpr int16_t kNinjaDefaultRange = 160;
inline constexpr int16_t kNinjaDefaultWait = 90;
inline constexpr int16_t kNinjaNoJumpLimit = -1;

inline constexpr uint16_t kNinjaThinkFrames = 60;  // Ninja_NextState's delay
inline constexpr uint16_t kNinjaPauseFrames = 30;
inline constexpr int32_t kNinjaRangeMargin = 50;   // no jump this close to the range's end
inline constexpr int16_t kNinjaJumpSpeedX = 1236;
inline constexpr int16_t kNinjaJumpSpeedY = -1344;
inline constexpr int16_t kNinjaGravity = 86;
inline constexpr uint8_t kSndNinjaLeap = 128;
inline constexpr uint8_t kSndNinjaStrike = 172;
inline constexpr int16_t kNinjaPushLayer = 0;      // segments of layer 0 and below push

}  // namespace sentries
