// The records of a level's objects and camera by their 68000 layouts, and
// the cartridge places their routines read (see level_objects_routines.h).
#pragma once

#include <cstdint>

#include "game/engine/collision_data.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"

// --- SpawnRecord (14 bytes at g_SpawnRecs; the rest in object_data.h) ----------------------
inline constexpr uint32_t kSpawnClass = 0;       // long: class record
inline constexpr uint32_t kSpawnX = 6;           // word: pixels
inline constexpr uint32_t kSpawnY = 8;           // word
inline constexpr uint32_t kSpawnPlacement = 10;  // long: its placement record (ROM)
inline constexpr uint8_t kSpawnPending = 0x01;
inline constexpr uint8_t kSpawnDespawned = 0x04;
inline constexpr uint8_t kSpawnAlways = 0x08;    // no window test, never despawned
inline constexpr uint32_t kSpawnRecsTag = 0x15FA2A;
inline constexpr uint16_t kSpawnStepsPerFrame = 5;

// --- PlacementRecord (16 bytes in ROM) ----------------------------------------------------
inline constexpr uint32_t kPlacementBytes = 16;
inline constexpr uint32_t kPlaceClassIndex = 0;  // word: into g_ClassList (entries from +2)
inline constexpr uint32_t kPlaceX = 2;
inline constexpr uint32_t kPlaceY = 4;

// --- More class slots (object_data.h has the others) -------------------------------------
inline constexpr uint32_t kClassSpawnTest = 42;       // (record, record) -> byte
inline constexpr uint32_t kClassSpawnFromRecord = 46; // (record, record)
inline constexpr uint32_t kClassDespawnTest = 50;     // (object, record) -> byte
inline constexpr uint32_t kClassDespawn = 54;         // (object, record)
inline constexpr uint32_t kClassMotion = 78;          // (object, step)
inline constexpr uint32_t kClassExpire = 82;          // (object)

// More state and kind bits.
inline constexpr uint16_t kStateFrozen = 0x0200;      // no countdowns, no state routine
inline constexpr uint16_t kStateChainEnd = 0x0100;
inline constexpr uint16_t kStateNoAnim = 0x0004;
inline constexpr uint16_t kKindNoWindowY = 0x0020;
inline constexpr uint16_t kKindNoWindowX = 0x0800;
inline constexpr uint16_t kKindAlwaysInPlay = 0x1000;
inline constexpr uint16_t kKindNoMotion = 0x4000;
inline constexpr uint8_t kFrameFormatAnyVram = 32;    // frame tables of this format ignore the limit
inline constexpr uint8_t kSegPlatformType = 28;
inline constexpr uint8_t kSegRidersPlaced = 0x04;     // segment flag: riders placed every frame
inline constexpr uint32_t kSegAlwaysAdvance = 4;      // word: nonzero, riders always advance
inline constexpr int32_t kChainEndHold = 112;         // 1/256 pixels short of the end
inline constexpr uint32_t kSegEventAccel = 1;

// --- CameraObject (108 bytes on the heap, at g_Camera; object_data.h has y, the window's
// top and bottom, the flags and the pending vertical shift) --------------------------------
inline constexpr uint32_t kCamClass = 0;
inline constexpr uint32_t kCamFrame = 4;          // long: frame routine
inline constexpr uint32_t kCamMode = 8;           // long: mode routine
inline constexpr uint32_t kCamApply = 12;
inline constexpr uint32_t kCamSettle = 16;
inline constexpr uint32_t kCamShake = 20;
inline constexpr uint32_t kCamShift = 24;         // long: vertical-shift routine
inline constexpr uint32_t kCamAfterSetup = 28;    // long: called after set-up and mode changes
inline constexpr uint32_t kCamSavedMode = 32;
inline constexpr uint32_t kCamTarget = 36;        // long: followed object
inline constexpr uint32_t kCamLastX = 40;         // words
inline constexpr uint32_t kCamLastY = 42;
inline constexpr uint32_t kCamSettleX = 44;
inline constexpr uint32_t kCamSettleY = 46;
inline constexpr uint32_t kCamX = 48;
inline constexpr uint32_t kCamPrevY = 52;
inline constexpr uint32_t kCamPrevX = 54;
inline constexpr uint32_t kCamPanX = 56;
inline constexpr uint32_t kCamPanY = 58;
inline constexpr uint32_t kCamWinLeft = 60;
inline constexpr uint32_t kCamWinRight = 62;
inline constexpr uint32_t kCamCatchUp = 68;
inline constexpr uint32_t kCamStep = 70;
inline constexpr uint32_t kCamUnused72 = 72;
inline constexpr uint32_t kCamAccelX = 76;
inline constexpr uint32_t kCamAccelY = 78;
inline constexpr uint32_t kCamAccelStepX = 80;
inline constexpr uint32_t kCamAccelStepY = 82;
inline constexpr uint32_t kCamVelX = 84;          // also the pan speeds
inline constexpr uint32_t kCamVelY = 86;
inline constexpr uint32_t kCamAccelLimitX = 88;
inline constexpr uint32_t kCamAccelLimitY = 90;
inline constexpr uint32_t kCamShiftReturn = 94;
inline constexpr uint32_t kCamShiftSpeed = 96;
inline constexpr uint32_t kCamShiftDownMargin = 98;
inline constexpr uint32_t kCamShiftUpMargin = 100;
inline constexpr uint32_t kCamClimbY = 102;
inline constexpr uint32_t kCamClimbX = 104;
inline constexpr uint32_t kCamLookAhead = 106;    // byte
inline constexpr uint32_t kCameraBytes = 108;
inline constexpr uint32_t kCameraTag = 0x1607E6;
// Flags (+74).
inline constexpr uint16_t kCamLockX = 0x01;
inline constexpr uint16_t kCamLockY = 0x02;
inline constexpr uint16_t kCamShiftingUp = 0x04;
inline constexpr uint16_t kCamShiftingDown = 0x08;
// The camera class record (ROM) and its slots.
inline constexpr uint32_t kRomCameraClass = 0x1F4960;
inline constexpr uint32_t kCamClassSize = 6;
inline constexpr uint32_t kCamClassCreate = 10;
inline constexpr uint32_t kCamClassInit = 14;
inline constexpr uint32_t kCamClassTwoPlayers = 26;
inline constexpr uint32_t kCamClassOnePlayer = 30;
// Shake script entries.
inline constexpr uint8_t kShakeEnd = 100;
inline constexpr uint8_t kShakeLoop = 101;
inline constexpr uint8_t kShakeSkip = 102;
