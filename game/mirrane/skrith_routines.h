// The Skrith boss fight of Mirrane A5: the parts glued to the boss's body
// (the base class, the arm, the hurt zones), the three-sprite group and
// the crumbling column, the claw with its stride, the boss's body, arrival,
// hurt, attack steps and defeat, its bombs, and the claw pair that walks in
// after it.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: skrith_parts.cpp, skrith_group.cpp,
// skrith_claw.cpp, skrith_boss.cpp, skrith_steps.cpp, skrith_defeat.cpp,
// skrith_blast.cpp, skrith_claw_pair.cpp; the table is skrith_table.cpp, the
// cartridge places skrith_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each X(...) line names one routine, and the shown `_body` functions take the same parameters and
// return type as their entries: SkrithPart_Init_body takes (obj, x, y, record) and returns
// nothing, and SkrithHurtZones_StateIdle_body returns uint16_t. The state routines return
// uint16_t, while the steps that end in next_step, such as StepWait60, return void. Entries of one
// kind do not all share a form: SkrithColumn_Init has no record parameter, and SkrithColumn_Draw
// returns uint16_t. The entries run in rising address order across all groups, so a new entry
// belongs at its address's place.
#define SKRITH_ROUTINES(X)                                                                           \
    /* The blast (skrith_blast.cpp) */                                                              \
    X(SkrithBlast_Size, 0x08230C, common, uint32_t())                                                \
    X(SkrithBlast_Nop, 0x08231A, common, void(uint8_t*))                                             \
    X(SkrithBlast_Nop2, 0x082330, common, void(uint8_t*))                                            \
    X(SkrithBlast_Nop3, 0x082338, common, void())                                                    \
    X(SkrithBlast_Init, 0x082340, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(SkrithBlast_StateStart, 0x08243E, common, uint16_t(uint8_t*))                                  \
    X(SkrithBlast_StateWaitView, 0x082472, common, uint16_t(uint8_t*))                               \
    X(SkrithBlast_StateDrop, 0x082508, common, uint16_t(uint8_t*))                                   \
    X(SkrithBlast_StateFall, 0x082542, common, uint16_t(uint8_t*))                                   \
    X(SkrithBlast_StateExplode, 0x0825CC, common, uint16_t(uint8_t*))                                \
    X(SkrithBlast_Spawn, 0x08270E, common, uint8_t*(int32_t, int32_t, uint8_t*))                     \
    /* The parts (skrith_parts.cpp) */                                                              \
    X(SkrithPart_Size, 0x08593E, common, uint32_t())                                                 \
    X(SkrithPart_Init, 0x08594C, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(SkrithPart_Draw, 0x0859B0, common, void(uint8_t*))                                             \
    X(SkrithPart_Update, 0x085AA6, common, void(uint8_t*))                                           \
    /* The sprite group and the column (skrith_group.cpp) */                                        \
    X(SkrithSpriteGroup_Size, 0x085BDE, common, uint32_t())                                          \
    X(SkrithSpriteGroup_SetMode, 0x085BE8, common, void(uint8_t*, uint8_t))                          \
    X(SkrithSpriteGroup_Create, 0x085C5E, common, uint8_t*(uint32_t, int16_t, int16_t))              \
    X(SkrithSpriteGroup_Step, 0x085D4C, common, void(uint8_t*))                                      \
    X(SkrithSpriteGroup_Draw, 0x085F0A, common, void(uint8_t*))                                      \
    X(SkrithSpriteGroup_Destroy, 0x085F82, common, void(uint8_t*))                                   \
    X(SkrithColumn_Size, 0x085FCE, common, uint32_t())                                               \
    X(SkrithColumn_Init, 0x085FD8, common, void(uint8_t*, int32_t, int32_t))                         \
    X(SkrithColumn_Update, 0x086032, common, void(uint8_t*))                                         \
    X(SkrithColumn_Draw, 0x086136, common, uint16_t(uint8_t*))                                       \
    /* The arm and the hurt zones (skrith_parts.cpp) */                                             \
    X(SkrithArm_Size, 0x0861F4, common, uint32_t())                                                  \
    X(SkrithArm_Init, 0x086202, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                  \
    X(SkrithArm_Draw, 0x08627E, common, void(uint8_t*))                                              \
    X(SkrithHurtZones_Size, 0x0862CA, common, uint32_t())                                            \
    X(SkrithHurtZones_Init, 0x0862D8, common, void(uint8_t*, int32_t, int32_t, uint8_t*))            \
    X(SkrithHurtZones_Nop, 0x0864E2, common, void(uint8_t*))                                         \
    X(SkrithHurtZones_Update, 0x0864EA, common, void(uint8_t*))                                      \
    X(SkrithHurtZones_StateIdle, 0x08669C, common, uint16_t(uint8_t*))                               \
    /* The boss: body, arrival and hurt (skrith_boss.cpp) */                                        \
    X(SkrithBoss_Size, 0x0866C0, common, uint32_t())                                                 \
    X(SkrithBoss_Init, 0x0866CE, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(SkrithBoss_ClearMark, 0x0868C6, common, uint32_t(uint32_t, uint8_t*))                          \
    X(SkrithBoss_Update, 0x0868F0, common, void(uint8_t*))                                           \
    X(SkrithBoss_StateSetup, 0x086ABC, common, uint16_t(uint8_t*))                                   \
    X(SkrithBoss_StateEnter, 0x086C02, common, uint16_t(uint8_t*))                                   \
    X(SkrithBoss_StateAdvance, 0x086C3E, common, uint16_t(uint8_t*))                                 \
    X(SkrithBoss_StateArrive, 0x086CC4, common, uint16_t(uint8_t*))                                  \
    /* The attack steps (skrith_steps.cpp) */                                                       \
    X(SkrithBoss_StepWait60, 0x086D5E, common, void(uint8_t*))                                       \
    X(SkrithBoss_StepWait30, 0x086DB2, common, void(uint8_t*))                                       \
    X(SkrithBoss_StepCreep, 0x086E06, common, void(uint8_t*))                                        \
    X(SkrithBoss_BlastA, 0x086E86, common, uint16_t(uint8_t*))                                       \
    X(SkrithBoss_BlastAFire, 0x086ECE, common, uint16_t(uint8_t*))                                   \
    X(SkrithBoss_BlastB, 0x086F28, common, uint16_t(uint8_t*))                                       \
    X(SkrithBoss_BlastBFire, 0x086F70, common, uint16_t(uint8_t*))                                   \
    X(SkrithBoss_BlastEnd, 0x086FCA, common, void(uint8_t*))                                         \
    X(SkrithBoss_Quake, 0x08702A, common, uint16_t(uint8_t*))                                        \
    X(SkrithBoss_QuakeLand, 0x087072, common, uint16_t(uint8_t*))                                    \
    X(SkrithBoss_QuakeOn, 0x0870AC, common, uint16_t(uint8_t*))                                      \
    X(SkrithBoss_QuakeOff, 0x0870EA, common, void(uint8_t*))                                         \
    X(SkrithBoss_StepHalt, 0x08718A, common, void(uint8_t*))                                         \
    X(SkrithBoss_Column, 0x087208, common, uint16_t(uint8_t*))                                       \
    X(SkrithBoss_ColumnRoar, 0x087294, common, uint16_t(uint8_t*))                                   \
    X(SkrithBoss_ColumnCharge, 0x087304, common, uint16_t(uint8_t*))                                 \
    X(SkrithBoss_ColumnImpact, 0x087370, common, uint16_t(uint8_t*))                                 \
    X(SkrithBoss_ColumnReturn, 0x087426, common, uint16_t(uint8_t*))                                 \
    X(SkrithBoss_DustBurst, 0x0874DC, common, void(uint8_t*))                                        \
    X(SkrithBoss_Ram, 0x087516, common, uint16_t(uint8_t*))                                          \
    X(SkrithBoss_RamWait, 0x087582, common, uint16_t(uint8_t*))                                      \
    X(SkrithBoss_RamImpact, 0x087600, common, uint16_t(uint8_t*))                                    \
    X(SkrithBoss_RamRecoil, 0x08765E, common, uint16_t(uint8_t*))                                    \
    X(SkrithBoss_RamSettle, 0x0876BA, common, uint16_t(uint8_t*))                                    \
    X(SkrithBoss_Expose, 0x087748, common, uint16_t(uint8_t*))                                       \
    X(SkrithBoss_ExposeRetreat, 0x0877D2, common, uint16_t(uint8_t*))                                \
    X(SkrithBoss_ExposeEnd, 0x087832, common, void(uint8_t*))                                        \
    X(SkrithBoss_Rise, 0x08789C, common, uint16_t(uint8_t*))                                         \
    X(SkrithBoss_RiseStep, 0x0878E4, common, uint16_t(uint8_t*))                                     \
    /* The end of the fight and the hurt (skrith_boss.cpp) */                                       \
    X(SkrithBoss_EndFight, 0x08797A, common, void(uint8_t*))                                         \
    X(SkrithBoss_Hurt, 0x0879FE, common, uint16_t(uint8_t*))                                         \
    X(SkrithBoss_HurtRecover, 0x087B22, common, uint16_t(uint8_t*))                                  \
    /* The defeat (skrith_defeat.cpp) */                                                            \
    X(SkrithBoss_DefeatStart, 0x087BAC, common, uint16_t(uint8_t*))                                  \
    X(SkrithBoss_DefeatPush, 0x087BFE, common, uint16_t(uint8_t*))                                   \
    X(SkrithBoss_DefeatWait, 0x087CB4, common, uint16_t(uint8_t*))                                   \
    X(SkrithBoss_DefeatBlast, 0x087CEA, common, uint16_t(uint8_t*))                                  \
    X(SkrithBoss_DefeatSlide, 0x087DB0, common, uint16_t(uint8_t*))                                  \
    X(SkrithBoss_DefeatBurst, 0x087E0C, common, uint16_t(uint8_t*))                                  \
    X(SkrithBoss_DefeatHide, 0x087EBE, common, uint16_t(uint8_t*))                                   \
    X(SkrithBoss_DefeatPull, 0x087EFA, common, uint16_t(uint8_t*))                                   \
    X(SkrithBoss_DefeatClear, 0x087F3C, common, uint16_t(uint8_t*))                                  \
    X(SkrithBoss_DefeatEnd, 0x087FEA, common, uint32_t(uint8_t*))                                    \
    /* The claw (skrith_claw.cpp) */                                                                \
    X(SkrithClaw_Size, 0x09ACCE, common, uint32_t())                                                 \
    X(SkrithClaw_Init, 0x09ACDC, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(SkrithClaw_Spawn, 0x09AD96, common, uint8_t*(uint8_t*, uint8_t))                               \
    X(SkrithClaw_Update, 0x09AE80, common, void(uint8_t*))                                           \
    X(SkrithClaw_Draw, 0x09AF3E, common, void(uint8_t*))                                             \
    X(SkrithClaw_Expire, 0x09B168, common, void(uint8_t*))                                           \
    X(SkrithClaw_Drive, 0x09B1AC, common, void(uint8_t*, int16_t))                                   \
    X(SkrithClaw_Stride, 0x09B224, common, void(uint8_t*))                                           \
    /* The claw pair after the boss (skrith_claw_pair.cpp) */                                       \
    X(SkrithClaw_StateCue, 0x09B45E, common, uint16_t(uint8_t*))                                     \
    X(SkrithClaw_StateScroll, 0x09B4BC, common, uint16_t(uint8_t*))                                  \
    X(SkrithClaw_StateScrollStart, 0x09B50C, common, uint16_t(uint8_t*))                             \
    X(SkrithClaw_StateEnterView, 0x09B55C, common, uint16_t(uint8_t*))                               \
    X(SkrithClaw_StateWalkTo, 0x09B60A, common, uint16_t(uint8_t*))                                  \
    X(SkrithClaw_StateBecomeCopy, 0x09B6A2, common, uint16_t(uint8_t*))                              \
    X(SkrithClaw_CamApply, 0x09B8A0, common, void(uint8_t*))                                         \
    X(SkrithClaw_StateHold, 0x09B968, common, uint16_t(uint8_t*))
// Expands every entry of the list above through the declaring macro, so it must come after the
// list's #define. The names the bodies use as values or call directly are entries of this list:
// SkrithHurtZones_StateIdle stored as the zones' state, SkrithClaw_Stride stored as the claw's
// motion, SkrithBlast_Spawn and SkrithBoss_DustBurst called from the steps. Renaming or dropping
// an entry therefore breaks those uses.
ZN_DECLARE_ROUTINES(SKRITH_ROUTINES)
