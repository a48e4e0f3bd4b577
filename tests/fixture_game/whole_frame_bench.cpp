// What a real frame costs: the fixture game made busy (busy_game.h) run
// frame after frame through the run loop: the Z80 running the busy sound
// driver (about 2,000 timed writes a frame, twice that
// once the retimer has smoothed the DAC stream), the DAC retimer, the mixer
// replaying the writes into the FM chip and the PSG, the game fiber with
// its V-int, and the busy picture.
//
//   WholeFrame   the whole machine_run_frame
//   AudioFrame   of the same frames only the audio pump's mix step: the
//                mixer with the FM chip and the PSG
//   WholeFrameDefaultOptions
//                the whole frame with the options' defaults: "snd_music"
//                (six notes keyed) and "snd_parts" (silent) run too
//
// The first two leave the extra sound machines out (music_voices 0).
//
// Run it with repetitions to get the median and the minimum, e.g.
//   bench_whole_frame --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// "frames_per_s" is the frame rate, "writes" the chip writes per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "machine/sound/mixer.h"
#include "machine/extra_sound/sound_machines.h"
#include "machine/machine_settings.h"
#include "machine/run_loop.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/sound/audio_queue.h"
#include "platform/audio_pump.h"
#include "runtime/arena.h"
#include "tests/fixture_game/busy_game.h"
#include "tests/support/sound_driver_image.h"

namespace {

// The mix step, timed, with the number of writes it was given.
double g_mix_seconds = 0;
uint64_t g_mixed_writes = 0;

void timed_mix(uint32_t frame_clocks, int16_t* fm, uint64_t fm_capacity, uint64_t* fm_frames, int16_t* psg,
               uint64_t psg_capacity, uint64_t* psg_samples) {
    g_mixed_writes += audio_queue_size();
    const auto start = std::chrono::steady_clock::now();
    mixer_run_frame(frame_clocks, fm, fm_capacity, fm_frames, psg, psg_capacity, psg_samples);
    g_mix_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A busy game past its first frames (the driver's set-up is done), with
// the extra sound machines off (music_voices 0) or, as the options have it
// by default, "snd_music" and "snd_parts" running.
void start(int music_voices = 0) {
    audio_pump_steps.mix = timed_mix;
    machine_settings.music_voices = music_voices;
    fixture::start_busy_game();
    if (music_voices) {
        // The machines run the test sound driver from the cartridge.
        const zt::SoundDriverImage driver;
        std::memcpy(zn::rom_image + zt::SoundDriverImage::kRomAddress, driver.bytes.data(), driver.bytes.size());
        static const bool registered = (snd_machines_init(), true);
        (void)registered;
    }
    for (int i = 0; i < 10; ++i) machine_run_frame();
    // The music machine's chip plays six notes; the parts machine has
    // nothing to play.
    if (music_voices) zt::key_six_fm_channels(snd_machines[kSndMusic].ops->fm_write);
    g_mix_seconds = 0;
    g_mixed_writes = 0;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_WholeFrame(benchmark::State& state) {
    start();
    for (auto _ : state) machine_run_frame();
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["writes"] = benchmark::Counter(double(g_mixed_writes), benchmark::Counter::kAvgIterations);
    state.counters["audio_us"] = benchmark::Counter(g_mix_seconds * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);

void BM_AudioFrame(benchmark::State& state) {
    start();
    for (auto _ : state) {
        const double before = g_mix_seconds;
        machine_run_frame();
        state.SetIterationTime(g_mix_seconds - before);
    }
    state.counters["writes"] = benchmark::Counter(double(g_mixed_writes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->ComputeStatistics("min", minimum);


}  // namespace

// The whole frame with the default options: the two extra machines of a
// live session run beside the main one, one playing and one silent.
void BM_WholeFrameDefaultOptions(benchmark::State& state) {
    start(MachineSettings{}.music_voices);
    for (auto _ : state) machine_run_frame();
    int active = 0;
    for (const SoundMachine& m : snd_machines) active += m.image.active;
    state.counters["extra_machines"] = active;
}
BENCHMARK(BM_WholeFrameDefaultOptions)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);
