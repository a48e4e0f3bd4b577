// Least-behaviour bodies of the machine operations the platform calls, until
// the run loop is in the tree.
#include "machine/machine_block.h"
#include "machine/run_loop.h"

int machine_pixels_on() { return no_pixels ? 0 : 1; }
