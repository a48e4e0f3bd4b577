// The Dravorn boss of Umbrasi A2 with its bombs and the escape lift it
// leaves: the two-image flying body with its flights, orbit, hits and
// death; the state program of cartridge state lists with the bombing runs,
// the orbit steps and the chase; the bombs that run round the arena on an
// ellipse with their common speed timer and the players' shadows; and the
// lift that waits for the living players and ends the stage.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: dravorn_boss.cpp (the body, motion
// and life), dravorn_program.cpp (the state program), dravorn_bomb.cpp and
// escape_lift.cpp; the table is dravorn_table.cpp, the cartridge places
// dravorn_data.h.
#pragma once

#include "runtime/routine_list.h"

// Entries are grouped by the file that holds each _body, so the second field does not rise
// steadily down the list. Every signature agrees with its shown body: each state routine takes the
// object and returns the uint16_t that next_state, keep_state, next_step, start_list or
// frame_changed gives; DravornBoss_TargetWithin gives uint8_t from the object and a distance in
// pixels; EscapeLift_Init takes the object, x, y and a record. DravornBoss_SelectPhaseTable is the
// one void entry of the state program, and DravornBoss_StepBombRun and DravornBoss_DropBombs call
// it by this name, without the _body suffix.
#define DRAVORN_ROUTINES(X)                                                                          \
    /* The state program (dravorn_program.cpp) */                                                   \
    X(DravornBoss_SelectPhaseTable, 0x04B344, common, void(uint8_t*))                                \
    X(DravornBoss_StepEnter, 0x04B52E, common, uint16_t(uint8_t*))                                   \
    X(DravornBoss_WaitEntered, 0x04B59E, common, uint16_t(uint8_t*))                                 \
    X(DravornBoss_StepExit, 0x04B616, common, uint16_t(uint8_t*))                                    \
    X(DravornBoss_WaitExited, 0x04B654, common, uint16_t(uint8_t*))                                  \
    X(DravornBoss_StepRestart, 0x04B6EA, common, uint16_t(uint8_t*))                                 \
    X(DravornBoss_StepBombRun, 0x04B73A, common, uint16_t(uint8_t*))                                 \
    X(DravornBoss_DropBombs, 0x04B790, common, uint16_t(uint8_t*))                                   \
    X(DravornBoss_WaitBombsGone, 0x04B848, common, uint16_t(uint8_t*))                               \
    X(DravornBoss_StepOrbitBack, 0x04B996, common, uint16_t(uint8_t*))                               \
    X(DravornBoss_StepOrbitFront, 0x04B9D0, common, uint16_t(uint8_t*))                              \
    X(DravornBoss_GoToOrbit, 0x04BA08, common, uint16_t(uint8_t*))                                   \
    X(DravornBoss_WaitArrived, 0x04BA9C, common, uint16_t(uint8_t*))                                 \
    X(DravornBoss_StepOrbitLap, 0x04BAF8, common, uint16_t(uint8_t*))                                \
    X(DravornBoss_OrbitToFront, 0x04BB22, common, uint16_t(uint8_t*))                                \
    X(DravornBoss_OrbitToBack, 0x04BB98, common, uint16_t(uint8_t*))                                 \
    X(DravornBoss_StepFaster, 0x04BC18, common, uint16_t(uint8_t*))                                  \
    X(DravornBoss_StartAttackList, 0x04BC74, common, uint16_t(uint8_t*))                             \
    X(DravornBoss_StepNextAttackList, 0x04BD22, common, uint16_t(uint8_t*))                          \
    X(DravornBoss_StepGoLeft, 0x04BD5A, common, uint16_t(uint8_t*))                                  \
    X(DravornBoss_StepGoCentre, 0x04BDB4, common, uint16_t(uint8_t*))                                \
    X(DravornBoss_StepGoRight, 0x04BE1C, common, uint16_t(uint8_t*))                                 \
    X(DravornBoss_StepGoBesidePlayer, 0x04BE76, common, uint16_t(uint8_t*))                          \
    X(DravornBoss_TargetWithin, 0x04BEFA, common, uint8_t(uint8_t*, int16_t))                        \
    X(DravornBoss_Track, 0x04BF52, common, uint16_t(uint8_t*))                                       \
    X(DravornBoss_Lunge, 0x04C030, common, uint16_t(uint8_t*))                                       \
    X(DravornBoss_LungeEnd, 0x04C0B2, common, uint16_t(uint8_t*))                                    \
    X(DravornBoss_DivePrepare, 0x04C114, common, uint16_t(uint8_t*))                                 \
    X(DravornBoss_Dive, 0x04C168, common, uint16_t(uint8_t*))                                        \
    X(DravornBoss_DiveFall, 0x04C1D0, common, uint16_t(uint8_t*))                                    \
    /* The body, motion and life (dravorn_boss.cpp) */                                              \
    X(DravornBoss_Size, 0x04B336, common, uint32_t())                                                \
    X(DravornBoss_Nop, 0x04B3C6, common, void())                                                     \
    X(DravornBoss_MoveTo, 0x04B3CE, common, void(uint8_t*, int32_t, int32_t, uint8_t))               \
    X(DravornBoss_StartBrake, 0x04B462, common, void(uint8_t*))                                      \
    X(DravornBoss_Nop2, 0x04B6E2, common, void())                                                    \
    X(DravornBoss_Nop3, 0x04BC10, common, void())                                                    \
    X(DravornBoss_DeathStart, 0x04C240, common, uint16_t(uint8_t*))                                  \
    X(DravornBoss_DeathWaitArrival, 0x04C2AE, common, uint16_t(uint8_t*))                            \
    X(DravornBoss_DeathRise, 0x04C306, common, uint16_t(uint8_t*))                                   \
    X(DravornBoss_DeathEnd, 0x04C332, common, uint16_t(uint8_t*))                                    \
    X(DravornBoss_HitReact, 0x04C36C, common, uint16_t(uint8_t*))                                    \
    X(DravornBoss_Recoil, 0x04C432, common, uint16_t(uint8_t*))                                      \
    X(DravornBoss_ResumeList, 0x04C4C6, common, uint16_t(uint8_t*))                                  \
    X(DravornBoss_SetupBase, 0x04C4F0, common, void())                                               \
    X(DravornBoss_CallSetupBase, 0x04C504, common, void(uint32_t))                                   \
    X(DravornBoss_Nop4, 0x04C510, common, void(uint32_t))                                            \
    X(DravornBoss_LevelSetup, 0x04C526, common, void())                                              \
    X(DravornBoss_Init, 0x04C584, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(DravornBoss_SetFrame, 0x04C76C, common, void(uint8_t*, int16_t))                               \
    X(DravornBoss_Draw, 0x04C832, common, void(uint8_t*))                                            \
    X(DravornBoss_Move, 0x04C9D8, common, void(uint8_t*, uint16_t))                                  \
    X(DravornBoss_Tick, 0x04CC42, common, void(uint8_t*))                                            \
    X(DravornBoss_Deactivate, 0x04CCA0, common, void(uint8_t*))                                      \
    X(DravornBoss_Hurt, 0x04CD3A, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    /* The bombs (dravorn_bomb.cpp) */                                                              \
    X(DravornBomb_Size, 0x04DF1A, common, uint32_t())                                                \
    X(DravornBomb_Nop, 0x04DF28, common, void())                                                     \
    X(DravornBomb_CallNop, 0x04DF30, common, void(uint32_t))                                         \
    X(DravornBomb_Nop2, 0x04DF3C, common, void(uint32_t))                                            \
    X(DravornBomb_SetSpeedParams, 0x04DF52, common, void(uint16_t, int16_t, int16_t))                \
    X(DravornBomb_SpeedTimer, 0x04DF7A, common, void())                                              \
    X(DravornBomb_StartSpeedTimer, 0x04DF92, common, void())                                         \
    X(DravornBomb_LevelSetup, 0x04DFDC, common, void())                                              \
    X(DravornBomb_Init, 0x04E000, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(DravornBomb_Move, 0x04E0AC, common, void(uint8_t*, uint16_t))                                  \
    X(DravornBomb_Tick, 0x04E238, common, void(uint8_t*))                                            \
    X(DravornBomb_Draw, 0x04E3F6, common, void(uint8_t*))                                            \
    X(DravornBomb_DrawPlayerShadow, 0x04E644, common, void(uint8_t*))                                \
    X(DravornBomb_Reward, 0x04E81A, common, void(uint8_t*))                                          \
    X(DravornBomb_Hurt, 0x04E87C, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(DravornBomb_HitVictim, 0x04E8F2, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(DravornBomb_Spawn, 0x04E94A, common, void(int16_t, uint16_t))                                  \
    /* The escape lift (escape_lift.cpp) */                                                         \
    X(EscapeLift_Size, 0x04EABA, common, uint32_t())                                                 \
    X(EscapeLift_Spawn, 0x04EAC8, common, void(int32_t, int32_t))                                    \
    X(EscapeLift_Nop, 0x04EAF4, common, void())                                                      \
    X(EscapeLift_StateStart, 0x04EAFC, common, uint16_t(uint8_t*))                                   \
    X(EscapeLift_StateDescend, 0x04EB3C, common, uint16_t(uint8_t*))                                 \
    X(EscapeLift_StateBoard, 0x04EB8A, common, uint16_t(uint8_t*))                                   \
    X(EscapeLift_Nop2, 0x04EC64, common, void(uint32_t))                                             \
    X(EscapeLift_Nop3, 0x04EC70, common, void())                                                     \
    X(EscapeLift_Init, 0x04EC7C, common, void(uint8_t*, int32_t, int32_t, uint8_t*))
// The list is expanded here and handed again to ZN_DEFINE_ROUTINE_MODULE in dravorn_table.cpp, so
// an entry added, dropped or retyped above changes both uses together; every routine named in
// DRAVORN_TAKES is one of these entries.
ZN_DECLARE_ROUTINES(DRAVORN_ROUTINES)
