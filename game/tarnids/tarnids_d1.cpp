// Tarnids D1, the stage: the scene entry, the level with its palette line
// and scroll factors, the set-up (sprite definitions, animated tiles, the
// link table, the players and the gauss pool) and the frame hook.  The
// link table, the animated tiles and the sprite definitions are shared with
// the Tarnids B stages.
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/tarnids/tarnids_d1_calls.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"

using namespace kit;
using namespace tarnids;

namespace {

void step_tiles_unless_fading() {
    if (!u8(g_PalFadeActive)) TarnidsD1_StepTileAnim();
}

}  // namespace

// The level loop's rules end the stage; the level's own music (track 4)
// comes with the load, and the scene runner's load hooks stay.
void Scene_TarnidsD1_body() {
    TarnidsD1_LoadLevel();
    TarnidsD1_Main();
    Level_Run();
}

void TarnidsD1_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomD1FgMap);
    uint8_t* bg = zn::host(kRomD1BgMap);
    Level_Load(fg, fg, bg, bg, zn::host(kRomD1FgSegments), nullptr, 0, 0, 0, 1, kD1ObjectSlots, kD1Music,
               kD1GridShift, kD1GridShift, 0, kRomD1ClassList);
    set_up_d1_colours_and_scroll();
}

// Colour 0 black, the stage's palette line, the HUD on and the background's
// scroll factors; B1 ends its load the same way.
void tarnids::set_up_d1_colours_and_scroll() {
    put16(g_PalBase, 0);
    set_palette_line(kD1PaletteLine, kRomD1Palette);
    put8(g_HudOn, 1);
    put16(g_BgScrollFactorY, kD1BgFactorY);
    put16(g_BgScrollFactorX, kD1BgFactorX);
    put8(g_TwoPlayerStep, 0);
}

void TarnidsD1_Main_body() {
    zn::store_fn32(g_SceneFrameHook, TarnidsD1_FrameHook);
    TarnidsD1_LoadSprDefs();
    TarnidsD1_InitTileAnim();
    TarnidsD1_InitLinkTable();
    Level_StartPlayers(0, 0);
    Gauss_InitPool();
}

// Every frame the camera's follow window reaches 200 pixels down; the tile
// animation holds while a fade runs, and runs twice in the two-player
// half-rate frames.  B1's frame hook is the same.
void TarnidsD1_FrameHook_body() { run_d1_frame_hook(); }

void tarnids::run_d1_frame_hook() {
    put16(zn::load_ptr(g_Camera) + kCamWinBottom, kD1CamBottomMargin);
    zn::add32(g_FrameCounter, 1);
    step_tiles_unless_fading();
    if (u8(g_TwoPlayerStep)) {
        zn::add32(g_FrameCounter, 1);
        step_tiles_unless_fading();
    }
}

// The link table: made after every load of the stage, all its words 0;
// the objects keep their bits in it for the rest of the level.
void TarnidsD1_InitLinkTable_body() {
    uint8_t* table = Heap_Alloc(kLinkTableBytes, kRomLinkTableTag);
    zn::store_addr32(g_TarnidsD1Flags, table);
    for (uint32_t i = 0; i < kLinkWords; ++i) put16(table + 2 * i, 0);
}

void TarnidsD1_EmptyStep_body() {}
void TarnidsD1_EmptyStep2_body() {}

// The animated tiles go behind the fg map's own tiles; the first step
// comes on the sixth call of the step.
void TarnidsD1_InitTileAnim_body() {
    TarnidsD1_EmptyStep();
    put16(kD1TileAnimDelay, kTileAnimDelay);
    put16(kD1TileAnimFrame, 0);
    Spr_InitRecord(kD1TileAnimSprite, 1, zn::host(kRomTileAnimArt), 0, 0, u16(g_FgTilesEnd), 1);
}

// One step every 5 calls: frames 3, 2, 1, 0, 3 ...
void TarnidsD1_StepTileAnim_body() {
    if (u16(kD1TileAnimDelay) == 0) {
        put16(kD1TileAnimDelay, kTileAnimDelay);
        if (u16(kD1TileAnimFrame) == 0) put16(kD1TileAnimFrame, kTileAnimFrames);
        put16(kD1TileAnimFrame, u16(kD1TileAnimFrame) - 1);
        Spr_SetFrame(kD1TileAnimSprite, u16(kD1TileAnimFrame));
        Spr_UploadFrame(kD1TileAnimSprite, 0);
    }
    put16(kD1TileAnimDelay, u16(kD1TileAnimDelay) - 1);
}

void TarnidsD1_LoadSprDefs_body() {
    put16(g_NinjaSprDef2, kNoSprDef);
    put16(g_ControlPanelSprDef2, Spr_LoadDef(zn::host(kRomPanelWreckArt), 0));
    put16(g_MaintRobotSprDef, Spr_LoadDef(zn::host(kRomMaintRobotArt), 1));
    put16(g_ControlPanelSprDef, Spr_LoadDef(zn::host(kRomPanelArt), 0));
}
