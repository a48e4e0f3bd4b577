// The Hornet: a flying insect that hangs in the air, turns to the nearest
// player and fires bursts of gauss bullets.  Placed in a level it swings
// along an arch beside its home; spawned by a Skarrow wave it drops in,
// flies the route of its type and, when its lifetime ends, climbs out of
// the view.  Beside it its bullet, a small straight-flying object.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is hornet_table.cpp, the records and
// cartridge places hornet_data.h.
#pragma once

#include "runtime/routine_list.h"

#define HORNET_ROUTINES(X)                                                                           \
    /* The flight routines kept in +148 (hornet_flight.cpp) */                                      \
    X(Hornet_MoveSwing, 0x1364CA, common, void(uint8_t*))                                            \
    X(Hornet_MoveStart, 0x136584, common, void(uint8_t*))                                            \
    X(Hornet_PathStep, 0x136598, common, void(uint8_t*))                                             \
    X(Hornet_MoveFree, 0x136642, common, void(uint8_t*))                                             \
    X(Hornet_MoveBounce, 0x1366A2, common, void(uint8_t*))                                           \
    X(Hornet_MoveAway, 0x13679A, common, void(uint8_t*))                                             \
    X(Hornet_StartLeave, 0x136816, common, void(uint8_t*))                                           \
    X(Hornet_RiseA, 0x136880, common, void(uint8_t*))                                                \
    X(Hornet_PauseA, 0x1368F4, common, void(uint8_t*))                                               \
    X(Hornet_DiveA, 0x13695C, common, void(uint8_t*))                                                \
    X(Hornet_DiveAgainB, 0x136992, common, void(uint8_t*))                                           \
    X(Hornet_PauseLowB, 0x1369C8, common, void(uint8_t*))                                            \
    X(Hornet_RiseB, 0x136A32, common, void(uint8_t*))                                                \
    X(Hornet_PauseB, 0x136AA6, common, void(uint8_t*))                                               \
    X(Hornet_DiveB, 0x136B0E, common, void(uint8_t*))                                                \
    /* The class, its creation, firing cycle and destruction (hornet.cpp) */                        \
    X(Hornet_Size, 0x1364B4, common, uint32_t())                                                     \
    X(Hornet_Nop, 0x1364C2, common, void())                                                          \
    X(Hornet_StateWait, 0x136B44, common, uint16_t(uint8_t*))                                        \
    X(Hornet_StateAim, 0x136B84, common, uint16_t(uint8_t*))                                         \
    X(Hornet_StateShoot, 0x136BD4, common, uint16_t(uint8_t*))                                       \
    X(Hornet_StateFire, 0x136C28, common, uint16_t(uint8_t*))                                        \
    X(Hornet_StateReload, 0x136CCA, common, uint16_t(uint8_t*))                                      \
    X(Hornet_StateDrop, 0x136D1A, common, uint16_t(uint8_t*))                                        \
    X(Hornet_StateArrive, 0x136D44, common, uint16_t(uint8_t*))                                      \
    X(Hornet_StateRoute, 0x136D86, common, uint16_t(uint8_t*))                                       \
    X(Hornet_Empty, 0x136E3A, common, void(uint8_t*))                                                \
    X(Hornet_LevelEnd, 0x136E50, common, void())                                                     \
    X(Hornet_LevelInit, 0x136E5C, common, void())                                                    \
    X(Hornet_Create, 0x136E7C, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(Hornet_Move, 0x13707A, common, void(uint8_t*))                                                 \
    X(Hornet_Task, 0x13709E, common, void(uint8_t*))                                                 \
    X(Hornet_Destroyed, 0x1370E8, common, void(uint8_t*))                                            \
    X(Hornet_Spawn, 0x137142, common, uint8_t*(int32_t, int32_t, uint8_t*, uint16_t))                \
    /* The bullet (hornet_bullet.cpp) */                                                            \
    X(HornetBullet_Size, 0x137340, common, uint32_t())                                               \
    X(HornetBullet_Nop, 0x13734E, common, void())                                                    \
    X(HornetBullet_LevelEnd, 0x137356, common, void())                                               \
    X(HornetBullet_LevelInit, 0x137362, common, void())                                              \
    X(HornetBullet_Create, 0x137382, common, void(uint8_t*, int32_t, int32_t, uint8_t*))             \
    X(HornetBullet_Update, 0x13745E, common, void(uint8_t*))                                         \
    X(HornetBullet_Draw, 0x1375DA, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(HORNET_ROUTINES)
