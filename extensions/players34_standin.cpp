// Stand-in until the players-3/4 services exist: the extra pads read
// nothing pressed.
#include "extensions/players34.h"

uint16_t g_ExtraPadWords[2];
uint16_t P34_ReadPad(int) { return 0; }
