// One frame of sound with all four extra machines active (each Z80 running
// the test driver's busy loop, each unit with six FM channels keyed),
// against the main machine alone: its Z80 frame, the mixer and the extra
// machines' mix-in step.
#include <benchmark/benchmark.h>

#include <cstring>

#include "machine/machine_block.h"
#include "machine/sound/mixer.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/z80/z80_bus.h"
#include "tests/sound_machines/sm_fixture.h"

namespace {

// Six channels of a unit keyed with an audible instrument.
void key_six(void (*write)(uint8_t port, uint8_t value)) {
    for (int half = 0; half < 2; ++half) {
        const uint8_t a = uint8_t(2 * half), d = uint8_t(a + 1);
        for (int ch = 0; ch < 3; ++ch) {
            for (auto [reg, value] : {std::pair{0x40, 0x08}, {0x50, 0x1F}, {0x80, 0x0F}, {0xB0, 0x07}, {0xB4, 0xC0},
                                      {0xA4, 0x22}, {0xA0, 0x69}}) {
                write(a, uint8_t(reg + ch));
                write(d, uint8_t(value));
            }
        }
    }
    for (uint8_t code : {0, 1, 2, 4, 5, 6}) {
        write(0, 0x28);
        write(1, uint8_t(0xF0 | code));
    }
}

void set_up(bool extra) {
    const zt::SoundDriverImage driver;
    smtest::fresh(true, extra ? 2 : 0, extra ? 4 : 2, driver);
    if (extra) smtest::set_p34(true, 1, 2);
    // The main sound CPU runs the same driver.
    z80_bus_reset();
    std::memcpy(machine.z80_ram, driver.bytes.data(), driver.bytes.size());
    bus_z80_reset_write(0x100);
    mixer_reset();
    key_six(fm_write);
    machine_run_z80_frame();  // the machines start
    if (extra)
        for (SoundMachine& m : snd_machines) key_six(m.ops->fm_write);
}

void frame(benchmark::State& state, bool extra) {
    set_up(extra);
    static int16_t fm[kMixerFmFrames * 2], psg[kMixerPsgSamples];
    for (auto _ : state) {
        machine_run_z80_frame();
        uint64_t fm_frames = 0, psg_samples = 0;
        mixer_run_frame(kAudioFrameClocks, fm, kMixerFmFrames, &fm_frames, psg, kMixerPsgSamples, &psg_samples);
        snd_machines_mix(fm, fm_frames, psg, psg_samples, 0);
        benchmark::DoNotOptimize(fm[100]);
    }
    int active = 0;
    for (const SoundMachine& m : snd_machines) active += m.image.active;
    state.counters["extra_machines"] = active;
}

void BM_SoundFrameMainMachineAlone(benchmark::State& state) { frame(state, false); }
void BM_SoundFrameAllFourMachines(benchmark::State& state) { frame(state, true); }

BENCHMARK(BM_SoundFrameMainMachineAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundFrameAllFourMachines)->Unit(benchmark::kMicrosecond);

}  // namespace
