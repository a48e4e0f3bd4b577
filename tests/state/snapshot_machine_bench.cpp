// A whole-registry snapshot and restore with the machine's real sections (a
// suspended game fiber, game memory, the machine block, the platform values
// and a live session's sound) and the runner's extra ranges.
#include <benchmark/benchmark.h>

#include "machine/state/digest.h"
#include "runner/state/state_registry.h"
#include "tests/state/machine_fixture.h"

namespace {

void setup() {
    zt::register_machine_sections(true);
    zt::ensure_game_fiber();
    zt::fill_machine_state(1);
    zt::step_game_fiber();
    static uint64_t runner_counters[3];
    for (uint64_t& c : runner_counters) state_add_extra(&c, sizeof c);
}

void BM_SnapshotWholeRegistry(benchmark::State& state) {
    setup();
    Snapshot s;
    state_snapshot(s);
    for (auto _ : state) {
        state_snapshot(s);
        benchmark::DoNotOptimize(s.data.data());
    }
    state.counters["bytes"] = double(s.data.size() + s.extra.size());
}
BENCHMARK(BM_SnapshotWholeRegistry)->Unit(benchmark::kMicrosecond);

void BM_RestoreWholeRegistry(benchmark::State& state) {
    setup();
    Snapshot s;
    state_snapshot(s);
    for (auto _ : state) state_restore(s, nullptr);
    state.counters["bytes"] = double(s.data.size() + s.extra.size());
}
BENCHMARK(BM_RestoreWholeRegistry)->Unit(benchmark::kMicrosecond);

void BM_MachineDigest(benchmark::State& state) {
    setup();
    for (auto _ : state) benchmark::DoNotOptimize(machine_digest());
}
BENCHMARK(BM_MachineDigest)->Unit(benchmark::kMicrosecond);

}  // namespace
