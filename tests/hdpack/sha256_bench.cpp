// The archive checksum over a 64 MiB file: a pack part can be hundreds of
// megabytes, hashed on the worker while the menu runs.
#include <benchmark/benchmark.h>

#include "frontend/hdpack_parts.h"
#include "tests/support/temp_dir.h"

namespace {

void BM_Sha256File64MiB(benchmark::State& state) {
    constexpr size_t kSize = size_t(64) << 20;
    zt::TempDir dir;
    std::string data(kSize, '\0');
    for (size_t i = 0; i < kSize; ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string path = dir.write("part.zip", data).string();
    for (auto _ : state) benchmark::DoNotOptimize(hdpack_sha256_file(path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Sha256File64MiB)->Unit(benchmark::kMillisecond);

}  // namespace
