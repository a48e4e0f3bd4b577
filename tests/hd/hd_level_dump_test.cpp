// The level dump (F7) and the plane dump on a small synthetic stage: the
// folders art by map looks for, the pictures and tags read back, and the
// rules for folders that are already there or cannot be written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_art.h"
#include "hd/hd_position.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/machine_block.h"
#include "platform/osd.h"
#include "runtime/zarn2_globals.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_position_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
namespace hd_level_dump_test {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

std::string read_file(const fs::path& p) { return ht::read_file(p.string()); }

// tags.bin is a 16-byte header, then one 32-bit little-endian tag per pixel, row by row. For width
// 128, x 37 and y 5 the tag starts at 16 + 677 * 4 = 2724.
uint32_t tag_in(const std::string& tags_bin, int width, int x, int y) {
    const size_t at = 16 + (size_t(y) * width + x) * 4;
    uint32_t v = 0;
    // Bytes are taken from the highest address down, so the first byte ends up lowest.
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(tags_bin[at + i]);
    return v;
}

class HdLevelDump : public ht::HdTest {
protected:
    void SetUp() override {
        ht::HdTest::SetUp();
        ht::set_screen(0, 0x3F0000, "Stage1");
    }
    void TearDown() override {
        for (const char* v : {"ZARN2_HD_LEVEL_FORCE", "ZARN2_HD_LEVEL_SUFFIX", "ZARN2_HD_LEVEL_ATLAS", "ZARN2_PLANE_DUMP"})
            unsetenv(v);
        ht::HdTest::TearDown();
    }
    fs::path level(const ht::StageMap& m, const std::string& tail = "") const {
        // The folder a map's dump goes to: art/_level/Stage1, then the suffix made from the map's
        // words and plane, then an optional tail.
        return art.path() / "_level" / ("Stage1" + ht::map_suffix(m.words, m.plane) + tail);
    }
    // F7 arms the dump and the dump happens while the next frame renders, so stderr is captured
    // around both.
    std::string press_f7() {
        CaptureStderr();
        hd_arm_level_dump();
        machine_render_frame();
        return GetCapturedStderr();
    }
};

TEST_F(HdLevelDump, PlaneAIsDumpedWholeWhenPlaneBHasNoMap) {
    // Only plane A gets a map; plane B has none.
    ht::StageMap a;
    a.install();
    const std::string err = press_f7();
    const fs::path dir = level(a);
    // 4 x 2 blocks of 32 pixels give 128 x 64 console pixels, saved at twice that size.
    EXPECT_NE(err.find("[hd] level: " + dir.string() + " (4 x 2 blocks, 128 x 64 px at 2x)\n"), std::string::npos)
        << err;
    EXPECT_STREQ(osd_message.text, "HD LEVEL SAVED");
    // meta.txt gives the size in console pixels, not in picture pixels.
    EXPECT_EQ(read_file(dir / "meta.txt"), "width 128\nheight 64\nscale 2\n");

    // The tags and colours are those the console shows for the map.
    const std::string tags = read_file(dir / "tags.bin");
    // 16 header bytes plus 4 bytes for each of 128 x 64 pixels: 32,784.
    ASSERT_EQ(tags.size(), 16u + 128u * 64u * 4u);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(hd_load_png((dir / "frame.png").string(), &w, &h, px));
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 128);
    for (auto [x, y] : {std::pair{0, 0}, {37, 5}, {127, 63}, {64, 40}}) {
        EXPECT_EQ(tag_in(tags, 128, x, y), a.tag_at(x, y)) << x << "," << y;
        // At 2x each console pixel is a 2 x 2 square; (2x + 1, 2y + 1) is its lower right pixel.
        EXPECT_EQ(px[size_t(2 * y + 1) * 256 + 2 * x + 1], a.colour_at(x, y)) << x << "," << y;
    }
}

TEST_F(HdLevelDump, ASecondDumpLeavesTheFoldersUnlessForced) {
    ht::StageMap a, b;
    // Map b is on plane 0 at its own address and is 2 blocks wide, so it is dumped to a second
    // folder.
    b.plane = 0;
    b.map_address = 0xFF9400;
    b.width = 2;
    a.install();
    b.install();
    press_f7();
    const std::string before = read_file(level(a) / "frame.png");
    fs::remove(level(b) / "frame.png");  // must stay missing: the folder counts as there
    // The second press finds both folders and rewrites neither, not even b's missing frame.png,
    // yet still reports the level as saved.
    const std::string err = press_f7();
    EXPECT_NE(err.find("[hd] level: " + level(a).string() + " is already there\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[hd] level: " + level(b).string() + " is already there\n"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(level(b) / "frame.png"));
    EXPECT_STREQ(osd_message.text, "HD LEVEL SAVED");

    // Setting the variable, even to an empty value, is enough to force the dump.
    setenv("ZARN2_HD_LEVEL_FORCE", "", 1);
    const std::string forced = press_f7();
    EXPECT_NE(forced.find("(2 x 2 blocks, 64 x 64 px at 2x)"), std::string::npos) << forced;
    EXPECT_TRUE(fs::exists(level(b) / "frame.png"));
    // a is rewritten with the same pixels, byte for byte.
    EXPECT_EQ(read_file(level(a) / "frame.png"), before);
}

TEST_F(HdLevelDump, SuffixAndAtlasNameTheFolderAndTheAtlasShowsBlocks0To511) {
    ht::StageMap a;
    a.width = 10;
    a.height = 4;
    a.install();
    setenv("ZARN2_HD_LEVEL_SUFFIX", "v2", 1);
    // An empty value is enough to turn the atlas on.
    setenv("ZARN2_HD_LEVEL_ATLAS", "", 1);
    const std::string err = press_f7();
    // The suffix, then _atlas, is appended to the folder name.
    const fs::path dir = level(a, "v2_atlas");
    // The log keeps the map's 10 x 4 blocks, while the atlas picture is 32 x 16 blocks of 32
    // pixels: 1024 x 512, blocks 0 to 511.
    EXPECT_NE(err.find(dir.string() + " (10 x 4 blocks, 1024 x 512 px at 2x)\n"), std::string::npos) << err;
    EXPECT_EQ(read_file(dir / "meta.txt"), "width 1024\nheight 512\nscale 2\n");
    // Block (c, r) of the atlas is block r x 32 + c: block 1 at (1, 0), block 32 at (0, 1).
    const std::string tags = read_file(dir / "tags.bin");
    const int first1 = ht::StageMap::first_tile(1), first32 = ht::StageMap::first_tile(32);
    // The low 11 bits of a tag are the tile index. The first tile of block 1 is at pixel (32, 0)
    // and that of block 32 is at (0, 32).
    EXPECT_EQ(tag_in(tags, 1024, 32, 0) & 0x7FF, uint32_t(first1));
    EXPECT_EQ(tag_in(tags, 1024, 0, 32) & 0x7FF, uint32_t(first32));
}

TEST_F(HdLevelDump, NoMapFailuresAndPicturesTooLargeAreReportedNotSaved) {
    // Nothing is installed yet, so the scene has no map and the on-screen message says so.
    CaptureStderr();
    hd_arm_level_dump();
    machine_render_frame();
    EXPECT_NE(GetCapturedStderr().find("[hd] level: no map in this scene (Stage1)\n"), std::string::npos);
    EXPECT_STREQ(osd_message.text, "HD LEVEL: NO MAP HERE");

    ht::StageMap a;
    a.install();
    // A plain file named _level takes the folder's place, so the dump cannot create its folder.
    std::ofstream(art.path() / "_level") << "a file where the folder goes";
    const std::string err = press_f7();
    EXPECT_NE(err.find("[hd] cannot write "), std::string::npos);
    // A failed write reports no size line.
    EXPECT_EQ(err.find("blocks,"), std::string::npos);
    EXPECT_STREQ(osd_message.text, "HD LEVEL FAILED");

    // The largest map at scale 4: 65,536 x 16,384 pixels.
    fs::remove(art.path() / "_level");
    // 512 x 128 blocks of 32 pixels at scale 4: 512 * 32 * 4 = 65,536 wide and 128 * 32 * 4 =
    // 16,384 high.
    ht::StageMap big;
    big.width = 512;
    big.height = 128;
    big.map_address = 0x200000;  // the cartridge: words all 0
    big.words.assign(1, 0);
    big.install();
    // hd_level_dump is called directly, without a rendered frame, so hd_vram is taken from the
    // machine first.
    hd_vram = machine.vdp.vram;
    CaptureStderr();
    // Plane 1 is dumped at scale 4; the size check fails and no _level folder is made.
    EXPECT_EQ(hd_level_dump("Stage1", 1, 4), HdLevelResult::kFailed);
    EXPECT_NE(GetCapturedStderr().find("(65536 x 16384 px) too large\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(art.path() / "_level"));
}

// A level folder's name after the HD folder has at most 159 characters: a
// longer one is refused, with nothing written anywhere, rather than cut.
TEST_F(HdLevelDump, LevelFolderNamesLongerThan159CharactersAreRefusedNotCut) {
    ht::StageMap a;
    a.install();
    const struct {
        size_t suffix;
        bool atlas;
        bool written;
    } cases[] = {
        // "/_level/Stage1_" + 8 hexadecimal digits + "_planeA": 30 characters.
        {129, false, true}, {130, false, false}, {123, true, true}, {124, true, false}, {250, false, false},
    };
    // With the 30 fixed characters, a suffix of 129 reaches 159 exactly and 130 passes it. The
    // atlas adds the 6 characters of _atlas, so 123 and 124 fall on either side of the limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.suffix << (c.atlas ? " atlas" : ""));
        // Each case starts from reset tool state with no _level folder, so no earlier case's
        // folder counts as already there.
        hd_tools_reset();
        fs::remove_all(art.path() / "_level");
        if (c.atlas) setenv("ZARN2_HD_LEVEL_ATLAS", "", 1);
        else unsetenv("ZARN2_HD_LEVEL_ATLAS");
        const std::string suffix(c.suffix, 'v');
        setenv("ZARN2_HD_LEVEL_SUFFIX", suffix.c_str(), 1);
        const fs::path dir = level(a, suffix + (c.atlas ? "_atlas" : ""));
        // These are the characters after the HD folder, counting the leading separator.
        const size_t part = dir.string().size() - art.path().string().size();
        // A listing of everything below the art folder before the press, used to show that a
        // refused dump leaves it untouched.
        const std::vector<std::string> before = zt::paths_below(art.path());
        const std::string err = press_f7();
        if (c.written) {
            EXPECT_EQ(part, 159u);
            EXPECT_TRUE(fs::exists(dir / "meta.txt"));
            EXPECT_STREQ(osd_message.text, "HD LEVEL SAVED");
        } else {
            EXPECT_NE(err.find("[hd] level: " + dir.string() + ": " + std::to_string(part) +
                               " characters after the HD folder, more than 159; not written\n"),
                      std::string::npos)
                << err;
            EXPECT_EQ(zt::paths_below(art.path()), before);
            EXPECT_STREQ(osd_message.text, "HD LEVEL FAILED");
        }
    }
}

TEST_F(HdLevelDump, ThePlaneDumpWritesEachSpaceNameTableOnce) {
    ht::set_screen(0, 0x3F0000, "SpaceStage2");
    zt::TempDir out;
    // ZARN2_PLANE_DUMP names the folder the plane dump writes into on this space screen.
    setenv("ZARN2_PLANE_DUMP", out.path().c_str(), 1);
    ht::StageMap a;
    a.install();
    // frame_counter is set so that the header's third field is known: f7.
    frame_counter = 7;
    machine_render_frame();
    // The second frame sees the same name table and writes nothing more.
    machine_render_frame();
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(out.path())) files.push_back(e.path());
    // One table gives one text and one picture.
    ASSERT_EQ(files.size(), 2u);
    const fs::path txt = files[0].extension() == ".txt" ? files[0] : files[1];
    const std::string text = read_file(txt);
    // The header gives 64 x 32 names.
    EXPECT_EQ(text.substr(0, 8), "64 32 f7");
    char first_row[8];
    std::snprintf(first_row, sizeof first_row, "\n%04x ", unsigned(a.name_at(0, 0)));
    EXPECT_EQ(text.substr(8, 6), first_row);
    // 8 header characters, then each of the 2048 names as a separator plus four hexadecimal digits
    // (5 characters), then one more character at the end.
    EXPECT_EQ(text.size(), 9u + 64u * 32u * 5u);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(hd_load_png(fs::path(txt).replace_extension(".png").string(), &w, &h, px));
    EXPECT_EQ(w, 512);
    // 64 x 32 cells of 8 pixels, at 1x.
    EXPECT_EQ(h, 256);
    EXPECT_EQ(px[size_t(5) * 512 + 37], a.colour_at(37, 5));

    // A changed table is written again; with position art on plane A nothing is.
    a.set_word(0, 5);
    machine_render_frame();
    // The changed word gives a new table, and so a second pair of files.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 4);
    a.set_word(0, 6);
    // Plane A art with a patch makes the plane dump write nothing, even for a changed table.
    hd_plane_art(1).patches.resize(1);
    hd_plane_dump();
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 4);
    hd_plane_art(1).patches.clear();
}

// A plane dump's path before ".png" and ".txt" has at most 399 characters:
// a longer one is refused, once for each name table, and neither file is
// written anywhere.
TEST_F(HdLevelDump, PlaneDumpPathsLongerThan399CharactersAreRefusedOncePerTable) {
    ht::set_screen(0, 0x3F0000, "SpaceStage2");
    ht::StageMap a;
    a.install();
    const struct {
        size_t folder;
        bool written;
    } cases[] = {
        // "/SpaceStage2_" + 8 hexadecimal digits + "_planeA": 28 characters.
        {371, true}, {372, false}, {900, false},
    };
    // A running word value makes the third frame of every case a real table change, since the map
    // keeps its words between cases.
    uint16_t word = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        hd_tools_reset();
        zt::TempDir out;
        // The folder's path string is c.folder characters long; with the 28 fixed characters, 371
        // gives 399 exactly.
        const fs::path folder = zt::long_folder(out.path(), c.folder);
        setenv("ZARN2_PLANE_DUMP", folder.c_str(), 1);
        const std::vector<std::string> before = zt::paths_below(out.path());
        CaptureStderr();
        machine_render_frame();
        machine_render_frame();  // the same table
        a.set_word(0, word++);
        machine_render_frame();  // another
        const std::string err = GetCapturedStderr();
        if (c.written) {
            const std::vector<std::string> names = zt::names_in(folder);
            EXPECT_EQ(names.size(), 4u);
            // Each file path is the folder, a separator and a name: 399 characters before the
            // four-character extension.
            for (const std::string& name : names) EXPECT_EQ(folder.string().size() + 1 + name.size(), 399u + 4u);
            EXPECT_EQ(err.find("[hd] plane dump"), std::string::npos) << err;
        } else {
            const std::string said =
                ": " + std::to_string(c.folder + 28) + " characters, more than 399; not written\n";
            size_t refusals = 0;
            // Counts each refusal line: one per table for two tables, with the repeated frame
            // adding none.
            for (size_t at = err.find(said); at != std::string::npos; at = err.find(said, at + 1)) ++refusals;
            EXPECT_EQ(refusals, 2u) << err;
            // The refusal names the folder and the start of the file name.
            EXPECT_NE(err.find("[hd] plane dump: " + folder.string() + "/SpaceStage2_"), std::string::npos) << err;
            EXPECT_EQ(zt::paths_below(out.path()), before);
        }
    }
}

}  // namespace hd_level_dump_test
}  // namespace
