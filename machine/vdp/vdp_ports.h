// The VDP's ports as the machine reset uses them.
#pragma once

#include "machine/vdp/vdp_state.h"

// All 66,920 bytes 0, then the auto-increment register 2.
void vdp_reset(VdpState* state);
// Port state to power-on: nothing pending, no held word, the ring cleared.
void vdp_port_reset();
