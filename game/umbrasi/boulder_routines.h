// The boulders of Umbrasi B2: the falling boulder that bounces down through
// the floors, sinking a layer on ordinary floors and breaking the blocks of
// breakable ones, and shatters into three pieces when hit; with the pool of
// rubble sprites its class sets up.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: boulder.cpp; the table is
// boulder_table.cpp, the cartridge places boulder_data.h.
#pragma once

#include "runtime/routine_list.h"

#define BOULDER_ROUTINES(X)                                                                          \
    X(Boulder_Size, 0x05AD20, common, uint32_t())                                                    \
    X(Boulder_PickLayer, 0x05AD2E, common, void(uint8_t*))                                           \
    X(Boulder_SetupPieces, 0x05AE10, common, void(uint8_t*))                                         \
    X(Boulder_Rain, 0x05AED2, common, void(int32_t))                                                 \
    X(Boulder_InitDebrisPool, 0x05B016, common, void(uint8_t*))                                      \
    X(Boulder_DebrisAlloc, 0x05B058, common, uint8_t*())                                             \
    X(Boulder_DebrisFree, 0x05B08E, common, void(uint8_t*))                                          \
    X(Boulder_UpdateDebris, 0x05B0C8, common, void())                                                \
    X(Boulder_DebrisBurst, 0x05B322, common, void(int16_t, int16_t, int16_t))                        \
    X(Boulder_StateHeld, 0x05B58E, common, uint16_t(uint8_t*))                                       \
    X(Boulder_StartHeld, 0x05B5D4, common, uint16_t(uint8_t*))                                       \
    X(Boulder_StartFalling, 0x05B614, common, uint16_t(uint8_t*))                                    \
    X(Boulder_StateBounce, 0x05B65A, common, uint16_t(uint8_t*))                                     \
    X(Boulder_StatePieces, 0x05B98C, common, uint16_t(uint8_t*))                                     \
    X(Boulder_Shatter, 0x05BAAC, common, uint16_t(uint8_t*))                                         \
    X(Boulder_Nop, 0x05BB06, common, void(uint32_t))                                                 \
    X(Boulder_LevelInit, 0x05BB0E, common, void(uint32_t))                                           \
    X(Boulder_Deactivate, 0x05BB86, common, void(uint8_t*))                                          \
    X(Boulder_Expire, 0x05BBA4, common, void(uint8_t*))                                              \
    X(Boulder_FrameStep, 0x05BBC2, common, void(uint8_t*))                                           \
    X(Boulder_Move, 0x05BC9C, common, void(uint8_t*, uint16_t))                                      \
    X(Boulder_Hurt, 0x05BD34, common, uint32_t(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(Boulder_Draw, 0x05BD92, common, void(uint8_t*))                                                \
    X(Boulder_Init, 0x05BF4A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                    \
    X(Boulder_Spawn, 0x05C07C, common, uint8_t*(int32_t, int32_t, int16_t))
ZN_DECLARE_ROUTINES(BOULDER_ROUTINES)
