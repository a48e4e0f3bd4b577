// Varko's class operations (size, create, poses, the per-frame healing, the
// portrait getters) and his moves off the wall: the dive while B is held,
// the lunge that can bounce into a leap, the leap and the crouch.
#include "game/engine/sprite_routines.h"
#include "game/players/varko_porvine_moves.h"
#include "game/players/player_control_data.h"
#include "game/players/player_control_routines.h"
#include "game/players/varko_data.h"
#include "game/players/varko_routines.h"

using namespace climbing;

namespace {

bool strong(const uint8_t* p) { return s16(p + kObjHealth) > kVarkoStrongHealth; }
int16_t forward(const uint8_t* p, int16_t speed) { return facing_left(p) ? static_cast<int16_t>(-speed) : speed; }

// A dive over: normal physics, B consumed, no animation, the default state now.
uint16_t end_dive(uint8_t* p) {
    air_physics(p);
    consume(p, g_PadMaskB);
    zn::store32(p + kObjScript, 0);
    return run_state(p, default_state(p));
}

// Up into the leap: detached, rising, forward.
void leap_off(uint8_t* p) {
    Obj_Detach(p);
    put16(p + kObjSpeedY, kVarkoLeapSpeedY);
    zn::store16(p + kObjAccelY, kVarkoLeapGravity);
    zn::store16(p + kObjMaxSpeedX, kVarkoLeapSpeedX);
}

// The crouch script of the parameter record.
uint8_t* crouch_anim(const uint8_t* p) { return par_anim(p, kVarkoParCrouchAnim); }

}  // namespace

uint32_t Varko_Size_body() { return kVarkoBytes; }

void Varko_AirPose_body(uint8_t* p) {
    const int16_t v = s16(p + kObjSpeedY);
    pose(p, v < -640 ? 49 : v < 640 ? 50 : v < 768 ? 51 : 52);
}

uint16_t Varko_Create_body(uint8_t* p, int32_t x, int32_t y, uint32_t parent) {
    call_routine(parent_routine(kRomVarkoClass, kClassCreate), p, x, y, parent);
    // The create hook of Varko's own record, whatever the object's class.
    call_routine(zn::load32(zn::host(kRomVarkoClass + kClassCreateHook)), p);
    set_up_player(p, kRomVarkoParams);
    zn::or16(p + kClimberWord, kClimbMayHang);
    zn::store16(p + kVarkoHealTimer, kVarkoHealEvery);
    return Spr_InitRecord(p + kObjSprite, 1, zn::host(kRomVarkoFrames), -1, 1, vram_tile(p), 0);
}

void Varko_SetPose_body(uint8_t* p, uint16_t pose) {
    if (pose == kNoIndex) return show_no_pose(p);
    if (pose < 128) return show_pose(p, kRomVarkoFrames, static_cast<uint8_t>(pose));
    show_pose(p, kRomVarkoFramesB, static_cast<uint8_t>(pose - 128));
}

// The parent's update, then healing: every 900 counts (two a frame with the
// two-player step) a health below 768 but not 0 rises to the next step of
// 256 past the one it is in.
void Varko_Update_body(uint8_t* p) {
    call_routine(parent_routine(kRomVarkoClass, kClassUpdate), p);
    const int16_t count = s16(p + kVarkoHealTimer);
    if (count >= 1) {
        put16(p + kVarkoHealTimer, count - frame_steps());
        return;
    }
    zn::store16(p + kVarkoHealTimer, kVarkoHealEvery);
    const int16_t health = s16(p + kObjHealth);
    if (health < 1 || health >= kVarkoHealBelow) return;
    sound(kVarkoSoundHeal);
    put16(p + kObjHealth, (((health - 1) >> 8) + 2) * 256);
    zn::store8(g_HudDirty, 1);
}

uint32_t Varko_FrameTable_body() { return kRomVarkoFrames; }
uint16_t Varko_SelectFrame_body() { return 8; }
void Varko_Empty_body(uint8_t*) {}

// The dive, once an airtime (the mark goes at a landing or a grab).
uint16_t Varko_DiveStart_body(uint8_t* p) {
    if (ck::flags(p) & kVarkoDiveUsed) {
        zn::store16(p + kObjStateDelay, 0);
        set_state(p, default_state(p));
        return frame_changed(p);
    }
    Obj_SetAnim(p, zn::host(kRomVarkoAnimDive));
    sound(kVarkoSoundDive);
    zn::store16(p + kObjSpeedY, 0);
    zn::store16(p + kObjAccelY, kVarkoDiveGravity);
    zn::store16(p + kObjMaxSpeedY, kVarkoDiveFallLimit);
    zn::store16(p + kObjCountdown, 6);
    zn::or32(p + kPlayerFlags, kVarkoDiveUsed);
    zn::store8(g_CamModeSwitched, 1);
    zn::store16(p + kObjStateDelay, 0);
    set_state(p, zn::fn_value(Varko_Dive));
    return frame_changed(p);
}

uint16_t Varko_Dive_body(uint8_t* p) {
    if (!airborne(p)) return end_dive(p);
    if (held(p, g_PadMaskB) && !(zn::load16(p + kObjStateWord) & kStateWallContact)) return keep_state(p);
    zn::store16(p + kObjStateDelay, 0);
    set_state(p, zn::fn_value(Varko_DiveEnd));
    return frame_changed(p);
}

// The dive's physics last until the 6-frame countdown runs out or he lands.
uint16_t Varko_DiveEnd_body(uint8_t* p) {
    if (airborne(p) && s16(p + kObjCountdown) >= 1) return keep_state(p);
    return end_dive(p);
}

uint16_t Varko_LungeStart_body(uint8_t* p) {
    put16(p + kObjSpeedX, forward(p, kVarkoLungeSpeed));
    zn::store16(p + kObjAccelX, 0);
    zn::store16(p + kObjMaxSpeedX, kVarkoLungeSpeed);
    sound(strong(p) ? kVarkoSoundStrong : kVarkoSoundDive);
    Obj_SetAnim(p, zn::host(strong(p) ? kRomVarkoAnimLungeStrong : kRomVarkoAnimLunge));
    zn::store16(p + kObjStateDelay, 0);
    set_state(p, zn::fn_value(Varko_Lunge));
    return frame_changed(p);
}

// The lunge: rising slows toward -768 in the air; back on the ground early
// in the script (positions 0 to 2) it bounces into the leap, later it ends.
uint16_t Varko_Lunge_body(uint8_t* p) {
    if (zn::load32(p + kObjScript) == 0) {
        consume(p, g_PadMaskA);
        return run_state(p, default_state(p));
    }
    if (airborne(p)) {
        const int16_t v = s16(p + kObjSpeedY);
        if (v < -768) put16(p + kObjSpeedY, v + 256);
        return 0;
    }
    zn::store32(p + kObjScript, strong(p) ? kRomVarkoAnimLeapStrong : kRomVarkoAnimLeap);
    put16(p + kObjScriptEntry, s16(p + kObjScriptEntry) + 2);
    if (s16(p + kObjScriptEntry) < 5) {
        leap_off(p);
        put16(p + kObjSpeedX, forward(p, kVarkoLeapSpeedX));
        zn::store16(p + kObjStateDelay, 20);
        set_state(p, zn::fn_value(Varko_Leap));
        return frame_changed(p);
    }
    zn::store16(p + kObjStateDelay, 0);
    set_state(p, zn::fn_value(Varko_LungeEnd));
    return frame_changed(p);
}

uint16_t Varko_LungeEnd_body(uint8_t* p) {
    if (zn::load32(p + kObjScript) != 0 && s16(p + kObjScriptEntry) <= 140) return frame_changed(p);
    consume(p, g_PadMaskA);
    return run_state(p, default_state(p));
}

uint16_t Varko_LeapStart_body(uint8_t* p) {
    leap_off(p);
    zn::store16(p + kObjAccelX, 0);
    put16(p + kObjSpeedX, forward(p, kVarkoLeapSpeedX));
    sound(strong(p) ? kVarkoSoundStrong : kVarkoSoundDive);
    Obj_SetAnim(p, zn::host(strong(p) ? kRomVarkoAnimLeapStrong : kRomVarkoAnimLeap));
    zn::store16(p + kObjStateDelay, 20);
    set_state(p, zn::fn_value(Varko_Leap));
    return frame_changed(p);
}

// The rest of the leap is the shared airborne code's, once its animation
// has run out.
uint16_t Varko_Leap_body(uint8_t* p) {
    consume(p, g_PadMaskA);
    set_state(p, zn::fn_value(Player_AttackDone));
    zn::store16(p + kObjStateDelay, zn::load32(p + kObjScript) ? 255 : 0);
    return frame_changed(p);
}

uint16_t Varko_CrouchStart_body(uint8_t* p) {
    stop_motion(p);
    Obj_SetAnimIfNew(p, crouch_anim(p));
    if (held(p, g_PadMaskRight))
        face_right(p);
    else if (held(p, g_PadMaskLeft))
        face_left(p);
    zn::store16(p + kPlayerCount166, 20);
    zn::store16(p + kObjStateDelay, 0);
    set_state(p, zn::fn_value(Varko_Crouch));
    return frame_changed(p);
}

// Crouched: after a while the camera looks down; C drops through a
// platform that allows it; Left and Right turn him.
uint16_t Varko_Crouch_body(uint8_t* p) {
    uint8_t* camera = zn::load_ptr(g_Camera);
    if (s16(p + kPlayerCount166) <= 0 && !(zn::load16(camera + kCamFlags) & kCamShiftingDown) &&
        zn::load8(p + kObjParent) == kNoIndex && !(ck::flags(p) & kVarkoCrouchLook)) {
        zn::or32(p + kPlayerFlags, kVarkoLook);
        call_routine(class_routine(camera, kCamClassLookDown), camera);
    }
    if (airborne(p) || !held(p, g_PadMaskDown) || latched(p, g_PadMaskB) || latched(p, g_PadMaskA)) {
        zn::and32(p + kPlayerFlags, ~kVarkoCrouchLook);
        return run_state(p, default_state(p));
    }
    if (latched(p, g_PadMaskC) && !held(p, g_PadMaskLeftRight)) {
        const uint8_t* ridden = zn::load_ptr(p + kObjSegment);
        const int8_t layer = ridden ? static_cast<int8_t>(zn::load8(ridden + kSegLayer)) : -59;
        if (layer > 0) {
            consume(p, g_PadMaskC);
            call_slot(p, kSlotDropThrough);
            zn::and32(p + kPlayerFlags, ~kVarkoCrouchLook);
            zn::store16(p + kObjStateDelay, 0);
            set_state(p, default_state(p));
            return frame_changed(p);
        }
    }
    if (latched(p, g_PadMaskRight)) {
        face_right(p);
        consume(p, g_PadMaskRight);
    }
    if (latched(p, g_PadMaskLeft)) {
        face_left(p);
        consume(p, g_PadMaskLeft);
    }
    Obj_SetAnimIfNew(p, crouch_anim(p));
    return keep_state(p);
}
