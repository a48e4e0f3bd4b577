// Level frame speed: Level_Frame for one frame on a busy synthetic level:
// a 2,048-pixel fg map and a bg map (both packed, so that both planes
// stream) as player 1 walks right and back with the camera following, 200
// floor segments plus a run-time platform, 40 objects placed within the
// spawn window, all in play with their timers (update and motion against
// the segments, pacing to and fro) and draw nodes, and a hit pass of 10
// attackers against 20 bodies.  The frame ends through the scene's draw
// hook, which sets the exit timer after the hit pass has run.
#include <benchmark/benchmark.h>

#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "machine/machine_block.h"
#include "runtime/cpu_context.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/game_engine/levels_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/game_objects.h"
#include "tests/support/routine_harness.h"
#include "tests/support/segment_list.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace {

constexpr uint32_t kCreateA = 0x3F0000, kStateA = 0x3F0010, kWalk = 0x3F0020, kHit = 0x3F0030;
constexpr uint32_t kEndFrame = 0x3F0040;
constexpr uint32_t kFg = 0x250000, kBg = 0x258000, kSegments = 0x260000;
constexpr uint32_t kClassList = 0x25F000, kClassA = 0x25F100;

// Frames since the walk began: the player and the objects turn every 64.
uint32_t walk_frames = 0;
int32_t pace(uint32_t frames) { return (frames / 64) % 2 == 0 ? 1 : -1; }

void BM_LevelFrame(benchmark::State& state) {
    walk_frames = 0;
    zt::reset_game_memory();
    et::reset_console();
    et::vdp_mode5();
    zt::put_sprite_tables();
    et::put_level_stubs();
    et::start_sound_driver();
    machine_set_sr(0x2000);
    zn::a7_set(et::kLevelStack);
    std::vector<wk::Placement> places;
    for (int i = 0; i < 40; ++i) places.push_back({.x = static_cast<int16_t>(40 + 11 * i), .y = 150});
    et::rom_put(kFg, wk::level_descriptor(zt::random_level_map(64, 4, 6, 12, 5), 0x0100, places));
    et::rom_put(kBg, wk::level_descriptor(zt::random_level_map(32, 4, 6, 12, 6), 0x0200, {}));
    zt::SegmentList list;
    for (int j = 0; j < 200; ++j) {
        const int16_t x = static_cast<int16_t>(10 * j);
        list.floor(x, static_cast<int16_t>(200 + j % 7), static_cast<int16_t>(x + 10), static_cast<int16_t>(200 + (j + 1) % 7));
    }
    list.place(kSegments);
    et::rom_put(kClassList, {0, 6, 0x00, 0x25, 0xF1, 0x00});
    zt::FrameTable frames(24);
    frames.frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0}, .words = zt::hit_box(-8, -16, 8, 0),
                  .hit_box = true});
    frames.place(et::kFrameTable);
    zt::FixtureRoutines fx;
    fx.add(kCreateA, 4, [](const zt::RoutineCall& c) {
          ObjBase_Create(c.ptr(0), c.value(1), c.value(2), c.args[3]);
          zn::store32(c.ptr(0) + kObjStateRoutine, kStateA);
          zn::store32(c.ptr(0) + kObjFrameTable, et::kFrameTable);
          zn::store8(c.ptr(0) + kObjFrame, 0);
          zn::store16(c.ptr(0) + kObjSpeedX, 0xFF80);
          // The hit nodes are the benchmark's own (below), not the activation's.
          zn::store16(c.ptr(0) + kObjKind, kKindNoAttack | kKindNoBody);
          return 0u;
      })
        .add(kStateA, 1, [](const zt::RoutineCall& c) {
            zn::store16(c.ptr(0) + kObjSpeedX, static_cast<uint16_t>(pace(walk_frames) * 0x80));
            return 0u;
        })
        .add(kHit, 6)
        .add(kWalk, 0, [](const zt::RoutineCall&) {
            zn::store32(g_Player1 + kObjX, zn::load32(g_Player1 + kObjX) + pace(walk_frames++) * 0x200);
            return Level_CountFrame();
        })
        .add(kEndFrame, 0, [](const zt::RoutineCall&) {
            Level_SetExitTimer(1);
            return 0u;
        });
    fx.install();
    et::root_class_record(kCreateA)
        .slot(6, ObjBase_Size_addr)
        .slot(kClassHit, kHit)
        .slot(kClassLoad, Level_NoHook_addr)
        .slot(kClassLevelStart, Level_NoHook_addr)
        .slot(kClassLevelEnd, Level_NoHook_addr)
        .place(kClassA);
    et::camera_class_record().slot(18, Cam_Run_addr).place(kRomCameraClass);
    zn::store32(g_ScenePreLoadHook, Level_NoHook_addr);
    zn::store32(g_ScenePostLoadHook, Level_NoHook_addr);
    zn::store32(g_Player1 + kObjClass, kClassA);
    zn::store16(g_Player1 + kObjStateWord, 0x8000);
    zn::store32(g_Player1 + kObjX, 160 << 8);
    zn::store32(g_Player1 + kObjY, 120 << 8);
    zn::store16(g_Player1 + kObjHealth, 0x700);
    uint8_t* f = zn::host(kFg);
    uint8_t* b = zn::host(kBg);
    Level_Load(f, f, b, b, zn::host(kSegments), nullptr, 0, 0, 1, 0, 44, 0xFFFF, 7, 7, 0, kClassList);
    zn::store_addr32(g_Camera, Cam_Create(zn::host(kRomCameraClass), nullptr));
    zn::store32(g_SceneFrameHook, kWalk);
    zn::store32(g_SceneDrawHook, kEndFrame);
    zn::store16(g_VramTileLimit, 0x700);  // as the scene runner leaves it
    zn::store16(g_SpawnScanPerFrame, 10);
    Spr_InitTable();
    // A run-time platform.
    Seg_Add(kSegPlatformType, 0, 400, 170, 460, 170);
    zt::FrameWaitStub waits;
    // Bring the objects in: a few frames first.
    for (int i = 0; i < 8; ++i) Level_Frame();
    // The hit pass: 10 attackers and 20 bodies among the spawned objects.
    int attackers = 0, bodies = 0, in_play = 0;
    for (uint32_t i = 2; i < zn::load16(g_ObjCount); ++i) {
        uint8_t* obj = zn::load_ptr(zn::load_ptr(g_ObjTable) + 4 * i);
        if ((zn::load16(obj + kObjStateWord) & kStateUse) == 0) continue;  // spawned
        if (obj_in_play(obj)) ++in_play;
        if (attackers < 10 && !zn::load32(obj + kObjAttackNode)) {
            zn::store_addr32(obj + kObjAttackNode, Coll_HitListAdd(obj, g_HitListEnemyAtk));
            ++attackers;
        } else if (bodies < 20 && !zn::load32(obj + kObjBodyNode)) {
            zn::store_addr32(obj + kObjBodyNode, Coll_HitListAdd(obj, g_HitListPlayerBody));
            ++bodies;
        }
    }
    fx.clear();
    for (auto _ : state) Level_Frame();
    state.counters["hits"] = static_cast<double>(fx.calls_to(kHit).size());
    int plane_b_cells = 0;  // cells of plane B the streaming wrote
    for (uint32_t i = 0; i < kPlaneCols * kPlaneRows; ++i)
        plane_b_cells += (machine.vdp.vram[kPlaneB + 2 * i] | machine.vdp.vram[kPlaneB + 2 * i + 1]) != 0;
    state.counters["plane_b_cells"] = plane_b_cells;
    state.counters["attackers"] = attackers;
    state.counters["bodies"] = bodies;
    state.counters["in_play"] = in_play;
    int in_play_after = 0;
    for (uint32_t i = 2; i < zn::load16(g_ObjCount); ++i)
        if (obj_in_play(zn::load_ptr(zn::load_ptr(g_ObjTable) + 4 * i))) ++in_play_after;
    state.counters["in_play_after"] = in_play_after;
    state.counters["camera_x"] = static_cast<int16_t>(zn::load16(g_CameraX));
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
