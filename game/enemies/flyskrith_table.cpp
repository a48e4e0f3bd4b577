// The FlySkrith and turret routine module and the addresses its routines
// take: the states and movement routines they move to, and the approach,
// which the task tells apart from the movement routines that move the
// FlySkrith themselves.
#include "game/enemies/flyskrith_routines.h"

// Each pair names a routine and a routine whose address it uses. The state file matches these
// pairs. FlySkrith_StateSwoopA and StateSwoopB store FlySkrith_MoveSwoop as the mover and then
// move on to FlySkrith_StateExit. FlySkrith_StateCheckSide stores FlySkrith_MoveApproach and moves
// to FlySkrith_StateCross. FlySkrith_StateEnter, StateFace and StateExit store no routine, so they
// have no pair. Read as a chain, the turret's pairs form a loop: Start, Idle, Pick, then Watch,
// which either goes back to Pick or goes on to Open. After Open come Arm, Hold and AimPose, then
// Fire, which returns to AimPose or goes on to Shut, then Rest, then back to Idle.
#define FLYSKRITH_TAKES(X)                                        \
    X(FlySkrith_Create, FlySkrith_StateFirst)                     \
    X(FlySkrith_Create, FlySkrith_Burst)                          \
    X(FlySkrith_Create, FlySkrith_StateEnter)                     \
    X(FlySkrith_Create, FlySkrith_MoveApproach)                   \
    X(FlySkrith_StateHoverTimed, FlySkrith_MovePath)              \
    X(FlySkrith_StateHoverTimed, FlySkrith_StateHoverWait)        \
    X(FlySkrith_StateHoverWatch, FlySkrith_MovePath)              \
    X(FlySkrith_StateHoverWatch, FlySkrith_StateWatch)            \
    X(FlySkrith_StateHoverFace, FlySkrith_MovePath)               \
    X(FlySkrith_StateHoverFace, FlySkrith_StateFace)              \
    X(FlySkrith_StateSwoopA, FlySkrith_MoveSwoop)                 \
    X(FlySkrith_StateSwoopA, FlySkrith_StateExit)                 \
    X(FlySkrith_StateSwoopB, FlySkrith_MoveSwoop)                 \
    X(FlySkrith_StateSwoopB, FlySkrith_StateExit)                 \
    X(FlySkrith_StateAwaitSwoopA, FlySkrith_StateSwoopA)          \
    X(FlySkrith_StateAwaitSwoopB, FlySkrith_StateSwoopB)          \
    X(FlySkrith_StateAwaitWave, FlySkrith_StateWave)              \
    X(FlySkrith_StateWave, FlySkrith_MoveWave)                    \
    X(FlySkrith_StateWave, FlySkrith_StateExit)                   \
    X(FlySkrith_StateCheckSide, FlySkrith_MoveApproach)           \
    X(FlySkrith_StateCheckSide, FlySkrith_StateCross)             \
    X(FlySkrith_Task, FlySkrith_MoveApproach)                     \
    X(Turret_Create, Turret_StateStart)                           \
    X(Turret_StateStart, Turret_StateIdle)                        \
    X(Turret_StateIdle, Turret_StatePick)                         \
    X(Turret_StatePick, Turret_StateWatch)                        \
    X(Turret_StateWatch, Turret_StateOpen)                        \
    X(Turret_StateWatch, Turret_StatePick)                        \
    X(Turret_StateOpen, Turret_StateArm)                          \
    X(Turret_StateArm, Turret_StateHold)                          \
    X(Turret_StateHold, Turret_StateAimPose)                      \
    X(Turret_StateAimPose, Turret_StateFire)                      \
    X(Turret_StateFire, Turret_StateAimPose)                      \
    X(Turret_StateFire, Turret_StateShut)                         \
    X(Turret_StateShut, Turret_StateRest)                         \
    X(Turret_StateRest, Turret_StateIdle)

// Joins the routine list and the pairs above into the module named flyskrith.
ZN_DEFINE_ROUTINE_MODULE(flyskrith, FLYSKRITH_ROUTINES, FLYSKRITH_TAKES)
