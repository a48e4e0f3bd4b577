// Umbrasi A1's own per-frame work, to set beside the engine's level frame
// (bench_levels): the frame hook with its lever count-down, the colour
// pulse and the disc texture (one of the three groups changes frame every
// second call, queueing 16 tile transfers), and the frame upload of what it
// queued.  Rollback replays several frames per tick, so this must stay
// small.
#include <benchmark/benchmark.h>

#include "game/engine/frame_routines.h"
#include "game/engine/object_data.h"
#include "game/umbrasi/umbrasi_objects_data.h"
#include "runner/options/options.h"
#include "tests/support/player_kit.h"
#include "game/engine/sprite_data.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"

namespace {

using namespace umbrasi;

void BM_UmbrasiA1Frame(benchmark::State& state) {
    zt::FixtureRoutines fx;
    wk::bare_console(fx);
    // The twelve disc records' tiles after the background's.
    for (uint32_t i = 0; i < kDiscRecords; ++i)
        zn::store16(g_SceneSprites + kSpriteRecordBytes * i + kRecTile, static_cast<uint16_t>(0x300 + 16 * i));
    zn::store16(g_UmA1BlockTimer0, 0), zn::store16(g_UmA1BlockTimer1, 2), zn::store16(g_UmA1BlockTimer2, 4);
    zn::store8(g_DiscBandReverse + 1, 1);
    uint32_t changes = 0;
    for (auto _ : state) {
        const uint16_t before = static_cast<uint16_t>(zn::load16(g_UmA1BlockFrame0) + zn::load16(g_UmA1BlockFrame1) +
                                                      zn::load16(g_UmA1BlockFrame2));
        UmbrasiA1_FrameHook();
        changes += before != zn::load16(g_UmA1BlockFrame0) + zn::load16(g_UmA1BlockFrame1) +
                                 zn::load16(g_UmA1BlockFrame2);
        Dma_Flush();
    }
    state.counters["texture_changes"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UmbrasiA1Frame);

// A whole level frame of Umbrasi A1 (Level_Frame with the stage's hooks,
// its camera, line scroll and player 1), its entry played on its synthetic
// level: the time per level frame, from frame 1 on.
void BM_UmbrasiA1LevelFrame(benchmark::State& state) {
    constexpr int kFrames = 300;
    zt::FixtureRoutines fx;
    double us = 0, total_us = 0;
    for (auto _ : state) {
        wk::bare_console(fx);
        wk::put_jump_stub(0x000ABA, RollingDisc_ScrollBands_addr);
        wk::Stage s = wk::entry_stage(kRomA1Fg, kRomA1Bg, kRomA1Segments, kRomA1Classes, {});
        for (uint16_t k = 1; k <= kDiscRecords; ++k) s.data.bg.own.push_back({k, static_cast<uint16_t>(k - 1), 1});
        wk::place_bare_stage(s);
        us = wk::time_level_frames([] { Scene_UmbrasiA1(); }, kFrames);
        state.SetIterationTime(us * 1e-6);
        total_us += us;
    }
    state.counters["us_per_level_frame"] = benchmark::Counter(total_us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UmbrasiA1LevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

// The discs' scroll hook alone, every level frame and every replayed
// frame in rollback: 8 bands, 4 of them on screen (2 above the screen, 2
// below), four players in play beside the discs, so every on-screen band
// tests all four players (3 and 4 in their contexts).
void BM_RollingDiscScrollBands(benchmark::State& state) {
    constexpr uint32_t kBg = 0x250000;
    constexpr uint16_t kListOffset = 0x40;
    zt::FixtureRoutines fx;
    wk::bare_console(fx);
    opt_players = 4;
    std::vector<uint16_t> words(kListOffset / 2, 0);
    words[umbrasi_objects::kBgBandListOffset / 2] = kListOffset;
    words.push_back(8);
    const int16_t ys[8] = {-400, 0, 40, -300, 96, 500, 150, 700};
    for (int n = 0; n < 8; ++n)
        words.insert(words.end(), {0, static_cast<uint16_t>(64 * n), static_cast<uint16_t>(ys[n]),
                                   static_cast<uint16_t>(n % 2 ? -96 : 96), static_cast<uint16_t>(n % 3 ? 0 : 4),
                                   static_cast<uint16_t>(n % 3), 0, 0});
    et::rom_put_words(kBg, words);
    zn::store32(g_LevelBgMap, kBg);
    zn::store32(g_HeapTop, 0xFF0000);
    RollingDisc_BuildBands(0);
    for (int n = 1; n <= 4; ++n) {
        zt::GameObject o{.state = kStateInPlay, .x = 2000, .y = 100};
        o.box_a = {68, 1992, 100, 2008};
        zt::place_player(n, {.object = o});
    }
    for (auto _ : state) {
        zn::store16(g_DmaQueueCount, 0);
        RollingDisc_ScrollBands();
    }
    opt_players = 2;
}
BENCHMARK(BM_RollingDiscScrollBands)->Unit(benchmark::kMicrosecond);

}  // namespace
