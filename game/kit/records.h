// The module kit: what records with an engine timer and a draw node of
// their own (heap records, pool elements, debris clusters) do with them.
//
//   release_timer_and_node(record + kTimer, record + kDrawNode);
#pragma once

#include <cstdint>

#include "game/engine/object_routines.h"
#include "runtime/mem_helpers.h"

namespace kit {

// The timer (the long at `timer`, 0 = none) held, removed and cleared; the
// draw node (the word at `node`, negative = none) removed and set to -1.
inline void release_timer_and_node(uint8_t* timer, uint8_t* node) {
    if (uint8_t* t = zn::load_ptr(timer)) {
        Timer_Hold(t);
        Timer_Remove(t);
        zn::store32(timer, 0);
    }
    if (zn::s16(node) >= 0) {
        Draw_RemoveNode(zn::load16(node));
        zn::store16(node, 0xFFFF);
    }
}

}  // namespace kit
