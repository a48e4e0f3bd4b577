// Stand-ins: the players' climb queries that the camera asks, owned by the
// player module; until it lands nobody climbs.  Delete this file, its .cpp
// and the module's name in game/routine_modules.cpp when it does.
#pragma once

#include "runtime/routine_list.h"

#define CLIMB_STANDIN_ROUTINES(X)                                                                    \
    X(Player_ClimbMode, 0x1F429E, common, uint16_t(uint8_t*))                                        \
    X(Player_ClimbModePorvineVarko, 0x1F42D0, common, uint16_t(uint8_t*))                            \
    X(Player_ClimbModeBrunokMindra, 0x1F4302, common, uint16_t(uint8_t*))                            \
    X(Player_ClimbSegInView, 0x1F4334, common, uint8_t(uint8_t*))
ZN_DECLARE_ROUTINES(CLIMB_STANDIN_ROUTINES)
