// Siberia B1 played through its own entry (Scene_SiberiaB1) on the real run
// loop: a new game (player 1 without a class) that nobody touches, from the
// entry's set-up (hooks, sounds, camera, colours) to the attract timeout
// that chooses the logo-and-demo scene; and the cracking blocks of its
// background map reported to the installed tile hook while it plays.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/siberia_b1_data.h"
#include "game/tarnids/siberia_b1_routines.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "runner/options/options.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"

namespace {
namespace siberia_b1_stage_test {

using namespace siberia;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint16_t kCrack = 0x1000;  // tile-hook class 2
constexpr int kColumn = 5, kColumnTop = 9;

uint16_t bg_entry(int column, int row) { return static_cast<uint16_t>(zn::load16(map_entry_place(kBgSet, column, row))); }

class SiberiaStage : public wk::EntryRunner {
protected:
    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
        saved_start_char_ = opt_start_char;
    }
    void TearDown() override {
        opt_start_char = saved_start_char_;
        EntryRunner::TearDown();
    }

    // The stage's level at its own addresses: the drifting overlay as fg,
    // the solid bg (with the placements) holding two columns of breakable
    // blocks, a type-20 block segment in one of them and a floor below.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomFgMap, kRomBgMap, kRomBgSegments, kRomClassList, entry(Scene_SiberiaB1));
        s.player1 = 0;  // a new game
        wk::StageData& d = s.data;
        d.placements_on_bg = true;
        // The overlay is small: the cartridge keeps the segment list 666
        // bytes after it.
        d.fg = zt::random_level_map(16, 8, 4, 4, kRomFgMap);
        for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x81FF);
        EXPECT_LT(wk::level_descriptor(d.fg, 0, {}).size(), kRomBgSegments - kRomFgMap);
        d.bg = zt::random_level_map(20, 8, 113, 30, kRomBgMap);
        d.bg.keep_unused = true;
        // Every block number up to 109 used once at least (so the loader
        // keeps the numbers), then the breakable columns: column 5 with
        // 111 at row 1, 110 at rows 2-4 (the run), 112 at row 5; column 9
        // a run from row 0; a hooked block that is no breakable one.
        std::map<std::pair<int, int>, uint16_t> special = {
            {{kColumn, 0}, 1}, {{kColumn, 1}, 111 | kCrack}, {{kColumn, 5}, 112 | kCrack}, {{kColumn, 6}, 1},
            {{kColumnTop, 3}, 1}, {{3, 3}, 7 | kCrack}};
        for (int r = 2; r <= 4; ++r) special[{kColumn, r}] = 110 | kCrack | 0x8000;
        for (int r = 0; r <= 2; ++r) special[{kColumnTop, r}] = 110 | kCrack;
        int k = 0;
        for (int r = 0; r < d.bg.height; ++r)
            for (int c = 0; c < d.bg.width; ++c) {
                const auto it = special.find({c, r});
                d.bg.at(c, r) = it != special.end() ? it->second : static_cast<uint16_t>(k++ % 110);
            }
        d.placements[0].x = 32 * kColumn + 16, d.placements[0].y = 96;  // player 1 starts on the block
        d.segments = zt::SegmentList();
        d.segments.floor(0, 200, 640, 200).block(20, 32 * kColumn, 96, 32 * kColumn + 31, 127).floor(150, 150, 190, 156);
        // Art for the sprite definitions and the overlay's tiles.
        zt::FrameTable art(24);
        for (int f = 0; f < 5; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
        for (uint32_t at : {kRomBioFlameArt, kRomShardArt, kRomNinjaArt, kRomOverlayArt}) art.place(at);
        // A drift script of one record and the palette tables.
        et::rom_put_words(kRomDriftScript, {4, 30, 0x600, 0, 0x8000, 0, 0, 0});
        std::vector<uint16_t> sine;
        for (int a = 0; a < 90; ++a)
            sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
        et::rom_put_words(kRomSineTable, sine);
        s.before_run = [] {
            Pad_InitMasks();
            opt_start_char = 1;  // player 1 joins as Brunok
        };
        return s;
    }

    // The tile-hook test's report of the block at (column, row).
    static void report(int column, int row) {
        call_routine(zn::load32(g_TileHooks + 4 * kCrackHookClass), static_cast<uint32_t>(column),
                     static_cast<uint32_t>(row));
    }

    zt::FixtureRoutines fx;
    int32_t saved_start_char_ = 0;
};

// Whether the random generator's state is reached from Rand_Seed(seed)
// within `draws` draws (the generator is put back).
bool reached_from(uint16_t seed, int draws) {
    const GameGlobal vars[] = {g_RandPrev, g_RandPrev2, g_RandIdx1, g_RandIdx2, g_RandIdx3};
    std::vector<uint16_t> now;
    for (const GameGlobal& v : vars) now.push_back(u16(v));
    const auto at_now = [&] {
        for (size_t i = 0; i < now.size(); ++i)
            if (u16(vars[i]) != now[i]) return false;
        return true;
    };
    Rand_Seed(seed);
    bool found = false;
    for (int n = 0; n <= draws && !found; ++n) {
        found = at_now();
        if (!found) Rand_Next();
    }
    for (size_t i = 0; i < now.size(); ++i) zn::store16(vars[i], now[i]);
    return found;
}

TEST_F(SiberiaStage, NewGamePlaysUntilTheAttractTimeout) {
    session_live = true;
    session_seed = 77;
    wk::Stage s = stage();
    // The H/V counter's values while the entry sets up, and the demo number.
    std::set<uint8_t> hv;
    const auto before = s.before_run;
    s.before_run = [&hv, before] {
        before();
        zn::store16(g_AttractDemoNum, 0x0300);
        hv.insert(vdp_hv_counter_value());
    };
    start(s);
    bool checked = false;
    int ended_at = -1;
    play(1300, -1, [&](int level) {
        if (level < 5) hv.insert(vdp_hv_counter_value());
        if (level == 5 && !checked) {
            checked = true;
            // Seeded from the demo number plus the H/V counter's byte: the
            // generator's state is reached from one of those seeds, and not
            // from the byte alone.
            int seeds = 0;
            for (uint8_t b : hv) seeds += reached_from(static_cast<uint16_t>(0x0300 + b), 3000);
            EXPECT_EQ(seeds, 1);
            bool without_demo = false;
            for (uint8_t b : hv) without_demo |= reached_from(b, 3000);
            EXPECT_FALSE(without_demo);
            EXPECT_EQ(u32(g_ScenePreLoadHook), SiberiaB1_PreLoad_addr);
            EXPECT_EQ(u32(g_ScenePostLoadHook), SiberiaB1_PostLoad_addr);
            EXPECT_EQ(u32(g_SceneFrameHook), SiberiaB1_FrameHook_addr);
            EXPECT_EQ(u32(g_TileHooks + 4 * kCrackHookClass), SiberiaB1_CrackBlockHook_addr);
            EXPECT_EQ(u8(g_SolidMapIsBg), 1u);
            // The camera was made by the stage with its set-up, which put
            // the stage's scroll in +12; its limits from the bg's size.
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(u32(cam + kCamAfterSetup), SiberiaB1_CamSetup_addr);
            EXPECT_EQ(u32(cam + kCamApply), SiberiaB1_CamScroll_addr);
            const uint8_t* bg = zn::host(kRomBgMap);
            EXPECT_EQ(s16(g_CamMaxX), (s16(bg + kDescWidth) - 40) * 8);
            EXPECT_EQ(s16(g_CamMaxY), (s16(bg + kDescHeight) - 28) * 8);
            const uint16_t colours[] = {0x0A8A, 0x0EEE, 0x0CCC, 0x0868};
            for (int i = 0; i < 4; ++i) EXPECT_EQ(u16(g_PalBase + 2 * (41 + i)), colours[i]);
            // Player 1 joined; the random numbers were seeded and the
            // timeout armed.
            EXPECT_EQ(u32(g_Player1 + kObjClass), kRomBrunok);
            EXPECT_TRUE(obj_in_play(g_Player1));
            EXPECT_GT(u16(kSiberiaAttractTimeout), 1100u);
            EXPECT_EQ(u8(g_SiberiaIntro), 1u);
        }
        // The overlay drifts: plane A scrolls by the drift every frame.
        if (level == 20) {
            EXPECT_EQ(s16(g_BgOffsetX), 5);
        }
        if (ended_at < 0 && u8(g_SceneIndexSet)) ended_at = level;
    });
    session_live = false;
    EXPECT_TRUE(checked);
    EXPECT_EQ(u16(g_SceneIndex), u8(g_ScnLogoAndDemo));
    EXPECT_EQ(u8(g_SceneIndexSet), 1u);
    EXPECT_NEAR(ended_at, 1200, 2);
    // The wind restarted, the stage's settings and song without a stop of
    // the wind, and the stage music stopped after the loop.
    const std::string entry = heard.substr(0, heard.find(';'));
    EXPECT_EQ(entry.find("stop 31, play 31"), entry.find("stop 31")) << entry;
    EXPECT_NE(entry.find("stop 31"), std::string::npos) << entry;
    const std::string music = entry.substr(entry.find("play 31"));
    EXPECT_NE(music.find("set 0=39, stop 39, play 39"), std::string::npos) << entry;
    EXPECT_EQ(music.find("stop 31"), std::string::npos) << entry;  // the wind keeps running
    EXPECT_EQ(heard_count("play 39"), 1u) << heard;
    EXPECT_EQ(heard_count("set 10=0, set 11=0, set 12=0"), 1u) << heard;
}

// Reports on the background's breakable blocks while the stage plays.
TEST_F(SiberiaStage, BlocksCrackAndBreakIntoShards) {
    start(stage());
    uint8_t* block_seg = nullptr;
    play(200, 150, [&](int level) {
        if (level == 10) {
            block_seg = Seg_FindInBlock(20, kColumn, 3);
            ASSERT_NE(block_seg, nullptr);
            EXPECT_EQ(u32(g_Player1 + kObjSegment), zn::addr(block_seg));  // riding it
            zn::store16(kSiberiaFloorLine, 999);
            report(kColumn, 3);
            for (int r = 2; r <= 4; ++r) EXPECT_EQ(bg_entry(kColumn, r) & 0x1FF, 111u) << r;
            // The run keeps its class and priority; other ids are untouched.
            EXPECT_EQ(bg_entry(kColumn, 3) & 0xB800, 0x9000u);
            EXPECT_EQ(bg_entry(kColumn, 1), 111u | kCrack);
            EXPECT_EQ(bg_entry(kColumn, 5), 112u | kCrack);
        }
        if (level == 11) {
            // The block above now matches the run: it cracks with it.
            report(kColumn, 3);
            for (int r = 1; r <= 4; ++r) EXPECT_EQ(bg_entry(kColumn, r) & 0x1FF, 112u) << r;
            EXPECT_EQ(bg_entry(kColumn, 5), 112u | kCrack);
        }
        if (level == 12) {
            // The break takes the whole run, the 112 below included: ids 0,
            // no class, no priority; four shards a block.
            report(kColumn, 3);
            for (int r = 1; r <= 5; ++r) EXPECT_EQ(bg_entry(kColumn, r) & 0xB9FF, 0u) << r;
            EXPECT_EQ(bg_entry(kColumn, 0), 1u);
            EXPECT_EQ(u16(kSiberiaShardCount), 20u);
            // The floor line from the segment below, the block's segment gone.
            EXPECT_EQ(s16(kSiberiaFloorLine), 150);
            EXPECT_EQ(u8(block_seg + kSegFlags) & kSegInUse, 0u);
            EXPECT_NE(u32(g_Player1 + kObjSegment), zn::addr(block_seg));  // let go of it
        }
        if (level == 40) {
            EXPECT_GT(static_cast<int32_t>(u32(g_Player1 + kObjY)) >> 8, 100);  // and fell
        }
        if (level == 20) {
            // A hooked block of another id: nothing changes, nothing is heard.
            report(3, 3);
            EXPECT_EQ(bg_entry(3, 3), 7u | kCrack);
        }
        if (level == 30) {
            // A run from the top row stops there.
            for (int i = 0; i < 3; ++i) report(kColumnTop, 1);
            for (int r = 0; r <= 2; ++r) EXPECT_EQ(bg_entry(kColumnTop, r) & 0x1FF, 0u) << r;
        }
    });
    EXPECT_EQ(heard_count("play 51"), 4u) << heard;
    EXPECT_EQ(heard_count("play 53"), 2u) << heard;
}

// A start with player 1 present arms no timeout, nor does one with bit 1
// of the progress flags.
TEST_F(SiberiaStage, NoTimeoutWithPlayer1OrOnceTheGameWasSeen) {
    for (const bool seen : {false, true}) {
        SetUp();
        returned = false;
        wk::Stage s = stage();
        if (!seen) s.player1 = zt::put_stage_character(zt::StageCharacter::brunok);
        const auto before = s.before_run;
        s.before_run = [before, seen] {
            before();
            zn::store16(g_ProgressFlags, seen ? 2 : 0);
        };
        start(s);
        uint16_t timeout = 0xFFFF;
        play(100, 40, [&](int level) {
            if (level == 5) timeout = u16(kSiberiaAttractTimeout);
        });
        EXPECT_EQ(timeout, 0u) << seen;
        EXPECT_EQ(u32(g_Player1 + kObjClass), kRomBrunok);
        TearDown();
    }
}

TEST_F(SiberiaStage, EndsAlikeAcrossASnapshot) {
    expect_same_digest([this] { start(stage()); }, 240);
}

}  // namespace siberia_b1_stage_test
}  // namespace
