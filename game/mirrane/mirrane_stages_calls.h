// What the Mirrane stage files share (see mirrane_stages_routines.h).
#pragma once

#include "game/engine/object_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace mirrane {

// The sprite definitions of the maintenance robot and the bio flame, which
// A1 and A2 place among their objects.
inline void load_shared_enemy_art() {
    zn::store16(g_MaintRobotSprDef, Spr_LoadDef(zn::host(kRomMaintRobotArt), kMaintRobotPalette));
    zn::store16(g_BioFlameSprDef, Spr_LoadDef(zn::host(kRomBioFlameArt), kBioFlamePalette));
}

}  // namespace mirrane
