// Stand-ins for the Mirrane routines that other modules call or store and
// whose modules are not built yet, with the least behaviour they rely on:
// the copy's first state (stored by the copy's create) stays in itself, so
// a copy waits where it stands.  Each owner deletes its lines here; the
// issue that empties the list removes the files and the module's name.
#pragma once

#include "runtime/routine_list.h"

#define MIRRANE_LATER_STANDIN_ROUTINES(X)                                                            \
    X(MirraneCopy_StateAwaitPlayers, 0x095CB2, common, uint16_t(uint8_t*))
ZN_DECLARE_ROUTINES(MIRRANE_LATER_STANDIN_ROUTINES)
