// The Hornet's flight routines, one of which it keeps in +148 and runs once
// a frame: the swing of a placed Hornet, the free fall of a spawned one,
// the bouncing patrols and the dive-and-climb routes of the Skarrow wave's
// types, and the climb out of the view.  Most add a small wobble taken from
// the cartridge's path table.
#include "game/enemies/hornet_calls.h"
#include "game/engine/frame_routines.h"

using namespace hornet;
using namespace kit;

namespace {

// Motion and wobble, once a step.
void move_and_wobble(uint8_t* obj) {
    for (int i = frame_steps(); i > 0; --i) {
        motion_step(obj);
        wobble(obj);
    }
}

void wobble_only(uint8_t* obj) {
    for (int i = frame_steps(); i > 0; --i) wobble(obj);
}

// sign(d) x ((|d| x 256) >> s): the wobble's d / 2^s pixels, truncated
// toward zero.
int32_t scaled(int16_t d, uint32_t shift) {
    const int32_t size = d < 0 ? -int32_t{d} : int32_t{d};
    const int32_t moved = static_cast<int32_t>(m68k::lsr32(static_cast<uint32_t>(size * 256), shift));
    return d < 0 ? -moved : moved;
}

// Past a limit on an axis: the Hornet is put exactly on it and the speed
// on that axis turns round.
void bounce(uint8_t* obj, uint32_t position, uint32_t speed, int16_t low, int16_t high) {
    const int16_t p = pixels(obj + position);
    if (p > high)
        put32(obj + position, high * 256);
    else if (p < low)
        put32(obj + position, low * 256);
    else
        return;
    zn::store16(obj + speed, m68k::neg16(zn::load16(obj + speed)));
}

// The climb after a low pause: toward the middle of the arena.
template <class Next>
void climb_when_paused(uint8_t* obj, Next next) {
    wobble_only(obj);
    if (zn::load16(obj + kObjCountdown) != 0) return;
    put16(obj + kObjSpeedX, pixels(obj + kObjX) < kMiddleX ? kClimbSpeed : -kClimbSpeed);
    put16(obj + kObjSpeedY, -kClimbSpeed);
    zn::store_fn32(obj + kHornetFlight, next);
}

// The pause after a climb or a dive: `pause` frames, then `next`.
template <class Next>
void pause_then(uint8_t* obj, uint16_t pause, Next next) {
    zn::store16(obj + kObjCountdown, pause);
    zn::store_fn32(obj + kHornetFlight, next);
}

// A dive of the routes: the bouncing flight, then at the bottom limit the
// low pause (it replaces a leave that the bounce chose in this frame).
template <class Next>
void dive(uint8_t* obj, uint16_t pause, Next next) {
    Hornet_MoveBounce(obj);
    if (pixels(obj + kObjY) >= kBottomLimit) pause_then(obj, pause, next);
}

// A climb of the routes: motion and wobble up to the climb's end.
template <class Next>
void rise(uint8_t* obj, uint16_t pause, Next next) {
    move_and_wobble(obj);
    if (pixels(obj + kObjY) <= kClimbEndY) pause_then(obj, pause, next);
}

}  // namespace

void Hornet_PathStep_body(uint8_t* obj) {
    uint32_t cursor = zn::load32(obj + kHornetPathCursor);
    const uint8_t* entry = zn::host(cursor);
    const uint32_t shift = zn::load16(obj + kHornetPathShift);
    put32(obj + kObjX, s32(obj + kObjX) + scaled(s16(entry), shift));
    put32(obj + kObjY, s32(obj + kObjY) + scaled(s16(entry + 2), shift));
    cursor += kPathEntryBytes;
    if (s16(zn::host(cursor)) == kPathEnd) cursor = kRomHornetPath;
    zn::store32(obj + kHornetPathCursor, cursor);
}

// A placed Hornet's first frame: it starts swinging from the next one.
void Hornet_MoveStart_body(uint8_t* obj) { zn::store_fn32(obj + kHornetFlight, Hornet_MoveSwing); }

// Once a frame whatever the step: the angle moves by the step and turns
// round at -180 and 0 degrees; the Hornet hangs at centre + r cos(angle),
// home height + r/2 sin(angle), so it swings between its home point and the
// point 2r beside it and rises r/2 px halfway.
void Hornet_MoveSwing_body(uint8_t* obj) {
    const int16_t step = s16(obj + kHornetAngleStep);
    int16_t angle = static_cast<int16_t>(m68k::add16(zn::load16(obj + kHornetAngle), static_cast<uint16_t>(step)));
    if (step < 0 && angle < -180) {
        put16(obj + kHornetAngleStep, -step);
        angle = -180;
    } else if (step >= 0 && angle > 0) {
        put16(obj + kHornetAngleStep, -step);
        angle = 0;
    }
    put16(obj + kHornetAngle, angle);
    const uint32_t r = m68k::ext_wl(zn::load16(obj + kHornetRadius));
    const int16_t centre =
        static_cast<int16_t>(m68k::add16(zn::load16(obj + kHornetCentre), zn::load16(obj + kObjStartX)));
    const int32_t dx = static_cast<int32_t>(r * static_cast<uint32_t>(Math_CosDeg(angle))) >> 8;
    const int32_t dy = static_cast<int32_t>(r * static_cast<uint32_t>(Math_SinDeg(angle))) >> 9;
    put32(obj + kObjX, centre * 256 + dx);
    put32(obj + kObjY, s16(obj + kObjStartY) * 256 + dy);
}

void Hornet_MoveFree_body(uint8_t* obj) {
    for (int i = frame_steps(); i > 0; --i) motion_step(obj);
}

// Motion and wobble, then the limits of the flags' axes (tested once, after
// both steps), then the leave flag.
void Hornet_MoveBounce_body(uint8_t* obj) {
    move_and_wobble(obj);
    const uint16_t flags = zn::load16(obj + kHornetFlags);
    if (flags & kFlyBounceX) bounce(obj, kObjX, kObjSpeedX, kLeftLimit, kRightLimit);
    if (flags & kFlyBounceY) bounce(obj, kObjY, kObjSpeedY, kTopLimit, kBottomLimit);
    if (flags & kFlyLeave) {
        zn::store16(obj + kObjCountdown, 0);
        zn::store_fn32(obj + kHornetFlight, Hornet_StartLeave);
    }
}

// Wobbling in place until the pause ends, then up and away the way it faces.
void Hornet_StartLeave_body(uint8_t* obj) {
    wobble_only(obj);
    if (zn::load16(obj + kObjCountdown) != 0) return;
    put16(obj + kObjSpeedX, facing_left(obj) ? -kLeaveSpeed : kLeaveSpeed);
    put16(obj + kObjSpeedY, -kLeaveSpeed);
    zn::store_fn32(obj + kHornetFlight, Hornet_MoveAway);
}

// The climb out, until the Hornet is expired 40 px above the height given by
// the camera's x.  Comparing y with the horizontal camera word is what the
// cartridge does, kept on purpose: in the Skarrow arena the camera's x is
// small, so it only decides how far above the view an unseen Hornet goes.
void Hornet_MoveAway_body(uint8_t* obj) {
    move_and_wobble(obj);
    if (pixels(obj + kObjY) < static_cast<int16_t>(m68k::sub16(zn::load16(g_CameraX), kAboveView)))
        call_routine(class_routine(obj, kClassExpire), obj);
}

// --- Type 2: one dive, a pause, a climb toward the middle, a pause, away ------------------------

void Hornet_DiveA_body(uint8_t* obj) { dive(obj, kPauseLowA, Hornet_PauseA); }
void Hornet_PauseA_body(uint8_t* obj) { climb_when_paused(obj, Hornet_RiseA); }
void Hornet_RiseA_body(uint8_t* obj) { rise(obj, kPauseHighA, Hornet_StartLeave); }

// --- Type 3: dives, climbs toward the middle and dives forward again ----------------------------

void Hornet_DiveB_body(uint8_t* obj) { dive(obj, kPauseLowB, Hornet_PauseB); }
void Hornet_DiveAgainB_body(uint8_t* obj) { dive(obj, kPauseLowB, Hornet_PauseB); }
void Hornet_PauseB_body(uint8_t* obj) { climb_when_paused(obj, Hornet_RiseB); }
void Hornet_RiseB_body(uint8_t* obj) { rise(obj, kPauseHighB, Hornet_PauseLowB); }

// After the high pause: forward the way it faces and down.
void Hornet_PauseLowB_body(uint8_t* obj) {
    wobble_only(obj);
    if (zn::load16(obj + kObjCountdown) != 0) return;
    put16(obj + kObjSpeedX, facing_left(obj) ? -kClimbSpeed : kClimbSpeed);
    put16(obj + kObjSpeedY, kDiveSpeed);
    zn::store_fn32(obj + kHornetFlight, Hornet_DiveAgainB);
}
