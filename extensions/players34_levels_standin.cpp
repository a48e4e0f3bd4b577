// Stand-ins for the players-3/4 HUD panels of the level frame, behaving as
// with two players: nothing is drawn.
#include "extensions/players34.h"

void P34_DrawHudPanels() {}
void P34_DrawP2HudPanel() {}
