// Thornwild A3, the second flooding stage (A2's water, camera, tile
// animations and door hook with its own level, music, walls and timings),
// and A4, the arena of the Thornwild boss: its shared record on the entry's
// stack, the boss's health in the colours of palette line 3, the palette
// tables and animated tiles, and the camera that frames every player with
// the focus creature.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: thornwild_a3.cpp and
// thornwild_a4.cpp; the table is thornwild_a3a4_table.cpp, the cartridge
// places thornwild_a3a4_data.h.
#pragma once

#include "runtime/routine_list.h"

#define THORNWILD_A3A4_ROUTINES(X)                                                                   \
    /* A3 (thornwild_a3.cpp) */                                                                     \
    X(ThornwildA3_Empty1, 0x0B02EC, common, void())                                                  \
    X(ThornwildA3_Empty2, 0x0B02F4, common, void())                                                  \
    X(ThornwildA3_BreakBlockHook, 0x0B02FC, common, uint16_t(int16_t, int16_t))                      \
    X(ThornwildA3_InstallTileHooks, 0x0B03A2, common, void())                                        \
    X(ThornwildA3_CamSetup, 0x0B03DA, common, void(uint8_t*))                                        \
    X(ThornwildA3_CreateCamera, 0x0B0408, common, void())                                            \
    X(ThornwildA3_FrameHook, 0x0B042E, common, void())                                               \
    X(ThornwildA3_LoadBioFlameDef, 0x0B0468, common, void())                                         \
    X(ThornwildA3_LoadLevel, 0x0B0484, common, void())                                               \
    X(ThornwildA3_StartPlayers, 0x0B050A, common, void())                                            \
    X(ThornwildA3_Empty3, 0x0B0520, common, void())                                                  \
    X(ThornwildA3_InstallFrameHook, 0x0B0528, common, void())                                        \
    X(Scene_ThornwildA3, 0x0B0538, common, void())                                                   \
    /* A4 (thornwild_a4.cpp) */                                                                     \
    X(ThornwildA4_ResetPalCycle, 0x0B600A, common, void())                                           \
    X(ThornwildA4_StepPalCycle, 0x0B602A, common, void())                                            \
    X(ThornwildA4_InitTileAnim, 0x0B6086, common, void())                                            \
    X(ThornwildA4_StepTileAnim, 0x0B60BE, common, void())                                            \
    X(ThornwildA4_FrameHook, 0x0B611E, common, void())                                               \
    X(ThornwildA4_LoadBioDef, 0x0B6252, common, void())                                              \
    X(ThornwildA4_LoadLevel, 0x0B626E, common, void())                                               \
    X(ThornwildA4_Setup, 0x0B62F2, common, void())                                                   \
    X(ThornwildA4_CallEmpty, 0x0B6322, common, void())                                               \
    X(ThornwildA4_CamFollow, 0x0B632E, common, void(uint8_t*))                                       \
    X(ThornwildA4_CamSetup, 0x0B65A0, common, void(uint8_t*))                                        \
    X(Scene_ThornwildA4, 0x0B65C6, common, void())                                                   \
    X(ThornwildA4_Empty, 0x0B6632, common, void())                                                   \
    X(ThornwildA4_InitShared, 0x0B66DC, common, void())
ZN_DECLARE_ROUTINES(THORNWILD_A3A4_ROUTINES)
