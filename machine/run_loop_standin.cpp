// Stand-in until the run loop lands: there is no frame to wait for, so the
// frame wait returns at once, as it does inside the V-int routine.
#include "machine/run_loop.h"

void machine_wait_vblank() {}
