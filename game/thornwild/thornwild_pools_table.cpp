// The Thornwild pools module and the addresses its routines take: the
// launcher's states, the spore mine pool's timer and draw routines and
// the elements' states.
#include "game/thornwild/thornwild_pools_routines.h"

#define THORNWILD_POOLS_TAKES(X)                    \
    X(Launcher_Create, Launcher_Start)              \
    X(Launcher_Start, Launcher_Rest)                \
    X(Launcher_Rest, Launcher_Open)                 \
    X(Launcher_Open, Launcher_Fire)                 \
    X(Launcher_Fire, Launcher_Rest)                 \
    X(SporeMine_PoolInit, SporeMine_PoolUpdate)     \
    X(SporeMine_PoolInit, SporeMine_PoolDraw)       \
    X(SporeMine_PoolAdd, SporeMine_Arm)             \
    X(SporeMine_Arm, SporeMine_FindTarget)          \
    X(SporeMine_FindTarget, SporeMine_Watch)        \
    X(SporeMine_Watch, SporeMine_Tick1)             \
    X(SporeMine_Watch, SporeMine_FindTarget)        \
    X(SporeMine_Tick1, SporeMine_Tick2)             \
    X(SporeMine_Tick2, SporeMine_Tick3)             \
    X(SporeMine_Tick3, SporeMine_Tick4)             \
    X(SporeMine_Tick4, SporeMine_Explode)

ZN_DEFINE_ROUTINE_MODULE(thornwild_pools, THORNWILD_POOLS_ROUTINES, THORNWILD_POOLS_TAKES)
