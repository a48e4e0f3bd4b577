// What the Ferrox boss's files (the boss and its battle) share beyond the
// module kit.
#pragma once

#include <cstdint>

#include "game/halcyra/halcyra_a4_data.h"
#include "runtime/mem_helpers.h"

namespace ferrox_boss {

// The player the boss goes after (+140), or null.
inline uint8_t* target(const uint8_t* boss) { return zn::load_ptr(boss + halcyra::kFbTarget); }

}  // namespace ferrox_boss
