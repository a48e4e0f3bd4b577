// Mindra's create, poses and attack rule, her slash combo, slide and
// kick, strikes and air dash, and her versions of the climbing
// characters' wall moves and crouch.
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/players/climbing_moves.h"
#include "game/players/mindra_data.h"
#include "game/players/mindra_routines.h"
#include "game/players/player_control_routines.h"
#include "runtime/zarn2_globals.h"

using namespace climb;

namespace {

// A slot of the Climber's record (Mindra's parent).

bool strong(const uint8_t* m) { return s16(m + kObjHealth) >= kMindraStrongHealth; }
uint8_t kind_by_facing(const uint8_t* m) { return facing_left(m) ? kMindraKindLeft : kMindraKindRight; }

// The strikes: standing still, A consumed, the normal or strong kind and
// animation, then the given shared end once the animation is over.
uint16_t strike(uint8_t* m, uint32_t normal, uint32_t strong_anim, uint32_t end) {
    zn::store16(m + kObjAccelX, 0);
    zn::store16(m + kObjSpeedX, 0);
    consume(m, g_PadMaskA);
    zn::store8(m + kObjAttackA, strong(m) ? kMindraKindStrong : kMindraKindStrike);
    Obj_SetAnim(m, zn::host(strong(m) ? strong_anim : normal));
    set_state(m, end);
    zn::store16(m + kObjStateDelay, 255);
    return frame_changed(m);
}

}  // namespace

uint32_t Mindra_Size_body() { return kMindraBytes; }

void Mindra_Create_body(uint8_t* m, int32_t x, int32_t y, uint32_t parent) {
    call_routine(parent_routine(kRomMindraClass, kClassCreate), m, x, y, parent);
    set_up_player(m, kRomMindraParams);
    zn::or16(m + kClimberWord, kClimbAbility);
    const uint16_t tiles = vram_tile(m);
    Spr_InitRecord(m + kObjSprite, 1, zn::host(kRomMindraFrames), -1, 0, tiles, 0);
    // The effect art: the last 16 tiles of the player's VRAM block, loaded
    // once here; the effect objects draw it through g_MindraFxSpr.
    const auto fx_tiles = static_cast<uint16_t>(tiles + zn::load16(g_PlayerTiles) - kMindraFxTiles);
    Spr_InitRecord(m + kMindraFxSpr, 1, zn::host(kRomMindraFxDef), -1, 0, fx_tiles, 0);
    Spr_UploadDefTiles(m + kMindraFxSpr, fx_tiles);
    zn::store_addr32(g_MindraFxSpr, m + kMindraFxSpr);
}

void Mindra_SetPose_body(uint8_t* m, uint16_t pose) {
    if (pose == kNoIndex)
        show_no_pose(m);
    else if (pose < kMindraPoseSplit1)
        show_pose(m, kRomMindraFrames, static_cast<uint8_t>(pose));
    else if (pose < kMindraPoseSplit2)
        show_pose(m, kRomMindraFramesMid, static_cast<uint8_t>(pose - kMindraPoseSplit1));
    else
        show_pose(m, kRomMindraFramesHigh, static_cast<uint8_t>(pose - kMindraPoseSplit2));
}

uint32_t Mindra_FrameTable_body() { return kRomMindraFrames; }
uint16_t Mindra_SelectFrame_body() { return kMindraSelectFrame; }

void Mindra_AirPose_body(uint8_t* m) {
    const int16_t v = s16(m + kObjSpeedY);
    pose(m, v < kMindraAirRise ? kMindraPoseRise : v < kMindraAirFall ? kMindraPoseFloat : kMindraPoseFall);
}

// Kinds 13 to 15 belong to her effect objects: they set the strength and
// reach only victims marked for them.  Every hit goes on with the
// strength +112 as its amount.
void Mindra_AttackHit_body(uint8_t* m, uint8_t* victim, uint8_t kind, uint8_t, int16_t x, int16_t y) {
    if (kind >= kMindraFxKindFirst && kind <= kMindraFxKindLast) {
        zn::store8(m + kObjAttackB, kind == kMindraFxKindLast ? kMindraFxPowerStrong : kMindraFxPower);
        if (!(zn::load16(victim + kObjKind) & kKindMindraFx)) return;
    }
    call_routine(parent_routine(kRomMindraClass, kClassHit), m, victim, kind, zn::load8(m + kObjAttackB), x, y);
}

void Mindra_FrameExtras_body(uint8_t* m) { call_routine(parent_routine(kRomMindraClass, kClassHookAfterLook), m); }

uint16_t Mindra_EnterSlot222_body(uint8_t* m) { return run_state(m, class_routine(m, kSlotGroundA)); }

// --- The slash combo ------------------------------------------------------------------------

uint16_t Mindra_SlashStart_body(uint8_t* m) {
    sound(kSndMindraSlash);
    zn::store16(m + kObjAccelX, 0);
    zn::store16(m + kObjSpeedX, 0);
    consume(m, g_PadMaskB);
    put16(m + kObjCountdown, kSlashWindow);
    Obj_SetAnim(m, zn::host(kRomMindraSlashAnim));
    zn::store16(m + kObjStateDelay, 0);
    set_state(m, zn::fn_value(Mindra_SlashWindow));
    return frame_changed(m);
}

// A second B while the first slash runs starts the second once the
// combo's count has run out (the wait takes what is left of it).
uint16_t Mindra_SlashWindow_body(uint8_t* m) {
    if (!anim_running(m)) {
        set_state(m, zn::fn_value(Player_LowAttackDone));
        zn::store16(m + kObjStateDelay, 0);
        return 0;
    }
    if (!latched(m, g_PadMaskB)) return keep_state(m);
    consume(m, g_PadMaskB);
    if (zn::load16(m + kObjCountdown) == kSlashAtOnce) return run_state(m, zn::fn_value(Mindra_SlashTwo));
    zn::copy16(m + kObjStateDelay, m + kObjCountdown);
    set_state(m, zn::fn_value(Mindra_SlashTwo));
    return frame_changed(m);
}

uint16_t Mindra_SlashTwo_body(uint8_t* m) {
    sound(kSndMindraSlash);
    zn::store16(m + kObjCountdown, 0);
    face_held_side_left_first(m);
    consume(m, g_PadMaskB);
    Obj_SetAnim(m, zn::host(kRomMindraSlashTwoAnim));
    set_state(m, zn::fn_value(Player_LowAttackDone));
    zn::store16(m + kObjStateDelay, 255);
    return frame_changed(m);
}

// --- Strikes and the air dash ---------------------------------------------------------------

uint16_t Mindra_StrikeOne_body(uint8_t* m) {
    return strike(m, kRomMindraStrikeOneAnim, kRomMindraStrikeOneStrongAnim, zn::fn_value(Player_AttackDone));
}

uint16_t Mindra_StrikeTwo_body(uint8_t* m) {
    return strike(m, kRomMindraStrikeTwoAnim, kRomMindraStrikeTwoStrongAnim, zn::fn_value(Player_LowAttackDone));
}

uint16_t Mindra_AirDashStart_body(uint8_t* m) {
    put16(m + kObjAccelY, par16(m, kParGravity));
    const bool left = held(m, g_PadMaskLeft);
    if (left || held(m, g_PadMaskRight)) {
        if (left)
            face_left(m);
        else
            face_right(m);
        put16(m + kObjMaxSpeedX, kDashSpeed);
        put16(m + kObjSpeedX, left ? -kDashSpeed : kDashSpeed);
        zn::store16(m + kObjAccelX, 0);
    }
    zn::store8(m + kObjAttackA, strong(m) ? kMindraKindStrong : kMindraKindStrike);
    Obj_SetAnim(m, zn::host(strong(m) ? kRomMindraDashStrongAnim : kRomMindraDashAnim));
    zn::store16(m + kObjStateDelay, 0);
    set_state(m, zn::fn_value(Mindra_AirDash));
    return frame_changed(m);
}

uint16_t Mindra_AirDash_body(uint8_t* m) {
    if (anim_running(m) && airborne(m)) return keep_state(m);
    consume(m, g_PadMaskA);
    return run_state(m, default_state(m));
}

// --- Wall moves -----------------------------------------------------------------------------

uint16_t Mindra_WallGrab_body(uint8_t* m) {
    let_go_for_grab(m);
    sound(kSndWallHang);
    if (!snap_to_wall(m, kMindraPoseGrab)) return 0;
    if (zn::load16(m + kClimberWord) & kClimbByC) {
        put16(m + kObjStateDelay, kMindraKickWait);
        set_state(m, zn::fn_value(Mindra_WallKick));
    } else {
        zn::store16(m + kObjStateDelay, 0);
        set_state(m, zn::fn_value(Mindra_WallHang));
    }
    return frame_changed(m);
}

// B is not consumed here: held, it slashes again each time the slash ends.
uint16_t Mindra_WallHang_body(uint8_t* m) {
    if (pressed(m, g_PadMaskC)) {
        jump_off_wall(m, kMindraPoseRise);
        return frame_changed(m);
    }
    if (latched(m, g_PadMaskB)) {
        sound(kSndMindraSlash);
        zn::store8(m + kObjAttackB, par8(m, kParGroundPowerB));
        zn::store8(m + kObjAttackA, kind_by_facing(m));
        Obj_SetAnim(m, zn::host(kRomMindraWallSlashAnim));
        zn::store16(m + kObjStateDelay, 255);
        return frame_changed(m);
    }
    Obj_SetAnimIfNew(m, zn::host(kRomMindraHangAnim));
    return keep_state(m);
}

uint16_t Mindra_WallKick_body(uint8_t* m) { return kick_off_wall(m, kMindraPoseRise); }

// --- Crouch and slide -----------------------------------------------------------------------

uint16_t Mindra_CrouchStart_body(uint8_t* m) {
    crouch_down(m, false, zn::fn_value(Mindra_Crouch));
    return frame_changed(m);
}

uint16_t Mindra_Crouch_body(uint8_t* m) {
    crouch_look(m);
    switch (crouch_pads(m, CrouchTurn::one_side_after_c_too)) {
    case Crouch::leave: return leave_crouch(m);
    case Crouch::direction: {
        // C with a direction: a low slide that way, braking as it goes.
        const bool right = held(m, g_PadMaskRight);
        if (right)
            face_right(m);
        else
            face_left(m);
        put16(m + kObjAccelX, right ? -kSlideBrake : kSlideBrake);
        put16(m + kObjSpeedX, right ? kSlideSpeed : -kSlideSpeed);
        put16(m + kObjMaxSpeedX, kSlideSpeed);
        put16(m + kObjCountdown, kSlideCount);
        Obj_SetAnim(m, zn::host(kRomMindraSlideAnim));
        set_flags(m, kPFlagLowAttack);
        clear_flags(m, kMFlagKickAsked);
        zn::store16(m + kObjStateDelay, 0);
        set_state(m, zn::fn_value(Mindra_Slide));
        return frame_changed(m);
    }
    default: return frame_changed(m);
    }
}

// The slide: B asks for the kick, which comes once the slide's count has
// run out and locks the count so that it comes once; the slide stops dead
// when slow, brakes harder once C is let go, and crouches at its end.
uint16_t Mindra_Slide_body(uint8_t* m) {
    if (airborne(m)) {
        consume(m, g_PadMaskC);
        return run_state(m, zn::fn_value(Mindra_Crouch));
    }
    if (!anim_running(m)) {
        zn::store16(m + kObjAccelX, 0);
        zn::store16(m + kObjSpeedX, 0);
        consume(m, g_PadMaskC);
        return run_state(m, zn::fn_value(Mindra_Crouch));
    }
    if (has_flags(m, kMFlagKickAsked) && s16(m + kObjCountdown) <= 0) {
        clear_flags(m, kMFlagKickAsked);
        zn::store8(m + kObjAttackA, kind_by_facing(m));
        Obj_SetAnim(m, par_anim(m, kParAnimLow));
        sound(kSndMindraSlash);
        consume(m, g_PadMaskB);
        put16(m + kObjCountdown, kSlideKickLock);
        return keep_state(m);
    }
    const int16_t speed = s16(m + kObjSpeedX);
    if (facing_left(m) ? speed >= -kSlideStop : speed <= kSlideStop) {
        zn::store16(m + kObjAccelX, 0);
        zn::store16(m + kObjSpeedX, 0);
    }
    if (released(m, g_PadMaskC)) put16(m + kObjAccelX, -(s16(m + kObjSpeedX) >> 4));
    if (latched(m, g_PadMaskB)) set_flags(m, kMFlagKickAsked);
    return keep_state(m);
}
