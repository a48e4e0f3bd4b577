// The cost of the sync-point step with every per-sync output on (digest,
// game rows, sync CSV), and of the CRC-32 it runs over game memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "runner/frames/run_state.h"
#include "runner/harness/sync_rows.h"
#include "runtime/arena.h"
#include "tests/support/game_memory.h"

namespace {

void BM_SyncPointAllRows(benchmark::State& state) {
    zt::reset_game_memory();
    for (uint32_t i = 0; i < zn::kRamSize; ++i) zn::ram_base[i] = uint8_t(i * 13);
    run_digest_file = std::fopen("/dev/null", "w");
    run_game_rows_file = std::fopen("/dev/null", "w");
    run_sync_csv_file = std::fopen("/dev/null", "w");
    uint64_t sync = 0;
    for (auto _ : state) {
        ++sync;
        runner_sync_point(sync, sync);
    }
    for (FILE** f : {&run_digest_file, &run_game_rows_file, &run_sync_csv_file}) {
        std::fclose(*f);
        *f = nullptr;
    }
}
BENCHMARK(BM_SyncPointAllRows)->Unit(benchmark::kMicrosecond);

void BM_Crc32(benchmark::State& state) {
    std::vector<uint8_t> bytes(0x10000, 0x5A);
    uint32_t crc = 0;
    for (auto _ : state) {
        crc = crc32_update(crc, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Crc32)->Unit(benchmark::kMicrosecond);

}  // namespace
