// The 68000 bus as the machine's other units see it: byte reads for the
// Z80's bank window, the hardware-read count that stops a game stuck
// polling, and the pads' per-frame 6-button time-outs.
#pragma once

#include <cstdint>

// The bus byte at a 68000 address as the Z80's bank window sees it: ROM
// below $400000, players-3/4 RAM at $FExxxx, work RAM at $FFxxxx, else $FF.
uint8_t bus_read_byte(uint32_t address);

// Counts one hardware read; `what` names the thing read for the message
// that ends a game which polls without ever reaching a frame wait.
void bus_hw_read(const char* what);

// The 6-button pads' time-outs at the start of a frame's Z80 run (262 lines).
void bus_io_pad_timeouts();
