// Stand-in until the players-3/4 mode exists: the object services behave
// as with two players.  Only the extra players' own records belong to them,
// no context is ever in (so every slot belongs to nobody), and the nearest
// player is player 1 or 2.
#include <cstdlib>

#include "extensions/players34.h"
#include "game/engine/object_data.h"
#include "runtime/mem_helpers.h"

uint16_t P34_PlayerOfObject(const uint8_t* object) {
    if (!object) return 0;
    if (object == zn::host(kP34Player3)) return 3;
    if (object == zn::host(kP34Player4)) return 4;
    return 0;
}

void P34_SetObjectOwner(const uint8_t* object) {
    zn::store8(zn::host(kP34ObjOwner) + zn::load8(object + kObjIndex), 0);
}

uint8_t* P34_NearestPlayer(int32_t x, int32_t y) {
    uint8_t* nearest = nullptr;
    int64_t best = 0;
    for (uint8_t* player : {g_Player1, g_Player2}) {
        if ((zn::load16(player + kObjStateWord) & kStateUse) != kStateInPlay) continue;
        const int64_t d = std::llabs(int64_t{static_cast<int32_t>(zn::load32(player + kObjX))} - x) +
                          std::llabs(int64_t{static_cast<int32_t>(zn::load32(player + kObjY))} - y);
        if (!nearest || d <= best) {
            nearest = player;
            best = d;
        }
    }
    return nearest;
}

void P34_Enter(int) {}
void P34_Leave(int) {}
