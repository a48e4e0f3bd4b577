// The object classes of Umbrasi A1: the shutter door that drops in front of
// an approaching player, blocks the way and breaks into fragments, and the
// rolling discs, whose bands of the background plane roll sideways through
// per-line scrolling and hurt the players they touch, with the levers'
// reversal of the bands.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: umbrasi_door.cpp and
// rolling_disc.cpp; the table is
// umbrasi_objects_table.cpp, the cartridge places umbrasi_objects_data.h.
#pragma once

#include "runtime/routine_list.h"

#define UMBRASI_OBJECTS_ROUTINES(X)                                                                  \
    /* The shutter door (umbrasi_door.cpp) */                                                        \
    X(UmbrasiDoor_Size, 0x039D16, common, uint32_t())                                                \
    X(UmbrasiDoor_SegHook, 0x039D24, common, uint16_t(uint16_t, uint8_t*, uint8_t*, uint8_t*))       \
    X(UmbrasiDoor_InitFragments, 0x039DBA, common, void(uint8_t*, uint16_t, int32_t, int32_t, uint16_t)) \
    X(UmbrasiDoor_DrawFragments, 0x039E94, common, void(uint8_t*, uint16_t, uint16_t))               \
    X(UmbrasiDoor_PlayerClear, 0x039F80, common, uint16_t(uint8_t*, uint8_t*))                       \
    X(UmbrasiDoor_StateReset, 0x03A01C, common, uint16_t(uint8_t*))                                  \
    X(UmbrasiDoor_StateWait, 0x03A05A, common, uint16_t(uint8_t*))                                   \
    X(UmbrasiDoor_StateStartDrop, 0x03A0AA, common, uint16_t(uint8_t*))                              \
    X(UmbrasiDoor_StateDrop, 0x03A11A, common, uint16_t(uint8_t*))                                   \
    X(UmbrasiDoor_StateClosed, 0x03A156, common, uint16_t(uint8_t*))                                 \
    X(UmbrasiDoor_StateBreak, 0x03A172, common, uint16_t(uint8_t*))                                  \
    X(UmbrasiDoor_StateBroken, 0x03A210, common, uint16_t(uint8_t*))                                 \
    X(UmbrasiDoor_StateRearm, 0x03A246, common, uint16_t(uint8_t*))                                  \
    X(UmbrasiDoor_Nop, 0x03A29E, common, void(uint32_t))                                             \
    X(UmbrasiDoor_LevelInit, 0x03A2A6, common, void(uint32_t))                                       \
    X(UmbrasiDoor_DrawShutter, 0x03A2F4, common, void(uint8_t*))                                     \
    X(UmbrasiDoor_Draw, 0x03A4EE, common, void(uint8_t*))                                            \
    X(UmbrasiDoor_Hurt, 0x03A5BE, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(UmbrasiDoor_InStartWindow, 0x03A632, common, uint8_t(uint8_t*))                                \
    X(UmbrasiDoor_OutOfWindow, 0x03A69A, common, uint8_t(uint8_t*))                                  \
    X(UmbrasiDoor_Nop2, 0x03A714, common, void(uint8_t*))                                            \
    X(UmbrasiDoor_Init, 0x03A72A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    /* The rolling discs and their bands (rolling_disc.cpp) */                                       \
    X(RollingDisc_Size, 0x03A86C, common, uint32_t())                                                \
    X(RollingDisc_StateIdle, 0x03A87A, common, void(uint8_t*))                                       \
    X(RollingDisc_ScrollBands, 0x03A882, common, void())                                             \
    X(RollingDisc_ReverseBands, 0x03ABCE, common, void(int16_t))                                     \
    X(RollingDisc_Nop, 0x03AC36, common, void(uint32_t))                                             \
    X(RollingDisc_BuildBands, 0x03AC3E, common, void(uint32_t))                                      \
    X(RollingDisc_Init, 0x03AD14, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(RollingDisc_Tick, 0x03ADC2, common, void(uint8_t*))                                            \
    X(RollingDisc_Move, 0x03ADEE, common, void(uint8_t*, uint16_t))                                  \
    X(RollingDisc_Nop2, 0x03AE14, common, void(uint8_t*))                                            \
    X(RollingDisc_Nop3, 0x03AE1C, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(UMBRASI_OBJECTS_ROUTINES)
