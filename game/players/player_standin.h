// Stand-ins: routines of the player characters that other issues build,
// with the least behaviour the player core relies on.  Each line goes when
// its routine lands (delete the line here, its body in player_standin.cpp,
// and the module's name in game/routine_modules.cpp when the list is empty).
#pragma once

#include "runtime/routine_list.h"

#define PLAYER_STANDIN_ROUTINES(X)                                                                   \
    /* Optrel's beam: a player that falls behind has no beam to clear yet */                       \
    X(Optrel_ClearBeam, 0x1E2CBC, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(PLAYER_STANDIN_ROUTINES)
