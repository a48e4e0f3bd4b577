// What a rollback costs on the fixture game through the program's real host
// callbacks: a snapshot load, then N replayed frames (rows published, the
// frame run with drawing and sound off, a snapshot saved after each as at
// snapshot interval 1), for N = 1, 8, 32 and 64; beside it one snapshot
// save and one restore through the ring, and the ring's copy of a blob.
//
//   Rollback/N     per rollback; "per_frame" is per replayed frame
//   SnapshotSave   snap_save: registry snapshot, serialisation, the ring's copy
//   SnapshotLoad   snap_load: parse and restore of every section
//   BlobCopy       the ring's copy of one serialised blob alone
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/run_loop.h"
#include "netplay/netplay_internal.h"
#include "runner/frames/run_state.h"
#include "runner/state/state_registry.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"

namespace {

const bool anywhere = setenv("ZARN2_FIBER_ANYWHERE", "1", 1) == 0;
RbHostCallbacks host;

void publish(uint32_t tick) {
    RbRow rows[4] = {};
    for (int i = 0; i < 4; ++i) rows[i].buttons = uint16_t((tick * 37 + i * 91) & 0x0FFF);
    host.publish(nullptr, tick, rows, 4, 1);
}

// The fixture game 100 frames in, every tick's snapshot in the ring.
void start() {
    static bool started = false;
    if (started) return;
    started = anywhere;
    zt::reset_game_memory();
    zt::load_rom(zt::RomBuilder().stack_pointer(0xFFFFFE00).game_vectors());
    fixture::install();
    state_registry_reset();
    machine_register_state();
    state_add_extra(&run_sync_number, 8);
    machine_reset();
    machine_make_fiber();
    g_NetplayRun.ring = snap_ring_create(64);
    host = netplay_host_callbacks();
    for (uint32_t t = 0; t < 100; ++t) {
        publish(t);
        machine_run_frame();
        host.snap_save(nullptr, t + 1);
    }
}

void BM_Rollback(benchmark::State& state) {
    start();
    const uint32_t frames = static_cast<uint32_t>(state.range(0));
    const uint32_t load = 100 - frames;
    for (auto _ : state) {
        host.snap_load(nullptr, load);
        host.resim_begin(nullptr);
        for (uint32_t t = load; t < 100; ++t) {
            publish(t);
            host.run_tick(nullptr, t);
            host.snap_save(nullptr, t + 1);
        }
        host.resim_end(nullptr);
    }
    // Seconds per replayed frame (shown with its SI prefix, "u" for us).
    state.counters["per_frame"] =
        benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Rollback)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_SnapshotSave(benchmark::State& state) {
    start();
    for (auto _ : state) host.snap_save(nullptr, 100);
    state.counters["bytes"] = double(g_NetplayRun.ring->entries[0].size);
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMicrosecond);

void BM_SnapshotLoad(benchmark::State& state) {
    start();
    host.snap_save(nullptr, 100);
    for (auto _ : state) host.snap_load(nullptr, 100);
}
BENCHMARK(BM_SnapshotLoad)->Unit(benchmark::kMicrosecond);

void BM_BlobCopy(benchmark::State& state) {
    start();
    const SnapEntry& e = g_NetplayRun.ring->entries[0];
    for (auto _ : state) {
        uint8_t* copy = static_cast<uint8_t*>(std::malloc(e.size));
        std::memcpy(copy, e.blob, e.size);
        benchmark::DoNotOptimize(copy);
        std::free(copy);
    }
    state.counters["bytes"] = double(e.size);
}
BENCHMARK(BM_BlobCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
