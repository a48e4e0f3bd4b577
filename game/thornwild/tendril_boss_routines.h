// The tendril boss, the form of the Thornwild A4 boss whose defeat ends the
// stage (a bio creature): its record, creation with its ball formation,
// hurt, the speed cap, the tendril that its draw routine writes straight
// into the sprite list and tests against every player (its next update
// hurts the players touched), and the state routines of the tendril, the
// head art and the throws, its dashes along the floor or the ceiling, the
// change between them through its ball formation, and its death, in which
// the formation bursts ball by ball and the stage ends; beside them the
// states it gives ball formations (TendrilBalls), one of which turns a
// formation into a new tendril boss.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: tendril_boss.cpp (class routines
// and states), tendril_drawer.cpp (the draw, the contact test and the
// update that hurts) and tendril_moves.cpp (dashes, transfer, death and the
// formation's states); the table is tendril_boss_table.cpp, the cartridge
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
    X(TendrilBoss_AnimC, 0x0BB8B0, common, uint16_t(uint8_t*))                                       \
    /* Dashes (tendril_moves.cpp) */                                                                \
    X(TendrilBoss_DashToEdge, 0x0BB910, common, uint16_t(uint8_t*))                                  \
    X(TendrilBoss_WaitEdge, 0x0BBA0E, common, uint16_t(uint8_t*))                                    \
    X(TendrilBoss_DashStart, 0x0BBA94, common, uint16_t(uint8_t*))                                   \
    X(TendrilBoss_DashChase, 0x0BBBBE, common, uint16_t(uint8_t*))                                   \
    X(TendrilBoss_Chase, 0x0BBCBC, common, uint16_t(uint8_t*))                                       \
    X(TendrilBoss_DashPastPlayer, 0x0BBE0C, common, uint16_t(uint8_t*))                              \
    X(TendrilBoss_DashHalfway, 0x0BBF4E, common, uint16_t(uint8_t*))                                 \
    X(TendrilBoss_Approach, 0x0BC0C4, common, uint16_t(uint8_t*))                                    \
    X(TendrilBoss_Brake, 0x0BC1A8, common, uint16_t(uint8_t*))                                       \
    /* Pauses and frames (tendril_moves.cpp) */                                                     \
    X(TendrilBoss_RestFrame, 0x0BC2D2, common, uint16_t(uint8_t*))                                   \
    X(TendrilBoss_Pause60, 0x0BC338, common, uint16_t(uint8_t*))                                     \
    X(TendrilBoss_Pause30, 0x0BC398, common, uint16_t(uint8_t*))                                     \
    X(TendrilBoss_Wait30, 0x0BC3F8, common, uint16_t(uint8_t*))                                      \
    X(TendrilBoss_Wait5, 0x0BC44C, common, uint16_t(uint8_t*))                                       \
    X(TendrilBoss_Frame79A, 0x0BC4A0, common, uint16_t(uint8_t*))                                    \
    X(TendrilBoss_Frame79B, 0x0BC516, common, uint16_t(uint8_t*))                                    \
    /* Floor-ceiling transfer (tendril_moves.cpp) */                                                \
    X(TendrilBoss_WaitTransfer, 0x0BC58C, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_Dissolve, 0x0BC64A, common, uint16_t(uint8_t*))                                    \
    X(TendrilBalls_StartCarry, 0x0BC71A, common, uint16_t(uint8_t*))                                 \
    X(TendrilBalls_WaitWave, 0x0BC7A2, common, uint16_t(uint8_t*))                                   \
    X(TendrilBalls_StartWave, 0x0BC80C, common, uint16_t(uint8_t*))                                  \
    X(TendrilBoss_StartDeath, 0x0BC85C, common, uint16_t(uint8_t*))                                  \
    X(TendrilBoss_ReturnToFloor, 0x0BC8AC, common, uint16_t(uint8_t*))                               \
    /* Death (tendril_moves.cpp) */                                                                 \
    X(TendrilBoss_WalkCentreBegin, 0x0BC920, common, uint16_t(uint8_t*))                             \
    X(TendrilBoss_WalkToCentre, 0x0BC954, common, uint16_t(uint8_t*))                                \
    X(TendrilBoss_WaitBallsDone, 0x0BCA2C, common, uint16_t(uint8_t*))                               \
    X(TendrilBoss_Die, 0x0BCA7E, common, uint16_t(uint8_t*))                                         \
    X(TendrilBoss_BurstBalls, 0x0BCB92, common, uint16_t(uint8_t*))                                  \
    /* Formation states (tendril_moves.cpp) */                                                      \
    X(TendrilBalls_StartGather, 0x0BD1D8, common, uint16_t(uint8_t*))                                \
    X(TendrilBalls_BecomeBoss, 0x0BD216, common, uint16_t(uint8_t*))
ZN_DECLARE_ROUTINES(TENDRIL_BOSS_ROUTINES)

// The players-3/4 part of TendrilBoss_Update (no cartridge address of its
// own): players 3 and 4 touched in the last draw are hurt inside their
// contexts.
void TendrilBoss_HurtExtraPlayers();
