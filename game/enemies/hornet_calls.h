// What the Hornet's files share beyond the module kit: the wobble.
#pragma once

#include <cstdint>

#include "game/enemies/hornet_data.h"
#include "game/enemies/hornet_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace hornet {

using namespace kit;

// The path wobble, when the Hornet has a path cursor.
inline void wobble(uint8_t* obj) {
    if (zn::load32(obj + kHornetPathCursor)) Hornet_PathStep(obj);
}

}  // namespace hornet
