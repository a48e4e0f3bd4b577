// The HD renderer's small services: frame boxes read from frame tables, the
// character of a table, the region hash over the line records, and the
// picture tests of the position-patch loader.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "runner/frames/framebuffer.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_sprite_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

using Piece = ht::FrameTables::Piece;

class HdServices : public ht::HdTest {};

TEST_F(HdServices, FrameBoxesComeFromThePieceLists) {
    constexpr uint32_t def = 0x100000;
    ht::FrameTables tables;
    tables.piece_count(def, 0, 65);
    tables.piece_count(def, 1, 0);
    tables.frame(def, 2, 0, 0, 0, 0, 0, 32, {{-8, -16, 2, 1}});
    tables.frame(def, 3, 0, 0, 0, 0, 0, 24, {{-20, -10, 4, 4}, {10, 30, 1, 1}});
    tables.frame(def, 4, 0, 0, 0, 0, 0, 24, {{-300, 0, 1, 1}, {220, 0, 1, 1}});  // 528 wide
    tables.frame(def, 5, 0, 0, 0, 0, 0, 32, std::vector<Piece>(64, Piece{-4, -4, 1, 1}));
    tables.load();

    HdBox box;
    EXPECT_FALSE(hd_sprite_bounds(def, 0, 32, &box));
    EXPECT_FALSE(hd_sprite_bounds(def, 1, 32, &box));
    ASSERT_TRUE(hd_sprite_bounds(def, 2, 32, &box));
    EXPECT_EQ(box.left, -8);
    EXPECT_EQ(box.left + box.width, 8);
    EXPECT_EQ(box.top, -16);
    EXPECT_EQ(box.height, 8);
    ASSERT_TRUE(hd_sprite_bounds(def, 3, 24, &box));
    EXPECT_EQ(box.left, -20);
    EXPECT_EQ(box.top, -10);
    EXPECT_EQ(box.width, 38);
    EXPECT_EQ(box.height, 48);
    // The same bytes read as byte positions are another box.
    ASSERT_TRUE(hd_sprite_bounds(def, 3, 32, &box));
    EXPECT_NE(box.width, 38);
    EXPECT_FALSE(hd_sprite_bounds(def, 4, 24, &box));
    ASSERT_TRUE(hd_sprite_bounds(def, 5, 32, &box));
    EXPECT_EQ(box.width, 8);
}

TEST_F(HdServices, FrameTablesBelongToTheirCharacters) {
    const struct {
        uint32_t table;
        int character;
    } cases[] = {{0x18434E, 0}, {0x1E3C74, 1}, {0x1DB59C, 2}, {0x1B0A56, 3}, {0x1C3B80, 4},
                 {0x197C44, 5}, {0x1A3654, 5}, {0x152CEA, 6}, {0x18434F, -1}, {0xFF1000, -1}};
    for (const auto& c : cases) EXPECT_EQ(hd_char_of_frame_table(c.table), c.character) << std::hex << c.table;
}

TEST_F(HdServices, TheRegionHashSeesOnlyTheVisiblePixelsWhereverTheSpriteIs) {
    const char* left_half[8] = {"55550000", "55550000", "55550000", "55550000",
                                "55550000", "55550000", "55550000", "55550000"};
    vt::fill_tile(10, 5);
    vt::put_tile(20, left_half);  // the right half transparent
    vt::fill_tile(2, 3);
    // Sprite A, tile 10 at (100, 50): its right half lies under two
    // high-priority plane-A cells.
    vt::put_sprite(0, 100, 50, 1, 1, 1, vt::name(10, 1));
    vt::put_name(ht::kPlaneA, ht::kCells, 13, 6, vt::name(2, 0, true));
    vt::put_name(ht::kPlaneA, ht::kCells, 13, 7, vt::name(2, 0, true));
    // Sprite B, tile 20 at (200, 120): only its left half is drawn.
    vt::put_sprite(1, 200, 120, 1, 1, 2, vt::name(20, 1));
    // Sprite C, tile 10 in full at (40, 150).
    vt::put_sprite(2, 40, 150, 1, 1, 0, vt::name(10, 1));
    machine_render_frame();

    float lum_a = 0, lum_b = 0, lum_c = 0;
    const uint64_t a = hd_region_hash(100, 50, 1, 1, 10, &lum_a);
    const uint64_t b = hd_region_hash(200, 120, 1, 1, 20, &lum_b);
    const uint64_t c = hd_region_hash(40, 150, 1, 1, 10, &lum_c);
    EXPECT_NE(a, 0u);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(lum_a, lum_b);
    EXPECT_NE(a, c);
    EXPECT_FLOAT_EQ(lum_a, lum_c);  // one colour throughout
    // Outside the sprite's tile range, or with fewer than 8 pixels, no hash.
    EXPECT_EQ(hd_region_hash(100, 50, 1, 1, 11, nullptr), 0u);
    EXPECT_EQ(hd_region_hash(103, 56, 1, 1, 10, nullptr), 0u);  // one column of two rows
}

TEST_F(HdServices, LampColours) {
    const struct {
        uint32_t colour;
        bool lamp;
    } cases[] = {
        {0xFFDCDCDC, true},   // grey (220, 220, 220): near white
        {0xFFC8BE96, false},  // (200, 190, 150): spread 50, least 150
        {0x00DCDCDC, false},  // transparent
        {0xFFFFC83C, true},   // (255, 200, 60): saturated and bright
        {0xFFFF0000, false},  // pure red: luma 76.5
        {0xFFD7FFFF, true},   // (215, 255, 255): near white
        {0xFFD6FFFF, false},  // (214, 255, 255): spread 41, least 214
        {0xFFC7C7C7, false},  // brightest channel 199
    };
    for (const auto& c : cases) EXPECT_EQ(hd_is_lamp_colour(c.colour), c.lamp) << std::hex << c.colour;
}

TEST_F(HdServices, GrowingALabelByTwoReachesTwoStraightAndOneDiagonally) {
    constexpr int w = 9, h = 9;
    std::vector<int32_t> labels(w * h, 0), distance(w * h);
    labels[4 * w + 4] = 7;
    hd_grow_label(labels.data(), distance.data(), w, h, 2, 7);
    auto grown = [&](int x, int y) { return labels[y * w + x] == 7; };
    EXPECT_TRUE(grown(6, 4));
    EXPECT_TRUE(grown(4, 2));
    EXPECT_FALSE(grown(7, 4));
    EXPECT_TRUE(grown(5, 5));
    EXPECT_FALSE(grown(6, 6));
    EXPECT_FALSE(grown(6, 5));  // 3 + 4
    int count = 0;
    for (int32_t l : labels) count += l == 7;
    EXPECT_EQ(count, 13);  // the centre, 4 x 2 straight, 4 diagonal
}

TEST_F(HdServices, OpaqueTestsReadThePictureAtItsScale) {
    // 4 x 2 picture: only pixel (2, 0) is opaque.
    std::vector<uint32_t> picture(8, 0x00FFFFFF);
    picture[2] = 0x01000000;
    EXPECT_TRUE(hd_patch_opaque_at(picture.data(), 4, 1, 2, 0));
    EXPECT_FALSE(hd_patch_opaque_at(picture.data(), 4, 1, 1, 0));
    // At scale 2 map pixel (1, 0) is picture pixel (2, 0).
    EXPECT_TRUE(hd_patch_opaque_at(picture.data(), 4, 2, 1, 0));
    EXPECT_FALSE(hd_patch_opaque_at(picture.data(), 4, 2, 0, 0));
}

}  // namespace
