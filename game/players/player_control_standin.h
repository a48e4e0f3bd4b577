// Stand-ins: routines and services of the player core that the player
// control calls and that land with the core's leash and look-up work, with
// the least behaviour the control relies on.  Each line goes when its owner
// lands (delete the line here, its body in player_control_standin.cpp, and
// the module's name in game/routine_modules.cpp when the list is empty).
#pragma once

#include <cstdint>

#include "runtime/routine_list.h"

#define PLAYER_CONTROL_STANDIN_ROUTINES(X)                                                           \
    /* The leash test: a player held back by the leash may not walk away further */               \
    X(Player_PushTowardPartner, 0x1F049E, common, uint8_t(uint8_t*))                                \
    /* The run drive that faces the driven side */                                                 \
    X(Player_SetRunAccel, 0x1F1372, common, void(uint8_t*, int16_t, int16_t, uint8_t))              \
    /* The look-up pose: here only the pan stops the player */                                     \
    X(Player_LookUp, 0x1F0A48, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(PLAYER_CONTROL_STANDIN_ROUTINES)

// The records of the players in play other than `player`, players 1 up to
// the option `players`, written to `out` (room for three); returns how many.
uint16_t P34_OtherPlayers(const uint8_t* player, uint8_t** out);
