// What the files of the small object classes (containers_routines.h)
// share: their lists and records, the engine's object calls, and a few
// helpers for the fields and the frame's step.
#pragma once

#include <cstdint>

#include "game/enemies/containers_data.h"
#include "game/enemies/containers_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace cn {

// The routine in a slot of the parent of a cartridge class record (the
// class's own record, so that derived classes reach this class's parent).
inline uint32_t parent_routine(uint32_t record, uint32_t slot) {
    return zn::load32(zn::host(zn::load32(zn::host(record) + kClassParent)) + slot);
}

inline int32_t word_at(const uint8_t* p) { return m68k::sx16(zn::load16(p)); }
inline int32_t byte_at(const uint8_t* p) { return m68k::sx8(zn::load8(p)); }
// The whole pixels of a 24.8 position long, as the 68000 word it keeps.
inline int32_t pixels(const uint8_t* p) { return m68k::sx16(zn::load32(p) >> 8); }
inline void add_speed(uint8_t* position, const uint8_t* speed) {
    zn::store32(position, zn::load32(position) + static_cast<uint32_t>(word_at(speed)));
}

// The frame's step: 2 while objects advance two steps a frame.
inline int step_count() { return zn::load8(g_TwoPlayerStep) ? 2 : 1; }

// A state hands over to the next routine on the next frame.
template <class Routine>
void next_state(uint8_t* obj, Routine routine) {
    zn::store_fn32(obj + kObjStateRoutine, routine);
    zn::store16(obj + kObjStateDelay, 0);
}

}  // namespace cn

// The container's parameter table, and its hit sound (0 plays 99).
namespace container {
uint8_t* params(const uint8_t* obj);
void hit_sound(const uint8_t* obj);
}  // namespace container
