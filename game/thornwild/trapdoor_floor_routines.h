// The trapdoor floor of Thornwild A2 and A3: a stretch of floor (a type-19
// segment and the map blocks along it) that dips under a rider, springs
// back, opens to drop everyone on it (telling the territory leapers there)
// and closes again.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: trapdoor_floor.cpp; the table is
// trapdoor_floor_table.cpp, the cartridge places trapdoor_floor_data.h.
#pragma once

#include "runtime/routine_list.h"

#define TRAPDOOR_FLOOR_ROUTINES(X)                                                                   \
    X(TrapdoorFloor_Size, 0x0AD9E6, common, uint32_t())                                              \
    X(TrapdoorFloor_Nop, 0x0AD9F4, common, void())                                                   \
    X(TrapdoorFloor_Nop1, 0x0AD9FC, common, void(uint8_t*))                                          \
    X(TrapdoorFloor_Stub, 0x0ADA12, common, void())                                                  \
    X(TrapdoorFloor_Init, 0x0ADA1E, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(TrapdoorFloor_SetBlocks, 0x0ADB1A, common, void(uint8_t*, uint16_t))                           \
    X(TrapdoorFloor_Start, 0x0ADB7E, common, uint16_t(uint8_t*))                                     \
    X(TrapdoorFloor_Arm, 0x0ADBBE, common, uint16_t(uint8_t*))                                       \
    X(TrapdoorFloor_WaitRider, 0x0ADBE8, common, uint16_t(uint8_t*))                                 \
    X(TrapdoorFloor_Dip, 0x0ADC26, common, uint16_t(uint8_t*))                                       \
    X(TrapdoorFloor_Rise, 0x0ADCD8, common, uint16_t(uint8_t*))                                      \
    X(TrapdoorFloor_Open, 0x0ADD8A, common, uint16_t(uint8_t*))                                      \
    X(TrapdoorFloor_Gape, 0x0ADE06, common, uint16_t(uint8_t*))                                      \
    X(TrapdoorFloor_Closing, 0x0ADE40, common, uint16_t(uint8_t*))                                   \
    X(TrapdoorFloor_Close, 0x0ADE7A, common, uint16_t(uint8_t*))
ZN_DECLARE_ROUTINES(TRAPDOOR_FLOOR_ROUTINES)
