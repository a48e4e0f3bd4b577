// Stand-in until the bus and I/O ports land: the bank window's byte read
// over game memory, and a plain count of hardware reads.
#include "machine/bus.h"

#include "machine/machine_block.h"
#include "runtime/arena.h"

uint8_t bus_read_byte(uint32_t address) {
    uint32_t a = address & 0xFFFFFF;
    if (a < zn::kRomSize) return zn::rom_image[a];
    if (a >= 0xFF0000) return zn::peek8(a & 0xFFFF);
    if (a >= 0xFE0000) return zn::players34_ram[a & 0xFFFF];
    return 0xFF;
}

void bus_hw_read(const char*) { ++hw_reads; }

void bus_io_pad_timeouts() {}
