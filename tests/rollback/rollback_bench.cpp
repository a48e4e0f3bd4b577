// What the rollback driver's admission pays on every loop pass while it
// waits (about every millisecond): one pacing pass with the gate deciding on
// a missing remote row; and a hold-last prediction that looks back the full
// 127 ticks.

#include <benchmark/benchmark.h>

#include "netplay/rbe_core.h"
#include "netplay/rbe_pacing.h"
#include "tests/rollback/rollback_fixture.h"

namespace {

// The tick 300 waits for seat 1, whose rows reach tick 298: the gate holds
// the tick ("depth_stale_wait") on every pass of this millisecond.
void BM_PacingPassGateWaits(benchmark::State& state) {
    nt::QuietStderr quiet;
    rt::ClockedDriver c;
    rbe_commit_delay();
    const uint32_t sim = 300;
    RnetSessionStats stats = c.stats(298);
    const char* reason = nullptr;
    for (auto _ : state) {
        rbe_commit_delay();
        const uint32_t wire = rbe_wire_tick(sim);
        int held = rbe_pace_tick(sim, wire, &stats);
        if (!held) held = rbe_gate_missing_row(1, sim, wire, &stats, 8, &reason);
        benchmark::DoNotOptimize(held);
        benchmark::DoNotOptimize(reason);
    }
    if (!reason || std::string(reason) != "depth_stale_wait") state.SkipWithError("the gate did not wait");
}
BENCHMARK(BM_PacingPassGateWaits);

// Seat 1's last row is 127 ticks back: every slot between is looked at.
void BM_HoldLastPredictionFullLookback(benchmark::State& state) {
    static RbInputHistory history;
    rbe_history_init(&history, 2);
    RbRow row{};
    row.tick = 1000 - 127;
    row.buttons = 0x0030;
    row.present = 1;
    rbe_history_put(&history, 1, &row);
    RbRow out{};
    for (auto _ : state) {
        rbe_history_predict(&history, 1, 1000, &out);
        benchmark::DoNotOptimize(out);
    }
    if (out.buttons != 0x0030) state.SkipWithError("the prediction missed the last row");
}
BENCHMARK(BM_HoldLastPredictionFullLookback);

}  // namespace
