// SHA-1 throughput: the ROM check digests a 2 MB image at every start, and
// snapshots and state files are fingerprinted with the same function.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/startup/sha1.h"

static void BM_Sha1RomImage(benchmark::State& state) {
    std::vector<uint8_t> image(2'097'152);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 131 + (i >> 9));
    uint8_t digest[20];
    for (auto _ : state) {
        sha1_digest(image.data(), image.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_Sha1RomImage)->Unit(benchmark::kMillisecond);
