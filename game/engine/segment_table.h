// The segment table as both the collision routines (segments.h, namespace
// seg) and the module kit (game/kit/segments.h) see it: record n of g_Segs
// and whether two game addresses name one place.  Each rule is written
// here once; the kit gives the same functions its own names.
//
// Work RAM has two spellings, $00FFxxxx and $FFFFxxxx (zn::addr gives
// either, by the view a host pointer lies in), and a segment long stored
// by one routine may be compared with an address made by another: only a
// compare of the low 24 bits, the places the 68000's bus tells apart,
// holds for both.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "runtime/zarn2_globals.h"

namespace seg {

// Record `index` of the segment table (g_Segs).
inline uint8_t* at(uint32_t index) { return g_Segs + kSegBytes * index; }

// Two game addresses name one place when their low 24 bits agree.
inline bool same_place(uint32_t a, uint32_t b) { return ((a ^ b) & 0xFFFFFF) == 0; }

}  // namespace seg
