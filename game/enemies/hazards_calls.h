// What the spark, burn block, tank, walker and tech-wall gun files share.
#pragma once

#include <cstdint>

#include "game/enemies/hazards_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"

namespace hz {

// A countdown word lowered by the frame's step, not below 0.
inline void count_down(uint8_t* word, int step) {
    const int32_t v = kit::s16(word) - step;
    zn::store16(word, static_cast<uint16_t>(v < 0 ? 0 : v));
}

// Start(list) of the tank's and walker's behaviour lists: the cursor at
// +148 is set to the list's first entry (the default state +100 for a list
// of 0), which becomes the state, run from the next frame on.
void start_list(uint8_t* obj, uint32_t list);

}  // namespace hz
