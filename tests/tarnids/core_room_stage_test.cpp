// The core room played through Tarnids A1's own entry (Scene_TarnidsA1) on
// the real run loop to the end of the stage: two core elevators, the
// hologram with a type-28 wall 320 px to its left, the core shields and a
// fixture hero standing on the lower lift.  A placed hammer breaks the
// shields' front piece whenever it is whole while the fight runs; the hero
// steps from the lower lift onto the upper one once the hologram waits for
// everyone on it.  Everything runs on the game fiber, so two runs and a run
// restored from a snapshot end alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/engine/collision_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/object_calls.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/tarnids_a1_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/tarnids/core_fixture.h"

namespace {
namespace core_room_stage_test {

using namespace cft;

constexpr uint32_t kHeroCreate = 0x3F0000, kHeroState = 0x3F0010;
constexpr uint32_t kHammerCreate = 0x3F0020, kHammerState = 0x3F0030;
constexpr uint32_t kPanRecorder = 0x3F0040, kUnlockRecorder = 0x3F0050;
constexpr uint32_t kHeroClass = 0x25F300, kHammerClass = 0x25F400;
constexpr uint32_t kHeroFrames = 0x25E000;

constexpr int16_t kLowerX = 350, kUpperX = 450, kHoloX = 520, kHoloY = 420, kShieldsX = 560, kShieldsY = 330;
constexpr int16_t kLiftsMeet = 140, kLowerBottom = 400, kUpperTop = 60;

uint8_t* first_of(uint32_t cls) {
    const std::vector<uint8_t*> all = wk::objects_of(cls);
    return all.empty() ? nullptr : all[0];
}
int32_t y_of(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjY)); }

class CoreRoomStage : public wk::EntryRunner {
protected:
    CoreRoomStage() {
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_fixture_hero(c, kHeroFrames, kHeroState);
            return 0u;
        });
        // The hero walks right onto the upper lift while the hologram waits
        // for every player on it.
        fx.add(kHeroState, 1, [](const zt::RoutineCall& c) {
            uint8_t* hero = c.ptr(0);
            const uint8_t* holo = first_of(kRomHologramClass);
            const bool step_over = holo && u32(holo + kObjStateRoutine) == Hologram_RaiseUpper_addr &&
                                   (static_cast<int32_t>(u32(hero + kObjX)) >> 8) < kUpperX;
            et::set16(hero + kObjSpeedX, step_over ? 0x200 : 0);
            return 0u;
        });
        fx.add(kHammerCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            zn::store32(o + kObjStateRoutine, kHammerState);
            zn::store16(o + kObjKind, kKindNoAttack | kKindNoBody | kKindAlwaysInPlay);
            return 0u;
        });
        // While the fight runs (the hologram on its script's entry), a hit
        // whenever the ring's front piece is whole.
        fx.add(kHammerState, 1, [](const zt::RoutineCall&) {
            const uint8_t* holo = first_of(kRomHologramClass);
            uint8_t* ring = first_of(kRomCoreShieldsClass);
            if (!holo || !ring || u32(holo + kObjStateRoutine) != wk::JumpLists::entry(kRomHoloScriptA, 0)) return 0u;
            if (u8(ring + kShieldPieces + (u8(ring + kShieldFront) & 7)) == 0)
                call_routine(class_routine(ring, kClassTakeDamage), ring, g_Player1, 0u, 0u, 0u, 0u);
            return 0u;
        });
        fx.add(kPanRecorder, 7, [this](const zt::RoutineCall& c) {
            pans.push_back(c.args);
            const uint8_t* holo = first_of(kRomHologramClass);
            wall_open_at_pan = holo ? u8(zn::load_ptr(holo + kHoloWall) + kSegFlags) & kSegOpen : 0xFF;
            return 0u;
        });
        fx.add(kUnlockRecorder, 1, [this](const zt::RoutineCall& c) {
            unlocks.push_back(c.args);
            return 0u;
        });
    }

    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
        et::camera_class_record()
            .slot(kCamClassRun, Cam_Run_addr)
            .slot(kCamClassStartPan, kPanRecorder)
            .slot(kCamClassUnlock, kUnlockRecorder)
            .place(kRomCameraClass);
        pans.clear();
        unlocks.clear();
        wall_open_at_pan = 0xFF;
    }

    // The room: fg 20 x 24 blocks, a floor at y 700, the wall (type 28,
    // x 200, y 100 to 700), the lower lift at x 350 (stops 140 and 400),
    // the upper one at x 450 (stops 60 and 140), both at 4 px a frame, the
    // hologram at (520, 420), the shields at (560, 330), the hammer, and the
    // hero started above the lower lift.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomA1FgMap, kRomA1BgMap, kRomA1FgSegments, kRomA1ClassList,
                                      entry(Scene_TarnidsA1), zt::StageCharacter::brunok, kLowerX);
        s.player1 = kHeroClass;
        wk::StageData& d = s.data;
        d.fg = zt::random_level_map(20, 24, 30, 60, kRomA1FgMap);
        for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x87FF);
        d.placements[0].y = 100;
        d.segments = zt::SegmentList();
        d.segments.floor(0, 700, 640, 700).segment(kWallSegType, 200, 100, 200, 700);
        d.classes.insert(d.classes.end(), {kRomCoreElevatorClass, kRomHologramClass, kRomCoreShieldsClass, kHammerClass});
        d.placements.push_back({.cls = 1, .x = kLowerX, .y = 150, .words = {0, kLiftsMeet, kLowerBottom, 1024}});
        d.placements.push_back({.cls = 1, .x = kUpperX, .y = kLiftsMeet, .words = {0, kUpperTop, kLiftsMeet, 1024}});
        d.placements.push_back({.cls = 2, .x = kHoloX, .y = kHoloY});
        d.placements.push_back({.cls = 3, .x = kShieldsX, .y = kShieldsY});
        d.placements.push_back({.cls = 4, .x = kLowerX, .y = 100});
        put_core_data();
        wk::level_class_record(kHammerCreate).slot(6, ObjBase_Size_addr).place(kHammerClass);
        et::root_class_record(kHeroCreate).slot(6, ObjBase_Size_addr).place(kHeroClass);
        zt::FrameTable frames(24);
        frames.reserve(4).frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -64, 8, 0}});
        frames.place(kHeroFrames);
        return s;
    }

    zt::FixtureRoutines fx;
    std::vector<std::vector<uint32_t>> pans, unlocks;
    uint8_t wall_open_at_pan = 0xFF;
};

TEST_F(CoreRoomStage, PlaysToTheExit) {
    start(stage());
    uint8_t *holo = nullptr, *lower = nullptr, *upper = nullptr;
    int locked_at = -1, all_broken_at = -1, script_b_at = -1, destroyed_at = -1, open_at = -1, idle_at = -1;
    bool lower_stopped_exactly = false, flicker_seen = false, hook_in = false;
    int32_t upper_y_at_end = 0;
    play(1200, 100000, [&](int level) {
        // Plane A shows the fg map until the exit's patch edits it, and the
        // camera keeps the hero in its window.
        if (level % 25 == 24 && !u8(g_TarnidsA1ExitOpen)) {
            SCOPED_TRACE(testing::Message() << "level frame " << level);
            EXPECT_EQ(plane_mismatches(false), "");
            EXPECT_EQ(camera_outside_window(8), "");
        }
        if (!holo) holo = first_of(kRomHologramClass);
        if (!holo) return;
        const uint32_t state = u32(holo + kObjStateRoutine);
        if (!lower && u32(holo + kHoloLower)) {
            lower = zn::load_ptr(holo + kHoloLower);
            upper = zn::load_ptr(holo + kHoloUpper);
            EXPECT_EQ(static_cast<int16_t>(y_of(upper) >> 8), kLiftsMeet);
            EXPECT_EQ(static_cast<int16_t>(y_of(lower) >> 8), 150);
        }
        if (lower && y_of(lower) == kLowerBottom * 256) lower_stopped_exactly = true;
        if (u32(g_VBlankGameHook) == Hologram_FlickerHook_addr) hook_in = true;
        if (u8(g_HoloFlickerOn)) flicker_seen = true;
        if (locked_at < 0 && !pans.empty()) locked_at = level;
        uint8_t* ring = first_of(kRomCoreShieldsClass);
        if (ring && all_broken_at < 0) {
            int broken = 0;
            for (uint32_t i = 0; i < 8; ++i) broken += u8(ring + kShieldPieces + i);
            if (broken == 8) all_broken_at = level;
        }
        if (script_b_at < 0 && state == Hologram_StartScriptB_addr) script_b_at = level;
        if (ring && destroyed_at < 0 && u32(ring + kObjStateRoutine) == CoreShields_Destroyed_addr) destroyed_at = level;
        if (open_at < 0 && u8(g_TarnidsA1ExitOpen)) open_at = level;
        if (idle_at < 0 && state == Hologram_Idle_addr) {
            idle_at = level;
            upper_y_at_end = y_of(upper);
        }
    });
    ASSERT_TRUE(lower && upper);
    // Down into the room, exactly onto the bottom stop; then the pan request
    // with the wall closed.
    EXPECT_TRUE(lower_stopped_exactly);
    ASSERT_EQ(pans.size(), 1u);
    const uint8_t* cam = zn::load_ptr(g_Camera);
    EXPECT_EQ(pans[0], (std::vector<uint32_t>{zn::addr(cam), 320, 576, 2, 2, 1, 1}));
    EXPECT_EQ(wall_open_at_pan, kSegOpen) << "the wall still open as the pan is asked for";
    EXPECT_EQ(u8(zn::load_ptr(holo + kHoloWall) + kSegFlags) & kSegOpen, kSegOpen) << "reopened at the exit";
    EXPECT_TRUE(hook_in);
    EXPECT_TRUE(flicker_seen);
    // Eight pieces broken: the ring's next update sees it and the one after
    // bursts it, changing the hologram's script in the same update.
    ASSERT_GT(all_broken_at, locked_at);
    EXPECT_LE(destroyed_at - all_broken_at, 1);
    EXPECT_EQ(script_b_at, destroyed_at + 1);
    EXPECT_EQ(heard_count("play 208"), 8u) << heard;
    EXPECT_GE(heard_count("play 205"), 1u);
    // The defeat hides the hologram; the exit opens with its map patch,
    // sound and camera call.
    EXPECT_GT(open_at, all_broken_at);
    EXPECT_EQ(s32(kHoloMode), kHoloHidden);
    EXPECT_EQ(heard_count("play 209"), 1u);
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0][0], zn::addr(cam));
    const uint8_t* map = zn::load_ptr(g_FgBlockMap);
    const int16_t row = s16(zn::load_ptr(g_FgRowTable) + 2 * kPatchRow);
    EXPECT_EQ(u16(map + 2 * (row + 17)) & 0x1FF, kPatchBlock);
    EXPECT_EQ(u16(map + 2 * (row + 18)) & 0x1FF, kPatchBlock);
    EXPECT_EQ(u16(map + 2 * (row + 18)) & kPatchFlipX, kPatchFlipX);
    // Both lifts up, the hero aboard the upper one above y 100: the exit
    // timer ended the stage (play checks that the entry returned).
    EXPECT_GT(idle_at, open_at);
    EXPECT_LT(upper_y_at_end, kExitHeight);
    EXPECT_EQ(y_of(lower), kLiftsMeet * 256);
    EXPECT_EQ(u32(g_Player1 + kObjSegment) & 0xFFFF, (g_Segs.address + kSegBytes * u8(upper + kObjOwnSegment)) & 0xFFFF);
}

TEST_F(CoreRoomStage, EndsAlikeAcrossASnapshot) {
    expect_same_digest([this] { start(stage()); }, 700);
}

}  // namespace core_room_stage_test
}  // namespace
