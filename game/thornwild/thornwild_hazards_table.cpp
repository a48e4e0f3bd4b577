// The Thornwild hazards module and the addresses its routines take: the
// states each create routine and state stores.
#include "game/thornwild/thornwild_hazards_routines.h"

#define THORNWILD_HAZARDS_TAKES(X)               \
    X(SpikeBall_Init, SpikeBall_Cycle)           \
    X(HazardStrip_Init, HazardStrip_Hold)        \
    X(HazardStrip_Hold, HazardStrip_Hold)        \
    X(SwampPlatform_Init, SwampPlatform_Hold)    \
    X(SwampPlatform_Hold, SwampPlatform_Hold)    \
    X(PathFlyer_Init, PathFlyer_Start)           \
    X(PathFlyer_Start, PathFlyer_PickPath)       \
    X(PathFlyer_PickPath, PathFlyer_Step)        \
    X(PathFlyer_Step, PathFlyer_PickPath)

ZN_DEFINE_ROUTINE_MODULE(thornwild_hazards, THORNWILD_HAZARDS_ROUTINES, THORNWILD_HAZARDS_TAKES)
