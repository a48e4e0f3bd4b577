// The Halcyra A2 module and the addresses its routines take: the stage's
// frame, tile and segment-type hooks and the floor's and the zapper's
// states.
#include "game/halcyra/halcyra_a2_routines.h"

#define HALCYRA_A2_TAKES(X)                                  \
    X(HalcyraA2_InstallHooks, HalcyraA2_FrameHook)           \
    X(HalcyraA2_InstallTileHooks, HalcyraA2_TileHook)        \
    X(HalcyraA2_InstallSegHooks, HalcyraA2_SegHookPass)      \
    X(HalcyraA2_InstallSegHooks, HalcyraA2_SegHookExit)      \
    X(RetractFloor_Create, RetractFloor_StateStart)          \
    X(RetractFloor_StateStart, RetractFloor_StateIdle)       \
    X(RetractFloor_StateIdle, RetractFloor_StateDrop)        \
    X(RetractFloor_StateDrop, RetractFloor_StateOpen)        \
    X(RetractFloor_StateOpen, RetractFloor_StateExpire)      \
    X(Zapper_Create, Zapper_StateKind0)                      \
    X(Zapper_Create, Zapper_StateKind1)                      \
    X(Zapper_Create, Zapper_StateKind2)                      \
    X(Zapper_StateKind0, Zapper_StateKind0)                  \
    X(Zapper_StateKind1, Zapper_StateKind1)                  \
    X(Zapper_StateKind2, Zapper_StateKind2)

ZN_DEFINE_ROUTINE_MODULE(halcyra_a2, HALCYRA_A2_ROUTINES, HALCYRA_A2_TAKES)
