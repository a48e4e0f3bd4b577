// HD frames drawn from position art: plane A shows a 40 x 8-block map
// covered by 300 patches drawn at scale 4, plane B (through plane A's
// see-through blocks) a 16 x 8-block map under one patch of sky and static
// lamps; composed at HD scale 4 with one worker and with the default count.
// The same screen as stage Siberia B1 adds the snow and two beams.  The
// VDP's output is recorded once, so the figures are the HD renderer's own.
// A last case finds the patch of every screen pixel through the patch index
// and through a scan of the whole list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "hd/hd_beams.h"
#include "hd/hd_hooks.h"
#include "hd/hd_pool.h"
#include "hd/hd_position.h"
#include "hd/hd_renderer.h"
#include "hd/hd_snow.h"
#include "hd/hd_state.h"
#include "hd/hd_targets.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "tests/hd/hd_bench_frames.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_position_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kPatchColumns = 20, kPatchRows = 15;  // 300 patches of 64 x 16 map pixels
constexpr int kRedTile = 1100;
constexpr uint32_t kBeamFiring = 0xEB88;

zt::TempDir* art = nullptr;
ht::StageMap plane_a, plane_b;

// The art of both maps: 300 patch pairs for plane A; one patch of sky (its
// top half one flat colour) and 3 x 3 lamps on a dark ground for plane B.
void write_art() {
    const std::string a = "_position/Factory" + ht::map_suffix(plane_a.words, 1);
    const std::vector<uint32_t> pixels = ht::numbered_art(256, 64);
    for (int r = 0; r < kPatchRows; ++r) {
        for (int c = 0; c < kPatchColumns; ++c) {
            std::vector<uint32_t> ref(64 * 16);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 64; ++x) ref[size_t(y) * 64 + x] = plane_a.colour_at(64 * c + x, 16 * r + y);
            ht::write_pair(*art, a, 64 * c, 16 * r, 4, pixels, 256, 64, ref, 64, 16);
        }
    }
    std::vector<uint32_t> ref(512 * 256, 0xFF141414u);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 512; ++x) ref[size_t(y) * 512 + x] = 0xFF3060C0u;
    for (int ly = 140; ly + 3 <= 256; ly += 24)
        for (int lx = 12; lx + 3 <= 512; lx += 24)
            for (int y = ly; y < ly + 3; ++y)
                for (int x = lx; x < lx + 3; ++x) ref[size_t(y) * 512 + x] = 0xFFFFC83Cu;
    ht::write_pair(*art, "_position/Factory" + ht::map_suffix(plane_b.words, 0), 0, 0, 1, ht::numbered_art(512, 256),
                   512, 256, ref, 512, 256);
}

// The two maps in VRAM, work RAM and the cartridge; plane A's even blocks
// see-through; a horizontal and a vertical red strip of the beam character.
void build_screen() {
    vt::reset_machine();
    vt::standard_mode(true);
    vt::distinct_palette();
    ht::set_screen(0, 0x200000, "Factory");
    ht::set_screen(1, 0x200040, "SiberiaB1");
    ht::set_screen(0, 0x200000, "Factory");

    plane_b.plane = 0;
    plane_b.width = 16;
    plane_b.height = 8;
    plane_b.map_address = 0xFFA000;
    plane_b.defs_address = 0x108000;
    plane_b.tile_base = 0x200;  // its tiles are 512 on
    for (int k = 0; k < 16 * 8; ++k) plane_b.words.push_back(uint16_t(1 + k % 32));
    plane_b.install();
    plane_a.width = 40;
    plane_a.height = 8;
    for (int k = 0; k < 40 * 8; ++k) plane_a.words.push_back(uint16_t(1 + k % 32));
    plane_a.install();
    for (int b = 2; b <= 32; b += 2)
        for (int t = 16 * b; t < 16 * b + 16; ++t) vt::fill_tile(t, 0);
    for (int t = 512 + 16; t < 512 + 16 * 33; ++t) vt::fill_tile(t, 1 + t % 15);

    vt::set_colour(49, 7, 0, 0);  // palette line 3, pen 1: red
    for (int t = kRedTile; t < kRedTile + 8; ++t) vt::fill_tile(t, 1);
    vt::put_sprite(0, 40, 100, 4, 1, 1, vt::name(kRedTile, 3));
    vt::put_sprite(1, 250, 40, 1, 4, 0, vt::name(kRedTile + 4, 3));
    std::filesystem::create_directories(*art / "_hw");
    hb::record_frame();
}

// The beam character, noted every frame as the game would.
void note_player() { hd_note_player_frame(0, 100, 0, kBeamCharacterTable, 0, 1500); }

void prepare(bool pool, bool siberia) {
    if (!art) {
        art = new zt::TempDir;
        setenv("ZARN2_HD_DIR", art->path().c_str(), 1);
        setenv("ZARN2_HD_TEST", "1", 1);
        build_screen();
        write_art();
        hd_reset_for_tests();
        opt_hd_textures = 4;
        hd_light_glow = 1;
        hd_bind_framebuffer(&frame_picture);
    }
    hd_set_thread_count(pool ? hd_thread_count_for(std::getenv("ZARN2_HD_THREADS"), std::thread::hardware_concurrency())
                             : 1);
    // A new screen name is new art for both planes (loaded at once).
    ht::set_screen(siberia ? 1 : 0, siberia ? 0x200040 : 0x200000, siberia ? "SiberiaB1" : "Factory");
    zn::ram_base[kBeamFiring] = siberia ? 1 : 0;
    note_player();
    hb::replay_frame();
}

void BM_HdPositionFrame(benchmark::State& state) {
    prepare(state.range(0) != 0, false);
    for (auto _ : state) hb::replay_frame();
    state.counters["workers"] = hd_thread_count();
    state.counters["patches_a"] = double(hd_plane_art(1).patches.size());
    state.counters["patches_b"] = double(hd_plane_art(0).patches.size());
}

void BM_HdPositionBeamsSnowFrame(benchmark::State& state) {
    prepare(true, true);
    for (auto _ : state) {
        note_player();
        hb::replay_frame();
    }
    state.counters["workers"] = hd_thread_count();
    state.counters["beams"] = double(hd_beams.size());
    state.counters["flakes"] = double(hd_snow.flakes.size());
    state.counters["snow"] = hd_siberia_b ? 1 : 0;
}

// The patch of every map pixel of a 320 x 224 screen, by index (0) or by
// scanning the list (1).
void BM_PatchLookup(benchmark::State& state) {
    prepare(false, false);
    const HdPlaneArt& a = hd_plane_art(1);
    const bool scan = state.range(0) != 0;
    for (auto _ : state) {
        int found = 0;
        for (int y = 0; y < 224; ++y) {
            for (int x = 0; x < 320; ++x) {
                const PositionPatch* p = nullptr;
                if (scan) {
                    for (const PositionPatch& q : a.patches)
                        if (x - q.x >= 0 && x - q.x < q.cols() && y - q.y >= 0 && y - q.y < q.rows()) {
                            p = &q;
                            break;
                        }
                } else {
                    p = hd_patch_at(a, x, y);
                }
                found += p != nullptr;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_HdPositionFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HdPositionBeamsSnowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PatchLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
