// Tarnids B1's and B2's routines on synthetic memory: the segment hooks of
// both stages, B2's hurting segments, its alarm palette, the countdown with
// its sub-tick and digits, and the steps of the time-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "extensions/players34.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/tarnids_b_data.h"
#include "game/tarnids/tarnids_b_routines.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/sprite_art.h"

namespace {
namespace tarnids_b_test {

using namespace tarnids;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kCamera = 0xFF9100;
constexpr uint32_t kPlayerClass = 0x25F000;
constexpr uint32_t kHurt = 0x3F0200;
constexpr uint32_t kNotAPlayer = 0xFF9400;
constexpr uint16_t kDigit0 = 0x300;
constexpr uint8_t kScnB1 = 4, kScnB2 = 7;

struct Hurt {
    uint32_t victim, attacker, kind, amount, a, b;
    bool operator==(const Hurt&) const = default;
};

class TarnidsB : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        fx.add(kHurt, 6, [this](const zt::RoutineCall& c) {
            hurts.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]});
            return 0u;
        });
        fx.install();
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        for (uint8_t* p : {g_Player1.host(), g_Player2.host(), P34_PlayerRecord(3), P34_PlayerRecord(4),
                           zn::host(kNotAPlayer)})
            zn::store32(p + kObjClass, kPlayerClass);
        zn::store8(g_ScnTarnidsB1, kScnB1);
        zn::store8(g_ScnTarnidsB2, kScnB2);
        // The animated tiles that B2's frame hook steps.
        zt::FrameTable art(24);
        for (int f = 0; f < 4; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
        art.place(kRomTileAnimArt);
        zn::store32(g_Camera, kCamera);
        zn::store16(g_FgTilesEnd, 0x200);
        TarnidsD1_InitTileAnim();
        zn::store16(kB2DigitTile, kDigit0);
    }

    std::vector<Hurt> hurts;
};

// B1 installs type 26 as its exit and 27 as a pass-through, B2 the other
// way round and its hurting type 21.  The exit starts the exit timer (30 in
// B1; 5 in B2 while time remains) unless one runs; both answer 1 to the
// contact test and 0 to any other event.
TEST_F(TarnidsB, SegmentHooksOfTheTwoStages) {
    TarnidsB1_InstallSegHooks();
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), TarnidsB_ExitSegHook_addr);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 27), TarnidsB_PassSegHook_addr);
    TarnidsB2_InstallSegHooks();
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 21), TarnidsB2_HurtSegHook_addr);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), TarnidsB_PassSegHook_addr);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 27), TarnidsB_ExitSegHook_addr);

    for (uint16_t event = 0; event < 6; ++event) EXPECT_EQ(TarnidsB_PassSegHook(event), static_cast<uint16_t>(event == 3)) << event;

    struct Case {
        uint8_t scene;
        int16_t countdown;
        uint16_t timer, event, answer, timer_after;
    };
    const Case cases[] = {
        {kScnB1, 0, 0, 3, 1, 30},   {kScnB1, 0, 0, 2, 0, 0},    {kScnB1, 0, 0, 4, 0, 0},
        {kScnB1, 0, 12, 3, 1, 12},  {kScnB2, 10, 0, 3, 1, 5},   {kScnB2, 1350, 0, 3, 1, 5},
        {kScnB2, 0, 0, 3, 1, 0},    {kScnB2, 10, 120, 3, 1, 120}, {kScnB2, 10, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        zn::store16(g_SceneIndex, c.scene);
        zn::store16(kB2Countdown, static_cast<uint16_t>(c.countdown));
        zn::store16(g_SceneExitTimer, c.timer);
        EXPECT_EQ(TarnidsB_ExitSegHook(c.event), c.answer) << int(c.scene) << " " << c.countdown << " " << c.timer;
        EXPECT_EQ(u16(g_SceneExitTimer), c.timer_after) << int(c.scene) << " " << c.countdown << " " << c.timer;
    }
}

// A box B that meets the segment (x1, y1)-(x2, y2) = (100, 50)-(140, 150):
// no contact (1) when top >= y2, left >= x2, right < x1 or y1 >= bottom;
// else 0 and, for a player whose hurt timer is 0, the hurt (player, 0,
// side, 1, 0, 0) with side 6 when the box reaches past x2 (else 4), plus 1
// when its left is past x1 (an edge on the segment's end is not past it).  Objects that are not players are never hurt.
TEST_F(TarnidsB, HurtSegmentHurtsPlayersAndStillBlocks) {
    uint8_t* seg = g_Segs;
    et::set16(seg + kSegX1, 100), et::set16(seg + kSegY1, 50), et::set16(seg + kSegX2, 140), et::set16(seg + kSegY2, 150);
    struct Case {
        int16_t top, left, bottom, right;
        uint16_t answer, side;  // side 0: no hurt
    };
    const Case cases[] = {
        {150, 110, 180, 130, 1, 0}, {60, 140, 100, 160, 1, 0}, {60, 80, 100, 99, 1, 0}, {10, 110, 50, 130, 1, 0},
        {149, 139, 180, 160, 0, 7}, {60, 110, 100, 130, 0, 5}, {60, 90, 100, 120, 0, 4}, {60, 60, 100, 100, 0, 4},
        {60, 120, 100, 150, 0, 7},  {60, 90, 100, 150, 0, 6},  {60, 101, 51, 140, 0, 5},
        {60, 100, 100, 130, 0, 4},  {60, 110, 100, 140, 0, 5},  // left on x1, right on x2: neither is past
    };
    const auto put_box = [](uint8_t* obj, const Case& c) {
        uint8_t* b = obj + kObjBoxB;
        et::set16(b + kBoxTop, static_cast<uint16_t>(c.top)), et::set16(b + kBoxLeft, static_cast<uint16_t>(c.left));
        et::set16(b + kBoxBottom, static_cast<uint16_t>(c.bottom)), et::set16(b + kBoxRight, static_cast<uint16_t>(c.right));
    };
    for (const Case& c : cases) {
        hurts.clear();
        put_box(g_Player2, c);
        et::set16(g_Player2 + kObjHitCooldown, 0);
        EXPECT_EQ(TarnidsB2_HurtSegHook(3, seg, g_Player2), c.answer) << c.top << " " << c.left;
        const std::vector<Hurt> want =
            c.side ? std::vector<Hurt>{{zn::addr(g_Player2), 0, c.side, 1, 0, 0}} : std::vector<Hurt>{};
        EXPECT_EQ(hurts, want) << c.top << " " << c.left;
    }
    // Meeting it: a player still in his hurt time, another event, an object
    // that is no player: no hurt.
    const Case meets = cases[5];
    hurts.clear();
    put_box(g_Player1, meets);
    et::set16(g_Player1 + kObjHitCooldown, 3);
    EXPECT_EQ(TarnidsB2_HurtSegHook(3, seg, g_Player1), uint16_t{0});
    et::set16(g_Player1 + kObjHitCooldown, 0);
    EXPECT_EQ(TarnidsB2_HurtSegHook(2, seg, g_Player1), uint16_t{0});
    put_box(zn::host(kNotAPlayer), meets);
    EXPECT_EQ(TarnidsB2_HurtSegHook(3, seg, zn::host(kNotAPlayer)), uint16_t{0});
    EXPECT_TRUE(hurts.empty());
    // Player 3's record is one of the four.
    opt_players = 3;
    put_box(P34_PlayerRecord(3), meets);
    et::set16(P34_PlayerRecord(3) + kObjHitCooldown, 0);
    EXPECT_EQ(TarnidsB2_HurtSegHook(3, seg, P34_PlayerRecord(3)), uint16_t{0});
    EXPECT_EQ(hurts, (std::vector<Hurt>{{zn::addr(P34_PlayerRecord(3)), 0, 5, 1, 0, 0}}));
}

// Sets A, B, C, B with six calls between changes and a cycle of 25 calls;
// colours 0, 11 and 32 stay; nothing during a fade or at 0.
TEST_F(TarnidsB, AlarmPaletteCycle) {
    zn::store16(kB2Countdown, 100);
    TarnidsB2_ResetAlarm();
    for (int i = 0; i < 64; ++i) et::set16(g_PalBase + 2 * i, 0x0111);
    std::vector<int> changes;  // the calls that wrote a set, and which (colour 12 tells)
    std::vector<uint16_t> sets;
    for (int call = 1; call <= 52; ++call) {
        zn::store8(g_PalBaseDirty, 0);
        TarnidsB2_StepAlarmPalette();
        if (u8(g_PalBaseDirty)) {
            changes.push_back(call);
            sets.push_back(u16(g_PalBase + 2 * 12));
        }
        if (call == 13) {
            for (const AlarmColour& c : kB2AlarmColours) EXPECT_EQ(u16(g_PalBase + 2 * c.index), c.set_c) << int(c.index);
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 7, 13, 19, 26, 32, 38, 44, 51}));
    EXPECT_EQ(sets, (std::vector<uint16_t>{0x8E, 0x6C, 0x4A, 0x6C, 0x8E, 0x6C, 0x4A, 0x6C, 0x8E}));
    for (int i : {0, 11, 32, 48, 63}) EXPECT_EQ(u16(g_PalBase + 2 * i), 0x0111u) << i;
    // Held by a fade and at 0: the step stays too.
    const uint16_t step = u16(kB2AlarmStep);
    zn::store8(g_PalFadeActive, 1);
    TarnidsB2_StepAlarmPalette();
    zn::store8(g_PalFadeActive, 0);
    zn::store16(kB2Countdown, 0);
    TarnidsB2_StepAlarmPalette();
    EXPECT_EQ(u16(kB2AlarmStep), step);
}

// One tick every 6 frames (3 in two-player half-rate frames): the frame
// counter stays within 0-5, the first tick starts the digits, and the
// countdown never goes below 0.
TEST_F(TarnidsB, CountdownTicksEverySixFrames) {
    zn::store16(kB2Countdown, 1350);
    zn::store16(kB2Sequence, kB2SetUp);
    zn::store32(g_FrameCounter, 0);
    uint32_t highest = 0;
    for (int f = 1; f <= 5; ++f) TarnidsB2_FrameHook();
    EXPECT_EQ(u16(kB2Sequence), kB2SetUp);
    EXPECT_EQ(s16(kB2Countdown), 1350);
    TarnidsB2_FrameHook();
    EXPECT_EQ(u16(kB2Sequence), kB2Running);
    EXPECT_EQ(s16(kB2Countdown), 1349);
    for (int f = 0; f < 60; ++f) {
        TarnidsB2_FrameHook();
        highest = std::max(highest, u32(g_FrameCounter));
    }
    EXPECT_EQ(s16(kB2Countdown), 1339);
    zn::store8(g_TwoPlayerStep, 1);
    for (int f = 0; f < 30; ++f) {
        TarnidsB2_FrameHook();
        highest = std::max(highest, u32(g_FrameCounter));
    }
    EXPECT_EQ(s16(kB2Countdown), 1329);
    EXPECT_LE(highest, 5u);
    // A counter far ahead runs off all its ticks at once, to 0 and no lower.
    zn::store8(g_TwoPlayerStep, 0);
    zn::store16(kB2Countdown, 2);
    zn::store32(g_FrameCounter, 29);
    zn::store8(g_PalFadeActive, 1);  // (the time-out waits)
    TarnidsB2_FrameHook();
    EXPECT_EQ(s16(kB2Countdown), 0);
    EXPECT_EQ(u32(g_FrameCounter), 0u);
    zn::store8(g_PalFadeActive, 0);
}

// The digits of V in state 1: thousands at $116 when not 0, hundreds at
// $11E when not 0 or after a thousands digit, tens at $126, the separator
// (tile 10) at $12D and units at $134, all at y $148, size 0, attribute
// (digit tile + n) | $A000.  A full list drops the rest.
TEST_F(TarnidsB, CountdownDigits) {
    struct Case {
        int16_t value;
        std::vector<std::pair<int, int>> digits;  // x, tile
    };
    const Case cases[] = {
        {1350, {{0x116, 1}, {0x11E, 3}, {0x126, 5}, {0x12D, 10}, {0x134, 0}}},
        {1050, {{0x116, 1}, {0x11E, 0}, {0x126, 5}, {0x12D, 10}, {0x134, 0}}},
        {1001, {{0x116, 1}, {0x11E, 0}, {0x126, 0}, {0x12D, 10}, {0x134, 1}}},
        {999, {{0x11E, 9}, {0x126, 9}, {0x12D, 10}, {0x134, 9}}},
        {100, {{0x11E, 1}, {0x126, 0}, {0x12D, 10}, {0x134, 0}}},
        {99, {{0x126, 9}, {0x12D, 10}, {0x134, 9}}},
        {7, {{0x126, 0}, {0x12D, 10}, {0x134, 7}}},
    };
    for (const Case& c : cases) {
        open_frame();
        zn::store16(kB2Countdown, static_cast<uint16_t>(c.value));
        zn::store16(kB2Sequence, kB2Running);
        zn::store32(g_FrameCounter, 0);
        TarnidsB2_FrameHook();
        const auto drawn = written();
        ASSERT_EQ(drawn.size(), c.digits.size()) << c.value;
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].x, c.digits[i].first) << c.value << " " << i;
            EXPECT_EQ(drawn[i].attr, (kDigit0 + c.digits[i].second) | 0xA000) << c.value << " " << i;
            EXPECT_EQ(drawn[i].y, 0x148);
            EXPECT_EQ(drawn[i].size, 0);
        }
    }
    // Nothing before the first tick.
    open_frame();
    zn::store16(kB2Sequence, kB2SetUp);
    TarnidsB2_FrameHook();
    EXPECT_TRUE(written().empty());
    // Three entries left: the thousands, hundreds and tens; the cursor
    // stays on the last one written.
    open_frame(77);
    zn::store16(kB2Countdown, 1350);
    zn::store16(kB2Sequence, kB2Running);
    TarnidsB2_FrameHook();
    const auto drawn = written();
    ASSERT_EQ(drawn.size(), 80u);
    EXPECT_EQ(drawn.back().x, 0x126);
    EXPECT_EQ(drawn.back().attr, (kDigit0 + 5) | 0xA000);
}

// At 0, each step once the previous fade is over: the fade out; then all 64
// colours $0EEE, the slow fade from white (timer 60, delay 8), exit timer
// 120 and the health of players 1 to `players` 0; then all colours 0 and
// exit timer 1.
TEST_F(TarnidsB, TimeOutStepsWaitForEachFade) {
    opt_players = 3;
    for (int n = 1; n <= 4; ++n) et::set16(P34_PlayerRecord(n) + kObjHealth, 50);
    zn::store16(kB2Countdown, 1);
    zn::store16(kB2Sequence, kB2Running);
    zn::store32(g_FrameCounter, 5);
    TarnidsB2_FrameHook();
    EXPECT_EQ(s16(kB2Countdown), 0);
    EXPECT_EQ(u16(kB2Sequence), kB2Fading);
    EXPECT_EQ(u8(g_PalFadeActive), 1u);
    EXPECT_EQ(u32(g_PalFadeTable), kRomB2FadeOut);
    for (int f = 0; f < 10; ++f) TarnidsB2_FrameHook();
    EXPECT_EQ(u16(kB2Sequence), kB2Fading);  // waits for the fade

    zn::store8(g_PalFadeActive, 0);
    TarnidsB2_FrameHook();
    EXPECT_EQ(u16(kB2Sequence), kB2White);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(u16(g_PalBase + 2 * i), 0x0EEEu) << i;
    EXPECT_EQ(u8(g_PalFadeActive), 1u);
    EXPECT_EQ(u32(g_PalFadeTable), kRomB2FadeFromWhite);
    EXPECT_EQ(u16(g_PalFadeTimer), 60u);
    EXPECT_EQ(u16(g_PalFadeDelay), 8u);
    EXPECT_EQ(u8(g_PalBaseDirty), 0u);
    EXPECT_EQ(u16(g_SceneExitTimer), 120u);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(s16(P34_PlayerRecord(n) + kObjHealth), 0) << n;
    EXPECT_EQ(s16(P34_PlayerRecord(4) + kObjHealth), 50);  // beyond `players`
    for (int f = 0; f < 10; ++f) TarnidsB2_FrameHook();
    EXPECT_EQ(u16(g_SceneExitTimer), 120u);

    zn::store8(g_PalFadeActive, 0);
    opt_players = 2;
    open_frame();
    TarnidsB2_FrameHook();
    for (int i = 0; i < 64; ++i) EXPECT_EQ(u16(g_PalBase + 2 * i), 0u) << i;
    EXPECT_EQ(u8(g_PalBaseDirty), 1u);
    EXPECT_EQ(u16(g_SceneExitTimer), 1u);
    EXPECT_TRUE(written().empty());  // no digits after the time ran out
}

}  // namespace tarnids_b_test
}  // namespace
