// Calls through the routine addresses that objects, class records, timers
// and draw nodes hold: the arguments in the callee's order, pointers into
// game memory as their game addresses, values widened to 32 bits (signed
// bytes and words sign-extended).
//
//   call_routine(class_routine(object, kClassCreate), object, x, y, parent);
//   if (answered(call_routine(class_routine(object, kClassActivateTest), object))) ...
//
// The spawn convention: the spawn slot +14 of every class and Obj_Spawn take
// five arguments, a first one that is not read, then the class record, x and
// y (pixels x 256) and the parent (an object, or the placement record of a
// spawn record); callers pass 0 first.
#pragma once

#include <concepts>
#include <cstdint>

#include "game/engine/object_data.h"
#include "runtime/arg_record.h"
#include "runtime/mem_helpers.h"

inline zn::ArgRecord routine_arg(const uint8_t* pointer) {
    zn::ArgRecord record;
    return zn::arg_ptr(record, pointer, 0);
}
inline zn::ArgRecord routine_arg(uint8_t* pointer) { return routine_arg(static_cast<const uint8_t*>(pointer)); }
inline zn::ArgRecord routine_arg(std::integral auto value) { return zn::arg_value(value); }

// Calls the routine at a stored 68000 address and returns D0.
template <class... Args>
uint32_t call_routine(uint32_t routine, Args... args) {
    if constexpr (sizeof...(Args) == 0) {
        return call_native(routine, nullptr, 0);
    } else {
        const zn::ArgRecord records[] = {routine_arg(args)...};
        return call_native(routine, records, static_cast<int>(sizeof...(Args)));
    }
}

// The routine in a slot of an object's class record.
inline uint32_t class_routine(const uint8_t* object, uint32_t slot) {
    return zn::load32(zn::load_ptr(object + kObjClass) + slot);
}

// A routine called through a stored address answers true when the low byte
// of its result is nonzero.
inline bool answered(uint32_t d0) { return (d0 & 0xFF) != 0; }
