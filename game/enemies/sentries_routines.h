// The sentries: shared enemies that the levels of several worlds place to
// guard a stretch of level.  The segment eraser (an invisible box that frees
// the collision segments inside it when it is expired), the maintenance
// robot that rides a floor, wall or ceiling and fires short-lived blasts,
// the mines (a pool of light slots outside the object table, one timer and
// one draw node for all of them) and the ninja, which jumps about its range
// by behaviour lists and lands through its own push-out against segments.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is sentries_table.cpp, the records and
// cartridge places sentries_data.h.
#pragma once

#include "runtime/routine_list.h"

#define SENTRIES_ROUTINES(X)                                                                         \
    /* The segment eraser (seg_eraser.cpp) */                                                       \
    X(SegEraser_Size, 0x13884A, common, uint32_t())                                                  \
    X(SegEraser_Setup, 0x138858, common, void())                                                     \
    X(SegEraser_Create, 0x138864, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(SegEraser_Nop1, 0x1388F8, common, void())                                                      \
    X(SegEraser_Nop2, 0x138900, common, void())                                                      \
    X(SegEraser_SetOutOfPlay, 0x138908, common, void(uint8_t*))                                      \
    X(SegEraser_Erase, 0x13891A, common, void(uint8_t*))                                             \
    X(SegEraser_ExpireAll, 0x138968, common, void())                                                 \
    X(SegEraser_Nop3, 0x1389C2, common, void())                                                      \
    /* The maintenance robot's blast (maint_robot.cpp) */                                           \
    X(MaintRobotBlast_Size, 0x138A46, common, uint32_t())                                            \
    X(MaintRobotBlast_Create, 0x138A54, common, void(uint8_t*, int32_t, int32_t, uint8_t*))          \
    X(MaintRobotBlast_Update, 0x138AD4, common, void(uint8_t*))                                      \
    /* The maintenance robot (maint_robot.cpp) */                                                   \
    X(MaintRobot_Size, 0x138B42, common, uint32_t())                                                 \
    X(MaintRobot_Setup, 0x138B50, common, void())                                                    \
    X(MaintRobot_Create, 0x138B5C, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(MaintRobot_Fire, 0x138CD6, common, uint16_t(uint8_t*))                                         \
    X(MaintRobot_InFireZone, 0x138DA8, common, uint8_t(uint8_t*, uint8_t*))                          \
    X(MaintRobot_StartFire, 0x138EA2, common, uint16_t(uint8_t*))                                    \
    X(MaintRobot_Halt, 0x138EDC, common, uint16_t(uint8_t*))                                         \
    X(MaintRobot_Chase, 0x138F1E, common, uint16_t(uint8_t*))                                        \
    X(MaintRobot_Patrol, 0x1390BA, common, uint16_t(uint8_t*))                                       \
    X(MaintRobot_Resume, 0x139108, common, uint16_t(uint8_t*))                                       \
    X(MaintRobot_Nop1, 0x139162, common, void(uint8_t*))                                             \
    X(MaintRobot_Nop2, 0x139178, common, void())                                                     \
    /* The mine pool (mine_pool.cpp) */                                                             \
    X(Mine_Size, 0x13A736, common, uint32_t())                                                       \
    X(Mine_Nop1, 0x13A744, common, void(uint8_t*))                                                   \
    X(Mine_Nop2, 0x13A75A, common, void(uint8_t*))                                                   \
    X(Mine_Setup, 0x13A762, common, void())                                                          \
    X(Mine_Create, 0x13A784, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                     \
    X(MinePool_Init, 0x13A7EA, common, void())                                                       \
    X(MinePool_Remove, 0x13A882, common, void(uint8_t*))                                             \
    X(MinePool_Update, 0x13A8C4, common, void())                                                     \
    X(MinePool_Draw, 0x13AA02, common, void())                                                       \
    X(MinePool_Add, 0x13AB12, common, uint8_t*(uint8_t*))                                            \
    X(MinePool_SpawnFromRecord, 0x13AB92, common, uint32_t(uint32_t, uint8_t*))                      \
    /* The mine states (mine_states.cpp) */                                                         \
    X(Mine_Arm, 0x13ABCE, common, void(uint8_t*))                                                    \
    X(Mine_PickTarget, 0x13AC06, common, void(uint8_t*))                                             \
    X(Mine_Watch, 0x13AC40, common, void(uint8_t*))                                                  \
    X(Mine_Trigger, 0x13ACBE, common, void(uint8_t*))                                                \
    X(Mine_Count1, 0x13ACF8, common, void(uint8_t*))                                                 \
    X(Mine_Count2, 0x13AD32, common, void(uint8_t*))                                                 \
    X(Mine_Count3, 0x13AD6C, common, void(uint8_t*))                                                 \
    X(Mine_Explode, 0x13ADA6, common, void(uint8_t*))                                                \
    /* The ninja's movement and push-out (ninja_move.cpp) */                                        \
    X(Ninja_FindSegInBox, 0x13CE68, common,                                                          \
      uint8_t*(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t))             \
    X(Ninja_Collide, 0x13CF6A, common, void(uint8_t*, int16_t, int16_t))                             \
    X(Ninja_Move, 0x13D1CE, common, void(uint8_t*, int16_t))                                         \
    /* The ninja (ninja.cpp) */                                                                     \
    X(Ninja_Size, 0x13CC14, common, uint32_t())                                                      \
    X(Ninja_Nop1, 0x13CC22, common, void(uint8_t*))                                                  \
    X(Ninja_Setup, 0x13CC2E, common, void())                                                         \
    X(Ninja_SetRange, 0x13CC3A, common, void(uint8_t*, int16_t, uint8_t*, uint8_t*))                 \
    X(Ninja_Create, 0x13CC90, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                    \
    X(Ninja_Deactivate, 0x13D260, common, void(uint8_t*))                                            \
    X(Ninja_NextState, 0x13D2A0, common, uint16_t(uint8_t*))                                         \
    X(Ninja_StartListB, 0x13D2F4, common, uint16_t(uint8_t*))                                        \
    X(Ninja_Jump, 0x13D344, common, uint16_t(uint8_t*))                                              \
    X(Ninja_Leap, 0x13D424, common, uint16_t(uint8_t*))                                              \
    X(Ninja_Airborne, 0x13D46A, common, uint16_t(uint8_t*))                                          \
    X(Ninja_Strike, 0x13D4FE, common, uint16_t(uint8_t*))                                            \
    X(Ninja_CheckJumps, 0x13D574, common, uint16_t(uint8_t*))                                        \
    X(Ninja_FacePlayer, 0x13D60C, common, uint16_t(uint8_t*))                                        \
    X(Ninja_Stand, 0x13D6B6, common, uint16_t(uint8_t*))                                             \
    X(Ninja_Wait, 0x13D716, common, uint16_t(uint8_t*))                                              \
    X(Ninja_Pause, 0x13D786, common, uint16_t(uint8_t*))                                             \
    X(Ninja_Nop3, 0x13D7F6, common, void())
ZN_DECLARE_ROUTINES(SENTRIES_ROUTINES)
