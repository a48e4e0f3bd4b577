// Measures of the game fiber's stack: its bounds, and how deep it was ever
// used, found by painting the unused part with $A5.
#pragma once

#include <cstdint>

// The game fiber's usable stack [low, high): 0, or non-zero with the outputs
// untouched when there is no game fiber.
int machine_fiber_stack_bounds(uintptr_t* low, uintptr_t* high);
// Bytes of the game fiber's stack ever used; 0 when its bounds cannot be had.
uint64_t machine_fiber_stack_peak();
// Paints the stack with $A5 from its low end up to min(top - 4 KB, top - depth).
void machine_fiber_stack_paint(uint64_t depth);
// After a state load: the same paint for a stack of at least `depth` bytes,
// then the byte at top - depth is made non-paint so that the peak measured
// later is at least `depth`.
void machine_fiber_stack_repaint(uint64_t depth);
