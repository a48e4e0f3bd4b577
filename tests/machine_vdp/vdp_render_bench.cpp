// One busy picture: both planes scrolled per line, the window, 80 sprites
// with 20 on some lines, shadow and highlight, 40-cell mode, 224 lines.
#include <benchmark/benchmark.h>

#include "machine/vdp/vdp_render.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

void busy_frame() {
    vt::reset_machine();
    vt::distinct_palette();
    vt::standard_mode(true);
    VdpState& s = vt::vdp();
    s.regs[11] = 0x03;                   // per-line scroll
    s.regs[12] |= 0x08;                  // shadow and highlight
    s.regs[17] = 0x88;                   // window right of x = 128 ...
    s.regs[18] = 0x02;                   // ... and on lines 0-15
    // 64 tiles of mixed pens (some transparent pixels).
    for (int t = 1; t < 64; ++t)
        for (int b = 0; b < 32; ++b)
            s.vram[t * 32 + b] = static_cast<uint8_t>(((t + b) % 16) << 4 | ((t * 3 + b) % 16));
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 64; ++cx) {
            vt::put_name(0xE000, 64, cx, cy, vt::name(1 + (cx * 7 + cy) % 63, cy % 4, (cx + cy) % 5 == 0));
            vt::put_name(0xC000, 64, cx, cy, vt::name(1 + (cx * 5 + cy * 3) % 63, (cx + 1) % 4,
                                                      (cx * cy) % 7 == 0, cx % 2, cy % 3 == 0));
            vt::put_name(0xB000, 64, cx, cy, vt::name(1 + (cx + cy) % 63, 2, true));
        }
    for (int y = 0; y < 224; ++y) vt::put_hscroll(y, (y * 3) & 0x3FF, (1024 - y * 2) & 0x3FF);
    vt::put_vscroll(0, 5);
    vt::put_vscroll(1, 11);
    // Four rows of 20 sprites, 16 x 16, linked in order.
    for (int k = 0; k < 80; ++k) {
        int row = k / 20, col = k % 20;
        uint16_t pattern = vt::name(1 + k % 60, k % 4, k % 3 == 0, k % 2, false);
        vt::put_sprite(k, col * 16, 20 + row * 50 + (col % 3), 2, 2, k == 79 ? 0 : k + 1, pattern);
    }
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
