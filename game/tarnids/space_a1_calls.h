// What the Space A1 stage and its boss share: the elevator's mover record
// and the calls through its class record's slots.
#pragma once

#include <cstdint>

#include "game/engine/object_calls.h"
#include "game/tarnids/space_a1_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace space {

// The elevator's mover record (g_Elevator).
inline uint8_t* elevator() { return zn::load_ptr(g_Elevator); }

inline bool elevator_climbs(const uint8_t* rec) { return zn::load8(rec + kElevClimbing) == 1; }

// A routine of the elevator's mover class (the record's +0): its size,
// start, step or reverse slot.
inline uint32_t mover_routine(const uint8_t* rec, uint32_t slot) {
    return zn::load32(zn::host(zn::load32(rec + kElevClass)) + slot);
}

}  // namespace space
