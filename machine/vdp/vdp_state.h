// The VDP's whole state.  (The VDP work replaces this with its fields; the
// size is fixed because the state is saved whole inside MachineBlock.)
#pragma once

#include <cstdint>

struct VdpState {
    alignas(8) uint8_t bytes[66920];
};
static_assert(sizeof(VdpState) == 66920);
