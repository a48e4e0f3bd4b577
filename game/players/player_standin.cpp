/*
 * Gives Optrel's beam clearing an empty body that does nothing.
 */
#include "game/players/player_standin.h"

void Optrel_ClearBeam_body(uint8_t*) {}

ZN_DEFINE_ROUTINE_MODULE(player_standin, PLAYER_STANDIN_ROUTINES, ZN_NO_TAKES)
