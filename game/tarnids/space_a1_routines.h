// Space A1, scene 37: the boss stage on an elevator.  The elevator's height
// is a 20-byte mover record on the entry's stack; the background scrolls
// with its speed, a lever reverses it (only the boss sends it down), the
// view shakes near the bottom, and the stage ends when it passes its top
// or falls below its floor, which kills everyone.  Shadow/highlight is on
// for the whole stage.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is space_a1_table.cpp, the cartridge
// places and the stage's variables space_a1_data.h.
#pragma once

#include "runtime/routine_list.h"

#define SPACE_A1_ROUTINES(X)                                                                         \
    /* The stage and the elevator (space_a1.cpp) */                                                 \
    X(SpaceA1_ShadowHighlight, 0x10B552, common, void(uint8_t))                                      \
    X(SpaceA1_Nothing, 0x10B57C, common, void())                                                     \
    X(Elevator_Size, 0x10B584, common, uint32_t())                                                   \
    X(Elevator_Start, 0x10B58E, common, void(uint8_t*, int32_t, int16_t, int16_t))                   \
    X(Elevator_Step, 0x10B5D0, common, void(uint8_t*))                                               \
    X(Elevator_Reverse, 0x10B672, common, void(uint8_t*))                                            \
    X(SpaceA1_LeverHook, 0x10B6BE, common, uint16_t(int16_t, int16_t, uint8_t*))                     \
    X(SpaceA1_InstallTileHooks, 0x10B76C, common, void())                                            \
    X(SpaceA1_CamApply, 0x10B7A0, common, void(uint8_t*))                                            \
    X(SpaceA1_CamFrame, 0x10B840, common, void(uint8_t*))                                            \
    X(SpaceA1_FrameHook, 0x10B98A, common, void())                                                   \
    X(SpaceA1_Nothing2, 0x10B9C8, common, void())                                                    \
    X(SpaceA1_LoadLevel, 0x10B9D0, common, void())                                                   \
    X(SpaceA1_CameraHook, 0x10BA48, common, void(uint8_t*))                                          \
    X(SpaceA1_Setup, 0x10BA6A, common, void())                                                       \
    X(SpaceA1_CallNothing, 0x10BB62, common, void())                                                 \
    X(Scene_SpaceA1, 0x10BB6E, common, void())                                                     \
    /* The Skarrow boss's swoop motion and feathers (skarrow_feathers.cpp) */                       \
    X(SkarrowBoss_ChainMove, 0x1111EA, common,                                                       \
      void(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, \
           uint8_t*, uint8_t*, uint8_t*, int16_t))                                                   \
    X(SkarrowBoss_ThrowFeathers, 0x1115A6, common, void(uint8_t*))                                   \
    X(SkarrowBoss_FeatherTimer, 0x111BAA, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(SPACE_A1_ROUTINES)
