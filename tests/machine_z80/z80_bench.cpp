// One video frame of a busy synthetic sound driver: table work in Z80 RAM
// through IX, reads through the bank window, a YM2612 status poll, DAC
// writes to the YM2612, PSG writes, and an interrupt handler each frame.
// The same program runs on our interpreter (the whole frame run, with its
// interrupt line, prediction and time stamps) and on libz80ex over the same
// bus functions, so the figures compare the two cores side by side.
#include <benchmark/benchmark.h>
#include <z80ex/z80ex.h>

#include <cstring>
#include <random>
#include <vector>

#include "machine/machine_block.h"
#include "machine/z80/z80_bus.h"
#include "machine/z80/z80_core.h"
#include "runtime/arena.h"

namespace {

constexpr uint32_t kFrameTstates = kZ80FrameClocks / kZ80ClocksPerTstate;  // 59,736
constexpr uint32_t kFirstLineTstates = kZ80LineClocks / kZ80ClocksPerTstate;

std::vector<uint8_t> driver_program() {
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

// A fresh machine with the driver in Z80 RAM and noise in the ROM bank.
void setup_machine() {
    std::memset(&machine, 0, sizeof machine);
    z80_bus_reset();
    std::vector<uint8_t> prog = driver_program();
    std::memcpy(machine.z80_ram, prog.data(), prog.size());
    std::mt19937 rng(7);
    for (uint32_t a = 0x3F8000; a < 0x400000; ++a) zn::rom_image[a] = uint8_t(rng());
    bus_z80_reset_write(0x100);  // out of reset: runs
}

void BM_Z80Frame_Ours(benchmark::State& state) {
    setup_machine();
    uint64_t tstates = 0, frames = 0;
    for (auto _ : state) {
        uint32_t t0 = machine.z80.tstates;
        machine_run_z80_frame();
        tstates += machine.z80.tstates - t0;
        ++frames;
    }
    if (machine.z80_ram[0x1F00] != uint8_t(frames)) state.SkipWithError("not one interrupt per frame");
    state.counters["z80_cycles_per_s"] = benchmark::Counter(double(tstates), benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Z80Frame_Ours)->Unit(benchmark::kMicrosecond);

// libz80ex over the same bus functions.
Z80EX_BYTE ref_read(Z80EX_CONTEXT*, Z80EX_WORD a, int, void*) { return z80_bus_read(a); }
void ref_write(Z80EX_CONTEXT*, Z80EX_WORD a, Z80EX_BYTE v, void*) { z80_bus_write(a, v); }
Z80EX_BYTE ref_in(Z80EX_CONTEXT*, Z80EX_WORD port, void*) { return z80_bus_read(port); }
void ref_out(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE v, void*) { z80_bus_write(port, v); }
Z80EX_BYTE ref_vector(Z80EX_CONTEXT*, void*) { return 0xFF; }

void BM_Z80Frame_Libz80ex(benchmark::State& state) {
    setup_machine();
    Z80EX_CONTEXT* cpu = z80ex_create(ref_read, nullptr, ref_write, nullptr, ref_in, nullptr,
                                      ref_out, nullptr, ref_vector, nullptr);
    uint64_t tstates = 0, frames = 0;
    uint32_t carry = 0;
    for (auto _ : state) {
        // The interrupt line for the first line, then the rest of the frame.
        uint32_t t = carry;
        bool line = true;
        while (t < kFrameTstates) {
            if (line && t < kFirstLineTstates) {
                int k = z80ex_int(cpu);
                if (k) {
                    t += uint32_t(k);
                    line = false;
                    continue;
                }
            }
            t += uint32_t(z80ex_step(cpu));
        }
        tstates += t - carry;
        carry = t - kFrameTstates;
        ++frames;
    }
    if (machine.z80_ram[0x1F00] != uint8_t(frames)) state.SkipWithError("not one interrupt per frame");
    z80ex_destroy(cpu);
    state.counters["z80_cycles_per_s"] = benchmark::Counter(double(tstates), benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Z80Frame_Libz80ex)->Unit(benchmark::kMicrosecond);

}  // namespace
