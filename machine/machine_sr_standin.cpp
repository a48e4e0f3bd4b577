// Stand-in until the run loop lands: the status register is the plain
// run value beside the machine block.
#include "machine/machine_block.h"
#include "machine/run_loop.h"

uint16_t machine_sr() { return sr; }
void machine_set_sr(uint16_t value) { sr = value; }
