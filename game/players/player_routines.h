// The player objects: the Player class every playable character is built
// on (create, start-record set-up, into and out of play, the per-frame
// routine and the movement step, the default slot routines).
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is player_table.cpp, the records and
// cartridge places player_data.h.
#pragma once

#include "runtime/routine_list.h"

#define PLAYER_ROUTINES(X)                                                                           \
    /* The Player class (player_core.cpp) */                                                        \
    X(Player_Size, 0x1F00E8, common, uint32_t())                                                     \
    X(Player_Create, 0x1F2234, common, void(uint8_t*, int32_t, int32_t, uint32_t))                   \
    X(Player_SetupStartRec, 0x1F21C0, common, void(uint8_t*, uint8_t*))                              \
    X(Player_Activate, 0x1F1CD4, common, void(uint8_t*))                                             \
    X(Player_Deactivate, 0x1F1C06, common, void(uint8_t*))                                           \
    X(Player_Frame, 0x1F1644, common, void(uint8_t*))                                                \
    X(Player_Move, 0x1F153A, common, void(uint8_t*, uint16_t))                                       \
    /* The default slot routines of the class records (player_core.cpp) */                          \
    X(Player_EnterReady, 0x1F01FE, common, uint16_t(uint8_t*))                                       \
    X(Player_EnterReadyB, 0x1F022C, common, uint16_t(uint8_t*))                                      \
    X(Player_EnterReadyC, 0x1F02C8, common, uint16_t(uint8_t*))                                      \
    X(Player_EnterReadyAfterSlot138, 0x1F0250, common, uint16_t(uint8_t*))                           \
    X(Player_GotoSlot198, 0x1F0280, common, uint16_t(uint8_t*))                                      \
    X(Player_GotoSlot198B, 0x1F02A4, common, uint16_t(uint8_t*))                                     \
    X(Player_GotoSlot222, 0x1F02EC, common, uint16_t(uint8_t*))                                      \
    X(Player_GotoSlot222B, 0x1F0310, common, uint16_t(uint8_t*))                                     \
    X(Player_ReturnFalse, 0x1F01F4, common, uint8_t())                                               \
    X(Player_ReturnFalseB, 0x1F0222, common, uint8_t())                                              \
    X(Player_ReturnFalseC, 0x1F1DE2, common, uint8_t())                                              \
    X(Player_Nothing, 0x1F20D0, common, void())                                                      \
    X(Player_NothingB, 0x1F220E, common, void())                                                     \
    X(Player_NothingC, 0x1F2216, common, void())                                                     \
    X(Player_NothingD, 0x1F221E, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(PLAYER_ROUTINES)
