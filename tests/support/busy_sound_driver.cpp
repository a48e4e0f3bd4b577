#include "tests/support/busy_sound_driver.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "machine/machine_block.h"
#include "machine/z80/z80_bus.h"

namespace zt {

namespace {

// Z80 RAM layout.
constexpr uint16_t kCode = 0x0100;
constexpr uint16_t kSetupTable = 0x0400;  // (part offset 0 or 2, register, value), $FF ends
constexpr uint16_t kPsgSetup = 0x0A00;    // PSG bytes
constexpr uint16_t kSamples = 0x1000;     // 256 DAC samples
constexpr uint16_t kNewFrame = 0x1F01;    // byte: set by the interrupt handler
constexpr uint16_t kKeyTable = 0x1F10;    // 8 key-on bytes, one per frame in turn

constexpr uint8_t kPsgBytes[] = {0x8E, 0x0F, 0x90, 0xA5, 0x08, 0xB2, 0xC3, 0x12, 0xD4, 0xE4, 0xF3};

// Just enough of an assembler: bytes at a position, and relative jumps
// backward or (patched when the target is reached) forward.
struct Assembler {
    std::vector<uint8_t> ram = std::vector<uint8_t>(0x2000, 0);
    uint16_t pc = 0;

    void op(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) ram[pc++] = b;
    }
    void op_nn(uint8_t code, uint16_t nn) { op({code, uint8_t(nn), uint8_t(nn >> 8)}); }
    void ld_a(uint8_t n) { op({0x3E, n}); }
    void store_a(uint16_t address) { op_nn(0x32, address); }  // LD (nn),A
    void load_a(uint16_t address) { op_nn(0x3A, address); }   // LD A,(nn)
    void jr_back(uint8_t code, uint16_t target) {
        const int d = int(target) - int(pc + 2);
        if (d < -128) std::abort();
        op({code, uint8_t(d)});
    }
    uint16_t jr_forward(uint8_t code) {
        op({code, 0});
        return uint16_t(pc - 1);
    }
    void land(uint16_t displacement_at) { ram[displacement_at] = uint8_t(pc - (displacement_at + 1)); }
    // A register write of part 0 or 1 with the value in A or a constant.
    void fm_reg(int part, uint8_t reg) {
        ld_a(reg);
        store_a(uint16_t(0x4000 + 2 * part));
    }
    void fm_data(int part) { store_a(uint16_t(0x4001 + 2 * part)); }
};

constexpr uint8_t kJrZ = 0x28, kJr = 0x18, kDjnz = 0x10;

void setup_table(Assembler& a) {
    std::vector<uint8_t>& t = a.ram;
    size_t at = kSetupTable;
    auto reg = [&](int part, int r, int v) {
        t[at++] = uint8_t(part * 2);
        t[at++] = uint8_t(r);
        t[at++] = uint8_t(v);
    };
    reg(0, 0x22, 0x0B);  // LFO on
    reg(0, 0x27, 0x00);  // channel 3 normal, timers stopped
    reg(0, 0x2B, 0x80);  // DAC on
    static constexpr uint8_t kKeyCodes[6] = {0, 1, 2, 4, 5, 6};
    for (int ch = 0; ch < 6; ++ch) {
        const int part = ch / 3, c = ch % 3;
        reg(part, 0xB0 + c, ch | 0x20);    // algorithm ch, feedback 4
        reg(part, 0xB4 + c, 0xC0 | 0x12);  // both sides, tremolo depth 1, vibrato depth 2
        for (int s = 0; s < 4; ++s) {
            const int o = s * 4 + c;
            reg(part, 0x30 + o, 1 + s);
            reg(part, 0x40 + o, s == 3 ? 0 : 20);
            reg(part, 0x50 + o, 31);
            reg(part, 0x60 + o, 0x85);  // tremolo on
            reg(part, 0x70 + o, 2);
            reg(part, 0x80 + o, 0x2F);
        }
        reg(part, 0xA4 + c, 4 << 3 | 2);
        reg(part, 0xA0 + c, 0x40 + ch * 20);
        reg(0, 0x28, 0xF0 | kKeyCodes[ch]);
    }
    t[at] = 0xFF;
    std::memcpy(&t[kPsgSetup], kPsgBytes, sizeof kPsgBytes);
    for (int i = 0; i < 256; ++i) t[kSamples + i] = uint8_t(i < 128 ? 64 + i : 319 - i);  // a triangle
    static constexpr uint8_t kKeyRounds[8] = {0, 1, 2, 4, 5, 6, 0, 4};
    for (int i = 0; i < 8; ++i) t[kKeyTable + i] = uint8_t(0xF0 | kKeyRounds[i]);
}

}  // namespace

std::vector<uint8_t> busy_sound_driver() {
    Assembler a;
    setup_table(a);
    a.op({0xF3});          // DI
    a.op_nn(0xC3, kCode);  // JP start

    // The interrupt: count the frame, two PSG volumes, flag the frame.
    a.pc = 0x0038;
    a.op({0xF5, 0xE5});                            // PUSH AF; PUSH HL
    a.op_nn(0x21, kBusyDriverFrames);              // LD HL,frames
    a.op({0x34, 0x7E, 0xE6, 0x07, 0xF6, 0xF0});    // INC (HL); LD A,(HL); AND 7; OR $F0: noise volume
    a.store_a(0x7F11);
    a.op({0x7E, 0x0F, 0xE6, 0x07, 0xF6, 0xB0});    // LD A,(HL); RRCA; AND 7; OR $B0: tone 1 volume
    a.store_a(0x7F11);
    a.op({0x23, 0x36, 0x01});                      // INC HL; LD (HL),1: new frame
    a.op({0xE1, 0xF1, 0xFB, 0xED, 0x4D});          // POP HL; POP AF; EI; RETI

    // Start: the FM set-up table, the PSG bytes.
    a.pc = kCode;
    a.op_nn(0x31, 0x2000);       // LD SP,$2000
    a.op({0xED, 0x56});          // IM 1
    a.op_nn(0x21, kSetupTable);  // LD HL,table
    const uint16_t setup = a.pc;
    a.op({0x7E, 0xFE, 0xFF});    // LD A,(HL); CP $FF
    const uint16_t setup_end = a.jr_forward(kJrZ);
    a.op({0x5F, 0x16, 0x40});    // LD E,A; LD D,$40: the part's address port
    a.op({0x23, 0x7E, 0x12});    // INC HL; LD A,(HL); LD (DE),A
    a.op({0x1C, 0x23, 0x7E, 0x12, 0x23});  // INC E; INC HL; LD A,(HL); LD (DE),A; INC HL
    a.jr_back(kJr, setup);
    a.land(setup_end);
    a.op_nn(0x21, kPsgSetup);    // LD HL,PSG bytes
    a.op({0x06, uint8_t(sizeof kPsgBytes)});  // LD B,n
    const uint16_t psg = a.pc;
    a.op({0x7E});                // LD A,(HL)
    a.store_a(0x7F11);
    a.op({0x23});                // INC HL
    a.jr_back(kDjnz, psg);
    a.op_nn(0x11, kSamples);     // LD DE,samples
    a.op({0xFB});                // EI

    // The main loop.  On a new frame: one channel keyed off and on again.
    const uint16_t loop = a.pc;
    a.load_a(kNewFrame);
    a.op({0xB7});                // OR A
    const uint16_t no_frame = a.jr_forward(kJrZ);
    a.op({0xAF});                // XOR A
    a.store_a(kNewFrame);
    a.load_a(kBusyDriverFrames);
    a.op({0xE6, 0x07, 0xF6, uint8_t(kKeyTable & 0xFF), 0x6F, 0x26, uint8_t(kKeyTable >> 8)});  // HL = key byte
    a.fm_reg(0, 0x28);
    a.op({0x7E, 0xE6, 0x0F});    // LD A,(HL); AND $0F: key off
    a.fm_data(0);
    a.fm_reg(0, 0x28);
    a.op({0x7E});                // LD A,(HL): key on
    a.fm_data(0);
    a.land(no_frame);
    // Wait while the chip is busy.
    const uint16_t busy = a.pc;
    a.load_a(0x4000);
    a.op({0x07});                // RLCA: the busy bit into carry
    a.jr_back(0x38, busy);       // JR C,busy
    // A DAC sample.
    a.fm_reg(0, 0x2A);
    a.op({0x1A});                // LD A,(DE)
    a.fm_data(0);
    // Part I: channel 1's carrier level follows the counter.
    a.fm_reg(0, 0x4C);
    a.op({0x7B, 0x0F, 0x0F, 0xE6, 0x1F});  // LD A,E; RRCA; RRCA; AND $1F
    a.fm_data(0);
    // Part II: channel 4's frequency sweeps.
    a.fm_reg(1, 0xA4);
    a.ld_a(0x22);
    a.fm_data(1);
    a.fm_reg(1, 0xA0);
    a.op({0x7B});                // LD A,E
    a.fm_data(1);
    // PSG: tone 0's low bits.
    a.op({0x7B, 0xE6, 0x0F, 0xF6, 0x80});  // LD A,E; AND $0F; OR $80
    a.store_a(0x7F11);
    a.op({0x1C});                // INC E
    a.jr_back(kJr, loop);
    return a.ram;
}

void start_busy_sound_driver() {
    bus_z80_reset_write(0x000);
    const std::vector<uint8_t> image = busy_sound_driver();
    std::memcpy(machine.z80_ram, image.data(), image.size());
    bus_z80_reset_write(0x100);
}

void busy_driver_68k_writes(uint32_t frame) {
    psg_port_write(uint8_t(0xC0 | (frame & 15)));      // tone 2, low bits
    psg_port_write(uint8_t((frame >> 4) & 63));        // tone 2, high bits
    psg_port_write(uint8_t(0xD0 | (frame % 6)));       // tone 2's volume
}

}  // namespace zt
