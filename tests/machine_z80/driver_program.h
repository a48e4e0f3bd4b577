// A busy synthetic sound driver for Z80 RAM: table work through IX, reads
// through the bank window (bank $07F, ROM $3F8000), a YM2612 status poll,
// DAC writes to the YM2612, PSG writes, and an IM 1 handler that counts
// frames at $1F00.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zt {

inline std::vector<uint8_t> driver_program() {
    std::vector<uint8_t> p(0x200, 0);
    auto put = [&p](size_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) p[at++] = b;
        return at;
    };
    put(0x0000, {0xC3, 0x00, 0x01});                      // JP $0100
    // Interrupt: count frames at $1F00.
    put(0x0038, {0xF5, 0xE5, 0x21, 0x00, 0x1F, 0x34,      // PUSH AF, PUSH HL, INC ($1F00)
                 0xE1, 0xF1, 0xFB, 0xED, 0x4D});          // POP HL, POP AF, EI, RETI
    size_t at = put(0x0100, {0x31, 0x00, 0x20,            // LD SP,$2000
                             0xED, 0x56,                  // IM 1
                             0x21, 0x00, 0x60, 0x3E, 0x01,// LD HL,$6000; LD A,1
                             0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77,  // bank $07F: ROM $3F8000
                             0xAF, 0x77, 0x77, 0xFB});    // XOR A; two zero bits; EI
    const size_t main_loop = at;
    at = put(at, {0xDD, 0x21, 0x00, 0x10,                 // LD IX,$1000: channel records
                  0xFD, 0x21, 0x00, 0x80,                 // LD IY,$8000: sample bytes in the window
                  0x06, 0x10});                           // LD B,16
    const size_t loop = at;
    at = put(at, {0xDD, 0x7E, 0x00,                       // LD A,(IX+0)
                  0xDD, 0x86, 0x01,                       // ADD A,(IX+1)
                  0xDD, 0x77, 0x02,                       // LD (IX+2),A
                  0xFD, 0x5E, 0x00, 0xFD, 0x23,           // LD E,(IY+0); INC IY
                  0x3A, 0x00, 0x40, 0xE6, 0x03,           // LD A,($4000); AND 3: timer status
                  0x3E, 0x2A, 0x32, 0x00, 0x40,           // DAC register
                  0x7B, 0x32, 0x01, 0x40,                 // DAC sample
                  0x78, 0xE6, 0x0F, 0xF6, 0x90,           // volume from B
                  0x32, 0x11, 0x7F,                       // PSG
                  0x11, 0x03, 0x00, 0xDD, 0x19,           // next channel record
                  0x10});                                 // DJNZ loop
    p[at] = uint8_t(int(loop) - int(at + 1));
    ++at;
    put(at, {0xC3, uint8_t(main_loop), uint8_t(main_loop >> 8)});
    return p;
}

}  // namespace zt
