// Stand-ins for later Thornwild routines (see thornwild_later_standin.h).
#include "game/thornwild/thornwild_later_standin.h"

uint16_t TendrilBoss_StartDeath_body(uint8_t*) { return 0; }

ZN_DEFINE_ROUTINE_MODULE(thornwild_later_standin, THORNWILD_LATER_STANDIN_ROUTINES, ZN_NO_TAKES)
