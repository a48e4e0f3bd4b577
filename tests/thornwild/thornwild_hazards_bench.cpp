// One busy Thornwild frame of the hazards' own work: 20 spore mines in
// their pool (update and draw), four launchers with four shots each
// (their update and draw, which moves, tests and draws the shots) and 20
// float bubbles (update and draw), with two players in play out of the
// mines' reach.  Rollback replays run such frames several times a tick.
#include <benchmark/benchmark.h>

#include "tests/thornwild/hazards_fixture.h"

namespace {

using namespace twh;

class BusyFrame : public HazardTest {
public:
    void up() {
        SetUp();
        zt::object_table(40);
        const auto script = [](uint32_t at, uint8_t flags, std::vector<uint8_t> pictures) {
            std::vector<uint8_t> bytes = {flags, static_cast<uint8_t>(pictures.size()), 0, 3, 0, 0};
            for (uint8_t p : pictures) bytes.insert(bytes.end(), {0, p});
            et::rom_put(at, bytes);
        };
        script(kRomSporeRestScript, 0, {0, 1});
        for (uint32_t at : kRomSporeTickScripts) script(at, kSporeScriptStops, {1, 0});
        Launcher_LevelInit(0);
        SporeMine_LevelInit();
        FloatBubble_LevelInit(0);
        player(1, 3000, 200);
        player(2, 3100, 200);
        for (int i = 0; i < 20; ++i) SporeMine_PoolAdd(placement(static_cast<int16_t>(16 * i + 8), 60));
        for (int i = 0; i < 4; ++i) launchers[i] = spawn(kRomLauncherClass, static_cast<int16_t>(40 + 80 * i), 150);
        fill();
    }
    void down() { TearDown(); }
    void TestBody() override {}

    // Four shots a launcher and 20 bubbles, topped up where some ended.
    void fill() {
        for (uint8_t* l : launchers)
            for (int i = 0; i < 2; ++i) Launcher_Fire(l);
        for (size_t n = objects_of(kRomFloatBubbleClass).size(); n < 20; ++n) {
            uint8_t* b = FloatBubble_Spawn(static_cast<int32_t>(20 + 15 * n) * 256, 120 * 256,
                                           static_cast<int16_t>(n & 7), static_cast<int16_t>(n % 5), 4);
            if (b) zn::and16(b + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
        }
    }
    void frame() {
        open_frame(1);
        SporeMine_PoolUpdate();
        for (uint8_t* l : launchers) {
            ek::class_frames(l);
            Launcher_Draw(l);
        }
        for (uint8_t* b : objects_of(kRomFloatBubbleClass)) {
            ek::class_frames(b);
            if (u16(b + kObjStateWord)) FloatBubble_Draw(b);
        }
        SporeMine_PoolDraw();
    }
    uint8_t* launchers[4] = {};
};

void BM_ThornwildHazardsFrame(benchmark::State& state) {
    BusyFrame busy;
    busy.up();
    uint64_t drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        busy.fill();
        state.ResumeTiming();
        busy.frame();
        drawn += u16(g_SprIndex);
    }
    state.counters["sprites"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
    busy.down();
}
BENCHMARK(BM_ThornwildHazardsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
