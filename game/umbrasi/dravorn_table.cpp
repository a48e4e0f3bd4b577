// The Dravorn module and the addresses its routines take: the states each
// routine hands over to (the boss's hit state and its death, the waits of
// its steps, the chase, the lift's states) and the bombs' speed timer.
#include "game/umbrasi/dravorn_routines.h"

// Each pair names a routine and a state it hands over to. For the routines whose bodies are shown,
// each pair matches a hand-over in the code: next_state in most of them, set_state in
// EscapeLift_Init, and run_state inside chase_to for the four chase steps that reach
// DravornBoss_Track. A routine with several targets gets one pair per target, so DravornBoss_Track
// has three: the dive, the lunge and the flight beside the nearest player. Routines that only keep
// their state, call next_step or start a list, such as DravornBoss_WaitEntered or
// DravornBoss_OrbitToFront, have no pair.
#define DRAVORN_TAKES(X)                                         \
    X(DravornBoss_Init, DravornBoss_HitReact)                    \
    X(DravornBoss_HitReact, DravornBoss_Recoil)                  \
    X(DravornBoss_HitReact, DravornBoss_DeathStart)              \
    X(DravornBoss_Recoil, DravornBoss_ResumeList)                \
    X(DravornBoss_DeathStart, DravornBoss_DeathWaitArrival)      \
    X(DravornBoss_DeathWaitArrival, DravornBoss_DeathRise)       \
    X(DravornBoss_DeathRise, DravornBoss_DeathEnd)               \
    X(DravornBoss_StepEnter, DravornBoss_WaitEntered)            \
    X(DravornBoss_StepExit, DravornBoss_WaitExited)              \
    X(DravornBoss_StepBombRun, DravornBoss_DropBombs)            \
    X(DravornBoss_DropBombs, DravornBoss_WaitBombsGone)          \
    X(DravornBoss_StepOrbitBack, DravornBoss_GoToOrbit)          \
    X(DravornBoss_StepOrbitFront, DravornBoss_GoToOrbit)         \
    X(DravornBoss_GoToOrbit, DravornBoss_WaitArrived)            \
    X(DravornBoss_StepOrbitLap, DravornBoss_OrbitToFront)        \
    X(DravornBoss_StepNextAttackList, DravornBoss_StartAttackList) \
    X(DravornBoss_StepGoLeft, DravornBoss_Track)                 \
    X(DravornBoss_StepGoCentre, DravornBoss_Track)               \
    X(DravornBoss_StepGoRight, DravornBoss_Track)                \
    X(DravornBoss_StepGoBesidePlayer, DravornBoss_Track)         \
    X(DravornBoss_Track, DravornBoss_DivePrepare)                \
    X(DravornBoss_Track, DravornBoss_Lunge)                      \
    X(DravornBoss_Track, DravornBoss_StepGoBesidePlayer)         \
    X(DravornBoss_Lunge, DravornBoss_LungeEnd)                   \
    X(DravornBoss_DivePrepare, DravornBoss_Dive)                 \
    X(DravornBoss_Dive, DravornBoss_DiveFall)                    \
    X(DravornBomb_StartSpeedTimer, DravornBomb_SpeedTimer)       \
    X(EscapeLift_Init, EscapeLift_StateStart)                    \
    X(EscapeLift_StateStart, EscapeLift_StateDescend)            \
    X(EscapeLift_StateDescend, EscapeLift_StateBoard)

// Builds the module named dravorn from the routine list and these pairs; every name in the pairs
// is an entry of DRAVORN_ROUTINES.
ZN_DEFINE_ROUTINE_MODULE(dravorn, DRAVORN_ROUTINES, DRAVORN_TAKES)
