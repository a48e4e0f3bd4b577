// The Siberia B1 module and the addresses its routines take: the scene
// entry installs the load hooks, the main set-up the frame hook, the camera
// its set-up and scroll routines, the tile-hook set-up the crack hook and
// the shards' timer routine.
#include "game/tarnids/siberia_b1_routines.h"

#define SIBERIA_B1_TAKES(X)                                      \
    X(Scene_SiberiaB1, SiberiaB1_PreLoad)                        \
    X(Scene_SiberiaB1, SiberiaB1_PostLoad)                       \
    X(SiberiaB1_Main, SiberiaB1_FrameHook)                       \
    X(SiberiaB1_InitDriftAndCamera, SiberiaB1_CamSetup)          \
    X(SiberiaB1_CamSetup, SiberiaB1_CamScroll)                   \
    X(SiberiaB1_InstallTileHooks, SiberiaB1_CrackBlockHook)      \
    X(SiberiaB1_InstallTileHooks, SiberiaB1_UpdateShards)

ZN_DEFINE_ROUTINE_MODULE(siberia_b1, SIBERIA_B1_ROUTINES, SIBERIA_B1_TAKES)
