// One busy picture rendered with four players (the per-line hook drawing
// the main list's entries 80-159 and two full player lists, and the picture
// step around the render) against the same picture with two players.
#include <benchmark/benchmark.h>

#include <cstring>

#include "extensions/players34_video.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_render.h"
#include "runner/options/options.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/players34_video/pv_fixture.h"
#include "tests/support/busy_picture.h"

namespace {

void busy_picture(int players) {
    vt::reset_machine();
    zt::load_busy_picture(machine.vdp);
    p34_video_reset();
    opt_players = players;
    zn::store8(g_InLevelLoop, 1);
    zn::store16(g_P2VramTile, pv::kRangeTile);
    zn::store16(g_PlayerTiles, 64);
    for (int i = 0; i < 2; ++i)
        for (size_t b = 0; b < kP34PatternBytes; ++b) p34v.patterns[i][b] = static_cast<uint8_t>(b * 7 + i);
    // 160 main entries: the hardware's 80 as in the busy picture, 80 more
    // of 16 x 16 in rows across the picture.
    for (int k = 0; k < 160; ++k) {
        const int link = k == 159 ? 0 : k + 1;
        pv::put_entry(pv::wide_entry(k), (k * 37) % 320, (k * 23) % 224, 2, 2, link, static_cast<uint16_t>(1 + k % 60));
    }
    // Two full player lists of 80 entries each, the last linking to the sink.
    for (int player = 3; player <= 4; ++player) {
        for (int k = 0; k < 80; ++k)
            pv::put_entry(pv::player_entry(player, k), (k * 41 + player) % 320, (k * 29 + player) % 224, 2, 2, k + 1,
                          static_cast<uint16_t>(k % 8 == 0 ? 0x2000 | 2000 : pv::kRangeTile + k % 60));
        pv::set_saved_last(player, 79);
    }
    if (players > 2) vdp_set_line_hook(p34_line_callback, nullptr);
}

void BM_BusyPicture(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    busy_picture(players);
    for (auto _ : state) {
        p34_before_render();
        machine_render_frame();
        p34_after_render();
    }
    opt_players = 2;
    vdp_set_line_hook(nullptr, nullptr);
}
BENCHMARK(BM_BusyPicture)->Arg(2)->Arg(4)->ArgName("players")->Unit(benchmark::kMicrosecond);

// The hook alone over the picture's 224 lines.
void BM_LineHookOnly(benchmark::State& state) {
    busy_picture(4);
    static uint8_t colour[512], present[512], priority[512];
    for (auto _ : state) {
        for (int y = 0; y < 224; ++y) {
            std::memset(present, 0, sizeof present);
            VdpLineInfo line{y, 320, 0, colour, present, priority};
            p34_line_callback(nullptr, &machine.vdp, &line, colour);
        }
        benchmark::DoNotOptimize(colour);
    }
    opt_players = 2;
    vdp_set_line_hook(nullptr, nullptr);
}
BENCHMARK(BM_LineHookOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
