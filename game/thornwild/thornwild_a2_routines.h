// Thornwild A2, the flooding stage, and what A3 shares with it: the water
// line that rises from one screen below the lowest camera position, the
// camera's mode and position routines that follow it, the two animated
// tile sets, the breakable walls of tile-hook class 2 and the door blocks
// of class 3 that hand their hits to the perimeter door.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: thornwild_a2.cpp (the stage, the
// flood and the camera) and breakable_walls.cpp (the tile hooks); the table
// is thornwild_a2_table.cpp, the cartridge places thornwild_a2_data.h.
#pragma once

#include "runtime/routine_list.h"

#define THORNWILD_A2_ROUTINES(X)                                                                     \
    /* The tile hooks (breakable_walls.cpp) */                                                      \
    X(ThornwildA2_Empty1, 0x0AD16E, common, void())                                                  \
    X(ThornwildA2_DoorTileHook, 0x0AD176, common, uint16_t(int16_t, int16_t, uint8_t*, int16_t, int16_t)) \
    X(ThornwildA2_ReplaceSegBlocks, 0x0AD1BC, common, uint16_t(int16_t, int16_t, uint16_t, uint8_t, uint16_t)) \
    X(ThornwildA2_BreakBlockHook, 0x0AD342, common, uint16_t(int16_t, int16_t))                      \
    X(ThornwildA2_InstallTileHooks, 0x0AD3E8, common, void())                                        \
    /* The stage, the flood and the camera (thornwild_a2.cpp) */                                    \
    X(ThornwildA2_InitTileAnims, 0x0AD420, common, void())                                           \
    X(ThornwildA2_StepTileAnims, 0x0AD486, common, void())                                           \
    X(ThornwildA2_CamFloodMode, 0x0AD550, common, void(uint8_t*))                                    \
    X(ThornwildA2_CamPosition, 0x0AD674, common, void(uint8_t*))                                     \
    X(ThornwildA2_CamSetup, 0x0AD790, common, void(uint8_t*))                                        \
    X(ThornwildA2_CreateCamera, 0x0AD7BE, common, void())                                            \
    X(ThornwildA2_InitWater, 0x0AD7E4, common, void())                                               \
    X(ThornwildA2_FrameHook, 0x0AD824, common, void())                                               \
    X(ThornwildA2_LoadBioFlameDef, 0x0AD84A, common, void())                                         \
    X(ThornwildA2_LoadLevel, 0x0AD866, common, void())                                               \
    X(ThornwildA2_StartPlayers, 0x0AD8EC, common, void())                                            \
    X(ThornwildA2_Empty2, 0x0AD902, common, void())                                                  \
    X(ThornwildA2_InstallFrameHook, 0x0AD90A, common, void())                                        \
    X(Scene_ThornwildA2, 0x0AD91A, common, void())
ZN_DECLARE_ROUTINES(THORNWILD_A2_ROUTINES)
