// The export image: its layout, the exporters of each kind over mixed cells,
// the place check, the statistics with their JSON and copies, and the
// self-test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "machine/machine_block.h"
#include "machine/state/export_image.h"
#include "runtime/memory.h"
#include "runtime/named_globals.h"
#include "tests/support/game_memory.h"

using zt::literal;

namespace {

class ExportImage : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        zt::reset_game_memory();
        std::memset(&machine.vdp, 0, sizeof machine.vdp);
        export_stats = ExportStats{};
        image.assign(kExportImageSize + 16, 0xCC);
    }
    std::vector<uint8_t> image;
};

uint8_t* ram(uint32_t offset) { return zn::host(0x00FF0000 + offset); }

// Work RAM in 68000 order as the console would see it.
std::vector<uint8_t> ram_68k() {
    std::vector<uint8_t> bytes(0x10000);
    zn::export_ram(bytes.data());
    return bytes;
}

TEST_F(ExportImage, LayoutWhateverTheCellMix) {
    // Random stores of all three widths, at any alignment, into a model kept
    // in 68000 order: the image must show the model, however the cells lie.
    std::mt19937 rng(1234);
    std::vector<uint8_t> model(0x10000, 0);
    for (int n = 0; n < 40000; ++n) {
        uint32_t width = 1u << (rng() % 3);
        uint32_t o = rng() % (0x10000 - width + 1);
        uint32_t v = rng();
        if (width == 1) zn::store8(ram(o), v);
        if (width == 2) zn::store16(ram(o), v);
        if (width == 4) zn::store32(ram(o), v);
        for (uint32_t i = 0; i < width; ++i) model[o + i] = uint8_t(v >> (8 * (width - 1 - i)));
    }
    for (auto& b : machine.vdp.vram) b = uint8_t(rng());
    for (int i = 0; i < 64; ++i) machine.vdp.cram[i] = uint16_t(rng());
    for (int i = 0; i < 40; ++i) machine.vdp.vsram[i] = uint16_t(rng());
    machine.vdp.cram[0] = 0x0FFF;
    machine.vdp.vsram[39] = 0xFFFF;

    export_image(image.data());

    EXPECT_EQ(std::memcmp(image.data(), model.data(), 0x10000), 0);
    EXPECT_EQ(std::memcmp(image.data() + 0x10000, machine.vdp.vram, 0x10000), 0);
    for (int i = 0; i < 64; ++i) {
        uint16_t w = machine.vdp.cram[i] & 0x0EEE;
        EXPECT_EQ(image[0x20000 + 2 * i], w >> 8) << i;
        EXPECT_EQ(image[0x20000 + 2 * i + 1], w & 0xFF) << i;
    }
    for (int i = 0; i < 40; ++i) {
        uint16_t w = machine.vdp.vsram[i] & 0x07FF;
        EXPECT_EQ(image[0x20080 + 2 * i], w >> 8) << i;
        EXPECT_EQ(image[0x20080 + 2 * i + 1], w & 0xFF) << i;
    }
    EXPECT_EQ(image[0x20000], 0x0E);
    EXPECT_EQ(image[0x20001], 0xEE);
    EXPECT_EQ(image[0x200CE], 0x07);
    EXPECT_EQ(image[0x200CF], 0xFF);
    for (size_t i = kExportImageSize; i < image.size(); ++i) EXPECT_EQ(image[i], 0xCC) << "past the image";
}

TEST_F(ExportImage, ColdStart) {
    export_image(image.data());
    for (uint32_t o = 0; o < 0x10000; ++o) ASSERT_EQ(image[o], 0) << o;
    // With no cells every word and long an exporter reads takes the slow
    // path: 995 of them over the whole table; bytes and records cost none.
    EXPECT_EQ(zn::slow_loads, 995u);
    EXPECT_EQ(zn::slow_stores, 0u);
    char json[400];
    int n = export_json(json, sizeof json);
    const char* expected =
        "{\"native_bytes\": 65536, \"copied_bytes\": 0, \"video_bytes\": 65744, \"globals\": 549, "
        "\"globals_native\": 549, \"global_bytes\": 14851, \"globals_unsized\": 36, \"exports\": 1, "
        "\"selftest\": null}";
    EXPECT_STREQ(json, expected);
    EXPECT_EQ(n, int(std::strlen(expected)));
    export_image(image.data());
    EXPECT_EQ(export_stats.exports, 2u);
    EXPECT_EQ(export_stats.global_bytes, 14851u);
}

TEST_F(ExportImage, JsonBeforeAnyImageAndCutToTheBuffer) {
    char json[400];
    export_json(json, sizeof json);
    EXPECT_STREQ(json,
                 "{\"native_bytes\": 0, \"copied_bytes\": 0, \"video_bytes\": 0, \"globals\": 549, "
                 "\"globals_native\": 0, \"global_bytes\": 0, \"globals_unsized\": 0, \"exports\": 0, "
                 "\"selftest\": null}");
    char small[8];
    int n = export_json(small, sizeof small);
    EXPECT_STREQ(small, "{\"nativ");
    EXPECT_EQ(n, int(std::strlen(json)));
    EXPECT_EQ(export_json(nullptr, 0), n);
}

// One variable of each kind over cells of mixed widths: the exporter writes
// exactly its variable's bytes in 68000 order (a record nothing), counts a
// slow load for every read whose width differs from the cell under it, and
// changes neither the cells nor the RAM.
TEST_F(ExportImage, EachKindOverMixedCells) {
    struct Case {
        const char* name;
        void (*setup)();
        uint64_t slow_loads;
        std::vector<uint8_t> bytes;  // expected, 68000 order; empty: untouched
    } cases[] = {
        {"g_ActionButtonMasks",  // bytes: a word cell, a long cell, a plain byte
         [] {
             zn::store16(ram(0xC7C0), 0x0102);
             zn::store32(ram(0xC7C2), 0x03040506);
             zn::store8(ram(0xC7C6), 0x07);
         },
         6, {1, 2, 3, 4, 5, 6, 7}},
        {"g_HalcyraB1PalCycles",  // words over a word cell, bytes, a long cell, a word cell, bytes
         [] {
             zn::store16(ram(0xC51A), 0x1111);
             zn::store8(ram(0xC51C), 0x22);
             zn::store8(ram(0xC51D), 0x23);
             zn::store32(ram(0xC51E), 0x33343536);
             zn::store16(ram(0xC522), 0x4444);
             zn::store8(ram(0xC524), 0x55);
             zn::store8(ram(0xC525), 0x56);
         },
         4, {0x11, 0x11, 0x22, 0x23, 0x33, 0x34, 0x35, 0x36, 0x44, 0x44, 0x55, 0x56}},
        {"g_BigZealantDebris",  // one long over a long cell
         [] { zn::store32(ram(0xC526), 0xCAFEF00D); }, 0, {0xCA, 0xFE, 0xF0, 0x0D}},
        {"g_QuellanObj",  // one long over two word cells
         [] {
             zn::store16(ram(0xC548), 0xAAAA);
             zn::store16(ram(0xC54A), 0xBBBB);
         },
         1, {0xAA, 0xAA, 0xBB, 0xBB}},
        {"g_CollideSafeY",  // longs: a long at an odd place in its cells
         [] {
             zn::store16(ram(0xEE97), 0x1020);
             zn::store16(ram(0xEE99), 0x3040);
             zn::store16(ram(0xEE9B), 0x5060);
         },
         1, {0x20, 0x30, 0x40, 0x50}},
        {"g_TileHooks",  // 8 longs: seven long cells, one plain
         [] {
             for (uint32_t i = 0; i < 8; ++i)
                 if (i != 3) zn::store32(ram(0xC708 + 4 * i), 0x01000000u * (i + 1));
             zn::store8(ram(0xC714), 0x44);
         },
         1, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x44, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}},
        {"g_Player1",  // a record: nothing is read or written
         [] {
             zn::store16(ram(0xEAA8), 0x1234);
             zn::store32(ram(0xEAB0), 0x12345678);
         },
         0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zt::reset_game_memory();
        c.setup();
        const NamedGlobal* g = named_global_find(c.name);
        ASSERT_NE(g, nullptr);
        uint32_t at = g->address & 0xFFFF;
        std::vector<uint8_t> ram_before = ram_68k();
        std::vector<uint8_t> cells_before(zn::cell_map, zn::cell_map + 0x10000);
        std::fill(image.begin(), image.end(), 0xCC);
        uint64_t loads = zn::slow_loads, stores = zn::slow_stores;

        EXPECT_EQ(g->exporter(image.data()), zn::ram_base + 0x10000 + at);

        EXPECT_EQ(zn::slow_loads - loads, c.slow_loads);
        EXPECT_EQ(zn::slow_stores, stores);
        EXPECT_EQ(ram_68k(), ram_before);
        EXPECT_EQ(std::memcmp(zn::cell_map, cells_before.data(), 0x10000), 0);
        for (uint32_t i = 0; i < g->size; ++i)
            EXPECT_EQ(image[at + i], c.bytes.empty() ? 0xCC : c.bytes[i]) << "byte " << i;
        EXPECT_EQ(image[at - 1], 0xCC);
        EXPECT_EQ(image[at + g->size], 0xCC);
    }
}

TEST_F(ExportImage, PlaceCheckOfTheCheckedKinds) {
    // The first view shows the same bytes but is not the declared place.
    uint8_t* first_view = ram(0xC5A8);
    zn::store16(first_view, 0xBEEF);
    for (ExportKind kind : {ExportKind::byte_each, ExportKind::word_each, ExportKind::long_each})
        EXPECT_EXIT(export_global(kind, image.data(), first_view, 0x00FFC5A8, 4), testing::ExitedWithCode(5),
                    literal("[native] export: $FFC5A8 is not stored at its declared address in the arena\n"));
    for (ExportKind kind : {ExportKind::one_long, ExportKind::fixed_longs, ExportKind::record}) {
        EXPECT_EQ(export_global(kind, image.data(), first_view, 0x00FFC5A8, 4), first_view);
        if (kind != ExportKind::record) {
            EXPECT_EQ(image[0xC5A8], 0xBE);
        }
    }
}

TEST_F(ExportImage, StatisticsForBranchesAndStateFiles) {
    export_image(image.data());
    export_keep_stats(1);
    export_image(image.data());
    export_image(image.data());
    EXPECT_EQ(export_stats.exports, 3u);
    export_keep_stats(0);
    EXPECT_EQ(export_stats.exports, 1u);
    EXPECT_EQ(export_stats.global_bytes, 14851u);

    ExportStats before = export_stats;
    EXPECT_EQ(export_save_stats(nullptr, 1), 32);
    EXPECT_EQ(export_save_stats(nullptr, 0), 32);
    EXPECT_EQ(std::memcmp(&export_stats, &before, 32), 0);

    uint8_t block[32];
    EXPECT_EQ(export_save_stats(block, 1), 32);
    uint64_t exports;
    std::memcpy(&exports, block, 8);
    EXPECT_EQ(exports, 1u);
    export_stats = ExportStats{};
    EXPECT_EQ(export_save_stats(block, 0), 32);
    EXPECT_EQ(std::memcmp(&export_stats, &before, 32), 0);
}

TEST(ExportPutWords, MaskedAndBigEndian) {
    const uint16_t words[] = {0xFFFF, 0x1234, 0x0EEE};
    uint8_t out[8];
    std::memset(out, 0xCC, sizeof out);
    export_put_words(out, words, 3, 0x07FF);
    const uint8_t expected[] = {0x07, 0xFF, 0x02, 0x34, 0x06, 0xEE, 0xCC, 0xCC};
    EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
}

// The self-test is chosen once per process from the environment, so each
// case runs in a child process of its own.
class ExportSelfTest : public ExportImage {
protected:
    void TearDown() override { unsetenv("ZARN2_EXPORT_SELFTEST"); }
};

TEST_F(ExportSelfTest, ZeroesTheLastByteOfTheChosenVariable) {
    struct Case {
        const char* value;
        uint32_t zeroed;
        const char* json;
        const char* notice;
    } cases[] = {
        {"1", 0xC5A9, "\"selftest\": \"g_TextWinTop+1\"",
         "[export] SELF-TEST: the image's byte $FFC5A9 (last of g_TextWinTop) is zeroed at every sync point\n"},
        {"g_Player1", 0xEB63, "\"selftest\": \"g_Player1+187\"",
         "[export] SELF-TEST: the image's byte $FFEB63 (last of g_Player1) is zeroed at every sync point\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("ZARN2_EXPORT_SELFTEST", c.value, 1);
        EXPECT_EXIT(
            {
                std::memset(zn::ram_base, 0x5A, 0x10000);
                export_image(image.data());
                export_image(image.data());
                char json[400];
                export_json(json, sizeof json);
                bool ok = image[c.zeroed] == 0 && image[c.zeroed - 1] == 0x5A && image[c.zeroed + 1] == 0x5A &&
                          std::strstr(json, c.json) != nullptr;
                std::fprintf(stderr, ok ? "checked\n" : "wrong: %s\n", json);
                std::exit(ok ? 0 : 1);
            },
            testing::ExitedWithCode(0), "^" + literal(c.notice) + "checked\n$");
    }
}

TEST_F(ExportSelfTest, OffOrUnknown) {
    setenv("ZARN2_EXPORT_SELFTEST", "0", 1);
    EXPECT_EXIT(
        {
            std::memset(zn::ram_base, 0x5A, 0x10000);
            export_image(image.data());
            char json[400];
            export_json(json, sizeof json);
            bool ok = std::strstr(json, "\"selftest\": null}") && image[0xC5A9] == 0x5A;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");

    const char* message = "[native] ZARN2_EXPORT_SELFTEST=g_NoSuchThing: no such global in zarn2_globals.h\n";
    setenv("ZARN2_EXPORT_SELFTEST", "g_NoSuchThing", 1);
    EXPECT_EXIT(export_image(image.data()), testing::ExitedWithCode(5), "^" + literal(message) + "$");
    char json[400];
    EXPECT_EXIT(export_json(json, sizeof json), testing::ExitedWithCode(5), "^" + literal(message) + "$");
}

}  // namespace
