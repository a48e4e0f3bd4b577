// A scripted Halcyra A2 on the real run loop: player 1 walks right along a
// floor, touches a trigger block (tile-hook class 2) above a retracting
// floor, the floor opens under it and drops it at the new speed onto a
// lower floor, and it walks on into the exit segment (type 21): the scene
// ends the next frame.  Two runs, and a run restored in the middle, end
// alike.
#include <gtest/gtest.h>

#include "game/engine/collision_data.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/halcyra/halcyra_a2_data.h"
#include "game/halcyra/halcyra_a2_routines.h"
#include "tests/halcyra/halcyra_fixture.h"
#include "tests/support/level_maps.h"

namespace {
namespace a2_run_test {

using namespace hct;
using namespace halcyra;

constexpr uint32_t kRootClass = 0x25F000;
constexpr uint32_t kToucherClass = 0x25F100;
constexpr uint32_t kToucherCreate = 0x3F0000, kToucherState = 0x3F0010, kToucherDraw = 0x3F0020;
constexpr int16_t kUpperY = 200, kLowerY = 400, kExitX = 520;
constexpr int kTriggerColumn = 6, kTriggerRow = 5;

class A2Run : public HalcyraStage {
protected:
    void SetUp() override {
        HalcyraStage::SetUp();
        if (!routines_added_) add_routines();
        routines_added_ = true;
        use_routines({fx.module()});
    }

    // The toucher: every frame it tests the block at player 1's chest (24
    // px above its feet) for the tile-hook classes and runs the hook there,
    // as a player's attack point does.
    void add_routines() {
        fx.add(kToucherDraw, 1);  // nothing to see
        fx.add(kToucherCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            zn::store32(o + kObjStateRoutine, kToucherState);
            zn::store16(o + kObjKind, kKindNoAttack | kKindNoBody | kKindAlwaysInPlay | kKindNoMotion);
            return 0u;
        });
        fx.add(kToucherState, 1, [](const zt::RoutineCall&) {
            const int16_t x = static_cast<int16_t>(static_cast<int32_t>(u32(g_Player1 + kObjX)) >> 8);
            const int16_t y = static_cast<int16_t>((static_cast<int32_t>(u32(g_Player1 + kObjY)) >> 8) - 24);
            Map_TestBlockAt(g_Player1, x, y, 1, kEntryClass, 1);
            return 0u;
        });
    }

    // 20 x 16 blocks without hooks but the trigger block; the upper floor
    // with the retracting floor's type-19 block in it (x 224-384), the
    // lower floor and the exit wall; player 1 from x 100.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kLevelA2.fg, kLevelA2.bg, kLevelA2.segments, kLevelA2.classes,
                                      entry(Scene_HalcyraA2), zt::StageCharacter::brunok, 100);
        wk::StageData& d = s.data;
        d.fg = zt::random_level_map(20, 16, 30, 60, kLevelA2.fg);
        for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x81FF);
        d.fg.entries[20 * kTriggerRow + kTriggerColumn] |= 2 << 11;
        // A2 takes its tile set from B1's descriptor: the same map there.
        zt::put_bytes(kLevelA2.fg_tiles, wk::level_descriptor(d.fg, d.fg_colour, {}));
        d.segments = zt::SegmentList();
        d.segments.floor(0, kUpperY, 224, kUpperY)
            .block(kFloorSegType, 224, kUpperY, 384, kUpperY + 16)
            .floor(384, kUpperY, 640, kUpperY)
            .floor(0, kLowerY, 640, kLowerY)
            .block(kA2ExitSegType, kExitX, kLowerY - 64, kExitX + 32, kLowerY);
        d.placements.push_back({.cls = 1, .x = 304, .y = kUpperY});
        d.placements.push_back({.cls = 2, .x = 100, .y = 40});  // out of the floor's debris reach
        wk::root_class_record().place(kRootClass);
        wk::level_class_record(RetractFloor_Create_addr)
            .parent(kRootClass)
            .slot(6, RetractFloor_Size_addr)
            .slot(kClassLoad, RetractFloor_LevelInit_addr)
            .slot(kClassDraw, RetractFloor_Draw_addr)
            .slot(kClassTrigger, RetractFloor_Trigger_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomRetractFloor);
        d.classes.push_back(kRomRetractFloor);
        wk::level_class_record(kToucherCreate).slot(6, ObjBase_Size_addr).slot(kClassDraw, kToucherDraw).place(kToucherClass);
        d.classes.push_back(kToucherClass);
        zt::FrameTable art(24);
        art.frame({.pieces = {{.size = 0xD}}});
        art.place(kRomRetractFloorArt);
        pads.hold(1, 0, zt::kPadRight);
        return s;
    }

    bool routines_added_ = false;
    zt::FixtureRoutines fx;
};

uint8_t* the_floor() {
    for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
        uint8_t* o = kit::object_at(i);
        if (u32(o) == kRomRetractFloor && u16(o + kObjStateWord)) return o;
    }
    return nullptr;
}

TEST_F(A2Run, TheFloorOpensUnderThePlayerAndTheExitEndsTheStage) {
    start(stage());
    int triggered = -1, dropped = -1, landed = -1, exit_set = -1, level = 0;
    int16_t fall_speed = 0;
    uint16_t trigger_entry = 0xFFFF;
    play(600, -1, [&](int lf) {
        level = lf;
        const uint8_t* f = the_floor();
        if (exit_set < 0 && u16(g_SceneExitTimer)) exit_set = lf;
        if (f && triggered < 0 && (u16(f + kFloorTriggered) & 1)) triggered = lf;
        if (f && dropped < 0 && u32(f + kObjStateRoutine) == RetractFloor_StateOpen_addr) {
            dropped = lf;
            fall_speed = s16(g_FloatFallSpeed);
            trigger_entry = u16(map_entry_place(kFgSet, kTriggerColumn, kTriggerRow));
        }
        if (dropped > 0 && landed < 0 && (static_cast<int32_t>(u32(g_Player1 + kObjY)) >> 8) >= kLowerY - 1 &&
            !kit::airborne(g_Player1))
            landed = lf;
    });
    EXPECT_GT(triggered, 0);
    EXPECT_NEAR(dropped, triggered + 30, 2);
    EXPECT_EQ(fall_speed, 784);
    EXPECT_GT(landed, dropped);
    EXPECT_EQ(trigger_entry & kEntryClass, 0u);  // disarmed
    EXPECT_TRUE(trigger_entry & kEntryHFlip);
    EXPECT_GE(heard_count("stop 222, play 222"), 1u) << heard;
    EXPECT_GE(heard_count("stop 221, play 221"), 1u) << heard;
    EXPECT_GT(exit_set, landed);
    EXPECT_LE(level, exit_set + 1);  // the scene ended at the timer's next count-down
    EXPECT_GT(static_cast<int32_t>(u32(g_Player1 + kObjX)) >> 8, 400);  // walking on below, toward the exit
}

// Two runs, and a run restored from a snapshot taken while the floor
// opens, end alike.
TEST_F(A2Run, ARunRestoredWhileTheFloorOpensEndsAlike) {
    expect_same_digest([&] { start(stage()); }, 200);
}

}  // namespace a2_run_test
}  // namespace
