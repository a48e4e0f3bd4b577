// The main sound CPU's world as the run loop and the machine reset use it:
// the frame's Z80 run and the Z80's share of the reset.
#pragma once

#include <cstdint>

// One video frame of the main Z80 (896,040 master clocks) with the 6-button
// time-outs, the YM2612 timers and the extra sound machines.
void machine_run_z80_frame();

// The Z80's share of the machine's reset: the main core initialised with
// its callbacks and power-on registers, the timing and timer values, the
// chip mirrors, the bank register and both lines.
void z80_bus_reset();
