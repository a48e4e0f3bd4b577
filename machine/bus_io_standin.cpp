// Stand-in until the bus and I/O ports land: no I/O state to reset, and DMA
// reads open bus.
#include "machine/bus.h"

void bus_io_reset() {}
uint16_t bus_dma_read_word(uint32_t) { return 0xFFFF; }
