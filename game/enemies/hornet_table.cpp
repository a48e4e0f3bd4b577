// The Hornet's routine module and the addresses its routines take: the
// states of the firing cycle and the arrival, and the flight routines that
// hand over to one another.
#include "game/enemies/hornet_routines.h"

// Each pair names a routine and one routine whose address it takes, so the states chain as wait,
// aim, shoot, fire and reload, with shoot going either back to wait or on to fire. A placed Hornet
// starts on wait and the swing flight, and a spawned one on the drop state and free flight. The
// route state takes aim, bounce or one of the two dives. The A dive leaves through StartLeave,
// while the B dive loops through its pauses, rise and dive-again.
#define HORNET_TAKES(X)                             \
    X(Hornet_Create, Hornet_StateWait)              \
    X(Hornet_Create, Hornet_MoveStart)              \
    X(Hornet_StateWait, Hornet_StateAim)            \
    X(Hornet_StateAim, Hornet_StateShoot)           \
    X(Hornet_StateShoot, Hornet_StateFire)          \
    X(Hornet_StateShoot, Hornet_StateWait)          \
    X(Hornet_StateFire, Hornet_StateReload)         \
    X(Hornet_StateReload, Hornet_StateShoot)        \
    X(Hornet_Spawn, Hornet_MoveFree)                \
    X(Hornet_Spawn, Hornet_StateDrop)               \
    X(Hornet_StateDrop, Hornet_StateArrive)         \
    X(Hornet_StateArrive, Hornet_StateRoute)        \
    X(Hornet_StateRoute, Hornet_StateAim)           \
    X(Hornet_StateRoute, Hornet_MoveBounce)         \
    X(Hornet_StateRoute, Hornet_DiveA)              \
    X(Hornet_StateRoute, Hornet_DiveB)              \
    X(Hornet_MoveStart, Hornet_MoveSwing)           \
    X(Hornet_MoveBounce, Hornet_StartLeave)         \
    X(Hornet_StartLeave, Hornet_MoveAway)           \
    X(Hornet_DiveA, Hornet_PauseA)                  \
    X(Hornet_PauseA, Hornet_RiseA)                  \
    X(Hornet_RiseA, Hornet_StartLeave)              \
    X(Hornet_DiveB, Hornet_PauseB)                  \
    X(Hornet_DiveAgainB, Hornet_PauseB)             \
    X(Hornet_PauseB, Hornet_RiseB)                  \
    X(Hornet_RiseB, Hornet_PauseLowB)               \
    X(Hornet_PauseLowB, Hornet_DiveAgainB)

// Builds the hornet module from the routine list declared in hornet_routines.h together with the
// table of taken addresses above.
ZN_DEFINE_ROUTINE_MODULE(hornet, HORNET_ROUTINES, HORNET_TAKES)
