// Stand-ins for the Umbrasi routines that the stages call or store by name
// and whose modules are not built yet, with the least behaviour the stages
// rely on: the disc bands' scroll hook and lever reversal (RollingDisc),
// each doing nothing, and the Tuskette spawn the B2 boss's runners call,
// making none.  Each owner deletes its
// lines here; the issue that empties the list removes the files and the
// module's name.
#pragma once

#include "runtime/routine_list.h"

#define UMBRASI_LATER_STANDIN_ROUTINES(X)                                                            \
    X(RollingDisc_ScrollBands, 0x03A882, common, void())                                             \
    X(RollingDisc_ReverseBands, 0x03ABCE, common, void(int16_t))                                     \
    X(Tuskette_Spawn, 0x05D0BC, common, uint8_t*(int32_t, int32_t, int16_t))
ZN_DECLARE_ROUTINES(UMBRASI_LATER_STANDIN_ROUTINES)
