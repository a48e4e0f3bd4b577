// The run loop with the fixture game in-process: the order of a frame's
// steps, the picture step and its switches, the V-int call, frame ticks in
// and out of a live session, a fiber that yields for no reason, the painted
// stack and the machine reset.
#include <gtest/gtest.h>

#include <alloca.h>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"
#include "runner/options/options.h"
#include "runtime/cpu_context.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/runloop/game_fixture.h"
#include "tests/runloop/wrapped_calls.h"

namespace {

using Events = std::vector<std::string>;

void note_logic() { rl::events.push_back("logic"); }

class RunLoop : public rl::GameTest {};

TEST_F(RunLoop, OneFrameRunsItsStepsInOrder) {
    fixture::behaviour.on_logic = note_logic;
    run_frames(2);
    // Frame 1 starts the game, which runs to its first frame wait; frame 2
    // resumes it there with the V-int and the picture step before the logic.
    Events expected = {"input 1", "z80", "audio 1", "logic", "sync 1 1", "end 1",
                       "input 2", "z80", "audio 2", "vint", "ws_before", "p34_before", "render",
                       "p34_after", "after_picture", "ws_after", "logic", "sync 2 2", "end 2"};
    EXPECT_EQ(rl::events, expected);
    EXPECT_EQ(machine_frame(), 2u);
    EXPECT_EQ(sync_counter, 2u);
    EXPECT_EQ(wake_counter, 2u);
}

// machine_run adds the after-frame step with the sync count; the test leaves
// the endless loop from that step.
std::jmp_buf leave_run;
void leave_after_two(uint64_t sync) {
    if (sync == 2) std::longjmp(leave_run, 1);
}

TEST_F(RunLoop, RunEndsEachFrameWithTheAfterFrameStep) {
    rl::after_frame_hook = leave_after_two;
    if (setjmp(leave_run) == 0) machine_run();
    ASSERT_GE(rl::events.size(), 4u);
    EXPECT_EQ(rl::events[rl::events.size() - 2], "end 2");
    EXPECT_EQ(rl::events.back(), "after_frame 2");
    EXPECT_EQ(rl::count("after_frame"), 2);
}

// Inside the V-int: the status register, A7 and the nesting depth as the
// routine sees them; D0, A7 and SR are clobbered there to see them restored.
struct Seen {
    uint16_t sr;
    uint32_t a7;
    int depth;
    uint32_t routine;
};
std::vector<Seen> seen_in_vint;
uint16_t sr_for_logic = 0;
uint32_t routine_in_logic = 0;

void logic_sets_sr() {
    routine_in_logic = zn::cpu.routine;
    machine_set_sr(sr_for_logic);
    zn::d0_set(0x12345678);
    zn::a7_set(0xFFFFFD00);
}
void vint_clobbers() {
    seen_in_vint.push_back({machine_sr(), zn::a7_get(), vint_depth, zn::cpu.routine});
    zn::d0_set(0xDEAD);
    zn::a7_set(0xFFFF0000);
    machine_set_sr(0x2700);
}

TEST_F(RunLoop, VintRunsWithMaskSixAndA7LoweredAndRestoresTheRegisters) {
    seen_in_vint.clear();
    sr_for_logic = 0xA01F;  // trace, supervisor, mask 0, condition codes
    fixture::behaviour.on_logic = logic_sets_sr;
    fixture::behaviour.on_vint = vint_clobbers;
    run_frames(3);
    ASSERT_EQ(seen_in_vint.size(), 2u);
    EXPECT_EQ(seen_in_vint[0].sr, 0x261F);
    EXPECT_EQ(seen_in_vint[0].a7, 0xFFFFFD00u - 26);
    EXPECT_EQ(seen_in_vint[0].depth, 1);
    // The V-int's wrapper nests inside the frame wait's caller, whose word
    // the game finds again when the wait returns.
    EXPECT_EQ(seen_in_vint[0].routine, fixture::Irq_VBlankVector_addr);
    EXPECT_EQ(routine_in_logic, fixture::EntryPoint_addr);
    EXPECT_EQ(machine_sr(), 0xA01F);
    EXPECT_EQ(zn::d0_get(), 0x12345678u);
    EXPECT_EQ(zn::a7_get(), 0xFFFFFD00u);
    EXPECT_EQ(vint_depth, 0);
    // The fixture's V-int calls the frame wait, which returns at once: one
    // V-int and one sync point per frame.
    EXPECT_EQ(rl::vint_count(), 2u);
    EXPECT_EQ(sync_counter, 3u);
}

// Disabled or masked V-ints: frames still end, no V-int runs, and frame
// ticks do nothing at all.
uint8_t reg1_for_logic = 0;
void logic_sets_vint() {
    machine.vdp.regs[1] = reg1_for_logic;
    machine_set_sr(sr_for_logic);
}

TEST_F(RunLoop, DisabledOrMaskedVintsRunNoVintAndNoTick) {
    struct Case {
        uint8_t reg1;
        uint16_t sr;
    };
    for (Case c : {Case{0x44, 0x2000}, Case{0x64, 0x2600}, Case{0x64, 0x2700}}) {
        SCOPED_TRACE(testing::Message() << "reg1 " << int(c.reg1) << " sr " << c.sr);
        SetUp();
        machine_start_session(7);
        reg1_for_logic = c.reg1;
        sr_for_logic = c.sr;
        fixture::behaviour.on_logic = logic_sets_vint;
        fixture::behaviour.ticks_per_pass = 2;
        run_frames(3);
        EXPECT_EQ(rl::count("vint"), 0);
        EXPECT_EQ(rl::count("lag"), 0);
        EXPECT_EQ(machine_frame_tick_waits(), 0u);
        EXPECT_EQ(sync_counter, 3u);
        EXPECT_EQ(rl::logic_passes(), 3u);
    }
}

TEST_F(RunLoop, FrameTicksOnlyRunTheVintOutsideALiveSession) {
    fixture::behaviour.ticks_per_pass = 2;
    run_frames(3);
    // Three logic passes of two ticks, each only a V-int; two frame waits.
    EXPECT_EQ(machine_frame_tick_waits(), 6u);
    EXPECT_EQ(rl::count("vint"), 8);
    EXPECT_EQ(rl::count("lag"), 0);
    EXPECT_EQ(rl::count("z80"), 3);
    EXPECT_EQ(rl::count("audio"), 3);
    EXPECT_EQ(machine_frame(), 3u);
}

TEST_F(RunLoop, FrameTicksInALiveSessionRunTheSoundAndGiveLagFrames) {
    machine_start_session(7);
    fixture::behaviour.on_logic = note_logic;
    fixture::behaviour.ticks_per_pass = 1;
    run_frames(2);
    Events expected = {"input 1", "z80", "audio 1", "logic", "z80", "audio 1", "lag", "vint", "sync 1 1",
                       "end 1",   "input 2", "z80", "audio 2", "vint", "ws_before", "p34_before", "render",
                       "p34_after", "after_picture", "ws_after", "logic", "z80", "audio 2", "lag", "vint",
                       "sync 2 2", "end 2"};
    EXPECT_EQ(rl::events, expected);
    EXPECT_EQ(machine_frame(), 2u);
    EXPECT_EQ(machine_frame_tick_waits(), 2u);
    EXPECT_EQ(wake_counter, 4u);
}

TEST_F(RunLoop, PictureStepFollowsTheDrawingSwitches) {
    struct Case {
        const char* name;
        int drawing_on, no_render, no_pixels, high_fps;
        Events step;
    };
    const Case cases[] = {
        {"drawing", 1, 0, 0, 0, {"ws_before", "p34_before", "render", "p34_after", "after_picture", "ws_after"}},
        {"no pixels", 1, 0, 1, 0, {"ws_before", "p34_before", "p34_after", "after_picture", "ws_after"}},
        {"no render", 1, 1, 0, 0, {"ws_before", "ws_after"}},
        {"drawing off", 0, 0, 0, 0, {"ws_before", "ws_after"}},
        {"timed render", 1, 0, 0, 60,
         {"ws_before", "p34_before", "render", "render_us", "p34_after", "after_picture", "ws_after"}},
    };
    int kept_high_fps = opt_high_fps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        machine_set_drawing(c.drawing_on);
        no_render = c.no_render;
        no_pixels = c.no_pixels;
        opt_high_fps = c.high_fps;
        run_frames(1);
        rl::events.clear();
        run_frames(1);
        Events step;
        for (const std::string& e : rl::events)
            if (e != "vint" && e.rfind("input", 0) && e.rfind("audio", 0) && e != "z80" && e.rfind("sync", 0) &&
                e.rfind("end", 0))
                step.push_back(e);
        EXPECT_EQ(step, c.step);
    }
    opt_high_fps = kept_high_fps;
}

TEST_F(RunLoop, FiberYieldingForNoReasonIsFatal) {
    fixture::behaviour.stray_yield_frame = 2;
    EXPECT_EXIT(run_frames(3), testing::ExitedWithCode(5),
                "^\\[native\\] machine: the game's fiber yielded for no reason\n");
}

void use_deep_stack() {
    volatile uint8_t* area = static_cast<uint8_t*>(alloca(40000));
    for (int i = 0; i < 40000; i += 512) area[i] = 1;
}

TEST_F(RunLoop, StackPaintMeasuresTheDeepestUse) {
    uintptr_t low = 0, high = 0;
    ASSERT_EQ(machine_fiber_stack_bounds(&low, &high), 0);
    EXPECT_EQ(high - low, 1u << 20);
    // Freshly painted: only the unpainted top 4 KB counts.
    EXPECT_EQ(machine_fiber_stack_peak(), 4096u);

    fixture::behaviour.on_logic = use_deep_stack;
    run_frames(2);
    uint64_t deep = machine_fiber_stack_peak();
    EXPECT_GT(deep, 40000u);
    EXPECT_LT(deep, 60000u);

    // A fresh paint forgets the deep use; a repaint after a load keeps the
    // loaded depth as the peak.
    fixture::behaviour.on_logic = nullptr;
    machine_fiber_stack_paint(0);
    EXPECT_EQ(machine_fiber_stack_peak(), 4096u);
    machine_fiber_stack_repaint(100000);
    EXPECT_EQ(machine_fiber_stack_peak(), 100000u);
    // A depth beyond the stack changes nothing.
    machine_fiber_stack_repaint(uint64_t(high - low) + 1);
    EXPECT_EQ(machine_fiber_stack_peak(), 100000u);
    run_frames(1);
    EXPECT_GE(machine_fiber_stack_peak(), 100000u);
}

TEST(MachineReset, PowerOnValues) {
    std::memset(&machine, 0x5A, sizeof machine);
    sr = 0;
    vdp_palette.entries[kVdpBarFillIndex] = 0;
    machine_reset();
    EXPECT_EQ(sr, 0x2704);
    EXPECT_EQ(machine.reset_mark, 0x80);
    EXPECT_EQ(machine.vdp_self, &machine.vdp);
    EXPECT_EQ(machine.vdp.dma_read_cb, &bus_dma_read_word);
    EXPECT_EQ(machine.vdp.cram_changed_cb, &machine_cram_changed);
    EXPECT_EQ(machine.vdp.dma_read_user, nullptr);
    EXPECT_EQ(machine.vdp.cram_changed_user, nullptr);
    for (int r = 0; r < 24; ++r) EXPECT_EQ(machine.vdp.regs[r], 0) << "register " << r;
    EXPECT_EQ(machine.vdp.code, 0);
    EXPECT_EQ(machine.vdp.address, 0);
    EXPECT_EQ(machine.z80_busreq_line, 0);
    EXPECT_EQ(machine.z80_reset_line, 0);
    EXPECT_EQ(machine.pad_type[0], 0);
    EXPECT_EQ(machine.reserved3[0], 0);
    EXPECT_EQ(vdp_palette.entries[kVdpBarFillIndex], 0xFF000000u);
    // The Z80 reaches its bus through the block's VDP word; the I/O ports
    // hold their power-on bytes.
    EXPECT_EQ(machine.z80.bus_context, &machine.vdp_self);
    EXPECT_NE(machine.z80.mem_read, nullptr);
    EXPECT_EQ(machine.z80.flags, kZ80FlagZ);
    EXPECT_EQ(io_port.io_bytes[0], 0xA0);
    EXPECT_EQ(io_port.io_bytes[13], 0xFB);
    EXPECT_EQ(io_port.th_latch[1], 0x40);
}

}  // namespace
