// Stand-ins for later Umbrasi routines (see umbrasi_later_standin.h).
#include "game/umbrasi/umbrasi_later_standin.h"

uint8_t* Tuskette_Spawn_body(int32_t, int32_t, int16_t) { return nullptr; }

ZN_DEFINE_ROUTINE_MODULE(umbrasi_later_standin, UMBRASI_LATER_STANDIN_ROUTINES, ZN_NO_TAKES)
