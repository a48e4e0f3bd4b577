#include "tests/support/sound_driver_image.h"

#include <algorithm>

#include "machine/machine_block.h"
#include "tests/support/rom_builder.h"

namespace zt {

namespace {

// The driver's program, from Z80 address 0.
const std::vector<uint8_t> kProgram = {
    0xF3,              // 0000 di
    0x31, 0x00, 0x1B,  // 0001 ld sp,$1B00
    // loop:
    0x21, 0x00, 0x1A,  // 0004 ld hl,kHeartbeat
    0x34,              // 0007 inc (hl)
    0x3A, 0x40, 0x00,  // 0008 ld a,(kAnswer)
    0x32, 0x21, 0x1B,  // 000B ld ($1B21),a         the DMA handshake's answer
    0x3A, 0x01, 0x1A,  // 000E ld a,(kReadIndex)
    0x47,              // 0011 ld b,a
    0x3A, 0x36, 0x00,  // 0012 ld a,($0036)         the 68000's write index
    0xB8,              // 0015 cp b
    0x28, 0xEC,        // 0016 jr z,loop            nothing new
    0x78,              // 0018 ld a,b
    0xC6, 0x40,        // 0019 add a,$40
    0x6F,              // 001B ld l,a
    0x26, 0x1B,        // 001C ld h,$1B             hl = $1B40 + read index
    0x7E,              // 001E ld a,(hl)
    0x21, 0x02, 0x1A,  // 001F ld hl,kLogCount
    0x4E,              // 0022 ld c,(hl)
    0x34,              // 0023 inc (hl)
    0x26, 0x1C,        // 0024 ld h,$1C
    0x69,              // 0026 ld l,c
    0x77,              // 0027 ld (hl),a            kLog[count] = the byte
    0x78,              // 0028 ld a,b
    0x3C,              // 0029 inc a
    0xE6, 0x3F,        // 002A and $3F
    0x32, 0x01, 0x1A,  // 002C ld (kReadIndex),a
    0x18, 0xD3,        // 002F jr loop
};

}  // namespace

SoundDriverImage::SoundDriverImage() : bytes(kBytes, 0) {
    std::copy(kProgram.begin(), kProgram.end(), bytes.begin());
}

SoundDriverImage& SoundDriverImage::never_answer() {
    bytes[kAnswer] = 1;
    return *this;
}

void SoundDriverImage::place(RomBuilder& rom) const { rom.bytes(kRomAddress, bytes); }

std::vector<uint8_t> sound_driver_log() {
    const uint32_t count = machine.z80_ram[SoundDriverImage::kLogCount];
    const uint8_t* log = machine.z80_ram + SoundDriverImage::kLog;
    return std::vector<uint8_t>(log, log + count);
}

}  // namespace zt
