// A fixture stage on a synthetic cartridge, on the real run loop: the
// game's own scene runner plays scene 0, a fixture stage routine that loads
// a synthetic level (a wide fg map, a bg map, objects placed along it) and
// runs it with a fixture player walking right, the camera following and
// the planes streaming.  The run is deterministic, also across a snapshot.
#include <gtest/gtest.h>

#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "machine/state/digest.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/state/state_registry.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/game_engine/levels_fixture.h"
#include "tests/support/game_objects.h"
#include "tests/support/segment_list.h"

namespace {
namespace levels_stage_test {

using et::set16;
using et::set32;
using et::u16;

constexpr uint32_t kStageScene = 0x0FD6A8;  // scene 0's routine
constexpr uint32_t kWalk = 0x3F0000;        // the scene frame hook: player 1 walks
constexpr uint32_t kCreateA = 0x3F0010;     // class A's create: the root create, then walking left
constexpr uint32_t kStateA = 0x3F0020;      // class A's state routine
constexpr uint32_t kFg = 0x250000, kBg = 0x258000;
constexpr uint32_t kClassList = 0x25F000, kClassA = 0x25F100, kPlayerClass = 0x25F300;
constexpr uint32_t kSegments = 0x260000;

uint32_t objects_in_use = 0;

std::vector<uint8_t> wide_descriptor(uint16_t colour, uint32_t seed, int width) {
    std::vector<std::pair<int, int>> places;
    for (int x = 200; x < width * 32; x += 150) places.push_back({x, 60 + (x % 40)});
    std::vector<uint8_t> d = zt::map_descriptor(zt::random_level_map(width, 8, 20, 40, seed), zt::MapFormat::raw);
    std::vector<uint8_t> tail = et::level_descriptor(colour, places, seed);
    // The palette and placements of a small descriptor, moved behind this one.
    const auto get16 = [](const std::vector<uint8_t>& v, size_t at) { return uint32_t{v[at]} << 8 | v[at + 1]; };
    if (d.size() & 1) d.push_back(0);
    const uint32_t base = static_cast<uint32_t>(d.size());
    const uint32_t from = get16(tail, 16);
    d.insert(d.end(), tail.begin() + from, tail.end());
    const uint32_t pal = base, place = base + (get16(tail, 18) - from);
    d[16] = static_cast<uint8_t>(pal >> 8), d[17] = static_cast<uint8_t>(pal);
    d[18] = static_cast<uint8_t>(place >> 8), d[19] = static_cast<uint8_t>(place);
    return d;
}

// The stage: player 1 in play at the level's start, the level loaded, then
// the level run, which makes the camera with no set-up routine (the
// synthetic cartridge's long at 0, its stack value, is never called).
uint32_t stage(const zn::ArgRecord*) {
    set32(g_Player1 + kObjClass, kPlayerClass);
    set16(g_Player1 + kObjStateWord, 0x8000);
    set32(g_Player1 + kObjX, 160 << 8);
    set32(g_Player1 + kObjY, 120 << 8);
    set16(g_Player1 + kObjHealth, 0x700);
    uint8_t* fg = zn::host(kFg);
    uint8_t* bg = zn::host(kBg);
    Level_Load(fg, fg, bg, bg, zn::host(kSegments), nullptr, 0, 0, 1, 0, 20, 0xFFFF, 7, 7, 0, kClassList);
    set32(g_SceneFrameHook, kWalk);
    Level_Run();
    return 0;
}

class LevelStage : public et::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        machine_set_no_pixels();  // the state is what is compared, not the picture
        et::put_level_stubs();
        et::rom_put(kFg, wide_descriptor(0x0100, 3, 64));
        et::rom_put(kBg, wide_descriptor(0x0200, 4, 32));
        zt::SegmentList()
            .floor(0, 200, 1000, 200)
            .floor(1000, 200, 2047, 180)
            .block(20, 600, 150, 700, 199)
            .place(kSegments);
        et::rom_put(kClassList, {0, 6, 0x00, 0x25, 0xF1, 0x00});
        et::root_class_record(kCreateA)
            .slot(6, ObjBase_Size_addr)
            .slot(kClassLoad, Level_NoHook_addr)
            .slot(kClassLevelStart, Level_NoHook_addr)
            .slot(kClassLevelEnd, Level_NoHook_addr)
            .place(kClassA);
        zt::ClassRecord().place(kPlayerClass);
        et::camera_class_record().slot(18, Cam_Run_addr).place(kRomCameraClass);
        objects_in_use = 0;
        fx.install({{kStageScene, &stage}});
        state_registry_reset();
        machine_register_state();
        levels_register_state();
    }
    void TearDown() override { state_registry_reset(); }

    LevelStage() {
        fx.add(kWalk, 0, [](const zt::RoutineCall&) {
            zn::store32(g_Player1 + kObjX, zn::load32(g_Player1 + kObjX) + 0x300);
            Level_CountFrame();
            uint32_t n = 0;
            for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
                n += (u16(zn::load_ptr(zn::load_ptr(g_ObjTable) + 4 * i) + kObjStateWord) & kStateUse) != 0;
            objects_in_use = std::max(objects_in_use, n);
            return 0u;
        });
        fx.add(kCreateA, 4, [](const zt::RoutineCall& c) {
              ObjBase_Create(c.ptr(0), c.value(1), c.value(2), c.args[3]);
              set32(c.ptr(0) + kObjStateRoutine, kStateA);
              set16(c.ptr(0) + kObjSpeedX, 0xFF00);  // one pixel a frame to the left
              return 0u;
          })
            .add(kStateA, 1);
    }

    zt::FixtureRoutines fx;
};

TEST_F(LevelStage, SixHundredFramesAreDeterministicAcrossASnapshot) {
    run_frames(600);
    const uint64_t digest = machine_digest();
    EXPECT_GT(u16(g_LevelFrame), 500u);
    EXPECT_GT(et::s16(g_CameraX), 800);  // the camera followed the player
    EXPECT_GT(objects_in_use, 0u);       // objects spawned on the way
    ASSERT_NE(et::u32(zn::host(0u)), 0u);
    EXPECT_EQ(et::u32(zn::load_ptr(g_Camera) + kCamAfterSetup), 0u);

    SetUp();
    run_frames(600);
    EXPECT_EQ(machine_digest(), digest);

    SetUp();
    run_frames(300);
    Snapshot middle;
    state_snapshot(middle);
    run_frames(100);
    state_restore(middle, nullptr);
    run_frames(300);
    EXPECT_EQ(machine_digest(), digest);
}

}  // namespace levels_stage_test
}  // namespace
