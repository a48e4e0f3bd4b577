// Stand-ins for later Mirrane routines (see mirrane_later_standin.h).
#include "game/mirrane/mirrane_later_standin.h"

#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

uint8_t MirraneWave_InstallTileHooks_body() {
    zn::store8(g_TileHooksOn, 1);
    zn::store8(g_SolidMapIsBg, 0);
    return 1;
}

void MirraneCopy_StartHidden_body(uint8_t*) {}

uint8_t* Mirrane_SpawnCopy_body(uint8_t*, uint8_t*) { return nullptr; }

void MirraneWave_CamRelease_body(uint8_t*) {}

ZN_DEFINE_ROUTINE_MODULE(mirrane_later_standin, MIRRANE_LATER_STANDIN_ROUTINES, ZN_NO_TAKES)
