// The spark, burn block, tank, walker and tech-wall gun routine module and
// the addresses its routines take: every state they store (the ones run at
// once included), the timer and child routines, and the two engine routines
// the cartridge handed on through its low-ROM jump stubs.
#include "game/enemies/hazards_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_routines.h"

// Each entry X(taker, taken) pairs a routine with a routine whose address it takes. The
// three-argument entries add a fixed cartridge address for the taken routine. An entry whose two
// names match is a routine that takes its own address, as Tank_Wreck, Walker_WaitInView and
// Walker_WaitNear do. Only routines named here are shown as reachable this way, so a routine that
// starts storing another routine's address needs its pair added here.
#define HAZARDS_TAKES(X)                                              \
    X(Spark_Create, Spark_Start)                                      \
    X(Spark_Create, Spark_Explode)                                    \
    X(Spark_Start, Spark_Ride)                                        \
    X(Spark_Start, Spark_Pause)                                       \
    X(Spark_Pause, Spark_Dash)                                        \
    X(Spark_Dash, Spark_Pause)                                        \
    X(Spark_Ride, Spark_Start)                                        \
    X(Tank_Wreck, Tank_Wreck)                                         \
    X(Tank_Destroy, Tank_Wreck)                                       \
    X(Tank_Destroy, Seg_RemoveHook, 0x0042CA)                         \
    X(Walker_WaitInView, Walker_WaitInView)                           \
    X(Walker_Rest, Walker_WaitInView)                                 \
    X(Walker_WaitNear, Walker_WaitNear)                               \
    X(Walker_WalkRest, Walker_WaitNear)                               \
    X(TechWallGun_Create, TechWallGun_StartWall)                      \
    X(TechWallGun_Create, TechWallGun_StartCeil)                      \
    X(TechWallGun_Create, TechWallGun_HitReaction)                    \
    X(TechWallGun_StartWall, TechWallGun_AimLevel)                    \
    X(TechWallGun_StartCeil, TechWallGun_CeilAimDown)                 \
    X(TechWallGun_HitReaction, TechWallGun_AimLevel)                  \
    X(TechWallGun_HitReaction, TechWallGun_CeilAimDown)               \
    X(TechWallGun_InitPool, TechWallGun_ShotTimer)                    \
    X(TechWallGun_AimUp, TechWallGun_AimLevel)                        \
    X(TechWallGun_AimUp, TechWallGun_BurstUp)                         \
    X(TechWallGun_AimLevel, TechWallGun_AimUp)                        \
    X(TechWallGun_AimLevel, TechWallGun_AimDown)                      \
    X(TechWallGun_AimLevel, TechWallGun_BurstLevel)                   \
    X(TechWallGun_AimDown, TechWallGun_AimLevel)                      \
    X(TechWallGun_AimDown, TechWallGun_BurstDown)                     \
    X(TechWallGun_CeilAimLeft, TechWallGun_CeilAimDown)               \
    X(TechWallGun_CeilAimLeft, TechWallGun_CeilBurstLeft)             \
    X(TechWallGun_CeilAimDown, TechWallGun_CeilAimLeft)               \
    X(TechWallGun_CeilAimDown, TechWallGun_CeilAimRight)              \
    X(TechWallGun_CeilAimDown, TechWallGun_CeilBurstDown)             \
    X(TechWallGun_CeilAimRight, TechWallGun_CeilAimDown)              \
    X(TechWallGun_CeilAimRight, TechWallGun_CeilBurstRight)           \
    X(TechWallGun_BurstUp, TechWallGun_AimUp)                         \
    X(TechWallGun_BurstUp, TechWallGun_BurstStep)                     \
    X(TechWallGun_BurstLevel, TechWallGun_AimLevel)                   \
    X(TechWallGun_BurstLevel, TechWallGun_BurstStep)                  \
    X(TechWallGun_BurstDown, TechWallGun_AimDown)                     \
    X(TechWallGun_BurstDown, TechWallGun_BurstStep)                   \
    X(TechWallGun_CeilBurstLeft, TechWallGun_CeilAimLeft)             \
    X(TechWallGun_CeilBurstLeft, TechWallGun_BurstStep)               \
    X(TechWallGun_CeilBurstDown, TechWallGun_CeilAimDown)             \
    X(TechWallGun_CeilBurstDown, TechWallGun_BurstStep)               \
    X(TechWallGun_CeilBurstRight, TechWallGun_CeilAimRight)           \
    X(TechWallGun_CeilBurstRight, TechWallGun_BurstStep)              \
    X(BurnBlock_Update, Obj_CarryChild, 0x0042C2)

// The module named hazards is built from the routine list HAZARDS_ROUTINES and the address pairs
// above, so both lists must name the same routines.
ZN_DEFINE_ROUTINE_MODULE(hazards, HAZARDS_ROUTINES, HAZARDS_TAKES)
