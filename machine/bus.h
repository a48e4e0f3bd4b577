// The 68000's I/O area and bus as the machine reset uses them.
#pragma once

#include <cstdint>

// I/O bytes, latches, steps and time-outs to their power-on values.
void bus_io_reset();
// The bus as the VDP's DMA sees it: the big-endian word at a 68000 address.
uint16_t bus_dma_read_word(uint32_t address);
