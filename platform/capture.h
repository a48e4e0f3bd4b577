// Capture's filters that watch the main sound driver's RAM.
#pragma once

#include <cstdint>

// After each 68000 write into the main Z80's RAM (address within the 8 KB).
void capture_bed_filter(uint8_t* z80_ram, uint16_t address, uint8_t value);
// After each write of the main Z80 into its RAM (address within the 8 KB).
void capture_solo_channel(uint8_t* z80_ram, uint16_t address);
