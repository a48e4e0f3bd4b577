// The Halcyra A4 module and the addresses its routines take: the stage's
// frame hook, tile hooks, zone hooks and camera set-up, and the throne
// phone's states.
#include "game/halcyra/halcyra_a4_routines.h"

#define HALCYRA_A4_TAKES(X)                                    \
    X(HalcyraA4_InstallHooks, HalcyraA4_FrameHook)             \
    X(HalcyraA4_InstallTileHooks, HalcyraA4_TileHook1)         \
    X(HalcyraA4_InstallTileHooks, HalcyraA4_TileHook2)         \
    X(HalcyraA4_InstallTileHooks, HalcyraA4_TileHook3)         \
    X(HalcyraA4_InstallTileHooks, HalcyraA4_TileHook4)         \
    X(HalcyraA4_InstallSegHooks, HalcyraA4_SegHookZone0)       \
    X(HalcyraA4_InstallSegHooks, HalcyraA4_SegHookZone1)       \
    X(HalcyraA4_InstallSegHooks, HalcyraA4_SegHookZone2)       \
    X(HalcyraA4_InstallSegHooks, HalcyraA4_SegHookZone3)       \
    X(HalcyraA4_InstallSegHooks, HalcyraA4_SegHookZone4)       \
    X(HalcyraA4_InstallSegHooks, HalcyraA4_SegHookZone5)       \
    X(HalcyraA4_CreateCamera, HalcyraA4_SetUpCamera)           \
    X(ThronePhone_Create, ThronePhone_Start)                   \
    X(ThronePhone_Start, ThronePhone_WaitTarget)               \
    X(ThronePhone_WaitTarget, ThronePhone_Capture)             \
    X(ThronePhone_Capture, ThronePhone_PullIn)                 \
    X(ThronePhone_PullIn, ThronePhone_Done)

ZN_DEFINE_ROUTINE_MODULE(halcyra_a4, HALCYRA_A4_ROUTINES, HALCYRA_A4_TAKES)
