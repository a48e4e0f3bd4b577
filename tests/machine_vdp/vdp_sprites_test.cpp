// Sprites, priority, shadow and highlight, the per-line hook and the HD
// path, proved by golden pictures and by pixels worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/vdp/vdp_render.h"
#include "machine/machine_settings.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/busy_picture.h"

namespace {
namespace vdp_sprites_test {

using vt::colour;
using vt::name;
using vt::vdp;

constexpr uint16_t kPlaneA = 0xC000, kPlaneB = 0xE000;

class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        vt::reset_machine();
        vt::distinct_palette();
    }
    void TearDown() override { machine_settings.widescreen = 0; }
};

TEST_F(Sprites, ListOrderLimitsMaskingAndDots) {
    vt::standard_mode(false);                    // 32 cells: 16 sprites, 256 dots a line
    const int pens[][2] = {{30, 1}, {31, 2}, {32, 3}, {33, 4}, {34, 6}, {35, 7}, {38, 2},
                           {39, 3}, {40, 9}, {41, 10}, {42, 5}, {43, 11}, {44, 12}, {45, 13},
                           {46, 13}, {47, 13}, {48, 13}, {49, 14}, {50, 15}, {51, 15}};
    for (const auto& tp : pens) vt::fill_tile(tp[0], tp[1]);
    const char* left[8] = {"12345678", "12345678", "12345678", "12345678",
                           "12345678", "12345678", "12345678", "12345678"};
    const char* right[8] = {"9abcdef1", "9abcdef1", "9abcdef1", "9abcdef1",
                            "9abcdef1", "9abcdef1", "9abcdef1", "9abcdef1"};
    vt::put_tile(36, left);
    vt::put_tile(37, right);

    vt::put_sprite(0, 10, 10, 2, 2, 1, name(30, 1));          // tiles 30-33, column by column
    vt::put_sprite(1, 14, 14, 1, 1, 3, name(42, 2));          // under entry 0: hidden
    vt::put_sprite(3, 40, 10, 1, 1, 2, name(34, 1));          // linked before entry 2
    vt::put_sprite(2, 44, 10, 1, 1, 4, name(35, 1));
    vt::put_sprite(4, 60, 10, 2, 1, 5, name(36, 0, false, true));         // h-flip
    vt::put_sprite(5, 80, 10, 1, 2, 6, name(38, 0, false, false, true));  // v-flip
    for (int k = 6; k <= 22; ++k)                                         // 17 on line 100
        vt::put_sprite(k, 100 + 8 * (k - 6), 100, 1, 1, k + 1, name(k == 22 ? 41 : 40, 1));
    vt::put_sprite(23, 50, 150, 1, 1, 24, name(43, 1));
    vt::put_sprite(24, -128, 150, 1, 1, 25, name(43, 1));    // X = 0 after a sprite: masks
    vt::put_sprite(25, 70, 150, 1, 1, 26, name(43, 1));
    vt::put_sprite(26, -128, 170, 1, 1, 27, name(44, 1));    // X = 0 first: no masking
    vt::put_sprite(27, 90, 170, 1, 1, 28, name(44, 1));
    for (int k = 28; k <= 35; ++k)                            // 256 dots on lines 190-197
        vt::put_sprite(k, 32 * (k - 28), 190, 4, 1, k + 1, name(45, 1));
    vt::put_sprite(36, -128, 198, 1, 1, 37, name(49, 1));    // masks after the dot overflow
    vt::put_sprite(37, 100, 198, 1, 1, 38, name(49, 1));
    for (int k = 38; k <= 44; ++k)                            // 224 transparent dots
        vt::put_sprite(k, 32 * (k - 38), 210, 4, 1, k + 1, name(0, 1));
    vt::put_sprite(45, 0, 210, 3, 1, 46, name(0, 1));        // 248
    vt::put_sprite(46, 100, 210, 2, 1, 0, name(50, 1));      // cut to its first 8 columns

    vt::Picture p = vt::render_picture();
    const struct { int x, y, index; const char* what; } pixels[] = {
        {10, 10, 17, "2x2 top left: tile 30"},
        {10, 18, 18, "bottom left: tile 31"},
        {18, 10, 19, "top right: tile 32"},
        {25, 25, 20, "bottom right: tile 33"},
        {14, 14, 17, "the earlier sprite stays on top"},
        {44, 10, 22, "entry 3 comes before entry 2 in link order"},
        {48, 10, 23, "entry 2"},
        {60, 10, 1, "h-flip: last column of the right tile"},
        {61, 10, 15, "h-flip"},
        {68, 10, 8, "h-flip: last column of the left tile"},
        {75, 10, 1, "h-flip"},
        {80, 10, 3, "v-flip: the bottom tile on top"},
        {80, 18, 2, "v-flip"},
        {220, 100, 25, "16th sprite of the line"},
        {228, 100, 0, "17th sprite: not drawn"},
        {50, 150, 27, "before the masking sprite"},
        {70, 150, 0, "masked"},
        {90, 170, 28, "X = 0 first on its line masks nothing"},
        {100, 190, 29, "exactly 256 dots"},
        {100, 198, 0, "masked: the line before ran out of dots"},
        {100, 199, 30, "the line before did not"},
        {107, 210, 31, "the cut sprite's first column"},
        {108, 210, 0, "the cut columns"},
    };
    for (const auto& px : pixels)
        EXPECT_EQ(p.at(px.x, px.y), colour(px.index)) << px.what << " at " << px.x << "," << px.y;
    EXPECT_EQ(vdp().sprite_overflow, 1);
    EXPECT_EQ(vdp().sprite_collision, 1);
    EXPECT_TRUE(vt::matches_golden(p, "sprites"));

    // Lifted limits draw the 17th sprite and never flag an overflow.
    vdp().sprite_overflow = 0;
    vdp_set_unlimited_sprites(1);
    vt::Picture q = vt::render_picture();
    EXPECT_EQ(q.at(228, 100), colour(26));
    EXPECT_EQ(q.at(108, 210), colour(31));
    EXPECT_EQ(vdp().sprite_overflow, 0);
}

// A sprite just off either end of the line marks its positions occupied;
// the next line starts with them occupied, so the same sprite meets itself.
// Plane B's fine scroll s first clears the carried positions -16 + s .. -1
// and W .. W + s - 1 (W = 256 here).
TEST_F(Sprites, OffscreenOccupancyCarriesToTheNextLine) {
    struct Case {
        int x, fine_scroll;
        bool meets;
    };
    const Case cases[] = {
        {-8, 0, true},  {-8, 8, false},
        {-8, 9, true},                    // -7 .. -1 cleared: -8 still carried
        {256, 0, true}, {256, 8, false},  // W .. W + 7 cleared
        {256, 7, true},                   // W .. W + 6 cleared: W + 7 still carried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " fine scroll " << c.fine_scroll);
        vt::reset_machine();
        vt::standard_mode(false);
        vt::fill_tile(1, 1);
        vt::put_sprite(0, c.x, 0, 1, 1, 0, name(1, 1));
        vt::put_hscroll(0, 0, c.fine_scroll);
        uint8_t line[512];
        ASSERT_EQ(vdp_render_line(&vdp(), 0, line), 256);
        EXPECT_EQ(vdp().sprite_collision, 0);
        vdp_render_line(&vdp(), 1, line);
        EXPECT_EQ(vdp().sprite_collision, c.meets ? 1 : 0);
    }
}

// 27 cells across line 0, one per combination of sprite, plane A and plane
// B each absent, low or high: k = sprite * 9 + a * 3 + b.
void priority_scene() {
    vt::standard_mode(true);
    vdp().regs[7] = 0x3F;
    vt::fill_tile(1, 2);   // plane B: pen 2, palette 1 -> 18
    vt::fill_tile(2, 3);   // plane A: pen 3, palette 2 -> 35
    vt::fill_tile(3, 4);   // sprite: pen 4, palette 3 -> 52
    int entry = 0;
    for (int k = 0; k < 27; ++k) {
        int s = k / 9, a = (k / 3) % 3, b = k % 3;
        if (b) vt::put_name(kPlaneB, 64, k, 0, name(1, 1, b == 2));
        if (a) vt::put_name(kPlaneA, 64, k, 0, name(2, 2, a == 2));
        if (s) {
            vt::put_sprite(entry, 8 * k, 0, 1, 1, 0, name(3, 3, s == 2));
            if (entry > 0) {
                // link the previous entry to this one
                uint16_t prev = static_cast<uint16_t>(vdp_reg::sprite_table(vdp()) + (entry - 1) * 8 + 2);
                vdp_vram_write_word(&vdp(), prev, static_cast<uint16_t>(entry));
            }
            ++entry;
        }
    }
}

// Which layer each combination shows: '.' backdrop, 'B', 'A', 'S'.
constexpr char kTop[] = ".BB" "AAB" "AAA"  "SSB" "SSB" "AAA"  "SSS" "SSS" "SSS";

int layer_index(char layer) {
    switch (layer) {
    case 'B': return 18;
    case 'A': return 35;
    case 'S': return 52;
    default: return 0x3F;
    }
}

TEST_F(Sprites, PriorityOfEveryCombination) {
    priority_scene();
    vt::Picture p = vt::render_picture();
    for (int k = 0; k < 27; ++k)
        EXPECT_EQ(p.at(8 * k + 4, 4), colour(layer_index(kTop[k]))) << "combination " << k;
    EXPECT_TRUE(vt::matches_golden(p, "priority"));
}

struct FakeHd {
    uint32_t tags[512];
    int begins = 0, ends = 0, lines = 0, last_width = 0, end_lines = 0;
    uint8_t* layer2_index = nullptr;
    uint32_t* layer2_tag = nullptr;
    std::vector<std::vector<uint32_t>> row_tags;     // per output row
    std::vector<std::vector<uint8_t>> row_layer2;
    std::vector<std::vector<uint32_t>> row_layer2_tags;
};
FakeHd* fake = nullptr;

uint32_t* fake_begin(int lines, const uint8_t*, const uint32_t*) {
    ++fake->begins;
    fake->lines = lines;
    return fake->tags;
}
void fake_layers(uint8_t* index, uint32_t* tags) {
    fake->layer2_index = index;
    fake->layer2_tag = tags;
}
void fake_line(int, const uint32_t*, const uint32_t* tags, int width, const uint32_t*) {
    fake->row_tags.emplace_back(tags, tags + width);
    fake->row_layer2.emplace_back(fake->layer2_index, fake->layer2_index + width);
    fake->row_layer2_tags.emplace_back(fake->layer2_tag, fake->layer2_tag + width);
}
void fake_end(int width, int lines) {
    ++fake->ends;
    fake->last_width = width;
    fake->end_lines = lines;
}
// Bars: the first 4 columns black; column 5 painted with the colour it has.
void fake_bars(int, uint32_t* argb, int) {
    for (int x = 0; x < 4; ++x) argb[x] = 0xFF000000u;
    argb[5] = argb[5];
}

class HdPath : public Sprites {
protected:
    void SetUp() override {
        Sprites::SetUp();
        hd = FakeHd{};
        fake = &hd;
        static const VdpFrameHooks hooks = {fake_begin, fake_layers, fake_line, fake_end, fake_bars};
        vdp_set_frame_hooks(&hooks);
    }
    FakeHd hd;
};

uint32_t source(char layer, bool high) {
    switch (layer) {
    case 'B': return high ? vdp_tag::kPlaneBHigh : vdp_tag::kPlaneBLow;
    case 'A': return high ? vdp_tag::kPlaneAHigh : vdp_tag::kPlaneALow;
    case 'S': return vdp_tag::kSprite;
    default: return 0;
    }
}

TEST_F(HdPath, TagsAndSecondLayerFollowThePriorities) {
    priority_scene();
    vt::render_picture();
    ASSERT_EQ(hd.begins, 1);
    ASSERT_EQ(hd.ends, 1);
    EXPECT_EQ(hd.lines, 224);
    EXPECT_EQ(hd.end_lines, 224);
    EXPECT_EQ(hd.last_width, 320);
    ASSERT_EQ(hd.row_tags.size(), 224u);
    ASSERT_NE(hd.layer2_index, nullptr);

    // What lies under the top pixel where the top is plane A or a sprite
    // ('-' where no second layer is written).
    constexpr char kUnder[] = "---" ".B-" ".BB"  ".B-" "AA-" "SSB"  ".BB" "AAB" "AAA";
    for (int k = 0; k < 27; ++k) {
        int s = k / 9, a = (k / 3) % 3, b = k % 3;
        const bool high[] = {false, s == 2, a == 2, b == 2};   // by layer: -, S, A, B
        auto is_high = [&](char layer) { return layer == 'S' ? high[1] : layer == 'A' ? high[2] : high[3]; };
        uint32_t tag = hd.row_tags[4][8 * k + 4];
        EXPECT_EQ(tag & vdp_tag::kSourceMask, source(kTop[k], is_high(kTop[k]))) << "top of " << k;
        if (kTop[k] != '.') {
            // Tile, palette and the pixel's column and row in the tile.
            int tile = kTop[k] == 'B' ? 1 : kTop[k] == 'A' ? 2 : 3;
            int palette = kTop[k] == 'B' ? 1 : kTop[k] == 'A' ? 2 : 3;
            EXPECT_EQ(tag & 0x1FFFFF, uint32_t(tile | palette << 11 | 4 << 15 | 4 << 18)) << k;
        }
        if (kUnder[k] == '-') continue;
        EXPECT_EQ(hd.row_layer2[4][8 * k + 4], layer_index(kUnder[k])) << "under " << k;
        EXPECT_EQ(hd.row_layer2_tags[4][8 * k + 4] & vdp_tag::kSourceMask,
                  source(kUnder[k], is_high(kUnder[k])))
            << "under " << k;
    }
    // The outputs are taken away again at the frame's end.
    uint8_t line[512];
    std::memset(hd.tags, 0x55, sizeof hd.tags);
    vdp_render_line(&vdp(), 0, line);
    EXPECT_EQ(hd.tags[0], 0x55555555u);
}

TEST_F(HdPath, FlippedSpriteTagsAndBarsClearTags) {
    vt::standard_mode(false);
    const char* rows[8] = {"10000000", "01000000", "00100000", "00010000",
                           "00001000", "00000100", "00000010", "00000001"};
    vt::put_tile(7, rows);
    vt::fill_tile(9, 1);
    vt::put_sprite(0, 16, 0, 1, 1, 0, name(7, 2, false, true, true));
    for (int cx = 0; cx < 32; ++cx) vt::put_name(kPlaneB, 64, cx, 0, name(9, 1));
    machine_settings.widescreen = 1;
    vt::Picture p = vt::render_picture();
    // Both flips: screen (16, 0) shows the tile's column 7 of row 7.
    uint32_t tag = hd.row_tags[0][16];
    EXPECT_EQ(tag, vdp_tag::kSprite | 7u | 2u << 11 | 1u << 13 | 1u << 14 | 7u << 15 | 7u << 18);
    EXPECT_EQ(p.at(16, 0), colour(33));
    EXPECT_EQ(hd.row_tags[0][17] & vdp_tag::kSourceMask, vdp_tag::kPlaneBLow);
    // The bars changed columns 0-3: their tags are 0; column 5 kept its colour.
    EXPECT_EQ(p.at(0, 0), 0xFF000000u);
    EXPECT_EQ(hd.row_tags[0][3], 0u);
    EXPECT_NE(hd.row_tags[0][5], 0u);
}

TEST_F(HdPath, InterlacedPicturesHaveNoHdForm) {
    vt::standard_mode(false);
    vdp().regs[12] = 0x06;
    vt::render_picture();
    EXPECT_EQ(hd.begins, 0);
    EXPECT_EQ(hd.ends, 0);
    EXPECT_TRUE(hd.row_tags.empty());
}

TEST_F(Sprites, ShadowAndHighlight) {
    vt::standard_mode(false);
    vdp().regs[12] |= 0x08;
    vdp().regs[7] = 5;
    vt::fill_tile(1, 1);     // plane B pen 1, palette 0
    vt::fill_tile(2, 3);     // plane A pen 3, palette 0
    vt::fill_tile(3, 4);     // sprite pen 4 (palette 1: 20)
    vt::fill_tile(4, 15);    // shadow mark (palette 3)
    vt::fill_tile(5, 14);    // highlight mark (palette 3)
    vt::fill_tile(6, 13);    // an ordinary palette-3 colour
    const struct { uint16_t b, a, sprite; int expect; const char* what; } cells[] = {
        {name(1, 0), 0, 0, 1 + 64, "low plane: shadowed"},
        {name(1, 0, true), 0, 0, 1, "high plane: normal"},
        {name(1, 0), name(2, 0, true), 0, 3, "high plane A over low B"},
        {name(1, 0), 0, name(3, 1), 20 + 64, "low sprite over low plane"},
        {name(1, 0), 0, name(3, 1, true), 20, "high sprite"},
        {name(1, 0, true), 0, name(4, 3), 1, "low shadow mark over a high plane: no effect"},
        {name(1, 0), 0, name(5, 3), 1, "highlight mark over a shadowed pixel"},
        {name(1, 0, true), 0, name(5, 3), 1, "low highlight mark over a high plane: no effect"},
        {0, 0, 0, 5 + 64, "backdrop: shadowed"},
        {name(1, 0), 0, name(6, 3), 61 + 64, "palette 3 pen 13 draws"},
    };
    int entry = 0;
    for (int k = 0; k < 10; ++k) {
        if (cells[k].b) vt::put_name(kPlaneB, 64, k, 0, cells[k].b);
        if (cells[k].a) vt::put_name(kPlaneA, 64, k, 0, cells[k].a);
        if (cells[k].sprite) {
            vt::put_sprite(entry, 8 * k, 0, 1, 1, entry + 1, cells[k].sprite);
            ++entry;
        }
    }
    uint16_t last = static_cast<uint16_t>(vdp_reg::sprite_table(vdp()) + (entry - 1) * 8 + 2);
    vdp_vram_write_word(&vdp(), last, 0);
    vt::Picture p = vt::render_picture();
    for (int k = 0; k < 10; ++k) EXPECT_EQ(p.at(8 * k + 4, 4), colour(cells[k].expect)) << cells[k].what;
    EXPECT_EQ(colour(1 + 64), 0xFF1B0077u);      // red 1, green 0, blue 6 at shadow levels
    EXPECT_EQ(colour(1 + 128), 0xFF9282E4u);     // highlight levels
    EXPECT_TRUE(vt::matches_golden(p, "shadow_highlight"));
}

// The finer shadow/highlight rules, one 8-pixel cell each on line 4: a
// cell's priority counts where its pixel is transparent, an operator carries
// its sprite's priority and takes its position, and pen 14 of palettes 0-2
// is never shadowed.  Plain lines and lines with HD tags must agree.
TEST_F(Sprites, ShadowHighlightByCellPriorityAndOperatorPriority) {
    vt::standard_mode(false);
    vdp().regs[12] |= 0x08;
    vdp().regs[7] = 5;
    vt::fill_tile(1, 1);     // plane B pen 1, palette 0
    vt::fill_tile(3, 4);     // sprite pen 4 (palette 1: 20)
    vt::fill_tile(4, 15);    // shadow operator in palette 3
    vt::fill_tile(5, 14);    // highlight operator in palette 3, else pen 14
    const uint16_t clear_high = name(0, 0, true);    // tile 0 is transparent
    const struct { uint16_t b, a, first, second; int expect; const char* what; } cells[] = {
        {clear_high, 0, 0, 0, 5, "backdrop in a clear high B cell: normal"},
        {name(1, 0), clear_high, 0, 0, 1, "low B under a clear high A cell: normal"},
        {name(1, 0), clear_high, name(3, 1), 0, 20, "low sprite under a clear high A cell: normal"},
        {clear_high, 0, name(4, 3), 0, 5 + 64, "low shadow operator over a clear high cell"},
        {name(1, 0, true), 0, name(4, 3, true), 0, 1 + 64, "high shadow operator over a high plane"},
        {name(1, 0, true), 0, name(5, 3, true), 0, 1 + 128, "high highlight operator over a high plane"},
        {name(1, 0), 0, name(5, 1), 0, 16 + 14, "low sprite of pen 14 in palette 1: normal"},
        {name(1, 0), 0, name(5, 3), name(3, 1), 1, "no later sprite under a highlight operator"},
    };
    int entry = 0;
    for (int k = 0; k < 8; ++k) {
        if (cells[k].b) vt::put_name(kPlaneB, 64, k, 0, cells[k].b);
        if (cells[k].a) vt::put_name(kPlaneA, 64, k, 0, cells[k].a);
        for (uint16_t pattern : {cells[k].first, cells[k].second}) {
            if (!pattern) continue;
            vt::put_sprite(entry, 8 * k, 0, 1, 1, entry + 1, pattern);
            ++entry;
        }
    }
    uint16_t last = static_cast<uint16_t>(vdp_reg::sprite_table(vdp()) + (entry - 1) * 8 + 2);
    vdp_vram_write_word(&vdp(), last, 0);

    uint8_t line[512], layer2[512];
    uint32_t tags[512], layer2_tags[512];
    for (bool tagged : {false, true}) {
        vdp_set_tag_line(tagged ? tags : nullptr);
        vdp_set_layer2_lines(tagged ? layer2 : nullptr, tagged ? layer2_tags : nullptr);
        vdp().sprite_collision = 0;
        vdp_render_line(&vdp(), 4, line);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(line[8 * k + 4], cells[k].expect) << cells[k].what << (tagged ? " (tags)" : "");
        EXPECT_EQ(vdp().sprite_collision, 1);    // the sprite that met the operator
    }
}

// The sprite table's base ignores bit 0 of register 5 in 40-cell mode, for
// the pattern and X words as for the VDP's own copy; in 32-cell mode the bit
// counts.  X is 9 bits.
TEST_F(Sprites, TableBaseAndNineBitX) {
    for (bool wide : {true, false}) {
        vt::reset_machine();
        vt::distinct_palette();
        vt::standard_mode(wide);
        vt::fill_tile(9, 9);
        vdp().regs[5] = 0x7D;
        // One sprite at $F800 (x 40, palette 1) and one at $FA00 (X word
        // $200 + 128 + 80, palette 2).
        const struct { uint16_t base, pattern, x; } tables[] = {{0xF800, name(9, 1), 128 + 40},
                                                                {0xFA00, name(9, 2), 0x200 + 128 + 80}};
        for (const auto& t : tables) {
            vdp_vram_write_word(&vdp(), t.base, 128);
            vdp_vram_write_word(&vdp(), t.base + 2, 0);
            vdp_vram_write_word(&vdp(), t.base + 4, t.pattern);
            vdp_vram_write_word(&vdp(), t.base + 6, t.x);
        }
        uint8_t line[512];
        vdp_render_line(&vdp(), 0, line);
        EXPECT_EQ(line[40], wide ? 16 + 9 : 0) << "wide " << wide;
        EXPECT_EQ(line[80], wide ? 0 : 32 + 9) << "wide " << wide;
    }
}

struct HookLog {
    int calls = 0;
    VdpLineInfo info{};
    void* data = nullptr;
};

bool add_pixel(void* data, VdpState*, const VdpLineInfo* info, uint8_t* colour_line) {
    auto* log = static_cast<HookLog*>(data);
    ++log->calls;
    log->info = *info;
    log->data = data;
    // A high sprite pixel of colour 44 at screen x 3, unless one is there.
    int pos = info->active_offset + 3;
    if (!info->sprite_present[pos]) {
        colour_line[pos] = 44;
        info->sprite_present[pos] = 1;
        info->sprite_priority[pos] = 1;
    }
    return true;
}

TEST_F(Sprites, LineHookAddsSpritePixels) {
    vt::standard_mode(false);
    vt::fill_tile(1, 1);
    for (int cx = 0; cx < 64; ++cx) vt::put_name(kPlaneA, 64, cx, 0, name(1, 0, true));
    HookLog log;
    vdp_set_line_hook(add_pixel, &log);
    vdp_set_side_margin(8);
    vt::Picture p = vt::render_picture();
    EXPECT_EQ(log.calls, 224);
    EXPECT_EQ(log.data, &log);
    EXPECT_EQ(log.info.line, 223);
    EXPECT_EQ(log.info.width, 272);
    EXPECT_EQ(log.info.active_offset, 8);
    EXPECT_EQ(p.at(8 + 3, 0), colour(44));        // the hook's high pixel beats plane A
    EXPECT_EQ(p.at(8 + 4, 0), colour(1));
    vdp_set_line_hook(nullptr, nullptr);
    EXPECT_EQ(vt::render_picture().at(8 + 3, 0), colour(1));
}

// Everything at once, as the benchmarks draw it: both planes scrolled per
// line, the window, 80 sprites with 20 on some lines (shadow and highlight
// operators among them), shadow and highlight.
TEST(BusyPicture, MatchesItsGolden) {
    vt::reset_machine();
    zt::load_busy_picture(vt::vdp());
    EXPECT_TRUE(vt::matches_golden(vt::render_picture(), "busy"));
}

// The frame render gives each line its colours as it composes it; they are
// the colours of the line's indexes, in every layout of the line (a width
// that is not a whole number of 16-position steps, fill columns, the display
// off, shadow and highlight on and off).
TEST(BusyPicture, FrameColoursAreTheLineIndexesColours) {
    vt::reset_machine();
    zt::load_busy_picture(vt::vdp());
    struct Layout {
        int margin, min_width, bar_fill;
        bool display_on, shadow_highlight, wide;
    };
    const Layout layouts[] = {
        {0, 0, 0, true, true, true},    {3, 0, 0, true, true, true},   {0, 350, 1, true, false, true},
        {5, 300, 0, true, false, false}, {0, 300, 1, false, true, false}, {7, 0, 0, true, true, false},
    };
    for (const Layout& l : layouts) {
        VdpState& s = vdp();
        s.regs[1] = static_cast<uint8_t>(l.display_on ? s.regs[1] | 0x40 : s.regs[1] & ~0x40);
        s.regs[12] = static_cast<uint8_t>((l.wide ? 0x81 : 0) | (l.shadow_highlight ? 0x08 : 0));
        vdp_set_side_margin(l.margin);
        vdp_set_min_width(l.min_width);
        vdp_set_bar_fill(l.bar_fill);
        // The second frame starts from the sprite state the first one left,
        // as the lines drawn one by one after it do.
        vt::render_picture();
        const vt::Picture p = vt::render_picture();
        uint8_t line[512];
        int mismatches = 0;
        for (int y = 0; y < p.height; ++y) {
            ASSERT_EQ(vdp_render_line(&s, y, line), p.width);
            for (int x = 0; x < p.width; ++x) mismatches += p.at(x, y) != colour(line[x]);
        }
        EXPECT_EQ(mismatches, 0) << "margin " << l.margin << ", minimum width " << l.min_width;
    }
}

}  // namespace vdp_sprites_test
}  // namespace
