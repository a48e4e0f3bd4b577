// Thornwild C1 and B1, the two water stages, and the water they share with
// A2: a surface line below which players throw splashes and are hurt, run
// by a scene draw hook before the draw list; the frame hooks that count the
// level's frames and refresh the sound driver's player parameters; B1's
// jungle palette, whose phase also decides when some objects may appear.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: thornwild_water.cpp (the scene
// entries, the water) and jungle_palette.cpp; the table is
// thornwild_water_table.cpp, the cartridge places thornwild_water_data.h.
#pragma once

#include "runtime/routine_list.h"

#define THORNWILD_WATER_ROUTINES(X)                                                                  \
    /* The jungle palette (jungle_palette.cpp) */                                                   \
    X(JunglePal_Init, 0x0BF898, common, void())                                                      \
    X(JunglePal_Step, 0x0BF8DC, common, void())                                                      \
    X(JunglePal_SpawnTest, 0x0BF9EA, common, uint8_t(uint8_t*, uint8_t*))                            \
    /* The stages and the water (thornwild_water.cpp) */                                            \
    X(ThornwildC1_Empty, 0x0C0DBA, common, void())                                                   \
    X(ThornwildWater_Init, 0x0C0DC2, common, void(uint16_t, int16_t, int16_t))                       \
    X(ThornwildC1_InitHScroll, 0x0C0E16, common, void())                                             \
    X(ThornwildC1_FrameHook, 0x0C0E2A, common, void())                                               \
    X(ThornwildC1_LoadLevel, 0x0C0E54, common, void())                                               \
    X(ThornwildC1_ClearBackdrop, 0x0C0ED4, common, void())                                           \
    X(ThornwildC1_StartPlayers, 0x0C0EE0, common, void())                                            \
    X(ThornwildWater_DrawSplash, 0x0C0F88, common, void(uint8_t*, int16_t, int16_t, int16_t))        \
    X(ThornwildWater_DrawHook, 0x0C0FD2, common, void())                                             \
    X(ThornwildC1_InstallHooks, 0x0C11B6, common, void())                                            \
    X(Scene_ThornwildC1, 0x0C11CE, common, void())                                                   \
    X(ThornwildB1_FrameHook, 0x0C122A, common, void())                                               \
    X(ThornwildB1_LoadLevel, 0x0C1258, common, void())                                               \
    X(ThornwildB1_InstallHooks, 0x0C12DE, common, void())                                            \
    X(ThornwildB1_InitHScroll, 0x0C12F6, common, void())                                             \
    X(Scene_ThornwildB1, 0x0C130A, common, void())
ZN_DECLARE_ROUTINES(THORNWILD_WATER_ROUTINES)
