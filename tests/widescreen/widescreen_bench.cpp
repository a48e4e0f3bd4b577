// The 16:9 view's per-picture cost on a busy wide picture: the self-checks
// at the end of ws_after_render (wide columns only, and with
// ZARN2_WS_CHECK_ALL), and the patching around one render (shift of 80
// sprites and the scroll table, and putting them back).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "extensions/widescreen_state.h"
#include "runner/options/options.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/level_maps.h"
#include "tests/widescreen/ws_fixture.h"

namespace {

void put_cell(uint32_t table, int row, int col, uint16_t word) {
    uint8_t* p = machine.vdp.vram + table + 2 * (64 * row + col);
    p[0] = static_cast<uint8_t>(word >> 8);
    p[1] = static_cast<uint8_t>(word);
}

// Both planes streamed from a random map, per-line scroll, 80 sprites in
// the game's list and in VRAM, the camera near the level's left end.
void busy_wide_picture(bool check_all) {
    vt::reset_machine();
    vt::standard_mode(true);
    machine.vdp.regs[11] = 0x03;  // per-line scroll
    if (check_all) setenv("ZARN2_WS_CHECK_ALL", "1", 1);
    else unsetenv("ZARN2_WS_CHECK_ALL");
    ws_reread_environment();
    ws_reset_state();
    opt_widescreen = 1;
    opt_widescreen_gameplay = 0;
    wt::enter_screen(1, "Stage 1");
    const zt::LevelMap level = zt::random_level_map(20, 10, 40, 200, 3);
    const zt::PlaneMap map{level.width, level.height, level.entries, level.defs, 0x2080};
    const uint32_t after = zt::install_plane_map(false, map, 0xFF0000);
    zt::install_plane_map(true, map, after);
    wt::set_byte(g_BgMapPresent, 1);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 64; ++j) {
            put_cell(0xC000, i, j, map.cell_word(j, i));
            put_cell(0xE000, i, j, map.cell_word(j, i));
        }
    for (int line = 0; line < 224; ++line) vt::put_hscroll(line, (line * 3) & 7, (line * 5) & 7);
    wt::set_level(20, 0, 1000, 20);
    wt::set_word(g_FgScrollX, 20);
    wt::set_byte(g_InLevelLoop, 1);
    for (int i = 0; i < 80; ++i) {
        const int x = (i * 37) % 400 - 40, y = (i * 53) % 240 - 8;
        const int link = i == 79 ? 0 : i + 1;
        vt::put_sprite(i, x, y, 2, 2, link, static_cast<uint16_t>(i % 8 == 0 ? 0xA7E8 : 0x2000 + i));
        uint8_t* e = g_SpriteTable + 8 * i;
        zn::store16(e, static_cast<uint32_t>(y + 128));
        zn::store8(e + 2, 0x05);
        zn::store8(e + 3, static_cast<uint32_t>(link));
        zn::store16(e + 4, i % 8 == 0 ? 0xA7E8u : 0x2000u + static_cast<uint32_t>(i));
        zn::store16(e + 6, static_cast<uint32_t>(x + 128));
    }
}

void BM_Checks(benchmark::State& state) {
    busy_wide_picture(state.range(0) != 0);
    ws_before_render();
    ws_after_render();
    for (auto _ : state) ws_run_checks();
    state.counters["cells"] = static_cast<double>(ws.counters.terrain_checks) /
                              static_cast<double>(ws.counters.gameplay_frames);
    if (ws.counters.terrain_errors != 0) state.SkipWithError("the busy picture does not match its map");
}
BENCHMARK(BM_Checks)->Arg(0)->Arg(1)->ArgName("check_all")->Unit(benchmark::kMicrosecond);

void BM_PatchAroundRender(benchmark::State& state) {
    busy_wide_picture(false);
    wt::set_byte(g_InLevelLoop, 0);  // no checks: the patch and its undoing alone
    for (auto _ : state) {
        ws_before_render();
        ws_after_render();
    }
    if (ws.view_shift != 0 || ws.sprite_patch_count != 0) state.SkipWithError("the patch stayed");
}
BENCHMARK(BM_PatchAroundRender)->Unit(benchmark::kMicrosecond);

}  // namespace
