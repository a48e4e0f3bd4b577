// Stand-in: the player's health routine that the pickups reach through slot
// +110 of the collector's class record, until the player control module
// (hurt, strike, health and death) lands with it.  The whole file and the
// module's name in game/routine_modules.cpp go then.
#pragma once

#include "runtime/routine_list.h"

#define PLAYER_HEALTH_STANDIN_ROUTINES(X) X(Player_AddHealth, 0x1F1D88, common, void(uint8_t*, uint32_t, int8_t))
ZN_DECLARE_ROUTINES(PLAYER_HEALTH_STANDIN_ROUTINES)
