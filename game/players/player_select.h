// The player select between stages: native code in place of the game's
// routine at $0656B0, called by the interlude runner after it has stored
// the players' current characters (g_P1CharIndex, g_P2CharIndex; 255 for a
// player out of the game) and cleared their state words.  On return each
// player's record holds the chosen character's class and state $C000, or
// class 0, state 0 and character 255 for a player who takes no part.
#pragma once

void PlayerSelect_Run();
