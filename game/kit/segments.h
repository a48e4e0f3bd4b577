// The module kit: collision segments as the modules that make, move or
// break them see them (the collision routines' own view is
// game/engine/segments.h).
//
//   segment        record n of g_Segs (the engine's seg::at)
//   same_place     two game addresses of one place (seg::same_place)
//   rides          whether an object rides a segment
//   rides_place    whether an object rides the segment a stored long names
//   detach_riders  every object in play riding a segment lets go of it
//
// The first two are the engine's own (game/engine/segment_table.h, where
// the two spellings of work RAM are told apart), under the kit's names.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/segment_table.h"
#include "game/kit/calls.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace kit {

// Record `index` of the segment table (g_Segs).
inline constexpr auto& segment = seg::at;

// Two game addresses name one place when their low 24 bits agree.
using seg::same_place;

// An object rides a segment when its segment long (+kObjSegment) is the
// segment's place; whether the object is in play is the caller's test.
inline bool rides(const uint8_t* obj, const uint8_t* seg) {
    return same_place(zn::load32(obj + kObjSegment), zn::addr(seg));
}

// The same for a segment long as a routine stored it (a boss's perch, an
// object's own segment): 0 names no segment (an object in the air) and
// matches nothing.
inline bool rides_place(const uint8_t* obj, uint32_t place) {
    return place != 0 && same_place(zn::load32(obj + kObjSegment), place);
}

// Every object in play that rides the segment falls off it (Obj_Detach),
// in object-table order, so that none keeps a segment that is going away.
inline void detach_riders(const uint8_t* seg) {
    for (uint32_t i = 0; i < zn::load16(g_ObjCount); ++i) {
        uint8_t* obj = object_at(i);
        if (obj_in_play(obj) && rides(obj, seg)) Obj_Detach(obj);
    }
}

}  // namespace kit
