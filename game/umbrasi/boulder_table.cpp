// The boulder module and the addresses its routines take: the states each
// routine hands over to and the hit routine the create installs.
#include "game/umbrasi/boulder_routines.h"

#define BOULDER_TAKES(X)                                 \
    X(Boulder_Init, Boulder_Shatter)                     \
    X(Boulder_Init, Boulder_StartFalling)                \
    X(Boulder_Init, Boulder_StartHeld)                   \
    X(Boulder_Spawn, Boulder_StartFalling)               \
    X(Boulder_Spawn, Boulder_StartHeld)                  \
    X(Boulder_StartFalling, Boulder_StateBounce)         \
    X(Boulder_StartHeld, Boulder_StateHeld)              \
    X(Boulder_StateHeld, Boulder_StateBounce)            \
    X(Boulder_Shatter, Boulder_StatePieces)

ZN_DEFINE_ROUTINE_MODULE(boulder, BOULDER_ROUTINES, BOULDER_TAKES)
