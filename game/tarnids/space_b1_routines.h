// Space B1, scene 35: the stage with its two palette cycles, the climber
// pass of the platforms' top segments and its camera margin; the rail
// platform that shuttles, shuttles while powered, or is steered by its
// rider along a chain of rail segments; and the switch search that a
// switch block starts, which toggles a signal-board channel's power bit.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is space_b1_table.cpp, the cartridge
// places and the stage's variables space_b1_data.h.
#pragma once

#include "runtime/routine_list.h"

#define SPACE_B1_ROUTINES(X)                                                                         \
    /* The rail platform (ride_platform.cpp) */                                                     \
    X(RidePlatform_Nothing, 0x106B60, common, void())                                                \
    X(RidePlatform_Size, 0x106B68, common, uint32_t())                                               \
    X(RidePlatform_Nothing2, 0x106B76, common, void(uint8_t*))                                       \
    X(RidePlatform_LevelInit, 0x106B8C, common, void())                                              \
    X(RidePlatform_LevelEnd, 0x106BCE, common, void())                                               \
    X(RidePlatform_Init, 0x106BF0, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(RidePlatform_Move, 0x106DC0, common, void(uint8_t*, int16_t))                                  \
    X(RidePlatform_InActWindow, 0x106E14, common, uint8_t(uint8_t*))                                 \
    X(RidePlatform_OutOfDeactWindow, 0x106EA8, common, uint8_t(uint8_t*))                            \
    X(RidePlatform_Steer, 0x106F42, common, void(uint8_t*, uint8_t*))                                \
    X(RidePlatform_StateRidden, 0x1070E8, common, void(uint8_t*))                                    \
    X(RidePlatform_StateShuttle, 0x1071AA, common, void(uint8_t*))                                   \
    X(RidePlatform_StatePowered, 0x1071DE, common, void(uint8_t*))                                   \
    X(RidePlatform_Start, 0x107254, common, uint16_t(uint8_t*))                                      \
    /* The stage (space_b1.cpp) */                                                                  \
    X(SpaceB1_Nothing, 0x107370, common, void())                                                     \
    X(SpaceB1_ResetPalCycles, 0x107378, common, void())                                              \
    X(SpaceB1_PalCycleStep, 0x1073A8, common, void())                                                \
    X(SpaceB1_InstallTileHooks, 0x10750C, common, void())                                            \
    X(SpaceB1_SegHookClimber, 0x107540, common, uint16_t(uint16_t, uint8_t*, uint8_t*))              \
    X(SpaceB1_FrameHook, 0x107560, common, void())                                                   \
    X(SpaceB1_LoadSpriteDefs, 0x107592, common, void())                                              \
    X(SpaceB1_LoadLevel, 0x1075B4, common, void())                                                   \
    X(SpaceB1_CameraHook, 0x107658, common, void(uint8_t*))                                          \
    X(SpaceB1_Setup, 0x10769A, common, void())                                                       \
    X(SpaceB1_CallNothing, 0x107780, common, void())                                                 \
    X(Scene_SpaceB1, 0x10778C, common, void())                                                       \
    /* The switch search (switch_search.cpp) */                                                     \
    X(SwitchSearch_Size, 0x1077AC, common, uint32_t())                                               \
    X(SwitchSearch_LevelInit, 0x1077BA, common, void())                                              \
    X(SwitchSearch_SetupSpawn, 0x107800, common, void(uint8_t*, uint8_t*))                           \
    X(SwitchSearch_Cooldown, 0x107834, common, void(uint8_t*))                                       \
    X(SwitchSearch_Scan, 0x107860, common, void(uint8_t*))                                           \
    X(SwitchSearch_TileHook, 0x1079D8, common, uint16_t(int16_t, int16_t))
ZN_DECLARE_ROUTINES(SPACE_B1_ROUTINES)
