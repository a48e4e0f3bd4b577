// Stand-ins for the Mirrane routines that the stages call by name and whose
// modules are not built yet, with the least behaviour the stages rely on:
// the wave phase's tile-hook installer turns the tile hooks on over the fg
// map and answers 1 (the hooks themselves come with the wave phase).  Each
// owner deletes its lines here; the issue that empties the list removes the
// files and the module's name.
#pragma once

#include "runtime/routine_list.h"

#define MIRRANE_LATER_STANDIN_ROUTINES(X)                                                            \
    X(MirraneCopy_StartHidden, 0x0959E0, common, void(uint8_t*))                                     \
    X(Mirrane_SpawnCopy, 0x098DA8, common, uint8_t*(uint8_t*, uint8_t*))                             \
    X(MirraneWave_InstallTileHooks, 0x09980C, common, uint8_t())                                     \
    X(MirraneWave_CamRelease, 0x099BF0, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(MIRRANE_LATER_STANDIN_ROUTINES)
