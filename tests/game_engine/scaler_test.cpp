// The sprite scaler: a job advanced frame by frame within its row budget,
// the destination's band layout (a shorter last band included), mirroring
// and transposing, clearing, the chunked mode's bands sent to VRAM, a pass
// suspended across a snapshot, the image drawn from a sprite frame and the
// scaled image shown as sprites.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "machine/state/digest.h"
#include "machine/machine_block.h"
#include "runner/state/state_registry.h"
#include "runtime/arena.h"
#include "tests/game_engine/sprite_fixture.h"

namespace {
namespace scaler_test {

using et::u16;
using et::u32;
using et::u8;
using zt::sprite_entry;

constexpr uint32_t kSource = 0xFFFF2000;
constexpr uint32_t kDest = 0xFFFF6000;
constexpr uint32_t kParams = 0xFFFF8000;
constexpr uint32_t kImage = 0xFFFF9000;
constexpr uint32_t kVram = 0x4000;
constexpr uint32_t kTable = 0x100000;

// A source pixel: a colour of 1-15 in both nibbles.
uint8_t colour(uint32_t x, uint32_t y) { return static_cast<uint8_t>((x + 3 * y) % 15 + 1); }

// Pixel (x, y) of a tile buffer of `cols` tile columns and `rows` tile
// rows in the scaler's layout: bands of up to 4 tile rows, each band's
// tiles down each column first, 4 bytes a tile row, left pixel high.
uint32_t buffer_pixel(const std::function<uint8_t(uint32_t)>& byte, uint32_t cols, uint32_t rows, uint32_t x,
                      uint32_t y) {
    const uint32_t band = y / 32, h = std::min(rows - 4 * band, 4u);
    const uint32_t at = band * cols * 4 * 32 + ((x / 8) * h + (y % 32) / 8) * 32 + (y % 8) * 4 + (x % 8) / 2;
    return x % 2 ? byte(at) & 15 : byte(at) >> 4;
}

class Scaler : public et::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        et::vdp_mode5();
        et::set16(g_VdpReg1, 0x8124);
        et::set32(g_HeapTop, 0x00FF0000);
        for (uint32_t y = 0; y < 128; ++y)
            for (uint32_t x = 0; x < 96; ++x) et::set8(kSource + 96 * y + x, colour(x, y) * 0x11);
        fill_dest(0xEE);
    }
    static void fill_dest(uint8_t value) {
        for (uint32_t i = 0; i < 8192; ++i) et::set8(kDest + i, value);
    }
    static void start(const zt::ScalerParams& p) {
        p.place(kParams);
        ASSERT_NE(Scaler_StartJob(zn::host(kParams), nullptr, zn::host(kSource), zn::host(kDest), kVram), nullptr);
        EXPECT_EQ(u8(g_ScalerReady), 255u);
    }
    static int run_to_end() {
        int frames = 0;
        do {
            Scaler_Step();
            ++frames;
        } while (u8(g_ScalerReady) != 0 && frames < 1000);
        return frames;
    }
    static uint32_t dest(const zt::ScalerParams& p, uint32_t x, uint32_t y) {
        return buffer_pixel([](uint32_t at) { return u8(kDest + at); }, p.tile_cols, p.tile_rows, x, y);
    }
    static std::vector<int16_t> line_words(uint32_t line, uint32_t n) {
        std::vector<int16_t> out;
        for (uint32_t i = 0; i < n; ++i) out.push_back(static_cast<int16_t>(u16(u32(g_ScalerLine0 + 4 * line) + 2 * i)));
        return out;
    }
};

// +28 rows a frame: 5 rows at 2 a frame take three frames; at 5 a frame the
// budget runs out on the last row, so the pass is suspended once and its
// clearing happens in the second frame.
TEST_F(Scaler, TheBudgetSpreadsAPassOverFrames) {
    zt::ScalerParams p = zt::ScalerParams::same_size(8, 5);
    p.src_width = 96;
    p.budget = 2;
    p.clear_mode = 0;
    start(p);
    const auto row_drawn = [&](uint32_t y) { return dest(p, 0, y) == colour(0, y); };
    std::vector<int> ready;
    std::vector<bool> row2, row4;
    for (int frame = 0; frame < 3; ++frame) {
        Scaler_Step();
        ready.push_back(u8(g_ScalerReady));
        row2.push_back(row_drawn(2));
        row4.push_back(row_drawn(4));
    }
    EXPECT_EQ(ready, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(row2, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(row4, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(u32(g_ScalerResumePC), 0x1FD480u);

    fill_dest(0xEE);
    p.budget = 5;
    p.clear_mode = 2;  // rows 5-7 cleared after the image
    start(p);
    Scaler_Step();
    EXPECT_EQ(u8(g_ScalerReady), 1u);
    EXPECT_TRUE(row_drawn(4));
    EXPECT_EQ(dest(p, 0, 5), 0xEu);
    Scaler_Step();
    EXPECT_EQ(u8(g_ScalerReady), 0u);
    for (uint32_t y = 5; y < 8; ++y) EXPECT_EQ(dest(p, 3, y), 0u) << y;
}

// At scale 1 the selected pixels are copied unchanged; mirrored, the last
// selected column is read twice (column steps 0, -1, -1, ...); transposed,
// destination columns walk the source's rows.
TEST_F(Scaler, SameSizeCopiesAndMirrors) {
    struct Case {
        const char* what;
        uint8_t mirror_x, mirror_y, transpose;
        std::function<std::pair<uint32_t, uint32_t>(uint32_t, uint32_t)> source;  // of destination (x, y)
    };
    const Case cases[] = {
        {"plain", 0, 0, 0, [](uint32_t x, uint32_t y) { return std::pair{3 + x, 2 + y}; }},
        {"mirror x", 1, 0, 0, [](uint32_t x, uint32_t y) { return std::pair{x ? 3 + 8 - (x - 1) : 11, 2 + y}; }},
        {"mirror y", 0, 1, 0, [](uint32_t x, uint32_t y) { return std::pair{3 + x, 2 + 8 - y}; }},
        {"transpose", 0, 0, 1, [](uint32_t x, uint32_t y) { return std::pair{3 + y, 2 + x}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zt::ScalerParams p = zt::ScalerParams::same_size(9, 9);
        p.src_width = 96;
        p.src_height = 128;
        p.first_col = 3;
        p.first_row = 2;
        p.mirror_x = c.mirror_x;
        p.mirror_y = c.mirror_y;
        p.transpose = c.transpose;
        fill_dest(0xEE);
        start(p);
        EXPECT_EQ(run_to_end(), 1);
        for (uint32_t y = 0; y < 16; ++y) {
            for (uint32_t x = 0; x < 16; ++x) {
                const auto [sx, sy] = c.source(x, y);
                const uint32_t want = x < 9 && y < 9 ? colour(sx, sy) : 0;  // clear mode 1: the rest is 0
                ASSERT_EQ(dest(p, x, y), want) << x << "," << y;
            }
        }
        if (c.mirror_x) {
            EXPECT_EQ(line_words(0, 4), (std::vector<int16_t>{0, -1, -1, -1}));
        }
    }
}

// Other scales: 16 columns into 8 read every second column, 4 rows into 8
// read each row twice.
TEST_F(Scaler, StepsOfOtherScales) {
    zt::ScalerParams p = zt::ScalerParams::same_size(8, 8);
    p.src_width = 96;
    p.cols = 16;
    p.rows = 4;
    start(p);
    run_to_end();
    EXPECT_EQ(line_words(0, 8), (std::vector<int16_t>{2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(line_words(1, 8), (std::vector<int16_t>{0, 96, 0, 96, 0, 96, 0, 96}));
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) ASSERT_EQ(dest(p, x, y), colour(2 * x, y / 2)) << x << "," << y;
}

// Clear mode 2: each row's image bytes, then zero bytes up to the tile
// grid's width (21 pixels in 3 tile columns: 11 image bytes, the last one
// half image, and 1 zero byte), then zero rows below the image.
TEST_F(Scaler, ClearModeTwoPadsRowsAndClearsTheRest) {
    zt::ScalerParams p = zt::ScalerParams::same_size(21, 12);
    p.src_width = 96;
    p.tile_rows = 2;
    p.clear_mode = 2;
    start(p);
    run_to_end();
    EXPECT_EQ(u16(g_ScalerOffsetX), 1u);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 24; ++x) {
            ASSERT_EQ(dest(p, x, y), y < 12 && x < 21 ? colour(x, y) : 0u) << x << "," << y;
        }
    }
}

// A last band shorter than 4 tile rows has its own byte steps: 36 rows in
// 2 x 5 tiles put rows 32-35 and the cleared rows 36-39 in a band one tile
// tall, whose tile columns are 32 bytes apart, and nothing past the 10 tiles.
TEST_F(Scaler, TheLastShorterBandStepsByItsOwnHeight) {
    zt::ScalerParams p = zt::ScalerParams::same_size(16, 36);
    p.src_width = 96;
    p.clear_mode = 2;
    ASSERT_EQ(p.tile_cols, 2u);
    ASSERT_EQ(p.tile_rows, 5u);
    start(p);
    run_to_end();
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(dest(p, x, y), y < 36 ? colour(x, y) : 0u) << x << "," << y;
    for (uint32_t at = 10 * 32; at < 8192; ++at) ASSERT_EQ(u8(kDest + at), 0xEEu) << at;
}

// Chunked: every finished band goes to VRAM at once; 40 rows are rows 0-31
// as the first band, then rows 32-39 and 24 cleared rows as the second,
// both sent through the one band's buffer.
TEST_F(Scaler, ChunkedBandsGoToVram) {
    zt::ScalerParams p = zt::ScalerParams::same_size(16, 40);
    p.src_width = 96;
    p.tile_rows = 8;
    p.chunked = 1;
    p.clear_mode = 0;
    start(p);
    EXPECT_EQ(run_to_end(), 1);
    const auto vram = [](uint32_t at) { return machine.vdp.vram[kVram + at]; };
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(buffer_pixel(vram, 2, 8, x, y), y < 40 ? colour(x, y) : 0u) << x << "," << y;
    EXPECT_EQ(u16(g_ScalerVramCursor), kVram + 512);
    EXPECT_EQ(machine.vdp.vram[kVram + 512], 0u);
}

// The step tables are kept for a job of the same size and table key, and
// rebuilt when only the table key changes.  (The entry changed here, the
// step after the last row, draws nothing.)
TEST_F(Scaler, ANewTableKeyRebuildsTheStepTables) {
    zt::ScalerParams p = zt::ScalerParams::same_size(16, 16);
    p.src_width = 96;
    start(p);
    run_to_end();
    const uint32_t last_step = u32(g_ScalerLine4) + 2 * 15;
    EXPECT_EQ(u16(last_step), 2 * 128 - 124u);
    et::set16(last_step, 0x5555);
    start(p);
    run_to_end();
    EXPECT_EQ(u16(last_step), 0x5555u);
    p.table_key = 2;
    start(p);
    run_to_end();
    EXPECT_EQ(u16(last_step), 2 * 128 - 124u);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(dest(p, x, y), colour(x, y)) << x << "," << y;
}

// A packed source (two pixels a byte) gives the same image, unpacked first
// when a one-byte-per-pixel buffer is given, else row by row.
TEST_F(Scaler, PackedSources) {
    constexpr uint32_t kPacked = 0xFFFFA000, kUnpacked = 0xFFFFA800;
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 20; x += 2) et::set8(kPacked + 10 * y + x / 2, colour(x, y) << 4 | colour(x + 1, y));
    zt::ScalerParams p = zt::ScalerParams::same_size(20, 12);
    p.place(kParams);
    for (bool unpacked : {true, false}) {
        SCOPED_TRACE(unpacked);
        fill_dest(0xEE);
        Scaler_StartJob(zn::host(kParams), zn::host(kPacked), unpacked ? zn::host(kUnpacked) : nullptr,
                        zn::host(kDest), kVram);
        EXPECT_EQ(u8(g_ScalerHalfWidth), unpacked ? 0u : 255u);
        EXPECT_EQ(u32(g_ScalerSrcA), unpacked ? 0u : kPacked);
        run_to_end();
        for (uint32_t y = 0; y < 12; ++y)
            for (uint32_t x = 0; x < 20; ++x) ASSERT_EQ(dest(p, x, y), colour(x, y)) << x << "," << y;
    }
    EXPECT_EQ(u8(kUnpacked + 1), colour(1, 0) * 0x11u);
}

// Everything a suspended pass needs is in game memory: a snapshot taken
// between two frames of a pass, put back after another job has run, ends
// in the same image and the same state digest as the pass run through.
TEST_F(Scaler, ASnapshotInTheMiddleOfAPassResumesIt) {
    zt::ScalerParams p = zt::ScalerParams::same_size(40, 60);
    p.src_width = 96;
    p.first_col = 5;
    p.cols = 80;
    p.mirror_x = 1;
    p.clear_mode = 2;
    p.tile_cols = 6;
    p.tile_rows = 9;
    p.budget = 7;
    const auto image = [] {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < 6 * 9 * 32; ++i) out.push_back(static_cast<uint8_t>(u8(kDest + i)));
        return out;
    };
    start(p);
    EXPECT_EQ(run_to_end(), 9);
    const std::vector<uint8_t> whole = image();
    const uint64_t digest = machine_digest();

    SetUp();
    state_registry_reset();
    zn::register_arena();
    start(p);
    Scaler_Step();
    Scaler_Step();
    Snapshot middle;
    state_snapshot(middle);
    zt::ScalerParams other = zt::ScalerParams::same_size(24, 24);
    other.budget = 3;
    start(other);
    run_to_end();
    state_restore(middle, nullptr);
    EXPECT_EQ(run_to_end(), 7);
    EXPECT_EQ(image(), whole);
    EXPECT_EQ(machine_digest(), digest);
    state_registry_reset();
}

// ScalerImage from a sprite frame: the box's size (an odd width rounded
// up), cleared; each piece's tiles pixel by pixel, 0 transparent, later
// pieces over earlier ones; mirrored pieces from their far corner; pixels
// outside the box left out.
TEST_F(Scaler, FrameImages) {
    std::vector<uint8_t> tile(32);
    for (uint32_t i = 0; i < 32; ++i) tile[i] = static_cast<uint8_t>(i % 4 == 0 ? 0x12 : i % 4 == 1 ? 0x30 : 0x00);
    std::vector<uint8_t> solid(32, 0x55);
    zt::FrameTable t(24);
    t.frame({.left = -15, .top = -8, .right = 16, .bottom = 8,
             .pieces = {{.dx = -15, .dy = -8, .size = 0x0, .tiles = solid},
                        {.dx = -15, .dy = -8, .size = 0x0, .tiles = tile},
                        {.dx = 12, .dy = 4, .size = 0x0, .tiles = solid},
                        {.dx = 8, .dy = 0, .size = 0x0, .flips = 0x1800, .tiles = tile}}});
    t.frame({.left = 0, .top = 0, .right = 6, .bottom = 3});
    t.place(kTable);
    for (uint32_t i = 0; i < 38 + 600; ++i) et::set8(kImage + i, 0xAA);
    Scaler_FrameParams(zn::host(kTable), 0, zn::host(kImage));
    EXPECT_EQ(u8(kImage + 2), 0u);
    EXPECT_EQ(u8(kImage + 3), 0u);
    EXPECT_EQ(u8(kImage + 4), 32u);
    EXPECT_EQ(u8(kImage + 5), 16u);
    EXPECT_EQ(u8(kImage + 6), 0xAAu);
    const auto row = [](uint32_t x, uint32_t y, uint32_t n) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < n; ++i) out.push_back(u8(kImage + 38 + 32 * y + x + i));
        return out;
    };
    // The second piece's rows (1 2 3 0 0 0 0 0) over the first's 5s.
    EXPECT_EQ(row(0, 0, 5), (std::vector<uint32_t>{0x11, 0x22, 0x33, 0x55, 0x55}));
    // The third reaches 3 columns and 4 rows past the box: only its part
    // inside is drawn.  The fourth, mirrored both ways over it, has its
    // first row's pixels at the bottom row, from the right.
    EXPECT_EQ(row(22, 15, 10), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0x55, 0x33, 0x22, 0x11, 0x55}));
    EXPECT_EQ(row(22, 12, 10), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0x55, 0x33, 0x22, 0x11, 0x55}));
    EXPECT_EQ(row(22, 11, 10), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0x33, 0x22, 0x11, 0}));
    EXPECT_EQ(row(23, 8, 8), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0x33, 0x22, 0x11}));
    EXPECT_EQ(row(0, 13, 3), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(u8(kImage + 38 + 32 * 16), 0xAAu);

    for (uint32_t i = 0; i < 38 + 600; ++i) et::set8(kImage + i, 0xAA);
    Scaler_FrameParams(zn::host(kTable), 1, zn::host(kImage));
    EXPECT_EQ(u8(kImage + 4), 6u);
    EXPECT_EQ(u8(kImage + 5), 3u);
    for (uint32_t i = 0; i < 18; ++i) EXPECT_EQ(u8(kImage + 38 + i), 0u) << i;
    EXPECT_EQ(u8(kImage + 38 + 18), 0xAAu);
}

// The scaled image as sprites: bands of up to 4 tile rows, sprites up to 4
// cells wide, tiles following the bands' tiles; sprites off the view left
// out with their tiles counted; a full list ends it with $FFFF.
TEST_F(Scaler, TheImageAsSprites) {
    zt::ScalerParams p;
    p.tile_cols = 6;
    p.tile_rows = 6;
    p.place(g_ScalerParams.address);
    et::set16(g_ScalerVram, 0x2000);  // tile $100
    open_frame(1);
    EXPECT_EQ(Scaler_EmitSprites(20, 30, 2, 1), 4u);
    const uint32_t base = 0xC100;  // priority, palette 2
    const zt::SpriteEntryView want[] = {{158, 0xF, 2, base, 148},
                                        {158, 0x7, 3, base + 16, 180},
                                        {190, 0xD, 4, base + 24, 148},
                                        {190, 0x5, 5, base + 32, 180}};
    for (uint32_t i = 0; i < 4; ++i) {
        const zt::SpriteEntryView e = sprite_entry(et::kMainList, 1 + i);
        EXPECT_EQ((std::vector<uint32_t>{e.y, e.size, e.link, e.attribute, e.x}),
                  (std::vector<uint32_t>{want[i].y, want[i].size, want[i].link, want[i].attribute, want[i].x}))
            << i;
    }

    open_frame(1);
    EXPECT_EQ(Scaler_EmitSprites(20, -33, 0, 0), 2u);
    EXPECT_EQ(sprite_entry(et::kMainList, 1).y, 127u);
    EXPECT_EQ(sprite_entry(et::kMainList, 1).attribute, 0x100u + 24);
    open_frame(1);
    EXPECT_EQ(Scaler_EmitSprites(20, -32, 0, 0), 4u);

    open_frame(80);
    EXPECT_EQ(Scaler_EmitSprites(20, 30, 0, 0), 0xFFFFu);
    EXPECT_EQ(dropped(), 1u);
    EXPECT_EQ(sprite_entry(et::kMainList, 80).x, 0u);
    EXPECT_EQ(u16(g_SprIndex), 79u);
}

}  // namespace scaler_test
}  // namespace
