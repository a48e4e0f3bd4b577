// Stand-ins for the Umbrasi routines that the stages call or store by name
// and whose modules are not built yet, with the least behaviour the stages
// rely on: the Tuskette spawn the B2 boss's runners call, making none.
// Each owner deletes its
// lines here; the issue that empties the list removes the files and the
// module's name.
#pragma once

#include "runtime/routine_list.h"

#define UMBRASI_LATER_STANDIN_ROUTINES(X)                                                            \
    X(Tuskette_Spawn, 0x05D0BC, common, uint8_t*(int32_t, int32_t, int16_t))
ZN_DECLARE_ROUTINES(UMBRASI_LATER_STANDIN_ROUTINES)
