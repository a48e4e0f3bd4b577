// The list of named variables: its totals and shape, and the constants game
// code reads and writes through.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "runtime/mem_helpers.h"
#include "runtime/memory.h"
#include "runtime/named_globals.h"
#include "runtime/zarn2_globals.h"
#include "tests/support/game_memory.h"

namespace {

// The list once more, for the kind each line gives (the table itself keeps
// only the exporter).
struct Line {
    ExportKind kind;
};
// Built from the same include file as named_globals, so kLines[i] describes named_globals[i]; the
// kind checks below depend on that shared order.
constexpr Line kLines[] = {
#define ZARN2_GLOBAL(name, address, size, kind, flag) {ExportKind::kind},
#include "runtime/zarn2_globals.inc"
#undef ZARN2_GLOBAL
};

TEST(NamedGlobals, TotalsOfTheTable) {
    ASSERT_EQ(kNamedGlobalCount, 549);
    int kinds[6] = {}, flags = 0;
    uint32_t size_sum = 0;
    // One flag per byte offset within the $00FFxxxx page; a byte claimed by two variables is
    // counted once.
    uint8_t covered[0x10000] = {};
    std::set<std::string> names;
    for (int i = 0; i < kNamedGlobalCount; ++i) {
        const NamedGlobal& g = named_globals[i];
        const Line& line = kLines[i];
        SCOPED_TRACE(g.name);
        EXPECT_TRUE(names.insert(g.name).second) << "twice";
        EXPECT_EQ(g.address >> 16, 0x00FFu);
        if (i > 0) {
            EXPECT_GT(g.address, named_globals[i - 1].address) << "out of order";
        }
        ++kinds[static_cast<int>(line.kind)];
        flags += g.flag;
        size_sum += g.size;
        // Because overlapping variables mark shared bytes only once, the distinct total (14851)
        // falls 40 below size_sum (14891); those 40 bytes are shared by the two overlapping pairs.
        for (uint32_t k = 0; k < g.size; ++k) covered[(g.address & 0xFFFF) + k] = 1;
        // Each kind's reads must tile the variable exactly.
        switch (line.kind) {
        // Adding the two remainders passes only when both are zero, so word_each needs an even
        // size at an even address.
        case ExportKind::word_each: EXPECT_EQ(g.size % 2 + g.address % 2, 0u); break;
        case ExportKind::one_long: EXPECT_EQ(g.size, 4u); break;
        case ExportKind::long_each:
        // Long reads need a size that is a multiple of 4, but only an even address, not one
        // aligned to 4.
        case ExportKind::fixed_longs: EXPECT_EQ(g.size % 4 + g.address % 2, 0u); break;
        default: break;
        }
    }
    EXPECT_EQ(named_globals[0].address, 0x00FFC51Au);
    EXPECT_EQ(named_globals[kNamedGlobalCount - 1].address, 0x00FFFFFEu);
    // Indexed by the numeric value of ExportKind; the six counts add up to 549, the table's total.
    const int expected_kinds[6] = {141, 269, 103, 11, 4, 21};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(kinds[k], expected_kinds[k]) << "kind " << k;
    EXPECT_EQ(flags, 36);
    EXPECT_EQ(size_sum, 14891u);
    int distinct = 0;
    for (uint8_t c : covered) distinct += c;
    EXPECT_EQ(distinct, 14851);
}

TEST(NamedGlobals, OnlyTheTwoKnownPairsOverlap) {
    std::set<std::pair<std::string, std::string>> overlaps;
    for (int i = 0; i < kNamedGlobalCount; ++i)
        for (int j = i + 1; j < kNamedGlobalCount && named_globals[j].address < named_globals[i].address + named_globals[i].size; ++j)
            overlaps.insert({named_globals[i].name, named_globals[j].name});
    std::set<std::pair<std::string, std::string>> expected = {{"g_HalcyraA3SprAnim", "g_HalcyraA3SprDelays"},
                                                              {"g_PalSave", "g_SkrithBossPalSave"}};
    EXPECT_EQ(overlaps, expected);
}

TEST(NamedGlobals, FindByName) {
    const NamedGlobal* g = named_global_find("g_TextWinTop");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->address, 0x00FFC5A8u);
    EXPECT_EQ(g->size, 2u);
    ASSERT_NE(named_global_find("g_ExtIntMode"), nullptr);
    // Lookup is case-sensitive: the lowercase spelling of a known name finds nothing.
    EXPECT_EQ(named_global_find("g_textwintop"), nullptr);
    EXPECT_EQ(named_global_find(""), nullptr);
}

// Game code uses the constants as places in game memory: the second view,
// so a stored pointer keeps the $FFFFxxxx spelling of the game's short
// absolute addresses.
TEST(NamedGlobals, ConstantsArePlacesInTheSecondView) {
    zt::reset_game_memory();
    static_assert(g_TextWinTop.address == 0x00FFC5A8 && g_TextWinTop.size == 2);
    static_assert(g_PalWork.offset() == 0xC800 && g_PalWork.size == 128);

    zn::store16(g_TextWinTop, 0x1234);
    EXPECT_EQ(zn::load16(zn::host(0x00FFC5A8)), 0x1234);
    // The same variable reads as $00FFC5A8 through host() but is spelled $FFFFC5A8 as a game
    // address.
    EXPECT_EQ(zn::addr(g_TextWinTop), 0xFFFFC5A8u);

    // Offset 6 into g_PalWork is $C806; the high byte lands first, so the store is big-endian.
    zn::store16(g_PalWork + 6, 0x0EEE);
    EXPECT_EQ(zn::peek8(0xC806), 0x0E);
    EXPECT_EQ(zn::peek8(0xC807), 0xEE);

    zn::or8(g_HudDirty, 0x81);
    EXPECT_EQ(zn::load8(g_HudDirty), 0x81);

    uint8_t* slot = zn::host(0x00FF0100);
    // The slot holds the $FFFF spelling, and load_ptr turns it back into the same host pointer.
    zn::store_addr32(slot, g_Player1);
    EXPECT_EQ(zn::load32(slot), 0xFFFFEAA8u);
    EXPECT_EQ(zn::load_ptr(slot), g_Player1.host());
}

}  // namespace
