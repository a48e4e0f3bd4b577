// Mirrane A1 played through its own entry (Scene_MirraneA1) on the real run
// loop: its level at the stage's ROM addresses, Varko started from the
// level's start record, and the V-blank tile work that the entry's timer
// installs on its first run: the parallax band's 35 tiles and the
// scene sprites' 48 rewritten on every frame, alternating by the V-blank
// count's parity, with a VDP DMA fill clearing the unused part.
#include <gtest/gtest.h>

#include <cstring>

#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "machine/machine_block.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/stage_characters.h"

namespace {

using namespace mirrane;
using et::u16;
using et::u32;

constexpr uint16_t kBandTile = 1300;                // T, the band sprite's first tile
constexpr uint32_t kInstallStub = 0x004132, kFillStub = 0x0012AA;

// Distinct art for each of the four pictures.
std::vector<uint8_t> art(size_t bytes, uint8_t seed) {
    std::vector<uint8_t> a(bytes);
    for (size_t i = 0; i < bytes; ++i) a[i] = static_cast<uint8_t>(seed + 7 * i + (i >> 8));
    return a;
}
const std::vector<uint8_t> kBandOdd = art(kA1BandOddBytes, 1), kBandEven = art(kA1BandEvenBytes, 2);
const std::vector<uint8_t> kSpritesOdd = art(kA1SpriteTileBytes, 3), kSpritesEven = art(kA1SpriteTileBytes, 4);

void put_art() {
    et::rom_put(kRomA1BandOdd, kBandOdd);
    et::rom_put(kRomA1BandEven, kBandEven);
    et::rom_put(kRomA1SpritesOdd, kSpritesOdd);
    et::rom_put(kRomA1SpritesEven, kSpritesEven);
    wk::put_jump_stub(kInstallStub, Timer_InstallVBlankHook_addr);
    wk::put_jump_stub(kFillStub, MirraneA1_VBlankDmaFill_addr);
}

bool vram_holds(uint32_t at, const std::vector<uint8_t>& want) {
    return std::memcmp(machine.vdp.vram + at, want.data(), want.size()) == 0;
}
bool vram_zero(uint32_t at, size_t bytes) { return vram_holds(at, std::vector<uint8_t>(bytes, 0)); }

// Which picture set the band and sprite tiles show: 1 odd, 2 even, 0
// anything else (untouched or mixed).
int shown_set(uint16_t band, uint16_t sprites) {
    const uint32_t t = kTileBytes * band, f = kTileBytes * sprites;
    if (vram_holds(t, kBandOdd) && vram_zero(t + kA1BandOddBytes, kA1BandEvenBytes) && vram_holds(f, kSpritesOdd))
        return 1;
    if (vram_zero(t, kA1BandOddBytes) && vram_holds(t + kA1BandOddBytes, kBandEven) && vram_holds(f, kSpritesEven))
        return 2;
    return 0;
}

class MirraneA1 : public wk::EntryRunner {
protected:
    wk::Stage stage() {
        put_art();
        return wk::entry_stage(kRomA1Fg, kRomA1Bg, kRomA1Segments, kRomA1Classes, entry(Scene_MirraneA1),
                               zt::StageCharacter::varko);
    }
};

TEST_F(MirraneA1, PlaysWithTheTileWorkFromItsTimersFirstRun) {
    start(stage());
    std::set<int> sets;
    int armed = -1;
    play(300, 200, [&](int level) {
        if (armed < 0 && level >= 1) {
            // The loop runs.  T is the band sprite's (its class is a later
            // module's); the tiles start as a pattern no picture has.
            armed = level;
            zn::store16(g_SceneVar3B10, kBandTile);
            std::memset(machine.vdp.vram + kTileBytes * kBandTile, 0xA5, 35 * kTileBytes);
        }
        if (level == 20) {
            EXPECT_EQ(u16(g_SpawnScanPerFrame), kA1SpawnScan);
            EXPECT_EQ(u16(g_BgScrollFactorX), 0u);
            EXPECT_EQ(u16(g_BgScrollFactorY), 256u);
            EXPECT_EQ(u32(g_SceneFrameHook), MirraneA1_FrameHook_addr);
            EXPECT_TRUE(et::u8(g_Player1 + kObjSpriteFlags) & kSpriteOnTop);
            EXPECT_EQ(plane_mismatches(false), "");
            EXPECT_EQ(plane_mismatches(true), "");
            EXPECT_EQ(camera_outside_window(8), "");
        }
        // The entry's timer (period 60) is started before the loop, and a
        // started timer fires in the pass after its start whatever its
        // period: the first frame rewrites nothing, the second installs
        // the work.
        if (armed >= 0 && level < 2) {
            ASSERT_EQ(et::u8(machine.vdp.vram + kTileBytes * kBandTile), 0xA5) << level;
            ASSERT_EQ(u32(g_VBlankGameHook), 0u) << level;
        }
        // Then every frame shows one whole set, the sets alternate, and
        // after each fill the auto-increment is 2 and register 1 is the
        // game's copy.
        if (level >= 4 && level < 190) {
            EXPECT_EQ(u32(g_VBlankGameHook), kFillStub);
            const int set = shown_set(kBandTile, static_cast<uint16_t>(u16(g_FgTilesEnd)));
            ASSERT_NE(set, 0) << level;
            sets.insert(set * 1000 + level % 2);
            EXPECT_EQ(machine.vdp.regs[15], 2);
            EXPECT_EQ(machine.vdp.regs[1], u16(g_VdpReg1) & 0xFF);
        }
    });
    EXPECT_EQ(armed, 1);
    // Both sets, each on frames of one parity.
    EXPECT_EQ(sets.size(), 2u);
    EXPECT_NE(sets.count(1000), sets.count(1001));
    EXPECT_NE(sets.count(2000), sets.count(2001));
    EXPECT_EQ(heard_count("play 94"), 1u) << heard;
    EXPECT_EQ(heard_count(";cmd 22, set 10=0, set 11=0, set 12=0"), 1u) << heard;  // stopped after the loop
}

// One V-blank's work on its own: the set by the count's parity, the fill
// clearing the rest, one status read for the wait.
TEST_F(MirraneA1, VBlankWorkPicksItsSetByParityAndReadsTheStatusOnce) {
    put_art();
    constexpr uint16_t kSprites = 1000;
    for (uint32_t count : {7u, 8u}) {
        SCOPED_TRACE(count);
        et::vdp_mode5();
        std::memset(machine.vdp.vram + kTileBytes * kBandTile, 0xA5, 36 * kTileBytes);
        zn::store16(g_SceneVar3B10, kBandTile);
        zn::store16(g_FgTilesEnd, kSprites);
        zn::store16(g_VdpReg1, 0x8164);
        zn::store32(g_VBlankCount, count);
        // The two transfers' own reads, then the work's.
        hw_reads = 0;
        Dma_TransferNow(kRomA1BandEven, 0, 32);
        Dma_TransferNow(kRomA1BandEven, 0, 32);
        const uint64_t transfers = hw_reads;
        hw_reads = 0;
        MirraneA1_VBlankDmaFill();
        EXPECT_EQ(shown_set(kBandTile, kSprites), count % 2 ? 1 : 2);
        EXPECT_EQ(hw_reads, transfers + 1);
        EXPECT_EQ(machine.vdp.regs[15], 2);
        EXPECT_EQ(machine.vdp.regs[1], 0x64);
        // The 35 tiles and no byte more.
        EXPECT_EQ(machine.vdp.vram[kTileBytes * (kBandTile + 35)], 0xA5);
        EXPECT_EQ(machine.vdp.vram[kTileBytes * (kBandTile + 35) + 31], 0xA5);
    }
}

TEST_F(MirraneA1, EndsAlikeAcrossASnapshot) {
    expect_same_digest([this] { start(stage()); }, 300);
}

}  // namespace

namespace {

// The cycle: the colours table's entry written on each step with the
// timing table's counters, so colour 6 (the colours table) shows the same
// place in its list as colour 5 (the timing table).  Twice a frame with two
// steps a frame; not at all during a fade, while the frame counter counts.
TEST_F(MirraneA1, PaletteCycleFollowsTheTimingTableAndTheFrameSteps) {
    // One entry each: the list at +12, delay 4, colour 6 or 5; then the end.
    const auto table = [](uint32_t at, uint8_t colour, uint16_t base) {
        et::rom_put_words(at, {0, 12, static_cast<uint16_t>(0x0400 | colour), 0xFFFF, 0xFFFF, 0,
                               static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                               static_cast<uint16_t>(base + 3), 0xFFFF});
    };
    table(kRomA1CycleColours, 6, 0xA00);
    table(kRomA1CycleTiming, 5, 0x000);
    struct Case {
        uint8_t two_steps, fade;
        int min_changes, max_changes;
        uint32_t counted;
    };
    const Case cases[] = {
        {0, 0, 9, 11, 40},   // every 4 frames
        {1, 0, 38, 40, 80},  // the delay falls by 2 in each of the two steps: every frame
        {0, 1, 0, 0, 40},
        {1, 1, 0, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "two steps " << int{c.two_steps} << " fade " << int{c.fade});
        MirraneA1_ResetPalCycle();
        zn::store16(g_PalBase + 10, 0), zn::store16(g_PalBase + 12, 0);
        zn::store8(g_TwoPlayerStep, c.two_steps);
        zn::store8(g_PalFadeActive, c.fade);
        const uint32_t counter = u32(g_FrameCounter);
        int changes = 0;
        uint16_t last = 0;
        for (int f = 0; f < 40; ++f) {
            MirraneA1_FrameHook();
            const uint16_t timing = static_cast<uint16_t>(u16(g_PalBase + 10));
            if (timing != last) ++changes, last = timing;
            if (timing) { EXPECT_EQ(u16(g_PalBase + 12), 0xA00u + timing) << f; }
        }
        EXPECT_GE(changes, c.min_changes);
        EXPECT_LE(changes, c.max_changes);
        EXPECT_EQ(u32(g_FrameCounter), counter + c.counted);
    }
}

}  // namespace
