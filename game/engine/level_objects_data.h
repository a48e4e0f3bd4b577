// The records of a level's objects by their 68000 layouts, and the
// cartridge places their routines read (see level_objects_routines.h); the
// camera's record is the kit's (game/kit/camera_record.h).
#pragma once

#include <cstdint>

#include "game/engine/collision_data.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/camera_record.h"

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

