// Thornwild A3's own routines and A4's on synthetic memory: A3's wall
// numbers and frame hook; A4's shared record, the health colours (the
// bands, the flash, a crossing over the flash, the speed cap), the frame
// hook's x range, tile animation and palette tables in lockstep, and the
// camera's cases.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "extensions/widescreen.h"
#include "game/engine/level_objects_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/stage_calls.h"
#include "game/thornwild/thornwild_a2_data.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "game/thornwild/thornwild_a3a4_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/segment_list.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace {
namespace thornwild_a4_test {

using namespace thornwild;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

// --- A3 -------------------------------------------------------------------------------------------

class ThornwildA3 : public ft::EffectsTest {};

// 134 -> 139 -> 140, then broken as 42 with 71 on the first row; the hooks
// are A3's wall and A2's door.
TEST_F(ThornwildA3, WallsBreakWithA3Blocks) {
    set16(g_CameraX, 20000);
    zt::object_table(8);
    wk::put_fg_map(8, 8, 0);
    ThornwildA3_InstallTileHooks();
    EXPECT_EQ(u32(g_TileHooks + 8), ThornwildA3_BreakBlockHook_addr);
    EXPECT_EQ(u32(g_TileHooks + 12), ThornwildA2_DoorTileHook_addr);
    for (int c = 2; c <= 3; ++c)
        for (int r = 1; r <= 2; ++r) zn::store16(wk::fg_place(c, r), (2 << 11) | 134);
    zt::SegmentList list;
    list.block(20, 64, 32, 128, 96).floor(0, 250, 256, 250);
    zt::SegmentLevel{.first = list.place(0x238000), .width = 256, .height = 256}.load();
    const auto block = [](int c, int r) { return zn::load16(wk::fg_place(c, r)) & 0x1FF; };
    ThornwildA3_BreakBlockHook(2, 1);
    EXPECT_EQ(block(3, 2), 139u);
    ThornwildA3_BreakBlockHook(2, 1);
    EXPECT_EQ(block(3, 2), 140u);
    ThornwildA3_BreakBlockHook(2, 1);
    EXPECT_EQ(block(2, 1), 71u);
    EXPECT_EQ(block(3, 2), 42u);
}

// The frame count and the tile animation, twice in two-player step mode.
TEST_F(ThornwildA3, FrameHookStepsTwiceInTwoStepMode) {
    zt::FrameTable art(24);
    for (int f = 0; f < 16; ++f) art.frame({.pieces = {{.size = 0x5}}});
    art.place(kRomTileAnimArt);
    std::vector<uint8_t> cycle(32, 1);
    et::rom_put(kRomTileAnimCycle0, cycle);
    et::rom_put(kRomTileAnimCycle1, cycle);
    set16(g_BgTilesEnd, 0x300);
    ThornwildA2_InitTileAnims();
    set32(g_FrameCounter, 0);
    ThornwildA3_FrameHook();
    EXPECT_EQ(u32(g_FrameCounter), 1u);
    set8(g_TwoPlayerStep, 1);
    ThornwildA3_FrameHook();
    set8(g_TwoPlayerStep, 0);
    EXPECT_EQ(u32(g_FrameCounter), 3u);
    EXPECT_EQ(u16(kTileAnimCountdown), 30u);  // steps on every other call: two in three calls
}

// --- A4 -------------------------------------------------------------------------------------------

class ThornwildA4 : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        zt::FrameTable art(24);
        for (int f = 0; f < 6; ++f) art.frame({.pieces = {{.size = 0x5}}});
        art.place(kRomA4TileAnimArt);
        set16(g_FgTilesEnd, 0x300);
        // Three one-entry palette tables: colours i, 0x100 + i, 0x200 + i
        // into palette indexes 20, 21, 22, a colour every 2 steps.
        for (uint32_t t = 0; t < 3; ++t) {
            const auto c = static_cast<uint16_t>(0x100 * t);
            et::rom_put_words(kRomA4PalCycles[t], {0, 12, static_cast<uint16_t>(0x0200 | (20 + t)), 0xFFFF, 0xFFFF, 0,
                                                   static_cast<uint16_t>(c + 1), static_cast<uint16_t>(c + 2),
                                                   static_cast<uint16_t>(c + 3), 0xFFFF});
        }
        // The band and flash tables: 8 colours each, table n's colour k = n << 8 | k.
        const uint32_t tables[] = {kRomA4FlashOdd, kRomA4FlashEven, 0x0B7D7A, 0x0B7D8A, 0x0B7D9A, 0x0B7DAA};
        for (uint32_t n = 0; n < 6; ++n) {
            std::vector<uint16_t> words;
            for (uint16_t k = 0; k < 8; ++k) words.push_back(static_cast<uint16_t>((n + 1) << 8 | k));
            et::rom_put_words(tables[n], words);
        }
        ThornwildA4_InitTileAnim();
        ThornwildA4_ResetPalCycle();
        set32(g_FrameCounter, 0);
        set32(kA4SpeedCap, 1408);
        set8(g_PalFadeActive, 0);
    }
    void TearDown() override {
        set8(g_TwoPlayerStep, 0);
        opt_players = 2;
        EffectsTest::TearDown();
    }
    // The health colours' table as its number n (1-6 above), 0 for any
    // other contents.
    static uint32_t shown() {
        const uint32_t n = u16(g_PalBase + kA4HealthColours) >> 8;
        for (uint16_t k = 0; k < 8; ++k)
            if (u16(g_PalBase + kA4HealthColours + 2 * k) != (n << 8 | k)) return 0;
        return n;
    }
    static void frame(int16_t health) {
        set16(kA4BossHealth, static_cast<uint16_t>(health));
        set16(g_PalBase + kA4HealthColours, 0);
        set8(g_PalBaseDirty, 0);
        ThornwildA4_FrameHook();
    }
};

// Bytes 0-7 of the shared record at its stored address, 8-11 untouched;
// the health 50 and its last seen copy.
TEST_F(ThornwildA4, InitSharedSetsTheRecordAndTheHealth) {
    for (uint32_t i = 0; i < 12; ++i) set8(0xFF9000 + i, 0xEE);
    set32(kA4SharedRecord, 0xFF9000);
    set16(kA4TendrilContacts, 5);
    ThornwildA4_InitShared();
    std::vector<uint32_t> bytes;
    for (uint32_t i = 0; i < 12; ++i) bytes.push_back(u8(0xFF9000 + i));
    EXPECT_EQ(bytes, (std::vector<uint32_t>{2, 0, 2, 5, 10, 15, 30, 255, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(s16(kA4BossHealth), 50);
    EXPECT_EQ(s16(kA4LastHealth), 50);
    EXPECT_EQ(u16(kA4TendrilContacts), 0u);
}

// 41 -> 20: the <= 24 band once and 128 on the cap; no more while it
// stays; the <= 16 band when it falls below 17; at 8 and below the flash
// tables by the counter's parity, replaced by a crossing in the same frame.
TEST_F(ThornwildA4, HealthBandsFlashAndSpeedCap) {
    set16(kA4LastHealth, 41);
    frame(20);
    EXPECT_EQ(shown(), 4u);
    EXPECT_EQ(u8(g_PalBaseDirty), 1u);
    EXPECT_EQ(u32(kA4SpeedCap), 1408u + 128);
    frame(20);
    EXPECT_EQ(shown(), 0u);
    EXPECT_EQ(u8(g_PalBaseDirty), 0u);
    frame(17);
    EXPECT_EQ(shown(), 0u);
    frame(16);
    EXPECT_EQ(shown(), 3u);
    EXPECT_EQ(u32(kA4SpeedCap), 1408u + 256);
    frame(9);
    EXPECT_EQ(shown(), 0u);
    std::vector<uint32_t> flashes;
    for (int i = 0; i < 4; ++i) {
        frame(8);
        flashes.push_back(shown());
    }
    // The counter is odd after frames 7 and 9 (it counts before the test).
    EXPECT_EQ(flashes, (std::vector<uint32_t>{2, 1, 2, 1}));
    set16(kA4LastHealth, 30);
    frame(5);
    EXPECT_EQ(shown(), 3u);  // the <= 16 crossing wins over the flash
    EXPECT_EQ(u32(kA4SpeedCap), 1408u + 384);
    frame(5);
    EXPECT_NE(shown(), 3u);
}

// Every frame the x range is 32-288; the tile set shows frames 0-5 in
// turn, one every 4 frames; the three palette tables step together on the
// one set of counters; in two-player step mode the step part runs twice.
TEST_F(ThornwildA4, FrameHookRangeTilesAndPalettes) {
    set16(kA4BossHealth, 50), set16(kA4LastHealth, 50);
    std::vector<uint32_t> frames;
    for (int i = 0; i < 25; ++i) {
        set16(g_CamMinX, 0), set16(g_CamMaxX, 999);
        ThornwildA4_FrameHook();
        EXPECT_EQ(s16(g_CamMinX), 32);
        EXPECT_EQ(s16(g_CamMaxX), 288);
        frames.push_back(u16(kA4TileAnimFrame));
        if (i == 0) {
            EXPECT_EQ(u16(g_PalBase + 40), 1u);
            EXPECT_EQ(u16(g_PalBase + 42), 0x101u);
            EXPECT_EQ(u16(g_PalBase + 44), 0x201u);
        }
        if (i == 2) {
            EXPECT_EQ(u16(g_PalBase + 40), 2u);
            EXPECT_EQ(u16(g_PalBase + 42), 0x102u);
            EXPECT_EQ(u16(g_PalBase + 44), 0x202u);
        }
    }
    // The frame shown next: 1 after the first step, 2 four frames on, ...
    EXPECT_EQ(std::vector<uint32_t>(frames.begin(), frames.begin() + 9),
              (std::vector<uint32_t>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
    EXPECT_EQ(frames[20], 0u);  // after 5 it is 0 again

    // Two steps of 2: the delay 4 runs out within one call.
    const uint32_t counter = u32(g_FrameCounter), shown_frame = u16(kA4TileAnimFrame);
    set8(g_TwoPlayerStep, 1);
    ThornwildA4_FrameHook();
    EXPECT_EQ(u32(g_FrameCounter), counter + 2);
    EXPECT_EQ(u16(kA4TileAnimFrame), shown_frame + 1);
    EXPECT_EQ(s16(kA4TileAnimDelay), 4);
}

// --- A4's camera ----------------------------------------------------------------------------------

class ThornwildA4Camera : public ThornwildA4 {
protected:
    static constexpr uint32_t kCamera = 0xFF9800;
    static constexpr uint32_t kFocusClass = 0x240400;
    void SetUp() override {
        ThornwildA4::SetUp();
        for (uint32_t i = 0; i < kCameraBytes; ++i) set8(kCamera + i, 0);
        ThornwildA4_CamSetup(cam());
        set16(cam() + kCamWinTop, 80);
        set16(cam() + kCamWinBottom, 140);
        set32(kA4FocusCreature, 0);
        zt::object_table(8);
    }
    static uint8_t* cam() { return zn::host(kCamera); }
    static void player(int n, int32_t x, int32_t y, bool in_play = true) {
        zt::place_player(n, {.object = {.cls = 0x240200, .state = static_cast<uint16_t>(in_play ? 0x9000 : 0xD000),
                                        .x = x, .y = y}});
    }
    static void focus(int32_t x) {
        uint8_t* f = kit::object_at(4);
        zt::GameObject{.cls = kFocusClass, .state = 0x8000, .x = x, .y = 200}.place(f);
        set32(kA4FocusCreature, zn::addr(f));
    }
    static std::pair<int, int> follow(int x = 0, int y = 0) {
        set16(cam() + kCamX, static_cast<uint16_t>(x));
        set16(cam() + kCamY, static_cast<uint16_t>(y));
        ThornwildA4_CamFollow(cam());
        return {s16(cam() + kCamX), s16(cam() + kCamY)};
    }
};

TEST_F(ThornwildA4Camera, SetupNamesTheFollowRoutine) {
    EXPECT_EQ(u32(cam() + kCamMode), ThornwildA4_CamFollow_addr);
    EXPECT_EQ(s16(cam() + kCamWinLeft), 160);
    EXPECT_EQ(s16(cam() + kCamWinRight), 160);
}

// Nobody in play and no creature: the camera stays.  One player: centred
// (the box has no width); the lower margin, then the upper one wins.
TEST_F(ThornwildA4Camera, NoPlayerStaysOnePlayerIsCentred) {
    player(1, 400, 300, false);
    player(2, 500, 300, false);
    set8(g_PlayersAlive, 0);
    EXPECT_EQ(follow(123, 45), (std::pair{123, 45}));
    focus(350);
    EXPECT_EQ(follow(123, 45).first, 350 - 160);  // the creature alone
    set32(kA4FocusCreature, 0);
    player(1, 400, 300);
    set8(g_PlayersAlive, 1);
    EXPECT_EQ(follow(), (std::pair{240, 300 - 140}));
    player(2, 500, 100);
    set8(g_PlayersAlive, 2);
    EXPECT_EQ(follow(), (std::pair{450 - 160, 100 - 80}));  // both: the upper margin wins
    set16(cam() + kCamFlags, kCamLockX | kCamLockY);
    EXPECT_EQ(follow(7, 9), (std::pair{7, 9}));
}

// The span with the creature: centred up to 224 px, else leaning toward
// the creature with the far player 112 px from the centre; without a
// creature the cartridge's comparison with the largest y; the same in the
// 16:9 view.
TEST_F(ThornwildA4Camera, WideSpansLeanTowardTheCreature) {
    set8(g_PlayersAlive, 2);
    struct Case {
        int p1, p2, y2, focus, centre;
    };
    const Case cases[] = {
        {300, 500, 200, 0, 400},      // no creature, 200 wide
        {300, 500, 200, 520, 410},    // 220 wide with it
        {300, 500, 200, 700, 412},    // the creature right: min x + 112
        {300, 500, 200, 100, 388},    // left: max x - 112
        {100, 500, 350, 0, 212},      // no creature: centre 300 not above y 350
        {100, 500, 250, 0, 388},      // centre 300 above y 250
    };
    for (bool wide : {false, true}) {
        std::optional<ek::WideView> view;
        if (wide) view.emplace("48");
        for (const Case& c : cases) {
            player(1, c.p1, 200);
            player(2, c.p2, c.y2);
            set32(kA4FocusCreature, 0);
            if (c.focus) focus(c.focus);
            EXPECT_EQ(follow().first, c.centre - 160) << c.p1 << " " << c.p2 << " " << c.focus << " wide " << wide;
        }
    }
}

// Three or four players: the box of every player in play.
TEST_F(ThornwildA4Camera, ExtraPlayersWidenTheBox) {
    opt_players = 4;
    set8(g_PlayersAlive, 1);
    player(1, 300, 200);
    player(2, 900, 200, false);
    player(3, 420, 260);
    player(4, 900, 200, false);
    EXPECT_EQ(follow(), (std::pair{360 - 160, 260 - 140}));
    opt_players = 2;
    EXPECT_EQ(follow().first, 300 - 160);
}

}  // namespace thornwild_a4_test
}  // namespace
