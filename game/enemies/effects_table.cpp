// The shared effect pools' routine module and the addresses its routines
// take: the timer routines the pools start, the explosion's per-hit
// routine, and the states the synchronised groups move between.
#include "game/enemies/effects_routines.h"

#define EFFECTS_TAKES(X)                                       \
    X(Explosion_Start, Explosion_Step)                         \
    X(Explosion_Step, Explosion_HurtObject)                    \
    X(Gauss_InitPool, Gauss_UpdatePool)                        \
    X(SyncGroup_Init, SyncGroup_StateGather)                   \
    X(SyncGroup_StateGather, SyncGroup_StateStartAll)          \
    X(SyncGroup_StateStartAll, SyncGroup_StateAwaitReady)      \
    X(SyncGroup_StateAwaitReady, SyncGroup_StateReleaseAll)    \
    X(SyncGroup_StateReleaseAll, SyncGroup_StatePoll)          \
    X(SyncGroup_StatePoll, SyncGroup_StateStartAll)            \
    X(SyncGroup_StatePoll, SyncGroup_StateResetAll)

ZN_DEFINE_ROUTINE_MODULE(effects, EFFECTS_ROUTINES, EFFECTS_TAKES)
