// What the rollback driver's admission pays on every loop pass while it
// waits (about every millisecond): one pacing pass with the gate deciding on
// a missing remote row, a hold-last prediction that looks back the full 127
// ticks, and a whole admission where nothing is due; the driver's own cost
// of one inline episode of 64 ticks on the toy game; and a whole limited run
// of two seats through the lossy relay, with how far the digest chains were
// compared when the seats stopped (the limit on an unloaded machine).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "netplay/rbe_core.h"
#include "netplay/rbe_pacing.h"
#include "netplay/rnet_rb_internal.h"
#include "tests/rollback/episode_helpers.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/rollback/toy_match.h"
#include "tests/rollback/whole_run.h"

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

// Tick 300 waits for seat 1's row (its rows reach 299, the clock stands
// still): every pass runs the whole admission (inbox, corrections scan over
// 128 ticks, chain watch, pacing) and is refused.
void BM_AdmitNothingDue(benchmark::State& state) {
    nt::QuietStderr quiet;
    rt::SoloSeat s;
    if (!s.play_to(300, 0)) state.SkipWithError("the seat did not reach tick 300");
    int admitted = 0;
    for (auto _ : state) admitted |= rnet_rb_admit(s.driver);
    if (admitted) state.SkipWithError("a tick was admitted");
}
BENCHMARK(BM_AdmitNothingDue);

// One episode over 64 ticks, replayed inline inside one pass (the toy's own
// work per tick is a few bytes of FNV-1a); the time per replayed tick is
// the item rate.  Snapshots every other tick, so that the ring of 64 holds
// the load tick beside the live tip.
void BM_InlineEpisodeOf64Ticks(benchmark::State& state) {
    nt::QuietStderr quiet;
    rt::EnvVars env({{"ZARN2_RB_SNAP_INTERVAL", "2"}});  // the ring reaches past the span and the live tip
    rt::SoloSeat s;
    if (!s.play_to(100)) state.SkipWithError("the seat did not reach tick 100");
    const uint32_t mismatch = s.sim() - 64;
    for (auto _ : state) {
        if (!rt::open_episode(s, mismatch)) {
            state.SkipWithError("the episode did not open");
            break;
        }
        rb_episode_step(s.driver);
        if (s.driver->stage != RB_STAGE_VERIFYING) {
            state.SkipWithError("the replay did not finish");
            break;
        }
        rb_release(s.driver);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_InlineEpisodeOf64Ticks);

// Two seats play to the limit through the relay with real delays (the
// whole-run test's match): the run's time, and per seat the tick up to
// which every peer's digest chain was compared when the seats stopped.  On
// an unloaded machine that is the limit or beyond; under load the seats may
// stop a little before.
void BM_WholeRunTwoDrivers(benchmark::State& state) {
    nt::QuietStderr quiet;
    rt::EnvVars env({{"RNET_SIM_LOSS_PCT", "20"}, {"RNET_SIM_SEED", "99"}});
    uint32_t lowest = UINT32_MAX;
    for (auto _ : state) {
        rt::ToyMatch m(rt::lossy(2));
        if (!m.start() || !m.play_limited(rt::kLimit, 40000)) {
            state.SkipWithError("the match did not play to its end");
            break;
        }
        for (const auto& seat : m.seats) lowest = std::min(lowest, rt::report_of(*seat, 2).lowest_watermark);
    }
    state.counters["watermark"] = lowest;
    state.counters["short_of_limit"] = lowest < rt::kLimit ? rt::kLimit - lowest : 0;
}
BENCHMARK(BM_WholeRunTwoDrivers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
