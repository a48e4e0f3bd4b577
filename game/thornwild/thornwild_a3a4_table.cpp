// The Thornwild A3/A4 module and the addresses its routines take: A3's tile
// hooks, camera set-up and frame hook (its camera's flood mode and position
// routine are stored by A2's set-up, which A3's runs), A4's frame hook and
// its camera's set-up and follow routine.
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_a3a4_routines.h"

#define THORNWILD_A3A4_TAKES(X)                                       \
    X(ThornwildA3_InstallTileHooks, ThornwildA3_BreakBlockHook)      \
    X(ThornwildA3_InstallTileHooks, ThornwildA2_DoorTileHook)        \
    X(ThornwildA3_CreateCamera, ThornwildA3_CamSetup)                \
    X(ThornwildA3_InstallFrameHook, ThornwildA3_FrameHook)           \
    X(ThornwildA4_Setup, ThornwildA4_FrameHook)                      \
    X(Scene_ThornwildA4, ThornwildA4_CamSetup)                       \
    X(ThornwildA4_CamSetup, ThornwildA4_CamFollow)

ZN_DEFINE_ROUTINE_MODULE(thornwild_a3a4, THORNWILD_A3A4_ROUTINES, THORNWILD_A3A4_TAKES)
