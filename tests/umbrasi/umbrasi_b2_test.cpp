// Umbrasi B2 played through its own entry (Scene_UmbrasiB2) on the real run
// loop: its level at the stage's ROM addresses, Brunok started from the
// level's start record on a row of cracking blocks, and a fixture hammer
// (a placed object of the class list) that strikes blocks through the
// installed tile hook of class 2, as the stage's attacks do.  Three strikes
// break the row: the blocks and the row below change, the segment goes and
// the player falls to the floor below.
#include <gtest/gtest.h>

#include <set>

#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/umbrasi/boulder_data.h"
#include "game/umbrasi/boulder_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/game_objects.h"
#include "tests/support/stage_characters.h"
#include "tests/umbrasi/striker.h"

namespace {

using namespace umbrasi;
using namespace umbrasi_test;
using et::s16;
using et::u16;
using et::u32;

constexpr int kCrackRow = 5, kCrackTop = 32 * kCrackRow;     // the blocks' row and the segment's top
constexpr int kCrackLeft = 256, kCrackRight = 416;           // columns 8 to 12 after the 8-pixel inset
constexpr int kFloorY = 240;                                 // the floor under the row
constexpr uint16_t kCrackEntry = kCrackFirstBlock | 0x1000;  // block 8, hook class 2
constexpr uint16_t kPlainBlock = 5;

class UmbrasiB2 : public wk::EntryRunner {
protected:
    UmbrasiB2() : hammer(fx) {
        // A class-2 block that is no cracking block, a cracking block on no
        // segment, then three strikes on the row.
        hammer.strikes = {{60, 3, 6}, {65, 15, 2}, {80, 9, kCrackRow}, {100, 12, kCrackRow}, {120, 10, kCrackRow}};
    }

    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
    }

    // Brunok on the cracking row, the hammer beside him.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomB2Fg, kRomB2Bg, kRomB2Segments, kRomB2Classes, entry(Scene_UmbrasiB2),
                                      zt::StageCharacter::brunok, 330);
        wk::StageData& d = s.data;
        d.fg = zt::random_level_map(20, 8, 110, 60, 19);
        d.fg.keep_unused = true;  // block numbers as the stage names them
        for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x87FF);
        for (int c = 8; c <= 12; ++c) d.fg.entries[20 * kCrackRow + c] = kCrackEntry;
        d.fg.entries[20 * 6 + 3] = kPlainBlock | 0x1000;  // class 2 but no cracking block
        d.fg.entries[20 * 2 + 15] = kCrackEntry;           // no segment under it
        d.placements[0].y = kCrackTop;                      // player 1's start on the row
        d.placements.push_back({.cls = 1, .x = 360, .y = 120});
        d.segments = zt::SegmentList();
        d.segments.floor(0, kFloorY, 640, kFloorY).block(kCrackSegType, kCrackLeft, kCrackTop, kCrackRight, 191);
        d.classes.push_back(Striker::place());
        // The boulders' class: its level set-up allocates the rubble pool
        // the crack hook fills.
        wk::level_class_record(Boulder_Init_addr).slot(kClassLoad, Boulder_LevelInit_addr).place(boulder::kRomBoulderClass);
        d.classes.push_back(boulder::kRomBoulderClass);
        for (uint32_t at : {boulder::kRomBodyArt, boulder::kRomDustArt, boulder::kRomDebrisArt}) {
            zt::FrameTable art(4);
            art.frame({.pieces = {{.size = 0x5}}});
            art.place(at);
        }
        std::vector<uint16_t> line3(16);
        for (int i = 0; i < 16; ++i) line3[i] = static_cast<uint16_t>(0x100 + 0x22 * i);
        et::rom_put_words(kRomPalette3, line3);
        return s;
    }

    static int player_y() { return static_cast<int32_t>(u32(g_Player1 + kObjY)) >> 8; }

    zt::FixtureRoutines fx;
    Striker hammer;
};

// The entry's set-up, the hooks' work on the level and the loop's end.
TEST_F(UmbrasiB2, PlaysAndBreaksTheCrackingRow) {
    start(stage());
    int y_before_break = 0;
    uint8_t* crack_seg = nullptr;
    play(300, 200, [&](int level) {
        if (level == 40) {
            // After the set-up: the values the stage sets and its camera.
            EXPECT_EQ(u16(g_BgScrollFactorX), 0u);
            EXPECT_EQ(u16(g_BgScrollFactorY), 0u);
            EXPECT_EQ(u16(g_LevelLoadWord3898), 184u);
            EXPECT_EQ(u16(g_StartCamOffsetY), 192u);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(s16(cam + kCamWinBottom), 210);
            EXPECT_EQ(u32(cam + kCamAfterSetup) & 0xFFFFFF, UmbrasiB2_CamSetup_addr);
            EXPECT_EQ(u32(g_TileHooks + 4 * kCrackHookClass), UmbrasiB2_CrackHook_addr);
            EXPECT_EQ(u32(g_SceneFrameHook), UmbrasiB2_FrameHook_addr);
            EXPECT_EQ(u16(g_PalBase + 96 + 2 * 5), 0x100u + 0x22 * 5);
            // In front of the high-priority tiles.
            EXPECT_TRUE(et::u8(g_Player1 + kObjSpriteFlags) & kSpriteOnTop);
            EXPECT_EQ(plane_mismatches(false), "");
            EXPECT_EQ(plane_mismatches(true), "");
            crack_seg = Seg_FindInBlock(kCrackSegType, 9, kCrackRow);
            EXPECT_NE(crack_seg, nullptr);
        }
        if (level == 70) {
            // The class-2 block that is no cracking block stays, and so does
            // the cracking block on no segment.
            EXPECT_EQ(fg_entry(3, 6), kPlainBlock | 0x1000);
            EXPECT_EQ(fg_entry(15, 2), kCrackEntry);
            y_before_break = player_y();
        }
        if (level == 90) {
            // One strike moves the whole row one stage, keeping the class.
            for (int c = 8; c <= 12; ++c) EXPECT_EQ(fg_entry(c, kCrackRow), (kCrackEntry + 1) | 0u) << c;
        }
    });
    EXPECT_EQ(y_before_break, kCrackTop);  // Brunok stood on the row
    // Broken: 11 without the class bits, rubble below, the segment gone.
    for (int c = 8; c <= 12; ++c) {
        EXPECT_EQ(fg_entry(c, kCrackRow) & (kEntryBlock | kEntryClass), kCrackBrokenBlock) << c;
        EXPECT_EQ(fg_entry(c, kCrackRow + 1) & kEntryBlock, kCrackBelowBlock) << c;
    }
    ASSERT_NE(crack_seg, nullptr);
    EXPECT_EQ(et::u8(crack_seg + kSegFlags) & kSegInUse, 0u);
    EXPECT_EQ(player_y(), kFloorY);  // and fell to the floor
    // Rubble for each broken column at its block's centre: 2 small pieces
    // with a bounce line 16 above the floor's top on screen, then 3 large
    // ones 24 above; the pool is not moved without the boss's approach.
    ASSERT_EQ(u16(g_BoulderDebrisCount), 25u);
    const uint8_t* pool = zn::load_ptr(g_BoulderDebrisPool);
    std::set<int> columns;
    for (int b = 0; b < 5; ++b) {
        const uint8_t* first = pool + boulder::kDebrisBytes * 5 * b;
        const int centre = (static_cast<int32_t>(u32(first + boulder::kDebrisX)) + 255) >> 13;
        columns.insert(centre);
        const int16_t line = static_cast<int16_t>(s16(first + boulder::kDebrisLine) + 16);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << b << " " << i);
            const uint8_t* e = pool + boulder::kDebrisBytes * (5 * b + i);
            const int32_t x = static_cast<int32_t>(u32(e + boulder::kDebrisX));
            const int32_t y = static_cast<int32_t>(u32(e + boulder::kDebrisY));
            EXPECT_LE(std::abs(x - (32 * centre + 16) * 256), 255);
            EXPECT_GE(y, (32 * kCrackRow + 16) * 256 - 255);
            EXPECT_LE(y, (32 * kCrackRow + 16) * 256 + 127);
            EXPECT_EQ(et::u8(e + boulder::kDebrisSize), i < 2 ? 0u : 1u);
            EXPECT_EQ(s16(e + boulder::kDebrisLine), line - (i < 2 ? 16 : 24));
            EXPECT_EQ(s16(e + boulder::kDebrisGravity), 32);
        }
        EXPECT_GE(line, kFloorY - 224);
        EXPECT_LE(line, kFloorY);
    }
    EXPECT_EQ(columns, (std::set<int>{8, 9, 10, 11, 12}));
    // The stage's song after the set-up, a break sound per column, and
    // the song's settings cleared after the loop.
    EXPECT_EQ(heard_count("play 37"), 1u) << heard;
    EXPECT_EQ(heard_count("play 227"), 5u) << heard;
    EXPECT_EQ(heard_count("stop 227"), 5u) << heard;
    EXPECT_EQ(heard_count(";cmd 22, set 10=0, set 11=0, set 12=0"), 1u) << heard;
}

TEST_F(UmbrasiB2, EndsAlikeAcrossASnapshot) {
    expect_same_digest([this] { start(stage()); }, 300);
}

// UmbrasiB2_ListStep over (5, 7, -1) from index 0.
TEST_F(UmbrasiB2, ListStepWrapsToTheStart) {
    constexpr uint32_t kList = 0x3E0000, kIndex = 0xFF9000, kOut = 0xFF9002;
    et::rom_put_words(kList, {5, 7, 0xFFFF});
    zn::store16(zn::host(kIndex), 0);
    std::vector<std::array<uint32_t, 3>> got;  // out, result, index
    for (int i = 0; i < 4; ++i) {
        const uint16_t r = UmbrasiB2_ListStep(zn::host(kList), zn::host(kIndex), zn::host(kOut));
        got.push_back({u16(kOut), r, u16(kIndex)});
    }
    const std::vector<std::array<uint32_t, 3>> want = {{5, 0, 1}, {7, 0, 2}, {5, 1, 1}, {7, 0, 2}};
    EXPECT_EQ(got, want);
}

}  // namespace
