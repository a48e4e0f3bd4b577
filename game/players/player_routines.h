// The player objects: the Player class every playable character is built
// on (create, start-record set-up, into and out of play, the per-frame
// routine and the movement step, the default slot routines), the leash
// that keeps the players within one view with its fall-behind and rejoin,
// the look-up pose, the drawing, and the Climber class with the queries
// that tell which character a player is and how it climbs.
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
    X(Player_NothingD, 0x1F221E, common, void(uint8_t*))                                             \
    /* The leash, fall-behind and rejoin, look-up and movement helpers (player_leash.cpp) */        \
    X(Player_KeepNearPartners, 0x1F0582, common, uint8_t(uint8_t*))                                  \
    X(Player_SetCoordPinned, 0x1F0542, common, void(uint8_t*, uint8_t*, int32_t, uint32_t))           \
    X(Player_PushTowardPartner, 0x1F049E, common, uint8_t(uint8_t*))                                 \
    X(Player_StateFellBehindStart, 0x1F0998, common, uint16_t(uint8_t*))                             \
    X(Player_StateFellBehind, 0x1F0930, common, uint16_t(uint8_t*))                                  \
    X(Player_StateRejoin, 0x1F0834, common, uint16_t(uint8_t*))                                      \
    X(Player_CanRejoinBeside, 0x1F07CA, common, uint8_t(uint8_t*, uint8_t*))                         \
    X(Player_LandOnSavedSeg, 0x1F074E, common, uint16_t(uint8_t*))                                   \
    X(Player_SaveSafeSpot, 0x1F1504, common, void(uint8_t*))                                         \
    X(Player_LookUp, 0x1F0A48, common, uint16_t(uint8_t*))                                           \
    X(Player_StateLookUp, 0x1F09D6, common, uint16_t(uint8_t*))                                      \
    X(Player_SetRunAccel, 0x1F1372, common, void(uint8_t*, int16_t, int16_t, uint16_t))              \
    X(Player_AboveSegTop, 0x1F13D0, common, uint8_t(uint8_t*, int16_t, uint8_t*))                    \
    X(Player_BelowSegBottom, 0x1F1424, common, uint8_t(uint8_t*, int16_t, uint8_t*))                 \
    X(Player_PastSegEnd, 0x1F1478, common, uint8_t(uint8_t*, int16_t, uint8_t*))                     \
    /* Drawing (player_draw.cpp) */                                                                 \
    X(Player_Draw, 0x1F1A2E, common, void(uint8_t*))                                                 \
    X(Player_UploadFrameTiles, 0x1F196E, common, void(uint8_t*))                                     \
    /* The Climber class and the climb queries (climber.cpp) */                                     \
    X(Climber_Size, 0x1F3CD6, common, uint32_t())                                                    \
    X(Climber_Create, 0x1F3CE4, common, void(uint8_t*, int32_t, int32_t, uint32_t))                  \
    X(Climber_Noop1, 0x1F3D20, common, void(uint8_t*))                                               \
    X(Climber_SaveSafeSpot, 0x1F3D36, common, void(uint8_t*))                                        \
    X(Climber_SegClimbMode, 0x1F3DB4, common, uint16_t(uint8_t*, uint8_t*))                          \
    X(Climber_TryGrab, 0x1F3EC0, common, uint8_t(uint8_t*))                                          \
    X(Climber_Noop2, 0x1F4136, common, void())                                                       \
    X(Climber_Rejoin, 0x1F413E, common, uint16_t(uint8_t*))                                          \
    X(Player_IsClimber, 0x1F41C2, common, uint8_t(uint8_t*))                                         \
    X(Player_IsPorvineVarko, 0x1F4208, common, uint8_t(uint8_t*))                                    \
    X(Player_IsBrunokMindra, 0x1F423A, common, uint8_t(uint8_t*))                                    \
    X(Player_IsPorvineVarko2, 0x1F426C, common, uint8_t(uint8_t*))                                   \
    X(Player_ClimbMode, 0x1F429E, common, uint16_t(uint8_t*))                                        \
    X(Player_ClimbModePorvineVarko, 0x1F42D0, common, uint16_t(uint8_t*))                            \
    X(Player_ClimbModeBrunokMindra, 0x1F4302, common, uint16_t(uint8_t*))                            \
    X(Player_ClimbSegInView, 0x1F4334, common, uint8_t(uint8_t*))
ZN_DECLARE_ROUTINES(PLAYER_ROUTINES)
