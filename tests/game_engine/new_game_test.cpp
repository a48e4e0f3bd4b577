// The new game and the players (lives, characters, joins, the level start,
// the health bar) and the level pause with its button codes.
#include <gtest/gtest.h>

#include <functional>

#include "extensions/players34_window.h"
#include "game/engine/engine_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels.h"
#include "runner/options/options.h"
#include "runner/state/state_registry.h"
#include "tests/game_engine/levels_fixture.h"

namespace {
namespace new_game_test {

using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kCreate = fixture(0);
constexpr uint32_t kActivate = fixture(1);
constexpr uint32_t kFerrox = 0x11379A;

class Players : public et::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        fx.add(kCreate, 4).add(kActivate, 1);
        fx.install();
        for (uint32_t record : {kFerrox, kRomBrunok})
            zt::ClassRecord().slot(kClassCreate, kCreate).slot(kClassActivate, kActivate).place(record);
    }
    void TearDown() override {
        opt_lives = 0;
        opt_start_char = 0;
        LevelTest::TearDown();
    }
    static void in_play(uint8_t* player, int16_t health) {
        set32(player + kObjClass, kRomBrunok);
        set16(player + kObjStateWord, 0x8000);
        set16(player + kObjHealth, static_cast<uint16_t>(health));
    }
};

TEST_F(Players, NewGameLives) {
    const struct {
        int32_t option;
        uint32_t lives;
    } cases[] = {{5, 5}, {0, 9}, {-1, 9}};
    for (const auto& c : cases) {
        opt_lives = c.option;
        set32(g_Player1 + kObjClass, kFerrox);
        Game_NewGame();
        EXPECT_EQ(u16(g_P1Lives), c.lives);
        EXPECT_EQ(u16(g_P2Lives), c.lives);
        EXPECT_EQ(u8(g_P1CharIndex), 255u);
        EXPECT_EQ(u32(g_Player1 + kObjClass), 0u);
        EXPECT_EQ(u8(g_SceneIndexSet), 1u);
        EXPECT_EQ(start_char_pending, 0);
    }
}

// The direct-start flag lives outside game memory: a snapshot keeps it.
TEST_F(Players, TheDirectStartFlagIsPartOfTheSnapshot) {
    state_registry_reset();
    levels_register_state();
    start_char_pending = 1;
    Snapshot snap;
    state_snapshot(snap);
    start_char_pending = 0;
    state_restore(snap, nullptr);
    EXPECT_EQ(start_char_pending, 1);
    start_char_pending = 0;
    state_registry_reset();
}

TEST_F(Players, CharIndexOfRecord) {
    const struct {
        uint32_t record;
        int32_t index;
    } cases[] = {{0x11379A, 6}, {0x11339A, 0}, {0x11369A, 5}, {0x113894, 2}, {0, -1}, {0x113000, -1}};
    for (const auto& c : cases) EXPECT_EQ(Player_CharIndexOfRecord(c.record), c.index) << std::hex << c.record;
}

TEST_F(Players, JoinP1) {
    set8(g_InLevelLoop, 1);
    in_play(g_Player2, 0x500);
    set16(g_P1Lives, 3);
    // Joining closed: nothing changes.
    EXPECT_EQ(Player_JoinP1(), 0);
    EXPECT_EQ(u16(g_P1Lives), 3u);
    EXPECT_EQ(u32(g_Player1 + kObjClass), 0u);
    EXPECT_TRUE(fx.calls().empty());
    // Open, no character, start_char Ferrox, finite lives.
    set8(g_SiberiaIntro, 1);
    opt_start_char = 7;
    opt_lives = 5;
    EXPECT_EQ(Player_JoinP1(), 1);
    EXPECT_EQ(u32(g_Player1 + kObjClass), kFerrox);
    EXPECT_EQ(u8(g_P1CharIndex), 6u);
    EXPECT_EQ(u16(g_P1Health), 0x700u);
    EXPECT_EQ(u16(g_Player1 + kObjHealth), 0x700u);
    EXPECT_EQ(u16(g_P1Lives), 2u);
    EXPECT_EQ(u8(g_Player1 + 157), 0u);
    // Created where player 2 is, then activated.
    ASSERT_EQ(fx.order(), (std::vector<uint32_t>{kCreate, kActivate}));
    EXPECT_EQ(fx.calls()[0].args[0], zn::addr(g_Player1));
    EXPECT_EQ(fx.calls()[0].args[1], u32(g_Player2 + kObjX));
    // Infinite lives are never spent.
    opt_lives = -1;
    set16(g_Player1 + kObjStateWord, 0);
    EXPECT_EQ(Player_JoinP1(), 1);
    EXPECT_EQ(u16(g_P1Lives), 2u);
}

TEST_F(Players, LevelStartRaisesHealthToFull) {
    const struct {
        uint16_t carried, health;
    } cases[] = {{0x300, 0x700}, {0x900, 0x900}, {0x700, 0x700}};
    for (const auto& c : cases) {
        fx.clear();
        set32(g_Player1 + kObjClass, kRomBrunok);
        set16(g_P1Health, c.carried);
        set16(g_P2Health, 0);
        set16(g_Player2 + kObjStateWord, 0x8000);
        Level_StartPlayers(100, 50);
        EXPECT_EQ(u16(g_Player1 + kObjHealth), c.health);
        ASSERT_EQ(fx.calls_to(kCreate).size(), 1u);
        EXPECT_EQ(fx.calls_to(kCreate)[0].args, (std::vector<uint32_t>{zn::addr(g_Player1), 100 * 256, 50 * 256, 0}));
        EXPECT_EQ(u16(g_Player2 + kObjStateWord), 0u);  // no health: out of play
        EXPECT_EQ(u8(g_HudDirty), 1u);
    }
    // A start record places the players.
    et::rom_put_words(0x260000, {0, 300, 40});
    set32(g_P1StartRec, 0x260000);
    fx.clear();
    Level_StartPlayers(100, 50);
    EXPECT_EQ(fx.calls_to(kCreate)[0].args[1], 300u * 256);
    EXPECT_EQ(u32(g_P1StartRec), 0u);
}

// Players 3 and 4 start 60 and 90 pixels right of player 1, each created
// inside its own context with its carried health raised to full; one
// without health stays out of play.
TEST_F(Players, LevelStartOfTheExtraPlayers) {
    opt_players = 4;
    fx.clear();
    set32(g_Player1 + kObjClass, kRomBrunok);
    set32(g_Player2 + kObjClass, kRomBrunok);
    set16(g_P1Health, 0x700);
    set16(g_P2Health, 0x900);
    for (uint8_t* p : {zn::host(kP34Player3), zn::host(kP34Player4)}) {
        set32(p + kObjClass, kRomBrunok);
        set16(p + kObjStateWord, 0x8000);
        set16(p + kObjHealth, 0x55);
    }
    set16(kP34Pad3 + kCtxHealth, 0x300);  // the contexts' carried health
    set16(kP34Pad4 + kCtxHealth, 0);
    Level_StartPlayers(100, 50);
    opt_players = 2;
    const auto creates = fx.calls_to(kCreate);
    ASSERT_EQ(creates.size(), 3u);  // players 1, 2 and 3
    EXPECT_EQ(creates[2].args, (std::vector<uint32_t>{kP34Player3, 160 * 256, 50 * 256, 0}));
    EXPECT_EQ(u16(kP34Player3 + kObjHealth), 0x700u);  // its own $300 raised, not player 2's $900
    EXPECT_EQ(u8(kP34Player3 + 157), 1u);
    EXPECT_EQ(u16(kP34Player4 + kObjStateWord), 0u);
    EXPECT_EQ(u16(kP34Player4 + kObjHealth), 0u);
    EXPECT_EQ(u16(g_P2Health), 0x900u);  // player 2's own again
    EXPECT_EQ(u16(kP34Pad3 + kCtxHealth), 0x300u);
    EXPECT_EQ(u16(kP34SpriteListSel), 0u);  // no context left in
}

TEST_F(Players, HealthBarSegments) {
    set16(g_VdpReg1, 0x8174);  // display on: requests are queued
    in_play(g_Player1, 0);
    set8(g_PlayersAlive, 1);
    set8(g_HudPlayersAlive, 1);
    const struct {
        int16_t health;
        uint32_t counter, segments;
    } cases[] = {{0x700, 0, 7}, {0x900, 0, 9}, {0xA00, 0, 9}, {0x100, 0, 1}, {0x100, 0x10, 0},
                 {0x101, 0, 2}, {0x101, 0x10, 0}, {0x301, 0x10, 4}, {0, 0, 0}, {-5, 0, 0}};
    for (const auto& c : cases) {
        set16(g_Player1 + kObjHealth, static_cast<uint16_t>(c.health));
        set32(g_FrameCounter, c.counter);
        set16(g_DmaQueueCount, 0);
        Hud_Update();
        ASSERT_EQ(u16(g_DmaQueueCount), 1u);
        EXPECT_EQ(u32(g_DmaQueue + kDmaSource), 0x15BBF4 + 128 * c.segments) << c.health << " " << c.counter;
        EXPECT_EQ(u16(g_DmaQueue + kDmaDest), 0xFF80u);
    }
}

// --- The pause ------------------------------------------------------------------------------------

constexpr uint32_t kUpCCode = 0x063BEE;  // Up+C's code without pad 2's combination: A, B

class Pause : public Players {
protected:
    void SetUp() override {
        Players::SetUp();
        Spr_InitTable();
        in_play(g_Player1, 0x500);
        in_play(g_Player2, 0x500);
        set16(g_P1Lives, 2);
        set16(g_P2Lives, 2);
        et::rom_put(kUpCCode, {0x40, 0x10, 0xFF});
    }
    // Level_Pause with Start newly pressed on a pad, then the pads of each
    // paused frame from `frames` (pad 1, pad 2 raw words); returns the
    // frame waits.  `look` runs at each wait.
    int pause(int pad, const std::vector<std::pair<uint16_t, uint16_t>>& frames,
              std::function<void(int)> look = {}) {
        set16(g_Pad1Raw, 0);
        set16(g_Pad2Raw, 0);
        Pad_Update();
        set16(pad == 1 ? g_Pad1Raw : g_Pad2Raw, 0x80);
        Pad_Update();
        int n = 0;
        zt::FrameWaitStub waits([&] {
            if (look) look(n);
            if (n < static_cast<int>(frames.size())) {
                set16(g_Pad1Raw, frames[n].first);
                set16(g_Pad2Raw, frames[n].second);
            }
            ++n;
            if (n > 40) set8(g_PauseExit, 1);  // a pause that would not end
        });
        Level_Pause(0);
        return waits.waits();
    }
};

TEST_F(Pause, StartWithoutHealthJoinsOrDoesNothing) {
    set16(g_Player1 + kObjHealth, 0);
    set16(g_P1Lives, 0);
    EXPECT_EQ(pause(1, {}), 0);
    EXPECT_EQ(u8(g_Paused), 0u);
    // With a life left player 1 comes back (joining open).
    set16(g_Player1 + kObjStateWord, 0);
    set16(g_P1Lives, 1);
    set8(g_SiberiaIntro, 1);
    set8(g_InLevelLoop, 1);
    EXPECT_EQ(pause(1, {}), 0);
    EXPECT_EQ(u8(g_Paused), 0u);
    EXPECT_EQ(u16(g_Player1 + kObjHealth), 0x700u);
}

TEST_F(Pause, NothingDuringAFade) {
    set8(g_PalFadeActive, 1);
    EXPECT_EQ(pause(1, {}), 0);
    EXPECT_EQ(u8(g_Paused), 0u);
}

// A wrong button cancels a code; the combination starts it again from its
// first byte; the completed code unlocks Up+C.  Player 1's Start resumes.
TEST_F(Pause, ButtonCodes) {
    std::vector<uint32_t> ptrs;
    const int waits = pause(1,
                            {{0x21, 0}, {0, 0}, {0x10, 0}, {0, 0}, {0x21, 0}, {0, 0}, {0x40, 0}, {0, 0},
                             {0x10, 0}, {0, 0}, {0x80, 0}},
                            [&](int) { ptrs.push_back(u32(g_PauseCheatPtr)); });
    EXPECT_EQ(waits, 12);
    const std::vector<uint32_t> want = {0, kUpCCode, kUpCCode, 0, 0, kUpCCode, kUpCCode, kUpCCode + 1, kUpCCode + 1,
                                        0, 0, 0};
    EXPECT_EQ(ptrs, want);
    EXPECT_EQ(u16(g_ProgressFlags) & 0x10, 0x10u);
    EXPECT_EQ(u8(g_Paused), 1u);
    // The sign was shown over entries 0 and 1, and entry 1's link is back.
    EXPECT_EQ(u16(et::kMainList + 4), 0xA794u);
    EXPECT_EQ(u16(et::kMainList + 8 + 4), 0xA798u);
    EXPECT_EQ(u8(et::kMainList + 8 + 3), 2u);
}

// Left+B unlocked with no briefing S such that S + 1 comes before the
// current scene: nothing, and the pause goes on until player 2's Start.
TEST_F(Pause, LeftBWithoutAnEarlierBriefingChangesNothing) {
    set16(g_ProgressFlags, 0x400);
    set16(g_SceneIndex, 3);
    set8(g_ScnCognaraTarnids, 2);
    uint32_t link = 0;
    const int waits = pause(2, {{0x14, 0}, {0, 0}, {0, 0x80}}, [&](int n) {
        if (n == 0) link = u8(et::kMainList + 8 + 3);
    });
    EXPECT_EQ(waits, 4);
    EXPECT_EQ(link, 4u);  // both players in play: the sign links on to entry 4
    EXPECT_EQ(u16(g_SceneIndex), 3u);
    EXPECT_EQ(u8(g_SceneIndexSet), 0u);
    EXPECT_EQ(u16(g_SceneExitTimer), 0u);
    // With an earlier briefing Left+B goes there.
    set16(g_SceneIndex, 5);
    EXPECT_EQ(pause(2, {{0x14, 0}}), 2);
    EXPECT_EQ(u16(g_SceneIndex), 2u);
    EXPECT_EQ(u8(g_SceneIndexSet), 1u);
    EXPECT_EQ(u16(g_SceneExitTimer), 1u);
}

}  // namespace new_game_test
}  // namespace
