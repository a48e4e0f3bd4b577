// Planes, scrolling, the window, the wide view and interlace, each proved
// by a golden picture and by pixels worked out by hand from the fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "machine/vdp/vdp_render.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

using vt::colour;
using vt::name;
using vt::vdp;

constexpr uint16_t kPlaneA = 0xC000, kPlaneB = 0xE000, kWindow = 0xB000;

class Planes : public ::testing::Test {
protected:
    void SetUp() override {
        vt::reset_machine();
        vt::distinct_palette();
        for (int pen = 1; pen <= 15; ++pen) vt::fill_tile(pen, pen);
    }
    // Plane cell (cx, cy) shows a solid tile of pen 1 + cx % 15 in palette
    // line (cy + line_shift) % 4, so a pixel's colour tells which cell it is.
    static void checker(uint16_t table, int cells_wide, int cells_high, int line_shift,
                        int every = 1) {
        for (int cy = 0; cy < cells_high; ++cy)
            for (int cx = 0; cx < cells_wide; ++cx)
                if (cx % every == 0)
                    vt::put_name(table, cells_wide, cx, cy,
                                 name(1 + cx % 15, (cy + line_shift) % 4));
    }
    static int cell_colour(int cx, int cy, int line_shift = 0) {
        return ((cy + line_shift) % 4) * 16 + 1 + cx % 15;
    }
};

TEST_F(Planes, PerLineScrollAndFlips) {
    vt::standard_mode(true);
    vdp().regs[11] = 0x03;                       // per-line horizontal scroll
    checker(kPlaneB, 64, 32, 0);
    // Tile 20: the left half is pen (row + 1), the right half transparent.
    const char* rows[8] = {"11110000", "22220000", "33330000", "44440000",
                           "55550000", "66660000", "77770000", "88880000"};
    vt::put_tile(20, rows);
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 2; cx < 64; cx += 8)
            vt::put_name(kPlaneA, 64, cx, cy, name(20, 2, false, cy % 2 == 1, cy % 4 >= 2));
    for (int y = 0; y < 224; ++y) vt::put_hscroll(y, y, (-2 * y) & 0x3FF);
    vt::put_vscroll(0, 3);
    vt::put_vscroll(1, 8);

    vt::Picture p = vt::render_picture();
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 224);
    // Plane B at (x, y): column x + 2y, row y + 8.  Plane A: column x - y,
    // row y + 3; its cells 2, 10, 18 ... are tile 20, flipped by their row.
    EXPECT_EQ(p.at(0, 0), colour(cell_colour(0, 1)));       // B cell (0, 1)
    EXPECT_EQ(p.at(17, 0), colour(32 + 4));                  // A column 1, row 3: pen 4
    EXPECT_EQ(p.at(20, 0), colour(cell_colour(2, 1)));      // A column 4 is transparent
    EXPECT_EQ(p.at(25, 10), colour(cell_colour(5, 2)));     // B column 45, row 18
    EXPECT_EQ(p.at(30, 10), colour(32 + 6));                 // A h-flipped: column 4 shows 3
    EXPECT_EQ(p.at(37, 20), colour(32 + 1));                 // A v-flipped: row 7 shows row 0
    EXPECT_EQ(p.at(40, 20), colour(cell_colour(10, 3)));
    EXPECT_EQ(p.at(216, 200), colour(cell_colour(13, 26)));  // A flipped, transparent half
    EXPECT_EQ(p.at(223, 200), colour(32 + 4));
    EXPECT_TRUE(vt::matches_golden(p, "planes_line_scroll"));
}

TEST_F(Planes, BandScrollAndTwoCellColumns) {
    vt::standard_mode(false);
    vdp().regs[11] = 0x06;                       // 8-line bands, 2-cell columns
    checker(kPlaneB, 64, 32, 0);
    checker(kPlaneA, 64, 32, 2, 4);
    for (int y = 0; y < 224; ++y) {
        if (y % 8 == 0) vt::put_hscroll(y, 3 * (y / 8), 5 * (y / 8));
        else vt::put_hscroll(y, 100, 100);       // never read in band mode
    }
    for (int c = 0; c < 20; ++c) {
        vt::put_vscroll(2 * c, 2 * c);
        vt::put_vscroll(2 * c + 1, 3 * c);
    }

    vt::Picture p = vt::render_picture();
    ASSERT_EQ(p.width, 256);
    // Band b = y / 8 scrolls A by 3b and B by 5b; column c = x / 16 scrolls
    // A down by 2c and B by 3c.  A has cells only where cx % 4 == 0.
    EXPECT_EQ(p.at(0, 0), colour(cell_colour(0, 0, 2)));
    EXPECT_EQ(p.at(8, 0), colour(cell_colour(1, 0)));
    EXPECT_EQ(p.at(8, 7), colour(cell_colour(1, 0)));
    EXPECT_EQ(p.at(8, 8), colour(cell_colour(0, 1, 2)));     // the next band's entry
    EXPECT_EQ(p.at(40, 12), colour(cell_colour(4, 2, 2)));   // A column 37, row 16
    EXPECT_EQ(p.at(50, 12), colour(cell_colour(5, 2)));      // B column 45, row 18
    EXPECT_EQ(p.at(255, 100), colour(cell_colour(24, 18)));  // B column 195, row 145
    EXPECT_TRUE(vt::matches_golden(p, "band_and_column_scroll"));
}

TEST_F(Planes, WindowBands) {
    vt::standard_mode(true);
    vdp().regs[7] = 10;
    vdp().regs[17] = 0x85;                       // window right of x = 80
    vdp().regs[18] = 0x04;                       // and on lines 0-31
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 64; ++cx) {
            vt::put_name(kWindow, 64, cx, cy, name(2 + cx % 10, 3));
            vt::put_name(kPlaneA, 64, cx, cy, name(1 + cy % 15, 1));
        }
    vt::put_hscroll(0, 4, 0);
    vt::put_vscroll(0, 16);                      // scrolls plane A, never the window

    vt::Picture p = vt::render_picture();
    EXPECT_EQ(p.at(0, 0), colour(48 + 2));                   // window cell 0
    EXPECT_EQ(p.at(85, 31), colour(48 + 2));                 // window cell 10
    EXPECT_EQ(p.at(319, 5), colour(48 + 2 + 9));             // window cell 39
    EXPECT_EQ(p.at(79, 32), colour(16 + 7));                 // plane A row 48: cell row 6
    EXPECT_EQ(p.at(80, 32), colour(48 + 2));
    EXPECT_EQ(p.at(319, 223), colour(48 + 2 + 9));
    EXPECT_TRUE(vt::matches_golden(p, "window"));

    // In 40-cell mode bit 0 of the window's base register is ignored.
    vdp().regs[3] = 0x2D;
    EXPECT_EQ(vt::render_picture().pixels, p.pixels);
}

// The window's table lies on a $1000 boundary in 40-cell mode and on a $800
// boundary in 32-cell mode: register 3's lower bits are ignored.
TEST_F(Planes, WindowTableBase) {
    const struct { bool wide; uint8_t reg3; int pen; } cases[] = {
        {true, 0x28, 1},  {true, 0x29, 1},  {true, 0x2A, 1},  {true, 0x2B, 1},
        {false, 0x28, 1}, {false, 0x29, 1}, {false, 0x2A, 3}, {false, 0x2B, 3},
    };
    for (const auto& c : cases) {
        SetUp();
        vt::standard_mode(c.wide);
        vdp().regs[3] = c.reg3;
        vdp().regs[18] = 0x1F;                   // the window on every line
        // Cell (0, 0) of a table at $A000, $A400 and $A800: pens 1, 2, 3.
        for (int k = 0; k < 3; ++k) vt::put_name(static_cast<uint16_t>(0xA000 + k * 0x400), 64, 0, 0, name(1 + k, 0));
        uint8_t line[512];
        vdp_render_line(&vdp(), 0, line);
        EXPECT_EQ(line[0], c.pen) << "wide " << c.wide << " register 3 = " << int(c.reg3);
    }
}

// Horizontal scroll mode 1 reads the entry of line AND 7: the first eight
// lines' entries repeat down the screen.
TEST_F(Planes, HscrollMode1RepeatsTheFirstEightEntries) {
    vt::standard_mode(false);
    vdp().regs[11] = 0x01;
    checker(kPlaneB, 64, 32, 0);
    // Entry e (e < 8) scrolls plane B left by 8e pixels: screen x 0 shows cell e.
    for (int y = 0; y < 224; ++y) vt::put_hscroll(y, 0, y < 8 ? (-8 * y) & 0x3FF : 0);
    vt::Picture p = vt::render_picture();
    for (int y : {0, 3, 7, 8, 11, 100, 223})
        EXPECT_EQ(p.at(0, y), colour(cell_colour(y & 7, y / 8))) << "line " << y;
}

TEST_F(Planes, WideViewMarginsAndMinimumWidth) {
    vt::standard_mode(true);
    vdp().regs[7] = 7;
    vdp().regs[11] = 0x04;                       // 2-cell column scroll
    vdp().regs[17] = 0x02;                       // window left of x = 32
    checker(kPlaneA, 64, 32, 0);
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 64; ++cx) vt::put_name(kWindow, 64, cx, cy, name(2, 3));
    vt::put_vscroll(0, 8);                       // column 0 of plane A
    vt::put_vscroll(38, 16);                     // column 19 of plane A
    vt::fill_tile(60, 9);
    vt::put_sprite(0, -20, 50, 1, 1, 0, name(60, 1));

    vdp_set_side_margin(40);
    vt::Picture p = vt::render_picture();
    ASSERT_EQ(p.width, 400);
    // Buffer position 40 is screen x 0.  The margins show plane A (never the
    // window) with the vertical scroll of the nearest edge column.
    EXPECT_EQ(p.at(0, 0), colour(cell_colour(59, 1)));       // x -40: column 472, row 8
    EXPECT_EQ(p.at(40, 0), colour(48 + 2));                  // window
    EXPECT_EQ(p.at(72, 0), colour(cell_colour(4, 0)));       // x 32: plane A, no v-scroll
    EXPECT_EQ(p.at(399, 0), colour(cell_colour(44, 2)));     // x 359: column 19's scroll
    EXPECT_EQ(p.at(20, 50), colour(16 + 9));                 // a sprite in the left margin
    EXPECT_TRUE(vt::matches_golden(p, "wide_margins"));

    // A minimum width centres the line between fill columns: the bar colour
    // with bar fill, else the backdrop.
    vdp_set_min_width(480);
    vdp_set_bar_fill(1);
    vt::Picture q = vt::render_picture();
    ASSERT_EQ(q.width, 480);
    EXPECT_EQ(q.at(0, 0), 0xFF000000u);
    EXPECT_EQ(q.at(39, 100), 0xFF000000u);
    EXPECT_EQ(q.at(40, 0), p.at(0, 0));
    EXPECT_EQ(q.at(439, 0), p.at(399, 0));
    EXPECT_EQ(q.at(440, 0), 0xFF000000u);
    EXPECT_TRUE(vt::matches_golden(q, "wide_min_width"));
    vdp_set_bar_fill(0);
    EXPECT_EQ(vt::render_picture().at(479, 0), colour(7));

    // A margin wider than the buffer allows is cut to (512 - 320) / 2.
    vdp_set_min_width(0);
    vdp_set_side_margin(200);
    vt::Picture r = vt::render_picture();
    ASSERT_EQ(r.width, 512);
    EXPECT_EQ(r.at(96, 0), colour(48 + 2));
}

TEST_F(Planes, DisplayOffShowsBackdropAndFill) {
    vt::standard_mode(false);
    checker(kPlaneB, 64, 32, 0);
    vt::fill_tile(60, 9);
    vt::put_sprite(0, 0, 0, 1, 1, 0, name(60, 1));
    vt::put_sprite(1, 0, 0, 1, 1, 0, name(60, 1));   // would collide
    vdp().regs[1] &= ~0x40;
    vdp().regs[7] = 12;
    vdp_set_min_width(260);
    vdp_set_bar_fill(1);
    uint32_t tags[512];
    std::fill(tags, tags + 512, 0xDEADBEEF);
    vdp_set_tag_line(tags);
    uint8_t line[512];
    ASSERT_EQ(vdp_render_line(&vdp(), 0, line), 260);
    EXPECT_EQ(line[0], 192);
    EXPECT_EQ(line[1], 192);
    EXPECT_EQ(line[2], 12);
    EXPECT_EQ(line[257], 12);
    EXPECT_EQ(line[258], 192);
    EXPECT_EQ(tags[259], 0u);
    EXPECT_EQ(vdp().sprite_collision, 0);
}

TEST_F(Planes, InterlaceDoublesTheRowsWithTallCells) {
    vt::standard_mode(false);
    vdp().regs[12] = 0x06;                       // interlace mode 2
    vdp().regs[11] = 0x03;
    vdp().regs[16] = 0x00;                       // 32 x 32 cells
    std::memset(vdp().vram, 0, 64);              // tall tile 0 (empty plane A) transparent
    // Tall tile 2 (64 bytes): columns 0-3 pen (row % 15) + 1, 4-7 transparent.
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 4; ++b)
            vdp().vram[2 * 64 + r * 4 + b] = b < 2 ? static_cast<uint8_t>(((r % 15) + 1) * 0x11) : 0;
    std::memset(vdp().vram + 3 * 64, 0x99, 64);  // tall tile 3: pen 9
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 32; ++cx) vt::put_name(kPlaneB, 32, cx, cy, name(2, 1));
    for (int f = 0; f < 224; ++f) vt::put_hscroll(f, 0, f);
    // A sprite at Y = 256 + 20 covers rows 20-35 (one 16-row cell).
    uint16_t a = vdp_reg::sprite_table(vdp());
    vdp_vram_write_word(&vdp(), a, 256 + 20);
    vdp_vram_write_word(&vdp(), a + 2, 0x0000);
    vdp_vram_write_word(&vdp(), a + 4, name(3, 2));
    vdp_vram_write_word(&vdp(), a + 6, 128 + 50);

    vt::Picture p = vt::render_picture();
    ASSERT_EQ(p.height, 448);
    // Row y uses scroll entry y / 2 and cell row y % 16.
    EXPECT_EQ(p.at(4, 8), colour(16 + 9));
    EXPECT_EQ(p.at(4, 9), colour(16 + 10));
    EXPECT_EQ(p.at(3, 8), colour(0));            // column 255: transparent
    EXPECT_EQ(p.at(4, 10), colour(0));           // scrolled one further
    EXPECT_EQ(p.at(0, 15), colour(16 + 1));
    EXPECT_EQ(p.at(50, 20), colour(32 + 9));
    EXPECT_EQ(p.at(50, 35), colour(32 + 9));
    EXPECT_EQ(p.at(50, 36), colour(16 + 5));
    EXPECT_TRUE(vt::matches_golden(p, "interlace"));

    vdp().regs[1] |= 0x08;
    EXPECT_EQ(vdp_picture_height(), 480);
}

}  // namespace
