// The stage music: the sound driver's character ids of the players, the
// player settings (10, 11, 12) and the stage songs, as the synthetic sound
// driver receives them.
#include <gtest/gtest.h>

#include "extensions/players34.h"
#include "game/engine/engine_data.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_data.h"
#include "game/players/stage_music_routines.h"
#include "runner/options/options.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/sound_log.h"

namespace {

using et::set16;
using et::set32;
using et::set8;
using et::u16;

class StageMusic : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::start_sound_driver();
    }
    // Restores the player count that PlayerSettings changes, so later tests see two players again.
    void TearDown() override { opt_players = 2; }
    // The default state 0x8000 is the word the cases treat as an ordinary player in play.
    static void player(uint8_t* p, uint32_t character, uint16_t state = 0x8000) {
        set32(p + kObjClass, character);
        set16(p + kObjStateWord, state);
    }
};

// The table shows an id for states 0x8000, 0x8123 and 0xB000, but 0 for 0xC000, 0x4000 and 0x0000,
// and 0 for an unknown class or class 0.
TEST_F(StageMusic, SoundCharacterIds) {
    const struct {
        uint32_t character;
        uint16_t state, id;
    } cases[] = {
        {kRomBrunok, 0x8000, 1}, {kRomPorvine, 0x8000, 2}, {kRomFerrox, 0x8000, 3}, {kRomTessan, 0x8123, 4},
        {kRomVarko, 0x8000, 5},  {kRomOptrel, 0x8000, 6},  {kRomMindra, 0xB000, 7}, {kRomBrunok, 0xC000, 0},
        {kRomBrunok, 0x4000, 0}, {kRomBrunok, 0x0000, 0},  {0x113000, 0x8000, 0},    {0, 0x8000, 0},
    };
    for (const auto& c : cases) {
        player(g_Player1, c.character, c.state);
        // The hex message names the failing character and state.
        EXPECT_EQ(Player_SoundCharId(g_Player1), c.id) << std::hex << c.character << " " << c.state;
    }
}

// In these cases settings 11 and 12 carry the ids of players 1 and 2, or 0 when absent; for
// example Brunok and Mindra give 11=1 and 12=7.
TEST_F(StageMusic, PlayerSettings) {
    const struct {
        int players;
        uint32_t p1, p2, p3, p4;  // characters in play, 0 for none
        const char* sent;
    } cases[] = {
        {2, kRomBrunok, kRomMindra, kRomVarko, kRomVarko, "set 10=2, set 11=1, set 12=7"},
        {2, 0, kRomFerrox, 0, 0, "set 10=1, set 11=0, set 12=3"},
        {4, kRomOptrel, 0, kRomVarko, kRomTessan, "set 10=2, set 11=6, set 12=0"},
        {3, 0, 0, kRomVarko, kRomTessan, "set 10=1, set 11=0, set 12=0"},
        {4, 0, 0, 0, 0, "set 10=0, set 11=0, set 12=0"},
    };
    for (const auto& c : cases) {
        opt_players = c.players;
        const uint32_t characters[] = {c.p1, c.p2, c.p3, c.p4};
        // Records 1 to 4 are all rewritten each case; an absent player gets class 0 and state word
        // 0.
        for (int n = 1; n <= 4; ++n) player(P34_PlayerRecord(n), characters[n - 1], characters[n - 1] ? 0x8000 : 0);
        zt::SoundLog log;
        Music_PlayerParams();
        EXPECT_EQ(log.take(), c.sent) << c.players;
    }
}

TEST_F(StageMusic, StartAndStop) {
    player(g_Player1, kRomPorvine);
    zt::SoundLog log;
    Music_StartStage(0x25);
    // 0x25 is 37, which shows as set 0=37, stop 37 and play 37; 11=2 is Porvine's id.
    EXPECT_EQ(log.take(), "cmd 22, set 10=1, set 11=2, set 12=0, set 0=37, stop 37, play 37");
    EXPECT_EQ(u16(g_MusicTrack), 0x25u);
    Music_StopStage();
    // Stopping resends cmd 22 and zeroes all three player settings.
    EXPECT_EQ(log.take(), "cmd 22, set 10=0, set 11=0, set 12=0");
    // Muted: nothing reaches the driver, the song is still noted.
    set8(g_SndMute, 1);
    Music_StartStage(0x26);
    Music_StopStage();
    EXPECT_EQ(log.take(), "");
    // The new track is still stored while muted.
    EXPECT_EQ(u16(g_MusicTrack), 0x26u);
}

}  // namespace
