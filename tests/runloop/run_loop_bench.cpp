// The run loop's own cost: one frame of the fixture game (a frame wait and
// its V-int per frame) with the sound CPU held in reset and no session, so
// that what is measured is the spine: the switches to the game fiber and
// back, the V-int call and the runner's hooks.  The second figure adds the
// VDP's picture.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"

namespace {

void start_game(bool render) {
    static bool made = false;
    if (!made) {
        setenv("ZARN2_FIBER_ANYWHERE", "1", 1);
        zt::reset_game_memory();
        zt::load_rom(zt::RomBuilder().stack_pointer(0xFFFFFE00).game_vectors());
        fixture::install();
        machine_reset();
        made = true;
    }
    no_render = render ? 0 : 1;
    machine_make_fiber();
}

void BM_FrameSpine(benchmark::State& state) {
    start_game(false);
    for (auto _ : state) machine_run_frame();
    state.counters["ns_per_frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameSpine)->Unit(benchmark::kNanosecond);

void BM_FrameWithPicture(benchmark::State& state) {
    start_game(true);
    for (auto _ : state) machine_run_frame();
}
BENCHMARK(BM_FrameWithPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
