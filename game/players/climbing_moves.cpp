// The steps Brunok and Mindra share (see climbing_moves.h).
#include "game/players/climbing_moves.h"

#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/players/player_control_routines.h"
#include "game/players/player_control_util.h"
#include "runtime/m68k_ops.h"
#include "runtime/zarn2_globals.h"

namespace climb {

namespace {

// The climber word's low bits (kClimbMode) hold the current climb mode, which snap_to_wall tests
// and the jump and kick clear.
uint16_t climb_word(const uint8_t* object) { return zn::load16(object + kClimberWord); }

}  // namespace

void let_go_for_grab(uint8_t* object) {
    clear_flags(object, kPFlagAirMove1 | kPFlagDoubleJumped);
    zn::store8(g_CamModeSwitched, 1);
    // Counts +166 and +168 are the contact and button grab windows that Climber_TryGrab opens;
    // zeroing both closes them, so no second grab follows on the next airborne frame.
    for (uint32_t field : {kPlayerCount166, kPlayerCount168, kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY})
        zn::store16(object + field, 0);
    zn::store32(object + kObjScript, 0);
    consume(object, g_PadMaskB);
}

bool snap_to_wall(uint8_t* object, uint16_t p) {
    const uint16_t mode = climb_word(object) & kClimbMode;
    if (mode != kClimbWallLeft && mode != kClimbWallRight) return false;
    const uint8_t* segment = zn::load_ptr(object + kClimberSeg);
    if (mode == kClimbWallLeft)
        face_right(object);
    else
        face_left(object);
    pose(object, p);
    // The box is rebuilt after the pose so the edge measured below belongs to the new pose's
    // frame.
    Obj_UpdateBoxA(object);
    // Mode 2 means the wall lies on the player's left, so box A's left edge meets the segment's
    // X2; mode 3 puts the right edge on X1.
    const int32_t wall = mode == kClimbWallLeft ? s16(segment + kSegX2) : s16(segment + kSegX1);
    const int32_t edge = s16(object + kObjBoxA + (mode == kClimbWallLeft ? kBoxLeft : kBoxRight));
    // X is kept in 1/256 px, so the pixel gap is shifted up 8: a left edge at 100 against a wall
    // at 96 moves X by -4 px, that is -1024.
    zn::store32(object + kObjX, zn::load32(object + kObjX) + static_cast<uint32_t>((wall - edge) << 8));
    return true;
}

void jump_off_wall(uint8_t* object, uint16_t p) {
    zn::store32(object + kObjScript, 0);
    pose(object, p);
    put16(object + kObjSpeedY, has_flags(object, kPFlagNoJump) ? 0 : kWallJumpSpeed);
    put16(object + kObjMaxSpeedX, par16(object, kParAirLimit));
    put16(object + kObjAccelY, par16(object, kParGravity));
    zn::store8(g_CamModeSwitched, 0);
    // Clearing the mode bits makes Player_ClimbMode and its variants answer 0 from now on.
    zn::and16(object + kClimberWord, static_cast<uint16_t>(~kClimbMode));
    zn::store16(object + kObjStateDelay, 0);
    set_state(object, default_state(object));
}

uint16_t kick_off_wall(uint8_t* object, uint16_t p) {
    put16(object + kObjSpeedY, has_flags(object, kPFlagNoJump) ? 0 : par16(object, kParJumpSpeed));
    put16(object + kObjAccelY, par16(object, kParGravity));
    // snap_to_wall turned the player away from the wall, so the push follows the facing: -256 when
    // facing left.
    put16(object + kObjAccelX, facing_left(object) ? -kWallKickPush : kWallKickPush);
    pose(object, p);
    zn::and16(object + kClimberWord, static_cast<uint16_t>(~kClimbMode));
    put16(object + kObjStateDelay, kWallKickWait);
    set_state(object, default_state(object));
    return frame_changed(object);
}

void crouch_down(uint8_t* object, bool stop_vertical, uint32_t crouch_state) {
    zn::store16(object + kObjAccelX, 0);
    zn::store16(object + kObjSpeedX, 0);
    if (stop_vertical) {
        zn::store16(object + kObjSpeedY, 0);
        zn::store16(object + kObjAccelY, 0);
    }
    Obj_SetAnimIfNew(object, par_anim(object, kParAnimCrouch));
    // Right is tested first, so with both sides held the crouch faces right.
    face_held_side_right_first(object);
    // Count +166 is reused as the look countdown that crouch_look waits on.
    put16(object + kPlayerCount166, kCrouchLookWait);
    zn::store16(object + kObjStateDelay, 0);
    set_state(object, crouch_state);
}

void crouch_look(uint8_t* object) {
    if (s16(object + kPlayerCount166) > 0) return;
    uint8_t* camera = zn::load_ptr(g_Camera);
    if (zn::load16(camera + kCamFlags) & kCamShiftingDown) return;
    // No look while the parent byte holds anything but kNoIndex or a low attack (+144 bit 21)
    // runs.
    if (zn::load8(object + kObjParent) != kNoIndex || has_flags(object, kPFlagLowAttack)) return;
    // The look flag is set before the camera's look-down routine runs.
    set_flags(object, kPFlagLook);
    call_routine(class_routine(camera, kCamClassLookDown), camera);
}

namespace {

void turn_by_latched_side(uint8_t* object, bool both) {
    const bool right = latched(object, g_PadMaskRight);
    if (right) {
        face_right(object);
        consume(object, g_PadMaskRight);
    }
    // With both true each latched side is taken and consumed in turn, so Left wins over Right;
    // otherwise Left counts only when Right was not latched.
    if ((both || !right) && latched(object, g_PadMaskLeft)) {
        face_left(object);
        consume(object, g_PadMaskLeft);
    }
}

}  // namespace

Crouch crouch_pads(uint8_t* object, CrouchTurn turn) {
    // These leave tests come first, so B or A latched ends the crouch even when C is latched too.
    if (airborne(object) || !held(object, g_PadMaskDown) || latched(object, g_PadMaskB) ||
        latched(object, g_PadMaskA))
        return Crouch::leave;
    const bool c = latched(object, g_PadMaskC);
    if (c) {
        if (held(object, g_PadMaskLeftRight)) return Crouch::direction;
        const uint8_t* segment = zn::load_ptr(object + kObjSegment);
        const int32_t layer = segment ? m68k::sx8(zn::load8(segment + kSegLayerByte)) : kNoSegmentLayer;
        // Only a positive layer byte drops through; riding nothing reads kNoSegmentLayer and
        // stays.
        if (layer > 0) {
            consume(object, g_PadMaskC);
            call_routine(class_routine(object, kSlotDropThrough), object);
            clear_flags(object, kPFlagLowAttack);
            zn::store16(object + kObjStateDelay, 0);
            set_state(object, default_state(object));
            return Crouch::dropped;
        }
    }
    // Brunok turns only without C; Mindra also turns after a C that dropped nothing.
    if (turn == CrouchTurn::both_sides_without_c) {
        if (!c) turn_by_latched_side(object, true);
    } else {
        turn_by_latched_side(object, false);
    }
    Obj_SetAnimIfNew(object, par_anim(object, kParAnimCrouch));
    zn::store16(object + kObjStateDelay, 0);
    return Crouch::stay;
}

uint16_t leave_crouch(uint8_t* object) {
    clear_flags(object, kPFlagLowAttack);
    // run_state runs the default state this frame rather than from the next one.
    return run_state(object, default_state(object));
}

}  // namespace climb
