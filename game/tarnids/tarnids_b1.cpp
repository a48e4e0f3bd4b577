// Tarnids B1, scene 4: the D1 stage's set-up (its palette line, frame hook,
// animated tiles, sprite definitions and link table) on a level of its
// own, ended by its exit segment.
#include "game/enemies/effects_routines.h"
#include "game/engine/levels_routines.h"
#include "game/kit/fields.h"
#include "game/tarnids/tarnids_b_data.h"
#include "game/tarnids/tarnids_b_routines.h"
#include "game/tarnids/tarnids_d1_calls.h"
#include "game/tarnids/tarnids_d1_routines.h"

using namespace kit;
using namespace tarnids;

// The exit segment ends the stage; the level's own music (track 4) comes
// with the load.
void Scene_TarnidsB1_body() {
    TarnidsB1_LoadLevel();
    TarnidsB1_Main();
    TarnidsB1_InstallSegHooks();
    Level_Run();
}

void TarnidsB1_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomBFgMap);
    uint8_t* bg = zn::host(kRomBBgMap);
    Level_Load(fg, fg, bg, bg, zn::host(kRomB1FgSegments), nullptr, 0, 0, 0, 1, kBObjectSlots, kB1Music,
               kBGridShift, kBGridShift, 0, kRomB1ClassList);
    set_up_d1_colours_and_scroll();
}

void TarnidsB1_Main_body() {
    zn::store_fn32(g_SceneFrameHook, TarnidsB1_FrameHook);
    TarnidsB1_EmptyStep();
    TarnidsD1_LoadSprDefs();
    TarnidsD1_InitTileAnim();
    TarnidsD1_InitLinkTable();
    Level_StartPlayers(0, 0);
    Gauss_InitPool();
}

void TarnidsB1_FrameHook_body() { run_d1_frame_hook(); }

// Type 27 lets everything through, type 26 is the exit.
void TarnidsB1_InstallSegHooks_body() {
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeB2Exit, TarnidsB_PassSegHook);
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeB1Exit, TarnidsB_ExitSegHook);
}

void TarnidsB1_EmptyStep_body() {}
