// The FlySkrith's states: what it does next comes from the state list of
// its kind, a small cartridge program of these states (hover a while, watch
// a side, swoop or wave past a player, change sides), walked in a loop; the
// attacks are one-way and end past the view edge.
#include <algorithm>
#include <cstdlib>

#include "extensions/players34.h"
#include "game/enemies/flyskrith_calls.h"
#include "game/enemies/flyskrith_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"

using namespace fsk;
using namespace kit;

namespace {

uint8_t* face_nearest(uint8_t* obj) {
    uint8_t* player = Player_Nearest(obj);
    face_toward(obj, player);
    return player;
}

// The animation of the look: the alternate one's for every use.
uint8_t* anim(uint32_t normal) { return zn::host(alternate_look() ? kRomFlySkrithAltAnim : normal); }

// Hovering on its course around where it is now.
void start_hover(uint8_t* obj) {
    zn::store_fn32(obj + kFsMover, FlySkrith_MovePath);
    zn::store32(obj + kFsCursor, kRomHoverTable);
    put16(obj + kFsParamX, pixel_x(obj));
    put16(obj + kFsParamY, pixel_y(obj));
    for (uint32_t field : {kFsStepX, kFsSpeedX, kFsSpeedY, kFsStepY}) zn::store16(obj + field, 0);
    zn::store16(obj + kObjStateDelay, 0);
}

// Whether a player in play has box A within the window: 56 px above and
// below the FlySkrith and 232 px to its watched side.  Players from 1 up
// to the players option; 3 and 4 are read inside their context.
bool player_in_window(const uint8_t* obj) {
    const int32_t cx = pixel_x(obj), cy = pixel_y(obj);
    const bool right = zn::load8(obj + kFsWatchRight) != 0;
    const int32_t left_edge = right ? cx : cx - kFsWatchReach;
    const int32_t right_edge = right ? cx + kFsWatchReach : cx;
    const int32_t top = cy - kFsWatchHalfHeight, bottom = cy + kFsWatchHalfHeight;
    for (int n = 1; n <= opt_players; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        const uint8_t* p = P34_PlayerRecord(n);
        if (!obj_in_play(p)) continue;
        const uint8_t* box = p + kObjBoxA;
        if (s16(box + kBoxRight) >= left_edge && s16(box + kBoxLeft) <= right_edge && s16(box + kBoxBottom) >= top &&
            s16(box + kBoxTop) <= bottom)
            return true;
    }
    return false;
}

// The attack starts once the nearest player is on the watched side; until
// then the FlySkrith faces it with its limits off.
void await_attack(uint8_t* obj, uint32_t attack) {
    const uint8_t* player = face_nearest(obj);
    zn::and16(obj + kFsLimits, 0xFFFC);
    zn::store16(obj + kObjStateDelay, 0);
    const bool player_right = s32(player + kObjX) >= s32(obj + kObjX);
    const bool watches_right = zn::load8(obj + kFsWatchRight) != 0;
    if (player_right == watches_right) next_state(obj, attack);
}

// A dive that reaches the line d px below the nearest player's box-B top
// after the steps it takes to cover the horizontal distance at its speed,
// then level flight in its facing until it is past the view edge.
void swoop(uint8_t* obj, int16_t d) {
    const uint8_t* player = Player_Nearest(obj);
    const uint16_t speed = zn::load16(obj + kFsSpeed);
    const uint32_t s = speed ? static_cast<uint32_t>(static_cast<int16_t>(speed)) : kFsDefaultSpeed;
    const int32_t dx = s32(player + kObjX) - s32(obj + kObjX);
    uint32_t t = m68k::divs_l(static_cast<uint32_t>(dx < 0 ? -dx : dx), s).quotient;
    if (t == 0) t = 1;
    const int16_t line = static_cast<int16_t>(s16(player + kObjBoxB + kBoxTop) + d);
    const int32_t drop = line * 256 - s32(obj + kObjY);
    // The quotient kept within a word, so a steep one-step dive keeps its
    // direction (the word alone would wrap past 127 px).
    const int32_t vy = static_cast<int32_t>(m68k::divs_l(static_cast<uint32_t>(drop), t).quotient);
    put16(obj + kFsSpeedY, std::clamp(vy, -32768, 32767));
    put16(obj + kFsSpeedX, facing_left(obj) ? -static_cast<int16_t>(speed) : static_cast<int16_t>(speed));
    Obj_SetAnimIfNew(obj, anim(kRomFlySkrithAnim));
    zn::store_fn32(obj + kFsMover, FlySkrith_MoveSwoop);
    put16(obj + kFsParamY, line);
    zn::or16(obj + kObjKind, kFsAttacking);
    next_state(obj, FlySkrith_StateExit);
}

}  // namespace

void FlySkrith_StateFirst_body(uint8_t* obj) { first_listed_state(obj, kFsListIndex); }

void FlySkrith_StateEnter_body(uint8_t* obj) {
    if (zn::load32(obj + kFsCursor)) {
        zn::store16(obj + kObjStateDelay, 0);
        return;
    }
    first_listed_state(obj, kFsListIndex);
}

void FlySkrith_StateHoverTimed_body(uint8_t* obj) {
    start_hover(obj);
    next_state(obj, FlySkrith_StateHoverWait);
    zn::store16(obj + kObjCountdown, kFsHoverPause);
}

void FlySkrith_StateHoverWait_body(uint8_t* obj) {
    face_nearest(obj);
    if (s16(obj + kObjCountdown) > 0) return;
    next_listed_state(obj, kFsListIndex);
}

void FlySkrith_StateHoverWatch_body(uint8_t* obj) {
    start_hover(obj);
    next_state(obj, FlySkrith_StateWatch);
}

// Faces the nearest player and waits until any player in play comes into
// the watched window (not necessarily the one it faces).
void FlySkrith_StateWatch_body(uint8_t* obj) {
    face_nearest(obj);
    if (!player_in_window(obj)) return;
    next_listed_state(obj, kFsListIndex);
    zn::store16(obj + kObjStateDelay, kFsWatchDelay);
}

void FlySkrith_StateFace_body(uint8_t* obj) { face_nearest(obj); }

void FlySkrith_StateHoverFace_body(uint8_t* obj) {
    start_hover(obj);
    next_state(obj, FlySkrith_StateFace);
}

// Expired once past the view edge it faces (the other edge is not looked at).
void FlySkrith_StateExit_body(uint8_t* obj) {
    const int16_t x = pixel_x(obj), camera = s16(g_CameraX);
    const bool gone = facing_left(obj) ? x < camera + kFsExitLeft : x > camera + kFsExitRight;
    if (gone) call_routine(class_routine(obj, kClassExpire), obj);
}

void FlySkrith_StateSwoopA_body(uint8_t* obj) { swoop(obj, kFsSwoopDepthA); }
void FlySkrith_StateSwoopB_body(uint8_t* obj) { swoop(obj, kFsSwoopDepthB); }
void FlySkrith_StateAwaitSwoopA_body(uint8_t* obj) { await_attack(obj, zn::fn_value(FlySkrith_StateSwoopA)); }
void FlySkrith_StateAwaitSwoopB_body(uint8_t* obj) { await_attack(obj, zn::fn_value(FlySkrith_StateSwoopB)); }
void FlySkrith_StateAwaitWave_body(uint8_t* obj) { await_attack(obj, zn::fn_value(FlySkrith_StateWave)); }

// Across the view in its facing, bobbing on a sine around its home height.
void FlySkrith_StateWave_body(uint8_t* obj) {
    const int16_t speed = s16(obj + kFsSpeed);
    put16(obj + kFsSpeedX, facing_left(obj) ? -speed : speed);
    zn::store16(obj + kFsParamY, zn::load16(obj + kObjStartY));
    zn::store16(obj + kFsAngle, 0);
    Obj_SetAnimIfNew(obj, anim(kRomFlySkrithAnim));
    zn::store_fn32(obj + kFsMover, FlySkrith_MoveWave);
    zn::or16(obj + kObjKind, kFsAttacking);
    next_state(obj, FlySkrith_StateExit);
}

// Flies to the point 130 px on the nearest player's other side, unless it
// stands exactly on one of its x limits with the player outside them.
void FlySkrith_StateCheckSide_body(uint8_t* obj) {
    const int16_t cx = pixel_x(obj), px = pixel_x(Player_Nearest(obj));
    const int16_t left = s16(obj + kFsLeft), right = s16(obj + kFsRight);
    if ((cx != left && cx != right) || (left <= px && px <= right)) {
        zn::store_fn32(obj + kFsMover, FlySkrith_MoveApproach);
        zn::store32(obj + kFsCursor, kRomApproachCross);
        put16(obj + kFsParamX, zn::load8(obj + kFsSide) == 1 ? kFsBeside : -kFsBeside);
        put16(obj + kFsParamY, kFsAbove);
        Obj_SetAnimIfNew(obj, anim(kRomFlySkrithSideAnim));
        next_state(obj, FlySkrith_StateCross);
        return;
    }
    next_listed_state(obj, kFsListIndex);
}

// Once the approach table has ended it is on the other side: the side byte
// turns over and it faces the way the new side looks.
void FlySkrith_StateCross_body(uint8_t* obj) {
    if (zn::load32(obj + kFsCursor)) {
        zn::store16(obj + kObjStateDelay, 0);
        return;
    }
    const uint8_t side = zn::load8(obj + kFsSide) == 0 ? 1 : 0;
    zn::store8(obj + kFsSide, side);
    set_facing_left(obj, side == 0);
    next_listed_state(obj, kFsListIndex);
}
