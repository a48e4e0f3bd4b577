// Sprite drawing speed: one busy frame (40 records of 4 to 8 pieces through
// Spr_Draw, half of them clipped at the view's edges, each frame's tiles
// uploaded through the DMA queue), and one whole scaler pass of a 96 x 128
// portrait without a row budget.
#include <benchmark/benchmark.h>

#include "game/engine/frame_routines.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/routine_harness.h"
#include "tests/support/sprite_art.h"

namespace {

// Frame table and sprite records for the busy frame live at these two addresses; the records sit
// 20 bytes apart from kRecords.
constexpr uint32_t kTable = 0x100000;
constexpr uint32_t kRecords = 0xFFFF9000;

// Both benchmarks start from this reset, then build their own data on top of it.
void set_up() {
    zt::reset_game_memory();
    et::reset_console();
    et::vdp_mode5();
    zt::use_game_routines({});
    zt::put_sprite_tables();
}

void BM_BusyFrame(benchmark::State& state) {
    set_up();
    et::set16(g_VdpReg1, 0x8164);  // display on: uploads are queued
    // Five format-24 frames; frame n has 4 + n pieces laid out in rows of four, 12 pixels apart
    // across and 16 down (piece 5 sits at dx -12, dy -32).
    zt::FrameTable table(24);
    for (int frame = 0; frame < 5; ++frame) {
        zt::SpriteFrame f{.left = -24, .top = -48, .right = 24, .bottom = 0};
        for (int k = 0; k < 4 + frame; ++k)
            f.pieces.push_back({.dx = static_cast<int16_t>(-24 + 12 * (k % 4)),
                                .dy = static_cast<int16_t>(-48 + 16 * (k / 4)), .size = 0x5});
        table.frame(f);
    }
    table.place(kTable);
    // Record i shows frame i % 5, with its first tile 32 tiles after record i - 1's.
    for (uint32_t i = 0; i < 40; ++i)
        zt::SpriteRecord{.frame = static_cast<uint8_t>(i % 5), .table = kTable,
                         .tile = static_cast<uint16_t>(0x100 + 32 * i)}
            .place(kRecords + 20 * i);
    Spr_InitTable();
    for (auto _ : state) {
        Dma_ClearQueue();
        Spr_BeginFrame();
        sprite_append(28, 0, 0, 28);
        for (uint32_t i = 0; i < 40; ++i) {
            uint8_t* rec = zn::host(kRecords + 20 * i);
            // Invalidating every record each pass makes Spr_Draw queue its frame's tiles again, so
            // every iteration measures the uploads too.
            Spr_InvalidateFrame(rec);
            // Odd records land inside the view (record 3 at x 58); even ones alternate past the
            // right edge (330) and the left edge (-10), so half are clipped.
            const int16_t x = i % 2 ? static_cast<int16_t>(40 + 6 * i) : static_cast<int16_t>(i % 4 ? 330 : -10);
            Spr_Draw(rec, x, static_cast<int16_t>(60 + 4 * i));
        }
        Spr_EndFrame();
        benchmark::ClobberMemory();
    }
    state.counters["queued"] = et::u16(g_DmaQueueCount);
    state.counters["entries"] = et::u16(g_SprLast) + 1;
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

void BM_ScalerPortrait(benchmark::State& state) {
    set_up();
    et::set32(g_HeapTop, 0x00FF0000);
    constexpr uint32_t kSource = 0xFFFF2000, kDest = 0xFFFF6000, kParams = 0xFFFF8000;
    // Every source byte repeats one nibble from 1 to 15 (byte 2 is 0xFF).
    for (uint32_t i = 0; i < 96 * 128; ++i) et::set8(kSource + i, ((i * 7) % 15 + 1) * 0x11);
    zt::ScalerParams p = zt::ScalerParams::same_size(96, 128);
    p.cols = 80;
    p.rows = 112;
    p.place(kParams);
    for (auto _ : state) {
        Scaler_StartJob(zn::host(kParams), nullptr, zn::host(kSource), zn::host(kDest), 0x4000);
        // One step runs the whole pass here, since the job is given no row budget.
        Scaler_Step();
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = benchmark::Counter(128, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScalerPortrait)->Unit(benchmark::kMicrosecond);

}  // namespace
