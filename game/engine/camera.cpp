// The camera: a heap object whose routine slots follow one player, two
// players or an object, or pan to a point; settle the jump of a mode
// change; play a shake script; shift the view up or down; and apply the
// result, clamped to the level's limits, as the planes' scroll values with
// the map streaming behind them.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/player_routines.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using m68k::sx16;

// Compared with a player's class long in the one-player vertical climb case, where a match adds 32
// to the aim the camera steps toward.
inline constexpr uint32_t kRomClassVarko = 0x11369A;
// The none value for players_y when no player is in play; as 24.8 it is 39062 pixels, so a
// shift-down limit built from it stays far above any shift and the shift speed alone bounds it.
inline constexpr int32_t kNoPlayerY = 9999999;

// A position long in whole pixels, as a long.
int32_t position_px(const uint8_t* obj, uint32_t field) { return s32(obj + field) >> 8; }
uint16_t flags(const uint8_t* c) { return zn::load16(c + kCamFlags); }
// A slot holding 0 means no routine; every slot call here goes through this, so a slot cleared by
// a pan or a finished shift is skipped.
void call_if_set(uint32_t routine, uint8_t* c) {
    if (routine) call_routine(routine, c);
}

// Counts players 1 and 2 only (0 to 2); the extra players are counted separately by callers that
// need them.
int32_t players_in_play() { return int32_t{obj_in_play(g_Player1)} + int32_t{obj_in_play(g_Player2)}; }

// The 24.8 y of the highest (smallest) or lowest (largest) of players 1 and
// 2 in play, or the given value when none is.
int32_t players_y(bool lowest, int32_t none) {
    // With no player in play the none value comes back unchanged, and a player exactly equal to it
    // does not replace it.
    int32_t y = none;
    for (uint8_t* p : {g_Player1, g_Player2}) {
        if (!obj_in_play(p)) continue;
        const int32_t v = static_cast<int32_t>(zn::load32(p + kObjY));
        if (lowest ? v > y : v < y) y = v;
    }
    return y;
}

// The set-up window routine of the one- or two-player mode, and the hook
// that runs after a change between them.
void switch_mode(uint8_t* c, uint32_t slot, int16_t l, int16_t t, int16_t r, int16_t b) {
    // Sets g_CamModeSwitched so the next Cam_Settle absorbs the jump; callers return straight
    // after, so the routine that switched does no following that frame.
    call_routine(class_routine(c, slot), c, l, t, r, b);
    zn::store8(g_CamModeSwitched, 1);
    call_if_set(zn::load32(c + kCamAfterSetup), c);
}

void set_window(uint8_t* c, int16_t l, int16_t t, int16_t r, int16_t b) {
    put16(c + kCamWinLeft, l);
    put16(c + kCamWinTop, t);
    put16(c + kCamWinRight, r);
    put16(c + kCamWinBottom, b);
    // Each mode set-up resets both shift margins to the values Cam_Init gives them.
    put16(c + kCamShiftDownMargin, 64);
    put16(c + kCamShiftUpMargin, 224);
}

// A value moved toward 0 by a step.
int32_t decay(int32_t v, int32_t s) {
    // Never crosses 0: v = 7, s = 2 gives 5; v = -1, s = 2 gives 0.
    if (v > s) return v - s;
    if (v < -s) return v + s;
    return 0;
}

// A coordinate moved toward its target by at most the speed.
int32_t approach(int32_t v, int32_t target, int32_t speed) {
    // Expects a speed of 0 or more (Cam_StartPan stores absolute values): v = 10, target 15, speed
    // 8 gives 15, not 18.
    if (v < target) return target - v <= speed ? target : v + speed;
    if (v > target) return v - target <= speed ? target : v - speed;
    return v;
}

// The window's edges against the followed point: the camera moves just
// enough to keep it inside.
void keep_inside(uint8_t* pos, int32_t point, int32_t low, int32_t high) {
    // pos holds the camera coordinate, so point - pos is the screen position; with pos 100, low 96
    // and point 150, 150 < 196 sets pos to 54, putting the point on the low edge.
    if (point < low + s16(pos)) put16(pos, point - low);
    else if (point > high + s16(pos)) put16(pos, point - high);
}

}  // namespace

// The right limit narrowed by the widescreen margin; when the level is too narrow for both
// margins, both limits become the midpoint, e.g. lo 0, hi 100, m 64 gives 50.
int32_t cam_wide_max_x() {
    const int32_t m = ws_gameplay_margin();
    const int32_t lo = s16(g_CamMinX), hi = s16(g_CamMaxX);
    if (m == 0) return hi;
    if (hi - m < lo + m) return (lo + hi) / 2;
    return hi - m;
}

int32_t cam_wide_min_x() {
    const int32_t m = ws_gameplay_margin();
    const int32_t lo = s16(g_CamMinX), hi = s16(g_CamMaxX);
    if (m == 0) return lo;
    if (hi - m < lo + m) return (lo + hi) / 2;
    return lo + m;
}

uint32_t Cam_Size_body() { return kCameraBytes; }

// Made on the heap; +28 is the set-up routine held in the cell a stage
// passes, which the set-up runs last and the follow modes run again after
// a change between one and two players.  The level loop passes 0 for its
// own camera: the cartridge then read its long at address 0, the initial
// stack value, and called it; here 0, like a cell holding 0, means no
// routine, so the level loop's camera runs none.
uint8_t* Cam_Create_body(uint8_t* cls, zn::RoutineCell* setup) {
    // The size comes from the class's size routine, so the heap block fits whatever the class's
    // init writes.
    const uint32_t size = call_routine(zn::load32(cls + kCamClassSize));
    uint8_t* c = Heap_Alloc(size, kCameraTag);
    // The class is stored before init runs, because init and the mode set-ups look up routines
    // through class_routine.
    zn::store_addr32(c + kCamClass, cls);
    // Copies the long the cell holds now; a later change to the cell does not reach this camera.
    zn::store32(c + kCamAfterSetup, zn::load32(setup->bytes));
    call_routine(zn::load32(cls + kCamClassInit), c);
    return c;
}

void Cam_Init_body(uint8_t* c) {
    zn::store_fn32(c + kCamFrame, Cam_Update);
    zn::store32(c + kCamMode, 0);
    zn::store_fn32(c + kCamApply, Cam_Apply);
    zn::store_fn32(c + kCamSettle, Cam_Settle);
    zn::store_fn32(c + kCamShake, Cam_Shake);
    zn::store32(c + kCamShift, 0);
    zn::store32(c + kCamSavedMode, 0);
    zn::store32(c + kCamTarget, 0);
    for (uint32_t f : {kCamSettleX, kCamSettleY, kCamPanX, kCamPanY, kCamUnused72, kCamFlags, kCamAccelX, kCamAccelY,
                       kCamVelX, kCamVelY, kCamPendingShiftY})
        put16(c + f, 0);
    put16(c + kCamCatchUp, 3);
    put16(c + kCamStep, 2);
    put16(c + kCamAccelStepX, 16);
    put16(c + kCamAccelStepY, 16);
    put16(c + kCamAccelLimitX, 336);
    put16(c + kCamAccelLimitY, 336);
    put16(c + kCamShiftReturn, 5);
    put16(c + kCamShiftSpeed, 5);
    put16(c + kCamShiftDownMargin, 64);
    put16(c + kCamShiftUpMargin, 224);
    put16(c + kCamClimbY, 86);
    put16(c + kCamClimbX, 96);
    zn::store8(c + kCamLookAhead, 10);
    // Extra players count only when more than two are enabled; zero or one player picks the
    // one-player set-up, more pick the two-player one.
    int32_t k = players_in_play();
    if (opt_players > 2) k += P34_CountInPlay();
    if (k <= 1) {
        call_routine(class_routine(c, kCamClassOnePlayer), c, 96, 90, 224, 192);
    } else {
        call_routine(class_routine(c, kCamClassTwoPlayers), c, 150, 64, 170, 192);
    }
    // Only the one-player set-up leaves a target, and only when some player is in play.
    if (const uint8_t* o = zn::load_ptr(c + kCamTarget)) {
        put16(c + kCamLastX, position_px(o, kObjX));
        put16(c + kCamLastY, position_px(o, kObjY));
        // Places the camera so the target sits 160 pixels right of the view's left edge and 192
        // pixels below its top.
        put16(c + kCamX, s16(c + kCamLastX) - 160);
        put16(c + kCamY, position_px(o, kObjY) - 192);
    } else {
        put16(c + kCamLastX, s16(g_CameraX) + 160);
        put16(c + kCamLastY, s16(g_CameraY) + 112);
        zn::copy16(c + kCamX, g_CameraX);
        zn::copy16(c + kCamY, g_CameraY);
    }
    // Apply runs once so the scroll values are written, and the previous position is copied after
    // it so the first Cam_Settle sees no jump.
    call_routine(zn::load32(c + kCamApply), c);
    zn::copy16(c + kCamPrevY, c + kCamY);
    zn::copy16(c + kCamPrevX, c + kCamX);
    call_if_set(zn::load32(c + kCamAfterSetup), c);
}

void Cam_Nothing_body(uint8_t*) {}

// Runs the frame slot, which Cam_Init sets to Cam_Update.
void Cam_Run_body(uint8_t* c) { call_if_set(zn::load32(c + kCamFrame), c); }

void Cam_SetTwoPlayerMode_body(uint8_t* c, int16_t l, int16_t t, int16_t r, int16_t b) {
    zn::store_fn32(c + kCamMode, Cam_FollowTwo);
    zn::store_fn32(c + kCamSettle, Cam_Settle);
    set_window(c, l, t, r, b);
    // No target: Cam_FollowTwo reads the players directly.
    zn::store32(c + kCamTarget, 0);
}

void Cam_SetOnePlayerMode_body(uint8_t* c, int16_t l, int16_t t, int16_t r, int16_t b) {
    zn::store_fn32(c + kCamMode, Cam_FollowOne);
    zn::store_fn32(c + kCamSettle, Cam_Settle);
    set_window(c, l, t, r, b);
    // The first of player 1, player 2, then the extra players that is in play; with none the
    // target is 0 and Cam_FollowOne returns at once.
    uint8_t* p = nullptr;
    if (obj_in_play(g_Player1)) p = g_Player1;
    else if (obj_in_play(g_Player2)) p = g_Player2;
    else if (opt_players > 2) p = P34_FirstInPlay();
    zn::store32(c + kCamTarget, p ? zn::addr(p) : 0);
    if (p) {
        // Shifting left 8 then right 16 keeps the signed whole pixels of the 24.8 long: 0x00012380
        // gives 291, as position_px does for positions within 16 bits.
        put16(c + kCamLastX, static_cast<int32_t>(zn::load32(p + kObjX) << 8) >> 16);
        put16(c + kCamLastY, static_cast<int32_t>(zn::load32(p + kObjY) << 8) >> 16);
    }
}

void Cam_SetObjectMode_body(uint8_t* c, uint8_t* o, int16_t l, int16_t t, int16_t r, int16_t b) {
    zn::store_fn32(c + kCamMode, Cam_FollowObject);
    set_window(c, l, t, r, b);
    zn::store_addr32(c + kCamTarget, o);
}

// The settle offsets absorb a new mode's jump and decay back to 0.
void Cam_Settle_body(uint8_t* c) {
    const int32_t s = s16(c + kCamStep);
    if (zn::load8(g_CamModeSwitched)) {
        zn::store8(g_CamModeSwitched, 0);
        put16(c + kCamSettleX, s16(c + kCamSettleX) + s16(c + kCamPrevX) - s16(c + kCamX));
        put16(c + kCamSettleY, s16(c + kCamSettleY) + s16(c + kCamPrevY) - s16(c + kCamY));
    }
    put16(c + kCamSettleX, decay(s16(c + kCamSettleX), s));
    put16(c + kCamSettleY, decay(s16(c + kCamSettleY), s));
    // With two players alive the vertical offset shrinks twice per frame.
    if (zn::load8(g_PlayersAlive) == 2) put16(c + kCamSettleY, decay(s16(c + kCamSettleY), s));
}

// One entry of the shake script a frame.
void Cam_Shake_body(uint8_t* c) {
    // g_CamShake holds the script's address; end clears it, loop moves back by the byte at +1, and
    // skip passes two bytes without moving the camera.
    const uint32_t script = zn::load32(g_CamShake);
    if (script == 0) return;
    const uint8_t* p = zn::host(script);
    const uint8_t code = zn::load8(p);
    if (code == kShakeEnd) {
        zn::store32(g_CamShake, 0);
    } else if (code == kShakeLoop) {
        zn::store32(g_CamShake, script - zn::load8(p + 1));
    } else if (code == kShakeSkip) {
        zn::store32(g_CamShake, script + 2);
    } else {
        // Other entries are two signed bytes added to the camera's X and Y, one entry per frame.
        put16(c + kCamX, s16(c + kCamX) + m68k::sx8(code));
        put16(c + kCamY, s16(c + kCamY) + m68k::sx8(zn::load8(p + 1)));
        zn::store32(g_CamShake, script + 2);
    }
}

void Cam_ShiftDownStep_body(uint8_t* c) {
    const uint16_t f = flags(c);
    if (f & kCamShiftClamped) return;
    if (f & kCamShiftingDown) {
        // A negative pending shift belongs to a shift up, so a shift down waits until it is gone.
        if ((f & kCamLockY) || s16(c + kCamPendingShiftY) < 0) return;
        const int32_t top = players_y(false, kNoPlayerY) >> 8;
        const int32_t shift = s16(c + kCamPendingShiftY) + s16(c + kCamShiftSpeed);
        // The cap keeps the topmost player at least the down margin below the view's top, since
        // the applied Y is kCamY plus the pending shift.
        const int32_t limit = top - s16(c + kCamY) - s16(c + kCamShiftDownMargin);
        put16(c + kCamPendingShiftY, shift < limit ? shift : limit);
        return;
    }
    // Flag cleared: the shift returns toward 0 by the return step; 7 with step 5 gives 2, then -3,
    // which becomes 0 and empties the shift slot so this routine stops.
    const int32_t shift = s16(c + kCamPendingShiftY) - s16(c + kCamShiftReturn);
    put16(c + kCamPendingShiftY, shift);
    if (shift < 0) {
        put16(c + kCamPendingShiftY, 0);
        zn::store32(c + kCamShift, 0);
    }
}

void Cam_ShiftUpStep_body(uint8_t* c) {
    const uint16_t f = flags(c);
    if (f & kCamShiftClamped) return;
    if (f & kCamShiftingUp) {
        if ((f & kCamLockY) || s16(c + kCamPendingShiftY) > 0) return;
        const int32_t bottom = players_y(true, -kNoPlayerY) >> 8;
        const int32_t shift = s16(c + kCamPendingShiftY) - s16(c + kCamShiftSpeed);
        // The cap keeps the lowest player no more than the up margin below the view's top.
        const int32_t limit = bottom - s16(c + kCamY) - s16(c + kCamShiftUpMargin);
        put16(c + kCamPendingShiftY, shift > limit ? shift : limit);
        return;
    }
    const int32_t shift = s16(c + kCamPendingShiftY) + s16(c + kCamShiftReturn);
    put16(c + kCamPendingShiftY, shift);
    if (shift > 0) {
        put16(c + kCamPendingShiftY, 0);
        zn::store32(c + kCamShift, 0);
    }
}

uint8_t Cam_StartShiftUp_body(uint8_t* c) {
    if (flags(c) & kCamShiftingDown) return 0;
    // Refused with 0 while a shift down runs; a shift up moves at 2 a frame, a shift down at 5,
    // and both clear the clamped flag.
    put16(c + kCamShiftSpeed, 2);
    put16(c + kCamShiftReturn, 2);
    zn::store_fn32(c + kCamShift, Cam_ShiftUpStep);
    put16(c + kCamFlags, (flags(c) | kCamShiftingUp) & ~kCamShiftClamped);
    return 1;
}

uint8_t Cam_StartShiftDown_body(uint8_t* c) {
    if (flags(c) & kCamShiftingUp) return 0;
    put16(c + kCamShiftSpeed, 5);
    put16(c + kCamShiftReturn, 5);
    zn::store_fn32(c + kCamShift, Cam_ShiftDownStep);
    put16(c + kCamFlags, (flags(c) | kCamShiftingDown) & ~kCamShiftClamped);
    return 1;
}

// Only the flag is cleared; the step routine keeps running, brings the pending shift back to 0,
// then clears its own slot.
void Cam_StopShiftUp_body(uint8_t* c) { put16(c + kCamFlags, flags(c) & ~kCamShiftingUp); }
void Cam_StopShiftDown_body(uint8_t* c) { put16(c + kCamFlags, flags(c) & ~kCamShiftingDown); }

// A pan moves toward its point and gives the saved mode back on arrival.
void Cam_PanStep_body(uint8_t* c) {
    // Each axis approaches at its own speed; the saved mode comes back only once both have
    // arrived.
    put16(c + kCamX, approach(s16(c + kCamX), s16(c + kCamPanX), s16(c + kCamVelX)));
    put16(c + kCamY, approach(s16(c + kCamY), s16(c + kCamPanY), s16(c + kCamVelY)));
    if (s16(c + kCamX) != s16(c + kCamPanX) || s16(c + kCamY) != s16(c + kCamPanY)) return;
    // The offsets and the switched flag are cleared, so the pan's end is not absorbed as a jump;
    // the lock flags stay until Cam_Unlock.
    zn::copy32(c + kCamMode, c + kCamSavedMode);
    zn::store_fn32(c + kCamSettle, Cam_Settle);
    put16(c + kCamSettleX, 0);
    put16(c + kCamSettleY, 0);
    put16(c + kCamPendingShiftY, 0);
    zn::store8(g_CamModeSwitched, 0);
}

void Cam_StartPan_body(uint8_t* c, int16_t x, int16_t y, int16_t sx, int16_t sy, uint8_t lx, uint8_t ly) {
    put16(c + kCamVelX, sx < 0 ? -sx : sx);
    put16(c + kCamVelY, sy < 0 ? -sy : sy);
    put16(c + kCamPanX, x);
    put16(c + kCamPanY, y);
    // The pan starts from the clamped camera actually shown, not from kCamX.
    zn::copy16(c + kCamX, g_CameraX);
    zn::copy16(c + kCamY, g_CameraY);
    // Settle and shift slots are emptied so nothing offsets the pan while it runs.
    zn::store32(c + kCamSettle, 0);
    zn::store32(c + kCamShift, 0);
    uint16_t f = flags(c);
    if (lx) f |= kCamLockX;
    if (ly) f |= kCamLockY;
    put16(c + kCamFlags, f);
    // Saved before Cam_PanStep is stored; a second start during a pan saves Cam_PanStep itself as
    // the mode to restore.
    zn::copy32(c + kCamSavedMode, c + kCamMode);
    zn::store_fn32(c + kCamMode, Cam_PanStep);
}

void Cam_Unlock_body(uint8_t* c) { put16(c + kCamFlags, flags(c) & ~(kCamLockX | kCamLockY)); }

uint8_t Cam_IsPanning_body(uint8_t* c) { return zn::load32(c + kCamMode) == zn::fn_value(Cam_PanStep); }

void Cam_Apply_body(uint8_t* c) {
    // X adds the settle offset; Y adds the pending shift and settle offset; Cam_MoveTo clamps the
    // sum, while kCamX and kCamY keep their unclamped values.
    Cam_MoveTo(static_cast<int16_t>(s16(c + kCamX) + s16(c + kCamSettleX)),
               static_cast<int16_t>(s16(c + kCamY) + s16(c + kCamPendingShiftY) + s16(c + kCamSettleY)));
}

// Both players inside the window: the camera centres on them across and
// keeps the upper one in view.
void Cam_FollowTwo_body(uint8_t* c) {
    // One player alive: switch to the one-player window and follow nothing this frame.
    if (zn::load8(g_PlayersAlive) == 1) return switch_mode(c, kCamClassOnePlayer, 96, 90, 224, 192);
    int16_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    // Players 1 and 2 give the bounds when no extra players are enabled or P34_PlayersBounds
    // returns 0.
    if (opt_players <= 2 || P34_PlayersBounds(&min_x, &max_x, &min_y, &max_y) == 0) {
        const int32_t x1 = position_px(g_Player1, kObjX), x2 = position_px(g_Player2, kObjX);
        const int32_t y1 = position_px(g_Player1, kObjY), y2 = position_px(g_Player2, kObjY);
        min_x = static_cast<int16_t>(x1 < x2 ? x1 : x2);
        max_x = static_cast<int16_t>(x1 < x2 ? x2 : x1);
        min_y = static_cast<int16_t>(y1 < y2 ? y1 : y2);
        max_y = static_cast<int16_t>(y1 < y2 ? y2 : y1);
    }
    if (!(flags(c) & kCamLockX))
        keep_inside(c + kCamX, sx16((min_x + max_x) & 0xFFFF) >> 1, s16(c + kCamWinLeft), s16(c + kCamWinRight));
    if (!(flags(c) & kCamLockY)) {
        // The lowest player goes to the window's bottom, then the highest moves the camera up to
        // the window's top if above it, so the top wins when the players are farther apart than
        // the window.
        put16(c + kCamY, max_y - s16(c + kCamWinBottom));
        if (min_y < s16(c + kCamWinTop) + s16(c + kCamY)) put16(c + kCamY, min_y - s16(c + kCamWinTop));
    }
}

// The camera position that closes the gap to putting the object at the
// target screen position, at most `step` pixels a frame faster than the
// object moves.
int16_t Cam_StepToward_body(int16_t target, int16_t pos, int16_t step, int16_t obj, int16_t before) {
    // Example: target 112, pos 0, obj 200, before 196, step 2: moved 4, up 6, down 0, gap 88
    // capped to 6, so pos 6; the camera never moves against the object's movement.
    const int32_t moved = obj - before;
    const int32_t up = moved + step > 0 ? moved + step : 0;
    const int32_t down = moved - step < 0 ? moved - step : 0;
    int32_t gap = obj - target - pos;
    if (gap > up) gap = up;
    if (gap < down) gap = down;
    return static_cast<int16_t>(pos + gap);
}

// One axis of the accelerating follow: the camera speeds up until the
// object is at the window's trailing edge, never faster than the object
// moved plus the catch-up allowance.
void Cam_Accelerate_body(int16_t a, int16_t b, int16_t low, int16_t high, int16_t allowance, int16_t limit,
                         uint8_t* pos, uint8_t* vel, uint8_t* acc, uint8_t* acc_step) {
    // No movement this frame leaves position, velocity and acceleration as they are.
    if (a == b) return;
    const int32_t h = a - b;
    // h is this frame's movement; moving toward smaller values tests the high edge, else the low
    // edge, and l is the object's screen offset past that edge.
    const int32_t edge = h < 1 ? high : low;
    const int32_t l = sx16((a - edge - s16(pos)) & 0xFFFF);
    const int32_t v = s16(vel);
    // At or past the edge and not moving forward: accelerate backward only while the object moves
    // backward.
    if (l < 1 && v < 1) {
        if (h >= 0) return;
        const int32_t sum = sx16((s16(acc) + s16(acc_step)) & 0xFFFF);
        put16(acc, sum > -limit ? sum : -limit);
        put16(vel, v + s16(acc));
        // The move is no larger than the distance past the edge or the movement plus the
        // allowance, whichever is smaller in size; velocity is cut to match.
        const int32_t n = l > h - allowance ? l : h - allowance;
        int32_t u = s16(vel) >> 8;
        if (u < n) {
            put16(vel, n << 8);
            u = n;
        }
        put16(pos, s16(pos) + u);
    } else if (l < 1) {
        put16(vel, 0);
        put16(acc, 0);
        if (s16(acc_step) >= 1) put16(acc_step, -s16(acc_step));
    } else if (v < 0) {
        put16(vel, 0);
        put16(acc, 0);
        if (s16(acc_step) < 0) put16(acc_step, -s16(acc_step));
    } else {
        if (h < 1) return;
        const int32_t sum = sx16((s16(acc) + s16(acc_step)) & 0xFFFF);
        put16(acc, sum < limit ? sum : limit);
        put16(vel, v + s16(acc));
        // Example: acc 0, step 16, vel 0, h 3, l 20, allowance 3: acc 16, vel 16, n 6, u 0, so
        // velocity builds before the camera moves.
        const int32_t n = h + allowance < l ? h + allowance : l;
        int32_t u = s16(vel) >> 8;
        if (u > n) {
            put16(vel, n << 8);
            u = n;
        }
        put16(pos, s16(pos) + u);
    }
}

// One player: across by the accelerating follow (stepping while the
// player climbs a wall or nears the end of its chain), down and up by
// stepping toward the window's bottom (or the climbing aim), within the
// level's limits.
void Cam_FollowOne_body(uint8_t* c) {
    uint8_t* p = zn::load_ptr(c + kCamTarget);
    if (!p) return;
    if (zn::load8(g_PlayersAlive) == 2) return switch_mode(c, kCamClassTwoPlayers, 150, 64, 170, 192);
    const int32_t px = position_px(p, kObjX), py = position_px(p, kObjY);
    bool clear_x = false, clear_y = false;
    const auto step_toward = [&](uint32_t field, int32_t target, int32_t step, int32_t now, uint32_t last) {
        put16(c + field, Cam_StepToward(static_cast<int16_t>(target), static_cast<int16_t>(s16(c + field)),
                                      static_cast<int16_t>(step), static_cast<int16_t>(now),
                                      static_cast<int16_t>(s16(c + last))));
    };
    // Runs g_TwoPlayerStep + 1 passes; kCamLastX and kCamLastY change only after the loop, so
    // every pass measures the same movement and steps again.
    for (int pass = 0; pass <= zn::load8(g_TwoPlayerStep); ++pass) {
        const int32_t step = s16(c + kCamStep);
        if (!(flags(c) & kCamLockX)) {
            const uint16_t k = Player_ClimbMode(p);
            // Climb modes 2 and 3 aim at the climb offset or its mirror from 320, only while no
            // vertical settle remains.
            if ((k == 2 || k == 3) && s16(c + kCamSettleY) == 0) {
                step_toward(kCamX, k == 2 ? s16(c + kCamClimbX) : 320 - s16(c + kCamClimbX), step, px, kCamLastX);
                clear_x = true;
            } else if (Seg_AtEndAhead(p, static_cast<int16_t>(zn::load8(c + kCamLookAhead)))) {
                const bool flipped = zn::load8(p + kObjSpriteFlags) & kFlagFlipX;
                step_toward(kCamX, s16(c + (flipped ? kCamWinRight : kCamWinLeft)), 2 * step, px, kCamLastX);
                // The flags cross over: a horizontal case clears the vertical velocity and
                // acceleration after the loop, and a vertical case the horizontal ones.
                clear_y = true;
            } else if (!(k == 1 && Player_ClimbSegInView(p))) {
                Cam_Accelerate(static_cast<int16_t>(px), static_cast<int16_t>(s16(c + kCamLastX)),
                               static_cast<int16_t>(s16(c + kCamWinLeft)), static_cast<int16_t>(s16(c + kCamWinRight)),
                               static_cast<int16_t>(s16(c + kCamCatchUp)), static_cast<int16_t>(s16(c + kCamAccelLimitX)),
                               c + kCamX, c + kCamVelX, c + kCamAccelX, c + kCamAccelStepX);
                clear_y = true;
            }
        }
        if (!(flags(c) & kCamLockY)) {
            const uint16_t t = Player_ClimbModePorvineVarko(p);
            if (t == 0) {
                if (Player_ClimbModeBrunokMindra(p) != 0 || Player_CarrierForCamera(p)) {
                    step_toward(kCamY, 112, step, py, kCamLastY);
                } else if (zn::load16(p + kObjStateWord) & kStateAirborne) {
                    // Airborne: no stepping, the camera moves just enough to keep the player
                    // between the window's top and bottom.
                    if (py < s16(c + kCamY) + s16(c + kCamWinTop)) put16(c + kCamY, py - s16(c + kCamWinTop));
                    if (py > s16(c + kCamY) + s16(c + kCamWinBottom)) put16(c + kCamY, py - s16(c + kCamWinBottom));
                } else {
                    step_toward(kCamY, s16(c + kCamWinBottom), step, py, kCamLastY);
                    clear_y = true;
                }
            } else if (t == 1) {
                const bool varko = zn::load32(p + kObjClass) == kRomClassVarko;
                step_toward(kCamY, s16(c + kCamClimbY) + (varko ? 32 : 0), step, py, kCamLastY);
                clear_y = true;
            } else if (t == 2 || t == 3) {
                // Climb types 2 and 3 use the accelerating follow with fixed edges 64 and 192
                // rather than the window's.
                Cam_Accelerate(static_cast<int16_t>(py), static_cast<int16_t>(s16(c + kCamLastY)), 64, 192,
                               static_cast<int16_t>(s16(c + kCamCatchUp)), static_cast<int16_t>(s16(c + kCamAccelLimitY)),
                               c + kCamY, c + kCamVelY, c + kCamAccelY, c + kCamAccelStepY);
                clear_x = true;
            }
        }
    }
    // Unlike Cam_FollowTwo, this mode clamps kCamX and kCamY themselves to the level's limits.
    if (s16(c + kCamX) > cam_wide_max_x()) put16(c + kCamX, cam_wide_max_x());
    if (s16(c + kCamX) < cam_wide_min_x()) put16(c + kCamX, cam_wide_min_x());
    if (s16(c + kCamY) > s16(g_CamMaxY)) zn::copy16(c + kCamY, g_CamMaxY);
    if (s16(c + kCamY) < s16(g_CamMinY)) zn::copy16(c + kCamY, g_CamMinY);
    if (clear_x) {
        put16(c + kCamVelX, 0);
        put16(c + kCamAccelX, 0);
    }
    if (clear_y) {
        put16(c + kCamVelY, 0);
        put16(c + kCamAccelY, 0);
    }
    // Stored after all passes, so next frame's movement is measured from this frame.
    put16(c + kCamLastX, px);
    put16(c + kCamLastY, py);
}

void Cam_FollowObject_body(uint8_t* c) {
    const uint8_t* o = zn::load_ptr(c + kCamTarget);
    // Relies on Cam_SetObjectMode having set a target.
    if (!(flags(c) & kCamLockX)) keep_inside(c + kCamX, position_px(o, kObjX), s16(c + kCamWinLeft), s16(c + kCamWinRight));
    if (!(flags(c) & kCamLockY)) keep_inside(c + kCamY, position_px(o, kObjY), s16(c + kCamWinTop), s16(c + kCamWinBottom));
}

void Cam_Update_body(uint8_t* c) {
    // Copied before the slots run, so Cam_Settle compares the mode's new position with last
    // frame's.
    zn::copy16(c + kCamPrevY, c + kCamY);
    zn::copy16(c + kCamPrevX, c + kCamX);
    // Apply runs last, after mode, settle, shake and shift have each changed the position or
    // offsets.
    for (uint32_t slot : {kCamMode, kCamSettle, kCamShake, kCamShift, kCamApply}) call_if_set(zn::load32(c + slot), c);
    const bool active = players_in_play() > 0 || zn::load8(g_BgLockToObj);
    zn::store8(g_CamActive, active ? 1 : 0);
}

// The object a player hangs on that the camera steps toward vertically: a
// carried object moving more up or down than across, or one riding a
// track wall.
uint8_t* Player_CarrierForCamera_body(uint8_t* p) {
    // kNoIndex means the player hangs on nothing.
    const uint8_t parent = zn::load8(p + kObjParent);
    if (parent == kNoIndex) return nullptr;
    uint8_t* o = object_at(parent);
    if (!o) return nullptr;
    if (zn::load16(o + kObjStateWord) & kStateAirborne) {
        const int32_t vx = s16(o + kObjSpeedX), vy = s16(o + kObjSpeedY);
        // Airborne carriers count only when vertical speed is strictly larger than horizontal;
        // equal speeds give none.
        return (vx < 0 ? -vx : vx) < (vy < 0 ? -vy : vy) ? o : nullptr;
    }
    const uint8_t* seg = zn::load_ptr(o + kObjSegment);
    if (!seg) return nullptr;
    const uint8_t type = zn::load8(seg + kSegType);
    return type == 35 || type == 36 ? o : nullptr;
}

void Cam_SetMinX_body(int16_t n) {
    // n counts 32-pixel units; the current limit and its target are set together.
    put16(g_CamMinX, n * 32);
    put16(g_CamMinXTarget, n * 32);
}

void Cam_SetMaxX_body(int16_t n) {
    // Ten units less than n: n = 50 gives 1280.
    put16(g_CamMaxX, (n - 10) * 32);
    put16(g_CamMaxXTarget, (n - 10) * 32);
}

namespace {

// Steps 1 to 3 of applying a position: the clamped camera, and whether the
// planes need new scroll values.
bool place_camera(int16_t x, int16_t y) {
    const int32_t old_x = s16(g_CameraX), old_y = s16(g_CameraY);
    int32_t cx = x, cy = y;
    // Clamped to the widescreen-adjusted horizontal limits and the level's vertical ones before
    // storing.
    if (cx > cam_wide_max_x()) cx = cam_wide_max_x();
    if (cx < cam_wide_min_x()) cx = cam_wide_min_x();
    if (cy > s16(g_CamMaxY)) cy = s16(g_CamMaxY);
    if (cy < s16(g_CamMinY)) cy = s16(g_CamMinY);
    put16(g_CameraX, cx);
    put16(g_CameraY, cy);
    // Any of the three flags forces new scroll values even when the clamped camera did not move.
    if (zn::load8(g_BgOffsetOn) || zn::load8(g_BgLockToObj) || zn::load8(g_ScrollResync)) return true;
    return cx != old_x || cy != old_y;
}

void resync_stream() {
    // Runs after place_camera has read the flag, then clears it so the next move is not forced.
    if (zn::load8(g_ScrollResync)) put16(g_FgStreamY, s16(g_FgStreamY) + 256);
    zn::store8(g_ScrollResync, 0);
}

// The background locked to an object, when it is: true when it was.
bool lock_background() {
    if (!zn::load8(g_BgLockToObj)) return false;
    const uint8_t* o = zn::load_ptr(g_BgLockObj);
    // The background offset by the camera's distance from the lock object; needs g_BgLockObj set.
    put16(g_BgScrollX, s16(g_BgOffsetX) + s16(g_CameraX) - position_px(o, kObjX));
    put16(g_BgScrollY, s16(g_BgOffsetY) + s16(g_CameraY) - position_px(o, kObjY));
    return true;
}

// Steps 6 to 8: the wraps, the map streaming with interrupts masked, the
// upload requests.
void finish_move() {
    // The wraps keep scroll values within 512 across and 256 down.
    if (zn::load8(g_BgWrapX)) zn::and16(g_BgScrollX, 0x1FF);
    if (zn::load8(g_BgWrapY)) zn::and16(g_BgScrollY, 0xFF);
    // Interrupts stay off while the column and row hooks update the map, so an interrupt never
    // sees half of it.
    Sys_IntsOff();
    for (uint32_t hook : {zn::load32(g_MapColHook), zn::load32(g_MapRowHook)})
        if (hook) call_routine(hook);
    Sys_IntsOn();
    zn::store8(g_FgScrollDirty, 1);
    // The background is marked dirty only when a background map is present.
    zn::copy8(g_BgScrollDirty, g_BgMapPresent);
}

void add_bg_offset() {
    if (!zn::load8(g_BgOffsetOn)) return;
    put16(g_BgScrollX, s16(g_BgScrollX) + s16(g_BgOffsetX));
    put16(g_BgScrollY, s16(g_BgScrollY) + s16(g_BgOffsetY));
}

// The factor is 8.8: v = 200 with 0x80 gives 100; the shift rounds negative results down.
int32_t scaled(int32_t v, const uint8_t* factor) { return (v * s16(factor)) >> 8; }

}  // namespace

void Cam_MoveTo_body(int16_t x, int16_t y) {
    if (!place_camera(x, y)) return;
    zn::copy16(g_FgScrollX, g_CameraX);
    zn::copy16(g_FgScrollY, g_CameraY);
    // Resync and background follow the foreground, and finish_move runs last on the final values.
    resync_stream();
    if (!lock_background()) {
        zn::store16(g_BgScrollX, Math_MulFrac8(zn::load16(g_CameraX), zn::load16(g_BgScrollFactorX)));
        // Background Y is its base plus the camera's scaled distance from the foreground base.
        put16(g_BgScrollY, s16(g_BgScrollBaseY) + scaled(s16(g_CameraY) - s16(g_FgScrollBaseY), g_BgScrollFactorY));
        add_bg_offset();
    }
    finish_move();
}

// The same with the foreground scaled by its own factors.
void Cam_MoveToScaled_body(int16_t x, int16_t y) {
    if (!place_camera(x, y)) return;
    // Here the foreground is its base plus the scaled camera too, rather than the camera itself.
    put16(g_FgScrollX, s16(g_FgScrollBaseX) + scaled(s16(g_CameraX), g_FgScrollFactorX));
    put16(g_FgScrollY, scaled(s16(g_CameraY), g_FgScrollFactorY) + s16(g_FgScrollBaseY));
    resync_stream();
    if (!lock_background()) {
        zn::store16(g_BgScrollX, Math_MulFrac8(zn::load16(g_CameraX), zn::load16(g_BgScrollFactorX)));
        put16(g_BgScrollY, scaled(s16(g_CameraY), g_BgScrollFactorY) + s16(g_BgScrollBaseY));
        add_bg_offset();
    }
    finish_move();
}
