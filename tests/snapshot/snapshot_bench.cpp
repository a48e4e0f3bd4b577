// Snapshot and restore of a registry shaped like the game's: the suspended
// game fiber, game memory ("arena": work RAM, its cell map and the 68000
// registers; "players34"), the 91,672-byte machine block, forty small
// "platform" values, an empty "sound" section (no live session), and a few
// extra ranges.  Netplay takes one snapshot every few ticks and restores one
// per rollback.
#include "runner/state/state_registry.h"
#include "runtime/fiber.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

uint8_t work_ram[65536];
uint8_t cell_tags[65536];
uint8_t registers[8];
uint8_t players34[8192];
uint8_t machine[91672];
uint8_t platform[40][16];
uint64_t counters[4];

Fiber* thread_fiber;
Fiber* game_fiber;

// The game's fiber waits a few calls deep, as it does at a frame wait.
volatile bool keep_waiting = true;  // never cleared
__attribute__((noinline)) void wait_frames(int depth) {
    volatile char frame[160];
    frame[0] = static_cast<char>(depth);
    if (depth > 0) {
        wait_frames(depth - 1);
    } else {
        while (keep_waiting) fiber_switch(thread_fiber);
    }
    frame[1] = frame[0];
}
void game_entry(uintptr_t) {
    wait_frames(20);
    for (;;) fiber_switch(thread_fiber);
}

uint64_t fiber_save(void* dst, uint64_t capacity) {
    return dst ? fiber_snapshot_save(game_fiber, dst, capacity) : fiber_snapshot_bound(game_fiber);
}
int fiber_load(const void* src, uint64_t bytes) { return fiber_snapshot_load(game_fiber, src, bytes) == 0; }
uint64_t machine_save(void* dst, uint64_t capacity) {
    if (!dst) return sizeof machine;
    if (capacity < sizeof machine) return 0;
    std::memcpy(dst, machine, sizeof machine);
    return sizeof machine;
}
int machine_load(const void* src, uint64_t bytes) {
    if (bytes != sizeof machine) return 0;
    std::memcpy(machine, src, bytes);
    return 1;
}
uint64_t sound_save(void*, uint64_t) { return 0; }
int sound_load(const void*, uint64_t bytes) { return bytes == 0; }
void palette_rebuild() { benchmark::DoNotOptimize(machine[0]); }

void register_game_shape() {
    static bool done = false;
    if (done) return;
    done = true;
    thread_fiber = fiber_convert_thread();
    fiber_set_stack_place(fiber_game_stack_place());
    game_fiber = fiber_create(1 << 20, 0, game_entry, 0);
    fiber_switch(game_fiber);

    state_add_section("fiber", fiber_save, fiber_load);
    state_add_range("arena", work_ram, sizeof work_ram);
    state_add_range("arena", cell_tags, sizeof cell_tags);
    state_add_range("arena", registers, sizeof registers);
    state_add_range("players34", players34, sizeof players34);
    state_add_section("machine", machine_save, machine_load);
    for (auto& value : platform) state_add_range("platform", value, sizeof value);
    state_add_section("sound", sound_save, sound_load);
    for (uint64_t& counter : counters) state_add_extra(&counter, sizeof counter);
    state_add_load_hook(palette_rebuild);
}

void BM_Snapshot(benchmark::State& state) {
    register_game_shape();
    Snapshot snapshot;
    state_snapshot(snapshot);
    for (auto _ : state) {
        state_snapshot(snapshot);
        benchmark::DoNotOptimize(snapshot.data.data());
    }
    state.counters["bytes"] = static_cast<double>(snapshot.data.size() + snapshot.extra.size());
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);

void BM_Restore(benchmark::State& state) {
    register_game_shape();
    Snapshot snapshot;
    state_snapshot(snapshot);
    for (auto _ : state) {
        state_restore(snapshot, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMicrosecond);

void BM_SerializeAndParse(benchmark::State& state) {
    register_game_shape();
    Snapshot snapshot, parsed;
    std::vector<uint8_t> blob;
    state_snapshot(snapshot);
    for (auto _ : state) {
        state_serialize(snapshot, blob);
        benchmark::DoNotOptimize(state_parse(blob.data(), blob.size(), parsed));
    }
}
BENCHMARK(BM_SerializeAndParse)->Unit(benchmark::kMicrosecond);

}  // namespace
