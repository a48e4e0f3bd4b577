// Loading a folder of position patches: which picture pairs are taken, and
// the tables worked out for them (fill of empty cells, sky, lamps, the
// Cognara closing).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "hd/hd_position.h"
#include "tests/hd/hd_position_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kDark = 0xFF141414u;
constexpr uint32_t kGrass = 0xFF208020u;

struct Loaded {
    std::vector<PositionPatch> list;
    std::string log;
};

Loaded load(const zt::TempDir& dir, const std::string& folder, int map_w = 8, int map_h = 8,
            const std::string& key = "Stage_00000000_planeA") {
    testing::internal::CaptureStderr();
    Loaded l;
    l.list = HdPatch_LoadFolder({(dir / folder).string(), map_w, map_h, key});
    l.log = testing::internal::GetCapturedStderr();
    return l;
}

bool refused(const Loaded& l, const zt::TempDir& dir, const std::string& file) {
    return l.log.find("[hd] invalid position patch " + (dir / file).string() + "\n") != std::string::npos;
}

TEST(HdPatches, PairsAreTakenByTheirNamesAndSizes) {
    zt::TempDir dir;
    const auto art = ht::plain(64, 32, kGrass);
    struct Case {
        const char* folder;
        int ref_w, ref_h;
        bool taken, ref_low;
    } cases[] = {
        {"low", 32, 16, true, true},
        {"full", 64, 32, true, false},
        {"odd", 48, 16, false, false},
    };
    for (const Case& c : cases) {
        ht::write_pair(dir, c.folder, 12, 40, 2, art, 64, 32, ht::plain(c.ref_w, c.ref_h, kGrass), c.ref_w, c.ref_h);
        const Loaded l = load(dir, c.folder);
        SCOPED_TRACE(c.folder);
        ASSERT_EQ(l.list.size(), c.taken ? 1u : 0u) << l.log;
        EXPECT_EQ(refused(l, dir, std::string(c.folder) + "/12_40_2.png"), !c.taken) << l.log;
        if (!c.taken) continue;
        const PositionPatch& p = l.list[0];
        EXPECT_EQ(p.x, 12);
        EXPECT_EQ(p.y, 40);
        EXPECT_EQ(p.cols(), 32);
        EXPECT_EQ(p.rows(), 16);
        EXPECT_EQ(p.ref_low, c.ref_low);
        EXPECT_EQ(p.fill.size(), 32u * 16u);
        EXPECT_NE(l.log.find("[hd] position: Stage_00000000_planeA (1 patches)"), std::string::npos);
    }

    // A reference alone, a scale of 9, a negative place and other names are
    // passed over without a word; a picture that is no PNG or lacks its
    // reference is refused with one line, and the others still load.
    dir.write("quiet/12_40_2_ref.png", "");
    ht::write_pair(dir, "quiet", 12, 40, 9, ht::plain(18, 18, kGrass), 18, 18, ht::plain(18, 18, kGrass), 18, 18);
    ht::write_pair(dir, "quiet", 0, 0, 1, ht::plain(4, 4, kGrass), 4, 4, ht::plain(4, 4, kGrass), 4, 4);
    dir.write("quiet/-1_0_1.png", "");
    dir.write("quiet/1_0_1.png.bak", "");
    dir.write("quiet/notes.txt", "");
    Loaded l = load(dir, "quiet");
    EXPECT_EQ(l.list.size(), 1u);
    EXPECT_EQ(l.log.find("invalid"), std::string::npos) << l.log;

    dir.write("bad/3_0_1.png", "not a png");
    dir.write("bad/3_0_1_ref.png", "not a png");
    ht::write_pair(dir, "bad", 5, 0, 1, ht::plain(4, 4, kGrass), 4, 4, {}, 0, 0);
    ht::write_pair(dir, "bad", 7, 0, 1, ht::plain(4, 4, kGrass), 4, 4, ht::plain(4, 4, kGrass), 4, 4);
    ht::write_pair(dir, "bad", 0, 0, 2, ht::plain(5, 4, kGrass), 5, 4, ht::plain(5, 4, kGrass), 5, 4);
    l = load(dir, "bad");
    ASSERT_EQ(l.list.size(), 1u);
    EXPECT_EQ(l.list[0].x, 7);
    EXPECT_TRUE(refused(l, dir, "bad/3_0_1.png")) << l.log;
    EXPECT_TRUE(refused(l, dir, "bad/5_0_1.png")) << l.log;
    EXPECT_TRUE(refused(l, dir, "bad/0_0_2.png")) << l.log;

    // The map's right and bottom edges: exactly at width x 32 is inside.
    ht::write_pair(dir, "edge", 32, 0, 2, ht::plain(64, 2, kGrass), 64, 2, ht::plain(64, 2, kGrass), 64, 2);
    ht::write_pair(dir, "edge", 33, 4, 2, ht::plain(64, 2, kGrass), 64, 2, ht::plain(64, 2, kGrass), 64, 2);
    ht::write_pair(dir, "edge", 0, 31, 1, ht::plain(2, 1, kGrass), 2, 1, ht::plain(2, 1, kGrass), 2, 1);
    ht::write_pair(dir, "edge", 0, 32, 1, ht::plain(2, 1, kGrass), 2, 1, ht::plain(2, 1, kGrass), 2, 1);
    l = load(dir, "edge", 2, 1);
    ASSERT_EQ(l.list.size(), 2u);
    EXPECT_TRUE(refused(l, dir, "edge/33_4_2.png"));
    EXPECT_TRUE(refused(l, dir, "edge/0_32_1.png"));
    // Sorted by y, then x.
    EXPECT_EQ(l.list[0].y, 0);
    EXPECT_EQ(l.list[1].y, 31);
}

// Rewrites the size a PNG's header declares, leaving its data as it is (the
// decoder does not check the chunk sums).
void declare_size(const zt::TempDir& dir, const std::string& file, uint32_t w, uint32_t h) {
    std::string png = zt::read_file(dir / file);
    ASSERT_GE(png.size(), 24u) << file;
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(w >> (24 - 8 * i));
        png[20 + i] = char(h >> (24 - 8 * i));
    }
    dir.write(file, png);
}

TEST(HdPatches, APictureTooLargeForItsPlaceIsRefusedBeforeItIsDecoded) {
    // An 8 x 8 art with its 4 x 4 reference, one of the two declaring
    // another size in its header.  4,915,208 x 8 pixels (157 MB decoded)
    // can be neither the art of a map 256 pixels wide nor the reference of
    // an 8 x 8 art: refused on the header alone.  A size that fits is
    // decoded, and its data, far too short, refused.  Whether the decoder
    // ran shows in its last failure (kept per thread, and the loader runs
    // on this one), seeded here with one of its own.
    struct Case {
        const char* folder;
        const char* lying;
        uint32_t w, h;
        bool decoded;
    } cases[] = {
        {"art", "5_0_2.png", 4915208, 8, false},
        {"ref", "5_0_2_ref.png", 4915208, 8, false},
        {"fits", "5_0_2_ref.png", 8, 8, true},
    };
    zt::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = c.folder;
        ht::write_pair(dir, folder, 5, 0, 2, ht::plain(8, 8, kGrass), 8, 8, ht::plain(4, 4, kGrass), 4, 4);
        declare_size(dir, folder + "/" + c.lying, c.w, c.h);
        int w = 0, h = 0, n = 0;
        ASSERT_FALSE(stbi_info((dir / "none.png").string().c_str(), &w, &h, &n));
        const std::string seeded = stbi_failure_reason();

        const Loaded l = load(dir, folder);
        EXPECT_TRUE(l.list.empty());
        EXPECT_TRUE(refused(l, dir, folder + "/5_0_2.png")) << l.log;
        EXPECT_EQ(stbi_failure_reason() != seeded, c.decoded) << "the decoder's last failure: "
                                                              << stbi_failure_reason();
    }
}

// The fill of cell (10, 20) of a 21 x 41 patch whose reference is clear but
// for the listed cells.
int32_t fill_of_middle(const std::vector<std::pair<int, int>>& solid) {
    zt::TempDir dir;
    std::vector<uint32_t> ref = ht::plain(21, 41, kClear);
    for (auto [x, y] : solid) ref[size_t(y) * 21 + x] = kGrass;
    ht::write_pair(dir, "f", 0, 0, 2, ht::plain(42, 82, kGrass), 42, 82, ref, 21, 41);
    const Loaded l = load(dir, "f");
    return l.list.empty() ? -100 : l.list[0].fill[20 * 21 + 10];
}

TEST(HdPatches, AClearReferenceCellTakesTheNearestSolidCellsArtAcrossThenDown) {
    auto at = [](int x, int y) { return y * 21 + x; };
    EXPECT_EQ(fill_of_middle({{4, 20}, {16, 20}}), at(4, 20)) << "6 each side: the left one";
    EXPECT_EQ(fill_of_middle({{5, 20}, {16, 20}}), at(5, 20));
    EXPECT_EQ(fill_of_middle({{4, 20}, {15, 20}}), at(15, 20));
    EXPECT_EQ(fill_of_middle({{3, 20}, {17, 20}, {10, 5}, {10, 30}}), at(10, 30)) << "7 each side: the column";
    EXPECT_EQ(fill_of_middle({{10, 2}, {10, 38}}), at(10, 2)) << "18 each way: the upper one";
    EXPECT_EQ(fill_of_middle({{10, 1}, {10, 38}}), -1) << "19 up is too far";
    EXPECT_EQ(fill_of_middle({{10, 19}}), -1) << "only above";
    EXPECT_EQ(fill_of_middle({{4, 20}}), -1) << "only left";
}

TEST(HdPatches, LargeFlatAreasAreSky) {
    zt::TempDir dir;
    // 100 x 100 cells of one colour inside a border of another.
    std::vector<uint32_t> ref = ht::plain(102, 102, kDark);
    for (int y = 1; y <= 100; ++y)
        for (int x = 1; x <= 100; ++x) ref[size_t(y) * 102 + x] = kGrass;
    ht::write_pair(dir, "square", 0, 0, 1, ref, 102, 102, ref, 102, 102);
    Loaded l = load(dir, "square");
    ASSERT_EQ(l.list.size(), 1u);
    const std::vector<int32_t>& f = l.list[0].fill;
    EXPECT_EQ(std::count(f.begin(), f.end(), kPatchSky), 100 * 100);
    EXPECT_EQ(f[0], kPatchNoFill) << "the border is too thin";

    // 60 x 200 cells: plenty of cells but a column span of 59.
    ht::write_pair(dir, "tall", 0, 0, 1, ht::plain(60, 200, kGrass), 60, 200, ht::plain(60, 200, kGrass), 60, 200);
    l = load(dir, "tall");
    ASSERT_EQ(l.list.size(), 1u);
    EXPECT_EQ(std::count(l.list[0].fill.begin(), l.list[0].fill.end(), kPatchSky), 0);

    // A million cells of sky are grown without running out of stack.
    ht::write_pair(dir, "huge", 0, 0, 1, ht::plain(1024, 1024, kGrass), 1024, 1024, ht::plain(1024, 1024, kGrass),
                   1024, 1024);
    l = load(dir, "huge", 32, 32);
    ASSERT_EQ(l.list.size(), 1u);
    EXPECT_EQ(std::count(l.list[0].fill.begin(), l.list[0].fill.end(), kPatchSky), 1024 * 1024);
}

TEST(HdPatches, SmallBrightSpotsOnADarkSurroundAreLamps) {
    struct Case {
        const char* name;
        uint32_t colour;
        bool second_spot;
        int lamp_cells;
    } cases[] = {
        {"amber", 0xFFFFC83Cu, false, 9},
        {"amber beside another", 0xFFFFC83Cu, true, 0},
        {"pure red", 0xFFFF0000u, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zt::TempDir dir;
        std::vector<uint32_t> ref = ht::plain(20, 20, kDark);
        auto spot = [&](int x0, int y0) {
            for (int y = y0; y < y0 + 3; ++y)
                for (int x = x0; x < x0 + 3; ++x) ref[size_t(y) * 20 + x] = c.colour;
        };
        spot(6, 8);
        if (c.second_spot) spot(12, 8);  // three cells beside the first
        ht::write_pair(dir, "l", 0, 0, 1, ref, 20, 20, ref, 20, 20);
        const Loaded l = load(dir, "l");
        ASSERT_EQ(l.list.size(), 1u);
        const std::vector<uint8_t>& lamp = l.list[0].lamp;
        EXPECT_EQ(int(std::count(lamp.begin(), lamp.end(), uint8_t(200))), c.lamp_cells);
        if (c.lamp_cells) EXPECT_EQ(lamp[9 * 20 + 7], 200);
        else EXPECT_TRUE(lamp.empty());
    }
}

TEST(HdPatches, TheCognaraPlaneBOutlineIsClosedAndItsOutsideIsSky) {
    // An 80 x 60 patch: a solid block with a notch 14 cells wide and 10
    // deep cut into its top edge, clear around it.
    std::vector<uint32_t> ref = ht::plain(80, 60, kClear);
    for (int y = 15; y < 45; ++y)
        for (int x = 20; x < 60; ++x)
            if (!(y < 25 && x >= 33 && x < 47)) ref[size_t(y) * 80 + x] = kGrass;
    const int notch = 18 * 80 + 40, outside = 2 * 80 + 2, inside = 30 * 80 + 30;

    zt::TempDir dir;
    ht::write_pair(dir, "c", 0, 0, 1, ref, 80, 60, ref, 80, 60);
    Loaded l = load(dir, "c", 8, 8, "CognaraScreen_Briefing_0badf00d_planeB");
    ASSERT_EQ(l.list.size(), 1u);
    EXPECT_EQ(l.list[0].fill[notch], notch) << "closed: the notch draws its own art";
    EXPECT_EQ(l.list[0].fill[outside], kPatchSky);
    EXPECT_EQ(l.list[0].fill[inside], inside);

    // Plane A art of the same screen is not closed.
    l = load(dir, "c", 8, 8, "CognaraScreen_Briefing_0badf00d_planeA");
    ASSERT_EQ(l.list.size(), 1u);
    EXPECT_EQ(l.list[0].fill[notch], kPatchNoFill);
    EXPECT_EQ(l.list[0].fill[outside], kPatchNoFill);
}

}  // namespace
