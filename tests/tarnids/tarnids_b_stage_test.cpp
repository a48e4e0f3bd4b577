// Tarnids B1 and B2 played through their own entries (Scene_TarnidsB1,
// Scene_TarnidsB2) on the real run loop: player 1 walks right through the
// stage's pass-through segment into its exit (B1's type 26, B2's type 27),
// or into B2's hurting type 21; and B2's countdown, alarm and time-out,
// which ends the stage with every player's health at 0.
#include <gtest/gtest.h>

#include <set>

#include "game/engine/frame_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/tarnids_b_data.h"
#include "game/tarnids/tarnids_b_routines.h"
#include "tests/tarnids/d1_fixture.h"

namespace {
namespace tarnids_b_stage_test {

using namespace d1t;

// B1's player starts at x 40 on the floor at y 200; B2's where its entry
// starts the players, x 2480 on a floor at y 324.  A block comes 50 px
// ahead of him and another 190 px ahead: more than the collision's reach
// (64 px) beyond the first, whose test for contact asks the hook first.
constexpr int16_t kB1StartX = 40, kB1FloorY = 200, kB2FloorY = 324;
constexpr int16_t kAhead = 50, kFarAhead = 190, kBlockWidth = 24;

class TarnidsBStage : public TarnidsD1Stage {
protected:
    // The B level (Brunok walking right from the first frame), with the D1
    // art, the digits and a looping shake script; `first` and `second` are
    // the types of the two blocks in his way, `first_height` the first's.
    wk::Stage b_stage(uint32_t segments, uint32_t classes, std::function<void()> entry, bool b2, uint8_t first,
                      uint8_t second, int16_t first_height = 64, int16_t far = kFarAhead) {
        wk::Stage s = wk::entry_stage(kRomBFgMap, kRomBBgMap, segments, classes, std::move(entry),
                                      zt::StageCharacter::brunok, kB1StartX);
        wk::StageData& d = s.data;
        start_x = b2 ? kB2StartX : kB1StartX;
        floor_y = b2 ? kB2FloorY : kB1FloorY;
        if (b2) {
            d.fg = zt::random_level_map(90, 12, 30, 60, kRomBFgMap);
            for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x87FF);
            d.segments = zt::SegmentList();
            d.segments.floor(0, floor_y, 2880, floor_y);
            d.placements[0].x = kB2StartX, d.placements[0].y = floor_y;
        }
        d.segments.block(first, start_x + kAhead, floor_y - first_height, start_x + kAhead + kBlockWidth, floor_y)
            .block(second, start_x + far, floor_y - 64, start_x + far + kBlockWidth, floor_y);
        put_link_classes();
        zt::FrameTable digits(24);
        digits.frame({.pieces = {{.size = 0x0}}});
        digits.place(kRomB2DigitArt);
        std::vector<uint16_t> line2(16);
        for (int i = 0; i < 16; ++i) line2[i] = static_cast<uint16_t>(0x200 + 0x11 * i);
        et::rom_put_words(kRomD1Palette, line2);
        et::rom_put(kRomB2Shake, {0, 2, 0, 0xFE, 101, 4});
        pads.hold(1, 0, zt::kPadRight);
        // The scene that runs is the fixture's scene 0: B2's number is made
        // that in B2, another in B1.
        s.before_run = [b2] {
            Pad_InitMasks();
            zn::store8(g_ScnTarnidsB2, b2 ? 0 : 7);
        };
        return s;
    }
    wk::Stage b1() {
        return b_stage(kRomB1FgSegments, kRomB1ClassList, entry(Scene_TarnidsB1), false, kSegTypeB2Exit,
                       kSegTypeB1Exit);
    }
    wk::Stage b2(uint8_t first, uint8_t second, int16_t first_height = 64, int16_t far = kFarAhead) {
        return b_stage(kRomB2FgSegments, kRomB2ClassList, entry(Scene_TarnidsB2), true, first, second, first_height,
                       far);
    }
    static int player_x() { return static_cast<int32_t>(u32(g_Player1 + kObjX)) >> 8; }
    static int player_y() { return static_cast<int32_t>(u32(g_Player1 + kObjY)) >> 8; }
    int16_t start_x = 0, floor_y = 0;
};

// B1: the D1 set-up (link table, frame hook, camera margin, palette line,
// the level's music) and its exit: 30 frames after the player reaches the
// type-26 block, having passed through the type-27 one, the stage ends.
TEST_F(TarnidsBStage, B1EndsThroughItsExitSegment) {
    start(b1());
    int exit_at = -1, last = 0;
    play(260, -1, [&](int level) {
        last = level;
        if (level == 2) {
            EXPECT_EQ(u32(g_SceneFrameHook), TarnidsB1_FrameHook_addr);
            EXPECT_NE(u32(g_TarnidsD1Flags), 0u);
            EXPECT_EQ(u16(g_PalBase + 2 * 33), 0x211u);
            EXPECT_EQ(u16(g_BgScrollFactorY), 192u);
            EXPECT_EQ(u16(g_BgScrollFactorX), 128u);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(s16(cam + kCamWinBottom), 200);
            EXPECT_EQ(u32(cam + kCamAfterSetup), 0u);  // the level loop's camera
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), TarnidsB_ExitSegHook_addr);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * 27), TarnidsB_PassSegHook_addr);
        }
        if (exit_at < 0 && u16(g_SceneExitTimer)) {
            exit_at = level;
            EXPECT_EQ(u16(g_SceneExitTimer), 30u);
            EXPECT_GT(player_x(), start_x + kAhead + kBlockWidth);  // through the pass-through block
        }
    });
    ASSERT_GT(exit_at, 0);
    EXPECT_NEAR(last, exit_at + 30, 2);
    EXPECT_EQ(heard_count("set 0=4"), 1u) << heard;
}

// B2, a first entry: no song at load (the level has none) and the entry is
// noted; the players start at x 2480; the player walks onto a low type-21
// block, is hurt by it and still stands on it (then walks on to the exit);
// the countdown starts after 6 frames, the alarm pulses, the camera shakes
// all along.
TEST_F(TarnidsBStage, B2HurtsOnType21WhileTheCountdownRuns) {
    wk::Stage s = b2(kSegTypeHurt, kSegTypeB2Exit, 10);
    put_hurt_recorder(s.player1);
    start(s);
    std::set<uint16_t> alarm_colours;
    int first_tick = -1, highest = kB2FloorY, last_level = 0, last_countdown = 0;
    play(190, 140, [&](int level) {
        last_level = level;
        last_countdown = s16(kB2Countdown);
        if (level == 1) {
            EXPECT_EQ(u32(g_SceneFrameHook), TarnidsB2_FrameHook_addr);
            EXPECT_EQ(u16(g_ProgressFlags) & kB2EnteredBefore, kB2EnteredBefore);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * 21), TarnidsB2_HurtSegHook_addr);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), TarnidsB_PassSegHook_addr);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * 27), TarnidsB_ExitSegHook_addr);
            EXPECT_NEAR(player_x(), kB2StartX, 4);
            EXPECT_EQ(player_y(), kB2FloorY);
        }
        if (first_tick < 0 && u16(kB2Sequence) == kB2Running) {
            first_tick = level;
            EXPECT_EQ(s16(kB2Countdown), 1349);
        }
        EXPECT_LE(u32(g_FrameCounter), 5u) << level;
        const uint32_t shake = u32(g_CamShake);
        EXPECT_TRUE(shake >= kRomB2Shake && shake < kRomB2Shake + 6) << std::hex << shake;
        alarm_colours.insert(u16(g_PalBase + 2 * 12));
        highest = std::min(highest, player_y());
    });
    EXPECT_EQ(first_tick, 6);
    EXPECT_GT(last_level, 60);  // on over the block to the exit
    EXPECT_EQ(last_countdown, 1350 - last_level / 6);
    EXPECT_EQ(alarm_colours, (std::set<uint16_t>{0x8E, 0x6C, 0x4A}));
    EXPECT_FALSE(hurt_levels.empty());
    EXPECT_LE(highest, kB2FloorY - 10);  // on the block: it still blocks
    EXPECT_EQ(heard_count("play 96"), 0u) << heard;
}

// A repeated entry restarts song 96 at load; the player passes the
// type-26 block and the type-27 exit ends the stage 5 frames on; the entry
// then waits for the fade and stops all sound.
TEST_F(TarnidsBStage, B2RepeatedEntryAndItsExit) {
    wk::Stage s = b2(kSegTypeB1Exit, kSegTypeB2Exit);
    s.before_run = [first = s.before_run] {
        first();
        zn::store16(g_ProgressFlags, kB2EnteredBefore);
    };
    start(s);
    int exit_at = -1, last = 0;
    play(200, -1, [&](int level) {
        last = level;
        if (exit_at < 0 && u16(g_SceneExitTimer)) {
            exit_at = level;
            EXPECT_EQ(u16(g_SceneExitTimer), 5u);
            EXPECT_GT(player_x(), start_x + kAhead + kBlockWidth);
        }
    });
    ASSERT_GT(exit_at, 0);
    EXPECT_NEAR(last, exit_at + 5, 2);
    EXPECT_EQ(heard_count("cmd 22, stop 96, play 96"), 1u) << heard;
    EXPECT_EQ(heard_count("cmd 22"), 2u) << heard;  // and at the end
    EXPECT_EQ(u8(g_PalFadeActive), 0u);
}

// The time-out on the level loop (the countdown cut to 2 after the level
// started): the fade out, then the white palette with the exit timer 120 and
// player 1's health 0, the slow fade from white, then black and exit timer
// 1; the player at the exit meanwhile does not leave.
TEST_F(TarnidsBStage, B2TimeOutEmptiesTheHealthAndEnds) {
    start(b2(kSegTypeB1Exit, kSegTypeB2Exit, 64, 120));
    std::vector<int> states_at(4, -1);
    bool white_seen = false, black_seen = false;
    int max_right = 0;  // player 1's right edge before the white flash
    play(400, -1, [&](int level) {
        if (level == 2) zn::store16(kB2Countdown, 2);
        const uint16_t st = u16(kB2Sequence);
        if (st < 4 && states_at[st] < 0) {
            states_at[st] = level;
            if (st == kB2White) {
                white_seen = u16(g_PalBase + 2 * 5) == 0x0EEE && u16(g_PalBase + 2 * 63) == 0x0EEE;
                EXPECT_EQ(u16(g_SceneExitTimer), 120u);
                EXPECT_EQ(s16(g_Player1 + kObjHealth), 0);
            }
        }
        if (st == kB2White && u16(g_SceneExitTimer) <= 1 && u16(g_PalBase + 2 * 5) == 0) black_seen = true;
        if (st <= kB2Fading) {
            EXPECT_EQ(u16(g_SceneExitTimer), 0u) << level;  // the exit does nothing now
            max_right = std::max(max_right, static_cast<int>(s16(g_Player1 + kObjBoxA + kBoxRight)));
        }
    });
    EXPECT_GT(max_right, kB2StartX + 120 - 64);  // player 1 at the exit while the time was out
    EXPECT_GT(states_at[kB2Fading], states_at[kB2Running]);
    // Each step waits for the previous fade: 8 levels 4 frames apart, then
    // the white fade's 60-frame wait and 8 levels 8 frames apart.
    EXPECT_NEAR(states_at[kB2White] - states_at[kB2Fading], 30, 3);
    EXPECT_TRUE(white_seen);
    EXPECT_TRUE(black_seen);
    EXPECT_EQ(s16(kB2Countdown), 0);
    EXPECT_EQ(s16(g_Player1 + kObjHealth), 0);
    EXPECT_EQ(heard_count("cmd 22"), 1u) << heard;  // all sound stopped at the end, not at load
}

// B2's run is the same across a snapshot taken while the countdown runs.
TEST_F(TarnidsBStage, B2EndsAlikeAcrossASnapshot) {
    expect_same_digest([this] { start(b2(kSegTypeHurt, kSegTypeB2Exit)); }, 120);
    EXPECT_GT(s16(kB2Countdown), 1300);
}

}  // namespace tarnids_b_stage_test
}  // namespace
