// Porvine's climbing: taking hold of the segment the Climber code
// accepted; on a wall he climbs smoothly while Up or Down is held, head-up
// climbing up and head-down climbing down (turning over with an
// animation), slashes or kicks off; under an overhead segment he moves
// while Left or Right is held and turns about with an animation; a climb
// that meets an overhead segment passes onto it, a move along one that
// meets a climbable wall passes onto the wall.  He stops 5 px inside a
// segment's ends.
#include "game/players/varko_porvine_moves.h"
#include "game/players/player_routines.h"
#include "game/players/porvine_data.h"
#include "game/players/porvine_routines.h"

using namespace climbing;

namespace {

bool upside_down(const uint8_t* p) { return zn::load8(p + kObjSpriteFlags) & kSpriteUpsideDown; }
uint16_t state_word(const uint8_t* p) { return zn::load16(p + kObjStateWord); }

// Turning over on a wall mirrors y about the middle of box A.
void turn_over(uint8_t* p, bool head_down) {
    if (head_down)
        zn::or8(p + kObjSpriteFlags, kSpriteUpsideDown);
    else
        zn::and8(p + kObjSpriteFlags, ~kSpriteUpsideDown & 0xFF);
    const int32_t middle = (box(p, kBoxTop) + box(p, kBoxBottom)) >> 1;
    zn::store32(p + kObjY, static_cast<uint32_t>(2 * middle - pixel_y_long(p)) << 8);
}

void still_y(uint8_t* p) {
    zn::store16(p + kObjSpeedY, 0);
    zn::store16(p + kObjAccelY, 0);
}

// Back on the wall with a script (upright or head-down).
uint16_t hang_on_wall(uint8_t* p, uint32_t anim) {
    still_y(p);
    Obj_SetAnim(p, zn::host(anim));
    return next_state(p, zn::fn_value(Porvine_WallHang));
}

// Faces the side of the wall of a mode and puts box A's edge on it.
void onto_wall(uint8_t* p, uint16_t mode, const uint8_t* seg) {
    if (mode == kClimbWallLeft) {
        face_left(p);
        snap(p, kBoxLeft, seg_word(seg, kSegX2));
    } else {
        face_right(p);
        snap(p, kBoxRight, seg_word(seg, kSegX1));
    }
}

// The box's top back where it was before a pose change.
void keep_top(uint8_t* p, int32_t top) { add_y(p, top - box(p, kBoxTop)); }

}  // namespace

uint16_t Porvine_Grab_body(uint8_t* p) {
    zn::and32(p + kPlayerFlags, ~(kPorvineAirMoveUsed | kPorvineFlag2));
    zn::store8(g_CamModeSwitched, 1);
    zn::store16(p + kPlayerCount166, 0);
    zn::store16(p + kPlayerCount168, 0);
    stop_motion(p);
    zn::store32(p + kObjScript, 0);
    consume(p, g_PadMaskB);
    sound(kPorvineSoundGrip);
    const uint8_t* seg = held_segment(p);
    const uint16_t mode = climb_mode(p);
    if (mode == 0) return 0;
    if (mode == kClimbHang) {
        Obj_SetAnim(p, zn::host(kRomPorvineAnimBar));
        Obj_UpdateBoxA(p);
        snap(p, kBoxTop, seg_word(seg, kSegY2));
        return next_state(p, zn::fn_value(Porvine_BarHang));
    }
    if (mode == kClimbWallLeft)
        face_left(p);
    else
        face_right(p);
    Obj_SetAnim(p, zn::host(kRomPorvineAnimWall));
    Obj_UpdateBoxA(p);
    zn::or16(p + kObjKind, kPorvineHoldsWall);
    onto_wall(p, mode, seg);
    return next_state(p, zn::fn_value(Porvine_WallHang));
}

// On a wall, in this order: C kicks off (upright again first), a floor or
// ceiling met ends the climb (an overhead segment is taken), Up or Down
// climbs (turning over when needed), B slashes; otherwise he is still.
uint16_t Porvine_WallHang_body(uint8_t* p) {
    uint8_t* held_seg = held_segment(p);
    if (latched(p, g_PadMaskC)) {
        if (upside_down(p))
            zn::store32(p + kObjY, static_cast<uint32_t>(box(p, kBoxBottom) + box(p, kBoxTop) - pixel_y_long(p)) << 8);
        zn::store32(p + kObjScript, 0);
        zn::and8(p + kObjSpriteFlags, ~kSpriteUpsideDown & 0xFF);
        pose(p, 33);
        put16(p + kObjSpeedY, (ck::flags(p) & kPFlagPinAbove) ? 0 : kPorvineKickSpeed);
        put16(p + kObjMaxSpeedX, par16(p, kPorvineParAirLimit));
        put16(p + kObjAccelY, par16(p, kPorvineParGravity));
        set_climb_mode(p, 0);
        zn::and16(p + kObjKind, ~kPorvineHoldsWall & 0xFFFF);
        return next_state(p, default_state(p));
    }
    if (state_word(p) & kPorvineFloorContact) {
        const int32_t old_x = pixel_x_long(p);
        uint8_t* seg = contacted(p);
        if (!seg) {
            still_y(p);
            return keep_state(p);
        }
        const uint16_t mode = seg_mode(p, seg);
        zn::store32(p + kObjScript, 0);
        if (mode != kClimbHang) {
            still_y(p);
            return keep_state(p);
        }
        // Under the overhead segment, turned away from the wall, the edge
        // that touched the wall kept in place.
        zn::store_addr32(p + kClimberSeg, seg);
        set_climb_mode(p, kClimbHang);
        zn::and16(p + kObjKind, ~kPorvineHoldsWall & 0xFFFF);
        stop_motion(p);
        zn::store8(g_CamModeSwitched, 1);
        if (facing_left(p)) {
            const int32_t edge = box(p, kBoxLeft);
            pose(p, 140);
            face_right(p);
            Obj_UpdateBoxA(p);
            zn::store32(p + kObjX, static_cast<uint32_t>(edge + old_x - box(p, kBoxLeft)) << 8);
        } else {
            const int32_t edge = box(p, kBoxRight);
            pose(p, 140);
            face_left(p);
            Obj_UpdateBoxA(p);
            zn::store32(p + kObjX, static_cast<uint32_t>(old_x + edge - box(p, kBoxRight)) << 8);
        }
        set_whole_y(p, seg_word(seg, kSegY2) - box(p, kBoxTop));
        return next_state(p, zn::fn_value(Porvine_WallToBar), 7);
    }
    if (held(p, g_PadMaskUp) && !Player_AboveSegTop(p, kPorvineEndMargin, held_seg) &&
        !(ck::flags(p) & kPFlagPinAbove)) {
        put16(p + kObjSpeedY, -kPorvineClimbSpeed);
        if (!upside_down(p)) return keep_state(p);
        turn_over(p, false);
        Obj_SetAnim(p, zn::host(kRomPorvineAnimFlip));
        return next_state(p, zn::fn_value(Porvine_WallFlip));
    }
    if (held(p, g_PadMaskDown) && !Player_BelowSegBottom(p, -kPorvineEndMargin, held_seg) &&
        !(ck::flags(p) & kPFlagPinBelow)) {
        zn::store16(p + kObjSpeedY, kPorvineClimbSpeed);
        if (upside_down(p)) return keep_state(p);
        turn_over(p, true);
        Obj_SetAnim(p, zn::host(kRomPorvineAnimFlip));
        return next_state(p, zn::fn_value(Porvine_WallFlip));
    }
    if (latched(p, g_PadMaskB)) {
        consume(p, g_PadMaskB);
        zn::store8(p + kObjAttackB, par8(p, kPorvineParSlash));
        Obj_SetAnim(p, zn::host(kRomPorvineAnimWallSlash));
        sound(par8(p, kPorvineParSound));
        still_y(p);
        return next_state(p, zn::fn_value(Porvine_WallSlashEnd), 255);
    }
    still_y(p);
    return keep_state(p);
}

// Climbing while turned over: back to hanging at a segment end, when the
// climb has stopped (a contact to be looked at), or when the turn is done.
uint16_t Porvine_WallFlip_body(uint8_t* p) {
    uint8_t* seg = held_segment(p);
    if (upside_down(p) && Player_BelowSegBottom(p, -kPorvineEndMargin, seg))
        return hang_on_wall(p, kRomPorvineAnimWallDown);
    if (Player_AboveSegTop(p, kPorvineEndMargin, seg)) return hang_on_wall(p, kRomPorvineAnimWall);
    if ((state_word(p) & kPorvineFloorContact) || zn::load16(p + kObjSpeedY) == 0) {
        still_y(p);
        zn::or16(p + kObjStateWord, kPorvineFloorContact);
        Obj_SetAnim(p, zn::host(kRomPorvineAnimWall));
        return next_state(p, zn::fn_value(Porvine_WallHang));
    }
    if (zn::load32(p + kObjScript) != 0) return keep_state(p);
    Obj_SetAnim(p, zn::host(upside_down(p) ? kRomPorvineAnimWallDown : kRomPorvineAnimWall));
    return next_state(p, zn::fn_value(Porvine_WallHang));
}

uint16_t Porvine_WallSlashEnd_body(uint8_t* p) {
    Obj_SetAnim(p, zn::host(kRomPorvineAnimWall));
    return next_state(p, zn::fn_value(Porvine_WallHang));
}

// Waits for a direction still held from before to be let go.
uint16_t Porvine_WallHoldUp_body(uint8_t* p) {
    if (held(p, g_PadMaskUp)) return keep_state(p);
    return next_state(p, zn::fn_value(Porvine_WallHang));
}
uint16_t Porvine_BarHoldLeft_body(uint8_t* p) {
    if (held(p, g_PadMaskLeft)) return keep_state(p);
    return next_state(p, zn::fn_value(Porvine_BarHang));
}
uint16_t Porvine_BarHoldRight_body(uint8_t* p) {
    if (held(p, g_PadMaskRight)) return keep_state(p);
    return next_state(p, zn::fn_value(Porvine_BarHang));
}

// Settled under the overhead segment met while climbing; the direction
// that pushed him into the wall does not send him back at once.
uint16_t Porvine_WallToBar_body(uint8_t* p) {
    zn::store8(g_CamModeSwitched, 1);
    Obj_SetAnim(p, zn::host(kRomPorvineAnimBar));
    Obj_UpdateBoxA(p);
    snap(p, kBoxTop, seg_word(held_segment(p), kSegY2));
    if (facing_left(p) && held(p, g_PadMaskRight)) return next_state(p, zn::fn_value(Porvine_BarHoldRight));
    if (!facing_left(p) && held(p, g_PadMaskLeft)) return next_state(p, zn::fn_value(Porvine_BarHoldLeft));
    return next_state(p, zn::fn_value(Porvine_BarHang));
}

// Under an overhead segment, its top kept at the segment's y2: C lets go, a
// wall met is taken when it can be climbed, Right (also with Left) or Left
// moves or turns about.
uint16_t Porvine_BarHang_body(uint8_t* p) {
    uint8_t* held_seg = held_segment(p);
    snap(p, kBoxTop, seg_word(held_seg, kSegY2));
    if (latched(p, g_PadMaskC)) {
        put16(p + kObjMaxSpeedX, par16(p, kPorvineParAirLimit));
        put16(p + kObjAccelY, par16(p, kPorvineParGravity));
        zn::store32(p + kObjScript, 0);
        zn::store8(g_CamModeSwitched, 1);
        zn::and16(p + kObjKind, ~kPorvineHoldsWall & 0xFFFF);
        set_climb_mode(p, 0);
        const int32_t top = box(p, kBoxTop);
        pose(p, 200);
        Obj_UpdateBoxA(p);
        keep_top(p, top);
        return next_state(p, default_state(p));
    }
    if (state_word(p) & kPorvineWallContact) {
        if (uint8_t* seg = contacted(p)) {
            const int32_t old_y = pixel_y_long(p);
            const int32_t top = box(p, kBoxTop);
            const uint16_t mode = seg_mode(p, seg);
            zn::store32(p + kObjScript, 0);
            if (mode != 0) {
                zn::store_addr32(p + kClimberSeg, seg);
                set_climb_mode(p, mode);
                zn::store8(g_CamModeSwitched, 1);
                pose(p, 141);
                Obj_UpdateBoxA(p);
                zn::store32(p + kObjY, static_cast<uint32_t>(top + old_y - box(p, kBoxTop)) << 8);
                if (mode == kClimbWallLeft)
                    snap(p, kBoxLeft, seg_word(seg, kSegX2));
                else
                    snap(p, kBoxRight, seg_word(seg, kSegX1));
                return next_state(p, zn::fn_value(Porvine_BarToWall), 7);
            }
            stop_motion_x(p);
        }
    }
    // Moving on the way he faces, or turning about first.
    const auto move_or_turn = [p, held_seg](bool right) -> uint16_t {
        const int16_t speed = right ? kPorvineHangSpeed : -kPorvineHangSpeed;
        if (facing_left(p) == right) {
            if (right)
                face_right(p);
            else
                face_left(p);
            if (Player_PastSegEnd(p, kPorvineTurnMargin, held_seg)) {
                stop_motion_x(p);
                return keep_state(p);
            }
            put16(p + kObjSpeedX, speed);
            Obj_SetAnim(p, zn::host(kRomPorvineAnimBarTurn));
            zn::store8(g_CamModeSwitched, 1);
            return next_state(p, zn::fn_value(Porvine_BarTurn));
        }
        if (Player_PastSegEnd(p, kPorvineEndMargin, held_seg))
            stop_motion_x(p);
        else
            put16(p + kObjSpeedX, speed);
        return keep_state(p);
    };
    if (held(p, g_PadMaskRight)) return move_or_turn(true);
    if (held(p, g_PadMaskLeft)) return move_or_turn(false);
    stop_motion_x(p);
    return keep_state(p);
}

// Turning about under the overhead segment; a wall met ahead goes back to
// the hang, which handles it.
uint16_t Porvine_BarTurn_body(uint8_t* p) {
    zn::store16(p + kObjStateDelay, 0);
    if (state_word(p) & kPorvineWallContact) {
        if (const uint8_t* seg = contacted(p)) {
            const int32_t x = pixel_x_long(p);
            const bool behind = facing_left(p) ? x < seg_left(seg) : x > seg_right(seg);
            if (behind) return frame_changed(p);
            zn::or16(p + kObjStateWord, kPorvineWallContact);
            return next_state(p, zn::fn_value(Porvine_BarHang));
        }
    }
    if (zn::load32(p + kObjScript) != 0) return frame_changed(p);
    Obj_SetAnim(p, zn::host(kRomPorvineAnimBar));
    return next_state(p, zn::fn_value(Porvine_BarHang));
}

// Onto the wall met at the end of an overhead segment, head-down.
uint16_t Porvine_BarToWall_body(uint8_t* p) {
    const int32_t top = box(p, kBoxTop);
    zn::store8(g_CamModeSwitched, 1);
    zn::or16(p + kObjKind, kPorvineHoldsWall);
    zn::or8(p + kObjSpriteFlags, kSpriteUpsideDown);
    Obj_SetAnim(p, zn::host(kRomPorvineAnimWallDown));
    onto_wall(p, climb_mode(p), held_segment(p));
    set_whole_y(p, top - box(p, kBoxTop));
    if (held(p, g_PadMaskUp)) return next_state(p, zn::fn_value(Porvine_WallHoldUp));
    return next_state(p, zn::fn_value(Porvine_WallHang));
}
