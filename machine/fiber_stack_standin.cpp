// Stand-in until the stack is painted and measured: the bounds are the game
// fiber's own, but nothing is painted, so no depth is known.
#include "machine/fiber_stack.h"

#include "machine/run_loop.h"
#include "runtime/fiber.h"

int machine_fiber_stack_bounds(uintptr_t* low, uintptr_t* high) {
    uintptr_t l, h;
    if (fiber_stack_bounds(game_fiber, &l, &h) != 0) return -1;
    *low = l;
    *high = h;
    return 0;
}

uint64_t machine_fiber_stack_peak() { return 0; }
void machine_fiber_stack_paint(uint64_t) {}
void machine_fiber_stack_repaint(uint64_t) {}
