// The movement states that all seven characters share: walking, stopping
// and standing (the idle animation and the look-up count), crouching (the
// look-down pan), the ground jump, dropping through a floor, air control,
// the second jump, the slow fall and the landing.
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/players/player_control_routines.h"
#include "extensions/players34.h"
#include "game/players/player_routines.h"
#include "game/players/player_control_util.h"
#include "runner/options/options.h"

using namespace pctl;

namespace {

// Shared by the air step, which takes the brake off the speed itself, and the slow fall, which
// takes it off the acceleration instead; a speed exactly at 256 is already stopped.
constexpr int16_t kBrakeFrom = 256;  // the air brake stops the player below this speed
// In the air step this is shifted left by the byte at g_TwoPlayerStep, so a shift of 1 brakes by
// 128 a frame instead of 64.
constexpr int16_t kBrakeStep = 64;
// Loaded into count +166 whenever Up is held with the count below 3, so the look-up only fires
// when StateStand finds the count at 1 or 2; finding it there while the view is already panning
// up, or with the look-up-again flag set, reloads it instead.
constexpr uint16_t kLookUpCount = 50;
// Crouch loads this into count +166; StateCrouch starts the look-down only once the count is below
// 1.
constexpr uint16_t kLookDownCount = 60;
// 37 whole units: the positions keep 8 fractional bits, as the safe-spot record's shift by 8
// shows.
constexpr int32_t kDropDepth = 37 * 256;
constexpr uint16_t kPadDirectionsAndButtons = 0x7F;  // Up, Down, Left, Right, B, C, A

// Sets only the signed drive and the speed limit; facing and current speed are left to each
// caller.
void set_drive(uint8_t* player, int16_t limit, int16_t accel, uint8_t right) {
    put16(player + kObjAccelX, right ? accel : -accel);
    put16(player + kObjMaxSpeedX, limit);
}

}  // namespace

// Keeps the facing: a speed against the new drive is cut to zero, so the drive starts from rest
// rather than having to cancel the old motion first.
void Player_SetRunAccelNoTurn_body(uint8_t* player, int16_t limit, int16_t accel, uint8_t right) {
    set_drive(player, limit, accel, right);
    const int16_t speed = s16(player + kObjSpeedX);
    if ((!right && speed > 0) || (right && speed < 0)) zn::store16(player + kObjSpeedX, 0);
}

// Faces the way the player is actually moving, not the way it is driven: holding right while still
// moving left keeps it facing left until the speed passes zero, and a speed of zero keeps the old
// facing.
void Player_SetRunAccelFaceSpeed_body(uint8_t* player, int16_t limit, int16_t accel, uint8_t right) {
    set_drive(player, limit, accel, right);
    const int16_t speed = s16(player + kObjSpeedX);
    if (speed < 0) face_left(player);
    if (speed > 0) face_right(player);
}

// Below the slow-walk speed the slow animation is used and the facing follows the sign of the
// speed; at or above it, the fast animation is used and the facing is not touched.
void Player_SetWalkAnim_body(uint8_t* player, uint8_t* slow, uint8_t* fast) {
    const int16_t speed = s16(player + kObjSpeedX);
    uint8_t* chosen = fast;
    if ((speed < 0 ? -speed : speed) < par16(player, kParSlowWalk)) {
        if (speed > 0) face_right(player);
        if (speed < 0) face_left(player);
        chosen = slow;
    }
    Obj_SetAnimIfNew(player, chosen);
}

// The direction comes from the latch, not from what is held; clearing the side latches stops the
// same press being handled again, and a zero script leaves no animation running until the walk
// state picks one.
void Player_WalkStart_body(uint8_t* player) {
    const Pad p = pad(player);
    Player_SetRunAccelFaceSpeed(player, par16(player, kParWalkLimit), par16(player, kParWalkAccel),
                                any(p.latch, g_PadMaskRight) ? 1 : 0);
    zn::store32(player + kObjScript, 0);
    clear(p.latch, g_PadMaskLeftRight);
    run_state(player, zn::fn_value(Player_StateWalk));
}

// Walking into a wall, or pushing against a partner while pinned by the leash, drops the latch of
// the facing side and returns to the class's ready state.
void Player_StateWalk_body(uint8_t* player) {
    const Pad p = pad(player);
    if ((zn::load16(player + kObjStateWord) & kStateBlocked) || Player_PushTowardPartner(player) != 0) {
        clear(p.latch, facing_left(player) ? g_PadMaskLeft : g_PadMaskRight);
        run_state_in_slot(player, kClassReady);
        return;
    }
    if (airborne(player) || any(p.latch, g_PadMaskB) || any(p.latch, g_PadMaskC) || a_latched(player, p) ||
        !any(p.held, g_PadMaskLeftRight)) {
        run_state_in_slot(player, kClassReady);
        return;
    }
    // Left wins when both sides are held.
    const uint8_t right = any(p.held, g_PadMaskLeft) ? 0 : 1;
    Player_SetRunAccelFaceSpeed(player, par16(player, kParWalkLimit), par16(player, kParWalkAccel), right);
    // The stand animation serves as the slow one, so a nearly stopped player shows the stand pose
    // while it walks.
    Player_SetWalkAnim(player, par_anim(player, kParAnimStand), par_anim(player, kParAnimWalk));
    next_state(player, zn::fn_value(Player_StateWalk));
}

// With no side held, or when blocked, the player stops and stands; otherwise the held side is
// latched again before the ready state runs.
void Player_Stop_body(uint8_t* player) {
    const Pad p = pad(player);
    if (!any(p.held, g_PadMaskLeftRight) || (zn::load16(player + kObjStateWord) & kStateBlocked)) {
        stop_motion(player);
        clear(p.latch, g_PadMaskB);
        set_param_anim(player, kParAnimStand);
        next_state(player, zn::fn_value(Player_StateStand));
        return;
    }
    relatch_held_side(p);
    run_state_in_slot(player, kClassReady);
}

void Player_StateStand_body(uint8_t* player) {
    const Pad p = pad(player);
    if (Player_AnyActionPressed(player) || airborne(player)) {
        // Leaving the stand pose clears both the look-up-again and low-attack flags, so neither
        // lasts into the next stand.
        zn::and32(player + kPlayerFlags, ~(kPFlagLookUpAgain | kPFlagLowAttack));
        relatch_held_side(p);
        run_state_in_slot(player, kClassReady);
        return;
    }
    // Up held for about 48 frames looks up; an Up latched at the end of an
    // attack (bit 22) makes the count start again instead.
    const int16_t count = s16(player + kPlayerCount166);
    if (any(p.held, g_PadMaskUp) && count < 3) {
        const uint16_t pan = zn::load16(zn::load_ptr(g_Camera) + kCamFlags);
        if ((count == 1 || count == 2) && !(pan & kCamShiftingUp) && !(flags(player) & kPFlagLookUpAgain)) {
            next_state(player, zn::fn_value(Player_LookUp));
            return;
        }
        zn::store16(player + kPlayerCount166, kLookUpCount);
    }
    // A fresh pick is made only when no animation script is running, so an idle or stand animation
    // plays to its end before the next choice.
    if (zn::load32(player + kObjScript) == 0) {
        bool idle;
        // With the option on, Tessan's chance is an unsigned test of the random word; every other
        // case compares it as signed, so a random word with its top bit set is negative and never
        // beats a chance of zero or more.
        if (opt_select_idles && zn::load32(player + kPlayerParams) == kRomTessanParams)
            idle = Rand_Next() >= kTessanIdleFrom;
        else
            idle = par16(player, kParIdleChance) < static_cast<int16_t>(Rand_Next());
        set_param_anim(player, idle ? kParAnimIdle : kParAnimStand);
    }
    next_state(player, zn::fn_value(Player_StateStand));
}

void Player_Crouch_body(uint8_t* player) {
    stop_motion(player);
    Obj_SetAnimIfNew(player, par_anim(player, kParAnimCrouch));
    zn::store16(player + kPlayerCount166, kLookDownCount);
    run_state(player, zn::fn_value(Player_StateCrouch));
}

// The look-down needs the count run out, no downward pan already going, no parent object being
// ridden, and no low attack pending.
void Player_StateCrouch_body(uint8_t* player) {
    const Pad p = pad(player);
    face_held_side_right_first(player);
    uint8_t* camera = zn::load_ptr(g_Camera);
    if (s16(player + kPlayerCount166) < 1 && !(zn::load16(camera + kCamFlags) & kCamShiftingDown) &&
        zn::load8(player + kObjParent) == kNoIndex && !(flags(player) & kPFlagLowAttack)) {
        zn::or32(player + kPlayerFlags, kPFlagLook);
        call_slot(camera, kCamClassLookDown);
        next_state(player, zn::fn_value(Player_StateLookDown));
        return;
    }
    // Returning here without setting a state keeps the crouch running while Down alone is held on
    // the ground.
    if (!any(p.latch, g_PadMaskB) && !any(p.latch, g_PadMaskC) && any(p.held, g_PadMaskDown) && !a_latched(player, p) &&
        !airborne(player))
        return;
    zn::and32(player + kPlayerFlags, ~kPFlagLowAttack);
    zn::store16(player + kPlayerCount166, 0);
    clear(p.latch, g_PadMaskLeftRight);
    run_state_in_slot(player, kClassReady);
}

void Player_StateLookDown_body(uint8_t* player) {
    const Pad p = pad(player);
    // Any change to a direction or to B, C or A, or leaving the ground, ends the look-down;
    // otherwise the pose animation is kept.
    if (!((zn::load16(p.pressed) | zn::load16(p.released)) & kPadDirectionsAndButtons) && !airborne(player)) {
        Obj_SetAnimIfNew(player, par_anim(player, kParAnimLookDown));
        return;
    }
    run_state_in_slot(player, kClassReady);
}

// Sets only the take-off; the state that follows is left to the caller.
void Player_Jump_body(uint8_t* player) {
    Obj_Detach(player);
    zn::or32(player + kPlayerFlags, kPFlagJumped);
    zn::store32(player + kObjScript, 0);
    param_sound(player, kParJumpSound);
    put16(player + kObjAccelY, par16(player, kParGravity));
    put16(player + kObjSpeedY, par16(player, kParJumpSpeed));
    put16(player + kObjMaxSpeedX, par16(player, kParAirLimit));
}

void Player_DropThrough_body(uint8_t* player) {
    Cam_ApplyShiftY(zn::load_ptr(g_Camera));
    Obj_Detach(player);
    Seg_Leave(player);
    // On layer 0 the player only leaves its segment: the layer and the height stay as they are.
    if (zn::load8(player + kObjLayer) != 0) {
        zn::store8(player + kObjLayer, zn::load8(player + kObjLayer) - 1);
        zn::store32(player + kObjY, zn::load32(player + kObjY) + kDropDepth);
    }
    Obj_Detach(player);
    zn::store8(g_CamModeSwitched, 1);
    zn::or32(player + kPlayerFlags, kPFlagJumped);
    zn::store32(player + kObjScript, 0);
    param_sound(player, kParJumpSound);
    show_frame(player, par8(player, kParDropFrame));
}

// Example with no side held, facing right at 384 and a brake of 64: 320, then 256, then 0. A speed
// against the facing is zeroed at once.
void Player_AirStep_body(uint8_t* player) {
    const Pad p = pad(player);
    if (!any(p.held, g_PadMaskLeftRight)) {
        zn::store16(player + kObjAccelX, 0);
        const int16_t speed = s16(player + kObjSpeedX);
        const int16_t brake = static_cast<int16_t>(kBrakeStep << zn::load8(g_TwoPlayerStep));
        if (!facing_left(player) && speed > kBrakeFrom)
            put16(player + kObjSpeedX, speed - brake);
        else if (facing_left(player) && speed < -kBrakeFrom)
            put16(player + kObjSpeedX, speed + brake);
        else
            zn::store16(player + kObjSpeedX, 0);
    } else {
        Player_SetRunAccel(player, par16(player, kParAirLimit), par16(player, kParAirAccel),
                           any(p.held, g_PadMaskRight) ? 1 : 0);
    }
    // The jump button let go while still rising fast: the heavy gravity
    // makes the jump shorter.
    const bool heavy = !any(p.held, g_PadMaskC) && s16(player + kObjSpeedY) <= kHeavyGravityFrom;
    put16(player + kObjAccelY, par16(player, heavy ? kParHeavyGravity : kParGravity));
    // The class's air-pose slot runs after speed and gravity are set for this frame.
    call_slot(player, kSlotAirPose);
}

// Both speed bounds are strict, and the double jump is refused once its flag is set; Land clears
// that flag.
uint8_t Player_CanDoubleJump_body(uint8_t* player) {
    const int16_t speed = s16(player + kObjSpeedY);
    return !(flags(player) & kPFlagDoubleJumped) && par16(player, kParDoubleJumpLow) < speed &&
           speed < par16(player, kParDoubleJumpHigh);
}

void Player_DoubleJump_body(uint8_t* player) {
    // Clearing the C latch stops the same press from starting the jump again.
    clear(pad(player).latch, g_PadMaskC);
    set_param_anim(player, kParAnimDoubleJump);
    param_sound(player, kParDoubleJumpSound);
    put16(player + kObjSpeedY, s16(player + kObjSpeedY) - par16(player, kParDoubleJumpPush));
    put16(player + kObjAccelY, par16(player, kParGravity));
    next_state(player, zn::fn_value(Player_StateDoubleJump));
}

// Steering is allowed only while the double-jump animation runs with no B or A latched; when it
// ends, or an attack is latched, the air limit comes back and the drive is dropped.
void Player_StateDoubleJump_body(uint8_t* player) {
    const Pad p = pad(player);
    if (!airborne(player)) {
        zn::or32(player + kPlayerFlags, kPFlagDoubleJumped);
        run_state_in_slot(player, kClassReady);
        return;
    }
    // A successful grab test hands over to the class's climbing slot before any steering.
    if (answered(call_slot(player, kSlotGrabTest))) {
        run_state_in_slot(player, kSlotClimbing);
        return;
    }
    if (zn::load32(player + kObjScript) != 0 && !any(p.latch, g_PadMaskB) && !a_latched(player, p)) {
        if (any(p.held, g_PadMaskLeftRight)) {
            Player_SetRunAccel(player, par16(player, kParDoubleJumpLimit), par16(player, kParDoubleJumpAccel),
                               any(p.held, g_PadMaskRight) ? 1 : 0);
        } else if (any(p.released, g_PadMaskLeftRight)) {
            // The side just let go: a fixed drift in the direction of travel.
            zn::store16(player + kObjAccelX, 0);
            const int16_t drift = par16(player, kParDriftSpeed);
            put16(player + kObjSpeedX, s16(player + kObjSpeedX) < 0 ? -drift : drift);
        }
        return;
    }
    zn::or32(player + kPlayerFlags, kPFlagDoubleJumped);
    put16(player + kObjMaxSpeedX, par16(player, kParAirLimit));
    zn::store16(player + kObjAccelX, 0);
    run_state_in_slot(player, kClassReady);
}

void Player_EnterFloatFall_body(uint8_t* player) {
    // The fall limit comes from the shared g_FloatFallSpeed; both the landing below and
    // Player_Land set it back to zero.
    zn::store16(player + kObjMaxSpeedY, zn::load16(g_FloatFallSpeed));
    set_param_anim(player, kParAnimFloat);
    run_state(player, zn::fn_value(Player_StateFloatFall));
}

// The slow fall never turns the player: a drive against the facing shows
// the back-drift animation instead, and letting go brakes harder each frame.
void Player_StateFloatFall_body(uint8_t* player) {
    if (!airborne(player)) {
        zn::store16(g_FloatFallSpeed, 0);
        put16(player + kObjMaxSpeedY, par16(player, kParFallLimit));
        run_state_in_slot(player, kClassReady);
        return;
    }
    if (zn::load32(player + kObjScript) == 0) set_param_anim(player, kParAnimFloat);
    put16(player + kObjAccelY, par16(player, kParGravity));
    const Pad p = pad(player);
    // Comparing the script with the back-drift animation's address keeps that animation from
    // restarting every frame it is already playing.
    const bool back_drift = zn::load32(player + kObjScript) == zn::addr(par_anim(player, kParAnimFloatBack));
    if (any(p.held, g_PadMaskLeft)) {
        if (!facing_left(player) && !back_drift) set_param_anim(player, kParAnimFloatBack);
        Player_SetRunAccelNoTurn(player, par16(player, kParAirLimit), par16(player, kParAirAccel), 0);
    } else if (any(p.held, g_PadMaskRight)) {
        if (facing_left(player) && !back_drift) set_param_anim(player, kParAnimFloatBack);
        Player_SetRunAccelNoTurn(player, par16(player, kParAirLimit), par16(player, kParAirAccel), 1);
    } else {
        // The brake is added to the acceleration, not the speed, so facing right it goes 0, -64,
        // -128, and so on, until the speed is at or below 256; then speed and acceleration are
        // both zeroed.
        const int16_t speed = s16(player + kObjSpeedX);
        if (!facing_left(player) && speed > kBrakeFrom) {
            put16(player + kObjAccelX, s16(player + kObjAccelX) - kBrakeStep);
        } else if (facing_left(player) && speed < -kBrakeFrom) {
            put16(player + kObjAccelX, s16(player + kObjAccelX) + kBrakeStep);
        } else {
            zn::store16(player + kObjSpeedX, 0);
            zn::store16(player + kObjAccelX, 0);
        }
    }
}

// Returns 1 when the horizontal speed, either way, is under the stop-speed parameter, and 0
// otherwise.
uint8_t Player_Land_body(uint8_t* player) {
    zn::store16(g_FloatFallSpeed, 0);
    put16(player + kObjMaxSpeedY, par16(player, kParFallLimit));
    zn::or32(player + kPlayerFlags, kPFlagLanded);
    zn::and32(player + kPlayerFlags, ~(kPFlagAirMove1 | kPFlagDoubleJumped | kPFlagAirMove23));
    // The soft-landing sound is sent without the test for 255, as on the
    // cartridge; the hard one has it.
    if (s16(player + kObjLastSpeedY) + kSoftLandingMargin <= -par16(player, kParJumpSpeed))
        sound(par8(player, kParSoftLandSound));
    else
        param_sound(player, kParHardLandSound);
    // The camera is told of the mode change, as the drop-through and the rejoin also do.
    zn::store8(g_CamModeSwitched, 1);
    const Pad p = pad(player);
    // A side still held at touchdown is latched again, so the next state sees it as a fresh press.
    if (any(p.held, g_PadMaskLeftRight)) set(p.latch, g_PadMaskLeftRight);
    const int16_t speed = s16(player + kObjSpeedX);
    return (speed < 0 ? -speed : speed) < par16(player, kParStopSpeed) ? 1 : 0;
}
