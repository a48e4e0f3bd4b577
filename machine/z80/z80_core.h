// The Z80 interpreter's registers and callbacks.  (The Z80 work replaces this
// with its fields: 76 bytes of fields in an 88-byte slot of MachineBlock.)
#pragma once

#include <cstdint>

struct Z80Core {
    alignas(8) uint8_t bytes[80];
};
static_assert(sizeof(Z80Core) <= 88);
