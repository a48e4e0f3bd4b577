// Stand-ins for later Umbrasi routines (see umbrasi_later_standin.h).
#include "game/umbrasi/umbrasi_later_standin.h"

void RollingDisc_ScrollBands_body() {}
void RollingDisc_ReverseBands_body(int16_t) {}

ZN_DEFINE_ROUTINE_MODULE(umbrasi_later_standin, UMBRASI_LATER_STANDIN_ROUTINES, ZN_NO_TAKES)
