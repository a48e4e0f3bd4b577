// A synthetic Z80 sound driver for tests: a small Z80 program, placed
// where the cartridge keeps its driver, that the game's driver load copies
// into Z80 RAM and starts.  It keeps the real driver's RAM layout (the
// mailbox ring $1B40-$1B7F with the 68000's write index at $0036, 16 slot
// rows of 32 bytes at $1B80 with the mute bit in bit 1 of byte 6 and the
// song in byte 14, and the channel tables of 7-byte entries at $1772 (FM),
// $179D (PSG tones) and $17B3 (noise), each entry holding its chip channel,
// off).  In every pass of its loop it
//   - counts the pass in its heartbeat byte,
//   - answers the DMA handshake: it copies its answer byte (0 by default:
//     "off the bus") into the answer place $1B21,
//   - reads the YM2612's status (the real driver waits on its timers),
//   - drains the mailbox ring: every byte between its read index and the
//     68000's write index ($0036) is appended to its log and parsed: a play
//     command ($FF, $10, song) puts the song into slot row (song AND 15) and,
//     when the song has an FM channel (song_channel()) and the row is not
//     muted, marks the channel table entry of that channel as playing the
//     slot and keys a note on the channel (an audible instrument on all four
//     operators); a stop command ($FF, $12, song) keys the song's channel
//     off and marks its entry off.  Other commands are only logged.
// So a test sees that the driver runs (the heartbeat), what it received
// (the log, in order), which notes it played (the chip writes), and can make
// it never answer the handshake (never_answer()).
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
    static constexpr uint16_t kLog = 0x1E00;        // 256 bytes: the ring's bytes in arrival order
    // Places inside the image.
    static constexpr uint16_t kAnswer = 0x1700;     // copied to $1B21 in every pass
    static constexpr uint16_t kChannels = 0x1600;   // per song: its FM channel's key-on code, $FF none

    std::vector<uint8_t> bytes;

    SoundDriverImage();
    // A driver that keeps answering "on the bus" (1), so the 68000's DMA
    // handshake never ends.
    SoundDriverImage& never_answer();
    // Song `song` plays its note on FM channel `code` (the key-on register's
    // channel code: 0-2 first half, 4-6 second half).
    SoundDriverImage& song_channel(uint8_t song, uint8_t code);
    // Copies the image into a synthetic cartridge at kRomAddress.
    void place(RomBuilder& rom) const;
};

// The driver's log as it stands in Z80 RAM (machine.z80_ram by default): the
// bytes received so far, oldest first.  The count wraps at 256, so a test
// reads it before that many bytes have come.
std::vector<uint8_t> sound_driver_log();
std::vector<uint8_t> sound_driver_log(const uint8_t* z80_ram);

// All six FM channels of a chip keyed with an audible instrument, written
// through `write` (port, value) as a unit's fm_write takes them.
void key_six_fm_channels(void (*write)(uint8_t port, uint8_t value));

}  // namespace zt
