// The console machine's run loop, session and reset, as start-up uses them,
// and the run loop's switches that other subsystems read.
#pragma once

#include <cstdint>

// Makes the game fiber and runs the run loop; never returns.
[[noreturn]] void machine_start();
// The run loop; never returns.
[[noreturn]] void machine_run();
// Makes the game fiber, suspended before its first resume.
void machine_make_fiber();
// Marks the session live with its seed.
void machine_start_session(uint64_t seed);
// From now on the picture step after each V-int is skipped.
void machine_set_no_render();
// From now on the VDP renders no pixels (the picture bookkeeping still runs).
void machine_set_no_pixels();
// 1 unless --no-pixels turned the VDP render off.
int machine_pixels_on();
// Registers the machine's snapshot sections, in snapshot order.
void machine_register_state();
// Clears the machine block and resets the VDP, the Z80 and the I/O defaults.
void machine_reset();

// The 68000 status register (interrupt mask in bits 8-10).
uint16_t machine_sr();
void machine_set_sr(uint16_t value);

// The game's frame wait, on the game fiber: yields until the next frame and,
// when resumed, runs the picture step (with the V-int) before it returns.
// Called while the V-int routine runs, it returns at once.  The frame-wait
// routine's wrapper and thunk call it before they touch the current-routine
// word.
void machine_wait_vblank();
