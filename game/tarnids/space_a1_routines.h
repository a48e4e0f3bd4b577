// Space A1, scene 37: the boss stage on an elevator.  The elevator's height
// is a 20-byte mover record on the entry's stack; the background scrolls
// with its speed, a lever reverses it (only the boss sends it down), the
// view shakes near the bottom, and the stage ends when it passes its top
// or falls below its floor, which kills everyone.  Shadow/highlight is on
// for the whole stage.  The Skarrow boss sends hornet waves while the
// elevator climbs its first half, then attacks: dives, swoops and throws
// feathers, rises and throws, crosses the view or throws the lever; its
// death sends the elevator up at speed and ends the stage.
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
    X(SkarrowBoss_FeatherTimer, 0x111BAA, common, void(uint8_t*))                                    \
    /* The Skarrow boss's body: creation, poses, motion and drawing (skarrow_boss.cpp) */           \
    X(SkarrowBoss_Nothing, 0x1111E2, common, void())                                                 \
    X(SkarrowBoss_Size, 0x11157A, common, uint32_t())                                                \
    X(SkarrowBoss_Nothing2, 0x111588, common, void())                                                \
    X(SkarrowBoss_Nothing3, 0x111590, common, void(uint32_t))                                        \
    X(SkarrowBoss_Nothing4, 0x111790, common, void())                                                \
    X(SkarrowBoss_Nothing5, 0x111798, common, void())                                                \
    X(SkarrowBoss_SetMotion, 0x1117A0, common, void(uint8_t*, int16_t))                              \
    X(SkarrowBoss_LevelInit, 0x111DEA, common, void())                                               \
    X(SkarrowBoss_Init, 0x111E44, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(SkarrowBoss_Tick, 0x112016, common, void(uint8_t*))                                            \
    X(SkarrowBoss_Move, 0x11214E, common, void(uint8_t*, int16_t))                                   \
    X(SkarrowBoss_SetPose, 0x11233A, common, void(uint8_t*, int16_t))                                \
    X(SkarrowBoss_Draw, 0x1123FA, common, void(uint8_t*))                                            \
    X(SkarrowBoss_Never, 0x112596, common, uint8_t())                                                \
    X(SkarrowBoss_CallNothing, 0x1125A0, common, void())                                             \
    /* The Skarrow fight: the boss's states (skarrow_fight.cpp) */                                  \
    X(SkarrowBoss_Hurt, 0x1125B8, common, uint16_t(uint8_t*))                                        \
    X(SkarrowBoss_Blink, 0x112664, common, uint16_t(uint8_t*))                                       \
    X(SkarrowBoss_Dying, 0x112754, common, uint16_t(uint8_t*))                                       \
    X(SkarrowBoss_Dead, 0x11286E, common, uint16_t(uint8_t*))                                        \
    X(SkarrowBoss_Start, 0x1128AE, common, uint16_t(uint8_t*))                                       \
    X(SkarrowBoss_HornetWaves, 0x1128E4, common, uint16_t(uint8_t*))                                 \
    X(SkarrowBoss_Decide, 0x112A2E, common, uint16_t(uint8_t*))                                      \
    X(SkarrowBoss_DiveIn, 0x112B2E, common, uint16_t(uint8_t*))                                      \
    X(SkarrowBoss_Pause, 0x112B90, common, uint16_t(uint8_t*))                                       \
    X(SkarrowBoss_SwoopThrow, 0x112BDE, common, uint16_t(uint8_t*))                                  \
    X(SkarrowBoss_AfterThrow, 0x112C50, common, uint16_t(uint8_t*))                                  \
    X(SkarrowBoss_FlyOff, 0x112C9E, common, uint16_t(uint8_t*))                                      \
    X(SkarrowBoss_RiseThrow, 0x112D1E, common, uint16_t(uint8_t*))                                   \
    X(SkarrowBoss_LeverRun, 0x112D9E, common, uint16_t(uint8_t*))                                    \
    X(SkarrowBoss_LeverLand, 0x112EA4, common, uint16_t(uint8_t*))                                   \
    X(SkarrowBoss_LeverReach, 0x112F58, common, uint16_t(uint8_t*))                                  \
    X(SkarrowBoss_LeverPull, 0x112F8E, common, uint16_t(uint8_t*))
ZN_DECLARE_ROUTINES(SPACE_A1_ROUTINES)
