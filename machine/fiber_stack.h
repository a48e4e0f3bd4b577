// Measures of the game fiber's stack.
#pragma once

#include <cstdint>

// Bytes of the game fiber's stack ever used; 0 when its bounds cannot be had.
uint64_t machine_fiber_stack_peak();
