// A routine called directly through its wrapper, beside the same routine
// called through its 68000 address (call_native: binary search of the
// dispatch table, the thunk's record conversion, D0).
#include <benchmark/benchmark.h>

#include "runtime/arg_record.h"
#include "tests/runtime/fixture_routines.h"
#include "tests/support/game_memory.h"
#include "tests/support/routine_harness.h"

namespace {

void BM_DirectWrapperCall(benchmark::State& state) {
    zt::reset_game_memory();
    zt::use_routines({&zn_module_fixture});
    uint16_t a = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(Fx_Word(a, 2));
    }
}
BENCHMARK(BM_DirectWrapperCall);

void BM_CallNative(benchmark::State& state) {
    zt::reset_game_memory();
    zt::use_routines({&zn_module_fixture});
    zn::ArgRecord records[2] = {{1, nullptr, 0}, {2, nullptr, 0}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(records);
        benchmark::DoNotOptimize(call_native(Fx_Word_addr, records, 2));
    }
}
BENCHMARK(BM_CallNative);

// The same through a low-ROM jump stub, as the game's stored values often are.
void BM_CallNativeThroughStub(benchmark::State& state) {
    zt::reset_game_memory();
    zt::load_rom(zt::RomBuilder().word(0x300, 0x4EF9).lng(0x302, Fx_Word_addr));
    zt::use_routines({&zn_module_fixture});
    zn::ArgRecord records[2] = {{1, nullptr, 0}, {2, nullptr, 0}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(records);
        benchmark::DoNotOptimize(call_native(0x300, records, 2));
    }
}
BENCHMARK(BM_CallNativeThroughStub);

// With a dispatch table of the game's size (3,164 routines) around the
// fixture's, so the binary search takes its full dozen probes.
uint32_t idle_thunk(const zn::ArgRecord*) { return 0; }
void idle_function() {}

void BM_CallNativeFullTable(benchmark::State& state) {
    static zn::RoutineRow rows[3164];
    for (uint32_t i = 0; i < 3164; ++i)  // odd addresses: none meets the fixture's
        rows[i] = zn::RoutineRow{0x005459 + 0x260 * i, 1, idle_function, idle_function, idle_thunk, nullptr};
    static const zn::RoutineModule many = {"many", rows, 3164, nullptr, 0};
    zt::reset_game_memory();
    zt::use_routines({&zn_module_fixture, &many});
    zn::ArgRecord records[2] = {{1, nullptr, 0}, {2, nullptr, 0}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(records);
        benchmark::DoNotOptimize(call_native(Fx_Word_addr, records, 2));
    }
}
BENCHMARK(BM_CallNativeFullTable);

}  // namespace
