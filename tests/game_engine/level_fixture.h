// A level's objects and camera in tests: the four windows as the level
// loader stores them, a class record with the root class's routines in
// every slot the spawn records, the windows and the update use, the level's
// placements of that class with their spawn records, and the camera's class
// record naming the camera routines.
#pragma once

#include <cstdint>
#include <vector>

#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "tests/game_engine/object_fixture.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace et {

inline constexpr uint32_t kPlacements = 0x240000;
inline constexpr uint32_t kClassList = 0x241000;
inline constexpr uint32_t kCameraClass = 0x1F4960;

// The spawn, despawn, deactivate and activate windows without a 16:9
// margin (left, right, top, bottom each).
inline void store_level_windows() {
    const int16_t w[16] = {-128, 448, -128, 352, -256, 576, -256, 480, -100, 420, -50, 314, -90, 410, -40, 304};
    uint8_t* places[16] = {g_SpawnWinLeft,   g_SpawnWinRight,   g_SpawnWinTop,   g_SpawnWinBottom,
                           g_DespawnWinLeft, g_DespawnWinRight, g_DespawnWinTop, g_DespawnWinBottom,
                           g_DeactWinLeft,   g_DeactWinRight,   g_DeactWinTop,   g_DeactWinBottom,
                           g_ActWinLeft,     g_ActWinRight,     g_ActWinTop,     g_ActWinBottom};
    for (int i = 0; i < 16; ++i) zn::store16(places[i], static_cast<uint16_t>(w[i]));
}

using wk::root_class_record;

// A placement of class index 0: its place and the class's own word +6.
struct Placement {
    int x, y;
    int16_t word6 = 0;
};

// The level's placements (every word of each record), their classes
// indexes into a class list naming only `cls`, and their spawn records
// built as the level loader builds them.
inline void place_level_objects(uint32_t cls, const std::vector<wk::Placement>& placed) {
    zt::put_bytes(kClassList, {0, 0, static_cast<uint8_t>(cls >> 24), static_cast<uint8_t>(cls >> 16),
                               static_cast<uint8_t>(cls >> 8), static_cast<uint8_t>(cls)});
    zt::put_bytes(kPlacements, wk::placement_records(placed));
    zn::store32(g_PlacementList, kPlacements);
    zn::store32(g_ClassList, kClassList);
    zn::store16(g_SpawnRecCount, static_cast<uint16_t>(placed.size()));
    Obj_BuildSpawnRecords();
}
inline void place_level_objects(uint32_t cls, const std::vector<Placement>& placed) {
    std::vector<wk::Placement> records;
    for (const Placement& p : placed)
        records.push_back({.x = static_cast<int16_t>(p.x), .y = static_cast<int16_t>(p.y),
                           .words = {static_cast<uint16_t>(p.word6), 0, 0, 0, 0}});
    place_level_objects(cls, records);
}

// The camera's class record, naming this module's routines.
inline zt::ClassRecord camera_class_record() {
    zt::ClassRecord r;
    r.slot(kCamClassSize, Cam_Size_addr)
        .slot(kCamClassCreate, Cam_Create_addr)
        .slot(kCamClassInit, Cam_Init_addr)
        .slot(kCamClassTwoPlayers, Cam_SetTwoPlayerMode_addr)
        .slot(kCamClassOnePlayer, Cam_SetOnePlayerMode_addr);
    return r;
}

// That record in the cartridge.
inline void place_camera_class() { camera_class_record().place(kCameraClass); }

}  // namespace et
