// The module kit: the layer limit of the engine's directional segment
// searches.  Seg_FindBelow and Seg_FindAbove take the nearest segment whose
// layer is at most their third argument; kAnyLayer takes every segment.
#pragma once

#include <cstdint>

inline constexpr int16_t kAnyLayer = 1000;
