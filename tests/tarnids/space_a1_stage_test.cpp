// Space A1 played through its own entry (Scene_SpaceA1) on the real run
// loop: shadow/highlight on for the level and off after it, the elevator
// climbing with the background scroll following it, the ride ending past
// the top and the crash below the floor killing the player; the entry's
// stack areas given back.
#include <gtest/gtest.h>

#include "game/engine/object_data.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/space_a1_data.h"
#include "game/tarnids/space_a1_routines.h"
#include "machine/machine_block.h"
#include "tests/effects/stage_runner.h"
#include "tests/tarnids/space_fixture.h"

namespace {
namespace space_a1_stage_test {

using namespace space;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

class SpaceA1Stage : public wk::EntryRunner {
protected:
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomA1FgMap, kRomA1BgMap, kRomA1FgSegments, kRomA1ClassList,
                                      entry(Scene_SpaceA1));
        spt::put_mover_class();
        et::rom_put(kRomElevatorShake, {0, 2, 0, 0xFE, 101, 4});
        return s;
    }
    static uint8_t* elevator() { return zn::load_ptr(g_Elevator); }
};

// Climbing from the start with the background following its speed, then
// put just below the top: the ride halts past it and the stage ends 30
// frames later with shadow/highlight off again.
TEST_F(SpaceA1Stage, ClimbsAndEndsPastTheTop) {
    start(stage());
    int32_t last_position = -1;
    int halted_at = -1;
    bool checked = false;
    play(200, 100000, [&](int level) {
        if (level < 2) return;
        uint8_t* rec = elevator();
        if (!checked) {
            checked = true;
            EXPECT_EQ(machine.vdp.regs[12], 0x89) << "shadow/highlight on for the level";
            EXPECT_EQ(u32(rec + kElevClass), kRomMoverClass);
            EXPECT_EQ(u32(g_SceneFrameHook), SpaceA1_FrameHook_addr);
            EXPECT_EQ(u32(g_TileHooks + 4 * kLeverHookClass), SpaceA1_LeverHook_addr);
            const uint8_t* camera = zn::load_ptr(g_Camera);
            EXPECT_EQ(u32(camera + kCamFrame), SpaceA1_CamFrame_addr);
            EXPECT_EQ(u32(camera + kCamApply), SpaceA1_CamApply_addr);
            EXPECT_EQ(u16(g_CamMaxYTarget), u16(g_CamMaxY));
            EXPECT_EQ(u32(g_SpaceA1Buf) - u32(g_Elevator), kElevatorBytes) << "the boss's area just above the record";
        }
        EXPECT_GE(zn::s32(rec + kElevPosition), last_position) << level;
        last_position = zn::s32(rec + kElevPosition);
        if (level == 60) {
            EXPECT_EQ(s16(rec + kElevSpeed), 0x900) << "at its limit";
            EXPECT_GT(last_position, 100);
            zn::store32(rec + kElevPosition, kElevTop - 20);
        }
        if (halted_at < 0 && u8(rec + kElevHalted)) halted_at = level;
    });
    EXPECT_GE(halted_at, 61);
    EXPECT_LE(halted_at, 64);
    EXPECT_EQ(machine.vdp.regs[12], 0x81) << "off after the level";
}

// Sent down near the floor: the view shakes, the crash plays 53 and
// empties player 1's health, and the stage ends.
TEST_F(SpaceA1Stage, CrashBelowTheFloorKillsThePlayers) {
    start(stage());
    bool shook = false, crashed = false;
    play(200, 100000, [&](int level) {
        uint8_t* rec = elevator();
        if (level == 20) {
            zn::store32(rec + kElevPosition, 300);
            zn::store8(rec + kElevClimbing, 0);
            zn::store16(rec + kElevSpeed, static_cast<uint16_t>(-0x200));
            zn::store16(rec + kElevAccel, static_cast<uint16_t>(-64));
        }
        if (level > 20 && !u8(rec + kElevHalted)) shook |= u32(g_CamShake) == kRomElevatorShake;
        if (!crashed && u8(rec + kElevHalted)) {
            crashed = true;
            EXPECT_LT(zn::s32(rec + kElevPosition), 0);
            EXPECT_EQ(s16(g_Player1 + kObjHealth), 0);
            EXPECT_GT(u16(g_SceneExitTimer), 0u);
            EXPECT_LE(u16(g_SceneExitTimer), kA1ExitFrames);
        }
    });
    EXPECT_TRUE(shook);
    EXPECT_TRUE(crashed);
    EXPECT_EQ(heard_count("play 53"), 1u);
}

TEST_F(SpaceA1Stage, SameDigestAfterARestoredSnapshot) {
    expect_same_digest([&] { start(stage()); }, 120);
}

}  // namespace space_a1_stage_test
}  // namespace
