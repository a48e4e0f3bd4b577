// What the files of the small object classes (containers_routines.h)
// share: their lists and records, the engine's object calls and the module
// kit.
#pragma once

#include <cstdint>

#include "game/enemies/containers_data.h"
#include "game/enemies/containers_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

// The container's parameter table, and its hit sound (0 plays 99).
namespace container {
uint8_t* params(const uint8_t* obj);
void hit_sound(const uint8_t* obj);
}  // namespace container
