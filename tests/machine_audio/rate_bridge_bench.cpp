// Cost of the device thread's work: one 1,024-frame callback through the
// 32-tap resampler, and the pitch-period search that starts a concealment.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "machine/audio/rate_bridge.h"

namespace {

void fill(RabState& st, uint64_t n) {
    std::vector<int16_t> buf(n * 2);
    for (uint64_t i = 0; i < n; i++) {
        uint64_t k = st.write_count + i;
        buf[2 * i] = static_cast<int16_t>(12000 * std::sin(k * 0.0123) + 3000 * std::sin(k * 0.071));
        buf[2 * i + 1] = buf[2 * i];
    }
    rab_push(&st, buf.data(), n);
}

void BM_PullOneCallback(benchmark::State& state) {
    static RabState st;
    RabConfig cfg = rab_default_config(223721, 48000);
    rab_init(&st, &cfg);
    fill(st, 50000);
    // One video frame of sound, pushed again whenever the fill is low (a
    // copy: the signal's cost stays out of the figure).
    std::vector<int16_t> frame(3732 * 2);
    for (int i = 0; i < 3732 * 2; i++) frame[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    std::vector<int16_t> out(2048);
    for (auto _ : state) {
        while (rab_fill_ms(&st) < 100) rab_push(&st, frame.data(), 3732);
        rab_pull(&st, out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    rab_free(&st);
}
BENCHMARK(BM_PullOneCallback);

void BM_FindPeriod(benchmark::State& state) {
    static RabState st;
    RabConfig cfg = rab_default_config(223721, 48000);
    rab_init(&st, &cfg);
    fill(st, 50000);
    for (auto _ : state) benchmark::DoNotOptimize(rab_find_period(&st, static_cast<int64_t>(st.write_count) - 17));
    rab_free(&st);
}
BENCHMARK(BM_FindPeriod)->Unit(benchmark::kMillisecond);

}  // namespace
