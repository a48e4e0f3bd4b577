// The frame contract on the real run loop: the game boots from the
// synthetic cartridge, and scene 0 runs each case's frames on the game
// fiber while a fixture scene hook looks at the V-blank from inside.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/arg_record.h"
#include "tests/game_engine/engine_fixture.h"

namespace {

using et::u16;
using et::u32;
using et::u8;

// The scene's V-blank hook: what the V-blank handler had done when it
// called the hook.
struct HookSeen {
    uint32_t frame_done;
    uint32_t queued;
    uint64_t hw_reads;
};
std::vector<HookSeen> hook_seen;
uint32_t scene_hook(const zn::ArgRecord*) {
    hook_seen.push_back({u8(g_VBlankFrameDone), u16(g_DmaQueueCount), hw_reads});
    return 0;
}
constexpr uint32_t kSceneHook = 0x100300;
const zn::RoutineRow kHookRows[] = {{kSceneHook, 0, nullptr, nullptr, &scene_hook, nullptr}};
const zn::RoutineModule kHookModule = {"scene_hook", kHookRows, 1, nullptr, 0};

uint32_t cram0() { return machine.vdp.cram[0]; }

class FrameContract : public et::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        use_routines({&kHookModule});
        hook_seen.clear();
    }
    // Runs the scene from power-on through `frames` frames; the scene
    // starts with one frame wait so that its frames begin as a level's do.
    void play(int frames, std::function<void()> body) {
        scene = [body] {
            Sys_WaitFrame();
            body();
        };
        run_frames(frames);
        ASSERT_EQ(reached.size(), 1u);
    }
};

// A frame tick inside long logic is a V-blank of its own: it uploads the
// game frame, and the frame wait's V-blank after it finds the frame sent.
TEST_F(FrameContract, TwoVBlanksInOneGameFrameUploadOnce) {
    struct Seen {
        uint32_t cram, dirty, tick, vblanks;
    };
    std::vector<Seen> seen;
    const auto note = [&] { seen.push_back({cram0(), u8(g_PalBaseDirty), u8(g_FrameTick), u32(g_VBlankCount)}); };
    play(4, [&] {
        et::set16(g_PalBase, 0x0222);
        et::set8(g_PalBaseDirty, 1);
        machine_frame_tick_wait();
        note();
        et::set16(g_PalBase, 0x0444);
        et::set8(g_PalBaseDirty, 1);
        et::set8(g_FrameTick, 0);
        Sys_WaitFrame();
        note();
        Sys_WaitFrame();
        note();
    });
    ASSERT_EQ(seen.size(), 3u);
    const uint32_t v = seen[0].vblanks;
    EXPECT_EQ(seen[0].cram, 0x0222u);  // the tick's V-blank uploaded the frame
    EXPECT_EQ(seen[0].dirty, 0u);
    EXPECT_EQ(seen[1].cram, 0x0222u);  // the wait's V-blank did not upload again
    EXPECT_EQ(seen[1].dirty, 1u);
    EXPECT_EQ(seen[1].tick, 1u);       // but it still ticked
    EXPECT_EQ(seen[1].vblanks, v + 1);
    EXPECT_EQ(seen[2].cram, 0x0444u);  // the next game frame goes up
    EXPECT_EQ(seen[2].vblanks, v + 2);
}

// Without the level loop's flush request the palette goes up but the queue
// waits; with it the queue and the sprite table go, and the frame is marked
// done for the rest of that V-blank.
TEST_F(FrameContract, TheQueueWaitsForTheFlushRequest) {
    std::vector<uint8_t> vram_at_frames;
    play(4, [&] {
        for (uint32_t i = 0; i < 16; ++i) et::set16(0xFFFF8000 + 2 * i, 0x1100 + i);
        for (uint32_t i = 0; i < 4; ++i) et::set16(g_SpriteTable + 2 * i, 0xA000 + i);
        Dma_Queue(0xFFFF8000, 0x2000, 32);
        et::set16(g_PalBase, 0x0666);
        et::set8(g_PalBaseDirty, 1);
        et::set32(g_VBlankGameHook, kSceneHook);
        Sys_WaitFrame();
        vram_at_frames.push_back(machine.vdp.vram[0x2001]);
        EXPECT_EQ(cram0(), 0x0666u);
        et::set8(g_DmaFlushReq, 1);
        Sys_WaitFrame();
        vram_at_frames.push_back(machine.vdp.vram[0x2001]);
    });
    ASSERT_EQ(hook_seen.size(), 2u);
    EXPECT_EQ(hook_seen[0].frame_done, 0u);
    EXPECT_EQ(hook_seen[0].queued, 1u);
    EXPECT_EQ(hook_seen[1].frame_done, 1u);
    EXPECT_EQ(hook_seen[1].queued, 0u);
    EXPECT_EQ(u8(g_VBlankFrameDone), 0u);  // cleared at the end of the handler
    EXPECT_EQ(u8(g_DmaFlushReq), 0u);
    EXPECT_EQ(vram_at_frames, (std::vector<uint8_t>{0x00, 0x00}));
    EXPECT_EQ(machine.vdp.vram[0x201F], 0x0F);  // the queued words arrived
    EXPECT_EQ(machine.vdp.vram[0x2000], 0x11);
    EXPECT_EQ(machine.vdp.vram[0xF000], 0xA0);  // and the sprite table
    EXPECT_EQ(machine.vdp.vram[0xF007], 0x03);
}

// Either switch keeps the scene's hook from running; the engine's hook (the
// frame upload) runs all the same.
class HookSwitch : public FrameContract, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(HookSwitch, SkipsTheSceneHookOnly) {
    uint32_t ticks = 0;
    play(5, [&] {
        et::set32(g_VBlankGameHook, kSceneHook);
        Sys_WaitFrame();
        et::set8(GetParam(), 1);
        et::set8(g_FrameTick, 0);
        Sys_WaitFrame();
        ticks = u8(g_FrameTick);
        et::set8(GetParam(), 0);
        Sys_WaitFrame();
    });
    EXPECT_EQ(hook_seen.size(), 2u);  // not in the frame with the switch on
    EXPECT_EQ(ticks, 1u);
}
INSTANTIATE_TEST_SUITE_P(FrameContract, HookSwitch, ::testing::Values(g_GameHookOff.address, g_GameHookOff2.address));

// After its V-blank the frame wait waits for the end of a V-blank period
// only while the display is on: with it off the VDP status is not read.
class DisplayBit : public FrameContract, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(DisplayBit, TheFrameWaitPollsTheStatusOnlyWithTheDisplayOn) {
    const uint16_t reg1 = GetParam();
    uint64_t after = 0;
    play(3, [&] {
        et::set16(g_VdpReg1, reg1);
        vdp_control_write_word(reg1);
        et::set32(g_VBlankGameHook, kSceneHook);
        Sys_WaitFrame();
        after = hw_reads;
    });
    ASSERT_EQ(hook_seen.size(), 1u);
    EXPECT_EQ(after - hook_seen[0].hw_reads, (reg1 & 0x40) ? 2u : 0u);
}
INSTANTIATE_TEST_SUITE_P(FrameContract, DisplayBit, ::testing::Values(0x8124, 0x8164));

class FrameRoutines : public et::EngineTest {};

TEST_F(FrameRoutines, HBlankCountsAndSwitchesItselfOff) {
    et::vdp_mode5();
    for (int i = 1; i <= 2; ++i) {
        vdp_control_write_word(0x8014);  // H-interrupt on
        Irq_HBlankHandler();
        EXPECT_EQ(u16(g_HBlankCount), static_cast<uint32_t>(i));
        EXPECT_EQ(machine.vdp.regs[0], 0x04);
    }
}

TEST_F(FrameRoutines, ActionMaskIsTheSignedByteOfTheLayoutsRow) {
    et::rom_put(kRomPadLayouts + 19, {0xF0});
    et::set16(g_PadLayout, 2);
    EXPECT_EQ(Pad_ActionMask(3), -16);
    EXPECT_EQ(Sys_ReturnOne(), 1u);
}

}  // namespace
