// One Siberia B1 frame of the stage's own work, to set beside the engine's
// level frame (bench_levels): 48 live shards bouncing and drawn into a
// nearly full sprite list by their timer routine, and the frame hook's
// drift, overlay frame choice and palette cycle.  Rollback replays run it
// several times a tick.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game/engine/engine_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/tarnids/siberia_b1_data.h"
#include "game/tarnids/siberia_b1_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"

namespace {

using namespace siberia;

constexpr uint32_t kPool = 0xFF9400;

void BM_SiberiaB1Frame(benchmark::State& state) {
    zt::FixtureRoutines fx;
    wk::bare_console(fx);
    std::vector<uint16_t> sine;
    for (int a = 0; a < 90; ++a) sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
    et::rom_put_words(kRomSineTable, sine);
    // A drift script that keeps turning, and the overlay's art.
    et::rom_put_words(kRomDriftScript, {0, 80, 0xA00, 0, 0, 0, 0x600, 0, 0x8000, 0, 0, 0});
    zt::FrameTable art(24);
    for (int f = 0; f < 5; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    art.place(kRomOverlayArt);
    Spr_InitRecord(kSiberiaOverlaySprite, 1, zn::host(kRomOverlayArt), 0, kOverlayPalette, 0x200, 1);
    zn::store16(kSiberiaDriftAngle, kStartAngle);
    zn::store16(kSiberiaDriftSpeed, kStartSpeed);
    zn::store32(kSiberiaDriftCursor, kRomDriftScript);
    SiberiaB1_ResetPalCycle();
    zn::store16(kSiberiaFloorLine, 200);
    zn::store32(kSiberiaShardTimer, 1);
    SiberiaB1_InitShards(zn::host(kPool));
    uint64_t drawn = 0;
    for (auto _ : state) {
        // Keep 48 shards alive: a break's worth spawned whenever some left.
        while (zn::load16(kSiberiaShardCount) < kShardCapacity) SiberiaB1_SpawnShards(160, 100);
        Spr_InitTable();
        Spr_BeginFrame();
        for (int i = 0; i < 30; ++i) sprite_append(static_cast<uint16_t>(200 + i), 0, 0, static_cast<uint16_t>(200 + i));
        SiberiaB1_UpdateShards();
        SiberiaB1_FrameHook();
        drawn += zn::load16(g_SprIndex);
        Dma_Flush();
    }
    state.counters["sprites"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SiberiaB1Frame);

}  // namespace
