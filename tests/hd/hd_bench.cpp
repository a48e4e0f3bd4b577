// A busy HD frame: 224 lines of two planes of varied tiles and 80 sprites
// (second-layer pixels on most lines, ten of them checkerboards), art for
// four tiles in five, 30 sprites noted by the game with whole-sprite art and
// the player with its overlay art, through hd_frame_begin (hashing and
// tracking all VRAM), hd_line and hd_frame_end (composing every line, the
// dither glow and the light), at scales 2, 3 and 4, with one worker and
// with the default count; at scale 4 also without the light, and the light
// and glow passes on their own.  The VDP's output is recorded once, so the
// figures are the HD renderer's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_hooks.h"
#include "hd/hd_pool.h"
#include "hd/hd_renderer.h"
#include "hd/hd_steps.h"
#include "hd/hd_state.h"
#include "hd/hd_targets.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "tests/hd/hd_bench_frames.h"
#include "tests/support/temp_dir.h"

namespace {

zt::TempDir* art = nullptr;

void hd_frame() { hb::busy_frame(); }

// Builds the screen once and loads the art for `scale` when it changes.
void prepare(int scale, bool pool) {
    if (!art) {
        art = new zt::TempDir;
        setenv("ZARN2_HD_DIR", art->path().c_str(), 1);
        setenv("ZARN2_HD_TEST", "1", 1);
        hb::build_busy_screen(*art);
    }
    hd_set_thread_count(pool ? hd_thread_count_for(std::getenv("ZARN2_HD_THREADS"), std::thread::hardware_concurrency()) : 1);
    // The benchmark library calls a case several times: the art is loaded
    // again only for a new scale.
    static int loaded_scale = 0;
    hd_light_glow = 1;
    if (scale != loaded_scale) {
        loaded_scale = scale;
        hd_reset_for_tests();
        opt_hd_textures = scale;
        hd_bind_framebuffer(&frame_picture);
        hd_frame();  // indexes the folder and loads the art
    }
}

void BM_HdFrame(benchmark::State& state) {
    const int scale = int(state.range(0));
    prepare(scale, state.range(1) != 0);
    for (auto _ : state) hd_frame();
    state.counters["workers"] = hd_thread_count();
}

// The same frame with the light switched off (F5); the glow still runs.
void BM_HdFrameWithoutLight(benchmark::State& state) {
    prepare(4, true);
    hd_light_glow = 0;
    for (auto _ : state) hd_frame();
    hd_light_glow = 1;
    hd_frame();
}

void light_sources_item(uint32_t y) {
    const int scale = hd_scale(), stride = 512 * scale;
    uint32_t* row = hd_targets[hd_current_slot].pixels.data() + size_t(y) * scale * stride;
    hd_light_sources_line(int(y), hd_lines[y].width, hd_lines[y].tag, row, stride, scale);
}

// The light pass alone: the light sources of every line (on the pool, as
// inside the compose step) and the frame-end light.
void BM_HdLightPass(benchmark::State& state) {
    prepare(4, true);
    hd_frame();
    std::vector<uint32_t> lines;
    for (uint32_t y = 0; y < uint32_t(hb::kLines); ++y) lines.push_back(y);
    for (auto _ : state) {
        hd_pool_run(lines.data(), uint32_t(lines.size()), light_sources_item);
        hd_light_frame(hb::kLines);
    }
}

// The dither-glow pass alone, from the marks the compose step left.
void BM_HdGlowPass(benchmark::State& state) {
    prepare(4, true);
    hd_frame();
    for (int y = 0; y < hb::kLines; ++y) hd_compose_line(y);
    const std::vector<uint8_t> marks = hd_dither_mark;
    std::vector<uint8_t> flags(hd_line_has_dither, hd_line_has_dither + hb::kLines);
    int marked = 0;
    for (uint8_t m : marks) marked += m;
    for (auto _ : state) {
        std::copy(marks.begin(), marks.end(), hd_dither_mark.begin());
        std::copy(flags.begin(), flags.end(), hd_line_has_dither);
        hd_glow_frame(hb::kLines);
    }
    state.counters["dither_pixels"] = marked;
}

// One worker first: the pool's threads, once started, stay.
BENCHMARK(BM_HdFrame)->ArgsProduct({{2, 3, 4}, {0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HdFrame)->ArgsProduct({{2, 3, 4}, {1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HdFrameWithoutLight)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HdLightPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HdGlowPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
