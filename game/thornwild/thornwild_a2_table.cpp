// The Thornwild A2 module and the addresses its routines take: the tile
// hooks of classes 2 and 3, the camera's set-up and the mode and position
// routines it installs, the water's draw hook and the frame hook.
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_water_routines.h"

#define THORNWILD_A2_TAKES(X)                                         \
    X(ThornwildA2_InstallTileHooks, ThornwildA2_BreakBlockHook)      \
    X(ThornwildA2_InstallTileHooks, ThornwildA2_DoorTileHook)        \
    X(ThornwildA2_CreateCamera, ThornwildA2_CamSetup)                \
    X(ThornwildA2_CamSetup, ThornwildA2_CamFloodMode)                \
    X(ThornwildA2_CamSetup, ThornwildA2_CamPosition)                 \
    X(ThornwildA2_InitWater, ThornwildWater_DrawHook)                \
    X(ThornwildA2_InstallFrameHook, ThornwildA2_FrameHook)

ZN_DEFINE_ROUTINE_MODULE(thornwild_a2, THORNWILD_A2_ROUTINES, THORNWILD_A2_TAKES)
