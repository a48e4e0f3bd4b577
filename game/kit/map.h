// The module kit: what shots and bullets ask of the foreground map.
//
//   fg_map_stops  off the map, or on a block with bit 14
#pragma once

#include <cstdint>

#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace kit {

// Bit 14 of a foreground block word: the block stops shots and bullets.
inline constexpr uint16_t kFgBlockStops = 0x4000;

// Whether the foreground map stops a shot at a point (whole pixels): a
// negative coordinate, a block column or row past the map's width or
// height (32-pixel blocks), or a block with bit 14, whatever its tile-hook
// class.
inline bool fg_map_stops(int32_t x, int32_t y) {
    if (x < 0 || y < 0) return true;
    const int32_t column = x >> 5, row = y >> 5;
    if (column >= int32_t{zn::load16(g_FgMapW)} || row >= int32_t{zn::load16(g_FgMapH)}) return true;
    const int32_t start = zn::s16(zn::load_ptr(g_FgRowTable) + 2 * row);
    return zn::load16(zn::load_ptr(g_FgBlockMap) + 2 * (start + column)) & kFgBlockStops;
}

}  // namespace kit
