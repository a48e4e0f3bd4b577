// The Nemesis and Enigma unpackers, against the test-side packers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "machine/machine_block.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/packers.h"

namespace {
namespace unpack_test {

using et::u16;
using et::u32;

constexpr uint32_t kPacked = 0x100000;      // ROM: the packed data
constexpr uint32_t kTable = 0xFFFF8000;     // RAM: the Nemesis lookup table
constexpr uint32_t kDest = 0xFFFF9000;      // RAM: unpacked output
constexpr uint32_t kMask = 0xFFFF8400;      // RAM: tile mask

class Unpack : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::vdp_mode5();
    }

    // Builds the table from packed data placed in the ROM and returns where
    // the stream begins.
    uint8_t* load(const std::vector<uint8_t>& packed) {
        et::rom_put(kPacked, packed);
        return Nem_BuildTable(zn::host(kPacked), zn::host(kTable));
    }

    std::vector<uint32_t> ram_rows(uint32_t count) {
        std::vector<uint32_t> rows;
        for (uint32_t i = 0; i < count; ++i) rows.push_back(u32(kDest + 4 * i));
        return rows;
    }

    static std::vector<uint32_t> vram_rows(uint32_t address, uint32_t count) {
        std::vector<uint32_t> rows;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p = machine.vdp.vram + address + 4 * i;
            rows.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        }
        return rows;
    }
};

TEST_F(Unpack, TheCodeTableFillsCanonicalRangesAndPointsAtTheStream) {
    uint8_t* stream = load({2, 0x01, 3, 0x12, 8, 0x2F, 255, 0xAB});
    EXPECT_EQ(stream, zn::host(kPacked + 7));
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(u16(kTable + 2 * i), 0x0201u) << i;
    for (uint32_t i = 64; i < 96; ++i) ASSERT_EQ(u16(kTable + 2 * i), 0x0312u) << i;
    EXPECT_EQ(u16(kTable + 2 * 96), 0x082Fu);
    EXPECT_EQ(u16(kTable + 2 * 97), 0u);
}

// Round trips to RAM and to VRAM, with codes of every length, with only a
// few codes, and with every run escaped.
TEST_F(Unpack, NemesisRoundTripsToRamAndVram) {
    const std::vector<uint8_t> pixels = pk::sprite_art(24, 7);
    const std::vector<uint32_t> rows = pk::nemesis_rows(pixels);
    const uint16_t count = static_cast<uint16_t>(rows.size());
    for (int max_codes : {256, 6, 0}) {
        SCOPED_TRACE(max_codes);
        const std::vector<uint8_t> packed = pk::nemesis_pack(pixels, max_codes);
        uint8_t* stream = load(packed);
        Nem_Decode(stream, zn::host(kTable), count, 0, kDest, nullptr);
        EXPECT_EQ(ram_rows(count), rows);
        EXPECT_EQ(u32(kDest + 4 * count), 0u);  // nothing past the last row

        Nem_Decode(stream, zn::host(kTable), count, 1, 0x2020, nullptr);
        EXPECT_EQ(vram_rows(0x2020, count), rows);
        EXPECT_EQ(vram_rows(0x2020 + 4 * count, 1), std::vector<uint32_t>{0});
    }
}

// Code lengths 1 to 8 (two lists, as one list of all eight lengths would
// leave no room for the escape), with runs that have no code escaped.
TEST_F(Unpack, NemesisCodesOfEveryLength) {
    const std::vector<std::vector<pk::NemesisCode>> lists = {
        {{1, 0x03}, {2, 0x7A}, {3, 0x10}, {4, 0xF0}, {5, 0x21}, {6, 0x4F}},
        {{2, 0x03}, {3, 0x7A}, {4, 0x10}, {5, 0xF0}, {6, 0x21}, {7, 0x4F}, {8, 0xEE}},
    };
    std::mt19937 random(5);
    for (const auto& codes : lists) {
        std::vector<uint8_t> runs, pixels;
        while (pixels.size() < 64 * 20) {
            const uint8_t v = random() % 3 ? codes[random() % codes.size()].value : static_cast<uint8_t>(random());
            runs.push_back(v);
            pixels.insert(pixels.end(), (v >> 4) + 1u, v & 15);
        }
        pixels.resize(64 * 20);
        const std::vector<uint32_t> rows = pk::nemesis_rows(pixels);
        uint8_t* stream = load(pk::nemesis_pack_runs(runs, codes));
        Nem_Decode(stream, zn::host(kTable), static_cast<uint16_t>(rows.size()), 0, kDest, nullptr);
        EXPECT_EQ(ram_rows(static_cast<uint32_t>(rows.size())), rows);
    }
}

// Runs cross the ends of rows; colour 0 only moves the position; a run in
// progress stops as soon as the last row is written.
TEST_F(Unpack, RunsCrossRowsAndStopAtTheLastRow) {
    const std::vector<pk::NemesisCode> codes = {{3, 0x21}, {3, 0xF5}, {3, 0xF0}, {3, 0x72}, {3, 0x03}};
    // 3 px of 1, 16 px of 5, 8 px of 2, 1 px of 3, 16 px of 0, 16 px of 5.
    uint8_t* stream = load(pk::nemesis_pack_runs({0x21, 0xF5, 0x72, 0x03, 0xF0, 0xF5}, codes));
    Nem_Decode(stream, zn::host(kTable), 7, 0, kDest, nullptr);
    const std::vector<uint32_t> expected = {
        0x11155555, 0x55555555, 0x55522222, 0x22230000,
        0x00000000, 0x00005555,  // 16 px of colour 0 from pixel 4: the rest of row 3, row 4, half of row 5
        0x55555555,              // the 7th row ends the decoding inside the last run
    };
    EXPECT_EQ(ram_rows(7), expected);
    EXPECT_EQ(u32(kDest + 28), 0u);
}

// From the start of a row, 16 pixels of colour 0 write two whole rows and
// leave nothing pending: the next run starts a fresh row.  (Taken from the
// decoder's steps: while the run covers the rest of the row, the row is
// written.)
TEST_F(Unpack, SixteenPixelsOfColourZeroWriteTwoEmptyRows) {
    uint8_t* stream = load(pk::nemesis_pack_runs({0xF0, 0x77}, {{1, 0xF0}, {2, 0x77}}));
    Nem_Decode(stream, zn::host(kTable), 3, 0, kDest, nullptr);
    EXPECT_EQ(ram_rows(3), (std::vector<uint32_t>{0, 0, 0x77777777}));
}

// With mask bits 0 and 2 set, tiles 0 and 2 are written next to one another
// and tile 1 is decoded but not written.
TEST_F(Unpack, MaskedModeWritesOnlyTheTilesOfTheMask) {
    const std::vector<uint8_t> pixels = pk::sprite_art(4, 3);
    const std::vector<uint32_t> rows = pk::nemesis_rows(pixels);
    uint8_t* stream = load(pk::nemesis_pack(pixels));
    et::set8(kMask, 0x05);
    Nem_Decode(stream, zn::host(kTable), 24, 2, 0x4000, zn::host(kMask));
    std::vector<uint32_t> expected(rows.begin(), rows.begin() + 8);
    expected.insert(expected.end(), rows.begin() + 16, rows.begin() + 24);
    EXPECT_EQ(vram_rows(0x4000, 16), expected);
    EXPECT_EQ(vram_rows(0x4040, 8), std::vector<uint32_t>(8, 0));
    // The last row ends the decoding before the tile counters move on.
    EXPECT_EQ(u16(g_SceneVar3B06), 2u);
    EXPECT_EQ(u16(g_SceneVar3B04), 1u);
}

// The tile set of the masked mode has a bit for each of VRAM's 2,048
// tiles: art that goes on to a 2,049th tile ends the program rather than
// read past the set.
TEST_F(Unpack, MaskedModeRefusesATilePastTheTileSet) {
    uint8_t* stream = load(pk::nemesis_pack_runs(std::vector<uint8_t>(8200, 0xF0), {{1, 0xF0}}));
    for (uint32_t i = 0; i < kNemMaskTiles / 8; ++i) et::set8(kMask + i, 0xFF);
    EXPECT_EXIT(Nem_Decode(stream, zn::host(kTable), 2049 * 8, 2, 0, zn::host(kMask)), testing::ExitedWithCode(5),
                "Nem_PutRowMasked: tile 2048 is beyond the tile set's 2048 entries");
}

// --- Enigma ----------------------------------------------------------------------

constexpr uint32_t kEnigma = 0x110000;

std::vector<uint16_t> ram_words(uint32_t address, size_t count) {
    std::vector<uint16_t> words;
    for (size_t i = 0; i < count; ++i) words.push_back(static_cast<uint16_t>(u16(address + 2 * i)));
    return words;
}

// Every operation once, by hand: N = 5 bits, I = $0010, L = $0100, base $0200.
TEST_F(Unpack, EnigmaOperations) {
    pk::BitWriter w;
    pk::eni_op(w, 0, 2);   // I, I+1, I+2
    pk::eni_op(w, 0, 0);   // I keeps counting
    pk::eni_op(w, 1, 1);   // L, L
    pk::eni_op(w, 4, 2);   // v three times
    w.put(3, 5);
    pk::eni_op(w, 5, 2);   // v, v+1, v+2
    w.put(30, 5);
    pk::eni_op(w, 6, 2);   // v, v-1, v-2
    w.put(1, 5);
    pk::eni_op(w, 7, 1);   // two separate values
    w.put(7, 5);
    w.put(31, 5);
    pk::eni_op(w, 7, 14);  // flags 10101: $A800
    w.put(0x15, 5);
    pk::eni_op(w, 0, 1);   // I with the new flags, its count kept
    pk::eni_op(w, 1, 0);   // L with the new flags
    pk::eni_op(w, 4, 0);   // inline values get the flags too
    w.put(2, 5);
    pk::eni_op(w, 7, 15);
    et::rom_put(kEnigma, pk::enigma_data({5, 0x0010, 0x0100}, w));
    et::set16(kDest + 2 * 21, 0xBEEF);
    Eni_Decode(zn::host(kEnigma), zn::host(kDest), 0x0200);
    const std::vector<uint16_t> expected = {
        0x0010, 0x0011, 0x0012, 0x0013, 0x0100, 0x0100, 0x0203, 0x0203, 0x0203, 0x021E, 0x021F, 0x0220,
        0x0201, 0x0200, 0x01FF, 0x0207, 0x021F, 0xA814, 0xA815, 0xA900, 0xAA02,
    };
    EXPECT_EQ(ram_words(kDest, expected.size()), expected);
    EXPECT_EQ(u16(kDest + 2 * expected.size()), 0xBEEFu);  // nothing after the end
}

TEST_F(Unpack, EnigmaStreamThatStartsWithTheEndWritesNothing) {
    pk::BitWriter w;
    pk::eni_op(w, 7, 15);
    et::rom_put(kEnigma, pk::enigma_data({8, 1, 2}, w));
    et::set16(kDest, 0x1234);
    Eni_Decode(zn::host(kEnigma), zn::host(kDest), 0);
    EXPECT_EQ(u16(kDest), 0x1234u);
}

// A block map as stages have them: runs of consecutive tiles, a repeated
// blank, flipped and palette-shifted tiles, isolated tiles.
std::vector<uint16_t> tile_map(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint16_t> words;
    uint16_t next = 0x0120;
    while (words.size() < 600) {
        switch (random() % 5) {
        case 0:
            for (int i = 0, n = 1 + static_cast<int>(random() % 20); i < n; ++i) words.push_back(next++);
            break;
        case 1:
            for (int i = 0, n = 1 + static_cast<int>(random() % 30); i < n; ++i) words.push_back(0x0000);
            break;
        case 2: {
            const uint16_t flags = static_cast<uint16_t>((random() % 32) << 11);
            for (int i = 0, n = 1 + static_cast<int>(random() % 6); i < n; ++i)
                words.push_back(static_cast<uint16_t>(flags | (0x100 + random() % 0x300)));
            break;
        }
        case 3: {
            const uint16_t start = static_cast<uint16_t>(0x8200 + random() % 0x100);
            for (int i = 0, n = 2 + static_cast<int>(random() % 10); i < n; ++i)
                words.push_back(static_cast<uint16_t>(start - i));
            break;
        }
        default:
            words.push_back(static_cast<uint16_t>(0x100 + random() % 0x300));
        }
    }
    return words;
}

TEST_F(Unpack, EnigmaRoundTripsATileMap) {
    for (uint16_t base : {uint16_t{0}, uint16_t{0x0080}}) {
        SCOPED_TRACE(base);
        std::vector<uint16_t> words = tile_map(11);
        for (uint16_t& word : words)
            if (word != 0) word = static_cast<uint16_t>(word + base);
        const std::vector<uint8_t> packed = pk::enigma_pack(words, {10, 0x0120, 0x0000}, base);
        ASSERT_FALSE(packed.empty());
        et::rom_put(kEnigma, packed);
        Eni_Decode(zn::host(kEnigma), zn::host(kDest), base);
        EXPECT_EQ(ram_words(kDest, words.size()), words);
    }
}

}  // namespace unpack_test
}  // namespace
