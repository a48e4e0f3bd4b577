// The extra sound machines: further copies of the game's sound driver that
// follow the main driver's mailbox.
#pragma once

#include <cstdint>

// The machines' frame, after the main Z80's frame run.
void snd_machines_run();
// Sees every 68000 write into the main Z80's RAM (address within the 8 KB).
void snd_mailbox_watch(uint8_t* z80_ram, uint16_t address, uint8_t value);
