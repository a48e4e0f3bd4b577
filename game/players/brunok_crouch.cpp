// Brunok's crouch (turning on the spot, the camera's look down after a
// while, a drop through the floor), the pounce out of it (a long low leap
// that is only allowed when its pose fits ahead) and the toss (an upward
// slash that launches an airborne partner higher).
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/kit/fields.h"
#include "game/players/brunok_data.h"
#include "game/players/brunok_routines.h"
#include "game/players/climbing_moves.h"
#include "game/players/player_control_routines.h"
#include "runtime/zarn2_globals.h"

using namespace climb;

namespace {

constexpr uint16_t kContactLast = 0x8000;  // contact record flags: resolved, no further pass

// A pose around box A's centre: the position moves by half the change of
// the box's edges, so the centre stays where it was.
void pose_around_centre(uint8_t* b, uint16_t p, bool vertical_too) {
    const auto sum = [b](uint32_t a, uint32_t c) {
        return static_cast<int16_t>(s16(b + kObjBoxA + a) + s16(b + kObjBoxA + c));
    };
    const int16_t across = sum(kBoxLeft, kBoxRight), down = sum(kBoxTop, kBoxBottom);
    pose(b, p);
    Obj_UpdateBoxA(b);
    const auto dx = static_cast<int16_t>(sum(kBoxLeft, kBoxRight) - across);
    zn::store32(b + kObjX, zn::load32(b + kObjX) - static_cast<uint32_t>(int32_t{dx} * 128));
    if (vertical_too) {
        const auto dy = static_cast<int16_t>(sum(kBoxTop, kBoxBottom) - down);
        zn::store32(b + kObjY, zn::load32(b + kObjY) - static_cast<uint32_t>(int32_t{dy} * 128));
    }
    zn::store8(g_CamModeSwitched, 1);
}

int16_t forward(const uint8_t* b, int16_t speed) { return facing_left(b) ? static_cast<int16_t>(-speed) : speed; }

}  // namespace

void Brunok_SetPoseCentred_body(uint8_t* b, uint16_t p) { pose_around_centre(b, p, true); }
void Brunok_SetPoseCentredX_body(uint8_t* b, uint16_t p) { pose_around_centre(b, p, false); }

// --- The crouch -----------------------------------------------------------------------------

uint16_t Brunok_CrouchStart_body(uint8_t* b) {
    crouch_down(b, true, zn::fn_value(Brunok_Crouch));
    return frame_changed(b);
}

uint16_t Brunok_Crouch_body(uint8_t* b) {
    crouch_look(b);
    switch (crouch_pads(b, CrouchTurn::both_sides_without_c)) {
    case Crouch::leave: return leave_crouch(b);
    case Crouch::direction:
        clear_flags(b, kPFlagLowAttack);
        consume(b, g_PadMaskC);
        zn::store16(b + kObjStateDelay, 0);
        set_state(b, zn::fn_value(Brunok_PounceStart));
        return frame_changed(b);
    default: return frame_changed(b);
    }
}

// --- The pounce -----------------------------------------------------------------------------

void Brunok_ProbeHook_body(uint8_t*, uint8_t* b, uint8_t* contact) {
    zn::store8(b + kObjCollisionMark, 1);
    zn::or16(contact + 0, kContactLast);
}

// The leaping pose 12 pixels ahead: refused when it touches any segment.
// Only the collision move's resolve hook is replaced, by one that marks
// the touch; the position comes back afterwards.
uint8_t Brunok_CanPounce_body(uint8_t* b) {
    const uint32_t x = zn::load32(b + kObjX);
    const uint32_t hook = zn::load32(g_SegResolveHook);
    zn::store8(b + kObjCollisionMark, 0);
    zn::store_fn32(g_SegResolveHook, Brunok_ProbeHook);
    zn::store32(b + kObjX, x + static_cast<uint32_t>(facing_left(b) ? -kPounceReach : kPounceReach));
    pose(b, kBrunokPoseCrouchLow);
    Obj_UpdateBoxA(b);
    Coll_MoveObject(b);
    zn::store32(g_SegResolveHook, hook);
    zn::store32(b + kObjX, x);
    return zn::load8(b + kObjCollisionMark) == 0 ? 1 : 0;
}

uint16_t Brunok_PounceStart_body(uint8_t* b) {
    zn::store32(b + kObjScript, 0);
    face_held_side_left_first(b);
    if (Brunok_CanPounce(b)) {
        sound(kSndSlash);
        pose(b, kBrunokPosePounce);
        Obj_Detach(b);
        put16(b + kObjAccelY, kPounceGravity);
        put16(b + kObjSpeedY, kPounceSpeedY);
        put16(b + kObjSpeedX, forward(b, kPounceSpeedX));
        zn::store16(b + kObjAccelX, 0);
        put16(b + kObjMaxSpeedX, kPounceSpeedX);
        put16(b + kObjCountdown, kPounceWindow);
        zn::store16(b + kObjStateDelay, 0);
        set_state(b, zn::fn_value(Brunok_Pounce));
    } else {
        zn::store16(b + kObjStateDelay, 0);
        set_state(b, zn::fn_value(Brunok_Crouch));
    }
    return frame_changed(b);
}

uint16_t Brunok_Pounce_body(uint8_t* b) {
    if (zn::load16(b + kObjStateWord) & kStateBlocked) {
        Obj_SetAnim(b, zn::host(kRomBrunokPounceEndAnim));
        zn::store16(b + kObjStateDelay, 0);
        set_state(b, zn::fn_value(Brunok_PounceEnd));
        return frame_changed(b);
    }
    if (s16(b + kObjCountdown) > 0) {
        if (airborne(b)) {
            if (s16(b + kObjSpeedY) > kPounceFallFrom) pose(b, kBrunokPosePounceFall);
            return 0;
        }
        Obj_SetAnim(b, zn::host(kRomBrunokPounceEndAnim));
        put16(b + kObjSpeedX, forward(b, kPounceSlide));
        zn::store16(b + kObjStateDelay, 255);
        set_state(b, zn::fn_value(Brunok_PounceLand));
        return frame_changed(b);
    }
    // The window ran out in the air: a slide while the end animation runs.
    put16(b + kObjSpeedX, forward(b, kPounceSlide));
    Obj_SetAnim(b, zn::host(kRomBrunokPounceEndAnim));
    zn::store16(b + kObjStateDelay, 0);
    set_state(b, zn::fn_value(Brunok_PounceEnd));
    return frame_changed(b);
}

uint16_t Brunok_PounceLand_body(uint8_t* b) {
    stop_motion(b);
    Brunok_SetPoseCentredX(b, kBrunokPoseStand);
    consume(b, g_PadMaskC);
    return run_state(b, default_state(b));
}

uint16_t Brunok_PounceEnd_body(uint8_t* b) {
    Snd_StopSong(kSndSlash);
    if (airborne(b)) {
        if (anim_running(b)) return keep_state(b);
        Brunok_SetPoseCentred(b, kBrunokPoseFloat);
        put16(b + kObjCountdown, kPounceTail);
        zn::store16(b + kObjStateDelay, 0);
        set_state(b, zn::fn_value(Brunok_PounceTail));
        return frame_changed(b);
    }
    Brunok_SetPoseCentredX(b, kBrunokPoseCrouchLow);
    return run_state(b, default_state(b));
}

uint16_t Brunok_PounceTail_body(uint8_t* b) {
    if (airborne(b) && s16(b + kObjCountdown) > 0) return keep_state(b);
    return run_state(b, default_state(b));
}

// --- The toss -------------------------------------------------------------------------------

uint16_t Brunok_TossStart_body(uint8_t* b) {
    sound(par8(b, kParAttackSound));
    zn::store16(b + kObjAccelX, 0);
    zn::store16(b + kObjSpeedX, 0);
    consume(b, g_PadMaskB);
    Obj_SetAnim(b, par_anim(b, kParAnimGround));
    put16(b + kObjCountdown, kTossWindow);
    put16(b + kObjStateDelay, kTossFirstTest);
    set_state(b, zn::fn_value(Brunok_Toss));
    return frame_changed(b);
}

// While the slash runs, a partner whose box A holds the point 100 pixels
// above his feet is boosted (its hurt routine's kind 12) every frame.
uint16_t Brunok_Toss_body(uint8_t* b) {
    uint8_t* partner = b == g_Player1 ? g_Player2 : g_Player1;
    if (anim_running(b) && s16(b + kObjCountdown) > 0) {
        const auto x = static_cast<int16_t>(static_cast<int32_t>(zn::load32(b + kObjX)) >> 8);
        const auto y = static_cast<int16_t>((static_cast<int32_t>(zn::load32(b + kObjY)) >> 8) - kTossHeight);
        const auto box = [partner](uint32_t edge) { return s16(partner + kObjBoxA + edge); };
        if (obj_in_play(partner) && box(kBoxLeft) <= x && x <= box(kBoxRight) && box(kBoxTop) <= y &&
            y <= box(kBoxBottom))
            call_routine(class_routine(partner, kClassTakeDamage), partner, b, kTossKind, uint8_t{0}, x, y);
        return frame_changed(b);
    }
    zn::store16(b + kObjStateDelay, anim_running(b) ? 255 : 0);
    set_state(b, zn::fn_value(Player_AttackDone));
    return frame_changed(b);
}
