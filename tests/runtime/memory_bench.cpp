// Cost of one checked access: the direct path on cells of the access's own
// width, beside the slow path (a width that does not match the cell).
#include <benchmark/benchmark.h>

#include "runtime/arena.h"
#include "runtime/memory.h"
#include "tests/support/game_memory.h"

namespace {

constexpr uint32_t kSpots = 256;  // distinct aligned places, walked in turn

uint8_t* spot(uint32_t i) { return zn::host(0x00FF8000 + 4 * (i % kSpots)); }

void prepare(int width) {
    zt::reset_game_memory();
    for (uint32_t i = 0; i < kSpots; ++i) {
        if (width == 2) zn::store16(spot(i), i);
        if (width == 4) zn::store32(spot(i), i);
    }
}

void BM_Load16Direct(benchmark::State& state) {
    prepare(2);
    uint32_t i = 0;
    for (auto _ : state) {
        uint8_t* p = spot(i++);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(zn::load16(p));
    }
}
BENCHMARK(BM_Load16Direct);

void BM_Load32Direct(benchmark::State& state) {
    prepare(4);
    uint32_t i = 0;
    for (auto _ : state) {
        uint8_t* p = spot(i++);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(zn::load32(p));
    }
}
BENCHMARK(BM_Load32Direct);

void BM_Store16Direct(benchmark::State& state) {
    prepare(2);
    uint32_t i = 0;
    for (auto _ : state) {
        uint8_t* p = spot(i);
        benchmark::DoNotOptimize(p);
        zn::store16(p, i++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Store16Direct);

void BM_Store32Direct(benchmark::State& state) {
    prepare(4);
    uint32_t i = 0;
    for (auto _ : state) {
        uint8_t* p = spot(i);
        benchmark::DoNotOptimize(p);
        zn::store32(p, i++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Store32Direct);

// Long reads of word cells: every access goes through slow_load.
void BM_Load32Slow(benchmark::State& state) {
    prepare(2);
    uint32_t i = 0;
    for (auto _ : state) {
        uint8_t* p = spot(i++);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(zn::load32(p));
    }
}
BENCHMARK(BM_Load32Slow);

// Word stores alternating with long stores at one place: every store
// splits the other width's cell and makes its own.
void BM_Store16Slow(benchmark::State& state) {
    prepare(4);
    uint32_t i = 0;
    for (auto _ : state) {
        uint8_t* p = spot(i);
        benchmark::DoNotOptimize(p);
        if (i & kSpots)
            zn::store32(p, i);
        else
            zn::store16(p, i);
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Store16Slow);

}  // namespace
