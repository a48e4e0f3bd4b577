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
#include "tests/machine_z80/driver_program.h"

namespace {

constexpr uint32_t kFrameTstates = kZ80FrameClocks / kZ80ClocksPerTstate;  // 59,736
constexpr uint32_t kFirstLineTstates = kZ80LineClocks / kZ80ClocksPerTstate;

// A fresh machine with the driver in Z80 RAM and noise in the ROM bank.
void setup_machine() {
    std::memset(&machine, 0, sizeof machine);
    z80_bus_reset();
    std::vector<uint8_t> prog = zt::driver_program();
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
