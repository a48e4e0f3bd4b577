// Collision move speed: a level of 255 segments (215 from its list, with
// the grid built over 4,096 x 512 pixels, and 40 added at run time, which
// every move scans directly) and 40 objects that fall, land, ride chains,
// are pushed by walls and blocks and jump, each moved and then put through
// Coll_MoveObject once a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/object_routines.h"
#include "runtime/cpu_context.h"
#include "tests/game_engine/collision_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/game_objects.h"
#include "tests/support/segment_list.h"
#include "tests/support/sprite_art.h"

namespace {

constexpr uint32_t kBlocked = 0x3F0000;
constexpr int kObjects = 40;
constexpr int32_t kWidth = 4096;

zt::SegmentList terrain() {
    zt::SegmentList list;
    std::vector<zt::SegPoint> ground;  // a chain of 64 pieces
    for (int k = 0; k <= 64; ++k)
        ground.push_back({static_cast<int16_t>(64 * k), static_cast<int16_t>(428 + (k * 37) % 5 * 6)});
    list.chain(zt::kFloor, ground);
    for (int j = 0; j < 30; ++j)
        list.wall(j % 2 ? zt::kWallLeft : zt::kWallRight, static_cast<int16_t>(128 + 136 * j), 380, 440);
    for (int j = 0; j < 40; ++j) {
        const int16_t x = static_cast<int16_t>(60 + 100 * j), top = static_cast<int16_t>(320 + (j * 29) % 60);
        // Block types cycle through 20 to 27; each block is 48 by 24 with its top between 320 and
        // 379.
        list.block(static_cast<uint8_t>(20 + j % 8), x, top, static_cast<int16_t>(x + 48),
                   static_cast<int16_t>(top + 24));
    }
    for (int j = 0; j < 50; ++j) {
        const int16_t x = static_cast<int16_t>(30 + 80 * j), h = static_cast<int16_t>(250 + (j * 41) % 80);
        list.floor(x, h, static_cast<int16_t>(x + 60), h);
    }
    for (int j = 0; j < 31; ++j) {
        const int16_t x = static_cast<int16_t>(10 + 130 * j), h = static_cast<int16_t>(150 + (j * 17) % 40);
        // With 64 chain pieces, 30 walls, 40 blocks and 50 floors, these 31 ceilings bring the
        // list to 215 segments.
        list.ceiling(x, h, static_cast<int16_t>(x + 100), h);
    }
    return list;
}

void BM_CollisionMoves(benchmark::State& state) {
    zt::reset_game_memory();
    et::reset_console();
    zt::FixtureRoutines fx;
    fx.add(kBlocked, 3);
    fx.install();
    zt::object_table(kObjects);
    zn::a7_set(et::kStackTop);
    zt::FrameTable frames(24);
    frames.frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0}});
    frames.place(et::kFrameTable);
    const zt::SegmentList list = terrain();
    zt::SegmentLevel{.first = list.place(et::kFirstList), .width = kWidth, .blocked = kBlocked}.load();
    // These floors are added after the level is loaded, so every move scans them directly instead
    // of through the grid.
    for (int j = 0; j < 40; ++j) {
        const int16_t x = static_cast<int16_t>(100 * j + 40);
        Seg_Add(zt::kFloor, 0, x, 200, static_cast<int16_t>(x + 50), 200);
    }
    for (uint32_t i = 0; i < kObjects; ++i) {
        uint8_t* obj = zt::object_slot(i);
        // Slot i = 3 starts at x 350, y 100 + 159 = 259, speed +168; even slots move left, and
        // speeds range from 96 to 312.
        zt::GameObject{.x = static_cast<int32_t>(100 * i + 50), .y = static_cast<int32_t>(100 + (i * 53) % 300),
                       .speed_x = static_cast<int16_t>((i % 2 ? 1 : -1) * (96 + 24 * (i % 10))),
                       .layer = 0, .frame = 0, .frame_table = et::kFrameTable}
            .place(obj);
        zn::store8(obj + kObjOwnSegment, kNoIndex);
        // move_object reads this copy as the walking speed and negates both fields when the object
        // turns.
        zn::copy16(obj + kObjMaxSpeedX, obj + kObjSpeedX);
        Obj_UpdateBoxes(obj);
    }
    uint32_t f = 0;
    uint64_t riders = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kObjects; ++i) {
            uint8_t* obj = zt::object_slot(i);
            // Each object jumps once every 97 frames, with slots staggered by 7 frames.
            et::move_object(obj, (f + 7 * i) % 97 == 0, kWidth);
            Coll_MoveObject(obj);
            riders += !(zn::load16(obj + kObjStateWord) & kStateAirborne);
        }
        ++f;
        // Keeps the compiler from dropping or reordering the moves' memory writes across
        // iterations.
        benchmark::ClobberMemory();
    }
    // An inverted rate of 40 per iteration reports the time per single move.
    state.counters["move"] =
        benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The share of object moves that end riding a segment; the check on f avoids dividing by zero.
    state.counters["riding"] = f ? static_cast<double>(riders) / (f * kObjects) : 0;
    state.counters["segments"] = et::s16(g_SegHighWater) + 1;
}
BENCHMARK(BM_CollisionMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
