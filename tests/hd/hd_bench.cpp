// A busy HD frame: 224 lines of two planes of varied tiles and 80 sprites
// (second-layer pixels on most lines), art for four tiles in five, through
// hd_frame_begin (hashing and tracking all VRAM), hd_line and hd_frame_end
// (composing every line), at scales 2, 3 and 4, with one worker and with
// the default count.  The VDP's output is recorded once, so the figures are
// the HD renderer's own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_hooks.h"
#include "hd/hd_pool.h"
#include "hd/hd_state.h"
#include "hd/hd_targets.h"
#include "runner/framebuffer.h"
#include "runner/options.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kLines = 224;

struct RecordedLine {
    uint32_t argb[512];
    uint32_t tags[512];
    uint8_t layer2_index[512];
    uint32_t layer2_tag[512];
    int width;
};

std::vector<RecordedLine> recorded(kLines);
uint32_t record_tags[512];
uint8_t* record_layer2_index = nullptr;
uint32_t* record_layer2_tag = nullptr;
uint8_t replay_layer2_index[512];
uint32_t replay_layer2_tag[512];

uint32_t* record_begin(int, const uint8_t*, const uint32_t*) { return record_tags; }
void record_layers(uint8_t* index, uint32_t* tags) {
    record_layer2_index = index;
    record_layer2_tag = tags;
}
void record_line(int row, const uint32_t* argb, const uint32_t* tags, int width, const uint32_t*) {
    RecordedLine& r = recorded[row];
    std::memcpy(r.argb, argb, sizeof r.argb);
    std::memcpy(r.tags, tags, sizeof r.tags);
    std::memcpy(r.layer2_index, record_layer2_index, sizeof r.layer2_index);
    std::memcpy(r.layer2_tag, record_layer2_tag, sizeof r.layer2_tag);
    r.width = width;
}
void record_end(int, int) {}
void no_bars(int, uint32_t*, int) {}

zt::TempDir* art = nullptr;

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
    for (int s = 0; s < 80; ++s)
        vt::put_sprite(s, int(random() % 320), int(random() % 224), 2, 2, s + 1 < 80 ? s + 1 : 0,
                       vt::name(601 + 4 * s, int(random() % 4), (random() & 1) == 0));
    const std::vector<uint32_t> px = ht::numbered_art(8, 8);
    for (int t = 1; t <= 920; ++t)
        if (t % 5) ht::write_art(*art, ht::art_name(ht::vram_tile_key(t)), px, 8, 8);

    VdpFrameHooks hooks{record_begin, record_layers, record_line, record_end, no_bars};
    vdp_set_frame_hooks(&hooks);
    machine_render_frame();
    vdp_set_frame_hooks(nullptr);
}

void hd_frame() {
    uint32_t* tags = hd_frame_begin(kLines, machine.vdp.vram, vdp_palette.entries);
    hd_set_layer_buffers(replay_layer2_index, replay_layer2_tag);
    for (int y = 0; y < kLines; ++y) {
        const RecordedLine& r = recorded[y];
        std::memcpy(replay_layer2_index, r.layer2_index, r.width);
        std::memcpy(replay_layer2_tag, r.layer2_tag, sizeof(uint32_t) * r.width);
        std::memcpy(tags, r.tags, sizeof(uint32_t) * r.width);
        hd_line(y, r.argb, tags, r.width, vdp_palette.entries);
    }
    hd_frame_end(recorded[kLines - 1].width, kLines);
}

void BM_HdFrame(benchmark::State& state) {
    const int scale = int(state.range(0));
    const bool pool = state.range(1) != 0;
    if (!art) {
        art = new zt::TempDir;
        setenv("ZARN2_HD_DIR", art->path().c_str(), 1);
        setenv("ZARN2_HD_TEST", "1", 1);
        build_screen();
    }
    hd_set_thread_count(pool ? hd_thread_count_for(std::getenv("ZARN2_HD_THREADS"), std::thread::hardware_concurrency()) : 1);
    // The benchmark library calls this several times per case: the art is
    // loaded again only for a new scale.
    static int loaded_scale = 0;
    if (scale != loaded_scale) {
        loaded_scale = scale;
        hd_reset_for_tests();
        opt_hd_textures = scale;
        hd_bind_framebuffer(&frame_picture);
        hd_frame();  // indexes the folder and loads the art
    }
    for (auto _ : state) hd_frame();
    state.counters["workers"] = hd_thread_count();
}

// One worker first: the pool's threads, once started, stay.
BENCHMARK(BM_HdFrame)->ArgsProduct({{2, 3, 4}, {0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HdFrame)->ArgsProduct({{2, 3, 4}, {1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
