// The Ferrox boss of Halcyra A4: its class, movement and hurt, the rubble
// its wall-breaking throws, its battle script (the knock-in, three walled
// sections with their camera zones, the final room) and its defeat at the
// throne phone (halcyra_a4_routines.h), in address order.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: ferrox_boss.cpp (class, movement,
// hurt, aim), ferrox_rubble.cpp, ferrox_battle.cpp (walls and states),
// ferrox_defeat.cpp; the table is ferrox_boss_table.cpp, the cartridge
// places halcyra_a4_data.h.
#pragma once

#include "runtime/routine_list.h"

// Entries run in ascending 68000 address order, from the size query through the rubble, creation,
// movement, hurt and column-breaking routines to the battle states, so a new entry goes where its
// address falls. The signature column matches the Name_body definitions: RubbleBurst takes the
// column, first row, last row, pieces per row, leftward flag, floor line and replacement block,
// and RubbleStep takes the piece storage and its timer. Every state takes the boss and returns a
// uint16_t, which the shown bodies produce with keep_state or next_state.
#define FERROX_BOSS_ROUTINES(X) \
    X(FerroxBoss_Size, 0x035BDA, common, uint32_t())                                                     \
    X(FerroxBoss_RubbleStep, 0x035BE8, common, void(uint8_t*, uint8_t*))                                 \
    X(FerroxBoss_RubbleBurst, 0x035DC2, common, void(int16_t, int16_t, int16_t, uint16_t, uint8_t, int16_t, uint16_t)) \
    X(FerroxBoss_Empty1, 0x03603E, common, void(uint8_t*))                                               \
    X(FerroxBoss_Empty2, 0x036054, common, void(uint8_t*))                                               \
    X(FerroxBoss_LevelInit, 0x03605C, common, void(uint32_t, uint16_t))                                  \
    X(FerroxBoss_Create, 0x0360A6, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(FerroxBoss_Start, 0x03628E, common, void(uint8_t*))                                                \
    X(FerroxBoss_Update, 0x0363A2, common, void(uint8_t*))                                               \
    X(FerroxBoss_Move, 0x03645C, common, void(uint8_t*, uint16_t))                                       \
    X(FerroxBoss_Hurt, 0x036730, common, void(uint8_t*, uint8_t*, int8_t, int8_t))                       \
    X(FerroxBoss_ReturnZero, 0x0367B6, common, uint16_t(uint8_t*))                                       \
    X(FerroxBoss_BreakColumn, 0x0367C0, common, void(uint8_t*, int16_t))                                 \
    X(FerroxBoss_BreakColumnStaggered, 0x0368D0, common, void(uint8_t*, int16_t))                        \
    X(FerroxBoss_CrackColumn, 0x0369F0, common, uint16_t(int16_t, int16_t, int16_t, uint8_t))            \
    X(FerroxBoss_Defeat, 0x036AC6, common, void(uint8_t*))                                               \
    X(FerroxBoss_Seat, 0x036B10, common, void(uint8_t*))                                                 \
    X(FerroxBoss_AimStep, 0x036B34, common, uint8_t(uint8_t*, uint8_t*))                                 \
    X(FerroxBoss_StateEnter, 0x036C0A, common, uint16_t(uint8_t*))                                       \
    X(FerroxBoss_StateKnock1, 0x036C58, common, uint16_t(uint8_t*))                                      \
    X(FerroxBoss_StateWaitShake1, 0x036C9E, common, uint16_t(uint8_t*))                                  \
    X(FerroxBoss_StateKnock2, 0x036CCA, common, uint16_t(uint8_t*))                                      \
    X(FerroxBoss_StateWaitShake2, 0x036D10, common, uint16_t(uint8_t*))                                  \
    X(FerroxBoss_StateKnock3, 0x036D3C, common, uint16_t(uint8_t*))                                      \
    X(FerroxBoss_StateWaitShake3, 0x036DC4, common, uint16_t(uint8_t*))                                  \
    X(FerroxBoss_StateBreakIn, 0x036DF0, common, uint16_t(uint8_t*))                                     \
    X(FerroxBoss_StateFollow1, 0x036E82, common, uint16_t(uint8_t*))                                     \
    X(FerroxBoss_StateFollow1Run, 0x036EC0, common, uint16_t(uint8_t*))                                  \
    X(FerroxBoss_StateHold1, 0x036F50, common, uint16_t(uint8_t*))                                       \
    X(FerroxBoss_StateHold1Run, 0x036F9A, common, uint16_t(uint8_t*))                                    \
    X(FerroxBoss_StatePursue1, 0x0370CC, common, uint16_t(uint8_t*))                                     \
    X(FerroxBoss_StateSmash1, 0x0370FE, common, uint16_t(uint8_t*))                                      \
    X(FerroxBoss_StateFollow2, 0x03713C, common, uint16_t(uint8_t*))                                     \
    X(FerroxBoss_StateFollow2Run, 0x037180, common, uint16_t(uint8_t*))                                  \
    X(FerroxBoss_StateHold2, 0x037210, common, uint16_t(uint8_t*))                                       \
    X(FerroxBoss_StateHold2Run, 0x03725A, common, uint16_t(uint8_t*))                                    \
    X(FerroxBoss_StatePursue2, 0x03738C, common, uint16_t(uint8_t*))                                     \
    X(FerroxBoss_StateSmash2, 0x0373BE, common, uint16_t(uint8_t*))                                      \
    X(FerroxBoss_StateSmash2b, 0x0373FE, common, uint16_t(uint8_t*))                                     \
    X(FerroxBoss_StateFollow3, 0x03742E, common, uint16_t(uint8_t*))                                     \
    X(FerroxBoss_StateFollow3Run, 0x037472, common, uint16_t(uint8_t*))                                  \
    X(FerroxBoss_StateFollow3Again, 0x03750A, common, uint16_t(uint8_t*))                                \
    X(FerroxBoss_StateHold3, 0x03755A, common, uint16_t(uint8_t*))                                       \
    X(FerroxBoss_StateHold3Run, 0x0375A4, common, uint16_t(uint8_t*))                                    \
    X(FerroxBoss_StateApproach, 0x0376C2, common, uint16_t(uint8_t*))                                    \
    X(FerroxBoss_StateSmashFinal, 0x037700, common, uint16_t(uint8_t*))                                  \
    X(FerroxBoss_StateEnterFinal, 0x037772, common, uint16_t(uint8_t*))                                  \
    X(FerroxBoss_StateLockFinal, 0x0377D6, common, uint16_t(uint8_t*))                                   \
    X(FerroxBoss_StateFinal, 0x03781C, common, uint16_t(uint8_t*))                                       \
    X(FerroxBoss_StateFinalRun, 0x03784E, common, uint16_t(uint8_t*))                                    \
    X(FerroxBoss_StateFire, 0x0378A8, common, uint16_t(uint8_t*))                                        \
    X(FerroxBoss_StateAim, 0x037924, common, uint16_t(uint8_t*))                                         \
    X(FerroxBoss_StateRelease, 0x03795E, common, uint16_t(uint8_t*))                                     \
    X(FerroxBoss_StateTumble, 0x03799C, common, uint16_t(uint8_t*))                                      \
    X(FerroxBoss_StateSeated, 0x0379CA, common, uint16_t(uint8_t*))                                      \
    X(FerroxBoss_StateSeatedPose, 0x037A00, common, uint16_t(uint8_t*))                                 
// Declares every name in the list for the other Ferrox files. The defeat stores
// FerroxBoss_StateTumble and FerroxBoss_StateSeated into the boss's state routine with
// zn::store_fn32, FerroxBoss_StateSeated hands FerroxBoss_StateSeatedPose to next_state, and the
// rubble burst wraps FerroxBoss_RubbleStep with zn::fn_value and routine_cell before giving it to
// Timer_Add. The bodies carry the same names with a _body suffix, so removing or renaming an entry
// touches each of those uses.
ZN_DECLARE_ROUTINES(FERROX_BOSS_ROUTINES)
