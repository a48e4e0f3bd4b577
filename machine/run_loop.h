// The console machine's spine: the run loop that turns the game into frames,
// the game fiber it resumes once per frame, the frame wait and frame tick the
// game calls on that fiber, the V-int call, the session and drawing switches,
// and the measure of the fiber's stack depth.
//
// One frame (machine_run_frame): frame counter + 1; the runner's pads; the
// sound CPU's frame; the runner's frame audio; the game fiber resumed until
// it reaches its next frame wait (each frame tick on the way gives the
// runner a lag frame); sync counter + 1 and the runner's sync point; the
// runner's end of frame.  machine_run adds the runner's after-frame step.
//
// Everything runs on the main thread; the game's code runs on the game fiber,
// which runs only while the main thread waits in the switch, one switch each
// way per frame wait or frame tick.
#pragma once

#include <cstdint>

struct Fiber;

// Makes the game fiber and runs the run loop; never returns.
[[noreturn]] void machine_start();
// The run loop; never returns.  The program ends inside it (the runner's
// end of frame, a fatal report, the window closing).
[[noreturn]] void machine_run();
// Exactly one frame: the run loop's body without the after-frame step.
void machine_run_frame();
// Converts the main thread and makes the game fiber (1 MB stack at its fixed
// place unless ZARN2_FIBER_ANYWHERE), suspended before its first resume, and
// paints its stack.
void machine_make_fiber();
// The game fiber's entry: runs the runner's game entry; never returns.
void machine_fiber_entry(uintptr_t argument);

// The game's frame wait, on the game fiber (the wrapper of Sys_WaitFrame
// calls it first).  Returns after the next frame has begun and the picture
// step has run; returns at once inside the V-int routine.
void machine_wait_vblank();
// A frame tick inside long game logic: with the V-int enabled and unmasked,
// counts itself and, in a live session, runs the frame's sound and yields a
// lag frame to the main thread; then runs the V-int.
void machine_frame_tick_wait();
// Runs the game's V-int routine once: mask raised to 6, A7 lowered by 26
// bytes, D0, A7 and the status register restored after.
void machine_call_vint();

uint64_t machine_frame();
uint64_t machine_frame_tick_waits();

// Marks the session live with its seed.
void machine_start_session(uint64_t seed);
int machine_session_live();
uint64_t machine_session_seed();
// Netplay turns drawing off while it re-runs rollback frames.
void machine_set_drawing(int on);
// From now on the picture step after each V-int is skipped.
void machine_set_no_render();
// From now on the VDP renders no pixels (the picture bookkeeping still runs).
void machine_set_no_pixels();
// 1 unless --no-pixels turned the VDP render off.
int machine_pixels_on();

// The 68000 status register (interrupt mask in bits 8-10).
uint16_t machine_sr();
void machine_set_sr(uint16_t value);

// The game fiber's usable stack [low, high): 0, or non-zero with the outputs
// untouched when there is no game fiber.
int machine_fiber_stack_bounds(uintptr_t* low, uintptr_t* high);
// Bytes of the stack used since the last paint (0 without bounds).
uint64_t machine_fiber_stack_peak();
// Paints the stack with $A5 from its low end up to min(top - 4 KB, top - depth).
void machine_fiber_stack_paint(uint64_t depth);
// After a state load: the same paint for a stack of at least `depth` bytes,
// then the byte at top - depth is made non-paint so that the peak measured
// later is at least `depth`.
void machine_fiber_stack_repaint(uint64_t depth);

// Registers the machine's snapshot sections, in snapshot order.
void machine_register_state();
// Brings MachineBlock and the run values to power-on state.
void machine_reset();

// The converted main thread and the game fiber (null until made).
extern Fiber* main_fiber;
extern Fiber* game_fiber;
