// Stand-in until the stack is painted and measured: nothing is known.
#include "machine/fiber_stack.h"

uint64_t machine_fiber_stack_peak() { return 0; }
