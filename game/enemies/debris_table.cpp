// The debris module and the addresses its routines take: each create
// installs its kind's update (the timer's routine) and draw (the draw
// node's), the kind-D update hands its hit routine to the box test, the
// pool runs its update on a timer, and the timed burst's states hand over
// to one another.
#include "game/enemies/debris_routines.h"

#define DEBRIS_TAKES(X)                                \
    X(Debris_CreateA, Debris_UpdateA)                  \
    X(Debris_CreateA, Debris_DrawA)                    \
    X(Debris_CreateB, Debris_UpdateB)                  \
    X(Debris_CreateB, Debris_DrawB)                    \
    X(Debris_CreateC, Debris_UpdateC)                  \
    X(Debris_CreateC, Debris_DrawC)                    \
    X(Debris_CreateD, Debris_UpdateD)                  \
    X(Debris_CreateD, Debris_DrawD)                    \
    X(Debris_UpdateD, Debris_HitD)                     \
    X(Particles_CreatePool, Particles_Update)          \
    X(TimedBurst_Create, TimedBurst_Start)             \
    X(TimedBurst_Start, TimedBurst_Wait)               \
    X(TimedBurst_Wait, TimedBurst_Burst1)              \
    X(TimedBurst_Wait, TimedBurst_Burst2)              \
    X(TimedBurst_Wait, TimedBurst_BurstC)              \
    X(TimedBurst_Wait, TimedBurst_BurstToCentre)       \
    X(TimedBurst_Wait, TimedBurst_BurstScriptA)        \
    X(TimedBurst_Wait, TimedBurst_BurstScriptB)

ZN_DEFINE_ROUTINE_MODULE(debris, DEBRIS_ROUTINES, DEBRIS_TAKES)
