// The scene table and the scene runner.
//
// The game is a sequence of scenes (stages, briefings, the player select, the
// closing text, the credits, the game-over screen, the logo with the attract
// demo), each one routine in the scene table under its scene number.  The
// runner registers the 49 scenes once, starts a new game and then plays one
// scene after another for ever; after each scene it decides the next: the
// one the scene chose, the next in the list, the player select for a
// continue, the game-over screen, an attract demo, or a new game.
#include "extensions/players34.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/halcyra/halcyra_a2_routines.h"
#include "game/halcyra/halcyra_a3_routines.h"
#include "game/halcyra/halcyra_a4_routines.h"
#include "game/halcyra/halcyra_b_routines.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/tarnids/siberia_b1_routines.h"
#include "game/tarnids/space_a1_routines.h"
#include "game/tarnids/space_b1_routines.h"
#include "game/tarnids/tarnids_a1_routines.h"
#include "game/tarnids/tarnids_b_routines.h"
#include "game/tarnids/tarnids_d1_routines.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_a3a4_routines.h"
#include "game/thornwild/thornwild_water_routines.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "game/players/interlude_routines.h"
#include "game/players/ferrox_weapons_routines.h"
#include "game/players/tessan_optrel_routines.h"
#include "runner/options/options.h"
#include "runtime/arg_record.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using zn::host;

// The registration list: the scene number is the position in the list.
// Name texts are the cartridge's.
struct SceneRow {
    uint32_t name;          // ROM address of the scene's name text
    void (*routine)();      // the scene routine (its wrapper)
    GameGlobal number_var;  // the byte that keeps the scene's number
};

constexpr SceneRow kScenes[49] = {
    {0x005C68, Scene_SiberiaB1, g_ScnSiberiaB1},
    {0x005C50, Scene_CognaraTarnids, g_ScnCognaraTarnids},
    {0x005C38, Scene_TarnidsD1, g_ScnTarnidsD1},
    {0x005C1C, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005C04, Scene_TarnidsB1, g_ScnTarnidsB1},
    {0x005BE8, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005BD0, Scene_TarnidsA1, g_ScnTarnidsA1},
    {0x005BB4, Scene_TarnidsB2, g_ScnTarnidsB2},
    {0x005B9E, Scene_CognaraHalcyra, g_ScnCognaraHalcyra},
    {0x005B8C, Scene_HalcyraB1, g_ScnHalcyraB1},
    {0x005B70, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005B5C, Scene_HalcyraB2, g_ScnHalcyraB2},
    {0x005B40, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005B2A, Scene_HalcyraA2, g_ScnHalcyraA2},
    {0x005B0E, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005AFE, Scene_HalcyraA3, g_ScnHalcyraA3},
    {0x005AE2, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005ACC, Scene_HalcyraA4, g_ScnHalcyraA4},
    {0x005AB4, Scene_CognaraUmbrasi, g_ScnCognaraUmbraSi},
    {0x005AA0, Scene_UmbrasiB2, g_ScnUmbraSiB2},
    {0x005A84, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005A6A, Scene_UmbrasiA1, g_ScnUmbraSiA1},
    {0x005A4E, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005A34, Scene_UmbrasiA2, g_ScnUmbraSiA2},
    {0x005A1E, Scene_CognaraThornwild, g_ScnCognaraThornwild},
    {0x005A0C, Scene_ThornwildC1, g_ScnThornwildC1},
    {0x0059F0, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x0059DE, Scene_ThornwildB1, g_ScnThornwildB1},
    {0x0059C2, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x0059AC, Scene_ThornwildA2, g_ScnThornwildA2},
    {0x005990, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x00597A, Scene_ThornwildA3, g_ScnThornwildA3},
    {0x00595E, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x00594C, Scene_ThornwildA4, g_ScnThornwildA4},
    {0x005938, Scene_CognaraSpace, g_ScnCognaraSpace},
    {0x00591E, Scene_SpaceB1, g_ScnSpaceB1},
    {0x005902, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x0058EA, Scene_SpaceA1, g_ScnSpaceA1},
    {0x0058D6, Scene_CognaraMirrane, g_ScnCognaraMirrane},
    {0x0058BE, Scene_MirraneA1, g_ScnMirraneA1},
    {0x0058A2, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005886, Scene_MirraneA2, g_ScnMirraneA2},
    {0x00586A, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x005858, Scene_MirraneA5, g_ScnMirraneA5},
    {0x005840, Scene_FinalText, g_ScnFinalText},
    {0x00582A, Scene_Credits, g_ScnCredits},
    {0x005814, Scene_Failure, g_ScnFailure},
    {0x0057F8, Scene_PlayerSelect, g_ScnPlayerSelect},
    {0x0057DE, Scene_LogoAndDemo, g_ScnLogoAndDemo},
};

// The attract demos: the scene (by its number variable), player 1's
// character and the recorded input.
struct DemoRow {
    GameGlobal scene_var;
    uint32_t character;
    uint32_t input;
};

constexpr DemoRow kAttractDemos[4] = {
    {g_ScnUmbraSiA1, kRomPorvine, kRomDemoInput0},
    {g_ScnTarnidsB1, kRomOptrel, kRomDemoInput1},
    {g_ScnHalcyraB2, kRomMindra, kRomDemoInput2},
    {g_ScnTarnidsD1, kRomBrunok, kRomDemoInput3},
};

constexpr uint32_t kFullHealth = 0x700;
constexpr uint32_t kDemoHealth = 0x900;

// A word variable read as the signed value the 68000 code compared.

// The routine value of scene `index` in the scene table (0 = none).
uint32_t scene_routine(int32_t index) { return zn::load32(g_SceneTable + 8 * index + 4); }

// The level loader's hooks before and after every level load.
void install_default_hooks() {
    zn::store_fn32(g_ScenePreLoadHook, Game_ScenePreLoad);
    zn::store_fn32(g_ScenePostLoadHook, Game_ScenePostLoad);
}

// Health carried out of the scene: the record's health, while the player has
// a character.
void carry_health(const uint8_t* char_index, uint8_t* health, const uint8_t* record) {
    if (zn::load8(char_index) != 255) zn::copy16(health, record + kPlayerHealth);
}

// A player in the game that ended the scene without health continues with
// a life, or drops out when none is left.  Infinite lives are never spent.
void continue_or_drop(int32_t h, uint8_t* char_index, uint8_t* lives, uint8_t* health, uint8_t* record) {
    if (h >= 1 || zn::load8(char_index) == 255) return;
    if (zn::load16(lives) == 0) {
        zn::store16(health, 0);
        zn::store8(char_index, 255);
        zn::store32(record + kPlayerClass, 0);
        zn::store16(record + kPlayerState, 0);
        return;
    }
    if (opt_lives >= 0) zn::sub16(lives, 1);
    zn::store16(health, kFullHealth);
}

void play_attract_demo() {
    uint8_t* number = g_AttractDemoNum;
    uint32_t n = zn::load16(number);
    if (n > 3) {
        zn::store16(number, 0);
        n = 0;
    }
    const DemoRow& demo = kAttractDemos[n];
    zn::store16(number, n + 1);
    zn::store32(g_Player1 + kPlayerClass, demo.character);
    zn::store16(g_P1Health, kDemoHealth);
    zn::store32(g_DemoInput, demo.input);
    zn::store8(g_DemoActive, 1);
    const uint32_t scene = zn::load8(demo.scene_var);
    zn::store16(g_SceneIndex, scene);
    install_default_hooks();
    zn::store8(g_SndMute, 1);
    call_native(scene_routine(static_cast<int32_t>(scene)), nullptr, 0);
    zn::store8(g_SndMute, 0);
    Optrel_CancelBeam();
    if (zn::load8(g_DemoSkipped)) zn::or16(g_ProgressFlags, 2);
    Game_NewGame();
}

}  // namespace

void Game_RegisterScenes_body() {
    for (const SceneRow& scene : kScenes) {
        zn::RoutineCell routine = routine_cell(zn::fn_value(scene.routine));
        const uint8_t number = Scene_Add(scene.name, &routine);
        zn::store8(scene.number_var, number);
    }
}

void Game_RunScene_body() {
    zn::store32(g_Unk38B0, 0);
    zn::store8(g_DemoActive, 0);
    zn::store8(g_StartEndsScene, 0);
    zn::store8(g_SegFlag38C4, 0);
    zn::store16(g_Unk38AC, 3);
    zn::store16(g_Unk3B00, 0);
    Game_RegisterScenes();
    zn::store16(g_ResumeSceneIndex, 0xFFFF);
    Game_NewGame();

    for (;;) {
        // The scene itself; a zero routine skips it.
        const uint32_t routine = scene_routine(s16(g_SceneIndex));
        if (routine) {
            install_default_hooks();
            call_native(routine, nullptr, 0);
            Optrel_CancelBeam();
        }

        carry_health(g_P1CharIndex, g_P1Health, g_Player1);
        carry_health(g_P2CharIndex, g_P2Health, g_Player2);
        const int32_t h1 = s16(g_P1Health);
        const int32_t h2 = s16(g_P2Health);
        continue_or_drop(h1, g_P1CharIndex, g_P1Lives, g_P1Health, g_Player1);
        continue_or_drop(h2, g_P2CharIndex, g_P2Lives, g_P2Health, g_Player2);

        // Players 3 and 4: p, one of them had health; c, one has health
        // after its continue.
        uint8_t had_health = 0;
        uint8_t has_health = 0;
        if (opt_players >= 3) had_health = P34_UpdateLives(&has_health);

        const int32_t index = s16(g_SceneIndex);
        if (zn::load8(g_SceneIndexSet) == 0) {
            if (h1 >= 1 || h2 >= 1 || had_health) {
                // Someone made it: the next scene; past the credits a new game.
                zn::store16(g_SceneIndex, static_cast<uint32_t>(index + 1));
                if (s16(g_SceneIndex) > zn::load8(g_ScnCredits)) Game_NewGame();
            } else if (s16(g_P1Health) == 0 && s16(g_P2Health) == 0 && !has_health) {
                zn::store16(g_SceneIndex, zn::load8(g_ScnFailure));
            } else {
                // Continuing players choose again; the scene is replayed.
                zn::store16(g_ResumeSceneIndex, static_cast<uint32_t>(index));
                zn::store16(g_SceneIndex, zn::load8(g_ScnPlayerSelect));
            }
        } else if (index == -1) {
            play_attract_demo();
        }
        zn::store8(g_SceneIndexSet, 0);
    }
}

// Before every level load: the per-level pools and video limits.
void Game_ScenePreLoad_body() {
    Explosion_ResetPool();
    ICandy_InitPool(nullptr, 0, 0);
    zn::store16(g_HScrollFreeTile, 0x7A1);
    zn::store16(g_HScrollFreeCount, 0x5F);
    zn::store16(g_VramTileLimit, 0x700);
    zn::store32(g_BBoard, 0);
    zn::store32(g_SyncPool, 0);
    zn::store16(g_FloatFallSpeed, 0);
}

// After every level load: the shared effect art, the players' palette
// lines, the players' VRAM tiles.
void Game_ScenePostLoad_body() {
    Fx_LoadArt();
    uint8_t* palette = g_PalBase;
    for (uint32_t i = 0; i < 16; ++i) {
        zn::copy16(palette + 32 + 2 * i, host(kRomPlayersPal1 + 2 * i));
        zn::copy16(palette + 96 + 2 * i, host(kRomPlayersPal3 + 2 * i));
    }
    const uint32_t tiles = zn::load16(g_PlayerTiles);
    zn::copy16(g_P1VramTile, g_VramTileCursor);
    zn::store16(g_P2VramTile, zn::load16(g_P1VramTile) + tiles);
    zn::store16(g_VramTileCursor, zn::load16(g_P2VramTile) + tiles);
    FluxBomb_Reset();
}

// The effect art of every level, from the VRAM tile cursor on.
void Fx_LoadArt_body() {
    uint8_t* cursor = g_VramTileCursor;
    zn::copy16(g_FxTileBase, cursor);
    uint8_t scratch[20] = {};
    Spr_InitRecord(scratch, 1, host(kRomFxSpriteDef), 0, 1, zn::load16(cursor), 0);
    zn::store16(cursor, Spr_UploadDefTiles(scratch, zn::load16(cursor)));
    zn::store16(cursor, Spr_InitRecord(g_HitSparkSpr, 1, host(kRomHitSparkDef), -1, 1, zn::load16(cursor), 0));
    zn::store16(cursor, Spr_InitRecord(g_FluxBombSpr, 1, host(kRomFluxBombDef), -1, 1, zn::load16(cursor), 0));
}

// Power-on part of the engine's set-up: the sound driver, an empty scene
// table, no characters.
void Game_PowerOnState_body() {
    Snd_Init(kRomSoundTables[0], kRomSoundTables[1], kRomSoundTables[2], kRomSoundTables[3]);
    zn::store8(g_SceneCount, 0);
    zn::store8(g_P1CharIndex, 255);
    zn::store8(g_P2CharIndex, 255);
}
