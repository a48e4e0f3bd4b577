// The main machine's sound statistics, fed by its Z80.
#pragma once

#include <cstdint>

// Every YM2612 (ports 0-3) and PSG (port 4) write of the main Z80.
void snd_m1_chip_write(const uint8_t* z80_ram, int port, uint8_t value, uint32_t time);
// Every RAM write of the main Z80, before the store (address within the 8 KB).
void snd_m1_ram_write(const uint8_t* z80_ram, uint16_t address, uint8_t value);
