// Small helpers the player control's routines share beyond the character
// kit: the states in class slots
// and the character's PlayerParams.
#pragma once

#include <cstdint>

#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/character_kit.h"
#include "game/players/player_control_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace pctl {

using namespace kit;
using namespace ck;

// A is latched: the Released word with the A-on-release flag, else the Latch word.
inline bool a_latched(const uint8_t* player, const Pad& p) {
    return any((flags(player) & kPFlagAOnRelease) ? p.released : p.latch, g_PadMaskA);
}
// Re-latch the held side: Right first, else Left.
inline void relatch_held_side(const Pad& p) {
    if (any(p.held, g_PadMaskRight))
        set(p.latch, g_PadMaskRight);
    else if (any(p.held, g_PadMaskLeft))
        set(p.latch, g_PadMaskLeft);
}


// The animation script a PlayerParams entry names, started.
inline void set_param_anim(uint8_t* player, uint32_t entry) { Obj_SetAnim(player, par_anim(player, entry)); }

// The sound in a PlayerParams byte, 255 meaning none.
inline void param_sound(const uint8_t* player, uint32_t offset) {
    const uint8_t song = par8(player, offset);
    if (song != kNoSound) sound(song);
}

}  // namespace pctl
