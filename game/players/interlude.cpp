// The interlude runner, the front-end scene entries and the start-character
// shortcut.
//
// Every front-end scene sets kSceneWantsIntro (play the intro),
// kSceneWantsSelect (run the player select) and kSceneScript (its text
// script, 0 for none) and calls Interlude_Run, which loads the interlude level, sets up fonts,
// icons, palette and text window, runs those parts in that order and fades
// out.  The entry then sets the progress flags or starts a new game; what
// comes next is otherwise the scene runner's choice.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/scopes.h"
#include "game/players/interlude_data.h"
#include "game/players/interlude_routines.h"
#include "game/players/interlude_text_routines.h"
#include "game/players/player_select.h"
#include "machine/vdp/vdp_ports.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

uint16_t scene() { return zn::load16(g_SceneIndex); }
bool scene_is(const GameGlobal& number) { return scene() == zn::load8(number); }

void set_colour(uint32_t n, uint16_t value) { zn::store16(g_PalBase + 2 * n, value); }

void wait_for_fade() {
    while (zn::load8(g_PalFadeActive)) Sys_WaitFrame();
}

void fade(uint16_t level) { Pal_StartFade(level, 0xFFFF, zn::host(kRomFadeTable)); }

void set_window(int top, int left, int bottom, int right) {
    zn::store16(g_TextWinTop, static_cast<uint32_t>(top));
    zn::store16(g_TextWinLeft, static_cast<uint32_t>(left));
    zn::store16(g_TextWinBottom, static_cast<uint32_t>(bottom));
    zn::store16(g_TextWinRight, static_cast<uint32_t>(right));
}

// 16 colours from the cartridge into a palette line of g_PalBase.
void load_palette_line(uint32_t line, uint32_t rom) {
    for (uint32_t i = 0; i < 16; ++i) zn::store16(g_PalBase + 2 * (16 * line + i), zn::load16(zn::host(rom + 2 * i)));
}

void text_colours() {
    for (const auto& c : kTextColours) set_colour(c[0], c[1]);
    zn::store8(g_PalBaseDirty, 1);
}

// A player's character for the select: the character of its class record
// while it has health, else none.
void store_character(const GameGlobal& index, const GameGlobal& health, uint8_t* player) {
    zn::store8(index, zn::load16(health) != 0
                          ? static_cast<uint32_t>(Player_CharIndexOfRecord(zn::load32(player + kObjClass)))
                          : kNoChar);
}

void set_scene(uint16_t intro, uint16_t select, uint32_t script) {
    zn::store16(kSceneWantsIntro, intro);
    zn::store16(kSceneWantsSelect, select);
    zn::store32(kSceneScript, script);
}

}  // namespace

void Interlude_Run_body() {
    ws_set_select_screen(1);
    // The credits keep whatever music is playing.
    uint16_t song = kSongInterlude;
    if (scene_is(g_ScnCredits))
        song = kNoSong;
    else
        Snd_StopAll();

    uint8_t* fg = zn::host(kRomInterludeFg);
    uint8_t* bg = zn::host(kRomInterludeBg);
    const uint16_t objects = opt_players > 2 ? static_cast<uint16_t>(opt_players * 2 + 2) : kInterludeObjects;
    Level_Load(fg, fg, bg, bg, nullptr, nullptr, 0, 0, 1, 0, objects, kNoSong, 8, 8, 0, kRomInterludeClasses);
    zn::store8(g_HudOn, 0);
    zn::store16(g_BgScrollFactorX, 0);
    zn::store16(g_BgScrollFactorY, 0);
    Interlude_LoadIcons();
    zn::store_fn32(g_SceneFrameHook, Interlude_FrameHook);
    zn::store8(g_TwoPlayerStep, 0);
    Interlude_LoadFonts();

    for (const GameGlobal& g : kInterludeCycleDelays) zn::store16(g, 2);
    for (const GameGlobal& g : kInterludeCycleSteps) zn::store16(g, 0);
    for (const GameGlobal& g : kInterludeCycleDirections) zn::store16(g, 1);

    // The cursor takes the window's top as its column and left as its row,
    // as Text_ClearWindow leaves it; scripts place it properly.
    set_window(3, 5, 22, 34);
    zn::copy16(kTextColumn, g_TextWinTop);
    zn::copy16(kTextRow, g_TextWinLeft);

    zn::store16(g_SceneExitTimer, 0);
    zn::store32(g_VBlankCount, 0);
    zn::store16(g_DemoStepFrame, 0);
    zn::store16(g_LevelFrame, 0);
    zn::store8(g_SceneIndexSet, 0);
    zn::copy16(g_LevelVramStart, g_VramTileCursor);
    Spr_InitTable();
    Pad_Update();

    // Display on; the window plane starts at row 28, below the picture.
    zn::or16(g_VdpReg1, 0x40);
    vdp_control_write_word(zn::load16(g_VdpReg1));
    vdp_control_write_word(0x9100);
    vdp_control_write_word(0x929C);

    zn::store8(g_PalBaseDirty, 0);
    fade(0);

    if (scene_is(g_ScnFinalText)) {
        set_window(0, 0, 31, 39);
        Text_ClearWindow();
        set_window(2, 2, 29, 37);
        song = kSongTitle;
    } else if (!scene_is(g_ScnFailure)) {
        Interlude_ClearScreen();
    }

    const bool script = zn::load32(kSceneScript) != 0;
    const bool select = zn::load16(kSceneWantsSelect) != 0;
    if (zn::load16(kSceneWantsIntro) != 0) {
        wait_for_fade();
        Interlude_ClearScreen();
        Intro_Run();
        if (script || select) {
            for (uint32_t n = 16; n < 64; ++n) set_colour(n, 0);
            zn::store8(g_PalBaseDirty, 1);
            zn::store8(g_DmaFlushReq, 1);
            Sys_WaitFrame();
            Interlude_ClearScreen();
            Text_ClearWindow();
            load_palette_line(1, kRomPlayersPal1);
            Interlude_LoadFonts();
        }
    }

    if (script) {
        if (song != kNoSong) {
            Snd_StopAll();
            kit::sound(static_cast<uint8_t>(song));
        }
        wait_for_fade();
        text_colours();
        Script_Run();
    }

    if (select) {
        Snd_StopAll();
        kit::sound(kSongSelect);
        wait_for_fade();
        Text_ClearWindow();
        text_colours();
        store_character(g_P1CharIndex, g_P1Health, g_Player1);
        store_character(g_P2CharIndex, g_P2Health, g_Player2);
        zn::store16(g_Player1 + kObjStateWord, 0);
        zn::store16(g_Player2 + kObjStateWord, 0);
        if (opt_players > 2) P34_StoreCharacters();
        if (start_char_pending) {
            start_char_pending = 0;
            PlayerSelect_StartChar();
        } else {
            PlayerSelect_Run();
        }
        Snd_StopAll();
    }

    zn::store8(g_PalBaseDirty, 0);
    if (!zn::load8(g_PalFadeActive)) fade(7);
    wait_for_fade();
    Sys_WaitFrame();

    zn::copy16(g_Player1 + kObjHealth, g_P1Health);
    zn::copy16(g_Player2 + kObjHealth, g_P2Health);
    if (opt_players > 2) P34_RestoreHealth();
    ws_set_select_screen(0);
}

// Player 1 takes the character of the option `start_char` (1 brunok ...
// 7 ferrox); varko for his own value and for any value out of range.
void PlayerSelect_StartChar() {
    int32_t index = opt_start_char - 1;
    zn::store16(g_P1Health, kPlayerStartHealth);
    zn::store16(g_Player1 + kObjStateWord, kPlayerStateInPlay);
    if (index < 0 || index >= kCharacters) index = 5;
    zn::store8(g_P1CharIndex, static_cast<uint32_t>(index));
    zn::store32(g_Player1 + kObjClass, kCharClassRecords[index]);
}

// --- The scene entries ---------------------------------------------------------------------

// The first briefing: the intro, its script and the player select; a game
// has started from here on.
void Scene_CognaraTarnids_body() {
    set_scene(1, 1, kRomScriptTarnids);
    Interlude_Run();
    zn::or16(g_ProgressFlags, kProgressGameStarted);
}

void Scene_CognaraHalcyra_body() {
    set_scene(0, 1, kRomScriptHalcyra);
    Interlude_Run();
}

void Scene_CognaraUmbrasi_body() {
    set_scene(0, 1, kRomScriptUmbrasi);
    Interlude_Run();
}

void Scene_CognaraThornwild_body() {
    set_scene(0, 1, kRomScriptThornwild);
    Interlude_Run();
}

void Scene_CognaraSpace_body() {
    set_scene(0, 1, kRomScriptSpace);
    Interlude_Run();
}

void Scene_CognaraMirrane_body() {
    set_scene(0, 1, 0);
    Interlude_Run();
}

// A player select reached from a game over or a late start runs as the
// resumed scene and hands straight back to it.
void Scene_PlayerSelect_body() {
    set_scene(0, 1, 0);
    const int16_t resume = static_cast<int16_t>(zn::load16(g_ResumeSceneIndex));
    if (resume >= 0) zn::store16(g_SceneIndex, static_cast<uint16_t>(resume));
    Interlude_Run();
    if (static_cast<int16_t>(zn::load16(g_ResumeSceneIndex)) >= 0) {
        zn::store8(g_SceneIndexSet, 1);
        zn::store16(g_ResumeSceneIndex, 0xFFFF);
    }
}

// The logo and title: a button during the intro starts a new game, else the
// scene runner plays an attract demo (scene -1).
void Scene_LogoAndDemo_body() {
    zn::store16(g_ProgressFlags, kProgressLogo);
    set_scene(1, 0, 0);
    Interlude_Run();
    if (zn::load16(g_ProgressFlags) & kProgressGameStarted) {
        Game_NewGame();
        return;
    }
    zn::store16(g_SceneIndex, 0xFFFF);
    zn::store8(g_SceneIndexSet, 1);
}

void Scene_FinalText_body() {
    set_scene(0, 0, kRomScriptFinalText);
    Interlude_Run();
    zn::or16(g_ProgressFlags, kProgressFinalTextShown);
}

// The credits play on the closing text's song; reached any other way they
// start song 10 themselves.  Then a new game.
void Scene_Credits_body() {
    if (!(zn::load16(g_ProgressFlags) & kProgressFinalTextShown)) kit::sound(kSongTitle);
    set_scene(0, 0, kRomScriptCredits);
    Interlude_Run();
    Game_NewGame();
    zn::store16(g_ProgressFlags, 0);
}

// The game over: its script, then its own picture until a button is held
// or 1,200 frames pass, then a new game.
void Scene_Failure_body() {
    kit::StackRecord frame(60 + 32);
    uint8_t* map = frame.host();
    set_scene(0, 0, kRomScriptFailure);
    Interlude_Run();

    Interlude_ClearScreen();
    set_window(0, 0, 31, 39);
    Text_ClearWindow();
    for (uint32_t n = 0; n < 64; ++n) set_colour(n, 0);
    zn::store8(g_PalBaseDirty, 1);
    Sys_WaitFrame();

    const uint16_t tile = zn::load16(g_VramTileCursor);
    Vdp_LoadArtEntry(zn::host(kRomFailureArt), tile);
    load_palette_line(2, kRomPlayersPal1);
    const uint32_t words = kFailureMapWidth * kFailureMapHeight;
    Sys_CopyBytes(map, zn::host(kRomFailureMap), static_cast<int32_t>(2 * words));
    for (uint32_t i = 0; i < words; ++i) zn::store16(map + 2 * i, zn::load16(map + 2 * i) + (tile | 0x4000u));
    Vdp_WriteRect(kFailureMapVram, map, kFailureMapWidth, kFailureMapHeight, 64);
    fade(0);

    // A held button ends the wait, not only a new press.
    for (uint32_t n = 0; n < kFailureWaitFrames; ++n) {
        const uint16_t held = zn::load16(g_Pad1Raw) | zn::load16(g_Pad2Raw);
        Sys_WaitFrame();
        if (held & kSkipButtons) break;
    }
    fade(7);
    wait_for_fade();
    Game_NewGame();
    zn::store16(g_ProgressFlags, 0);
}
