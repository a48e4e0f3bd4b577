// Mindra, playable character 4: a climbing character who shares Brunok's
// wall grab, hang and kick and his crouch, and adds a two-hit slash combo,
// a low slide with a kick, two strikes and an air dash with stronger forms
// above full health, and attack kinds kept for her effect objects.  Most
// routines are states run by the player's frame routine from +92; the
// rest are class operations of her record.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: mindra.cpp; the table
// mindra_table.cpp; the places they read mindra_data.h.
#pragma once

#include "runtime/routine_list.h"

#define MINDRA_ROUTINES(X)                                                                           \
    X(Mindra_Size, 0x1B9060, common, uint32_t())                                                     \
    X(Mindra_AirPose, 0x1B906E, common, void(uint8_t*))                                              \
    X(Mindra_SlashTwo, 0x1B90E0, common, uint16_t(uint8_t*))                                         \
    X(Mindra_SlashWindow, 0x1B9198, common, uint16_t(uint8_t*))                                      \
    X(Mindra_SlashStart, 0x1B9248, common, uint16_t(uint8_t*))                                       \
    X(Mindra_Slide, 0x1B92C0, common, uint16_t(uint8_t*))                                            \
    X(Mindra_Crouch, 0x1B947C, common, uint16_t(uint8_t*))                                           \
    X(Mindra_CrouchStart, 0x1B976C, common, uint16_t(uint8_t*))                                      \
    X(Mindra_WallKick, 0x1B9800, common, uint16_t(uint8_t*))                                         \
    X(Mindra_WallGrab, 0x1B9896, common, uint16_t(uint8_t*))                                         \
    X(Mindra_WallHang, 0x1B99C2, common, uint16_t(uint8_t*))                                         \
    X(Mindra_AirDash, 0x1B9B02, common, uint16_t(uint8_t*))                                          \
    X(Mindra_AirDashStart, 0x1B9B6E, common, uint16_t(uint8_t*))                                     \
    X(Mindra_StrikeOne, 0x1B9C40, common, uint16_t(uint8_t*))                                        \
    X(Mindra_StrikeTwo, 0x1B9CC2, common, uint16_t(uint8_t*))                                        \
    X(Mindra_EnterSlot222, 0x1B9D44, common, uint16_t(uint8_t*))                                     \
    X(Mindra_Create, 0x1B9D68, common, void(uint8_t*, int32_t, int32_t, uint32_t))                   \
    X(Mindra_SetPose, 0x1B9E78, common, void(uint8_t*, uint16_t))                                    \
    X(Mindra_AttackHit, 0x1B9F1E, common, void(uint8_t*, uint8_t*, uint8_t, uint8_t, int16_t, int16_t)) \
    X(Mindra_FrameExtras, 0x1B9FE8, common, void(uint8_t*))                                          \
    X(Mindra_FrameTable, 0x1BA006, common, uint32_t())                                               \
    X(Mindra_SelectFrame, 0x1BA016, common, uint16_t())
ZN_DECLARE_ROUTINES(MINDRA_ROUTINES)
