// What the collision routines share about segments: a record by index and
// back, its words, the type families, the type hooks, the grid's cells and
// who counts as a player.  Only the collision module's .cpp files include it.
#pragma once

#include <cstdint>

#include "game/engine/collision_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/segment_table.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace seg {

// seg::at (a record by index) and seg::same_place are in segment_table.h.
inline uint32_t index_of(const uint8_t* seg) { return ((zn::addr(seg) - g_Segs.address) & 0xFFFF) / kSegBytes; }

inline int32_t word(const uint8_t* p, uint32_t field) { return m68k::sx16(zn::load16(p + field)); }
inline int32_t byte(const uint8_t* p, uint32_t field) { return m68k::sx8(zn::load8(p + field)); }
inline uint32_t type(const uint8_t* seg) { return zn::load8(seg + kSegType); }
inline bool in_use(const uint8_t* seg) { return zn::load8(seg + kSegFlags) & kSegInUse; }

struct Ends {
    int32_t x1, y1, x2, y2;
    int32_t min_x() const { return x1 < x2 ? x1 : x2; }
    int32_t max_x() const { return x1 < x2 ? x2 : x1; }
    int32_t min_y() const { return y1 < y2 ? y1 : y2; }
    int32_t max_y() const { return y1 < y2 ? y2 : y1; }
};
inline Ends ends(const uint8_t* seg) {
    return {word(seg, kSegX1), word(seg, kSegY1), word(seg, kSegX2), word(seg, kSegY2)};
}

inline bool is_block(uint32_t type) { return type >= kSegBlockFirst && type <= kSegBlockLast; }
// A search's type code: 1001 every type, 1000 the track types 33 to 36,
// any other value that type.
inline bool matches(uint32_t type, uint32_t code) {
    if (code == kSegAnyType) return true;
    if (code == kSegTrackTypes) return type >= 33 && type <= 36;
    return type == code;
}

// The type's hook (0 = none); the riding and ends routines keep it in
// g_SegHookTmp.
inline uint32_t hook(const uint8_t* seg) { return zn::load32(g_SegTypeHooks + 4 * type(seg)); }
inline uint32_t hook_noted(const uint8_t* seg) {
    const uint32_t routine = hook(seg);
    zn::store32(g_SegHookTmp, routine);
    return routine;
}
// Raises an event through a hook (0 answers 0 without a call).
inline uint32_t raise(uint32_t routine, uint32_t event, uint8_t* seg, uint8_t* obj, uint8_t* extra) {
    return routine ? call_routine(routine, event, seg, obj, extra) : 0;
}

// The grid's list at a pool offset.
inline uint8_t* cell_list(uint32_t offset) { return zn::load_ptr(g_SegGridPool) + offset; }
inline int32_t shift_x() { return zn::load16(g_SegGridShiftX) & 31; }
inline int32_t shift_y() { return zn::load16(g_SegGridShiftY) & 31; }
inline int32_t grid_w() { return m68k::sx16(zn::load16(g_SegGridW)); }
inline int32_t grid_h() { return m68k::sx16(zn::load16(g_SegGridH)); }
inline uint32_t cell_offset(int32_t cx, int32_t cy) {
    return zn::load16(zn::load_ptr(g_SegGrid) + 2 * (cy * grid_w() + cx));
}

// A player of the collision move: table index 0 or 1, or the player-3 or
// player-4 record.
inline bool is_player(const uint8_t* obj) {
    const uint32_t index = zn::load8(obj + kObjIndex);
    const uint32_t a = zn::addr(obj) & 0xFFFFFF;
    return index <= 1 || a == kP34Player3 || a == kP34Player4;
}

}  // namespace seg
