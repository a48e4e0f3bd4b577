// The Thornwild water module and the addresses its routines take: the
// installers store the draw hook and the frame hooks.
#include "game/thornwild/thornwild_water_routines.h"

#define THORNWILD_WATER_TAKES(X)                                 \
    X(ThornwildC1_InstallHooks, ThornwildWater_DrawHook)         \
    X(ThornwildC1_InstallHooks, ThornwildC1_FrameHook)           \
    X(ThornwildB1_InstallHooks, ThornwildWater_DrawHook)         \
    X(ThornwildB1_InstallHooks, ThornwildB1_FrameHook)

ZN_DEFINE_ROUTINE_MODULE(thornwild_water, THORNWILD_WATER_ROUTINES, THORNWILD_WATER_TAKES)
