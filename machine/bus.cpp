#include "machine/bus.h"

#include <cstdio>
#include <cstdlib>

#include "machine/machine_block.h"
#include "runtime/arena.h"

IoPortState io_port;

void bus_hw_read(const char* what) {
    if (++hw_reads > kHardwareReadLimit) {
        std::fprintf(stderr, "[native] no sync point after %llu hardware reads: stuck polling %s\n",
                     static_cast<unsigned long long>(hw_reads), what);
        std::fflush(stderr);
        std::exit(3);
    }
}

// ---------------------------------------------------------------------------
// Pads.
//
// A pad drives six input lines (bits 0-5, active low) selected by the TH
// line.  A 3-button pad shows one of two halves by TH alone.  A 6-button
// pad also counts rising TH edges: its step (0, 2, 4, 6) joined with TH as
// bit 0 selects one of eight views, the last of which shows X/Y/Z/Mode.
// Each view maps a line to the PadWords bit that pulls it low, or forces it.

namespace {

constexpr int8_t kLow = -1;    // the line reads 0 whatever is pressed
constexpr int8_t kHigh = -2;   // the line reads 1 whatever is pressed

// PadWords bits.
enum : int8_t { kUp = 0, kDown, kLeft, kRight, kB, kC, kA, kStart, kX, kY, kZ, kMode };

constexpr int8_t kPadView[8][6] = {
    {kUp, kDown, kLow, kLow, kA, kStart},    // 0: TH low
    {kUp, kDown, kLeft, kRight, kB, kC},     // 1: TH high
    {kUp, kDown, kLow, kLow, kA, kStart},    // 2
    {kUp, kDown, kLeft, kRight, kB, kC},     // 3
    {kLow, kLow, kLow, kLow, kA, kStart},    // 4: the 6-button pad's signature
    {kUp, kDown, kLeft, kRight, kB, kC},     // 5
    {kHigh, kHigh, kHigh, kHigh, kA, kStart},  // 6
    {kZ, kY, kX, kMode, kB, kC},             // 7: the extra buttons
};

uint8_t pad_lines(int pad) {
    uint8_t th = io_port.th_latch[pad] & 0x40;
    int s = th ? 1 : 0;
    if (machine.pad_type[pad] == 1) s |= io_port.pad_step[pad];
    uint16_t pressed = machine.pad_word[pad];
    uint8_t lines = 0x3F | th;
    for (int bit = 0; bit < 6; ++bit) {
        int8_t source = kPadView[s][bit];
        if (source == kHigh) continue;
        if (source == kLow || (pressed >> source) & 1) lines &= static_cast<uint8_t>(~(1u << bit));
    }
    return lines;
}

}  // namespace

uint8_t bus_io_read(uint32_t index) {
    bus_hw_read("an I/O port");
    uint32_t i = index & 15;
    uint8_t lines;
    switch (i) {
    case 1:
    case 2: lines = pad_lines(static_cast<int>(i - 1)); break;
    case 3: lines = 0x7F; break;
    default: return io_port.io_bytes[i];
    }
    // Output bits read back the written data; bit 7 always does.
    uint8_t m = io_port.io_bytes[i + 3] | 0x80;
    return static_cast<uint8_t>((io_port.io_bytes[i] & m) | (lines & ~m));
}

void bus_io_th_update(int pad, uint8_t data, uint8_t control) {
    uint8_t old = io_port.th_latch[pad];
    uint8_t latch = static_cast<uint8_t>((data & control) | (old & ~control));
    if (machine.pad_type[pad] == 1 && !(old & 0x40) && (latch & 0x40)) {
        io_port.pad_step[pad] = static_cast<uint8_t>((io_port.pad_step[pad] + 2) & 7);
        io_port.pad_timeout[pad] = 0;
    }
    io_port.th_latch[pad] = latch;
}

void bus_io_write(uint32_t index, uint8_t value) {
    uint32_t i = index & 15;
    uint8_t* io = io_port.io_bytes;
    switch (i) {
    case 1:
    case 2:
        io[i] = value;
        bus_io_th_update(static_cast<int>(i - 1), value, io[i + 3]);
        break;
    case 3: io[i] = value; break;
    case 4:
    case 5:
        if (io[i] == value) break;   // an unchanged direction cannot make an edge
        io[i] = value;
        bus_io_th_update(static_cast<int>(i - 4), io[i - 3], value);
        break;
    case 6:
        io[i] = value;
        break;
    case 7:
    case 10:
    case 13: io[i] = value; break;
    case 9:
    case 12:
    case 15: io[i] = value & 0xF8; break;
    default: break;   // 0, 8, 11, 14 are read-only
    }
}

uint16_t bus_io_read_ctrl1_word() {
    uint8_t b = bus_io_read(4);
    return static_cast<uint16_t>((b << 8) | b);
}

uint16_t bus_io_read_ctrl3_word() {
    uint8_t b = bus_io_read(6);
    return static_cast<uint16_t>((b << 8) | b);
}

uint32_t bus_io_read_ctrl_long() {
    uint32_t hi = bus_io_read(4);
    uint32_t lo = bus_io_read(5);
    return (hi << 24) | (hi << 16) | (lo << 8) | lo;
}

void bus_io_reset() {
    io_port = IoPortState{};
    io_port.io_bytes[0] = 0xA0;
    io_port.io_bytes[7] = 0xFF;
    io_port.io_bytes[10] = 0xFF;
    io_port.io_bytes[13] = 0xFB;
    io_port.th_latch[0] = io_port.th_latch[1] = 0x40;
}

void bus_io_pad_timeouts() {
    // Before the first frame wait the pads keep their step.
    if (frame_counter == 1 && sync_counter == 0) return;
    for (int p = 0; p < 2; ++p) {
        if (machine.pad_type[p] != 1) continue;
        for (int line = 0; line < 262; ++line) {
            if (io_port.pad_timeout[p]++ > 25) {
                io_port.pad_step[p] = 0;
                io_port.pad_timeout[p] = 0;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Bus reads.

uint8_t bus_read_byte(uint32_t address) {
    uint32_t a = address & 0xFFFFFF;
    if (a < 0x400000) return zn::rom_image[a];
    if (a >= 0xFF0000) return zn::peek8(a & 0xFFFF);
    if (a >= 0xFE0000) return zn::players34_ram[a & 0xFFFF];
    return 0xFF;
}

uint16_t bus_dma_read_word(uint32_t address) {
    uint32_t a = address & 0xFFFFFF;
    if (a >= 0xA00000 && a <= 0xA1FFFF) {
        // The Z80 and I/O area reads as work RAM to a DMA.
        return static_cast<uint16_t>((zn::peek8(a & 0xFFFF) << 8) | zn::peek8((a + 1) & 0xFFFF));
    }
    if (a >= 0x400000 && a < 0xFE0000) return 0xFFFF;
    return static_cast<uint16_t>((bus_read_byte(a) << 8) | bus_read_byte((a + 1) & 0xFFFFFF));
}

uint16_t bus_read_word(uint32_t address) { return bus_dma_read_word(address); }
