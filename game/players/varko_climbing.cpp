// Varko's climbing: taking hold of the segment the Climber code accepted,
// single steps up and down a wall with a pause after each, hand-over-hand
// steps under an overhead segment, the passes from a wall onto an overhead
// segment at its top and back onto a wall at its end, and letting go.  The
// hand flag +194 alternates with every step and picks one of each pair of
// scripts or poses.
#include "game/players/varko_porvine_moves.h"
#include "game/players/player_routines.h"
#include "game/players/varko_data.h"
#include "game/players/varko_routines.h"

using namespace climbing;

namespace {

bool hand(const uint8_t* p) { return zn::load8(p + kVarkoHand) != 0; }
// Flips the hand and answers the old one.
bool flip_hand(uint8_t* p) {
    const bool old = hand(p);
    zn::store8(p + kVarkoHand, old ? 0 : 1);
    return old;
}

bool held_by_leash(const uint8_t* p) { return ck::flags(p) & kPFlagPins; }
void clear_up_down(uint8_t* p) { zn::and16(pad(p).latch, 0xFFFC); }

// Letting go of a wall or an overhead segment: the air's physics back, no
// climb mode, no wall mark, no end marks.
void let_go(uint8_t* p) {
    put16(p + kObjMaxSpeedX, par16(p, kVarkoParAirLimit));
    put16(p + kObjAccelY, par16(p, kVarkoParGravity));
    zn::store8(g_CamModeSwitched, 1);
    set_climb_mode(p, 0);
    zn::and16(p + kObjKind, ~kKindHoldsWall & 0xFFFF);
    clear_flags(p, kVarkoBarLeftEnd | kVarkoBarRightEnd);
}

}  // namespace

uint16_t Varko_Grab_body(uint8_t* p) {
    clear_flags(p, kVarkoDiveUsed);
    zn::or16(p + kObjKind, kKindHoldsWall);
    consume(p, g_PadMaskB);
    clear_flags(p, kVarkoFlag2 | kVarkoAttackHit);
    Snd_StopSong(par8(p, kVarkoParSlashSound));
    sound(kVarkoSoundGrip);
    zn::store8(g_CamModeSwitched, 1);
    zn::store16(p + kPlayerCount166, 0);
    zn::store16(p + kPlayerCount168, 0);
    stop_motion(p);
    zn::store32(p + kObjScript, 0);
    const uint8_t* seg = held_segment(p);
    switch (climb_mode(p)) {
    case kClimbHang:
        pose(p, 48);
        zn::store8(p + kVarkoHand, 1);
        Obj_UpdateBoxA(p);
        clear_flags(p, kVarkoBarLeftEnd | kVarkoBarRightEnd);
        snap(p, kBoxTop, seg_word(seg, kSegY2));
        return next_state(p, zn::fn_value(Varko_BarHang), 0);
    case kClimbWallLeft:
        face_left(p);
        pose(p, 27);
        zn::store8(p + kVarkoHand, 0);
        snap(p, kBoxLeft, seg_word(seg, kSegX2));
        return next_state(p, zn::fn_value(Varko_WallHang), 0);
    case kClimbWallRight:
        face_right(p);
        pose(p, 27);
        zn::store8(p + kVarkoHand, 0);
        snap(p, kBoxRight, seg_word(seg, kSegX1));
        return next_state(p, zn::fn_value(Varko_WallHang), 0);
    default: return 0;
    }
}

// On a wall: C kicks off, Up and Down start a step (not past the segment's
// top, nor within 40 px of its bottom), B slashes.
uint16_t Varko_WallHang_body(uint8_t* p) {
    uint8_t* seg = held_segment(p);
    if (latched(p, g_PadMaskC)) {
        zn::store32(p + kObjScript, 0);
        zn::store8(g_CamModeSwitched, 1);
        pose(p, 49);
        Obj_UpdateBoxA(p);
        // The new pose's edge back where the wall is, then away from it.
        if (facing_left(p))
            set_whole_x(p, seg_word(seg, kSegX2) - box(p, kBoxLeft));
        else
            set_whole_x(p, seg_word(seg, kSegX1) - box(p, kBoxRight));
        turn_about(p);
        put16(p + kObjSpeedY, (ck::flags(p) & kPFlagPinAbove) ? 0 : kVarkoKickSpeed);
        let_go(p);
        return next_state(p, default_state(p), 0);
    }
    if (latched(p, g_PadMaskUp) && !Player_AboveSegTop(p, 0, seg)) {
        Obj_SetAnim(p, zn::host(flip_hand(p) ? kRomVarkoAnimClimbUp1 : kRomVarkoAnimClimbUp0));
        put16(p + kObjSpeedY, kVarkoStepUp);
        return next_state(p, zn::fn_value(Varko_ClimbStep), 0);
    }
    if (latched(p, g_PadMaskDown) && !Player_BelowSegBottom(p, kVarkoWallBottomMargin, seg)) {
        Obj_SetAnim(p, zn::host(flip_hand(p) ? kRomVarkoAnimClimbDown1 : kRomVarkoAnimClimbDown0));
        put16(p + kObjSpeedY, kVarkoStepDown);
        return next_state(p, zn::fn_value(Varko_ClimbStep), 0);
    }
    if (latched(p, g_PadMaskB)) {
        consume(p, g_PadMaskB);
        zn::store8(p + kObjAttackB, par8(p, kVarkoParSlash));
        sound(par8(p, kVarkoParSlashSound));
        Obj_SetAnim(p, zn::host(kRomVarkoAnimWallSlash));
        zn::store16(p + kObjStateDelay, 255);
        return frame_changed(p);
    }
    stop_motion_x(p);
    return keep_state(p);
}

// One step: the climb speed moves him until the step's animation ends; the
// leash cancels it, a floor or ceiling met ends it (an overhead segment
// there is taken).
uint16_t Varko_ClimbStep_body(uint8_t* p) {
    if (zn::load32(p + kObjScript) == 0) {
        stop_motion(p);
        pose(p, hand(p) ? 32 : 27);
        clear_flags(p, kVarkoAttackHit);
        sound(kVarkoSoundGrip);
        return next_state(p, zn::fn_value(Varko_WallHang), 14);
    }
    if (held_by_leash(p)) {
        clear_up_down(p);
        zn::store32(p + kObjScript, 0);
        flip_hand(p);
        return next_state(p, zn::fn_value(Varko_WallHang), 0);
    }
    uint8_t* seg = contacted(p);
    if ((zn::load16(p + kObjStateWord) & kStateFloorContact) && seg) {
        const uint16_t mode = seg_mode(p, seg);
        clear_up_down(p);
        zn::store32(p + kObjScript, 0);
        flip_hand(p);
        if (mode == kClimbHang) return run_state(p, zn::fn_value(Varko_WallToBar));
        zn::store16(p + kObjSpeedY, 0);
        zn::store16(p + kObjAccelY, 0);
        return next_state(p, zn::fn_value(Varko_WallHang), 0);
    }
    return keep_state(p);
}

// Onto a wall from an overhead segment: the box's top 10 px below where it
// was, then a step down.
uint16_t Varko_WallSettle_body(uint8_t* p) {
    const int32_t top = box(p, kBoxTop);
    const uint8_t* seg = held_segment(p);
    zn::store8(g_CamModeSwitched, 1);
    stop_motion(p);
    zn::or16(p + kObjKind, kKindHoldsWall);
    Obj_SetAnim(p, zn::host(hand(p) ? kRomVarkoAnimSettle1 : kRomVarkoAnimSettle0));
    if (climb_mode(p) == kClimbWallLeft) {
        face_left(p);
        snap(p, kBoxLeft, seg_word(seg, kSegX2));
    } else {
        face_right(p);
        snap(p, kBoxRight, seg_word(seg, kSegX1));
    }
    set_whole_y(p, top - box(p, kBoxTop) + 10);
    put16(p + kObjSpeedY, kVarkoStepDown);
    return next_state(p, zn::fn_value(Varko_ClimbStep), 0);
}

// Under an overhead segment: C lets go; Right (first) or Left starts a
// hand-over-hand step unless that end was reached.
uint16_t Varko_BarHang_body(uint8_t* p) {
    if (latched(p, g_PadMaskC)) {
        let_go(p);
        return next_state(p, default_state(p), 0);
    }
    const uint32_t flags = ck::flags(p);
    if (held(p, g_PadMaskRight)) {
        if (flags & kVarkoBarRightEnd) {
            stop_motion_x(p);
        } else {
            face_right(p);
            zn::store16(p + kObjSpeedX, kVarkoHandSpeed);
            clear_flags(p, kVarkoBarLeftEnd);
        }
    } else if (held(p, g_PadMaskLeft) && !(flags & kVarkoBarLeftEnd)) {
        face_left(p);
        put16(p + kObjSpeedX, -kVarkoHandSpeed);
        clear_flags(p, kVarkoBarRightEnd);
    } else {
        stop_motion_x(p);
    }
    if (zn::load16(p + kObjSpeedX) != 0 && !Player_PastSegEnd(p, 0, held_segment(p))) {
        Obj_SetAnim(p, zn::host(flip_hand(p) ? kRomVarkoAnimHand1 : kRomVarkoAnimHand0));
        return next_state(p, zn::fn_value(Varko_BarMove), 0);
    }
    stop_motion_x(p);
    return keep_state(p);
}

// One hand-over-hand step.  A wall met ahead is taken when it can be
// climbed; any other marks that end of the overhead segment.
uint16_t Varko_BarMove_body(uint8_t* p) {
    if (zn::load32(p + kObjScript) == 0) {
        stop_motion_x(p);
        pose(p, hand(p) ? 48 : 45);
        sound(kVarkoSoundGrip);
        clear_flags(p, kVarkoAttackHit);
        return next_state(p, zn::fn_value(Varko_BarHang), 10);
    }
    if (held_by_leash(p)) {
        zn::store32(p + kObjScript, 0);
        flip_hand(p);
        return next_state(p, zn::fn_value(Varko_BarHang), 0);
    }
    uint8_t* seg = contacted(p);
    if ((zn::load16(p + kObjStateWord) & kStateWallContact) && seg) {
        const uint16_t mode = seg_mode(p, seg);
        const int32_t x = pixel_x_long(p);
        const bool ahead = facing_left(p) ? x >= seg_left(seg) : seg_right(seg) >= x;
        if (ahead) {
            if (mode != 0) return run_state(p, zn::fn_value(Varko_BarToWall));
            stop_motion_x(p);
            zn::store32(p + kObjScript, 0);
            zn::or32(p + kPlayerFlags, facing_left(p) ? kVarkoBarLeftEnd : kVarkoBarRightEnd);
            pose(p, hand(p) ? 45 : 48);
            flip_hand(p);
            return next_state(p, zn::fn_value(Varko_BarHang), 0);
        }
    }
    return keep_state(p);
}

// A climb met an overhead segment: he takes it and turns under it.
uint16_t Varko_WallToBar_body(uint8_t* p) {
    uint8_t* seg = contacted(p);
    const uint16_t mode = seg_mode(p, seg);
    zn::store_addr32(p + kClimberSeg, seg);
    set_climb_mode(p, mode);
    zn::store8(g_CamModeSwitched, 1);
    pose(p, hand(p) ? 30 : 35);
    stop_motion(p);
    return next_state(p, zn::fn_value(Varko_BarTurn), 6);
}

// Turned away from the wall under the overhead segment: the edge that
// touched the wall stays, and he moves off along the segment.
uint16_t Varko_BarTurn_body(uint8_t* p) {
    zn::store8(g_CamModeSwitched, 1);
    stop_motion(p);
    zn::and16(p + kObjKind, ~kKindHoldsWall & 0xFFFF);
    clear_flags(p, kVarkoBarLeftEnd | kVarkoBarRightEnd);
    const int32_t edge = box(p, facing_left(p) ? kBoxLeft : kBoxRight);
    turn_about(p);
    Obj_SetAnim(p, zn::host(flip_hand(p) ? kRomVarkoAnimHand1 : kRomVarkoAnimHand0));
    Obj_UpdateBoxA(p);
    snap(p, kBoxTop, seg_word(held_segment(p), kSegY2));
    if (facing_left(p)) {
        add_x(p, edge - box(p, kBoxRight));
        put16(p + kObjSpeedX, -kVarkoHandSpeed);
    } else {
        add_x(p, edge - box(p, kBoxLeft));
        zn::store16(p + kObjSpeedX, kVarkoHandSpeed);
    }
    return next_state(p, zn::fn_value(Varko_BarMove), 0);
}

// A hand-over-hand step met a climbable wall: he takes it.
uint16_t Varko_BarToWall_body(uint8_t* p) {
    uint8_t* seg = contacted(p);
    const uint16_t mode = seg_mode(p, seg);
    zn::store32(p + kObjScript, 0);
    zn::store_addr32(p + kClimberSeg, seg);
    set_climb_mode(p, mode);
    zn::store8(g_CamModeSwitched, 1);
    pose(p, hand(p) ? 46 : 43);
    stop_motion(p);
    return next_state(p, zn::fn_value(Varko_WallSettle), 0);
}
