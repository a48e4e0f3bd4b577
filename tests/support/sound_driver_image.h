// A synthetic Z80 sound driver for tests: a small Z80 program, placed
// where the cartridge keeps its driver, that the game's driver load copies
// into Z80 RAM and starts.  In every pass of its loop it
//   - counts the pass in its heartbeat byte,
//   - answers the DMA handshake: it copies its answer byte (0 by default:
//     "off the bus") into the answer place $1B21,
//   - drains the mailbox ring: every byte between its read index and the
//     68000's write index ($0036) is appended to its log.
// So a test sees that the driver runs (the heartbeat), what it received
// (the log, in order), and can make it never answer the handshake
// (never_answer()).  Later sound tests extend it by adding code after the
// loop or patching the image.
#pragma once

#include <cstdint>
#include <vector>

namespace zt {

class RomBuilder;

struct SoundDriverImage {
    // Where the cartridge keeps its driver, and the image's length.
    static constexpr uint32_t kRomAddress = 0x1FE66C;
    static constexpr uint32_t kBytes = 6247;
    // The driver's own places in Z80 RAM (all in the part the load clears).
    static constexpr uint16_t kHeartbeat = 0x1A00;  // byte: passes of the loop, wrapping
    static constexpr uint16_t kReadIndex = 0x1A01;  // byte: next ring byte to read, 0-63
    static constexpr uint16_t kLogCount = 0x1A02;   // byte: bytes logged, wrapping
    static constexpr uint16_t kLog = 0x1C00;        // 256 bytes: the ring's bytes in arrival order
    // The image's answer byte (copied to $1B21 in every pass).
    static constexpr uint16_t kAnswer = 0x0040;

    std::vector<uint8_t> bytes;

    SoundDriverImage();
    // A driver that keeps answering "on the bus" (1), so the 68000's DMA
    // handshake never ends.
    SoundDriverImage& never_answer();
    // Copies the image into a synthetic cartridge at kRomAddress.
    void place(RomBuilder& rom) const;
};

// The driver's log as it stands in Z80 RAM (machine.z80_ram): the bytes
// received so far, oldest first.  The count wraps at 256, so a test reads it
// before that many bytes have come.
std::vector<uint8_t> sound_driver_log();

}  // namespace zt
