// The player module's routine table.  Its routines store no routine
// addresses of their own: every state and slot they name is read from the
// class records.
#include "game/players/player_routines.h"

ZN_DEFINE_ROUTINE_MODULE(player, PLAYER_ROUTINES, ZN_NO_TAKES)
