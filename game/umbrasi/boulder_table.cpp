// The boulder module and the addresses its routines take: the states each
// routine hands over to and the hit routine the create installs.
#include "game/umbrasi/boulder_routines.h"

// Each pair X(A, B) names a routine A and a routine B whose address A takes; A appears once for
// every target, so UmbrasiB2Boss_StateChoose has six lines and UmbrasiB2Boss_Hurt three. Every
// name in both columns is an entry of BOULDER_ROUTINES. The boss's chain runs StateStart,
// StateSettle, StateApproach, then StateAwaitP1, StateAwaitP2 or straight to StateStartFight, and
// on to StateChoose. As in the routine list, every line but the last ends in a backslash.
#define BOULDER_TAKES(X)                                 \
    X(Boulder_Init, Boulder_Shatter)                     \
    X(Boulder_Init, Boulder_StartFalling)                \
    X(Boulder_Init, Boulder_StartHeld)                   \
    X(Boulder_Spawn, Boulder_StartFalling)               \
    X(Boulder_Spawn, Boulder_StartHeld)                  \
    X(Boulder_StartFalling, Boulder_StateBounce)         \
    X(Boulder_StartHeld, Boulder_StateHeld)              \
    X(Boulder_StateHeld, Boulder_StateBounce)            \
    X(Boulder_Shatter, Boulder_StatePieces)                          \
    X(UmbrasiB2Boss_Init, UmbrasiB2Boss_StateStart)                  \
    X(UmbrasiB2Boss_OpenFloors, UmbrasiB2Boss_FloorHookOpen)         \
    X(UmbrasiB2Boss_CloseFloors, UmbrasiB2Boss_FloorHookSolid)       \
    X(UmbrasiB2Boss_StateStart, UmbrasiB2Boss_StateSettle)           \
    X(UmbrasiB2Boss_StateSettle, UmbrasiB2Boss_StateApproach)        \
    X(UmbrasiB2Boss_StateApproach, UmbrasiB2Boss_StateAwaitP1)       \
    X(UmbrasiB2Boss_StateApproach, UmbrasiB2Boss_StateAwaitP2)       \
    X(UmbrasiB2Boss_StateApproach, UmbrasiB2Boss_StateStartFight)    \
    X(UmbrasiB2Boss_StateAwaitP1, UmbrasiB2Boss_StateStartFight)     \
    X(UmbrasiB2Boss_StateAwaitP2, UmbrasiB2Boss_StateStartFight)     \
    X(UmbrasiB2Boss_StateStartFight, UmbrasiB2Boss_StateChoose)      \
    X(UmbrasiB2Boss_StateChoose, UmbrasiB2Boss_StateDashPrep)        \
    X(UmbrasiB2Boss_StateChoose, UmbrasiB2Boss_StateExpose)          \
    X(UmbrasiB2Boss_StateChoose, UmbrasiB2Boss_StateLift)            \
    X(UmbrasiB2Boss_StateChoose, UmbrasiB2Boss_StateRunnerLeft)      \
    X(UmbrasiB2Boss_StateChoose, UmbrasiB2Boss_StateRunnerRight)     \
    X(UmbrasiB2Boss_StateChoose, UmbrasiB2Boss_StateRunners)         \
    X(UmbrasiB2Boss_StateExpose, UmbrasiB2Boss_StateExposed)         \
    X(UmbrasiB2Boss_StateExposed, UmbrasiB2Boss_StateChoose)         \
    X(UmbrasiB2Boss_StateLift, UmbrasiB2Boss_StateChoose)            \
    X(UmbrasiB2Boss_StateLift, UmbrasiB2Boss_StateThrow)             \
    X(UmbrasiB2Boss_StateThrow, UmbrasiB2Boss_StateChoose)           \
    X(UmbrasiB2Boss_StateRunnerLeft, UmbrasiB2Boss_StateChoose)      \
    X(UmbrasiB2Boss_StateRunnerRight, UmbrasiB2Boss_StateChoose)     \
    X(UmbrasiB2Boss_StateRunners, UmbrasiB2Boss_StateRunnerRight)    \
    X(UmbrasiB2Boss_StateDashPrep, UmbrasiB2Boss_StateDash)          \
    X(UmbrasiB2Boss_StateDash, UmbrasiB2Boss_StateDashOut)           \
    X(UmbrasiB2Boss_StateDashOut, UmbrasiB2Boss_StateDashStop)       \
    X(UmbrasiB2Boss_StateDashStop, UmbrasiB2Boss_StateReturn)        \
    X(UmbrasiB2Boss_StateReturn, UmbrasiB2Boss_StateReturning)       \
    X(UmbrasiB2Boss_StateReturning, UmbrasiB2Boss_StateHome)         \
    X(UmbrasiB2Boss_StateHome, UmbrasiB2Boss_StateChoose)            \
    X(UmbrasiB2Boss_Hurt, UmbrasiB2Boss_StateHitSpecial)             \
    X(UmbrasiB2Boss_Hurt, UmbrasiB2Boss_StateHit)                    \
    X(UmbrasiB2Boss_Hurt, UmbrasiB2Boss_StateDefeat)                 \
    X(UmbrasiB2Boss_StateHitSpecial, UmbrasiB2Boss_StateFlash)       \
    X(UmbrasiB2Boss_StateFlash, UmbrasiB2Boss_StateDash)             \
    X(UmbrasiB2Boss_StateHit, UmbrasiB2Boss_StateDash)

// The module named boulder is built from the routine list the header declares together with the
// takes table above.
ZN_DEFINE_ROUTINE_MODULE(boulder, BOULDER_ROUTINES, BOULDER_TAKES)
