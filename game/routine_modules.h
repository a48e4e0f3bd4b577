// The game's routine modules, in the order given in game/routine_modules.cpp:
// what the program hands the runtime to build its routine tables from.
#pragma once

#include <cstddef>

#include "runtime/routine_table.h"

namespace zn {
const RoutineModule* const* game_routine_modules(size_t* count);
}
