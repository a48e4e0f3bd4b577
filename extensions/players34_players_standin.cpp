// Stand-in until the players-3/4 mode exists: the player services answer
// from the four fixed player records and the `players` option.
#include "extensions/players34.h"
#include "game/engine/object_data.h"
#include "runner/options.h"
#include "runtime/mem_helpers.h"

namespace {
}  // namespace

uint8_t* P34_PlayerRecord(int n) {
    switch (n) {
        case 1: return g_Player1;
        case 2: return g_Player2;
        case 3: return zn::host(kP34Player3);
        case 4: return zn::host(kP34Player4);
        default: return nullptr;
    }
}

uint8_t* P34_TargetPlayer() {
    for (int n = 1; n <= opt_players; ++n)
        if (obj_in_play(P34_PlayerRecord(n))) return P34_PlayerRecord(n);
    return g_Player2;
}

uint16_t P34_InheritPlayerBit(uint8_t* flags, int clear) {
    for (int n = 3; n <= opt_players; ++n) {
        const uint8_t* player = P34_PlayerRecord(n);
        if (!obj_in_play(player)) continue;
        if (zn::load8(player + kObjSpriteFlags) & 4)
            zn::or8(flags, 4);
        else if (clear == 1)
            zn::and8(flags, 0xFB);
        return 1;
    }
    return 0;
}
