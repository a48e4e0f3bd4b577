// What the tendril boss's files share: the hanging bit and the moves
// along its state lists (the bio creature's cursor at +150).
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/bio_creature_data.h"

namespace thornwild {

// Hanging from the ceiling: sprite flag bit 3 (drawn upside down).
inline bool hanging(const uint8_t* boss) { return kit::u8(boss + kObjSpriteFlags) & kSpriteUpsideDown; }

// A list started from its first state, at once.
inline uint16_t start_list(uint8_t* boss, uint32_t list) {
    Obj_StartScript(boss + kBioCursor, zn::host(list));
    kit::first_listed_state(boss, kBioCursor, 0);
    return kit::frame_changed(boss);
}

}  // namespace thornwild
