// Stand-ins for the players' climb queries (see climb_standin.h): no
// player climbs.
#include "game/engine/climb_standin.h"

uint16_t Player_ClimbMode_body(uint8_t*) { return 0; }
uint16_t Player_ClimbModePorvineVarko_body(uint8_t*) { return 0; }
uint16_t Player_ClimbModeBrunokMindra_body(uint8_t*) { return 0; }
uint8_t Player_ClimbSegInView_body(uint8_t*) { return 0; }

ZN_DEFINE_ROUTINE_MODULE(climb_standin, CLIMB_STANDIN_ROUTINES, ZN_NO_TAKES)
