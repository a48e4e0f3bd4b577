// What the bio creatures' files share beyond the module kit: the base
// position, the patrol speed and the held flame.
#pragma once

#include <cstdint>

#include "game/enemies/bio_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/mem_helpers.h"

namespace bio {

using namespace kit;

// The base position in whole pixels (the x and y of the steps).
inline int16_t base_x(const uint8_t* obj) { return static_cast<int16_t>(s32(obj + kBioBaseX) >> 8); }
inline int16_t base_y(const uint8_t* obj) { return static_cast<int16_t>(s32(obj + kBioBaseY) >> 8); }

// The size of the patrol speed (a word, so -32768 stays itself).
inline int16_t patrol_speed(const uint8_t* obj) {
    const int16_t v = s16(obj + kBioPatrolSpeed);
    return static_cast<int16_t>(v < 0 ? -v : v);
}

// The held flame expired through its class and let go.
inline void expire_flame(uint8_t* obj) {
    uint8_t* flame = zn::load_ptr(obj + kBioFlame);
    if (!flame) return;
    call_routine(class_routine(flame, kClassExpire), flame);
    zn::store32(obj + kBioFlame, 0);
}

}  // namespace bio
