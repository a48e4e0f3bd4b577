// What the glob's and the bomb's files share beyond the module kit
// (internal to game/players).
#pragma once

#include <cstdint>

#include "game/engine/object_calls.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/ferrox_weapons_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace fxw {

using namespace kit;

// The solid map asked for by the point tests: 1 for the foreground.
inline uint8_t solid_is_fg() { return zn::load8(g_SolidMapIsBg) ? 0 : 1; }

// Spawns the one object of a class through its record's spawn slot, at
// the launch point, with an init block on the stack naming the shooter.
uint8_t* spawn_weapon(uint32_t record, int32_t x, int32_t y, const uint16_t (&init)[3]);

}  // namespace fxw
