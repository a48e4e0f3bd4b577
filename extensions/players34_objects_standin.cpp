// Stand-in until the players-3/4 mode exists: the object services behave
// as with two players.  Only the extra players' own records belong to them,
// no context is ever in (so every slot belongs to nobody), and the nearest
// player is player 1 or 2; the counts, the first player and the box look
// at players 1 and 2 alone.
#include <cstdlib>

#include "extensions/players34.h"
#include "game/engine/frame_data.h"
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

// No context is swapped; entering only sets P34State's active word (so the
// direct sprites go to that player's list) and leaving puts back the word
// the matching enter found.
namespace {
uint16_t entered_from[8];
int depth = 0;
}  // namespace

void P34_Enter(int n) {
    uint8_t* active = zn::host(kP34SpriteListSel);
    if (depth < 8) entered_from[depth] = static_cast<uint16_t>(zn::load16(active));
    ++depth;
    zn::store16(active, static_cast<uint32_t>(n));
}

void P34_Leave(int) {
    if (depth == 0) return;
    --depth;
    zn::store16(zn::host(kP34SpriteListSel), depth < 8 ? entered_from[depth] : 0);
}
uint32_t P34_SwitchTo(int) { return 0; }
void P34_SwitchBack(int, uint32_t) {}

namespace {
}  // namespace

uint16_t P34_CountInPlay() { return 0; }

uint8_t* P34_FirstInPlay() {
    for (uint8_t* player : {g_Player1, g_Player2})
        if (obj_in_play(player)) return player;
    return nullptr;
}

int P34_PlayersBounds(int16_t* min_x, int16_t* max_x, int16_t* min_y, int16_t* max_y) {
    int count = 0;
    for (uint8_t* player : {g_Player1, g_Player2}) {
        if (!obj_in_play(player)) continue;
        const auto x = static_cast<int16_t>(zn::load32(player + kObjX) >> 8);
        const auto y = static_cast<int16_t>(zn::load32(player + kObjY) >> 8);
        if (count == 0 || x < *min_x) *min_x = x;
        if (count == 0 || x > *max_x) *max_x = x;
        if (count == 0 || y < *min_y) *min_y = y;
        if (count == 0 || y > *max_y) *max_y = y;
        ++count;
    }
    return count;
}
