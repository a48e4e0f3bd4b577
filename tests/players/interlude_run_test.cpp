// The interlude runner and the front-end scene entries on a synthetic
// interlude level: what each entry asks the runner for and does after it,
// the songs, the player select's hand-back, the game-over screen and the
// start-character shortcut.
#include <gtest/gtest.h>

#include "game/engine/levels.h"
#include "game/engine/object_data.h"
#include "game/players/interlude_routines.h"
#include "runner/options/options.h"
#include "runner/options/options_shared.h"
#include "runner/state/state_registry.h"
#include "tests/players/interlude_fixture.h"
#include "tests/support/sound_log.h"

namespace {

using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

class InterludeRun : public ilf::RunnerTest {
protected:
    void TearDown() override {
        opt_start_char = 0;
        opt_scene = -1;
        start_char_pending = 0;
        RunnerTest::TearDown();
    }
};

// Each entry's scene variables as the runner sees them, and what the entry
// does after it.
TEST_F(InterludeRun, SceneEntries) {
    const struct {
        const char* name;
        zn::LoaderFn entry;
        uint16_t scene;
        uint16_t intro, select;
        uint32_t script;
        uint16_t flags_before, flags_after;
        uint8_t index_set;  // the entry chose the next scene
    } cases[] = {
        {"tarnids", Scene_CognaraTarnids, 1, 1, 1, 0x0683C4, 0x0002, 0x0002, 0},
        {"halcyra", Scene_CognaraHalcyra, 8, 0, 1, 0x068662, 0x0002, 0x0002, 0},
        {"umbrasi", Scene_CognaraUmbrasi, 18, 0, 1, 0x068828, 0x0002, 0x0002, 0},
        {"thornwild", Scene_CognaraThornwild, 24, 0, 1, 0x068A26, 0x0002, 0x0002, 0},
        {"space", Scene_CognaraSpace, 34, 0, 1, 0x068B88, 0x0002, 0x0002, 0},
        {"mirrane", Scene_CognaraMirrane, 38, 0, 1, 0, 0x0002, 0x0002, 0},
        {"select", Scene_PlayerSelect, 47, 0, 1, 0, 0x0002, 0x0002, 0},
        {"logo", Scene_LogoAndDemo, 48, 1, 0, 0, 0x0006, 0x0001, 1},
        {"final text", Scene_FinalText, 44, 0, 0, 0x068DDA, 0x0002, 0x4002, 0},
        {"credits", Scene_Credits, 45, 0, 0, 0x069926, 0x4002, 0x0000, 1},
        {"failure", Scene_Failure, 46, 0, 0, 0x069614, 0x0002, 0x0000, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        set16(g_SceneIndex, c.scene);
        set16(g_ProgressFlags, c.flags_before);
        uint16_t intro = 0xDEAD, select = 0xDEAD;
        uint32_t script = 0xDEAD;
        on_frame = [&](int frame) {
            if (frame != 1) return;
            intro = static_cast<uint16_t>(u16(g_SceneVar3B0C));
            select = static_cast<uint16_t>(u16(g_SceneVar3B0A));
            script = u32(g_SceneVar3B14);
        };
        c.entry();
        EXPECT_EQ(intro, c.intro) << c.name;
        EXPECT_EQ(select, c.select) << c.name;
        EXPECT_EQ(script, c.script) << c.name;
        EXPECT_EQ(u16(g_ProgressFlags), c.flags_after) << c.name;
        EXPECT_EQ(u8(g_SceneIndexSet), c.index_set) << c.name;
        EXPECT_EQ(zn::a7_get(), kStack) << c.name;
        if (c.entry == Scene_LogoAndDemo) { EXPECT_EQ(s16(g_SceneIndex), -1); }  // an attract demo
        TearDown();
    }
}

// The songs: a briefing plays 9 for its script and 8 for the select; the
// closing text 10; the credits stop nothing after the closing text and
// start 10 themselves otherwise.  (The level load sends its "no music"
// settings 0 and 1.)
TEST_F(InterludeRun, Songs) {
    const struct {
        const char* name;
        zn::LoaderFn entry;
        uint16_t scene, flags;
        const char* sent;
    } cases[] = {
        {"briefing", Scene_CognaraHalcyra, 8, 2,
         "cmd 22, set 0=127, set 1=0, cmd 22, stop 9, play 9, cmd 22, stop 8, play 8, cmd 22"},
        {"final text", Scene_FinalText, 44, 2, "cmd 22, set 0=127, set 1=0, cmd 22, stop 10, play 10"},
        {"credits after the text", Scene_Credits, 45, 0x4002, "set 0=127, set 1=0"},
        {"credits", Scene_Credits, 45, 2, "stop 10, play 10, set 0=127, set 1=0"},
    };
    for (const auto& c : cases) {
        SetUp();
        put_script(0x068662, zt::TextScript().end());
        put_script(0x068DDA, zt::TextScript().end());
        put_script(0x069926, zt::TextScript().end());
        set16(g_SceneIndex, c.scene);
        set16(g_ProgressFlags, c.flags);
        zt::SoundLog sounds;
        c.entry();
        EXPECT_EQ(sounds.take(), c.sent) << c.name;
        TearDown();
    }
}

// A select with a scene to resume runs as that scene and hands back to it.
TEST_F(InterludeRun, PlayerSelectHandsBackTheResumedScene) {
    set16(g_SceneIndex, 47);
    set16(g_ResumeSceneIndex, 4);
    int seen = -2;
    on_frame = [&](int frame) {
        if (frame == 1) seen = s16(g_SceneIndex);
    };
    Scene_PlayerSelect();
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(s16(g_SceneIndex), 4);
    EXPECT_EQ(u8(g_SceneIndexSet), 1u);
    EXPECT_EQ(s16(g_ResumeSceneIndex), -1);
}

// The closing text's window is the whole screen less two cells; a
// briefing blanks the picture's name table before its script, while the
// closing text and the game over leave it as the level load left it; the
// game over draws its own picture afterwards.
TEST_F(InterludeRun, WindowsAndThePictureBeforeTheScript) {
    const struct {
        const char* name;
        zn::LoaderFn entry;
        uint16_t scene;
        uint32_t script;
        int top, right;
        uint16_t cell;  // the picture's cell (0, 0) during the script
    } cases[] = {
        {"briefing", Scene_CognaraHalcyra, 8, 0x068662, 3, 34, 0x86C0},
        {"final text", Scene_FinalText, 44, 0x068DDA, 2, 37, 0},
        {"game over", Scene_Failure, 46, 0x069614, 3, 34, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        put_script(c.script, zt::TextScript().wait(1).end());
        et::rom_put_words(0x063C22, std::vector<uint16_t>(28, 0x0005));
        set16(g_SceneIndex, c.scene);
        int top = -1, right = -1;
        uint16_t cell = 0xFFFF;
        on_frame = [&](int) {
            if (u16(g_SceneVar3B02) != 2 || top >= 0) return;
            top = s16(g_TextWinTop);
            right = s16(g_TextWinRight);
            cell = screen_cell(0, 0);
        };
        c.entry();
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(right, c.right) << c.name;
        EXPECT_EQ(cell, c.cell) << c.name;
        TearDown();
    }
    // The game over's own picture: blanked, then the map at row 11, column
    // 13 over the art's tiles.
    const uint16_t tile = static_cast<uint16_t>(u16(g_VramTileCursor));
    EXPECT_EQ(screen_cell(0, 0), 0x86C0);
    EXPECT_EQ(screen_cell(11, 13), (0x0005 + (tile | 0x4000)) & 0xFFFF);
    EXPECT_EQ(screen_cell(12, 26), (0x0005 + (tile | 0x4000)) & 0xFFFF);
    EXPECT_EQ(screen_cell(12, 27), 0x86C0);
}

// The game over waits 1,200 frames for a button; one held from before ends
// it after one frame.
TEST_F(InterludeRun, GameOverWaitEndsOnAHeldButton) {
    int totals[2] = {};
    for (int held = 0; held < 2; ++held) {
        SetUp();
        put_script(0x069614, zt::TextScript().end());
        set16(g_SceneIndex, 46);
        set16(g_Pad2Raw, held ? 0x20 : 0);
        Scene_Failure();
        totals[held] = frames;
        TearDown();
    }
    EXPECT_EQ(totals[0] - totals[1], 1199);
}

TEST_F(InterludeRun, StartCharacterShortcut) {
    const struct {
        int32_t option;
        uint8_t index;
        uint32_t record;
    } cases[] = {{1, 0, 0x11339A}, {2, 1, 0x11398E}, {3, 2, 0x113894}, {4, 3, 0x113496}, {5, 4, 0x11359A},
                 {6, 5, 0x11369A}, {7, 6, 0x11379A}, {8, 5, 0x11369A}, {0, 5, 0x11369A}, {-3, 5, 0x11369A}};
    for (const auto& c : cases) {
        opt_start_char = c.option;
        set16(g_P1Health, 0);
        PlayerSelect_StartChar();
        EXPECT_EQ(u8(g_P1CharIndex), c.index) << c.option;
        EXPECT_EQ(u32(g_Player1 + kObjClass), c.record) << c.option;
        EXPECT_EQ(u16(g_Player1 + kObjStateWord), 0xC000u) << c.option;
        EXPECT_EQ(u16(g_P1Health), 0x0700u) << c.option;
    }
}

// The first select after a new game started past scene 0 is the shortcut,
// also from a snapshot taken in between; the next select is the real one.
TEST_F(InterludeRun, ShortcutOnlyForTheFirstSelect) {
    state_registry_reset();
    levels_register_state();
    opt_start_char = 5;  // mindra
    opt_scene = 4;
    Game_NewGame();
    ASSERT_EQ(start_char_pending, 1);
    Snapshot snap;
    state_snapshot(snap);
    start_char_pending = 0;
    state_restore(snap, nullptr);
    state_registry_reset();

    // Player 1 plays brunok with little health; the shortcut replaces both.
    set32(g_Player1 + kObjClass, 0x11339A);
    set16(g_Player1 + kObjStateWord, 0xC000);
    set16(g_P1Health, 0x0300);
    set16(g_SceneIndex, 47);
    Scene_PlayerSelect();
    EXPECT_EQ(start_char_pending, 0);
    EXPECT_EQ(u32(g_Player1 + kObjClass), 0x11359Au);
    EXPECT_EQ(u16(g_Player1 + kObjHealth), 0x0700u);

    set16(g_P1Health, 0x0200);
    opt_start_char = 1;
    Scene_PlayerSelect();
    EXPECT_EQ(u32(g_Player1 + kObjClass), 0x11359Au);  // kept: no shortcut
    EXPECT_EQ(u16(g_Player1 + kObjHealth), 0x0200u);
}

}  // namespace
