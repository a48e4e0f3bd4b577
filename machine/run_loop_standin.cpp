// Stand-in until the run loop exists: start-up's calls keep the plain
// values they set, and reaching the run loop ends the program saying so.
#include <cstring>

#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runtime/arena.h"
#include "runtime/fatal.h"

Fiber* main_fiber = nullptr;
Fiber* game_fiber = nullptr;

void machine_start() { native_fatal("the run loop is not built yet"); }
void machine_run() { native_fatal("the run loop is not built yet"); }
void machine_run_frame() { native_fatal("the run loop is not built yet"); }
uint64_t machine_frame() { return frame_counter; }
void machine_make_fiber() {}

void machine_start_session(uint64_t seed) {
    session_live = 1;
    session_seed = seed;
}

void machine_set_no_render() { no_render = 1; }
void machine_set_no_pixels() { no_pixels = 1; }
void machine_reset() { std::memset(&machine, 0, sizeof machine); }
// There is no frame to wait for yet: the frame wait returns at once, as it
// does inside the V-int routine.
void machine_wait_vblank() {}
