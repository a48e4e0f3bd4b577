// The module kit: an object's linked children (the g_ObjTable indexes from
// +kObjFirstChild along each child's +kObjNextSibling), as the engine's
// update and the objects that carry others run them.
//
//   update_children  each child's update, in its owner's context
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/kit/calls.h"

namespace kit {

// Runs each child's update (its class slot +kClassUpdate) in the context
// of the player that owns it: whatever context is in is swapped for that
// player's (none for an object no extra player owns) and put back after
// it, at any depth.  The next sibling is read before the update runs.
inline void update_children(uint8_t* obj) {
    for (uint8_t c = zn::load8(obj + kObjFirstChild); c != kNoIndex;) {
        uint8_t* child = object_at(c);
        c = zn::load8(child + kObjNextSibling);
        const int player = P34_PlayerOfObject(child);
        const uint32_t token = P34_SwitchTo(player);
        call_slot(child, kClassUpdate);
        P34_SwitchBack(player, token);
    }
}

}  // namespace kit
