// Mirrane A1 with its objects, played through the stage's entry on the real
// run loop: a row of parallax band sprites on the last line of a drifting
// background band, a crawler that shoots from the floor, leaps to the
// ceiling and shoots from there, and a patrol trooper that walks up to its
// preferred distance from the player and fires.  The sprites stand where
// the band's line scroll puts them in every frame; the shots go through the
// classes' slot +130 (a recorder here); a run restored from a snapshot in
// the middle ends with the same digest.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/mirrane/mirrane_objects_data.h"
#include "game/mirrane/mirrane_objects_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/mirrane/objects_fixture.h"
#include "tests/support/stage_characters.h"

namespace {
namespace mirrane_a1_objects_test {

using namespace mirrane_objects;
using et::s16;
using et::u16;
using et::u32;

constexpr uint32_t kShot = 0x3F0200;                      // the classes' slot +130
constexpr uint32_t kCrawlerExpire = 0x3F0210;
constexpr uint32_t kParent = 0x25F400;
constexpr int16_t kPlayerX = 100, kFloorY = 200;
constexpr int16_t kTrooperX = 330, kCrawlerX = 300, kChargerX = 200, kRowX = 150;
constexpr int16_t kBandHeight = 120;                      // band 0: lines 0-119, the row on line 119
constexpr uint16_t kArtTile = 0x500;

struct Shot {
    uint16_t level_frame;
    uint32_t cls;
    std::vector<uint32_t> args;  // dx, dy, owned
    bool operator==(const Shot&) const = default;
};
std::vector<Shot> shots;
std::vector<int> expired;  // level frames of the crawlers' expiry

class MirraneA1Objects : public wk::EntryRunner {
protected:
    MirraneA1Objects() {
        fx.add(kShot, 4, [](const zt::RoutineCall& c) {
            shots.push_back({static_cast<uint16_t>(u16(g_LevelFrame)), u32(c.ptr(0) + kObjClass),
                             {c.args[1], c.args[2], c.args[3]}});
            return 0u;
        });
        fx.add(kCrawlerExpire, 1, [](const zt::RoutineCall& c) {
            expired.push_back(u16(g_LevelFrame));
            Obj_Remove(c.ptr(0));
            return 0u;
        });
    }
    void SetUp() override {
        EntryRunner::SetUp();
        shots.clear();
        expired.clear();
        wk::root_class_record().place(kParent);
        wk::derived_class_record(kParent, MirraneCrawler_Size_addr, MirraneCrawler_Init_addr)
            .slot(kClassUpdate, MirraneCrawler_Tick_addr)
            .slot(kClassMotion, MirraneCrawler_Step_addr)
            .slot(kClassShot, kShot)
            .slot(kClassExpire, kCrawlerExpire)
            .place(kRomCrawlerClass);
        wk::derived_class_record(kParent, PatrolTrooper_Size_addr, PatrolTrooper_Init_addr)
            .slot(kClassTakeDamage, PatrolTrooper_Hurt_addr)
            .slot(kClassShot, kShot)
            .place(kRomTrooperClass);
        wk::derived_class_record(kParent, ParallaxBandSprites_Size_addr, ParallaxBandSprites_Init_addr)
            .slot(kClassActivate, ParallaxBandSprites_Start_addr)
            .slot(kClassDraw, ParallaxBandSprites_Draw_addr)
            .slot(kClassLevelStart, ParallaxBandSprites_LoadSprites_addr)
            .place(kRomBandSpritesClass);
        for (uint32_t at : {kRomCrawlerFrames, kRomTrooperFrames}) zt::box_frames(5, {-8, -16, 8, 0}).place(at);
        zt::box_frames(3, {-8, -16, 8, 0}).place(kRomBandSpritesArt);
        mot::put_crawler_and_trooper_data();
        // The crawler (kind 2) aims and shoots, then leaps; the trooper
        // approaches, then aims and fires.
        wk::JumpLists lists;
        lists.put(kRomCrawlerList1, {MirraneCrawler_StateCharge_addr});
        lists.put(kRomCrawlerList2, {MirraneCrawler_StateAim_addr, MirraneCrawler_StateLeap_addr});
        lists.put(kRomTrooperList, {PatrolTrooper_StateApproach_addr, PatrolTrooper_StateAim_addr});
        use_routines({fx.module()});
    }

    // The stage: the parallax descriptor's band 0 (type 2, drifting 1 px a
    // frame) holds the row's line, band 1 (type 0) the rest.
    void start_stage() {
        for (const auto& [at, bytes] : std::vector<std::pair<uint32_t, size_t>>{
                 {mirrane::kRomA1BandOdd, mirrane::kA1BandOddBytes},
                 {mirrane::kRomA1BandEven, mirrane::kA1BandEvenBytes},
                 {mirrane::kRomA1SpritesOdd, mirrane::kA1SpriteTileBytes},
                 {mirrane::kRomA1SpritesEven, mirrane::kA1SpriteTileBytes}})
            et::rom_put(at, std::vector<uint8_t>(bytes, 0x11));
        wk::put_jump_stub(0x004132, Timer_InstallVBlankHook_addr);
        wk::put_jump_stub(0x0012AA, MirraneA1_VBlankDmaFill_addr);
        et::rom_put_words(mirrane::kRomA1Parallax,
                          {0x0001, 0x0200, static_cast<uint16_t>(kBandHeight), 64, 0, 0x0000, 200, 0, 0, 0xFF00});
        wk::Stage s = wk::entry_stage(mirrane::kRomA1Fg, mirrane::kRomA1Bg, mirrane::kRomA1Segments,
                                      mirrane::kRomA1Classes, entry(Scene_MirraneA1), zt::StageCharacter::varko, kPlayerX);
        s.data.classes.insert(s.data.classes.end(), {kRomCrawlerClass, kRomTrooperClass, kRomBandSpritesClass});
        s.data.placements.push_back({.cls = 1, .x = kCrawlerX, .y = kFloorY, .words = {0, 0, 0, 0, 2}});
        s.data.placements.push_back({.cls = 2, .x = kTrooperX, .y = kFloorY});
        s.data.placements.push_back({.cls = 1, .x = kChargerX, .y = kFloorY, .words = {0, 0, 0, 0, 0xFFFF}});
        s.data.placements.push_back({.cls = 3, .x = kRowX, .y = 100});
        zn::store16(g_VramTileCursor, kArtTile);
        start(s);
    }

    zt::FixtureRoutines fx;
};

// The row's sprites in the frame's sprite list (those with the art's
// tiles), by x on screen.
std::vector<int32_t> row_xs(uint16_t first_tile) {
    std::vector<int32_t> xs;
    for (uint32_t i = 0; i < 80; ++i) {
        const zt::SpriteEntryView e = zt::sprite_entry(zn::addr(g_SpriteTable), i);
        if ((e.attribute & 0x7FF) == ((first_tile + 16) & 0x7FF)) xs.push_back(e.x - 128);
        if (e.link == 0) break;
    }
    return xs;
}

// Where the row's repeats belong: 59 px right of the background word of
// the line above its own, a word above 384 standing for one 512 less, four
// repeats 128 px apart, those reaching into the picture drawn.
std::vector<int32_t> row_want(const uint8_t* row) {
    const int line = s16(row + kPbLine) - s16(g_CameraY);
    int32_t x = s16(g_HScrollBuf + 4 * (line - 1) + 2) + kPbOffsetWide;
    std::vector<int32_t> xs;
    for (int i = 0; i < 4; ++i) {
        const int32_t u = x <= 384 ? x : x - 512;
        if (u >= -16 && u <= 320) xs.push_back(u);
        x = u + 128;
    }
    return xs;
}

int32_t px(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjX)) >> 8; }
int32_t py(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjY)) >> 8; }

// The key outcomes, worked out from the placements:
// - band 0 drifts 1 px a frame (64 in 1/64 px), so the row's line 118
//   reads the level frame and its sprites move right with it, wrapping;
// - the kind -1 crawler (box 104-296) wakes for the player 100 px away,
//   walks right 96 px, arms at its end, blinks 100 frames (each toggle
//   waits 4 frames, so it comes every fifth) and blows up, far from the
//   player, into its debris;
// - the kind 2 crawler (floor 200, no segment above: ceiling 40) leaps
//   first, then shoots from the ceiling and from the floor in turn;
// - the trooper shoots first, then walks left to 124 px from the player
//   (x 224) and fires from there every time round its list.
TEST_F(MirraneA1Objects, RowFollowsTheBandCrawlersLeapShootAndExplodeTrooperKeepsItsDistance) {
    start_stage();
    std::string row_mismatch;
    int rows_drawn = 0, armed_at = -1, exploded_at = -1, toggles = 0;
    uint8_t last_flash = 0;
    std::map<uint16_t, int32_t> crawler_y_at;  // level frame -> y of the kind 2 crawler
    std::vector<int32_t> trooper_gaps;
    play(400, 360, [&](int level) {
        if (level < 1) return;  // spawned with the first level frame
        const uint8_t* row = wk::first_of_class(kRomBandSpritesClass);
        ASSERT_NE(row, nullptr) << level;
        const std::vector<int32_t> got = row_xs(u16(g_SceneVar3B10)), want = row_want(row);
        rows_drawn += !got.empty();
        if (got != want && row_mismatch.empty())
            row_mismatch = "level " + std::to_string(level) + ": " + testing::PrintToString(got) + " for " +
                           testing::PrintToString(want);
        for (const uint8_t* c : wk::objects_of(kRomCrawlerClass)) {
            if (s16(c + kObjStartX) == kCrawlerX) crawler_y_at[static_cast<uint16_t>(level)] = py(c);
            if (s16(c + kObjStartX) != kChargerX) continue;
            const uint32_t state = u32(c + kObjStateRoutine);
            if (armed_at < 0 && state == MirraneCrawler_StateArm_addr) {
                armed_at = level;
                EXPECT_EQ(px(c), kChargerX + 96);
                last_flash = et::u8(c + kObjSpriteFlags) & kFlashBit;
            }
            if (armed_at >= 0 && exploded_at < 0) {
                toggles += (et::u8(c + kObjSpriteFlags) & kFlashBit) != last_flash;
                last_flash = et::u8(c + kObjSpriteFlags) & kFlashBit;
            }
            if (exploded_at < 0 && state == MirraneCrawler_StateExplode_addr) exploded_at = level;
        }
        if (level >= 200) {
            const uint8_t* trooper = wk::first_of_class(kRomTrooperClass);
            ASSERT_NE(trooper, nullptr);
            trooper_gaps.push_back(px(trooper) - px(g_Player1));
        }
    });
    EXPECT_EQ(row_mismatch, "");
    EXPECT_GT(rows_drawn, 300);
    EXPECT_EQ(armed_at, 99);
    EXPECT_EQ(exploded_at - armed_at, 102);  // the arm, 100 frames of blinking, the blast next
    EXPECT_EQ(toggles, 21);                  // a wait of 4 between toggles: one every fifth frame
    EXPECT_EQ(expired, (std::vector<int>{exploded_at + 1}));
    
    // The shots: (dx, dy, not owned) through +130 for both classes.
    std::vector<std::pair<uint16_t, int32_t>> crawler_shots;
    std::vector<uint16_t> trooper_shots;
    for (const Shot& s : shots) {
        if (s.cls == kRomCrawlerClass) {
            EXPECT_EQ(s.args, (std::vector<uint32_t>{18, static_cast<uint32_t>(-28), 0}));
            crawler_shots.push_back({s.level_frame, crawler_y_at[s.level_frame]});
        } else {
            EXPECT_EQ(s.args, (std::vector<uint32_t>{10, static_cast<uint32_t>(-48), 0}));
            trooper_shots.push_back(s.level_frame);
        }
    }
    EXPECT_EQ(crawler_shots, (std::vector<std::pair<uint16_t, int32_t>>{
                                 {59, 40}, {123, 200}, {187, 40}, {251, 200}, {315, 40}}));
    EXPECT_EQ(trooper_shots, (std::vector<uint16_t>{12, 196, 274, 352}));
    for (int32_t gap : trooper_gaps) {
        EXPECT_GE(gap, 116);
        EXPECT_LE(gap, 124);
    }
}

TEST_F(MirraneA1Objects, EndsAlikeAcrossASnapshot) {
    expect_same_digest([this] { start_stage(); }, 260);
}

}  // namespace mirrane_a1_objects_test
}  // namespace
