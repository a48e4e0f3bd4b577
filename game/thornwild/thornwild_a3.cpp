// Thornwild A3, the second flooding stage: A2's water line, camera, tile
// animations and door hook (thornwild_a2.cpp, breakable_walls.cpp) with its
// own level, music and breakable-wall blocks.  The flood's later timings
// come from the scene index inside A2's flood routine.
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/thornwild/flood_stage.h"
#include "game/thornwild/thornwild_a2_data.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "game/thornwild/thornwild_a3a4_routines.h"

using namespace kit;
using namespace thornwild;

// --- The scene entry and the level ------------------------------------------------------------

void Scene_ThornwildA3_body() {
    ThornwildA3_Empty3();
    ThornwildA3_LoadLevel();
    ThornwildA3_StartPlayers();
    ThornwildA3_InstallTileHooks();
    ThornwildA2_InitTileAnims();
    ThornwildA3_LoadBioFlameDef();
    ThornwildA3_Empty1();
    ThornwildA3_CreateCamera();
    ThornwildA2_InitWater();
    ThornwildA3_InstallFrameHook();
    Gauss_InitPool();
    Level_Run();
    Snd_StopAll();
}

void ThornwildA3_Empty1_body() {}
void ThornwildA3_Empty2_body() {}
void ThornwildA3_Empty3_body() {}

// A2's water background, tiles and settings under A3's own foreground map.
void ThornwildA3_LoadLevel_body() { load_flood_level({kRomA3Fg, kRomA2Fg, kRomA3Segments, kRomA3Classes, kA3Song}); }

// The start records place the players (no fallback point).
void ThornwildA3_StartPlayers_body() { Level_StartPlayers(0, 0); }

void ThornwildA3_LoadBioFlameDef_body() { put16(g_BioFlameSprDef, Spr_LoadDef(zn::host(kRomBioFlameArt), kBioFlamePalette)); }

void ThornwildA3_InstallFrameHook_body() { zn::store_fn32(g_SceneFrameHook, ThornwildA3_FrameHook); }

// The frame count, the tile animations and (while no fade runs) the
// stage's empty palette step; all three twice in two-player step mode.
void ThornwildA3_FrameHook_body() {
    const int passes = frame_steps();
    for (int pass = 0; pass < passes; ++pass) {
        zn::add32(g_FrameCounter, 1);
        ThornwildA2_StepTileAnims();
        if (!u8(g_PalFadeActive)) ThornwildA3_Empty2();
    }
}

// --- The tile hooks ---------------------------------------------------------------------------

// Class 2 A3's breakable walls, class 3 the perimeter door's blocks.
void ThornwildA3_InstallTileHooks_body() { install_flood_tile_hooks(zn::fn_value(ThornwildA3_BreakBlockHook)); }

// A3's walls show 134, 139 and 140 and break as 42, with 71 on their
// first row.
uint16_t ThornwildA3_BreakBlockHook_body(int16_t col, int16_t row) {
    hit_wall_block(col, row, {kA3WallIntact, kA3WallHitOnce, kA3WallHitTwice, kA3WallBroken, kA3WallBrokenTop});
    return 0;
}

// --- The camera -----------------------------------------------------------------------------

void ThornwildA3_CreateCamera_body() { create_stage_camera(zn::fn_value(ThornwildA3_CamSetup)); }

// The cartridge's A3 set-up stores what A2's does (the flood mode, the
// position routine and the vertical dead zone 100-160): A2's does it here.
void ThornwildA3_CamSetup_body(uint8_t* camera) { ThornwildA2_CamSetup(camera); }
