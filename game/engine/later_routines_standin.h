// Stand-ins: routines of the game engine that other modules own and that
// this module calls, with the least behaviour its routines rely on.  Each
// line goes when the routine's own module lands (delete the line here, its
// body in later_routines_standin.cpp, and the module's name in
// game/routine_modules.cpp when the list is empty).
#pragma once

#include "runtime/routine_list.h"

#define ENGINE_LATER_STANDIN_ROUTINES(X)                                                             \
    X(Game_Init, 0x1F9850, common, void())                                                           \
    X(Game_NewGame, 0x005C7C, common, void())                                                        \
    X(Scene_Add, 0x1F9464, common, uint8_t(uint32_t, zn::RoutineCell*))                              \
    X(Player_MaxTileCount, 0x006672, common, uint16_t())                                             \
    X(Level_SetExitTimer, 0x1F944E, common, void(uint16_t))
ZN_DECLARE_ROUTINES(ENGINE_LATER_STANDIN_ROUTINES)

// Game_Init installs the frame upload as the V-blank hook, stored as the
// cartridge's jump-stub value.
#define ENGINE_LATER_STANDIN_TAKES(X) X(Game_Init, Sys_FrameUpload, 0x00531A)
