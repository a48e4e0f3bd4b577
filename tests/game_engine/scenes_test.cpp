// The scene table and the scene runner, observed through fixture scenes:
// every scene routine's stored-address call is answered by a fixture that
// notes the call and plays the outcome the test gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "runner/options/options.h"
#include "runner/options/options_shared.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/routine_harness.h"

namespace {

using et::s16;
using et::u16;
using et::u32;
using et::u8;

// The scene routines' addresses (the scenes of the front end and the stages).
constexpr uint32_t kSceneRoutines[] = {
    0x0FD6A8, 0x066E80, 0x0DC4AA, 0x066F44, 0x0F4428, 0x0E7A6A, 0x0F4CD8, 0x066EA8, 0x00FDAA,
    0x0227E0, 0x022BA2, 0x02CD50, 0x035A9E, 0x066EC8, 0x05ACEC, 0x038BFA, 0x04791A, 0x066EE8,
    0x0C11CE, 0x0C130A, 0x0AD91A, 0x0B0538, 0x0B65C6, 0x066F08, 0x10778C, 0x10BB6E, 0x066F28,
    0x0776E2, 0x082244, 0x088730, 0x066FBA, 0x066FDE, 0x067020, 0x066F7E,
};
constexpr uint32_t kHalcyraB1Stub = 0x0002BA;  // the value the registration stores for $00FDAA

// What a scene saw when it was called.
struct Call {
    uint32_t routine;
    int32_t index;
    uint32_t demo_active;
    uint32_t mute;
    uint32_t p1_class;
    int32_t p1_health;
    uint32_t demo_input;
    uint32_t pre_hook, post_hook;
};

std::vector<Call> calls;
std::function<void(int32_t index)> outcome;  // what the scene does
size_t stop_after = 0;
struct StopRunner {};

// Every scene starts by clearing g_SceneIndexSet, as the level loop and the
// interlude runner do.
template <uint32_t Address>
uint32_t scene_fixture(const zn::ArgRecord*) {
    et::set8(g_SceneIndexSet, 0);
    const int32_t index = s16(g_SceneIndex);
    calls.push_back({Address, index, u8(g_DemoActive), u8(g_SndMute), u32(g_Player1 + kPlayerClass),
                     s16(g_P1Health), u32(g_DemoInput), u32(g_ScenePreLoadHook), u32(g_ScenePostLoadHook)});
    if (outcome) outcome(index);
    if (calls.size() >= stop_after) throw StopRunner{};
    return zn::cpu.d0;
}

template <size_t... I>
void use_scene_fixtures(std::index_sequence<I...>) {
    zt::use_game_routines({{kSceneRoutines[I], &scene_fixture<kSceneRoutines[I]>}...});
}

// Player state as a scene leaves it.
void player_ends(int player, uint8_t character, int16_t health, int16_t lives) {
    et::set8(player == 1 ? g_P1CharIndex : g_P2CharIndex, character);
    et::set16((player == 1 ? g_Player1 : g_Player2) + kPlayerHealth, static_cast<uint16_t>(health));
    et::set16(player == 1 ? g_P1Lives : g_P2Lives, static_cast<uint16_t>(lives));
}

// A scene that chooses its successor.
void choose(int32_t next) {
    et::set16(g_SceneIndex, static_cast<uint16_t>(next));
    et::set8(g_SceneIndexSet, 1);
}

class Scenes : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        use_scene_fixtures(std::make_index_sequence<std::size(kSceneRoutines)>());
        // The cartridge's jump stub for the one scene stored through one.
        et::rom_put(kHalcyraB1Stub, {0x4E, 0xF9, 0x00, 0x00, 0xFD, 0xAA});
        calls.clear();
        outcome = nullptr;
        saved_lives_ = opt_lives;
        ASSERT_TRUE(options_set_scene(-1));
    }
    void TearDown() override { opt_lives = saved_lives_; }

    // Runs the scene runner until the n-th scene has been called.
    static std::vector<int32_t> run(size_t n) {
        et::set8(g_SceneCount, 0);  // as the power-on state leaves it for the registration
        stop_after = n;
        try {
            Game_RunScene();
        } catch (const StopRunner&) {
        }
        std::vector<int32_t> indexes;
        for (const Call& c : calls) indexes.push_back(c.index);
        return indexes;
    }

private:
    int32_t saved_lives_ = 0;
};

TEST_F(Scenes, RegistrationNumbersTheScenesInListOrder) {
    Game_RegisterScenes();
    EXPECT_EQ(u8(g_SceneCount), 49u);
    EXPECT_EQ(u32(g_SceneTable + 0), 0x005C68u);
    EXPECT_EQ(u32(g_SceneTable + 4), 0x0FD6A8u);
    EXPECT_EQ(u32(g_SceneTable + 8 * 9 + 4), kHalcyraB1Stub);  // stored as the cartridge stores it
    EXPECT_EQ(u32(g_SceneTable + 8 * 48), 0x0057DEu);
    EXPECT_EQ(u32(g_SceneTable + 8 * 48 + 4), 0x066F7Eu);
    EXPECT_EQ(u32(g_SceneTable + 8 * 49), 0u);
    struct Number {
        const uint8_t* var;
        uint32_t number;
    };
    const Number numbers[] = {
        {g_ScnSiberiaB1, 0},  {g_ScnCognaraTarnids, 1}, {g_ScnCognaraHalcyra, 8}, {g_ScnHalcyraB2, 11},
        {g_ScnCognaraUmbraSi, 18}, {g_ScnUmbraSiA1, 21}, {g_ScnCognaraThornwild, 24}, {g_ScnCognaraSpace, 34},
        {g_ScnCognaraMirrane, 38}, {g_ScnCredits, 45}, {g_ScnFailure, 46}, {g_ScnPlayerSelect, 47},
        {g_ScnLogoAndDemo, 48},
    };
    for (const Number& n : numbers) EXPECT_EQ(u8(n.var), n.number);
}

// A fresh start runs scene 0; a scene that someone survives is followed by
// the next; the runner's start values and the level hooks are in place.
TEST_F(Scenes, PlaysTheNextSceneWhileSomeoneHasHealth) {
    outcome = [](int32_t) {
        if (calls.size() == 1) choose(8);
        player_ends(1, 0, 0x300, 3);
    };
    EXPECT_EQ(run(4), (std::vector<int32_t>{0, 8, 9, 10}));
    EXPECT_EQ(calls[0].routine, 0x0FD6A8u);
    EXPECT_EQ(calls[2].routine, 0x00FDAAu);  // reached through its stub
    EXPECT_EQ(calls[0].pre_hook, 0x006B2Cu);
    EXPECT_EQ(calls[0].post_hook, 0x006B64u);
    EXPECT_EQ(u16(g_Unk38AC), 3u);
    EXPECT_EQ(s16(g_ResumeSceneIndex), -1);
    EXPECT_EQ(s16(g_P1Health), 0x300);  // carried out of the scene
}

// Player 1 ends with $300; player 2 with no health and no lives drops out.
TEST_F(Scenes, APlayerWithoutLivesDropsOut) {
    outcome = [](int32_t) {
        if (calls.size() > 1) return;
        player_ends(1, 0, 0x300, 3);
        player_ends(2, 3, 0, 0);
        et::set16(g_Player2 + kPlayerState, 0x8000);
        et::set32(g_Player2 + kPlayerClass, 0x113496);
    };
    EXPECT_EQ(run(2), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(u8(g_P2CharIndex), 255u);
    EXPECT_EQ(s16(g_P2Health), 0);
    EXPECT_EQ(u32(g_Player2 + kPlayerClass), 0u);
    EXPECT_EQ(u16(g_Player2 + kPlayerState), 0u);
}

// Nobody made it but player 1 has lives: a life less, full health, and the
// player select before the stage is played again.
TEST_F(Scenes, AContinueGoesThroughThePlayerSelect) {
    for (int32_t lives : {0, -1}) {  // the game's default, then infinite
        SCOPED_TRACE(lives);
        calls.clear();
        opt_lives = lives;
        outcome = [](int32_t index) {
            if (index == 0) choose(13);  // to a stage
            if (index == 13 && calls.size() == 2) {
                player_ends(1, 4, 0, 2);
                player_ends(2, 5, -5, 0);
            }
            if (index == 47) {  // the select sets the player up and hands the stage back
                et::set16(g_Player1 + kPlayerHealth, 0x700);
                choose(s16(g_ResumeSceneIndex));
            }
        };
        EXPECT_EQ(run(4), (std::vector<int32_t>{0, 13, 47, 13}));
        EXPECT_EQ(u16(g_P1Lives), lives < 0 ? 2u : 1u);
        EXPECT_EQ(s16(g_P1Health), 0x700);
        EXPECT_EQ(s16(g_ResumeSceneIndex), 13);
        EXPECT_EQ(u8(g_P2CharIndex), 255u);  // player 2 had no lives
    }
}

TEST_F(Scenes, NobodyLeftIsGameOver) {
    outcome = [](int32_t index) {
        if (index == 0) {
            choose(13);
        } else {
            player_ends(1, 4, 0, 0);
            player_ends(2, 5, 0, 0);
        }
    };
    EXPECT_EQ(run(3), (std::vector<int32_t>{0, 13, 46}));
}

// Past the credits the runner starts a new game instead of the next number
// (the credits themselves are still reached from the scene before); a scene
// with no routine is skipped.
TEST_F(Scenes, PastTheCreditsANewGame) {
    outcome = [](int32_t index) {
        if (calls.size() == 4) return;
        if (index == 0) choose(44);
        player_ends(1, 0, 0x200, 3);
    };
    EXPECT_EQ(run(4), (std::vector<int32_t>{0, 44, 45, 0}));
    EXPECT_EQ(u8(g_P1CharIndex), 255u);  // the new game took the players out

    calls.clear();
    outcome = [](int32_t index) {
        if (index == 0) et::set32(g_SceneTable + 8 * 1 + 4, 0);
        player_ends(1, 0, 0x200, 3);
    };
    EXPECT_EQ(run(2), (std::vector<int32_t>{0, 2}));
}

// The logo scene asks for a demo each time: the demos rotate 0, 1, 2, 3, 0,
// play silently with player 1 as the demo's character, and a new game
// follows each.
TEST_F(Scenes, AttractDemosRotate) {
    outcome = [](int32_t index) {
        if (index == 0) choose(48);
        if (index == 48) choose(-1);
        if (index == 11) et::set8(g_DemoSkipped, 1);
    };
    const std::vector<int32_t> indexes = run(15);
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 48, 21, 0, 48, 4, 0, 48, 11, 0, 48, 2, 0, 48, 21}));
    struct Demo {
        size_t call;
        uint32_t character, input;
    };
    const Demo demos[] = {{2, 0x113496, 0x159D84}, {5, 0x11398E, 0x159CFC}, {8, 0x11359A, 0x159C86},
                          {11, 0x11339A, 0x159BE8}, {14, 0x113496, 0x159D84}};
    for (const Demo& d : demos) {
        const Call& c = calls[d.call];
        EXPECT_EQ(c.demo_active, 1u) << d.call;
        EXPECT_EQ(c.mute, 1u) << d.call;
        EXPECT_EQ(c.p1_class, d.character) << d.call;
        EXPECT_EQ(c.p1_health, 0x900) << d.call;
        EXPECT_EQ(c.demo_input, d.input) << d.call;
        EXPECT_EQ(c.pre_hook, 0x006B2Cu) << d.call;
        EXPECT_EQ(calls[d.call - 1].mute, 0u) << d.call;  // sound again outside the demo
    }
    EXPECT_EQ(u16(g_AttractDemoNum), 1u);  // 4 after the fourth demo, reset to row 0
    EXPECT_EQ(u16(g_ProgressFlags) & 2, 2u);  // a demo was skipped
}

TEST_F(Scenes, LevelLoadHooks) {
    et::rom_put_words(kRomPlayersPal1, {0x0E00, 0x00E0, 0x000E, 0x0EEE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0222});
    et::rom_put_words(kRomPlayersPal3, {0x0444, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0888});
    et::set16(g_VramTileCursor, 0x100);
    et::set16(g_PlayerTiles, 0x40);
    et::set32(g_HeapTop, 0x00FF0000);  // the effect art is made resident in the game heap
    Game_ScenePreLoad();
    Game_ScenePostLoad();
    EXPECT_EQ(u16(g_HScrollFreeTile), 0x7A1u);
    EXPECT_EQ(u16(g_HScrollFreeCount), 0x5Fu);
    EXPECT_EQ(u16(g_VramTileLimit), 0x700u);
    EXPECT_EQ(u16(g_PalBase + 32), 0x0E00u);
    EXPECT_EQ(u16(g_PalBase + 32 + 30), 0x0222u);
    EXPECT_EQ(u16(g_PalBase + 96), 0x0444u);
    EXPECT_EQ(u16(g_PalBase + 96 + 30), 0x0888u);
    // The effect art from the old cursor on, then each player's tiles.
    EXPECT_EQ(u16(g_FxTileBase), 0x100u);
    EXPECT_GE(u16(g_P1VramTile), 0x100u);
    EXPECT_EQ(u16(g_P2VramTile), u16(g_P1VramTile) + 0x40);
    EXPECT_EQ(u16(g_VramTileCursor), u16(g_P2VramTile) + 0x40);

    et::set8(g_SceneCount, 7);
    Game_PowerOnState();
    EXPECT_EQ(u8(g_SceneCount), 0u);
    EXPECT_EQ(u8(g_P1CharIndex), 255u);
    EXPECT_EQ(u8(g_P2CharIndex), 255u);
}

}  // namespace
