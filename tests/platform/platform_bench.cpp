#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "platform/osd.h"
#include "platform/pacing.h"
#include "platform/platform_clock.h"

namespace {

uint64_t time_zero() { return 0; }

// The message band drawn into a copy of a 320 x 224 picture, as every
// present does while a message shows.
void BM_OsdDraw(benchmark::State& state) {
    PlatformClock saved = platform_clock;
    platform_clock.ticks_ms = time_zero;
    std::vector<uint32_t> px(512 * 224, 0xFF336699);
    osd_show("LUSTRADE HD: DESLIGADO (ORIGINAL)");
    for (auto _ : state) {
        int stride = 512;
        benchmark::DoNotOptimize(osd_draw(px.data(), &stride, 320, 224));
    }
    platform_clock = saved;
}
BENCHMARK(BM_OsdDraw);

// How late the sleep-then-spin wait returns for a tick 3 ms ahead, on the
// real performance counter.
void BM_PaceWaitLateness(benchmark::State& state) {
    const double f = double(SDL_GetPerformanceFrequency());
    double late_us = 0, worst_us = 0;
    for (auto _ : state) {
        double target = double(SDL_GetPerformanceCounter()) + f * 0.003;
        present_wait_until(target);
        double late = (double(SDL_GetPerformanceCounter()) - target) * 1e6 / f;
        late_us += late;
        if (late > worst_us) worst_us = late;
    }
    state.counters["late_us"] = benchmark::Counter(late_us, benchmark::Counter::kAvgIterations);
    state.counters["worst_late_us"] = worst_us;
}
BENCHMARK(BM_PaceWaitLateness)->Unit(benchmark::kMillisecond);

}  // namespace
