// The mixer's cost per video frame: the frame's writes pushed into the
// queue as the runner does (a few runs, each in time order), then one
// mixer_run_frame of 895,780 clocks: drain, pair guard, order, spread,
// replay into the main FM chip and PSG, read-out.  The load is a DAC stream
// at ~8 kHz (88 samples a frame, two writes each), 40 FM register pairs and
// 23 PSG bytes; dac:352 is four times the DAC rate, and dac:-1 a frame
// without writes (the chips' own cost, the baseline).  With the FM shadow
// armed every FM write and clock goes to a second chip and the judge.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "machine/sound/mixer.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/sound_chip_unit.h"

namespace {

struct W {
    uint32_t clock;
    uint8_t port, value;
};

// The frame's writes in the order the queue holds them, as the busy sound
// driver makes them: the 68000's PSG writes (stamped at the frame's start),
// then the Z80's PSG writes as it made them, then its FM writes with the
// DAC writes merged in by the retimer at the frame's end.  Each run is in
// time order; the runs are not.
std::vector<W> frame_writes(int dac_per_frame) {
    std::vector<W> fm, psg;
    const uint32_t frame = 896040;
    // A tone on all six channels, keyed, so the chip does its full work.
    auto reg = [&](uint32_t c, int part, uint8_t r, uint8_t v) {
        fm.push_back({c, static_cast<uint8_t>(part * 2), r});
        fm.push_back({c + 30, static_cast<uint8_t>(part * 2 + 1), v});
    };
    for (int i = 0; i < 40; i++) {
        int ch = i % 6;
        reg(1000 + i * 2000, ch / 3, static_cast<uint8_t>(0xA0 + ch % 3), static_cast<uint8_t>(0x40 + i));
    }
    for (int i = 0; i < dac_per_frame; i++)
        reg(500 + i * (frame - 1000) / dac_per_frame, 0, 0x2A, static_cast<uint8_t>(128 + (i * 37) % 100 - 50));
    std::stable_sort(fm.begin(), fm.end(), [](const W& a, const W& b) { return a.clock < b.clock; });
    for (int i = 0; i < 20; i++)
        psg.push_back({static_cast<uint32_t>(3000 + i * 44000), 4, static_cast<uint8_t>(0x90 | (i & 15))});
    std::vector<W> w = {{0, 4, 0xC5}, {0, 4, 0x12}, {0, 4, 0xD3}};
    w.insert(w.end(), psg.begin(), psg.end());
    w.insert(w.end(), fm.begin(), fm.end());
    return w;
}

void setup(bool shadow) {
    if (shadow)
        setenv("GENESIS_AUDIO_SHADOW", "1", 1);
    else
        unsetenv("GENESIS_AUDIO_SHADOW");
    mixer_reset();
    auto fmw = [](int part, uint8_t r, uint8_t v) {
        fm_write(static_cast<uint8_t>(part * 2), r);
        fm_write(static_cast<uint8_t>(part * 2 + 1), v);
    };
    fmw(0, 0x2B, 0x80);
    for (int ch = 0; ch < 6; ch++) {
        int part = ch / 3, c = ch % 3;
        fmw(part, static_cast<uint8_t>(0xB0 + c), static_cast<uint8_t>(ch));
        for (int s = 0; s < 4; s++) {
            uint8_t o = static_cast<uint8_t>(s * 4 + c);
            fmw(part, 0x30 + o, 1);
            fmw(part, 0x40 + o, 20);
            fmw(part, 0x50 + o, 31);
            fmw(part, 0x80 + o, 0x2F);
        }
        fmw(part, static_cast<uint8_t>(0xA4 + c), 0x22);
        fmw(0, 0x28, static_cast<uint8_t>(0xF0 | (ch < 3 ? ch : ch + 1)));
    }
}

void BM_MixerFrame(benchmark::State& state) {
    const bool shadow = state.range(1) != 0;
    setup(shadow);
    std::vector<W> writes;
    if (state.range(0) >= 0) writes = frame_writes(static_cast<int>(state.range(0)));
    static int16_t fm_out[kMixerFmFrames * 2];
    static int16_t psg_out[kMixerPsgSamples];
    uint64_t m = 0, n = 0;
    for (auto _ : state) {
        for (const W& w : writes) audio_queue_push(w.clock, w.port, w.value);
        mixer_run_frame(kAudioFrameClocks, fm_out, kMixerFmFrames, &m, psg_out, kMixerPsgSamples, &n);
        benchmark::DoNotOptimize(fm_out[0]);
    }
    state.counters["writes"] = static_cast<double>(writes.size());
    state.SetLabel(shadow ? "FM shadow armed" : "plain");
}
BENCHMARK(BM_MixerFrame)
    ->ArgNames({"dac", "shadow"})
    ->Args({-1, 0})
    ->Args({88, 0})
    ->Args({352, 0})
    ->Args({88, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
