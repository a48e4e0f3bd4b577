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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_hooks.h"
#include "hd/hd_pool.h"
#include "hd/hd_renderer.h"
#include "hd/hd_steps.h"
#include "hd/hd_state.h"
#include "hd/hd_targets.h"
#include "runner/framebuffer.h"
#include "runner/options.h"
#include "runtime/arena.h"
#include "tests/hd/hd_bench_frames.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_sprite_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

zt::TempDir* art = nullptr;

constexpr int kSprites = 80, kNoted = 30, kPlayer = 30, kFirstDither = 70;
constexpr uint32_t kPlayerTable = 0x197C44;
int sprite_x[kSprites], sprite_y[kSprites];

int sprite_tile(int s) { return 601 + 4 * s; }
uint32_t sprite_table(int s) { return 0x100000 + 0x100 * uint32_t(s); }

// What the game reports while it draws, every frame: 30 sprites whose
// frames have art, and the player.
void note_sprites() {
    for (int s = 0; s < kNoted; ++s)
        hd_note_sprite(sprite_x[s], sprite_y[s], 0, sprite_table(s), 0, 24, sprite_tile(s), sprite_tile(s) + 3);
    hd_note_player_frame(sprite_x[kPlayer], sprite_y[kPlayer], 0, kPlayerTable, 3, sprite_tile(kPlayer));
}

// Two planes of 600 random tiles (plane A's with holes), 80 sprites of
// 2 x 2 cells, art files for four tiles in five.
void build_screen() {
    vt::reset_machine();
    vt::standard_mode(true);
    vt::distinct_palette();
    std::mt19937 random(12345);
    for (int t = 1; t <= 920; ++t) {
        uint8_t* p = machine.vdp.vram + t * 32;
        for (int i = 0; i < 32; ++i) {
            uint8_t b = uint8_t(random());
            if (t > 300 && t <= 600 && (random() & 3) == 0) b &= 0x0F;  // holes in plane A
            p[i] = b | 0x11;
        }
    }
    for (int cy = 0; cy < 32; ++cy) {
        for (int cx = 0; cx < 64; ++cx) {
            const int b = 1 + int(random() % 300), a = 301 + int(random() % 300);
            vt::put_name(0xE000, 64, cx, cy, vt::name(b, int(random() % 4)));
            vt::put_name(0xC000, 64, cx, cy,
                         vt::name(a, int(random() % 4), (random() & 7) == 0, random() & 1, (random() & 3) == 0));
        }
    }
    // The last ten sprites are checkerboards (dither tiles).
    for (int t = sprite_tile(kFirstDither); t < sprite_tile(kSprites); ++t)
        for (int i = 0; i < 32; ++i) machine.vdp.vram[t * 32 + i] = (i / 4) % 2 ? 0x0B : 0xB0;
    for (int s = 0; s < kSprites; ++s) {
        sprite_x[s] = int(random() % 320);
        sprite_y[s] = int(random() % 224);
        vt::put_sprite(s, sprite_x[s], sprite_y[s], 2, 2, s + 1 < kSprites ? s + 1 : 0,
                       vt::name(sprite_tile(s), int(random() % 4), (random() & 1) == 0));
    }
    const std::vector<uint32_t> px = ht::numbered_art(8, 8);
    for (int t = 1; t <= 920; ++t)
        if (t % 5) ht::write_art(*art, ht::art_name(ht::vram_tile_key(t)), px, 8, 8);
    // Whole-sprite art drawn at scale 4 (16 x 16 source pixels), with a
    // transparent rim; the player's frame has 4 tiles.
    std::vector<uint32_t> picture = ht::numbered_art(64, 64, 0xFF000000u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x < 2 || y < 2 || x > 61 || y > 61) picture[y * 64 + x] = 0;
    char name[64];
    for (int s = 0; s < kNoted; ++s) {
        std::snprintf(name, sizeof name, "_spr/%06x/f000", unsigned(sprite_table(s)));
        ht::write_picture(*art, name, picture, 64, 64, 4, 0, 0);
    }
    ht::write_picture(*art, "_char/varko/b0_f03", picture, 64, 64, 4, 0, 0);
    zn::rom_image[kPlayerTable + 20 * 3 + 53] = 4;

    hb::record_frame();
}

void hd_frame() {
    note_sprites();
    hb::replay_frame();
}

// Builds the screen once and loads the art for `scale` when it changes.
void prepare(int scale, bool pool) {
    if (!art) {
        art = new zt::TempDir;
        setenv("ZARN2_HD_DIR", art->path().c_str(), 1);
        setenv("ZARN2_HD_TEST", "1", 1);
        build_screen();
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
