// One in-between picture of a busy frame (both planes scrolled per line,
// 80 sprites of 10 owners moving 3 pixels a frame, all paired): owners,
// snapshot, matching, interpolation, render and restore; and the render
// alone beside it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "machine/machine_block.h"
#include "machine/vdp/vdp_render.h"
#include "platform/present.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "runtime/memory.h"
#include "runtime/zarn2_globals.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/present/present_fixture.h"
#include "tests/support/busy_picture.h"

namespace {

// The two table addresses are those of the fixture's 40-cell picture; the copies below take 640
// bytes (80 entries of 8) from the sprite table and 1024 bytes (512 words) from the h-scroll
// table.
constexpr uint32_t kSpriteTable = 0xF800, kHScroll = 0xFC00;

// Index 0 is the picture as loaded and index 1 the moved frame, so the loop can switch frames with
// three copies instead of rebuilding the picture.
struct Frames {
    uint8_t sprites[2][640];
    uint8_t scroll[2][1024];
    uint8_t mirror[2][1024];
};
Frames frames;

// The busy picture and a second frame 3 pixels right and 2 scrolled further.
void busy_frames() {
    vt::reset_machine();
    zt::load_busy_picture(vt::vdp());
    opt_high_fps = 144;
    zn::store8(g_InLevelLoop, 1);
    present_live = PresentState{};
    VdpState& s = vt::vdp();
    // Frame 0 is stored untouched; frame 1 is written over the same VDP memory before its copy, so
    // after the loop the VDP holds frame 1.
    for (int f = 0; f < 2; ++f) {
        if (f == 1) {
            for (int k = 0; k < 80; ++k) {
                // Entry k starts 8k bytes into the table and its x word is the fourth word, at
                // byte 6.
                const uint32_t at = kSpriteTable + 8u * k + 6;
                const auto x = static_cast<uint16_t>(pt::vram_word(at) + 3);
                s.vram[at] = static_cast<uint8_t>(x >> 8);
                s.vram[at + 1] = static_cast<uint8_t>(x);
            }
            for (int j = 0; j < 512; ++j) {
                // The sum is masked to ten bits, so 0x3FE becomes 0 and any bits above bit 9 are
                // dropped; the word goes back high byte first, as vram_word reads it.
                const auto v = static_cast<uint16_t>((pt::vram_word(kHScroll + 2u * j) + 2) & 0x3FF);
                s.vram[kHScroll + 2 * j] = static_cast<uint8_t>(v >> 8);
                s.vram[kHScroll + 2 * j + 1] = static_cast<uint8_t>(v);
            }
        }
        std::memcpy(frames.sprites[f], s.vram + kSpriteTable, 640);
        std::memcpy(frames.scroll[f], s.vram + kHScroll, 1024);
        // The VDP's own sprite copy is saved as it stands, since the loop above writes VRAM bytes
        // directly rather than through the VDP.
        std::memcpy(frames.mirror[f], s.sat_mirror, 1024);
    }
}

void use_frame(int f) {
    VdpState& s = vt::vdp();
    std::memcpy(s.vram + kSpriteTable, frames.sprites[f], 640);
    std::memcpy(s.vram + kHScroll, frames.scroll[f], 1024);
    std::memcpy(s.sat_mirror, frames.mirror[f], 1024);
    // Owner 0 is marked with g_SprIndex at 81 and owner n at 8n-1 (owner 3 at 23, owner 9 at 71);
    // g_SprIndex is then left at 79.
    for (int owner = 0; owner < 10; ++owner) pt::mark_object(pt::owner(owner), owner == 0 ? 81 : 8 * owner - 1);
    pt::set_sprite_index(79);
}

void BM_InBetweenPicture(benchmark::State& state) {
    busy_frames();
    uint64_t frame = 1;
    use_frame(0);
    // Frame 1 is stepped before timing starts, so every timed step has a previous frame to pair
    // against.
    pt::step(frame++);
    for (auto _ : state) {
        // frame & 1 alternates the snapshots: frame 2 reuses snapshot 0, then 3 uses snapshot 1,
        // so after the first step the sprites go 3 pixels one way and back.
        use_frame(frame & 1);
        pt::step(frame++);
        // Reading one output pixel keeps the compiler from dropping the step as unused work.
        benchmark::DoNotOptimize(tween_picture.pixels[100 * 512 + 100]);
    }
    // The render's own share, as the presenter timed it.
    const std::vector<uint32_t>& times = present_live.render_us;
    double sum = 0;
    for (uint32_t t : times) sum += t;
    // Mean of the render times the presenter recorded across all steps, or 0 when none were
    // recorded.
    state.counters["render_us"] = times.empty() ? 0 : sum / static_cast<double>(times.size());
    // Sprites matched per timed picture, counted over every step including the untimed first.
    state.counters["matched"] = static_cast<double>(present_live.counters.sprites_matched) /
                                static_cast<double>(times.size());
    opt_high_fps = 0;
}
BENCHMARK(BM_InBetweenPicture)->Unit(benchmark::kMicrosecond);

void BM_InBetweenRenderAlone(benchmark::State& state) {
    busy_frames();
    // Frame 1's VDP state is rendered straight into tween_picture, leaving out the presenter's
    // snapshot, matching and restore, for comparison with the figure above.
    runner_select_target(&tween_picture);
    for (auto _ : state) {
        machine_render_picture();
        benchmark::DoNotOptimize(tween_picture.pixels[100 * 512 + 100]);
    }
    // The render target is cleared and high_fps set back to 0, as the fixture's TearDown does.
    runner_select_target(nullptr);
    opt_high_fps = 0;
}
BENCHMARK(BM_InBetweenRenderAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
