// Stand-in until the players-3/4 mode exists: the other players in play
// come from the fixed player records (players 1 and 2 in work RAM, 3 and 4
// in the mode's RAM window) up to the option `players`, so that the player
// logic's three- and four-player paths can run before the mode's own
// bookkeeping does.
#include "extensions/players34.h"
#include "game/engine/object_data.h"
#include "runner/options.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

uint16_t P34_OtherPlayers(const uint8_t* player, uint8_t** list) {
    uint8_t* const records[] = {g_Player1, g_Player2, zn::host(kP34Player3), zn::host(kP34Player4)};
    const int players = opt_players < 2 ? 2 : opt_players > 4 ? 4 : opt_players;
    uint16_t count = 0;
    for (int n = 0; n < players; ++n) {
        uint8_t* other = records[n];
        if (other == player || (zn::load16(other + kObjStateWord) & kStateUse) != kStateInPlay) continue;
        list[count++] = other;
    }
    return count;
}
