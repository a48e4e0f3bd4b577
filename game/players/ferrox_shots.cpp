// Ferrox's shots and bomb throw: the airborne shot (one press of B fires in
// one of ten directions once the aim pose has played), the ground shot
// (hold B to aim in one of eight directions, let go to fire), the low shot
// from a crouch, and the flux bomb, which flies on while A stays held.
// Every path ends in the default state, directly or through the shared
// end-of-action states.
#include "game/engine/frame_routines.h"
#include "game/players/ferrox_calls.h"
#include "game/players/ferrox_routines.h"
#include "game/players/ferrox_weapons_data.h"
#include "game/players/ferrox_weapons_routines.h"
#include "game/players/player_control_routines.h"

using namespace fxr;

namespace {

uint16_t aim_of(const uint8_t* f) { return zn::load16(f + kFerroxAim); }
void set_aim(uint8_t* f, uint16_t aim) { zn::store16(f + kFerroxAim, aim); }
bool low_shot(const uint8_t* f) { return zn::load16(f + kFerroxLowShot) != 0; }

// Landed during an airborne shot: the held side is latched again so that
// the default state walks on at once, and the default state runs now.
uint16_t landed(uint8_t* f) {
    pctl::relatch_held_side(pad(f));
    return run_state(f, default_state(f));
}

}  // namespace

// --- Airborne shot ------------------------------------------------------------------------

// B with Up: turns toward a held side (up-diagonal), else straight up.
uint16_t Ferrox_AirFireUp_body(uint8_t* f) {
    const Pad p = pad(f);
    uint16_t aim;
    if (any(p.held, g_PadMaskRight)) {
        face_right(f);
        aim = 6;
    } else if (any(p.held, g_PadMaskLeft)) {
        face_left(f);
        aim = 3;
    } else {
        aim = aim_by_facing(f, 5, 4);
    }
    set_aim(f, aim);
    return run_state(f, zn::fn_value(Ferrox_AirAim));
}

// B alone: up-diagonal with Up, down-diagonal with Down, else forward;
// never turns.
uint16_t Ferrox_AirFire_body(uint8_t* f) {
    const Pad p = pad(f);
    uint16_t aim;
    if (any(p.held, g_PadMaskUp))
        aim = aim_by_facing(f, 6, 3);
    else if (any(p.held, g_PadMaskDown))
        aim = aim_by_facing(f, 8, 1);
    else
        aim = aim_by_facing(f, 7, 2);
    set_aim(f, aim);
    return run_state(f, zn::fn_value(Ferrox_AirAim));
}

// B with Down: turns toward a held side (down-diagonal), else straight down.
uint16_t Ferrox_AirFireDown_body(uint8_t* f) {
    const Pad p = pad(f);
    uint16_t aim;
    if (any(p.held, g_PadMaskRight)) {
        face_right(f);
        aim = 8;
    } else if (any(p.held, g_PadMaskLeft)) {
        face_left(f);
        aim = 1;
    } else {
        aim = aim_by_facing(f, 9, 0);
    }
    set_aim(f, aim);
    return run_state(f, zn::fn_value(Ferrox_AirAim));
}

// Notes whether the shot began in a hover (outside one the gravity
// returns), consumes B and plays the aim pose.
uint16_t Ferrox_AirAim_body(uint8_t* f) {
    const bool in_hover = hovering(f);
    zn::store16(f + kFerroxHoverShot, in_hover ? 1 : 0);
    if (!in_hover) zn::store16(f + kObjAccelY, zn::load16(ck::params(f) + kFxParGravity));
    clear(pad(f).latch, g_PadMaskB);
    set_anim(f, Ferrox_AimPoseAnim(aim_of(f)));
    return run_state(f, zn::fn_value(Ferrox_AirShot));
}

// Brakes in mid-air until the aim pose ends, then fires from the airborne
// table and plays the release pose.  Landing first drops the shot.
uint16_t Ferrox_AirShot_body(uint8_t* f) {
    if (!airborne(f)) return landed(f);
    Ferrox_Damp(f, 0, 0);
    if (anim_running(f)) return 0;
    MagneticGlob_Fire(static_cast<int32_t>(zn::load32(f + kObjX)), static_cast<int32_t>(zn::load32(f + kObjY)),
                      static_cast<uint8_t>(aim_of(f)), 1, 0, front(f), 1, kFerroxAirGlobTile);
    set_anim(f, Ferrox_ShotPoseAnim(aim_of(f)));
    zn::store16(f + kObjStateDelay, 0);
    set_state(f, zn::fn_value(Ferrox_AirShotEnd));
    return frame_changed(f);
}

// Waits out the release pose, then back to the default state (the hover
// goes on when the shot began in one).
uint16_t Ferrox_AirShotEnd_body(uint8_t* f) {
    if (!airborne(f)) return landed(f);
    Ferrox_Damp(f, 0, 0);
    if (anim_running(f)) return 0;
    clear(pad(f).latch, g_PadMaskB);
    zn::store16(f + kObjCountdown, kFerroxShotRest);
    if (zn::load16(f + kFerroxHoverShot)) set_anim(f, kRomFerroxHover);
    zn::store16(f + kObjStateDelay, 0);
    set_state(f, default_state(f));
    return frame_changed(f);
}

// --- Ground and low shot ------------------------------------------------------------------

namespace {

uint16_t ground_fire(uint8_t* f) {
    zn::store16(f + kFerroxLowShot, 0);
    stop_motion_x(f);
    return run_state(f, zn::fn_value(Ferrox_GroundAimHold));
}

}  // namespace

uint16_t Ferrox_GroundFire1_body(uint8_t* f) { return ground_fire(f); }
uint16_t Ferrox_GroundFire2_body(uint8_t* f) { return ground_fire(f); }

// Aims while B stays held: the pad turns him and picks the direction, the
// pose following at most every 5 frames; C (not with Down) jumps out unless
// the player flags forbid it; letting go of B fires.
uint16_t Ferrox_GroundAimHold_body(uint8_t* f) {
    const Pad p = pad(f);
    if (airborne(f)) {
        zn::store16(f + kObjStateDelay, 0);
        set_state(f, default_state(f));
        return frame_changed(f);
    }
    if (any(p.pressed, g_PadMaskC) && !any(p.held, g_PadMaskDown) && !(ck::flags(f) & kPFlagNoJump)) {
        clear(p.latch, g_PadMaskC);
        call_slot(f, kSlotJump);
        return run_state(f, default_state(f));
    }
    face_held_side_left_first(f);
    uint32_t pose;
    uint16_t aim;
    if (any(p.held, g_PadMaskUp) && any(p.held, g_PadMaskLeftRight)) {
        pose = kRomFerroxHoldUpDiagonal;
        aim = aim_by_facing(f, 6, 3);
    } else if (any(p.held, g_PadMaskUp)) {
        pose = kRomFerroxHoldUp;
        aim = aim_by_facing(f, 5, 4);
    } else if (any(p.held, g_PadMaskDown)) {
        pose = kRomFerroxHoldDownDiagonal;
        aim = aim_by_facing(f, 8, 1);
    } else {
        pose = kRomFerroxHoldForward;
        aim = aim_by_facing(f, 7, 2);
    }
    if (any(p.latch, g_PadMaskB)) {
        if (zn::load32(f + kObjScript) != pose && s16(f + kPlayerCount168) <= 0) {
            zn::store16(f + kPlayerCount168, kFerroxAimHoldThrottle);
            Obj_SetAnimIfNew(f, script(pose));
        }
        return 0;
    }
    set_aim(f, aim);
    return run_state(f, zn::fn_value(Ferrox_GroundAim));
}

// Stops and plays the aim pose (the low one for a low shot); the shot
// leaves when it ends.
uint16_t Ferrox_GroundAim_body(uint8_t* f) {
    stop_motion_x(f);
    clear(pad(f).latch, g_PadMaskB);
    set_anim(f, low_shot(f) ? kRomFerroxLowAim : Ferrox_AimPoseAnimB(aim_of(f)));
    zn::store16(f + kObjStateDelay, 255);
    set_state(f, zn::fn_value(Ferrox_GroundShot));
    return frame_changed(f);
}

// Fires from the ground table, or the low table for a low shot, and plays
// the release pose before the shared end of the action.
uint16_t Ferrox_GroundShot_body(uint8_t* f) {
    const uint16_t tile = zn::load16(f + kObjTile) + zn::load16(g_PlayerTiles) - kFerroxGlobTileBack;
    MagneticGlob_Fire(static_cast<int32_t>(zn::load32(f + kObjX)), static_cast<int32_t>(zn::load32(f + kObjY)),
                      static_cast<uint8_t>(aim_of(f)), 1, zn::load8(f + kFerroxLowShot + 1), front(f), 0, tile);
    if (low_shot(f)) {
        set_anim(f, kRomFerroxLowRelease);
        set_state(f, zn::fn_value(Player_LowAttackDone));
    } else {
        set_anim(f, Ferrox_ShotPoseAnimB(aim_of(f)));
        set_state(f, zn::fn_value(Player_AttackDone));
    }
    zn::store16(f + kObjStateDelay, 255);
    return frame_changed(f);
}

uint16_t Ferrox_CrouchFire_body(uint8_t* f) {
    stop_motion_x(f);
    set_anim(f, kRomFerroxCrouchAim);
    return run_state(f, zn::fn_value(Ferrox_CrouchAimHold));
}

// Crouched with B held: the pad only turns him; letting go fires low and
// forward.
uint16_t Ferrox_CrouchAimHold_body(uint8_t* f) {
    const Pad p = pad(f);
    if (airborne(f)) {
        zn::store16(f + kObjStateDelay, 0);
        set_state(f, default_state(f));
        return frame_changed(f);
    }
    face_held_side_left_first(f);
    if (any(p.latch, g_PadMaskB)) return 0;
    zn::store16(f + kFerroxLowShot, 1);
    set_aim(f, aim_by_facing(f, 7, 2));
    return run_state(f, zn::fn_value(Ferrox_GroundAim));
}

// --- Flux bomb ----------------------------------------------------------------------------

// A: up-diagonal with Up, down-diagonal with Down, else forward; never turns.
uint16_t Ferrox_BombFire_body(uint8_t* f) {
    const Pad p = pad(f);
    zn::store16(f + kFerroxLowShot, 0);
    uint16_t aim;
    if (any(p.held, g_PadMaskUp))
        aim = aim_by_facing(f, 6, 3);
    else if (any(p.held, g_PadMaskDown))
        aim = aim_by_facing(f, 8, 1);
    else
        aim = aim_by_facing(f, 7, 2);
    set_aim(f, aim);
    return run_state(f, zn::fn_value(Ferrox_BombAim));
}

// A with Up: up-diagonal when a side is held (without turning), else up.
uint16_t Ferrox_BombFireUp_body(uint8_t* f) {
    zn::store16(f + kFerroxLowShot, 0);
    set_aim(f, any(pad(f).held, g_PadMaskLeftRight) ? aim_by_facing(f, 6, 3) : aim_by_facing(f, 5, 4));
    return run_state(f, zn::fn_value(Ferrox_BombAim));
}

// A with Down: the low throw, forward.
uint16_t Ferrox_BombFireLow_body(uint8_t* f) {
    zn::store16(f + kFerroxLowShot, 1);
    set_aim(f, aim_by_facing(f, 7, 2));
    return run_state(f, zn::fn_value(Ferrox_BombAim));
}

uint16_t Ferrox_BombAim_body(uint8_t* f) {
    stop_motion_x(f);
    clear(pad(f).latch, g_PadMaskB);
    set_anim(f, low_shot(f) ? kRomFerroxLowAim : Ferrox_AimPoseAnimB(aim_of(f)));
    zn::store16(f + kObjStateDelay, 255);
    set_state(f, zn::fn_value(Ferrox_BombThrow));
    return frame_changed(f);
}

// Throws the bomb (the strong one above full health) and holds it out; no
// bomb is a refusal sound.
uint16_t Ferrox_BombThrow_body(uint8_t* f) {
    if (airborne(f)) {
        zn::store16(f + kObjStateDelay, 0);
        set_state(f, default_state(f));
        return frame_changed(f);
    }
    const uint8_t strong = s16(f + kObjHealth) >= kFerroxStrongHealth ? 1 : 0;
    uint8_t* bomb = FluxBomb_Fire(static_cast<int32_t>(zn::load32(f + kObjX)),
                                  static_cast<int32_t>(zn::load32(f + kObjY)), static_cast<uint8_t>(aim_of(f)), 1,
                                  zn::load8(f + kFerroxLowShot + 1), strong);
    if (bomb)
        zn::store_addr32(f + kFerroxBomb, bomb);
    else
        zn::store32(f + kFerroxBomb, 0);
    if (!bomb) {
        sound(kFerroxNoBombSound);
        zn::store16(f + kObjStateDelay, 0);
        set_state(f, default_state(f));
        return frame_changed(f);
    }
    zn::store8(bomb + kBombHeld, 1);
    set_anim(f, low_shot(f) ? kRomFerroxLowRelease : Ferrox_ShotPoseAnimB(aim_of(f)));
    zn::store16(f + kObjStateDelay, 0);
    set_state(f, zn::fn_value(Ferrox_BombHold));
    return frame_changed(f);
}

// Holds the bomb out while A is held; letting go (or leaving the ground)
// lets it go.
uint16_t Ferrox_BombHold_body(uint8_t* f) {
    const uint32_t bomb = zn::load32(f + kFerroxBomb);
    const auto release = [&] {
        if (bomb != 0) zn::store8(zn::host(bomb) + kBombHeld, 0);
        zn::store32(f + kFerroxBomb, 0);
    };
    if (airborne(f)) {
        release();
        zn::store16(f + kObjStateDelay, 0);
        set_state(f, default_state(f));
        return frame_changed(f);
    }
    if (!any(pad(f).held, g_PadMaskA)) {
        release();
        put16(f + kObjStateDelay, anim_running(f) ? 255 : -1);
        set_state(f, low_shot(f) ? zn::fn_value(Player_LowAttackDone) : zn::fn_value(Player_AttackDone));
        return 0;
    }
    zn::store16(f + kObjStateDelay, 0);
    return frame_changed(f);
}
