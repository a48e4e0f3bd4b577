// Stand-ins: routines of the player logic that other issues build, with
// the least behaviour the player core relies on.  Each line goes when its
// routine lands (delete the line here, its body in player_standin.cpp, and
// the module's name in game/routine_modules.cpp when the list is empty).
#pragma once

#include "runtime/routine_list.h"

#define PLAYER_STANDIN_ROUTINES(X)                                                                   \
    /* The leash: never pulls a player and never takes one out of play */                          \
    X(Player_KeepNearPartners, 0x1F0582, common, uint8_t(uint8_t*))
ZN_DECLARE_ROUTINES(PLAYER_STANDIN_ROUTINES)
