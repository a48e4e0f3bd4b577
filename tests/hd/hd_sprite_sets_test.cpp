// Whole-sprite pictures: loading and resampling, the sets of ROM and
// work-RAM frame tables, the two-bank character's art, and the player's
// animation in-betweens.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_hooks.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "machine/machine_block.h"
#include "runner/options/options.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_sprite_fixture.h"

namespace {
namespace hd_sprite_sets_test {

using Piece = ht::FrameTables::Piece;

constexpr uint32_t kRamTable = 0xFF2000;
constexpr uint32_t kBank0 = 0x197C44;

class HdSpriteSets : public ht::HdTest {
protected:
    void TearDown() override {
        unsetenv("ZARN2_TWEEN");
        unsetenv("ZARN2_SPR_LOG");
        frame_counter = 0;
        ht::HdTest::TearDown();
    }
    std::string path(const std::string& p) const { return (art / p).string(); }
    // Frames 0 to 3 of the work-RAM table: 16 x 16, 16 x 32, 32 x 32 and
    // 8 x 8 boxes (one kind-24 piece each, origin at the top left).
    static void ram_table() {
        ht::FrameTables t;
        const int sizes[4][2] = {{2, 2}, {2, 4}, {4, 4}, {1, 1}};
        for (int f = 0; f < 4; ++f) t.frame(kRamTable, f, 0, 0, 0, 0, 1, 24, {{0, 0, sizes[f][0], sizes[f][1]}});
    }
    void geo(const std::string& set, const std::string& lines) const { art.write("_spr/" + set + "/geo.txt", lines); }
};

TEST_F(HdSpriteSets, PicturesAreResampledToTheHdScale) {
    // 8 x 6 drawn at scale 4 with its origin at (4, 6), read at scale 2.
    std::vector<uint32_t> px = ht::numbered_art(8, 6);
    ht::write_picture(art, "a", px, 8, 6, 4, 4, 6);
    HdSpriteArt a;
    ASSERT_TRUE(hd_load_art(path("a"), a));
    EXPECT_TRUE(a.loaded);
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 3);
    EXPECT_EQ(a.origin_x, 2);
    EXPECT_EQ(a.origin_y, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(a.pixels[i * 4 + j], px[(2 * i) * 8 + 2 * j]);
    EXPECT_FLOAT_EQ(a.mean_luminance, -1.0f);
    EXPECT_FLOAT_EQ(a.brightness, 1.0f);

    // A 1-pixel-wide picture stays 1 pixel wide.
    ht::write_picture(art, "b", ht::solid(1, 4, 0xFF102030), 1, 4, 4, 0, 0);
    HdSpriteArt b;
    ASSERT_TRUE(hd_load_art(path("b"), b));
    EXPECT_EQ(b.width, 1);
    EXPECT_EQ(b.height, 2);

    // Drawn at the HD scale: as it is; at scale 1: doubled.
    ht::write_picture(art, "c", px, 8, 6, 2, -3, 5);
    HdSpriteArt c;
    ASSERT_TRUE(hd_load_art(path("c"), c));
    EXPECT_EQ(c.pixels, px);
    EXPECT_EQ(c.origin_x, -3);
    ht::write_picture(art, "d", px, 8, 6, 1, 3, 1);
    HdSpriteArt d;
    ASSERT_TRUE(hd_load_art(path("d"), d));
    EXPECT_EQ(d.width, 16);
    EXPECT_EQ(d.origin_x, 6);
    EXPECT_EQ(d.pixels[16 + 3], px[1]);
}

TEST_F(HdSpriteSets, BadPicturesGiveNoArtAndStayMissing) {
    const std::vector<uint32_t> px = ht::solid(2, 2, 0xFFFFFFFF);
    const struct {
        const char* name;
        const char* text;  // null: no text file
        bool picture;
        bool garbage;      // the picture is not a PNG
    } cases[] = {
        {"no_text", nullptr, true, false}, {"scale0", "0 1 1", true, false}, {"negative", "-2 0 0", true, false},
        {"two", "2 5", true, false},       {"words", "two 1 1", true, false}, {"no_png", "2 0 0", false, false},
        {"bad_png", "2 0 0", false, true},
    };
    std::filesystem::create_directories(art / "_spr" / "100000");
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        const std::string p = std::string("_spr/100000/") + c.name;
        if (c.text) art.write(p + ".txt", c.text);
        if (c.picture) ht::write_art(art, p + ".png", px, 2, 2);
        if (c.garbage) art.write(p + ".png", "not a png");
        HdSpriteArt a;
        EXPECT_FALSE(hd_load_art(path(p), a)) << c.name;
        EXPECT_FALSE(a.loaded) << c.name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // silently

    // A frame whose art is missing stays missing for the run.
    EXPECT_EQ(hd_sprite_set_art(0x100000, 3), nullptr);
    ht::write_picture(art, "_spr/100000/f003", px, 2, 2, 2, 0, 0);
    ht::write_picture(art, "_spr/100000/f004", px, 2, 2, 2, 0, 0);
    EXPECT_EQ(hd_sprite_set_art(0x100000, 3), nullptr);
    EXPECT_NE(hd_sprite_set_art(0x100000, 4), nullptr);
}

// Art packs are downloaded: an origin beyond any sprite's reach (more than
// 512 console pixels outside the picture) would overflow the resampling and
// the compositing's positions, so that art is left out with a message.
TEST_F(HdSpriteSets, OriginsOutsideThePicturesReachLeaveTheArtOut) {
    const std::vector<uint32_t> px = ht::solid(8, 6, 0xFF808080);
    const struct {
        const char* name;
        int scale, x, y;
        bool loads;
        int origin_x, origin_y;  // at HD scale 2, when loaded
    } cases[] = {
        {"huge_scaled", 3, 2147483647, 0, false, 0, 0},
        {"huge_unscaled", 2, -2147483647 - 1, 0, false, 0, 0},
        {"huge_y", 4, 0, 2147483647, false, 0, 0},
        {"left_edge", 2, -1024, 0, true, -1024, 0},      // 512 console pixels at scale 2
        {"past_left_edge", 2, -1025, 0, false, 0, 0},
        {"right_edge", 1, 8 + 512, 6 + 512, true, 1040, 1036},
        {"past_right_edge", 1, 8 + 513, 0, false, 0, 0},
        {"far_drawn_large", 1000, 512000, -512000, true, 1024, -1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ht::write_picture(art, c.name, px, 8, 6, c.scale, c.x, c.y);
        testing::internal::CaptureStderr();
        HdSpriteArt a;
        EXPECT_EQ(hd_load_art(path(c.name), a), c.loads);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(a.loaded, c.loads);
        if (c.loads) {
            EXPECT_EQ(said, "");
            EXPECT_EQ(a.origin_x, c.origin_x);
            EXPECT_EQ(a.origin_y, c.origin_y);
        } else {
            EXPECT_NE(said.find(path(c.name) + ".txt: the sprite origin"), std::string::npos) << said;
        }
    }
}

TEST_F(HdSpriteSets, RomTablesAreTheirOwnSetAndArtNeedsTheTexturesOption) {
    const HdSpriteSet set = hd_sprite_set_name(0x123456);
    EXPECT_EQ(set.name, "123456");
    EXPECT_EQ(set.key, 0x123456u);
    EXPECT_EQ(hd_sprite_set_name(0x00A000).name, "00a000");
    geo("0abcde", "0 0 0 16 16\n");  // a geometry list makes no difference
    EXPECT_EQ(hd_sprite_set_name(0x0ABCDE).name, "0abcde");

    ht::write_picture(art, "_spr/123456/f007", ht::solid(2, 2, 0xFF00FF00), 2, 2, 2, 1, 1);
    ht::write_picture(art, "_char/varko/b1_f07", ht::solid(2, 2, 0xFF0000FF), 2, 2, 2, 1, 1);
    // Only hd_dump on: no art is ever looked at.
    opt_hd_textures = 0;
    opt_hd_dump = 1;
    EXPECT_EQ(hd_sprite_set_art(0x123456, 7), nullptr);
    EXPECT_EQ(hd_char_art(1, 7), nullptr);
    opt_hd_textures = 2;
    opt_hd_dump = 0;
    HdSpriteArt* a = hd_sprite_set_art(0x123456, 7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->pixels[0], 0xFF00FF00u);
    EXPECT_EQ(hd_sprite_set_art(0x123456, 7), a);
    EXPECT_EQ(hd_sprite_set_art(0x123456, 7 + 256), a);  // the frame's low byte
    ASSERT_NE(hd_char_art(1, 7), nullptr);
    EXPECT_EQ(hd_char_art(1, 7)->pixels[0], 0xFF0000FFu);
    EXPECT_EQ(hd_char_art(0, 7), nullptr);
}

TEST_F(HdSpriteSets, WorkRamTablesFindTheSetTheirFramesMatch) {
    ram_table();
    setenv("ZARN2_SPR_LOG", "1", 1);
    geo("alpha", "0 0 0 16 16\n1 0 0 16 32\n");               // two matches
    geo("beta", "0 0 0 16 16\n9 0 0 1 1\n");                  // one (frame 9 is not compared)
    geo("gamma", "0 0 0 16 16\n1 0 0 16 32\n2 0 0 32 31\n");  // frame 2 differs: out
    geo("delta", "4 0 0 8 8\n");                              // frame 4 has no geometry: out
    ht::write_picture(art, "_spr/alpha/f001", ht::solid(2, 2, 0xFFABCDEF), 2, 2, 2, 0, 0);

    testing::internal::CaptureStderr();
    const HdSpriteSet set = hd_sprite_set_name(kRamTable);
    EXPECT_EQ(set.name, "alpha");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[spr] RAM set ff2000 drawn with alpha's pictures (2 frames match)\n");
    HdSpriteArt* a = hd_sprite_set_art(kRamTable, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->pixels[0], 0xFFABCDEFu);

    // The same frames copied elsewhere in work RAM find the same set and key.
    ht::FrameTables t;
    for (int f = 0; f < 4; ++f) {
        const int sizes[4][2] = {{2, 2}, {2, 4}, {4, 4}, {1, 1}};
        t.frame(0xFF8000, f, 0, 0, 0, 0, 1, 24, {{0, 0, sizes[f][0], sizes[f][1]}});
    }
    const HdSpriteSet moved = hd_sprite_set_name(0xFF8000);
    EXPECT_EQ(moved.name, "alpha");
    EXPECT_EQ(moved.key, set.key);
    EXPECT_EQ(hd_sprite_set_art(0xFF8000, 1), a);
}

// A geometry line is read whole, however long: its tail is not a line of its
// own that would end the list.
TEST_F(HdSpriteSets, GeometryLinesAreReadWholeHoweverLong) {
    ram_table();
    setenv("ZARN2_SPR_LOG", "1", 1);
    geo("long", "0 0 0 16 16" + std::string(300, ' ') + "x\n1 0 0 16 32\n2 0 0 32 32\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(hd_sprite_set_name(kRamTable).name, "long");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[spr] RAM set ff2000 drawn with long's pictures (3 frames match)\n");
}

TEST_F(HdSpriteSets, OfTwoEqualSetsTheFirstListedWinsUnlessTheLaterIsNamedAfterTheTable) {
    ram_table();
    geo("one", "0 0 0 16 16\n");
    geo("two", "1 0 0 16 32\n");
    // The folder's own listing order decides.
    std::vector<std::string> sets;
    for (const auto& e : std::filesystem::directory_iterator(art / "_spr")) sets.push_back(e.path().filename().string());
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(hd_sprite_set_name(kRamTable).name, sets[0]);

    // A set named after the table wins a tie wherever it is listed.
    hd_sprites_reset();
    geo("ff2000", "2 0 0 32 32\n");
    EXPECT_EQ(hd_sprite_set_name(kRamTable).name, "ff2000");
    // ... but not against more matches.
    hd_sprites_reset();
    geo("three", "0 0 0 16 16\n1 0 0 16 32\n");
    EXPECT_EQ(hd_sprite_set_name(kRamTable).name, "three");
}

TEST_F(HdSpriteSets, TablesWithoutGeometryMatchNoListedSet) {
    // Frames 0 to 7 have no pieces: 32 zero values.
    uint64_t zeros = 0xCBF29CE484222325ull;
    for (int i = 0; i < 32; ++i) zeros *= 0x100000001B3ull;
    geo("any", "0 0 0 16 16\n");
    HdSpriteSet set = hd_sprite_set_name(0xFF3000);
    EXPECT_EQ(set.key, zeros);
    EXPECT_EQ(set.name, "ff3000");

    // A set named after the address that no longer fits: no pictures.
    hd_sprites_reset();
    geo("ff3000", "0 0 0 8 8\n");
    ht::write_picture(art, "_spr/ff3000/f000", ht::solid(2, 2, 0xFFFFFFFF), 2, 2, 2, 0, 0);
    set = hd_sprite_set_name(0xFF3000);
    EXPECT_EQ(set.name, "_none_");
    EXPECT_EQ(hd_sprite_set_art(0xFF3000, 0), nullptr);
}

// A set's folder may have any name a folder can have: its pictures load
// however long the name (84 characters was once the most).
TEST_F(HdSpriteSets, SetsWithLongNamesKeepTheirPictures) {
    ram_table();
    for (size_t length : {84, 85, 250}) {
        SCOPED_TRACE(length);
        hd_sprites_reset();
        std::filesystem::remove_all(art / "_spr");
        const std::string name(length, 's');
        geo(name, "0 0 0 16 16\n1 0 0 16 32\n");
        ht::write_picture(art, "_spr/" + name + "/f001", ht::solid(2, 2, 0xFF123456), 2, 2, 2, 0, 0);
        ASSERT_EQ(hd_sprite_set_name(kRamTable).name, name);
        HdSpriteArt* a = hd_sprite_set_art(kRamTable, 1);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->pixels[0], 0xFF123456u);
    }
}

// ---------------------------------------------------------------------------
// In-betweens.

class HdTweens : public HdSpriteSets {
protected:
    // Frame 1 of bank 0 has its own art (red) and three in-betweens towards
    // frame 2 over 8 video frames (steps coloured 1, 2, 3); frame 4 has
    // in-betweens but no art of its own.
    void pictures() {
        ht::write_picture(art, "_char/varko/b0_f01", ht::solid(2, 2, 0xFFFF0000), 2, 2, 2, 0, 0);
        art.write("_tween/varko_b0/next.txt", "1 2 8 3\n4 5 8 3\n");
        for (int s = 1; s <= 3; ++s) {
            ht::write_picture(art, "_tween/varko_b0/1_2_" + std::to_string(s), ht::solid(2, 2, 0xFF000000u | s), 2,
                              2, 2, 0, 0);
            ht::write_picture(art, "_tween/varko_b0/4_5_" + std::to_string(s), ht::solid(2, 2, 0xFF000000u | s), 2,
                              2, 2, 0, 0);
        }
    }
    // The colour of the player's overlay after noting frame f at video
    // frame `at`; 0 without overlay.
    uint32_t shown(uint64_t at, uint32_t f) {
        frame_counter = at;
        hd_note_player_frame(100, 100, 0, kBank0, f, 10);
        return hd_player.overlay ? hd_player.overlay->pixels[0] : 0;
    }
};

TEST_F(HdTweens, StepsAreSpreadOverTheHeldFramesDuration) {
    pictures();
    const uint32_t own = 0xFFFF0000;
    const uint32_t want[] = {own, own, 0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xFF000003, 0xFF000003,
                             own, own, own};
    for (int elapsed = 0; elapsed < 11; ++elapsed)
        EXPECT_EQ(shown(100 + elapsed, 1), want[elapsed]) << "elapsed " << elapsed;
    // A frame without art of its own never gets an in-between.
    for (int elapsed = 0; elapsed < 8; ++elapsed) EXPECT_EQ(shown(200 + elapsed, 4), 0u) << "elapsed " << elapsed;
}

TEST_F(HdTweens, OnlyZeroSwitchesThemOff) {
    pictures();
    const struct {
        const char* value;  // null: unset
        bool on;
    } cases[] = {{nullptr, true}, {"00", true}, {"off", true}, {"", true}, {"0", false}, {"1", true}};
    for (const auto& c : cases) {
        if (c.value) setenv("ZARN2_TWEEN", c.value, 1);
        else unsetenv("ZARN2_TWEEN");
        hd_sprites_reset();
        hd_player = HdPlayerState{};
        shown(100, 1);
        EXPECT_EQ(shown(102, 1), c.on ? 0xFF000001u : 0xFFFF0000u) << (c.value ? c.value : "unset");
    }
}

// An animation's folder may have any name a folder can have (a set's): its
// in-betweens load however long the name (145 characters was once the most).
TEST_F(HdTweens, NamesOfAnyLengthKeepTheirInBetweens) {
    HdSpriteArt own;
    own.loaded = true;
    own.width = own.height = 1;
    own.pixels = {0xFFFF0000};
    for (size_t length : {145, 146, 250}) {
        SCOPED_TRACE(length);
        const std::string name(length, 't');
        art.write("_tween/" + name + "/next.txt", "1 2 8 3\n");
        ht::write_picture(art, "_tween/" + name + "/1_2_1", ht::solid(2, 2, 0xFF000001), 2, 2, 2, 0, 0);
        hd_player.animation_start = 100;
        frame_counter = 102;  // step 1 of 3 over 8 video frames
        EXPECT_EQ(hd_tween_art(name, 1, &own)->pixels[0], 0xFF000001u);
    }
}

// Each line is read whole, however long: a long line's tail is not a line
// of its own that would stop the reading, nor does a long run of blanks
// before its numbers hide them.
TEST_F(HdTweens, TablesSkipBadLinesAndStopAtTheFirstThatIsNotFourNumbers) {
    const std::string blanks(300, ' ');
    const struct {
        const char* name;
        std::string text;
        const char* table;  // "frame next duration steps" by frame, comma-separated
    } cases[] = {
        // Frame 1's later line replaces the first; 2 to 4 and 6 are skipped.
        {"skips_and_stops", "1 2 8 3\n2 3 0 3\n3 4 8 0\n4 5 8 16\n5 6 8 15\n1 9 6 2\n6 7 -1 2\nend\n7 8 8 3\n",
         "1 9 6 2, 5 6 8 15"},
        {"long_tail", "1 2 8 3" + blanks + "x\n5 6 8 3\n", "1 2 8 3, 5 6 8 3"},
        {"long_lead", blanks + "1 2 8 3\n5 6 8 3", "1 2 8 3, 5 6 8 3"},
        {"long_and_bad", "1 2 8 3\n" + blanks + "x 6 8 3\n5 6 8 3\n", "1 2 8 3"},
    };
    for (const auto& c : cases) {
        art.write(std::string("_tween/") + c.name + "/next.txt", c.text);
        const HdTweenTable& t = hd_tween_table(c.name);
        std::vector<int32_t> frames;
        for (const auto& entry : t) frames.push_back(entry.first);
        std::sort(frames.begin(), frames.end());
        std::string got;
        for (int32_t f : frames) {
            const HdTween& e = t.at(f);
            got += (got.empty() ? "" : ", ") + std::to_string(f) + " " + std::to_string(e.next) + " " +
                   std::to_string(e.duration) + " " + std::to_string(e.steps);
        }
        EXPECT_EQ(got, c.table) << c.name;
    }
    EXPECT_TRUE(hd_tween_table("missing").empty());
}

}  // namespace hd_sprite_sets_test
}  // namespace
