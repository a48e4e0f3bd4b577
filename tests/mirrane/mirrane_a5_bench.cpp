// Mirrane A5's own per-frame work, to set beside the engine's level frame
// (bench_levels): the frame hook (the health-paced palette cycle and the
// two alternating scene sprites) and the camera's update and apply with a
// looping shake script, a foreground shift and a wrap every 120 frames.
// Rollback replays several frames per tick, so this must stay small.
#include <benchmark/benchmark.h>

#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"

namespace {

using namespace mirrane;

constexpr uint32_t kCamera = 0xFF9100, kTable = 0xFF9200, kScript = 0x3E0000, kArt = 0x0938F8;

void BM_MirraneA5Frame(benchmark::State& state) {
    zt::FixtureRoutines fx;
    wk::bare_console(fx);
    // The two scene sprites: three frames of 4 tiles.
    zt::FrameTable art(24);
    for (int f = 0; f < 3; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    art.place(kArt);
    zn::store16(g_BgTilesEnd, 0x200);
    MirraneA5_InitSceneSprites();
    // A cycle of two entries, the health bar at 30.
    // Entries of 6 bytes (colour list offset, delay, colour), then -1; the
    // two entries share one list of three colours at +18.
    const std::vector<uint16_t> cycle = {0, 18, 0x0203, 0, 18, 0x0304, 0xFFFF, 0xFFFF, 0,
                                         0x0111, 0x0222, 0x0333, 0xFFFF};
    for (size_t i = 0; i < cycle.size(); ++i) zn::store16(zn::host(kTable + 2 * i), cycle[i]);
    zn::store_addr32(g_SceneVar3B18, zn::host(kTable));
    MirraneA5_ResetPalCycle();
    zn::store8(g_SkrithBossHealthBar, 30);
    zn::store16(g_SceneVar3B0C, kA5SetUpDone | kA5AnimSprites);
    // The camera: no mode of its own, the stage's apply; a shake script of
    // four steps that loops.
    uint8_t* c = zn::host(kCamera);
    zn::store32(c + kCamMode, Level_NoHook_addr);
    zn::store32(c + kCamSettle, 0);
    zn::store32(c + kCamApply, MirraneA5_CamApply_addr);
    et::rom_put(kScript, {2, 1, 0xFE, 0xFF, 0xFE, 1, 2, 0xFF, 0x65, 8});
    zn::store16(g_MirraneA5CamFlags, kA5Wrap);
    zn::store32(g_SceneVar3B20, static_cast<uint32_t>(-200));
    zn::store16(g_FgScrollFactorY, 0x100);
    zn::store16(g_BgScrollFactorY, 0x100);
    zn::store16(g_BgScrollFactorX, 0x80);
    zn::store32(g_CamShake, kScript);
    uint32_t wraps = 0;
    for (auto _ : state) {
        MirraneA5_FrameHook();
        zn::store16(g_SceneVar3B02, static_cast<uint16_t>(-8));
        const uint16_t before = static_cast<uint16_t>(zn::load16(g_FgScrollX));
        MirraneA5_CamUpdate(c);
        wraps += zn::load16(g_FgScrollX) > before;
        Dma_Flush();
    }
    state.counters["wraps"] = wraps;
    state.counters["colour_3"] = zn::load16(g_PalBase + 6);
}
BENCHMARK(BM_MirraneA5Frame);

// A whole level frame of Mirrane A5 (Level_Frame with the stage's frame
// hook, its held camera and player 1), its entry played on its synthetic
// level.  From frame 2 on the test does what the boss and the claws do:
// the two scene sprites alternate, a looping shake script runs, and the
// foreground is shifted 8 pixels a frame, wrapping every 120 frames.
void BM_MirraneA5LevelFrame(benchmark::State& state) {
    constexpr int kFrames = 300;
    zt::FixtureRoutines fx;
    double us = 0, total_us = 0;
    uint32_t wraps = 0;
    for (auto _ : state) {
        wk::bare_console(fx);
        wk::Stage s = wk::entry_stage(kRomA5Fg, kRomA5Bg, kRomA5Segments, kRomA5Classes, {});
        et::rom_put(kRomA5FgTiles, wk::level_descriptor(s.data.fg, s.data.fg_colour, s.data.placements));
        et::rom_put(kScript, {2, 1, 0xFE, 0xFF, 0xFE, 1, 2, 0xFF, 0x65, 8});
        wk::place_bare_stage(s);
        wraps = 0;
        int16_t last_scroll = 0;
        us = wk::time_level_frames([] { Scene_MirraneA5(); }, kFrames, [&](int level) {
            if (level < 2) return;
            const auto scroll = static_cast<int16_t>(zn::load16(g_FgScrollX));
            if (level == 2) {
                zn::or16(g_SceneVar3B0C, kA5AnimSprites);
                zn::store32(g_CamShake, kScript);
                zn::store32(g_SceneVar3B20, static_cast<uint32_t>(int32_t{scroll} - 960));
            } else {
                wraps += scroll > last_scroll;
            }
            last_scroll = scroll;
            zn::store16(g_SceneVar3B02, static_cast<uint16_t>(-8));
        });
        state.SetIterationTime(us * 1e-6);
        total_us += us;
    }
    state.counters["us_per_level_frame"] = benchmark::Counter(total_us, benchmark::Counter::kAvgIterations);
    state.counters["wraps"] = wraps;
}
BENCHMARK(BM_MirraneA5LevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace
