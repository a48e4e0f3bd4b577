// Capture and the input recording.
#pragma once

#include <cstdint>
#include <string>

// Starts an empty input recording, written to `path` in the input-script form at exit.
void capture_open_recording(const std::string& path);

// Filters that watch the main sound driver's RAM:
// after each 68000 write into the main Z80's RAM (address within the 8 KB),
void capture_bed_filter(uint8_t* z80_ram, uint16_t address, uint8_t value);
// after each write of the main Z80 into its RAM (address within the 8 KB).
void capture_solo_channel(uint8_t* z80_ram, uint16_t address);
