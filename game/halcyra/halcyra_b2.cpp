// Halcyra B2 (scene 11): B1's tile set, background and palette cycles with
// a level of its own, a camera set-up, a tile hook that turns blocks 26
// and 27 into 25, and a scene sprite that flickers between its two frames
// on every V-blank once an engine timer has installed its hook.  The stage
// ends only when an object of its class list or the engine ends it.
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/halcyra/halcyra_b_routines.h"
#include "game/halcyra/halcyra_calls.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"

using namespace halcyra;
using namespace kit;

void Scene_HalcyraB2_body() {
    Snd_StopAll();
    load_level(kLevelB2);
    zn::store16(g_BgScrollFactorX, 0);
    zn::store16(g_BgScrollFactorY, 0);
    zn::store8(g_HudOn, 1);
    zn::store_fn32(g_SceneFrameHook, HalcyraB2_FrameHook);
    zn::store8(g_TwoPlayerStep, 0);
    Level_StartPlayers(0, 0);
    HalcyraB2_EmptyInit();
    HalcyraB2_InstallTileHooks();
    HalcyraB2_InitSceneSprite();
    create_stage_camera(zn::fn_value(HalcyraB2_SetUpCamera));
    Gauss_InitPool();
    // The flicker's V-blank hook goes in through a timer that removes
    // itself when it fires.
    zn::RoutineCell install = routine_cell(Timer_InstallVBlankHook);
    if (uint8_t* timer = Timer_Add(&install, kB2FlickerDelay, zn::host(zn::fn_value(HalcyraB2_VBlankHook)), 1))
        Timer_Start(timer);
    Level_Run();
    Snd_StopAll();
}

void HalcyraB2_SetUpCamera_body(uint8_t* camera) {
    put16(camera + kCamShiftDownMargin, kB2CamShiftDownMargin);
    put16(camera + kCamWinBottom, kB2CamWinBottom);
}

// Frame 0 and frame 1 on alternate V-blanks.
void HalcyraB2_VBlankHook_body() {
    Spr_SetFrame(scene_sprite(0), static_cast<uint16_t>(zn::load32(g_VBlankCount) & 1));
    Spr_UploadFrame(scene_sprite(0), 1);
}

void HalcyraB2_FrameHook_body() {
    for (int i = 0; i < frame_steps(); ++i) zn::store32(g_FrameCounter, zn::load32(g_FrameCounter) + 1);
    HalcyraB1_CyclePalettes();
}

void HalcyraB2_InitSceneSprite_body() {
    Spr_InitRecord(scene_sprite(0), 1, zn::host(kRomB2SpriteDef), 0, 0, zn::load16(g_FgTilesEnd), 1);
}

void HalcyraB2_InstallTileHooks_body() { install_class1_tile_hook(zn::fn_value(HalcyraB2_TileHook)); }

// Blocks 26 and 27 become block 25 without a hook class; every block
// answers 1.
uint16_t HalcyraB2_TileHook_body(int16_t column, int16_t row) {
    return replace_hooked_block(column, row, kB2HookBlockA, kB2HookBlockB, kB2HookBlock);
}

void HalcyraB2_EmptyInit_body() {}
