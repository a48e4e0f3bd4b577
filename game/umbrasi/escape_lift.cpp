// The escape lift the Dravorn boss leaves behind: it falls into the arena,
// stops as a platform and waits until every player in play with health
// left stands on it (attached to a parent); then it tells each of them that
// the level is being left, rises away and starts the stage's exit timer.
#include "game/engine/levels_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/kit/scopes.h"
#include "game/umbrasi/dravorn_calls.h"

using namespace dravorn;

namespace {

// A player counts while it is in play with health above 0.
bool counts(const uint8_t* player) { return obj_in_play(player) && s16(player + kObjHealth) > 0; }

bool unattached(const uint8_t* player) { return zn::load8(player + kObjParent) == kNoIndex; }

void leave(uint8_t* player) { call_routine(class_routine(player, kPlayerClassLeave), player, uint32_t{1}); }

}  // namespace

uint32_t EscapeLift_Size_body() { return kLiftBytes; }
void EscapeLift_Nop_body() {}
void EscapeLift_Nop2_body(uint32_t) { EscapeLift_Nop(); }
void EscapeLift_Nop3_body() { EscapeLift_Nop(); }

void EscapeLift_Spawn_body(int32_t x, int32_t y) { spawn_object(kRomLiftClass, x, y); }

void EscapeLift_Init_body(uint8_t* lift, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomLiftClass, kClassCreate), lift, x, y, record);
    stop_motion(lift);
    zn::store32(lift + kObjFrameTable, kRomBossFrames);
    zn::or8(lift + kObjSpriteFlags, kLiftPalette);
    zn::or16(lift + kObjKind, kLiftKind);
    zn::or8(lift + kObjSpriteFlags, kSpriteDrawKey);
    zn::store8(lift + kObjLayer, kLiftLayer);
    set_state(lift, EscapeLift_StateStart);
}

uint16_t EscapeLift_StateStart_body(uint8_t* lift) {
    put16(lift + kObjSpeedY, kLiftFall);
    show_frame(lift, 0);
    zn::and8(lift + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteTilesLoaded));
    return next_state(lift, EscapeLift_StateDescend);
}

uint16_t EscapeLift_StateDescend_body(uint8_t* lift) {
    if (s32(lift + kObjY) < kLiftStop) return keep_state(lift);
    stop_motion(lift);
    return next_state(lift, EscapeLift_StateBoard);
}

// Waits while a counting player stands beside the lift; then each counting
// player (1, 2, then 3 and 4 in their contexts) leaves with it.  Players 1
// and 2 are judged once, before anyone is told to leave, so that what one
// player's leave does to the other does not change who leaves.
uint16_t EscapeLift_StateBoard_body(uint8_t* lift) {
    const bool one = counts(g_Player1), two = counts(g_Player2);
    const auto judged = [one, two](const uint8_t* player) {
        if (player == g_Player1.host()) return one;
        if (player == g_Player2.host()) return two;
        return counts(player);
    };
    if (first_player_where([&](uint8_t* player) { return judged(player) && unattached(player); }))
        return keep_state(lift);
    first_player_where([&](uint8_t* player) {
        if (judged(player)) leave(player);
        return false;
    });
    put16(lift + kObjAccelY, kLiftLeaveY);
    put16(lift + kObjAccelX, kLiftLeaveX);
    Level_SetExitTimer(kLiftExitTimer);
    zn::store16(lift + kObjStateDelay, kHoldForScript);
    return frame_changed(lift);
}
