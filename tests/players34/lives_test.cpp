// The extra players' lives and joins: the new game, the health carried
// after a scene with its continues and drop-outs, the Start join and the
// free character of a joining player 2.
#include <gtest/gtest.h>

#include "game/engine/levels_routines.h"
#include "tests/players34/p34_fixture.h"

namespace {

using namespace p34t;

constexpr uint32_t kCreate = et::fixture(0);
constexpr uint32_t kActivate = et::fixture(1);

class Lives : public P34Test {
protected:
    void SetUp() override {
        P34Test::SetUp();
        fx.add(kCreate, 4, [this](const zt::RoutineCall&) {
            created_in = active();
            return 0u;
        });
        fx.add(kActivate, 1);
        fx.install();
        for (uint32_t r : {kRomBrunok, kRomOptrel, kRomTessan, kRomPorvine, kRomMindra, kRomVarko, kRomFerrox})
            zt::ClassRecord().slot(kClassCreate, kCreate).slot(kClassActivate, kActivate).place(r);
    }
    static uint8_t* ctx(int n) { return p34_context(n); }
    // Extra player n in the game as character `c` with `lives`, its record
    // ending the scene with `health`.
    static void playing(int n, uint8_t c, uint16_t lives, int16_t health) {
        set8(ctx(n) + kCtxCharIndex, c);
        set16(ctx(n) + kCtxLives, lives);
        set32(record(n) + kObjClass, kRomBrunok);
        set16(record(n) + kObjStateWord, 0x8000);
        set16(record(n) + kObjHealth, static_cast<uint16_t>(health));
    }
    uint32_t created_in = 0;
};

TEST_F(Lives, NewGame) {
    const struct {
        int32_t option;
        uint32_t lives;
    } cases[] = {{0, 9}, {-1, 9}, {5, 5}, {99, 99}};
    opt_players = 2;  // reset whatever the option
    for (const auto& c : cases) {
        opt_lives = c.option;
        for (int n : {3, 4}) {
            in_play(n);
            set16(ctx(n) + kCtxHealth, 0x700);
            set8(ctx(n) + kCtxCharIndex, 2);
        }
        P34_NewGame();
        for (int n : {3, 4}) {
            EXPECT_EQ(u16(ctx(n) + kCtxLives), c.lives);
            EXPECT_EQ(u16(ctx(n) + kCtxHealth), 0u);
            EXPECT_EQ(u8(ctx(n) + kCtxCharIndex), 255u);
            EXPECT_EQ(u32(record(n) + kObjClass), 0u);
            EXPECT_EQ(u16(record(n) + kObjStateWord), 0u);
        }
        EXPECT_EQ(u16(g_P34State.host() + kP34Ready), 1u);
    }
}

// Health 0 with one life: a continue with 0 lives and full health; at the
// next loss the player drops out and is no longer counted.
TEST_F(Lives, ContinueThenDropOut) {
    opt_players = 3;
    opt_lives = 3;
    playing(3, 4, 1, 0);
    uint8_t out = 9;
    EXPECT_EQ(P34_UpdateLives(&out), 0u);
    EXPECT_EQ(out, 1u);
    EXPECT_EQ(u16(ctx(3) + kCtxLives), 0u);
    EXPECT_EQ(u16(ctx(3) + kCtxHealth), 1792u);

    set16(record(3) + kObjHealth, static_cast<uint16_t>(-20));
    EXPECT_EQ(P34_UpdateLives(&out), 0u);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(u8(ctx(3) + kCtxCharIndex), 255u);
    EXPECT_EQ(u16(ctx(3) + kCtxHealth), 0u);
    EXPECT_EQ(u32(record(3) + kObjClass), 0u);
    EXPECT_EQ(u16(record(3) + kObjStateWord), 0u);

    // Out of the game: its record is not read and no life is charged.
    set16(record(3) + kObjHealth, 0x500);
    set16(ctx(3) + kCtxLives, 2);
    EXPECT_EQ(P34_UpdateLives(&out), 0u);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(u16(ctx(3) + kCtxHealth), 0u);
    EXPECT_EQ(u16(ctx(3) + kCtxLives), 2u);

    // Carried health of a survivor.
    playing(3, 4, 1, 0x345);
    EXPECT_EQ(P34_UpdateLives(&out), 1u);
    EXPECT_EQ(out, 1u);
    EXPECT_EQ(u16(ctx(3) + kCtxHealth), 0x345u);
    EXPECT_EQ(u16(ctx(3) + kCtxLives), 1u);
}

// A player without a character keeps the health in its context.
TEST_F(Lives, PlayerWithoutCharacterKeepsItsContextHealth) {
    opt_players = 4;
    for (int16_t carried : {int16_t{0}, int16_t{0x200}}) {
        set8(ctx(4) + kCtxCharIndex, 255);
        set16(ctx(4) + kCtxHealth, static_cast<uint16_t>(carried));
        set16(ctx(4) + kCtxLives, 3);
        set16(record(4) + kObjHealth, 0x700);
        uint8_t out = 0;
        EXPECT_EQ(P34_UpdateLives(&out), carried > 0 ? 1u : 0u);
        EXPECT_EQ(out, carried != 0 ? 1u : 0u);
        EXPECT_EQ(s16(ctx(4) + kCtxHealth), carried);
        EXPECT_EQ(u16(ctx(4) + kCtxLives), 3u);
    }
}

TEST_F(Lives, InfiniteLivesNeverRunOut) {
    opt_lives = -1;
    P34_NewGame();
    set8(g_SiberiaIntro, 1);
    for (int round = 0; round < 12; ++round) {
        playing(3, 0, u16(ctx(3) + kCtxLives), 0);
        uint8_t out = 0;
        P34_UpdateLives(&out);
        EXPECT_EQ(u16(ctx(3) + kCtxHealth), 1792u);
        set16(record(3) + kObjStateWord, 0);
        EXPECT_EQ(P34_SiberiaIntroSpawn(3), 1u);
    }
    EXPECT_EQ(u16(ctx(3) + kCtxLives), 9u);
    EXPECT_EQ(u8(ctx(3) + kCtxCharIndex), 0u);
}

// The interlude's choices: players with health keep their record's
// character, and the carried health goes into the records.
TEST_F(Lives, InterludeCharactersAndHealth) {
    in_play(3, kRomMindra);
    in_play(4, kRomFerrox);
    set16(ctx(3) + kCtxHealth, 0x500);
    set16(ctx(4) + kCtxHealth, 0);
    P34_StoreCharacters();
    EXPECT_EQ(u8(ctx(3) + kCtxCharIndex), 4u);
    EXPECT_EQ(u8(ctx(4) + kCtxCharIndex), 255u);
    EXPECT_EQ(u16(record(3) + kObjStateWord), 0u);
    P34_RestoreHealth();
    EXPECT_EQ(u16(record(3) + kObjHealth), 0x500u);
    EXPECT_EQ(u16(record(4) + kObjHealth), 0u);
}

TEST_F(Lives, JoiningIsClosedWithoutTheFlag) {
    set16(ctx(3) + kCtxLives, 4);
    const std::vector<uint8_t> before(zn::players34_ram, zn::players34_ram + 0x2000);
    EXPECT_EQ(P34_SiberiaIntroSpawn(3), 0u);
    EXPECT_TRUE(std::vector<uint8_t>(zn::players34_ram, zn::players34_ram + 0x2000) == before);
    EXPECT_TRUE(fx.calls().empty());
}

// Player 4 joining without a character, with players 1 and 2 on Brunok (0)
// and Porvine (3) and player 3 on Optrel (1): draws modulo 6 until one is
// free, so never Ferrox.  The random draws come from the seed words (the
// fixture cartridge's tables are zeros): the first two draws are the two
// seed words.
TEST_F(Lives, JoinerGetsAFreeCharacter) {
    opt_lives = 5;
    const struct {
        uint16_t first, second;
        uint32_t character;
    } cases[] = {{6, 4, 4}, {3, 5, 5}, {1, 2, 2}};
    set8(g_SiberiaIntro, 1);
    set8(g_InLevelLoop, 1);
    for (const auto& c : cases) {
        in_play(1, kRomBrunok);
        in_play(2, kRomPorvine);
        in_play(3, kRomOptrel);
        set32(record(4) + kObjClass, 0);
        set16(record(4) + kObjStateWord, 0);
        set16(ctx(4) + kCtxLives, 3);
        set16(g_RandPrev2, c.first);
        set16(g_RandPrev, c.second);
        created_in = 0;
        EXPECT_EQ(P34_SiberiaIntroSpawn(4), 1u);
        EXPECT_EQ(u8(ctx(4) + kCtxCharIndex), c.character) << c.first;
        EXPECT_EQ(Player_CharIndexOfRecord(u32(record(4) + kObjClass)), static_cast<int32_t>(c.character));
        EXPECT_EQ(u16(ctx(4) + kCtxLives), 2u);
        EXPECT_EQ(u16(ctx(4) + kCtxHealth), 1792u);
        EXPECT_EQ(u16(record(4) + kObjHealth), 1792u);
        EXPECT_EQ(created_in, 4u);  // spawned inside its own context
        EXPECT_EQ(active(), 0u);
    }
    // A player with a character is spawned again as it.
    set32(record(4) + kObjClass, kRomFerrox);
    EXPECT_EQ(P34_SiberiaIntroSpawn(4), 1u);
    EXPECT_EQ(u8(ctx(4) + kCtxCharIndex), 6u);
}

TEST_F(Lives, PickFreeChar) {
    in_play(3, kRomTessan);  // 2
    in_play(4, kRomVarko);   // 5
    set16(g_RandPrev2, 2);
    set16(g_RandPrev, 0xC);
    EXPECT_EQ(P34_PickFreeChar(3, 1), 3);  // nobody has it
    EXPECT_EQ(P34_PickFreeChar(1, 1), 0);  // player 1's: draws 2 (player 3's), then 12 % 6
    opt_players = 3;
    EXPECT_EQ(P34_PickFreeChar(5, 4), 5);  // player 4 is not in the game
    set16(g_RandPrev2, 4);
    set16(g_RandPrev, 1);
    EXPECT_EQ(P34_PickFreeChar(2, 4), 1);  // player 3's, then player 1's, then free
}

}  // namespace
