// Mirrane A2 with a stage warp and its warp mark, played through the
// stage's entry on the real run loop: player 1 starts on the warp, which
// moves it beside the mark, pans the camera there and parks Start through
// the real blocking fades; the players are held, restart in their default
// state, and the level's pause handler and the scene word come back.  A run
// restored from a snapshot taken in the middle of the warp ends alike.
#include <gtest/gtest.h>

#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/camera_record.h"
#include "game/mirrane/mirrane_objects_data.h"
#include "game/mirrane/mirrane_objects_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/players/player_data.h"
#include "tests/effects/stage_runner.h"

namespace {
namespace warp_stage_test {

using namespace mirrane;
using namespace mirrane_objects;
using et::s16;
using et::u16;
using et::u32;

constexpr uint32_t kCamPlace = 0x3F0000, kCamLanded = 0x3F0010;
constexpr uint32_t kWarpParent = 0x25F000;
constexpr int16_t kStartX = 200, kMarkX = 500, kMarkY = 150, kMarkDx = 10, kMarkDy = 50;
constexpr uint16_t kWarpId = 3;

class MirraneWarpStage : public wk::EntryRunner {
protected:
    MirraneWarpStage() {
        for (uint32_t routine : {kCamPlace, kCamLanded})
            fx.add(routine, routine == kCamPlace ? 7 : 1, [this, routine](const zt::RoutineCall& c) {
                if (routine == kCamPlace) pans.push_back({c.args[1], c.args[2], c.args[5]});
                return 0u;
            });
    }
    void SetUp() override {
        EntryRunner::SetUp();
        pans.clear();
        et::camera_class_record()
            .slot(kCamClassRun, Cam_Run_addr)
            .slot(kCamClassStartPan, kCamPlace)
            .slot(kCamClassUnlock, kCamLanded)
            .place(kRomCameraClass);
        use_routines({fx.module()});
    }

    // A2 with the warp on player 1's start and the mark of its id; with
    // `two_players`, player 2 starts beside player 1 and the game runs two
    // steps a frame.
    void start_stage(bool two_players = false) {
        wk::put_jump_stub(0x004122, Seg_HookHurtPlayerStop_addr);
        for (const uint16_t region : {uint16_t{0}, kWarpId})
            et::rom_put_words(kRomA2Regions + kRegionBytes * region, {0, 0, 640, 256, 0, 0});
        wk::root_class_record().place(kWarpParent);
        wk::level_class_record(StageWarp_Init_addr)
            .parent(kWarpParent)
            .slot(kClassSize, StageWarp_Size_addr)
            .place(kRomStageWarpClass);
        wk::level_class_record()
            .parent(kWarpParent)
            .slot(kClassSize, WarpMark_Size_addr)
            .slot(kClassSetupRecord, WarpMark_SetupRecord_addr)
            .place(kRomWarpMarkClass);
        wk::Stage s = wk::entry_stage(kRomA2Fg, 0, kRomA2Segments, kRomA2Classes, entry(Scene_MirraneA2));
        s.data.classes.push_back(kRomStageWarpClass);
        s.data.classes.push_back(kRomWarpMarkClass);
        s.data.placements.push_back({.cls = 1, .x = kStartX, .y = 184, .words = {kWarpId}});
        if (two_players) {
            s.player2 = s.player1;
            s.data.placements.push_back({.cls = 0, .x = kStartX - 40, .y = 200, .words = {2}});
        }
        s.data.placements.push_back({.cls = 2,
                                     .x = kMarkX,
                                     .y = kMarkY,
                                     .words = {kWarpId, static_cast<uint16_t>(kMarkDx), static_cast<uint16_t>(kMarkDy)}});
        start(s);
    }

    zt::FixtureRoutines fx;
    std::vector<std::array<uint32_t, 3>> pans;  // x, y, fall flag
};

// The key frames: the first level frame with the scene word set (the warp
// has moved the players and started the fade out), the first with it
// clear again (the fade in has ended), and where player 1 then stands.
TEST_F(MirraneWarpStage, PlayerWarpsThroughTheRealFades) {
    start_stage();
    int warped_at = -1, back_at = -1;
    uint32_t handler_during = 0;
    int32_t x_during = 0;

    play(320, 200, [&](int level) {
        if (level == 3) zn::store16(g_FloatFallSpeed, 0);  // as the players' landing does
        if (warped_at < 0 && u16(g_SceneVar3B04) == 1) {
            warped_at = level;
            handler_during = u32(g_PauseHandler);
            x_during = static_cast<int32_t>(u32(g_Player1 + kObjX)) >> 8;
        }
        if (warped_at >= 0 && back_at < 0 && u16(g_SceneVar3B04) == 0) back_at = level;

    });
    // Spawned with the level, the warp starts, waits one frame on player 1
    // and warps; the fade out waits without level frames, then 30 frames
    // held, the arrival with its fade in, and the resume.
    EXPECT_EQ(warped_at, 6);
    EXPECT_EQ(back_at, 38);
    EXPECT_EQ(handler_during, MirraneCrawler_Nop4_addr);
    EXPECT_EQ(x_during, kMarkX + kMarkDx);
    // The entry's own placing of the camera, then the warp's pan to the mark.
    ASSERT_EQ(pans.size(), 2u);
    EXPECT_EQ(pans[1], (std::array<uint32_t, 3>{kMarkX, kMarkY, 0}));
    EXPECT_EQ(u32(g_PauseHandler), 0x0041B2u);

    EXPECT_NEAR(static_cast<int32_t>(u32(g_Player1 + kObjX)) >> 8, kMarkX + kMarkDx, 40);
}

// The hold counts by the engine's frame step: 30 frames, 15 with two
// players in play (two steps a frame).
TEST_F(MirraneWarpStage, HoldIsHalvedByTwoStepsAFrame) {
    start_stage(true);
    int warped_at = -1, back_at = -1;
    play(200, 120, [&](int level) {
        if (level == 3) zn::store16(g_FloatFallSpeed, 0);
        if (warped_at < 0 && u16(g_SceneVar3B04) == 1) warped_at = level;
        if (warped_at >= 0 && back_at < 0 && u16(g_SceneVar3B04) == 0) back_at = level;
    });
    EXPECT_EQ(back_at - warped_at, 17);  // 32 with one step
}

TEST_F(MirraneWarpStage, EndsAlikeAcrossASnapshotInTheWarp) {
    expect_same_digest([this] { start_stage(); }, 120);
}

}  // namespace warp_stage_test
}  // namespace
