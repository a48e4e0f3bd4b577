// The sentries' routine module and the addresses its routines take: the
// robot's state chain, the mine pool's timer and draw routines and every
// mine state a state stores, and the ninja's fixed hand-overs (the rest of
// its states come from the behaviour lists).
#include "game/enemies/sentries_routines.h"

#define SENTRIES_TAKES(X)                           \
    X(MaintRobot_Create, MaintRobot_Resume)         \
    X(MaintRobot_Resume, MaintRobot_Chase)          \
    X(MaintRobot_Resume, MaintRobot_Patrol)         \
    X(MaintRobot_Chase, MaintRobot_Halt)            \
    X(MaintRobot_Patrol, MaintRobot_Halt)           \
    X(MaintRobot_Halt, MaintRobot_StartFire)        \
    X(MaintRobot_StartFire, MaintRobot_Fire)        \
    X(MaintRobot_Fire, MaintRobot_Resume)           \
    X(MinePool_Init, MinePool_Update)               \
    X(MinePool_Init, MinePool_Draw)                 \
    X(MinePool_Add, Mine_Arm)                       \
    X(Mine_Arm, Mine_PickTarget)                    \
    X(Mine_PickTarget, Mine_Watch)                  \
    X(Mine_Watch, Mine_Trigger)                     \
    X(Mine_Watch, Mine_PickTarget)                  \
    X(Mine_Trigger, Mine_Count1)                    \
    X(Mine_Count1, Mine_Count2)                     \
    X(Mine_Count2, Mine_Count3)                     \
    X(Mine_Count3, Mine_Explode)                    \
    X(Ninja_Create, Ninja_NextState)                \
    X(Ninja_Jump, Ninja_Leap)                       \
    X(Ninja_Leap, Ninja_Airborne)                   \
    X(Ninja_Airborne, Ninja_Airborne)

ZN_DEFINE_ROUTINE_MODULE(sentries, SENTRIES_ROUTINES, SENTRIES_TAKES)
