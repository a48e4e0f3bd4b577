// Palettes: the fades stepped by the frame upload, the dirty copies, the
// level's palette-cycle script, the stages' colour cycles and the blocking
// fades.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/routine_harness.h"

namespace {

using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kTable = 0x150000;   // a fade table
constexpr uint32_t kScript = 0x151000;  // cycle scripts and colour-cycle tables

// A colour whose three components are all v.
uint16_t grey(uint32_t v) { return static_cast<uint16_t>(v << 9 | v << 5 | v << 1); }

// A fade table whose every component becomes 7 - level, so that CRAM shows
// which level was uploaded.
void put_level_table(uint32_t address) {
    std::vector<uint8_t> t(64);
    for (uint32_t c = 0; c < 8; ++c)
        for (uint32_t level = 0; level < 8; ++level) t[8 * c + level] = static_cast<uint8_t>(7 - level);
    et::rom_put(address, t);
}

class Palettes : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::vdp_mode5();
        et::set16(g_VdpReg1, 0x8164);
        vdp_control_write_word(0x8164);
        put_level_table(kTable);
        for (uint32_t i = 0; i < 64; ++i) et::set16(g_PalBase + 2 * i, 0x0020 + 2 * (i & 7));
        for (uint16_t& c : machine.vdp.cram) c = 0x0002;
    }
    // The level each upload put into CRAM (-1: none), and the upload after
    // which the fade had ended.
    struct Fade {
        std::vector<int> levels;
        int ended = 0;
    };
    static Fade run_uploads(int uploads, uint32_t colour) {
        Fade f;
        for (int k = 1; k <= uploads; ++k) {
            machine.vdp.cram[colour] = 0x0002;  // no grey: every upload shows
            Pal_Upload();
            const uint16_t now = machine.vdp.cram[colour];
            f.levels.push_back(now == 0x0002 ? -1 : 7 - static_cast<int>((now >> 1) & 7));
            if (!f.ended && u8(g_PalFadeActive) == 0) f.ended = k;
        }
        return f;
    }
};

// A fade uploads one level every 4 uploads, the first at once, and ends
// past level 7 (counting up from 0) or level 0 (counting down).
TEST_F(Palettes, AFadeUploadsOneLevelEveryFourUploads) {
    struct Case {
        uint16_t start;
        std::vector<int> levels;  // at uploads 1, 5, 9, ...
        int ended;
    };
    const Case cases[] = {{0, {0, 1, 2, 3, 4, 5, 6, 7}, 29}, {7, {7, 6, 5, 4, 3, 2, 1, 0}, 29}, {3, {3, 2, 1, 0}, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Pal_StartFade(c.start, 0xFFFF, zn::host(kTable));
        EXPECT_EQ(u8(g_PalFadeActive), 1u);
        EXPECT_EQ(u16(g_PalFadeDelay), 4u);
        const Fade f = run_uploads(32, 0);
        std::vector<int> expected(32, -1);
        for (size_t i = 0; i < c.levels.size(); ++i) expected[4 * i] = c.levels[i];
        EXPECT_EQ(f.levels, expected);
        EXPECT_EQ(f.ended, c.ended);
    }
}

// A fade of one line leaves the other lines as the base palette has them.
TEST_F(Palettes, AFadeOfOneLineKeepsTheOthers) {
    Pal_StartFade(7, 2, zn::host(kTable));
    for (int k = 1; k <= 29; k += 4) {
        for (int i = 0; i < 4; ++i) Pal_Upload();  // uploads k to k + 3; the first sends level 7 - m
        const int m = (k - 1) / 4;
        for (uint32_t i = 0; i < 64; ++i) {
            const bool faded = i / 16 == 2;
            const uint16_t expected = faded ? grey(m) : u16(g_PalBase + 2 * i);
            ASSERT_EQ(machine.vdp.cram[i], expected) << "upload " << k << " colour " << i;
        }
    }
}

// Without a fade the working copy goes up before the base copy, each once.
TEST_F(Palettes, TheDirtyCopiesGoUpOnce) {
    et::set16(g_PalWork, 0x0ACE);
    et::set16(g_PalBase, 0x0246);
    et::set8(g_PalWorkDirty, 1);
    et::set8(g_PalBaseDirty, 1);
    const uint16_t seen[3] = {(Pal_Upload(), machine.vdp.cram[0]), (Pal_Upload(), machine.vdp.cram[0]),
                              (machine.vdp.cram[0] = 0, Pal_Upload(), machine.vdp.cram[0])};
    EXPECT_EQ(seen[0], 0x0ACE);
    EXPECT_EQ(seen[1], 0x0246);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(u8(g_PalWorkDirty) | u8(g_PalBaseDirty), 0u);
}

// The level's cycle script: colours 4-6 per step; a delay word $1005 makes
// the next step run on the sixth call after; a step without a delay word
// waits the script's own delay byte; $FFFF restarts and $FFFE stops.
TEST_F(Palettes, TheCycleScriptStepsRestartsAndStops) {
    et::rom_put(kScript, {0, 2, 4, 6});
    et::rom_put_words(kScript + 4, {0x0100, 0x0102, 0x0104, 0x1005, 0x0200, 0x0202, 0x0204, 0xFFFF});
    et::set32(g_PalCycleScript, kScript);
    std::vector<uint32_t> first_colour;
    for (int call = 1; call <= 11; ++call) {
        et::set16(g_PalBase + 8, 0);
        et::set8(g_PalBaseDirty, 0);
        Pal_RunCycleScript();
        first_colour.push_back(u16(g_PalBase + 8));
        if (u16(g_PalBase + 8)) {
            EXPECT_EQ(u8(g_PalBaseDirty), 1u) << call;
            EXPECT_EQ(u16(g_PalBase + 12), u16(g_PalBase + 8) + 4) << call;
        }
    }
    EXPECT_EQ(first_colour, (std::vector<uint32_t>{0x100, 0, 0, 0, 0, 0, 0x200, 0, 0, 0x100, 0}));

    // A step while a fade runs asks for no base upload (the fade uses it).
    et::set8(g_PalFadeActive, 1);
    et::set8(g_PalBaseDirty, 1);
    et::set16(g_PalCycleDelay, 0);
    Pal_RunCycleScript();
    EXPECT_EQ(u8(g_PalBaseDirty), 0u);
    EXPECT_EQ(u16(g_PalBase + 8), 0x200u);
    et::set8(g_PalFadeActive, 0);

    // A step followed by $FFFE: the script stops at the call after it.
    et::rom_put_words(kScript + 0x100, {0x0000, 0x0404, 0x0300, 0xFFFE});
    et::set32(g_PalCycleScript, kScript + 0x100);
    et::set32(g_PalCycleCursor, 0);
    et::set16(g_PalCycleDelay, 0);
    Pal_RunCycleScript();
    EXPECT_EQ(u16(g_PalBase + 8), 0x300u);
    EXPECT_EQ(u32(g_PalCycleScript), kScript + 0x100);
    Pal_RunCycleScript();
    EXPECT_EQ(u32(g_PalCycleScript), 0u);
}

// The stages' colour cycles, counters in game memory.
class ColourCycle : public Palettes {
protected:
    static constexpr uint32_t kCounters = 0xFFFF9000;  // delay, colour, entry
    void SetUp() override {
        Palettes::SetUp();
        // Entry 0: colours $111, $222 into index 10; entry 1: $333 into 11.
        et::rom_put_words(kScript, {0x0000, 0x0010, 0x030A, 0x0000, 0x0016, 0x030B, 0xFFFF, 0xFFFF});
        et::rom_put_words(kScript + 0x10, {0x0111, 0x0222, 0xFFFF, 0x0333, 0xFFFF});
        et::set32(g_PalBase + 20, 0);
    }
    static uint32_t counter(int i) { return u16(kCounters + 2 * i); }
    // The calls (1-based) at which a colour was written, and what.
    static std::vector<std::pair<int, uint32_t>> run(int calls, uint8_t advance) {
        std::vector<std::pair<int, uint32_t>> writes;
        for (int call = 1; call <= calls; ++call) {
            et::set8(g_PalBaseDirty, 0);
            Pal_CycleStep(zn::host(kCounters), zn::host(kCounters + 2), zn::host(kCounters + 4), zn::host(kScript),
                          advance);
            if (u8(g_PalBaseDirty)) writes.push_back({call, u16(g_PalBase + 20) << 16 | u16(g_PalBase + 22)});
        }
        return writes;
    }
};

TEST_F(ColourCycle, StepsEveryDelayAndWrapsAfterTheLastColour) {
    using W = std::vector<std::pair<int, uint32_t>>;
    const W writes = run(10, 1);
    EXPECT_EQ(writes, (W{{1, 0x01110000}, {4, 0x02220000}, {7, 0x02220333}, {10, 0x01110333}}));
    EXPECT_EQ(counter(0), 3u);
    EXPECT_EQ(counter(1), 1u);
    EXPECT_EQ(counter(2), 0u);

    // With the two-player step the delay counts 3, 1, -1.
    for (int i = 0; i < 3; ++i) et::set16(kCounters + 2 * i, 0);
    et::set8(g_TwoPlayerStep, 1);
    const W fast = run(5, 1);
    EXPECT_EQ(fast, (W{{1, 0x01110333}, {3, 0x02220333}, {5, 0x02220333}}));
    EXPECT_EQ(counter(2), 0u);  // entry 1 ran at call 5 and wrapped
}

// Without advancing, the counters keep their values (as low bytes,
// sign-extended) and the current colour is written while the delay is 1 or
// less.
TEST_F(ColourCycle, WithoutAdvanceTheCountersStay) {
    et::set16(kCounters, 1);
    et::set16(kCounters + 2, 1);
    const auto writes = run(3, 0);
    EXPECT_EQ(writes.size(), 3u);
    for (const auto& w : writes) EXPECT_EQ(w.second >> 16, 0x222u);
    EXPECT_EQ(counter(0), 1u);
    EXPECT_EQ(counter(1), 1u);
    EXPECT_EQ(counter(2), 0u);
    et::set16(kCounters + 4, 0x0180);  // kept as its low byte, sign-extended
    et::set16(kCounters, 5);
    run(1, 0);
    EXPECT_EQ(counter(2), 0xFF80u);
}

// The blocking fades: out to black with the base palette and the cycle
// script kept, then back in with both restored.
TEST_F(Palettes, FadeOutAndInWaitFrameByFrame) {
    put_level_table(kRomFadeTable);
    std::vector<uint16_t> base;
    for (uint32_t i = 0; i < 64; ++i) base.push_back(static_cast<uint16_t>(u16(g_PalBase + 2 * i)));
    et::set32(g_PalCycleScript, kScript);
    zt::FrameWaitStub waits([] { Pal_Upload(); });
    Pal_FadeOutWait(2);
    EXPECT_EQ(waits.waits(), 15);  // levels 7 to 0, one every 2 uploads, the first at once
    for (uint32_t i = 0; i < 64; ++i) {
        ASSERT_EQ(u16(g_PalBase + 2 * i), 0u) << i;
        ASSERT_EQ(u16(g_PalSave + 2 * i), base[i]) << i;
        ASSERT_EQ(machine.vdp.cram[i], grey(7)) << i;  // level 0 of this table is white
    }
    EXPECT_EQ(u32(g_PalCycleSave), kScript);

    et::set32(g_PalCycleScript, 0);
    Pal_FadeInWait(2);
    EXPECT_EQ(waits.waits(), 30);
    EXPECT_EQ(u32(g_PalCycleScript), kScript);
    EXPECT_EQ(u8(g_PalFadeActive), 0u);
    for (uint32_t i = 0; i < 64; ++i) {
        ASSERT_EQ(u16(g_PalBase + 2 * i), base[i]) << i;
        ASSERT_EQ(machine.vdp.cram[i], grey(0)) << i;
    }
}

}  // namespace
