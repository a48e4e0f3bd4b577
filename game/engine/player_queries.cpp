// The nearest-player queries that enemies aim and chase with, the
// camera's vertical shift that keeps the players within its margins, and
// the 8.8 multiply of the camera and scroll code.
#include <algorithm>
#include <cstdlib>

#include "extensions/players34.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {



// The city-block distance of the 24.8 positions.
int64_t distance(const uint8_t* obj, const uint8_t* player) {
    return std::llabs(int64_t{s32(player + kObjX)} - s32(obj + kObjX)) +
           std::llabs(int64_t{s32(player + kObjY)} - s32(obj + kObjY));
}

uint8_t* nearest_of_all(const uint8_t* obj) { return P34_NearestPlayer(s32(obj + kObjX), s32(obj + kObjY)); }

}  // namespace

// The nearest player, never none: a tie, or no player in play, gives player 2.
uint8_t* Player_Nearest_body(uint8_t* obj) {
    if (opt_players > 2) {
        uint8_t* nearest = nearest_of_all(obj);
        return nearest ? nearest : g_Player2;
    }
    if (!obj_in_play(g_Player1)) return g_Player2;
    if (obj_in_play(g_Player2) && distance(obj, g_Player1) >= distance(obj, g_Player2)) return g_Player2;
    return g_Player1;
}

// The nearest player in play, or none; a tie gives player 2.
uint8_t* Player_NearestActive_body(uint8_t* obj) {
    if (opt_players > 2) return nearest_of_all(obj);
    if (obj_in_play(g_Player1)) {
        if (!obj_in_play(g_Player2)) return g_Player1;
        return distance(obj, g_Player1) < distance(obj, g_Player2) ? g_Player1 : g_Player2;
    }
    return obj_in_play(g_Player2) ? g_Player2.host() : nullptr;
}

// Applies the camera's pending vertical shift as far as it keeps players 1
// and 2 (those in play) within the given camera's margins; the rest stays
// pending for later frames.  The y and the pending shift are those of the
// camera object in g_Camera.  With neither player in play there is nothing
// to keep in view and the whole shift is applied.
void Cam_ClampShiftY_body(uint8_t* camera) {
    uint8_t* cam = zn::load_ptr(g_Camera);
    const int32_t shift = m68k::sx16(zn::load16(cam + kCamPendingShiftY));
    if (shift == 0) return;
    zn::or16(camera + kCamFlags, kCamShiftClamped);
    const int32_t target = m68k::sx16(zn::load16(cam + kCamY) + static_cast<uint32_t>(shift));
    int32_t y = target;
    bool any = false;
    int32_t top = 0, bottom = 0;
    for (const uint8_t* player : {g_Player1, g_Player2}) {
        if (!obj_in_play(player)) continue;
        const int32_t py = s32(player + kObjY);
        top = any ? std::min(top, py) : py;
        bottom = any ? std::max(bottom, py) : py;
        any = true;
    }
    if (any) {
        const int32_t upper = m68k::sx16(static_cast<uint32_t>((top >> 8) - m68k::sx16(zn::load16(camera + kCamWinTop))));
        const int32_t lower =
            m68k::sx16(static_cast<uint32_t>((bottom >> 8) - m68k::sx16(zn::load16(camera + kCamWinBottom))));
        if (target > upper)
            y = upper;
        else if (target < lower)
            y = lower;
    }
    zn::store16(cam + kCamY, static_cast<uint32_t>(y));
    zn::store16(cam + kCamPendingShiftY, static_cast<uint32_t>(target - y));
}

void Cam_ApplyShiftY_body(uint8_t* camera) {
    zn::add16(camera + kCamY, camera + kCamPendingShiftY);
    zn::store16(camera + kCamPendingShiftY, 0);
}

// The unsigned product of two 8.8 values, as 8.8: (a x b) >> 8.
uint16_t Math_MulFrac8_body(uint16_t a, uint16_t b) { return static_cast<uint16_t>(m68k::mulu(a, b) >> 8); }
