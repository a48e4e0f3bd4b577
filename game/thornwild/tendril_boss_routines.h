// The tendril boss, the form of the Thornwild A4 boss whose defeat ends the
// stage (a bio creature): its record, creation with its ball formation,
// hurt, the speed cap, the tendril that its draw routine writes straight
// into the sprite list and tests against every player (its next update
// hurts the players touched), and the state routines of the tendril, the
// head art and the throws.  Its dashes, transfer and death come later
// (thornwild_later_standin.h holds the death state until then).
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: tendril_boss.cpp (class routines
// and states) and tendril_drawer.cpp (the draw, the contact test and the
// update that hurts); the table is tendril_boss_table.cpp, the cartridge
// places tendril_boss_data.h.
#pragma once

#include "runtime/routine_list.h"

#define TENDRIL_BOSS_ROUTINES(X)                                                                     \
    /* Class routines (tendril_boss.cpp, tendril_drawer.cpp) */                                     \
    X(TendrilBoss_Size, 0x0BA562, common, uint32_t())                                                \
    X(TendrilBoss_LevelInit, 0x0BA570, common, uint32_t(uint32_t))                                   \
    X(TendrilBoss_Init, 0x0BA58E, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(TendrilBoss_Hurt, 0x0BA6CE, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(TendrilBoss_Move, 0x0BA77C, common, void(uint8_t*, int16_t))                                   \
    X(TendrilBoss_TouchPlayer, 0x0BA7D8, common, void(uint8_t*, uint16_t, uint8_t*, int16_t, int16_t)) \
    X(TendrilBoss_Update, 0x0BA864, common, void(uint8_t*))                                          \
    X(TendrilBoss_Draw, 0x0BA8FA, common, void(uint8_t*))                                            \
    /* State routines (tendril_boss.cpp) */                                                         \
    X(TendrilBoss_BeginAttacks, 0x0BAEC4, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_StopAndFace, 0x0BAF14, common, uint16_t(uint8_t*))                                 \
    X(TendrilBoss_ThrowBegin, 0x0BAF96, common, uint16_t(uint8_t*))                                  \
    X(TendrilBoss_ThrowForward, 0x0BAFF4, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_ThrowFromHead, 0x0BB0D6, common, uint16_t(uint8_t*))                               \
    X(TendrilBoss_ThrowUpBegin, 0x0BB268, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_ThrowUp, 0x0BB2AA, common, uint16_t(uint8_t*))                                     \
    X(TendrilBoss_RetractHeadA, 0x0BB38C, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_LoadHeadA, 0x0BB3CC, common, uint16_t(uint8_t*))                                   \
    X(TendrilBoss_RetractHeadB, 0x0BB45C, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_LoadHeadB, 0x0BB49C, common, uint16_t(uint8_t*))                                   \
    X(TendrilBoss_GrowTendrilA, 0x0BB52E, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_GrowTendrilB, 0x0BB590, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_ExtendToEnd, 0x0BB5E0, common, uint16_t(uint8_t*))                                 \
    X(TendrilBoss_Retract, 0x0BB634, common, uint16_t(uint8_t*))                                     \
    X(TendrilBoss_RetractBegin, 0x0BB698, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_Next, 0x0BB6CE, common, uint16_t(uint8_t*))                                        \
    X(TendrilBoss_GrowTendrilC, 0x0BB71E, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_ExtendToTen, 0x0BB780, common, uint16_t(uint8_t*))                                 \
    X(TendrilBoss_AnimA, 0x0BB7F0, common, uint16_t(uint8_t*))                                       \
    X(TendrilBoss_AnimB, 0x0BB850, common, uint16_t(uint8_t*))                                       \
    X(TendrilBoss_AnimC, 0x0BB8B0, common, uint16_t(uint8_t*))
ZN_DECLARE_ROUTINES(TENDRIL_BOSS_ROUTINES)

// The players-3/4 part of TendrilBoss_Update (no cartridge address of its
// own): players 3 and 4 touched in the last draw are hurt inside their
// contexts.
void TendrilBoss_HurtExtraPlayers();
