// What the player module's routines share beyond the character
// kit: and the default state
// (internal to game/players).
#pragma once

#include <cstdint>

#include "game/engine/object_calls.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/character_kit.h"
#include "game/players/player_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace pl {

using namespace kit;
using namespace ck;


// The character's default state: the routine in its class's slot +166.
inline uint32_t default_state(const uint8_t* player) { return class_routine(player, kClassReady); }

}  // namespace pl
