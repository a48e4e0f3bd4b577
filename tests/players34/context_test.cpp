// The context switch: what a swap exchanges (and only that), nesting,
// the switch tokens and the three fatal reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/players34/p34_fixture.h"

namespace {

using namespace p34t;

// Player 2's variables and the context field each one is exchanged with.
struct Field {
    uint32_t variable;
    uint32_t width;
    uint32_t offset;
};
constexpr Field kFields[] = {
    {0xFFC7C8, 2, 0},  {0xFFC7CC, 2, 2},  {0xFFC7D0, 2, 4},  {0xFFC7D4, 2, 6},  {0xFFC7D8, 2, 8},
    {0xFFFA5A, 2, 10}, {0xFFC645, 1, 12}, {0xFFE956, 1, 13}, {0xFFC64C, 2, 14}, {0xFFC66A, 2, 16},
    {0xFFC956, 2, 18}, {0xFFE99C, 4, 20}, {0xFFC5F6, 2, 24}, {0xFFC5FA, 2, 26}, {0xFFC5FC, 2, 28},
    {0xFFE21E, 2, 30}, {0xFFE21A, 4, 32}, {0xFFE222, 2, 36},
};

uint32_t load(const uint8_t* p, uint32_t width) {
    return width == 1 ? zn::load8(p) : width == 2 ? zn::load16(p) : zn::load32(p);
}
void store(uint8_t* p, uint32_t width, uint32_t v) {
    if (width == 1) zn::store8(p, v);
    else if (width == 2) zn::store16(p, v);
    else zn::store32(p, v);
}

// Every variable and every field of both contexts a value of its own.
void fill(uint32_t seed) {
    for (const Field& f : kFields) {
        store(zn::host(f.variable), f.width, seed * 0x01010101u + f.offset * 0x11u);
        store(p34_context(3) + f.offset, f.width, (seed + 3) * 0x03050709u + f.offset);
        store(p34_context(4) + f.offset, f.width, (seed + 4) * 0x0B0D0F11u + f.offset);
    }
}

// The 64 KB of work RAM and the window's first 8 KB.
std::vector<uint8_t> memory() {
    std::vector<uint8_t> out(zn::kRamSize + zn::kPlayers34SavedSize);
    std::copy(zn::ram_base, zn::ram_base + zn::kRamSize, out.begin());
    std::copy(zn::players34_ram, zn::players34_ram + zn::kPlayers34SavedSize, out.begin() + zn::kRamSize);
    return out;
}

class Context : public P34Test {};

// One swap exchanges exactly the 18 variables with the fields (the bytes
// around them, such as player 1's character at $FFC644, stay); a second
// swap gives every byte back.
TEST_F(Context, TwoSwapsRestoreEveryByte) {
    fill(1);
    const std::vector<uint8_t> before = memory();
    std::vector<uint32_t> vars, fields;
    for (const Field& f : kFields) {
        vars.push_back(load(zn::host(f.variable), f.width));
        fields.push_back(load(p34_context(3) + f.offset, f.width));
    }
    P34_SwapContext(p34_context(3));
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const Field& f = kFields[i];
        EXPECT_EQ(load(zn::host(f.variable), f.width), fields[i]) << std::hex << f.variable;
        EXPECT_EQ(load(p34_context(3) + f.offset, f.width), vars[i]) << f.offset;
    }
    std::vector<uint8_t> untouched = memory(), expected = before;
    for (const Field& f : kFields)
        for (uint32_t k = 0; k < f.width; ++k) {
            untouched[(f.variable & 0xFFFF) + k] = expected[(f.variable & 0xFFFF) + k] = 0;
            untouched[zn::kRamSize + 0x200 + f.offset + k] = expected[zn::kRamSize + 0x200 + f.offset + k] = 0;
        }
    EXPECT_TRUE(untouched == expected);
    P34_SwapContext(p34_context(3));
    EXPECT_TRUE(memory() == before);
}

// Nested enters of one player swap once in and once out; the VRAM tile
// word comes back as it was whatever was stored inside.
TEST_F(Context, NestedEnterAndLeave) {
    fill(2);
    const uint32_t p2_health = u16(g_P2Health), p3_health = u16(p34_context(3) + kCtxHealth);
    set16(g_P2VramTile, 0x0300);
    P34_Enter(3);
    P34_Enter(3);
    EXPECT_EQ(active(), 3u);
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(u16(g_P2Health), p3_health);
    EXPECT_EQ(u16(g_P2VramTile), 0x0300u);  // player 3 uses player 2's tiles
    set16(g_P2VramTile, 0x0444);
    P34_Leave(3);
    EXPECT_EQ(u16(g_P2Health), p3_health);  // still player 3's values
    EXPECT_EQ(depth(), 1u);
    P34_Leave(3);
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(depth(), 0u);
    EXPECT_EQ(u16(g_P2Health), p2_health);
    EXPECT_EQ(u16(p34_context(3) + kCtxHealth), p3_health);
    EXPECT_EQ(u16(g_P2VramTile), 0x0300u);
}

// The tokens of P34_SwitchTo and what P34_SwitchBack does with them.
TEST_F(Context, SwitchTokens) {
    fill(3);
    const uint32_t p2 = u16(g_P2Lives), p3 = u16(p34_context(3) + kCtxLives), p4 = u16(p34_context(4) + kCtxLives);

    // Into the active player: nothing changes either way.
    P34_Enter(3);
    EXPECT_EQ(P34_SwitchTo(3), 0u);
    P34_SwitchBack(3, 0);
    EXPECT_EQ(active(), 3u);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(u16(g_P2Lives), p3);

    // From player 3 to player 4 and back.
    uint32_t token = P34_SwitchTo(4);
    EXPECT_EQ(token, 0x10013u);
    EXPECT_EQ(active(), 4u);
    EXPECT_EQ(u16(g_P2Lives), p4);
    EXPECT_EQ(u16(p34_context(3) + kCtxLives), p3);
    P34_SwitchBack(4, token);
    EXPECT_EQ(active(), 3u);
    EXPECT_EQ(u16(g_P2Lives), p3);
    P34_Leave(3);

    // Out of player 4's context at depth 2, and back in at depth 2.
    P34_Enter(4);
    P34_Enter(4);
    token = P34_SwitchTo(0);
    EXPECT_EQ(token, 0x10024u);
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(u16(g_P2Lives), p2);
    P34_SwitchBack(0, token);
    EXPECT_EQ(active(), 4u);
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(u16(g_P2Lives), p4);
    P34_Leave(4);
    P34_Leave(4);

    // From no context (depth word 0 after the leaves) into player 4 and out.
    token = P34_SwitchTo(4);
    EXPECT_EQ(token, 0x10000u);
    EXPECT_EQ(active(), 4u);
    P34_SwitchBack(4, token);
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(u16(g_P2Lives), p2);
    EXPECT_EQ(u16(p34_context(4) + kCtxLives), p4);
}

TEST_F(Context, MisuseEndsTheProgram) {
    EXPECT_EXIT(
        {
            P34_Enter(3);
            P34_Enter(4);
        },
        testing::ExitedWithCode(5), et::fatal("P34_Enter(4) inside player 3's"));
    EXPECT_EXIT(P34_Leave(3), testing::ExitedWithCode(5), et::fatal("P34_Leave(3) without its Enter (0)"));
    EXPECT_EXIT(
        {
            P34_Enter(4);
            P34_Enter(4);
            P34_SwitchBack(4, 0x10000);
        },
        testing::ExitedWithCode(5), et::fatal("P34_SwitchBack(4) at depth 2"));
}

}  // namespace
