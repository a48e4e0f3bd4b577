// The Ferrox boss module and the addresses its routines take: the rubble's
// timer routine and every state, each stored by the state before it (or
// kept as an attack's return state in +144).
#include "game/halcyra/ferrox_boss_routines.h"

// Each pair names a taker and the routine whose address it stores, matching the bodies: Defeat
// stores StateTumble, Seat stores StateSeated, StateSeated passes StateSeatedPose to next_state,
// and RubbleBurst hands RubbleStep to Timer_Add. A taker that branches lists several targets, as
// Knock3 to WaitShake3 or BreakIn. Pairs may loop back, as WaitShake3 to Knock3 and Follow3Again
// to Follow3Run. Every ...Run state and Follow3Again list StateAim, which leads to Fire and then
// Release, while StateTumble, StateSeatedPose and Release take nothing here.
#define FERROX_BOSS_TAKES(X) \
    X(FerroxBoss_Create, FerroxBoss_StateEnter)                   \
    X(FerroxBoss_RubbleBurst, FerroxBoss_RubbleStep)              \
    X(FerroxBoss_Defeat, FerroxBoss_StateTumble)                  \
    X(FerroxBoss_Seat, FerroxBoss_StateSeated)                    \
    X(FerroxBoss_StateSeated, FerroxBoss_StateSeatedPose)         \
    X(FerroxBoss_StateEnter, FerroxBoss_StateKnock1)              \
    X(FerroxBoss_StateKnock1, FerroxBoss_StateWaitShake1)         \
    X(FerroxBoss_StateWaitShake1, FerroxBoss_StateKnock2)         \
    X(FerroxBoss_StateKnock2, FerroxBoss_StateWaitShake2)         \
    X(FerroxBoss_StateWaitShake2, FerroxBoss_StateKnock3)         \
    X(FerroxBoss_StateKnock3, FerroxBoss_StateWaitShake3)         \
    X(FerroxBoss_StateKnock3, FerroxBoss_StateBreakIn)            \
    X(FerroxBoss_StateWaitShake3, FerroxBoss_StateKnock3)         \
    X(FerroxBoss_StateBreakIn, FerroxBoss_StateFollow1)           \
    X(FerroxBoss_StateFollow1, FerroxBoss_StateFollow1Run)        \
    X(FerroxBoss_StateFollow1Run, FerroxBoss_StateHold1)          \
    X(FerroxBoss_StateFollow1Run, FerroxBoss_StateAim)            \
    X(FerroxBoss_StateHold1, FerroxBoss_StateHold1Run)            \
    X(FerroxBoss_StateHold1Run, FerroxBoss_StatePursue1)          \
    X(FerroxBoss_StateHold1Run, FerroxBoss_StateAim)              \
    X(FerroxBoss_StatePursue1, FerroxBoss_StateSmash1)            \
    X(FerroxBoss_StateSmash1, FerroxBoss_StateFollow2)            \
    X(FerroxBoss_StateFollow2, FerroxBoss_StateFollow2Run)        \
    X(FerroxBoss_StateFollow2Run, FerroxBoss_StateHold2)          \
    X(FerroxBoss_StateFollow2Run, FerroxBoss_StateAim)            \
    X(FerroxBoss_StateHold2, FerroxBoss_StateHold2Run)            \
    X(FerroxBoss_StateHold2Run, FerroxBoss_StatePursue2)          \
    X(FerroxBoss_StateHold2Run, FerroxBoss_StateAim)              \
    X(FerroxBoss_StatePursue2, FerroxBoss_StateSmash2)            \
    X(FerroxBoss_StateSmash2, FerroxBoss_StateSmash2b)            \
    X(FerroxBoss_StateSmash2b, FerroxBoss_StateFollow3)           \
    X(FerroxBoss_StateFollow3, FerroxBoss_StateFollow3Run)        \
    X(FerroxBoss_StateFollow3Run, FerroxBoss_StateHold3)          \
    X(FerroxBoss_StateFollow3Run, FerroxBoss_StateFollow3Again)   \
    X(FerroxBoss_StateFollow3Run, FerroxBoss_StateAim)            \
    X(FerroxBoss_StateFollow3Again, FerroxBoss_StateFollow3Run)   \
    X(FerroxBoss_StateFollow3Again, FerroxBoss_StateAim)          \
    X(FerroxBoss_StateHold3, FerroxBoss_StateHold3Run)            \
    X(FerroxBoss_StateHold3Run, FerroxBoss_StateApproach)         \
    X(FerroxBoss_StateHold3Run, FerroxBoss_StateAim)              \
    X(FerroxBoss_StateApproach, FerroxBoss_StateSmashFinal)       \
    X(FerroxBoss_StateSmashFinal, FerroxBoss_StateEnterFinal)     \
    X(FerroxBoss_StateEnterFinal, FerroxBoss_StateLockFinal)      \
    X(FerroxBoss_StateLockFinal, FerroxBoss_StateFinal)           \
    X(FerroxBoss_StateFinal, FerroxBoss_StateFinalRun)            \
    X(FerroxBoss_StateFinalRun, FerroxBoss_StateAim)              \
    X(FerroxBoss_StateAim, FerroxBoss_StateFire)                  \
    X(FerroxBoss_StateFire, FerroxBoss_StateRelease)             

// Joins the full routine list and the takes pairs under the module name ferrox_boss. The pairs
// above are kept in step with the stores in the bodies, so a body that starts or stops storing a
// state's address has its pair changed with it.
ZN_DEFINE_ROUTINE_MODULE(ferrox_boss, FERROX_BOSS_ROUTINES, FERROX_BOSS_TAKES)
