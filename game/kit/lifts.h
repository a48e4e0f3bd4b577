// The module kit: lift platforms, objects that travel up or down between
// stops and rest at each (kind bit 14: while it is set the engine runs no
// move routine for the object).
#pragma once

#include <cstdint>

#include "game/engine/level_objects_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"

namespace kit {

// Sets off towards a stop at `speed` (pixels x 256 a frame, negative up):
// motion on again, `next` from the next update on.  Answers as next_state.
template <class Next>
uint16_t lift_set_off(uint8_t* lift, int16_t speed, Next next) {
    zn::and16(lift + kObjKind, static_cast<uint16_t>(~kKindNoMotion));
    put16(lift + kObjSpeedY, static_cast<uint16_t>(speed));
    return next_state(lift, next);
}

// Puts the lift exactly on a stop (y in pixels) and at rest; the speed word
// stays as it is.
inline void lift_stop_at(uint8_t* lift, int16_t stop) {
    put32(lift + kObjY, static_cast<uint32_t>(int32_t{stop} * 256));
    zn::or16(lift + kObjKind, kKindNoMotion);
}

}  // namespace kit
