// An 8 MiB blob from the host to one guest on loopback, over UDP and over
// ICE (libnice, no STUN); the rate is reported as bytes per second.

#include <benchmark/benchmark.h>

#include <vector>

#include "netplay/rnet_services.h"
#include "tests/netplay/netplay_fixture.h"

namespace {

// Builds the 8 MiB payload once, on first use, so every iteration sends the same bytes and filling
// them is never timed.
const std::vector<uint8_t>& blob() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(RNET_BLOB_MAX);
        // Each byte is bits 24 to 31 of its index times a fixed multiplier, which gives varied but
        // repeatable content.
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
        return b;
    }();
    return bytes;
}

void BM_BlobOverUdp(benchmark::State& state) {
    nt::QuietStderr quiet;
    nt::Match match(nt::MatchOptions{});
    if (!match.start()) {
        state.SkipWithError("the seats did not meet");
        return;
    }
    for (auto _ : state) {
        // Each iteration carries one whole blob and pumps the match while it waits; one failed
        // carry ends the run.
        if (!nt::carry_blob(match.sessions(), blob(), 60000, [&] { match.pump(); }, nullptr)) {
            state.SkipWithError("the blob did not arrive");
            return;
        }
    }
    // For example, 10 iterations count 10 × 8388608 = 83886080 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * RNET_BLOB_MAX);
}
// Wall time is used because the transfer mostly waits on sockets, not on the CPU.
BENCHMARK(BM_BlobOverUdp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlobOverIce(benchmark::State& state) {
    nt::QuietStderr quiet;
    nt::IcePair pair;
    // Both agents must start, with start() returning 0, and connect within 15000 before any timing
    // begins.
    if (pair.start() != 0 || !pair.connect(15000)) {
        state.SkipWithError("the agents did not connect");
        return;
    }
    for (auto _ : state) {
        if (!nt::carry_blob({pair.seats[0].session, pair.seats[1].session}, blob(), 60000, [&] { pair.pump(); },
                            nullptr)) {
            state.SkipWithError("the blob did not arrive");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * RNET_BLOB_MAX);
}
BENCHMARK(BM_BlobOverIce)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
