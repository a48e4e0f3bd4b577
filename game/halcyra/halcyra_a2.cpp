// Halcyra A2 (scene 13): trigger blocks (tile-hook class 2) open the
// retracting floor nearest to their row and are flipped and disarmed;
// segments of type 21 end the stage as soon as an object runs into one.
// The floors' first fall speed is set here, and the camera may go 192
// pixels lower than the level's own limit.
#include "game/engine/collision_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/halcyra/halcyra_a2_data.h"
#include "game/halcyra/halcyra_a2_routines.h"
#include "game/halcyra/halcyra_calls.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"

using namespace halcyra;
using namespace kit;

void Scene_HalcyraA2_body() {
    HalcyraA2_RunEmptyInits();
    HalcyraA2_LoadLevel();
    HalcyraA2_StartPlayers();
    HalcyraA2_InstallHooks();
    HalcyraA2_EmptyInit3();
    HalcyraA2_ResetCounters();
    HalcyraA2_LowerCamLimit();
    Level_Run();
}

void HalcyraA2_RunEmptyInits_body() {
    HalcyraA2_EmptyInit1();
    HalcyraA2_EmptyInit2();
}

void HalcyraA2_EmptyInit1_body() {}
void HalcyraA2_EmptyInit2_body() {}
void HalcyraA2_EmptyInit3_body() {}
void HalcyraA2_EmptyStep_body() {}

// The background takes palette line 2; colour 0 is black.
void HalcyraA2_LoadLevel_body() {
    load_level(kLevelA2);
    zn::store16(g_PalBase, 0);
    set_palette_line(2, kRomA2BgPalette);
    zn::store8(g_TwoPlayerStep, 0);
}

void HalcyraA2_StartPlayers_body() {
    Level_StartPlayers(0, 0);
    zn::store16(g_RetractFloorDepth, kA2StartDepth);
    zn::store16(g_FloatFallSpeed, zn::load16(g_RetractFloorDepth));
}

void HalcyraA2_InstallHooks_body() {
    Map_InitHScroll(zn::host(kRomA2Parallax));
    zn::store_fn32(g_SceneFrameHook, HalcyraA2_FrameHook);
    HalcyraA2_InstallTileHooks();
    HalcyraA2_InstallSegHooks();
}

void HalcyraA2_InstallTileHooks_body() { install_tile_hook(zn::fn_value(HalcyraA2_TileHook), kA2FloorHookClass); }

void HalcyraA2_InstallSegHooks_body() {
    zn::store_fn32(g_SegTypeHooks + 4 * kA2PassSegType, HalcyraA2_SegHookPass);
    zn::store_fn32(g_SegTypeHooks + 4 * kA2ExitSegType, HalcyraA2_SegHookExit);
}

void HalcyraA2_ResetCounters_body() {
    zn::store16(kA2SpareDelay, 1);
    zn::store16(kA2SpareStep, 0);
}

void HalcyraA2_LowerCamLimit_body() {
    put16(g_CamMaxY, s16(g_CamMaxY) - kA2CamLimitRaise);
    zn::store16(g_CamMaxYTarget, zn::load16(g_CamMaxY));
}

void HalcyraA2_FrameHook_body() {
    for (int i = 0; i < frame_steps(); ++i) {
        zn::inc32(g_FrameCounter);
        if (!zn::load8(g_PalFadeActive)) HalcyraA2_EmptyStep();
    }
}

// The trigger block opens the nearest idle floor, turns over and fires no
// more.
uint16_t HalcyraA2_TileHook_body(int16_t column, int16_t row) {
    uint8_t* entry = map_entry_place(kFgSet, column, row);
    RetractFloor_TriggerNearest(row);
    zn::store16(entry, (zn::load16(entry) ^ kEntryHFlip) & ~uint32_t{kEntryClass});
    Map_RedrawFgBlock(column, row);
    return 0;
}

uint16_t HalcyraA2_SegHookPass_body(uint16_t) { return 0; }

// Running into the exit segment ends the stage at the exit timer's next
// count-down.
uint16_t HalcyraA2_SegHookExit_body(uint16_t event) {
    if (event != kHookTest) return 0;
    Level_SetExitTimer(1);
    return 1;
}
