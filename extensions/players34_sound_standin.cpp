// Stand-in until the players-3/4 mode exists: no third or fourth player is
// ever in the game, so neither has a character for the sound driver.
#include "extensions/players34.h"

uint8_t p34_player_character(int) { return 0; }
