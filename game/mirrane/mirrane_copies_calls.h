// What the Mirrane copies' files share beyond the module kit: the copies'
// tables read by their word offsets, the state lists they start, and the
// walk over the players in play.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/mirrane/mirrane_copies_data.h"
#include "game/mirrane/mirrane_copies_routines.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace copies {

using namespace kit;

// The thing an entry of a copy's own table (+168) names: the table plus
// the signed word offset the entry holds.
inline uint32_t own_entry(const uint8_t* copy, uint32_t entry) {
    const uint32_t table = u32(copy + kCopyOwnTable);
    return table + static_cast<uint32_t>(int32_t{s16(zn::host(table + entry))});
}

// A state list started on a cursor (index 0, the list), its first entry the
// state from the next frame on.
inline void start_list(uint8_t* obj, uint32_t cursor, uint32_t list) {
    Obj_StartScript(obj + cursor, zn::host(list));
    first_listed_state(obj, cursor);
}

// Runs `f` on every player in play: players 1 and 2, then players 3 up to
// `opt_players`, each of those inside its context unless another extra
// player's is in (the game's loop over the players).
template <class F>
void each_player_in_play(F f) {
    first_player_where([&](uint8_t* player) {
        if (obj_in_play(player)) f(player);
        return false;
    });
}

// Whether any player in play passes `test`, in the same walk.
template <class Test>
bool any_player_in_play(Test test) {
    return first_player_where([&](uint8_t* player) { return obj_in_play(player) && test(player); }) != nullptr;
}

// The stage's particle pool.
inline uint8_t* particle_pool() { return zn::load_ptr(g_SceneVar3B1C); }

}  // namespace copies
