// The player module's routine table and the routine addresses its routines
// store as states: the fall-behind sequence and the look-up pose.  Every
// other state and slot they name is read from the class records.
#include "game/players/player_routines.h"

#define PLAYER_TAKES(X)                                            \
    X(Player_KeepNearPartners, Player_StateFellBehindStart)        \
    X(Player_StateFellBehindStart, Player_StateFellBehind)         \
    X(Player_StateFellBehind, Player_StateRejoin)                  \
    X(Player_LookUp, Player_StateLookUp)

ZN_DEFINE_ROUTINE_MODULE(player, PLAYER_ROUTINES, PLAYER_TAKES)
