// One busy picture: both planes scrolled per line, the window, 80 sprites
// with 20 on some lines, shadow and highlight, 40-cell mode, 224 lines.
#include <benchmark/benchmark.h>

#include "machine/vdp/vdp_render.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/busy_picture.h"

namespace {

void busy_frame() {
    vt::reset_machine();
    zt::load_busy_picture(vt::vdp());
}

void BM_RenderBusyFrame(benchmark::State& state) {
    busy_frame();
    for (auto _ : state) {
        machine_render_frame();
        benchmark::DoNotOptimize(frame_picture.pixels[100 * 512 + 100]);
    }
}
BENCHMARK(BM_RenderBusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
