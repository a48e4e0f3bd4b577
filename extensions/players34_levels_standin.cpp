// Stand-ins for the players-3/4 calls of the levels, behaving as with two
// players: nothing to reset or open, no extra player in play or
// pressing Start.
#include "extensions/players34.h"

void P34_NewGame() {}
uint16_t P34_StartPressed() { return 0; }
void P34_StartSpriteLists() {}
void P34_CloseSpriteLists() {}
uint8_t P34_AnyAlive() { return 0; }
uint8_t P34_AliveMaskChanged() { return 0; }
void P34_StoreAliveMask() {}
int16_t P34_PickFreeChar(int16_t index, int16_t) { return index; }
void P34_SiberiaIntroSpawn(uint16_t) {}
int16_t P34_PlayerHealth(uint16_t) { return 0; }
uint16_t P34_PlayerLives(uint16_t) { return 0; }
