// Tarnids A1's frame work on synthetic memory: the wave of five animated
// blocks and the palette cycles with the exit cycle, once and twice a frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/stage_calls.h"
#include "game/tarnids/tarnids_a1_data.h"
#include "game/tarnids/tarnids_a1_routines.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/sprite_art.h"
#include "tests/tarnids/a1_fixture.h"

namespace {
namespace tarnids_a1_test {

using namespace tarnids;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kBlockDefs = 0xFF9000;
constexpr uint16_t kBlockCount = 10;
constexpr uint32_t kBlockDefBytes = 32;

class TarnidsA1 : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        a1t::put_a1_data(40);
        zn::store16(g_FgTilesEnd, 0x200);
        zn::store_addr32(g_FgBlockDefs, zn::host(kBlockDefs));
        zn::store16(g_FgBlockCount, kBlockCount);
        for (uint32_t i = 0; i < (kBlockCount + 6) * 16; ++i) et::set16(kBlockDefs + 2 * i, 0x8123);
        TarnidsA1_InitBlockWave();
        TarnidsA1_ResetPalCycles();
        zn::store8(g_TarnidsA1ExitOpen, 0);
    }

    static int16_t frame_of(uint32_t n) { return static_cast<int16_t>(u8(kit::scene_sprite(n) + kRecFrame)); }
    // One frame hook; the DMA queue emptied as the frame's upload would.
    static void hook() {
        TarnidsA1_FrameHook();
        et::set16(g_DmaQueueCount, 0);
    }
};

// The five records on frame 7 with 16 tiles each from the fg map's end,
// palette line 2; the five block definitions after the level's own on
// palette line 1; every counter idle.
TEST_F(TarnidsA1, BlockWaveStartsIdle) {
    for (uint32_t n = 0; n < 5; ++n) {
        const uint8_t* rec = kit::scene_sprite(n);
        EXPECT_EQ(frame_of(n), 7) << n;
        EXPECT_EQ(u16(rec + kRecTile), 0x200 + 16 * n) << n;
        EXPECT_EQ(u8(rec + kRecFlags) & 3, 2u) << n;
        EXPECT_EQ(s16(kA1WaveCounters[n]), -1) << n;
    }
    for (uint32_t def = 0; def < kBlockCount + 6; ++def) {
        const bool wave = def >= kBlockCount && def < kBlockCount + 5;
        EXPECT_EQ(u16(kBlockDefs + kBlockDefBytes * def + 6), wave ? 0xA123u : 0x8123u) << def;
    }
}

// A started block shows 0-7 once and keeps 7; block n starts when block
// n - 1's counter reaches 4, one step every 4 hook passes; the wave goes on
// during a fade (the palette cycles do not).  Block 0 started again while
// the wave runs restarts; the later blocks finish their own run.
TEST_F(TarnidsA1, WaveTravelsAlongTheBlocks) {
    zn::store8(g_PalFadeActive, 1);
    zn::store32(kA1WaveWait, 0);
    zn::store16(kA1WaveStart, 0);
    std::vector<std::vector<int16_t>> steps;  // the five frames after each wave step
    uint32_t last_wait = 0;
    for (int pass = 0; pass < 4 * 26; ++pass) {
        hook();
        if (u32(kA1WaveWait) == 4 && last_wait != 4)
            steps.push_back({frame_of(0), frame_of(1), frame_of(2), frame_of(3), frame_of(4)});
        last_wait = u32(kA1WaveWait);
    }
    ASSERT_EQ(steps.size(), 26u);
    for (int s = 0; s < 26; ++s)
        for (int n = 0; n < 5; ++n) {
            const int f = s - 4 * n;
            EXPECT_EQ(steps[s][n], f >= 0 && f <= 7 ? f : 7) << "step " << s << " block " << n;
        }
    for (const GameGlobal c : kA1WaveCounters) EXPECT_EQ(s16(c), -1);
    EXPECT_EQ(u16(g_PalBase + 2 * 1), 0u);  // no cycle during the fade
    EXPECT_EQ(u32(g_FrameCounter), 4u * 26);

    // A second shot while blocks 1 and 2 run.
    zn::store16(kA1WaveStart, 0);
    for (int s = 0; s < 5; ++s)
        for (int pass = 0; pass < 4; ++pass) hook();
    EXPECT_EQ(s16(kA1WaveCounters[0]), 5);
    EXPECT_EQ(s16(kA1WaveCounters[1]), 1);  // started at block 0's counter 4
    zn::store16(kA1WaveStart, 0);
    for (int pass = 0; pass < 4; ++pass) hook();
    EXPECT_EQ(frame_of(0), 0);
    EXPECT_EQ(frame_of(1), 1);
    EXPECT_EQ(s16(kA1WaveCounters[0]), 1);
    EXPECT_EQ(s16(kA1WaveCounters[1]), 2);
}

// The cycles in order (cycle 3 on two tables, cycle 5 after 4), each moving
// its counters once a call; the exit cycle only once the exit is open:
// sixteen colours in step, its counters moved once.  Two passes a frame at
// the two-player half rate.
TEST_F(TarnidsA1, PaletteCyclesAndTheExitCycle) {
    zn::store32(kA1WaveWait, 100);
    hook();
    EXPECT_EQ(u16(g_PalBase + 2 * 1), 0x101u);
    EXPECT_EQ(u16(g_PalBase + 2 * 2), 0x201u);
    EXPECT_EQ(u16(g_PalBase + 2 * 3), 0x301u);
    EXPECT_EQ(u16(g_PalBase + 2 * 4), 0x311u);
    EXPECT_EQ(u16(g_PalBase + 2 * 40), 0x501u);
    for (const CycleCounters& c : {kA1Cycle1, kA1Cycle2, kA1Cycle3, kA1Cycle4, kA1Cycle5})
        EXPECT_EQ(u16(c.colour), 1u);
    for (int i = 16; i < 32; ++i) EXPECT_EQ(u16(g_PalBase + 2 * i), 0u) << i;
    EXPECT_EQ(u16(kA1ExitCycle.colour), 0u);

    zn::store8(g_TarnidsA1ExitOpen, 1);
    hook();
    EXPECT_EQ(u16(g_PalBase + 2 * 3), 0x302u);
    EXPECT_EQ(u16(g_PalBase + 2 * 4), 0x312u);
    for (int i = 16; i < 32; ++i) EXPECT_EQ(u16(g_PalBase + 2 * i), static_cast<uint16_t>(0xA00 + i - 16)) << i;
    EXPECT_EQ(u16(kA1ExitCycle.colour), 1u);
    EXPECT_EQ(u16(kA1ExitCycle.entry), 0u);
    hook();
    for (int i = 16; i < 32; ++i) EXPECT_EQ(u16(g_PalBase + 2 * i), static_cast<uint16_t>(0xB00 + i - 16)) << i;
    EXPECT_EQ(u16(kA1ExitCycle.colour), 0u);
    EXPECT_EQ(u32(kA1WaveWait), 97u);

    // Two passes a frame: the counter by 2, the wave's wait by 2.
    zn::store8(g_TwoPlayerStep, 1);
    const uint32_t counter = u32(g_FrameCounter);
    hook();
    EXPECT_EQ(u32(g_FrameCounter), counter + 2);
    EXPECT_EQ(u32(kA1WaveWait), 95u);
    zn::store8(g_TwoPlayerStep, 0);
}

}  // namespace tarnids_a1_test
}  // namespace
