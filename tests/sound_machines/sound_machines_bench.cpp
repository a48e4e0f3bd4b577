// One frame of sound with all four extra machines active (each Z80 running
// the test driver's busy loop, each unit with six FM channels keyed, or
// none), against the main machine alone: its Z80 frame, the mixer and the
// extra machines' mix-in step.
#include <benchmark/benchmark.h>

#include <cstring>

#include "machine/machine_block.h"
#include "machine/sound/mixer.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/z80/z80_bus.h"
#include "tests/sound_machines/sm_fixture.h"

namespace {

void set_up(bool extra, bool keyed = true) {
    const zt::SoundDriverImage driver;
    smtest::fresh(true, extra ? 2 : 0, extra ? 4 : 2, driver);
    if (extra) smtest::set_p34(true, 1, 2);
    // The main sound CPU runs the same driver.
    z80_bus_reset();
    std::memcpy(machine.z80_ram, driver.bytes.data(), driver.bytes.size());
    bus_z80_reset_write(0x100);
    mixer_reset();
    zt::key_six_fm_channels(fm_write);
    machine_run_z80_frame();  // the machines start
    if (extra && keyed)
        for (SoundMachine& m : snd_machines) zt::key_six_fm_channels(m.ops->fm_write);
}

void frame(benchmark::State& state, bool extra, bool keyed = true) {
    set_up(extra, keyed);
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
// The four with nothing keyed: their drivers only wait for commands.
void BM_SoundFrameFourSilentMachines(benchmark::State& state) { frame(state, true, false); }

BENCHMARK(BM_SoundFrameMainMachineAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundFrameAllFourMachines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundFrameFourSilentMachines)->Unit(benchmark::kMicrosecond);

}  // namespace
