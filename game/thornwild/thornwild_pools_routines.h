// The Thornwild classes whose small things are pools instead of objects:
// the launcher (up to four shots kept in its own record, moved, tested
// and drawn by its draw routine) and the spore mines (no objects at all:
// elements of a heap pool of 20 that one engine timer runs and one draw
// node draws).
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: launcher.cpp, spore_mines.cpp;
// the table is thornwild_pools_table.cpp, the cartridge places
// thornwild_pools_data.h.
#pragma once

#include "runtime/routine_list.h"

#define THORNWILD_POOLS_ROUTINES(X)                                                                  \
    X(Launcher_Size, 0x0BE7DA, common, uint32_t())                                                   \
    X(Launcher_ClearShots, 0x0BE7E8, common, void(uint8_t*))                                         \
    X(Launcher_AddShot, 0x0BE814, common, void(uint8_t*, int16_t))                                   \
    X(Launcher_Start, 0x0BE872, common, uint16_t(uint8_t*))                                          \
    X(Launcher_Rest, 0x0BE896, common, uint16_t(uint8_t*))                                           \
    X(Launcher_Open, 0x0BE8EE, common, uint16_t(uint8_t*))                                           \
    X(Launcher_Fire, 0x0BE946, common, uint16_t(uint8_t*))                                           \
    X(Launcher_Nop1, 0x0BE99C, common, void(uint32_t))                                               \
    X(Launcher_LevelInit, 0x0BE9A4, common, void(uint32_t))                                          \
    X(Launcher_Nop2, 0x0BE9E2, common, void(uint32_t))                                               \
    X(Launcher_ShotHitsPlayer, 0x0BE9F8, common, uint8_t(uint8_t*, int16_t, int16_t, int16_t))       \
    X(Launcher_Draw, 0x0BEA74, common, void(uint8_t*))                                               \
    X(Launcher_Create, 0x0BEC6A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(SporeMine_Size, 0x0BED84, common, uint32_t())                                                  \
    X(SporeMine_Nop1, 0x0BED92, common, void(uint32_t))                                              \
    X(SporeMine_Nop2, 0x0BEDA8, common, void(uint32_t))                                              \
    X(SporeMine_LevelInit, 0x0BEDB0, common, void())                                                 \
    X(SporeMine_Create, 0x0BEDD2, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(SporeMine_PoolInit, 0x0BEE38, common, void())                                                  \
    X(SporeMine_PoolRemove, 0x0BEED0, common, void(uint8_t*))                                        \
    X(SporeMine_PoolUpdate, 0x0BEF12, common, void())                                                \
    X(SporeMine_PoolDraw, 0x0BF050, common, void())                                                  \
    X(SporeMine_PoolAdd, 0x0BF106, common, uint8_t*(uint8_t*))                                       \
    X(SporeMine_SpawnFromRecord, 0x0BF186, common, uint32_t(uint32_t, uint8_t*))                     \
    X(SporeMine_Arm, 0x0BF1C2, common, void(uint8_t*))                                               \
    X(SporeMine_FindTarget, 0x0BF1FA, common, void(uint8_t*))                                        \
    X(SporeMine_Watch, 0x0BF234, common, void(uint8_t*))                                             \
    X(SporeMine_Tick1, 0x0BF2B2, common, void(uint8_t*))                                             \
    X(SporeMine_Tick2, 0x0BF2FC, common, void(uint8_t*))                                             \
    X(SporeMine_Tick3, 0x0BF346, common, void(uint8_t*))                                             \
    X(SporeMine_Tick4, 0x0BF390, common, void(uint8_t*))                                             \
    X(SporeMine_Explode, 0x0BF3DA, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(THORNWILD_POOLS_ROUTINES)
