#include "game/players/player_standin.h"

uint8_t Player_KeepNearPartners_body(uint8_t*) { return 0; }

ZN_DEFINE_ROUTINE_MODULE(player_standin, PLAYER_STANDIN_ROUTINES, ZN_NO_TAKES)
