// Stand-ins for the later Thornwild routines that the built ones store,
// with the least behaviour they rely on: the tendril boss's death state,
// which a fatal hit installs, does nothing until the boss's dashes and
// death land.  Each owner deletes its lines here; the issue that empties
// the list removes the files and the module's name.
#pragma once

#include "runtime/routine_list.h"

#define THORNWILD_LATER_STANDIN_ROUTINES(X)                                                          \
    X(TendrilBoss_StartDeath, 0x0BC85C, common, uint16_t(uint8_t*))
ZN_DECLARE_ROUTINES(THORNWILD_LATER_STANDIN_ROUTINES)
