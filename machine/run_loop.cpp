#include "machine/run_loop.h"

#include <chrono>
#include <cstring>

#include "machine/machine_block.h"
#include "machine/machine_fatal.h"
#include "machine/machine_hooks.h"
#include "machine/machine_settings.h"
#include "machine/vdp/vdp_render.h"
#include "machine/z80/z80_bus.h"
#include "runtime/cpu_context.h"
#include "runtime/fiber.h"
#include "runtime/sanitizer.h"

Fiber* main_fiber = nullptr;
Fiber* game_fiber = nullptr;

namespace {

constexpr size_t kFiberStack = 1 << 20;
// The stack is painted with this byte so that the deepest use can be found
// later; the top 4 KB (the entry's own frames) is never painted.
constexpr uint8_t kPaintByte = 0xA5;
constexpr uint64_t kUnpaintedTop = 4096;

// The yield reasons of the game fiber.
constexpr int kYieldFrameWait = 1;
constexpr int kYieldFrameTick = 2;

// The 68000 interrupt mask (status register bits 8-10) lets the V-int in
// below level 6; VDP register 1 bit 5 enables it.
inline bool vint_allowed() {
    return (machine.vdp.regs[1] & 0x20) && ((sr >> 8) & 7) < 6;
}

// Switches to the game fiber and comes back when it yields.  The reason is
// cleared first so that a switch back that did not state one is caught.
inline void resume_game() {
    yield_reason = 0;
    fiber_switch(game_fiber);
}

// On the game fiber: hands the frame back to the main thread.
inline void yield_to_main(int reason) {
    yield_reason = reason;
    fiber_switch(main_fiber);
}

// The program's frame steps: each runs when the program has it.
inline void call(void (*hook)()) {
    if (hook) hook();
}
inline void call(void (*hook)(uint64_t), uint64_t value) {
    if (hook) hook(value);
}

void render_picture() {
    if (!machine_settings.high_fps) {
        machine_render_frame();
        return;
    }
    auto start = std::chrono::steady_clock::now();
    machine_render_frame();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    if (machine_hooks.add_render_us) machine_hooks.add_render_us(double(ns.count()) / 1000.0);
}

// Fills [low, end) with the paint byte, for the paint and the repaint.
void paint_below(uintptr_t low, uintptr_t high, uint64_t depth) {
    uintptr_t end = high - kUnpaintedTop;
    if (depth > kUnpaintedTop) end = depth <= high - low ? high - depth : low;
    if (end > low) zn::raw_fill(reinterpret_cast<void*>(low), kPaintByte, end - low);
}

}  // namespace

void machine_run_frame() {
    ++frame_counter;
    call(machine_hooks.frame_input, frame_counter);
    machine_run_z80_frame();
    call(machine_hooks.frame_audio, frame_counter);
    ++wake_counter;
    resume_game();
    while (yield_reason != kYieldFrameWait) {
        if (yield_reason != kYieldFrameTick) machine_fatal("the game's fiber yielded for no reason");
        call(machine_hooks.lag_frame);
        resume_game();
    }
    ++sync_counter;
    if (machine_hooks.sync_point) machine_hooks.sync_point(sync_counter, frame_counter);
    call(machine_hooks.frame_end, frame_counter);
}

void machine_run() {
    for (;;) {
        machine_run_frame();
        call(machine_hooks.after_frame, sync_counter);
    }
}

void machine_start() {
    machine_make_fiber();
    machine_run();
}

void machine_fiber_entry(uintptr_t) {
    if (machine_hooks.enter_game) machine_hooks.enter_game();
    machine_fatal("the game's fiber has no game to run");
}

void machine_make_fiber() {
    main_fiber = fiber_convert_thread();
    // A new game starts on a new fiber: the old one (its place with it) is
    // given back.
    fiber_delete(game_fiber);
    game_fiber = nullptr;
    fiber_set_stack_place(fiber_game_stack_place());
    game_fiber = main_fiber ? fiber_create(kFiberStack, kFiberStack, machine_fiber_entry, 0) : nullptr;
    if (!main_fiber || !game_fiber) machine_fatal("cannot make the game's fiber");
    machine_fiber_stack_paint(0);
}

void machine_wait_vblank() {
    if (vint_depth > 0) return;
    yield_to_main(kYieldFrameWait);

    // The next frame has begun: the picture step, still on the game fiber.
    status_toggle = 0;
    hw_reads = 0;
    if (vint_allowed()) machine_call_vint();
    call(machine_hooks.view_before_render);
    if (!drawing_off && !no_render) {
        call(machine_hooks.extra_players_before_render);
        if (!no_pixels) render_picture();
        call(machine_hooks.extra_players_after_render);
        call(machine_hooks.after_picture);
    }
    call(machine_hooks.view_after_render);
}

void machine_frame_tick_wait() {
    if (!vint_allowed()) return;
    ++frame_tick_waits;
    if (session_live) {
        machine_run_z80_frame();
        call(machine_hooks.frame_audio, frame_counter);
        ++wake_counter;
        yield_to_main(kYieldFrameTick);
    }
    machine_call_vint();
}

void machine_call_vint() {
    uint16_t saved_sr = sr;
    sr = uint16_t((sr & 0x58FF) | 0x2600);  // supervisor, mask 6, no trace
    uint32_t saved_a7 = zn::a7_get();
    zn::a7_set(saved_a7 - 26);  // the exception frame and the handler's saves
    uint32_t saved_d0 = zn::d0_get();
    ++vint_depth;
    call(machine_hooks.raise_vblank);
    --vint_depth;
    zn::d0_set(saved_d0);
    zn::a7_set(saved_a7);
    sr = saved_sr;
}

uint64_t machine_frame() { return frame_counter; }
uint64_t machine_frame_tick_waits() { return frame_tick_waits; }

void machine_start_session(uint64_t seed) {
    session_live = 1;
    session_seed = seed;
}
int machine_session_live() { return session_live; }
uint64_t machine_session_seed() { return session_seed; }

void machine_set_drawing(int on) { drawing_off = !on; }
void machine_set_no_render() { no_render = 1; }
void machine_set_no_pixels() { no_pixels = 1; }
int machine_pixels_on() { return no_pixels ? 0 : 1; }

uint16_t machine_sr() { return sr; }
void machine_set_sr(uint16_t value) { sr = value; }

int machine_fiber_stack_bounds(uintptr_t* low, uintptr_t* high) {
    uintptr_t l = 0, h = 0;
    if (fiber_stack_bounds(game_fiber, &l, &h) != 0) return -1;
    *low = l;
    *high = h;
    return 0;
}

uint64_t machine_fiber_stack_peak() {
    uintptr_t low = 0, high = 0;
    if (machine_fiber_stack_bounds(&low, &high) != 0) return 0;
    const uint8_t* top = reinterpret_cast<const uint8_t*>(high);
    const uint8_t* p = zn::raw_find_other(reinterpret_cast<const uint8_t*>(low), top, kPaintByte);
    return uint64_t(top - p);
}

void machine_fiber_stack_paint(uint64_t depth) {
    uintptr_t low = 0, high = 0;
    if (machine_fiber_stack_bounds(&low, &high) != 0) return;
    paint_below(low, high, depth);
}

void machine_fiber_stack_repaint(uint64_t depth) {
    uintptr_t low = 0, high = 0;
    if (machine_fiber_stack_bounds(&low, &high) != 0 || depth > high - low) return;
    paint_below(low, high, depth);
    uint8_t* mark = reinterpret_cast<uint8_t*>(high - depth);
    bool painted = depth > 0 && zn::raw_find_other(mark, mark + 1, kPaintByte) == mark + 1;
    if (painted) zn::raw_fill(mark, 0, 1);
}
