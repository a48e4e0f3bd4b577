// The 68000's I/O area and bus as the recompiled game reaches them: the
// version register, the three data and control ports with the pads behind
// ports 1 and 2 (3- and 6-button, driven by the TH line), the serial
// registers, the bus word and byte reads that DMA and the Z80's bank window
// use, and the count of hardware reads between two sync points that stops
// a game stuck in a polling loop.
#pragma once

#include <cstdint>

// I/O state (saved in section "platform", one range per field).
struct IoPortState {
    // One byte per port index 0-15 (68000 address $A10001 + 2 * index):
    // 0 version; 1-3 data of pad 1, pad 2, expansion; 4-6 their direction
    // registers (a set bit makes that data bit an output); 7, 10, 13 serial
    // transmit; 8, 11, 14 serial receive; 9, 12, 15 serial control.
    uint8_t io_bytes[16];
    uint8_t th_latch[2];     // output latch of data ports 1 and 2 as the pad sees it (bit 6 = TH)
    uint8_t pad_step[2];     // 6-button step: 0, 2, 4 or 6
    uint8_t pad_timeout[2];  // lines since the last rising TH edge
};
extern IoPortState io_port;

// The hardware-read limit between two sync points.
inline constexpr uint64_t kHardwareReadLimit = 20'000'000;

// Counts one hardware read of `what` ("an I/O port", "the H/V counter", "the
// VDP status", "the Z80 bus grant", "Z80 RAM"); the read that passes the
// limit ends the program with code 3.
void bus_hw_read(const char* what);

uint8_t bus_io_read(uint32_t index);
void bus_io_write(uint32_t index, uint8_t value);
uint16_t bus_io_read_ctrl1_word();
uint16_t bus_io_read_ctrl3_word();
uint32_t bus_io_read_ctrl_long();
void bus_io_th_update(int pad, uint8_t data, uint8_t control);

// I/O bytes, latches, steps and time-outs to their power-on values.
void bus_io_reset();
// The 6-button time-outs of one frame (262 lines); run at the start of each
// Z80 frame.
void bus_io_pad_timeouts();

// The bus as the VDP's DMA sees it: the big-endian word at a 68000 address.
uint16_t bus_dma_read_word(uint32_t address);
uint16_t bus_read_word(uint32_t address);
// The bus as the Z80's bank window sees it.
uint8_t bus_read_byte(uint32_t address);
