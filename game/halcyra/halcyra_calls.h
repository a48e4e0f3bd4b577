// What the Halcyra stages and their classes share: the level load from a
// stage's column of loader values, and the walk over the players in play
// (players 3 and 4 read inside their own context when no other extra
// player's is in).
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/engine/object_data.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"
#include "runtime/zarn2_globals.h"

namespace halcyra {

// Level_Load with a stage's sixteen values.
void load_level(const LevelColumn& level);

// A stage's tile hook of class 1: blocks `a` and `b` at (column, row) of
// the foreground become block `to` without a hook class; every block
// answers 1.
uint16_t replace_hooked_block(int16_t column, int16_t row, uint16_t a, uint16_t b, uint16_t to);

// g_TileHooks with `hook` (a routine value) in entry `hook_class` and no
// other, the hooks on; install_class1_tile_hook puts it in entry 1.
void install_tile_hook(uint32_t hook, uint32_t hook_class);
inline void install_class1_tile_hook(uint32_t hook) { install_tile_hook(hook, kStageHookClass); }

// `visit(player)` for players 1 and 2 and then each extra player up to the
// option `players`, each extra one inside its context (kit::ExtraPlayerScope);
// with `in_play_only` only the players in play.  The walk stops at the
// first visit that answers true, and answers whether one did.
template <class Visit>
bool visit_players(bool in_play_only, Visit visit) {
    for (uint8_t* player : {g_Player1.host(), g_Player2.host()})
        if ((!in_play_only || obj_in_play(player)) && visit(player)) return true;
    for (int n = 3; n <= opt_players; ++n) {
        kit::ExtraPlayerScope scope(static_cast<uint32_t>(n));
        uint8_t* player = P34_PlayerRecord(n);
        if ((!in_play_only || obj_in_play(player)) && visit(player)) return true;
    }
    return false;
}

}  // namespace halcyra
