// The parallax band writer, band type by band type, in line and column mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/engine_routines.h"
#include "tests/game_engine/engine_fixture.h"

namespace {

using et::u16;
using et::u32;

constexpr uint32_t kDesc = 0x120000;

struct BandRecord {
    uint8_t type;
    uint16_t height;
    uint16_t speed;
    uint16_t parameter;
};

class Parallax : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::set16(g_FgScrollX, 0x0100);  // plane A: -256 AND $1FF = $100 on every line
        et::set32(g_ParallaxDesc, kDesc);
        for (uint32_t i = 0; i < 224; ++i) et::set32(g_HScrollBuf + 4 * i, 0xDEADBEEF);
    }

    static void descriptor(uint8_t kind, uint8_t n, const std::vector<BandRecord>& bands) {
        std::vector<uint8_t> bytes = {kind, n};
        for (const BandRecord& b : bands) {
            const uint8_t record[8] = {b.type,
                                       0,
                                       static_cast<uint8_t>(b.height >> 8),
                                       static_cast<uint8_t>(b.height),
                                       static_cast<uint8_t>(b.speed >> 8),
                                       static_cast<uint8_t>(b.speed),
                                       static_cast<uint8_t>(b.parameter >> 8),
                                       static_cast<uint8_t>(b.parameter)};
            bytes.insert(bytes.end(), record, record + 8);
        }
        et::rom_put(kDesc, bytes);
    }
    static uint8_t* state(int band) { return g_ParallaxBands + 4 * band; }
    static uint32_t line(int i) { return u32(g_HScrollBuf + 4 * i); }
    static uint32_t plane_b(int i) { return line(i) & 0xFFFF; }
};

// The first band starts 40 lines above the screen: 60 of its 100 lines are
// written, the second band fills the rest, and nothing is written past 224.
TEST_F(Parallax, LineModeBandsFromTheScrollPosition) {
    descriptor(0, 2, {{0, 100, 0x0080, 0}, {0, 300, 0x0200, 0}});
    et::set16(g_BgScrollY, 40);
    et::set32(state(0), 0x5A5A5A5A);  // the entry after the buffer's last
    Parallax_WriteBands();
    for (int i = 0; i < 60; ++i) ASSERT_EQ(line(i), 0x01000180u) << i;  // -((0.5 x 256)) AND $1FF
    for (int i = 60; i < 224; ++i) ASSERT_EQ(line(i), 0x01000000u) << i;
    EXPECT_EQ(u32(state(0)), 0x5A5A5A5Au);
}

// A gradient band that starts 30 lines above the screen (the band above it
// is skipped whole): the position grows by X x factor per line in 1/4096,
// the 30 hidden lines counted in.
TEST_F(Parallax, GradientBand) {
    descriptor(0, 2, {{0, 100, 0x0080, 0}, {1, 300, 0x0100, 0}});
    et::set16(g_BgScrollY, 130);
    et::set16(state(1) + 2, 0x0010);
    Parallax_WriteBands();
    EXPECT_EQ(plane_b(0), 0x0E2u);    // -($100 + 30) AND $1FF
    EXPECT_EQ(plane_b(1), 0x0E1u);
    EXPECT_EQ(plane_b(223), 0x003u);  // -($11E + 223)
    EXPECT_EQ(line(0) >> 16, 0x100u);
}

// Drifting bands in 1/64 pixel: the state moves by the speed and the line
// step by the parameter's high byte each frame; type 2 adds a signed camera
// factor, type 4 none; values are signed 16-bit.
TEST_F(Parallax, DriftingBands) {
    descriptor(0, 3, {{2, 20, 0x0040, 0xFEFF}, {4, 20, 0x0040, 0x0000}, {4, 200, 0x0000, 0x0000}});
    et::set16(state(0), 0x0400);
    et::set16(state(0) + 2, 0x0010);
    et::set16(state(1), 0x0400);
    et::set16(state(1) + 2, 0x0000);
    et::set16(state(2), 0xFF00);  // -256
    Parallax_WriteBands();
    EXPECT_EQ(u16(state(0)), 0x03C0u);
    EXPECT_EQ(u16(state(0) + 2), 0x0012u);  // minus -2
    EXPECT_EQ(plane_b(0), 0x1F2u);          // t = $3C0 - 64 (factor -1 x 256 >> 8 = -1, x 64)
    EXPECT_EQ(plane_b(10), 0x1F0u);         // t = $380 + 10 x $12
    EXPECT_EQ(plane_b(20), 0x1F1u);         // type 4: t = $3C0
    EXPECT_EQ(plane_b(40), 0x004u);         // -(-256 >> 6)
}

// A wave band: the table position advances every `delay` frames and wraps
// at the table's length; the lines cycle through the table's offsets.
TEST_F(Parallax, WaveBand) {
    descriptor(0, 1, {{3, 300, 0x0100, 0x40}});
    et::rom_put(kDesc + 0x40, {3, 5, 0x01, 0xFE, 0x03});  // L 3, delay 5: +1, -2, +3
    et::set16(state(0), 1);
    et::set16(state(0) + 2, 2);
    Parallax_WriteBands();
    EXPECT_EQ(u16(state(0)), 5u);       // reloaded with the delay
    EXPECT_EQ(u16(state(0) + 2), 0u);   // 2 + 1 reached the length
    const uint32_t cycle[3] = {0x0FF, 0x102, 0x0FD};  // -(offset + 256) AND $1FF
    for (int i = 0; i < 224; ++i) ASSERT_EQ(plane_b(i), cycle[i % 3]) << i;

    // The next frame only counts the delay down; a band that starts 4 lines
    // above the screen starts 4 entries further into the table.
    et::set16(g_BgScrollY, 4);
    Parallax_WriteBands();
    EXPECT_EQ(u16(state(0)), 4u);
    EXPECT_EQ(u16(state(0) + 2), 0u);
    EXPECT_EQ(plane_b(0), cycle[1]);
}

// Column mode: one entry per column entry of each band, both planes'
// vertical values, for the descriptor's band count.
TEST_F(Parallax, ColumnMode) {
    descriptor(50, 2, {{0, 3, 0x0200, 0}, {2, 2, 0, 0x0040}, {0, 5, 0x0100, 0}});
    et::set16(g_FgScrollY, 0x30);
    et::set16(g_FgScrollAdjY, 0x05);
    et::set16(g_BgScrollBaseY, 0x100);
    et::set16(state(1), 0xFF80);
    Parallax_WriteBands();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(line(i), 0x00350160u) << i;  // $100 + ($30 x 2)
    EXPECT_EQ(u16(state(1)), 0xFFC0u);
    for (int i = 3; i < 5; ++i) EXPECT_EQ(line(i), 0x0035FFFFu) << i;  // -64 >> 6, arithmetic
    EXPECT_EQ(line(5), 0xDEADBEEFu);  // the third band is past the count
}

TEST_F(Parallax, AnUnknownBandTypeEndsTheWriting) {
    descriptor(0, 2, {{0, 10, 0, 0}, {9, 300, 0, 0}});
    Parallax_WriteBands();
    EXPECT_EQ(line(9), 0x01000000u);
    EXPECT_EQ(line(10), 0xDEADBEEFu);
}

// The skip loop passed the last band with no line left over: nothing is
// written.
TEST_F(Parallax, NothingLeftAfterTheLastBand) {
    descriptor(0, 0, {{0, 50, 0, 0}});
    et::set16(g_BgScrollY, 50);
    Parallax_WriteBands();
    EXPECT_EQ(line(0), 0xDEADBEEFu);
}

}  // namespace
