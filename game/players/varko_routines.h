// Varko, a climbing character: his create, pose and healing, the dive, the
// lunge and leap, the crouch, and his climbing (single steps up and down a
// wall, hand over hand under an overhead segment, the passes between the
// two).
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: varko.cpp (class operations, dive,
// lunge, leap, crouch) and varko_climbing.cpp; the table and the addresses
// his states store varko_table.cpp; his cartridge places varko_data.h.
#pragma once

#include "runtime/routine_list.h"

#define VARKO_ROUTINES(X)                                                                            \
    X(Varko_Size, 0x196552, common, uint32_t())                                                      \
    X(Varko_AirPose, 0x196560, common, void(uint8_t*))                                               \
    /* Climbing (varko_climbing.cpp) */                                                              \
    X(Varko_WallToBar, 0x1965D2, common, uint16_t(uint8_t*))                                         \
    X(Varko_BarToWall, 0x196686, common, uint16_t(uint8_t*))                                         \
    X(Varko_ClimbStep, 0x19673A, common, uint16_t(uint8_t*))                                         \
    X(Varko_BarTurn, 0x1968D2, common, uint16_t(uint8_t*))                                           \
    X(Varko_WallHang, 0x1969C2, common, uint16_t(uint8_t*))                                          \
    X(Varko_BarMove, 0x196C82, common, uint16_t(uint8_t*))                                           \
    X(Varko_WallSettle, 0x196E64, common, uint16_t(uint8_t*))                                        \
    X(Varko_BarHang, 0x196F70, common, uint16_t(uint8_t*))                                           \
    X(Varko_Grab, 0x197116, common, uint16_t(uint8_t*))                                              \
    /* Dive, lunge and leap, crouch, class operations (varko.cpp) */                                 \
    X(Varko_DiveEnd, 0x1972B8, common, uint16_t(uint8_t*))                                           \
    X(Varko_Dive, 0x197348, common, uint16_t(uint8_t*))                                              \
    X(Varko_DiveStart, 0x197412, common, uint16_t(uint8_t*))                                         \
    X(Varko_LungeEnd, 0x197498, common, uint16_t(uint8_t*))                                          \
    X(Varko_Lunge, 0x1974EE, common, uint16_t(uint8_t*))                                             \
    X(Varko_LungeStart, 0x1975E6, common, uint16_t(uint8_t*))                                        \
    X(Varko_Leap, 0x19767C, common, uint16_t(uint8_t*))                                              \
    X(Varko_LeapStart, 0x1976D2, common, uint16_t(uint8_t*))                                         \
    X(Varko_Crouch, 0x19777E, common, uint16_t(uint8_t*))                                            \
    X(Varko_CrouchStart, 0x1979A4, common, uint16_t(uint8_t*))                                       \
    X(Varko_Update, 0x197A3C, common, void(uint8_t*))                                                \
    X(Varko_Create, 0x197ACA, common, uint16_t(uint8_t*, int32_t, int32_t, uint32_t))                \
    X(Varko_SetPose, 0x197B96, common, void(uint8_t*, uint16_t))                                     \
    X(Varko_FrameTable, 0x197C22, common, uint32_t())                                                \
    X(Varko_SelectFrame, 0x197C32, common, uint16_t())                                               \
    X(Varko_Empty, 0x197C3C, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(VARKO_ROUTINES)
