// Stand-in until the Z80 and its bus land: the frame runs no sound CPU and
// the reset leaves the core as the block's clear left it.
#include "machine/z80/z80_bus.h"

void machine_run_z80_frame() {}
void z80_bus_reset() {}
