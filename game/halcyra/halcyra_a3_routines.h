// The Halcyra world's stage A3 (scene 15), the arena of the Quellan boss:
// the stage entry with its installers, the frame hook with the scene
// sprites and the psi flash, the boss (its class, motion and damage, its
// attack cycle, the arena hazards it brings) and its blast.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: halcyra_a3.cpp, quellan_boss.cpp,
// quellan_attacks.cpp, quellan_hazards.cpp, quellan_blast.cpp; the table is
// halcyra_a3_table.cpp, the cartridge places halcyra_a3_data.h.
#pragma once

#include "runtime/routine_list.h"

#define HALCYRA_A3_ROUTINES(X)                                                                        \
    /* Halcyra A3 (halcyra_a3.cpp) */                                                                 \
    X(HalcyraA3_EmptyInit1, 0x02C902, common, void())                                                  \
    X(HalcyraA3_PsiFlashStep, 0x02C90A, common, void())                                                \
    X(HalcyraA3_FrameHook, 0x02C9AA, common, void())                                                   \
    X(HalcyraA3_LoadLevel, 0x02CAF0, common, void())                                                   \
    X(HalcyraA3_StartPlayers, 0x02CBA8, common, void())                                                \
    X(HalcyraA3_SetUpCamera, 0x02CBBE, common, void(uint8_t*))                                         \
    X(HalcyraA3_CreateCamera, 0x02CBD0, common, void())                                                \
    X(HalcyraA3_InitPsiFlash, 0x02CBF6, common, void(uint8_t*, uint8_t*))                              \
    X(HalcyraA3_InitSceneSprites, 0x02CC5C, common, void())                                            \
    X(HalcyraA3_EmptyInit2, 0x02CD30, common, void())                                                  \
    X(HalcyraA3_InstallFrameHook, 0x02CD38, common, void())                                            \
    X(HalcyraA3_EmptyInit3, 0x02CD48, common, void())                                                  \
    X(Scene_HalcyraA3, 0x02CD50, common, void())                                                       \
    /* The Quellan boss: its attack cycle (quellan_attacks.cpp) */                                    \
    X(QuellanBoss_Size, 0x02CD96, common, uint32_t())                                                  \
    X(QuellanBoss_Start, 0x02CDA4, common, uint16_t(uint8_t*))                                         \
    X(QuellanBoss_Descend, 0x02CDCA, common, uint16_t(uint8_t*))                                       \
    X(QuellanBoss_WaitLanded, 0x02CE1A, common, uint16_t(uint8_t*))                                    \
    X(QuellanBoss_NextPattern, 0x02CE52, common, void(uint8_t*))                                       \
    X(QuellanBoss_ChooseAttack, 0x02CF04, common, uint16_t(uint8_t*))                                  \
    X(QuellanBoss_PsiHurtPlayer, 0x02D146, common, void(uint8_t*))                                     \
    X(QuellanBoss_Attack1, 0x02D1A6, common, uint16_t(uint8_t*))                                       \
    X(QuellanBoss_Attack2, 0x02D21C, common, uint16_t(uint8_t*))                                       \
    X(QuellanBoss_Attack3, 0x02D27A, common, uint16_t(uint8_t*))                                       \
    X(QuellanBoss_Attack4, 0x02D2D8, common, uint16_t(uint8_t*))                                       \
    X(QuellanBoss_Attack5, 0x02D336, common, uint16_t(uint8_t*))                                       \
    X(QuellanBoss_Attack6, 0x02D372, common, uint16_t(uint8_t*))                                       \
    X(QuellanBoss_Dive, 0x02D3AE, common, uint16_t(uint8_t*))                                          \
    X(QuellanBoss_DiveWait, 0x02D456, common, uint16_t(uint8_t*))                                      \
    X(QuellanBoss_DiveFire, 0x02D4BA, common, uint16_t(uint8_t*))                                      \
    X(QuellanBoss_RiseAim, 0x02D522, common, uint16_t(uint8_t*))                                       \
    X(QuellanBoss_Rise, 0x02D552, common, uint16_t(uint8_t*))                                          \
    X(QuellanBoss_RiseWait, 0x02D5EA, common, uint16_t(uint8_t*))                                      \
    X(QuellanBoss_RiseDone, 0x02D61C, common, uint16_t(uint8_t*))                                      \
    X(QuellanBoss_Expose, 0x02D658, common, uint16_t(uint8_t*))                                        \
    X(QuellanBoss_Recover, 0x02D6D8, common, uint16_t(uint8_t*))                                       \
    X(QuellanBoss_WaitSettled, 0x02D720, common, uint16_t(uint8_t*))                                   \
    /* The Quellan boss: class, motion and damage (quellan_boss.cpp) */                               \
    X(QuellanBoss_Nop, 0x02D756, common, void())                                                       \
    X(QuellanBoss_SetUpSpawn, 0x02D75E, common, void(uint8_t*, uint8_t*))                              \
    X(QuellanBoss_LoadArt, 0x02D78E, common, void())                                                   \
    X(QuellanBoss_Nop2, 0x02D7B2, common, void(uint8_t*))                                              \
    X(QuellanBoss_Move, 0x02D7C8, common, void(uint8_t*))                                              \
    X(QuellanBoss_Draw, 0x02D91C, common, void(uint8_t*))                                              \
    X(QuellanBoss_FloorHazard, 0x02D96C, common, void(uint8_t*))                                       \
    X(QuellanBoss_Frame, 0x02DA16, common, void(uint8_t*))                                             \
    X(QuellanBoss_Hurt, 0x02DADE, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t))  \
    X(QuellanBoss_Create, 0x02DBCE, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    /* The arena hazards (quellan_hazards.cpp) */                                                     \
    X(QuellanBoss_PsiFlash, 0x02DC80, common, void())                                                  \
    X(QuellanBoss_DropRider, 0x02DC9E, common, void(uint8_t*, uint8_t*))                               \
    X(QuellanBoss_MarkBrokenFloor, 0x02DCE4, common, void(uint8_t))                                    \
    X(QuellanBoss_BreakFloor, 0x02DDDC, common, void())                                                \
    /* The Quellan blast (quellan_blast.cpp) */                                                       \
    X(QuellanBlast_Size, 0x02DF96, common, uint32_t())                                                 \
    X(QuellanBlast_Start, 0x02DFA4, common, uint16_t(uint8_t*))                                        \
    X(QuellanBlast_Launch, 0x02DFD8, common, uint16_t(uint8_t*))                                       \
    X(QuellanBlast_Kind1, 0x02E0B8, common, uint16_t(uint8_t*))                                        \
    X(QuellanBlast_Kind7, 0x02E0F0, common, uint16_t(uint8_t*))                                        \
    X(QuellanBlast_Kind2, 0x02E128, common, uint16_t(uint8_t*))                                        \
    X(QuellanBlast_Kind3, 0x02E168, common, uint16_t(uint8_t*))                                        \
    X(QuellanBlast_Kind4, 0x02E1A8, common, uint16_t(uint8_t*))                                        \
    X(QuellanBlast_Kind5, 0x02E1E0, common, uint16_t(uint8_t*))                                        \
    X(QuellanBlast_Kind6, 0x02E218, common, uint16_t(uint8_t*))                                        \
    X(QuellanBlast_FlyRight, 0x02E250, common, uint16_t(uint8_t*))                                     \
    X(QuellanBlast_FlyLeft, 0x02E282, common, uint16_t(uint8_t*))                                      \
    X(QuellanBlast_FlyDown, 0x02E2B4, common, uint16_t(uint8_t*))                                      \
    X(QuellanBlast_End, 0x02E2E6, common, uint16_t(uint8_t*))                                          \
    X(QuellanBlast_Nop, 0x02E306, common, void())                                                      \
    X(QuellanBlast_LoadArt, 0x02E30E, common, void())                                                  \
    X(QuellanBlast_Draw, 0x02E332, common, void(uint8_t*))                                             \
    X(QuellanBlast_Nop2, 0x02E492, common, void(uint8_t*))                                             \
    X(QuellanBlast_Create, 0x02E4A8, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(QuellanBlast_Spawn, 0x02E526, common, void(int32_t, int32_t, uint8_t))
// Turns each entry into a declaration. This lets halcyra_a3.cpp call the stage's routines by name
// in Scene_HalcyraA3_body, and pass HalcyraA3_FrameHook and HalcyraA3_SetUpCamera as values
// through zn::store_fn32 and zn::fn_value. That file's bodies carry the entry's name with _body
// added, and QuellanBoss_PsiHurtPlayer is the only boss routine it calls. The same list feeds
// ZN_DEFINE_ROUTINE_MODULE in halcyra_a3_table.cpp, so adding, removing or renaming an entry here
// changes the declarations and the module together.
ZN_DECLARE_ROUTINES(HALCYRA_A3_ROUTINES)
