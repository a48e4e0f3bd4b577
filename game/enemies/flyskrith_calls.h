// What the FlySkrith's and the turret's files share beyond the module kit:
// the scene of the alternate look and the positions in pixels.
#pragma once

#include <cstdint>

#include "game/enemies/flyskrith_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace fsk {

using namespace kit;

// The alternate look: the scene number equals the byte that no scene
// registration writes, so it holds in scene number 0.
inline bool alternate_look() { return zn::load16(g_SceneIndex) == zn::load8(g_ScnUnused3B5C); }

// Positions in whole pixels.

}  // namespace fsk
