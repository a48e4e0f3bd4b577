// Stand-in for the player select (see player_select.h) until it is built:
// no screen; every player keeps the character stored for it and every
// joined player counts as confirmed.
#include "game/players/player_select.h"

#include "game/players/interlude_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

void keep_character(const GameGlobal& index, uint8_t* player) {
    const uint8_t character = zn::load8(index);
    if (character < kCharacters) {
        zn::store32(player, kCharClassRecords[character]);
        zn::store16(player + kPlayerStateWord, kPlayerStateInPlay);
    } else {
        zn::store32(player, 0);
        zn::store16(player + kPlayerStateWord, 0);
        zn::store8(index, kNoChar);
    }
}

}  // namespace

void PlayerSelect_Run() {
    keep_character(g_P1CharIndex, g_Player1);
    keep_character(g_P2CharIndex, g_Player2);
}
