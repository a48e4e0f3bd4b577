// Nemesis decoding speed: a realistic art block (256 tiles of sprite-like
// art, the size of a character's frames) unpacked to VRAM, in tiles per second.
#include <benchmark/benchmark.h>

#include "game/engine/engine_routines.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/packers.h"
#include "tests/support/routine_harness.h"

namespace {

constexpr uint32_t kPacked = 0x100000;
constexpr uint32_t kTable = 0xFFFF8000;
constexpr int kTiles = 256;

void BM_NemesisToVram(benchmark::State& state) {
    zt::reset_game_memory();
    et::reset_console();
    et::vdp_mode5();
    zt::use_game_routines({});
    const std::vector<uint8_t> packed = pk::nemesis_pack(pk::sprite_art(kTiles, 99));
    et::rom_put(kPacked, packed);
    uint8_t* stream = Nem_BuildTable(zn::host(kPacked), zn::host(kTable));
    for (auto _ : state) {
        Nem_Decode(stream, zn::host(kTable), kTiles * 8, 1, 0x0000, nullptr);
        benchmark::ClobberMemory();
    }
    // Tiles per second (divide by 1,000 for tiles per ms).
    state.counters["tiles"] = benchmark::Counter(kTiles, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["packed_bytes_per_tile"] = static_cast<double>(packed.size()) / kTiles;
}
BENCHMARK(BM_NemesisToVram)->Unit(benchmark::kMicrosecond);

}  // namespace
