// One tendril boss frame with a 30-piece tendril and four players in play:
// the draw (the head and 30 pieces written into the wide sprite list and
// each tested against every player) and the per-frame routine that hurts
// the players touched.  Rollback replays run it several times a tick.
#include <benchmark/benchmark.h>

#include <bit>

#include "game/enemies/bio_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "game/thornwild/bio_creature_data.h"
#include "game/thornwild/bio_creature_routines.h"
#include "game/thornwild/tendril_boss_data.h"
#include "game/thornwild/tendril_boss_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "runner/options/options.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/player_kit.h"
#include "tests/thornwild/tendril_classes.h"

namespace {

using namespace thornwild;

constexpr uint32_t kRootClass = 0x25FA00, kPlayerClass = 0x25FC00, kShared = 0xFF9000;
constexpr uint32_t kPlayerHurt = 0x3F0000;

void BM_TendrilBossFrame(benchmark::State& state) {
    zt::FixtureRoutines fx;
    fx.answer(kPlayerHurt, 6, 0);
    wk::bare_console(fx);
    opt_players = 4;
    zt::object_table(12);
    wk::level_class_record().slot(kClassDraw, ObjBase_EmptyA_addr).place(kRootClass);
    tbt::put_tendril_classes(kRootClass);
    wk::derived_class_record(kRootClass, BioCreature_Size_addr, 0).place(kRomBioBalls);
    zt::ClassRecord().slot(kClassTakeDamage, kPlayerHurt).place(kPlayerClass);

    // A 30-piece tendril reaching right from the root, and a wobble table.
    std::vector<uint16_t> pieces;
    for (uint16_t i = 0; i < 30; ++i) pieces.insert(pieces.end(), {static_cast<uint16_t>(8 * i), static_cast<uint16_t>(i % 7), 0x0005, i});
    pieces.insert(pieces.end(), {1000, 0, 0, 0});
    et::rom_put_words(kRomTendrilPiecesA, pieces);
    std::vector<uint16_t> wobble;
    for (uint16_t i = 0; i < 32; ++i) wobble.insert(wobble.end(), {static_cast<uint16_t>(i % 5), static_cast<uint16_t>(i % 3)});
    wobble.insert(wobble.end(), {1000, 0});
    et::rom_put_words(kRomTendrilWobble, wobble);

    // Four players along the tendril.
    for (int n = 1; n <= 4; ++n) {
        const int16_t x = static_cast<int16_t>(140 + 50 * n), y = 140;
        zt::place_player(n, {.object = {.cls = kPlayerClass, .state = 0x9000, .x = x, .y = y,
                                        .box_a = {static_cast<int16_t>(y - 32), static_cast<int16_t>(x - 12), y,
                                                  static_cast<int16_t>(x + 12)},
                                        .box_b = {static_cast<int16_t>(y - 32), static_cast<int16_t>(x - 12), y,
                                                  static_cast<int16_t>(x + 12)}}});
    }
    zn::store32(kA4SharedRecord, kShared);
    zn::store16(kA4BossHealth, 50);
    uint8_t* boss = zn::load_ptr(zn::load_ptr(g_ObjTable) + 8);
    zt::GameObject{.cls = kRomTendrilBossClass, .state = 0x8000}.place(boss);
    TendrilBoss_Init(boss, 160 * 256, 200 * 256, nullptr);
    zn::store32(boss + kTbPieceTable, kRomTendrilPiecesA);
    zn::store16(boss + kTbPieces, 30);
    zn::store16(boss + kObjStateDelay, 255);  // no state routine: the frame is the tendril's

    uint64_t written = 0, touched = 0;
    for (auto _ : state) {
        Spr_InitTable();
        Spr_BeginFrame();
        TendrilBoss_Draw(boss);
        written += zn::load16(g_SprIndex) + 1;
        touched += std::popcount(static_cast<unsigned>(zn::load16(kA4TendrilContacts)));
        TendrilBoss_Update(boss);
        zn::add32(g_FrameCounter, 1);
    }
    state.counters["sprites"] = benchmark::Counter(static_cast<double>(written), benchmark::Counter::kAvgIterations);
    state.counters["players_touched"] =
        benchmark::Counter(static_cast<double>(touched), benchmark::Counter::kAvgIterations);
    opt_players = 2;
}
BENCHMARK(BM_TendrilBossFrame);

}  // namespace
