// Tile-map speed: loading a large packed level (a 64 x 16-block fg and a
// 32 x 8-block bg, about 600 used tiles) and one frame of streaming, where
// the camera's move brings one row and one column into both planes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/engine/tilemap_routines.h"
#include "runtime/arg_record.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/level_maps.h"
#include "tests/support/routine_harness.h"

namespace {

constexpr uint32_t kFgMap = 0x100000, kBgMap = 0x110000;
constexpr uint32_t kHeap = 0x00FF0000;

int used_tiles = 0;

void load_level() {
    et::set32(g_HeapTop, kHeap);
    Map_Setup(zn::host(kFgMap), nullptr, zn::host(kBgMap), nullptr, 0, 0, 0, 0, 0, 0);
}

void prepare() {
    zt::reset_game_memory();
    et::reset_console();
    et::vdp_mode5();
    zt::use_game_routines({});
    const zt::LevelMap fg = zt::random_level_map(64, 16, 220, 460, 51);
    const zt::LevelMap bg = zt::random_level_map(32, 8, 90, 180, 52);
    et::rom_put(kFgMap, zt::map_descriptor(fg));
    et::rom_put(kBgMap, zt::map_descriptor(bg));
    load_level();
    used_tiles = et::u16(g_MapTilesEnd) - 128;
}

void BM_MapSetup(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        load_level();
        benchmark::ClobberMemory();
    }
    state.counters["used_tiles"] = used_tiles;
}
BENCHMARK(BM_MapSetup)->Unit(benchmark::kMillisecond);

// The camera goes 8 pixels right and down each frame (back again at the
// limits), the bg at the same speed, so each frame streams one column and
// one row into each plane.
void BM_StreamFrame(benchmark::State& state) {
    prepare();
    const int max_x = et::s16(g_CamMaxX), max_y = et::s16(g_CamMaxY);
    int x = 0, y = 0, dx = 8, dy = 8;
    for (auto _ : state) {
        if (x + dx < 0 || x + dx > max_x) dx = -dx;
        if (y + dy < 0 || y + dy > max_y) dy = -dy;
        x += dx;
        y += dy;
        for (const GameGlobal g : {g_CameraX, g_FgScrollX, g_BgScrollX}) et::set16(g, static_cast<uint32_t>(x));
        for (const GameGlobal g : {g_CameraY, g_FgScrollY, g_BgScrollY}) et::set16(g, static_cast<uint32_t>(y));
        call_native(et::u32(g_MapColHook), nullptr, 0);
        call_native(et::u32(g_MapRowHook), nullptr, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StreamFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
