// The small object classes' routine module and the addresses its routines
// take: the states the container's reactions, the thrown bomb and object
// and the debris emitter move between, and the grip target's timer and
// draw routines while an enemy is held.
#include "game/enemies/containers_routines.h"

// Each pair says that the first routine takes the address of the second, usually as the next
// state. Chains can be read off the pairs: ThrownBomb_Create leads to StateStart, then
// StateHeading, then StateFly. The debris emitter cycles from WaitView to Emit to WaitBurst and
// back to WaitView. A pair whose two names are the same, such as ThrownObject_StateDrop taking
// itself, is a state that installs itself again. Container_Kick takes three addresses: the high
// fling, the level fling and Container_StateEnd.
#define CONTAINERS_TAKES(X)                                        \
    X(Container_Knock, Container_StartWobble)                      \
    X(Container_Knock, Container_StartWobbleSlide)                 \
    X(Container_Knock, Container_StartWobbleMove)                  \
    X(Container_Kick, Container_StateFlingHigh)                    \
    X(Container_Kick, Container_StateFlingLevel)                   \
    X(Container_Kick, Container_StateEnd)                          \
    X(Container_StartWobble, Container_StateWobble)                \
    X(Container_StartWobbleSlide, Container_StateWobbleSlide)      \
    X(Container_StartWobbleMove, Container_StateWobbleMove)        \
    X(Container_StateWobbleSlide, Container_StateSlide)            \
    X(Container_StateWobbleMove, Container_StateMove)              \
    X(Container_StateMove, Container_StateCoast)                   \
    X(Container_StateFlingHigh, Container_StateFlying)             \
    X(Container_StateFlingLevel, Container_StateFlying)            \
    X(GripTarget_Hurt, GripTarget_HeldTimer)                       \
    X(GripTarget_Hurt, GripTarget_DrawHeld)                        \
    X(ThrownBomb_Create, ThrownBomb_StateStart)                    \
    X(ThrownBomb_StateStart, ThrownBomb_StateHeading)              \
    X(ThrownBomb_StateHeading, ThrownBomb_StateFly)                \
    X(ThrownBomb_StateFly, ThrownBomb_StateFly)                    \
    X(ThrownObject_Create, ThrownObject_StateStart)                \
    X(ThrownObject_StateStart, ThrownObject_StateDrop)             \
    X(ThrownObject_StateDrop, ThrownObject_StateDrop)              \
    X(ThrownObject_StateDrop, ThrownObject_StateSlide)             \
    X(ThrownObject_StateSlide, ThrownObject_StateSlide)            \
    X(DebrisEmitter_Create, DebrisEmitter_StateWaitView)           \
    X(DebrisEmitter_StateWaitView, DebrisEmitter_StateWaitView)    \
    X(DebrisEmitter_StateWaitView, DebrisEmitter_StateEmit)        \
    X(DebrisEmitter_StateEmit, DebrisEmitter_StateWaitBurst)       \
    X(DebrisEmitter_StateWaitBurst, DebrisEmitter_StateWaitBurst)  \
    X(DebrisEmitter_StateWaitBurst, DebrisEmitter_StateWaitView)

// Builds the module named containers from the routine list and the takes list, expanding each with
// its own X. This makes the module's routines and taken addresses exactly the lines of those two
// macros.
ZN_DEFINE_ROUTINE_MODULE(containers, CONTAINERS_ROUTINES, CONTAINERS_TAKES)
