// Stand-in until the players-3/4 mode exists: no extra player is ever in
// the game, so none had health and none continues.
#include "extensions/players34.h"

uint8_t P34_UpdateLives(uint8_t*) { return 0; }
