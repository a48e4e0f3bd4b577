// Random numbers, bit sets and word tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "tests/game_engine/engine_fixture.h"

namespace {
namespace random_bits_test {

using et::u16;
using et::u8;

// Fixture that fills the three ROM random tables with distinct tagged words, so each expected
// Rand_Next result can be rebuilt from the table reads.
class Random : public et::EngineTest {
protected:
    // Three tables of distinct words: T1 233 words, T2 151, T3 127.
    void SetUp() override {
        EngineTest::SetUp();
        put_table(kRomRandTable1, 233, 0x1000);
        put_table(kRomRandTable2, 151, 0x2000);
        put_table(kRomRandTable3, 127, 0x4000);
    }
    static void put_table(uint32_t address, int words, uint16_t tag) {
        std::vector<uint16_t> table;
        // Each word is the table's tag above bit 11 ORed with i*37 mod 4096. Because 37 is odd,
        // every index gets a different low part; for example, word 2 of T2 is $204A. The tags are
        // masked out of results but stay in g_RandPrev.
        for (int i = 0; i < words; ++i) table.push_back(static_cast<uint16_t>(tag | (i * 37 % 4096)));
        et::rom_put_words(address, table);
    }
    // Offsets are byte offsets, and bit 0 is cleared, so an odd offset reads the word below it;
    // offset 5 reads word 2.
    static uint16_t t(uint32_t table, uint32_t offset) { return static_cast<uint16_t>(u16(table + (offset & ~1u))); }
};

TEST_F(Random, SeedAndTheFirstResults) {
    Rand_Seed(419);
    EXPECT_EQ(u16(g_RandIdx1), 0u);
    EXPECT_EQ(u16(g_RandIdx2), 52u);
    EXPECT_EQ(u16(g_RandIdx3), 12u);
    EXPECT_EQ(u16(g_RandPrev), 419u);
    EXPECT_EQ(u16(g_RandPrev2), 0u);

    const uint16_t r1 = t(kRomRandTable1, 0) ^ t(kRomRandTable2, 52) ^ t(kRomRandTable3, 12);
    // With g_RandPrev2 still 0, the first result is just the XOR of the three words. Each offset
    // then drops by 2, and 464 is word 232, the last of T1's 233.
    EXPECT_EQ(Rand_Next(), r1 & 0xFFF);
    EXPECT_EQ(u16(g_RandIdx1), 464u);  // wrapped from below 0
    EXPECT_EQ(u16(g_RandIdx2), 50u);
    EXPECT_EQ(u16(g_RandIdx3), 10u);
    EXPECT_EQ(u16(g_RandPrev), r1);     // kept before the mask
    EXPECT_EQ(u16(g_RandPrev2), 419u);

    // Each result builds on the one two calls earlier.
    const uint16_t r2 = 419 ^ t(kRomRandTable1, 464) ^ t(kRomRandTable2, 50) ^ t(kRomRandTable3, 10);
    EXPECT_EQ(Rand_Next(), r2 & 0xFFF);
    // After the second call, g_RandPrev2 holds r1, so the third result folds in r1 rather than
    // 419.
    const uint16_t r3 = r1 ^ t(kRomRandTable1, 462) ^ t(kRomRandTable2, 48) ^ t(kRomRandTable3, 8);
    EXPECT_EQ(Rand_Next(), r3 & 0xFFF);
}

TEST_F(Random, OffsetsWrapAtTheirTablesEndsAndReadEvenWords) {
    Rand_Seed(419);
    // Over 27 calls, T2's offset goes from 52 down through 0 to 300, which is word 150, its last;
    // T3's offset wraps at the 7th call and drops 40 more.
    for (int i = 0; i < 27; ++i) Rand_Next();
    EXPECT_EQ(u16(g_RandIdx2), 300u);  // 52 counted down to 0, then the last word
    EXPECT_EQ(u16(g_RandIdx3), 212u);  // 12 wrapped to 252 at the 7th call
    // An odd offset of 5 reads word 2 and steps down to 3. Clearing g_RandPrev2 leaves the
    // expected value as the XOR of three words only.
    et::set16(g_RandIdx1, 5);
    et::set16(g_RandIdx2, 0);
    et::set16(g_RandIdx3, 0);
    et::set16(g_RandPrev2, 0);
    const uint16_t expected = t(kRomRandTable1, 4) ^ t(kRomRandTable2, 0) ^ t(kRomRandTable3, 0);
    EXPECT_EQ(Rand_Next(), expected & 0xFFF);
    EXPECT_EQ(u16(g_RandIdx1), 3u);
}

TEST_F(Random, NeverAbove4095) {
    // All-$FFFF words in T1 set the high bits of the XOR, so only the 12-bit mask keeps results at
    // 4095 or below.
    et::rom_put_words(kRomRandTable1, std::vector<uint16_t>(233, 0xFFFF));
    Rand_Seed(0x1234);
    for (int i = 0; i < 1000; ++i) ASSERT_LE(Rand_Next(), 4095);
}

class Bits : public et::EngineTest {};

constexpr uint32_t kSet = 0xFFFF8000;
constexpr uint32_t kWords = 0xFFFF8100;
constexpr uint32_t kTable = 0xFFFF8200;

TEST_F(Bits, SetAndTestBits) {
    uint8_t* set = zn::host(kSet);
    // Bit n is bit n mod 8 of byte n/8. Bits 0 and 7 give $81 in byte 0, bit 8 is bit 0 of byte 1,
    // and $1234 is byte $246, bit 4.
    for (uint16_t n : {0, 7, 8, 0x1234}) Bits_Set(set, n);
    EXPECT_EQ(u8(kSet), 0x81u);
    EXPECT_EQ(u8(kSet + 1), 0x01u);
    EXPECT_EQ(u8(kSet + 0x246), 0x10u);  // bit 4 of byte $246
    EXPECT_EQ(Bits_Test(set, 0x1234), 0xFF);  // $FF, not 1
    EXPECT_EQ(Bits_Test(set, 0x1235), 0);
    EXPECT_EQ(Bits_Test(set, 7), 0xFF);
}

TEST_F(Bits, FromWordsClearsTheRangeAndSkipsZero) {
    for (uint32_t i = 0; i < 16; ++i) et::set8(kSet + i, 0xFF);
    const std::vector<uint16_t> words = {0x0040, 0x0041, 0x007F, 0x0003, 0xFFC0};
    for (size_t i = 0; i < words.size(); ++i) et::set16(kWords + 2 * i, words[i]);
    // Masked by $3F, the words become 0, 1, 63, 3 and 0.
    Bits_FromWords(zn::host(kSet), zn::host(kWords), static_cast<uint16_t>(words.size()), 0x3F);
    // mask $3F: bits 0-63, four words cleared; masked values 0 set nothing.
    EXPECT_EQ(u8(kSet + 0), 0x0Au);  // bits 1 and 3
    for (uint32_t i = 1; i < 7; ++i) EXPECT_EQ(u8(kSet + i), 0u) << i;
    EXPECT_EQ(u8(kSet + 7), 0x80u);  // bit 63
    EXPECT_EQ(u8(kSet + 8), 0xFFu);  // past the cleared words
}

TEST_F(Bits, WordsRemapReplacesTheMaskedBits) {
    std::vector<uint16_t> table;
    for (uint16_t i = 0; i < 16; ++i) table.push_back(static_cast<uint16_t>(0x0100 + i * 3));
    for (size_t i = 0; i < table.size(); ++i) et::set16(kTable + 2 * i, table[i]);
    const std::vector<uint16_t> words = {0x1234, 0xA00F, 0x0000};
    for (size_t i = 0; i < words.size(); ++i) et::set16(kWords + 2 * i, words[i]);
    // Each of the first two words gets its low nibble replaced by table[word & $F]: $1234 selects
    // entry 4, and $A00F selects entry 15.
    Words_Remap(zn::host(kWords), zn::host(kTable), 0x000F, 2);
    EXPECT_EQ(u16(kWords), 0x010Cu | 0x1230u);     // table[4] = $10C
    EXPECT_EQ(u16(kWords + 2), 0x012Du | 0xA000u); // table[15] = $12D
    EXPECT_EQ(u16(kWords + 4), 0u);                // past the count
    // The first word still holds $133C from the call above.
    Words_Remap(zn::host(kWords), zn::host(kTable), 0x000F, 0);  // a count of 0 does nothing
    EXPECT_EQ(u16(kWords), 0x133Cu);
}

}  // namespace random_bits_test
}  // namespace
