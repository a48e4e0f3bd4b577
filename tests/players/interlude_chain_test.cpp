// The front end on the real run loop: a synthetic cartridge boots into the
// scene runner, whose opening stage (a fixture) hands over to the logo
// scene; a button there starts a new game, which plays the first briefing
// with its script and player select, a fixture stage where player 1 loses
// a life and continues through the player select, the same stage again
// where the last life goes, and the game over, which starts a new game.
// Two runs end in the same state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/engine_data.h"
#include "game/engine/object_data.h"
#include "game/players/interlude_data.h"
#include "game/players/interlude_routines.h"
#include "machine/state/digest.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "platform/pads.h"
#include "runner/frames/frame_hooks.h"
#include "runner/frames/run_state.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/game_engine/levels_fixture.h"
#include "tests/support/game_objects.h"
#include "tests/support/interlude_kit.h"
#include "tests/support/sprite_art.h"

namespace {

using et::set16;
using et::set32;
using et::set8;

constexpr uint32_t kOpening = 0x0FD6A8;  // scene 0's routine
constexpr uint32_t kStage = 0x0DC4AA;    // scene 2's routine
constexpr uint32_t kSelectSpawn = 0x3F0F00;

std::vector<std::string> scenes;
int openings = 0, stages = 0;

void wait_frame() { Sys_WaitFrame(); }

// The opening stage: the first time its attract countdown runs out into the
// logo scene; in a game player 1 (brunok, one life) plays it; the third
// time the test has seen enough.
uint32_t opening(const zn::ArgRecord*) {
    set8(g_SceneIndexSet, 0);
    scenes.push_back("opening");
    wait_frame();
    if (++openings == 1) {
        set16(g_SceneIndex, 48);
        set8(g_SceneIndexSet, 1);
    } else if (openings == 2) {
        set32(g_Player1 + kObjClass, 0x11339A);
        set16(g_Player1 + kObjStateWord, 0x8000);
        set16(g_Player1 + kObjHealth, 0x0700);
        set16(g_P1Health, 0x0700);
        set8(g_P1CharIndex, 0);
        set16(g_P1Lives, 1);
    } else {
        for (;;) wait_frame();
    }
    return 0;
}

// The fixture stage: player 1 runs out of health.
uint32_t stage(const zn::ArgRecord*) {
    set8(g_SceneIndexSet, 0);
    scenes.push_back("stage");
    ++stages;
    for (int i = 0; i < 3; ++i) wait_frame();
    set16(g_Player1 + kObjHealth, 0);
    return 0;
}

template <uint32_t Address>
uint32_t front_end(const zn::ArgRecord*) {
    switch (Address) {
    case 0x066E80: scenes.push_back("briefing"); Scene_CognaraTarnids(); break;
    case 0x066F44: scenes.push_back("select " + std::to_string(et::s16(g_ResumeSceneIndex))); Scene_PlayerSelect(); break;
    case 0x066F7E: scenes.push_back("logo"); Scene_LogoAndDemo(); break;
    case 0x067020: scenes.push_back("game over"); Scene_Failure(); break;
    }
    return 0;
}

class FrontEndChain : public et::RunLoopTest {
protected:
    // The player select's panels and choosers: spawns after which every
    // player with a character has confirmed it.
    FrontEndChain() {
        fx.add(kSelectSpawn, 5, [](const zt::RoutineCall& call) {
            uint8_t* cursor = call.ptr(4);
            if (zn::load8(cursor + kCurChar) != kNoChar) zn::store8(cursor + 64, 1);
            return 0u;
        });
    }

    void SetUp() override {
        RunLoopTest::SetUp();
        machine_set_no_pixels();
        et::put_level_stubs();
        // The palette upload's jump stub, which the logo's palette effect
        // stores as the V-blank hook.
        et::rom_put_words(0x0052EA, {0x4EF9, static_cast<uint16_t>(Pal_Upload_addr >> 16),
                                     static_cast<uint16_t>(Pal_Upload_addr)});
        et::rom_put(kRomInterludeFg, et::level_descriptor(0x0100, {}, 1));
        et::rom_put(kRomInterludeBg, et::level_descriptor(0x0200, {}, 2));
        et::rom_put_words(kRomInterludeClasses, {2});  // an empty class list
        // The player select's icon positions: all seven characters, and six without ferrox.
        et::rom_put(0x06825A, {7, 0, 20, 40, 50, 40, 80, 40, 110, 40, 140, 40, 170, 40, 200, 40});
        et::rom_put(0x06826A, {6, 0, 20, 40, 50, 40, 80, 40, 110, 40, 140, 40, 170, 40});
        zt::FrameTable icons(24);
        icons.frame({.pieces = {{.size = 0xB}}});
        icons.place(kRomIconDef);
        zt::put_sprite_tables();
        zt::put_bytes(kRomFontArt, zt::font_art(2));
        for (const uint32_t table : {kRomFadePhase1, kRomFadePhase2, kRomFadePhase3, kRomFadePhase4})
            et::rom_put_words(table, {0xFFFF});
        zt::FrameTable title(24);
        title.frame({.left = -40, .top = -30, .right = 40, .bottom = 30,
                     .pieces = {{.dx = -40, .dy = -30, .size = 0xF}}});
        title.frame({.left = -48, .top = -8, .right = 48, .bottom = 8,
                     .pieces = {{.dx = -48, .dy = -8, .size = 0xC}}});
        title.place(kRomTitleDef);
        const uint32_t briefing = kRomScriptTarnids, game_over = kRomScriptFailure;
        zt::put_bytes(briefing, zt::TextScript().cursor(0, 0).text(6, "WELCOME").wait(30).page(0, 1)
                                    .text(0, "GOOD LUCK").wait(20).end().bytes(briefing));
        zt::put_bytes(game_over, zt::TextScript().cursor(2, 2).text(2, "GAME OVER").wait(40).end().bytes(game_over));
        for (const uint32_t spawn_slot : {0x06A0E6u, 0x06A06Au})
            et::rom_put_words(spawn_slot, {static_cast<uint16_t>(kSelectSpawn >> 16), static_cast<uint16_t>(kSelectSpawn)});
        fx.install({{kOpening, &opening},
                    {kStage, &stage},
                    {0x066E80, &front_end<0x066E80>},
                    {0x066F44, &front_end<0x066F44>},
                    {0x066F7E, &front_end<0x066F7E>},
                    {0x067020, &front_end<0x067020>}});
        scenes.clear();
        openings = stages = 0;
        // B held on pad 1 from the start: it ends the logo's waits and
        // prompts (they read the raw pads) and the game over's wait.
        runner_force_input(kPadB);
    }
    void TearDown() override {
        run_forced_input = false;
        run_forced_pads = 0;
    }

    // Frames until the third opening; the frame count.
    static int run_chain() {
        int frames = 0;
        while (openings < 3 && frames < 20000) {
            machine_run_frame();
            ++frames;
        }
        return frames;
    }

    zt::FixtureRoutines fx;
};

TEST_F(FrontEndChain, SceneOrderAndDeterminism) {
    const int frames = run_chain();
    ASSERT_EQ(openings, 3) << frames;
    const std::vector<std::string> want = {"opening", "logo",     "opening", "briefing", "stage",
                                           "select 2", "stage", "game over", "opening"};
    EXPECT_EQ(scenes, want);
    const uint64_t digest = machine_digest();

    SetUp();
    EXPECT_EQ(run_chain(), frames);
    EXPECT_EQ(machine_digest(), digest);
}

}  // namespace
