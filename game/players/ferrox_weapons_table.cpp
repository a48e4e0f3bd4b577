// The glob and bomb module's routine table and the routines they store: the
// glob's hit routine handed to the point test, and the bomb's states.
#include "game/players/ferrox_weapons_routines.h"

#define FERROX_WEAPONS_TAKES(X)                                                                      \
    X(MagneticGlob_Update, MagneticGlob_HitVictim)                                                   \
    X(FluxBomb_Create, FluxBomb_LaunchHeld)                                                          \
    X(FluxBomb_Create, FluxBomb_Launch)                                                              \
    X(FluxBomb_LaunchHeld, FluxBomb_Held)                                                            \
    X(FluxBomb_Launch, FluxBomb_Fly)                                                                 \
    X(FluxBomb_Held, FluxBomb_Gather)                                                                \
    X(FluxBomb_Fly, FluxBomb_Gather)                                                                 \
    X(FluxBomb_Gather, FluxBomb_Detonate)                                                            \
    X(FluxBomb_Detonate, FluxBomb_Explode)                                                           \
    X(FluxBomb_Explode, FluxBomb_BlastWait)

ZN_DEFINE_ROUTINE_MODULE(ferrox_weapons, FERROX_WEAPONS_ROUTINES, FERROX_WEAPONS_TAKES)
