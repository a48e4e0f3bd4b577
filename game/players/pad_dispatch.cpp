// The pad dispatcher of the ready states: it turns the player's pad into
// the next state by picking one of the class record's action slots (each
// character brings its own jump, attacks, walk and crouch), and its
// companions: leaving the ground, the pose change that keeps the rear edge
// in place, the "anything pressed" test and the HUD meter.
#include "game/kit/fields.h"
#include "game/players/player_control_routines.h"
#include "extensions/players34.h"
#include "game/players/player_routines.h"
#include "game/players/player_control_util.h"

using namespace pctl;

namespace {

// The segment types a player can walk and jump on.
bool ground_type(uint8_t type) {
    return type == 3 || (type >= 5 && type <= 13) || (type >= 19 && type <= 23) || type == 28;
}


// An attack: its power and code, then the slot of the direction held.
uint16_t attack(uint8_t* player, uint8_t power, uint8_t code, uint32_t slot) {
    zn::and32(player + kPlayerFlags, ~kPFlagTileHookHit);
    zn::store8(player + kObjAttackB, power);
    zn::store8(player + kObjAttackA, code);
    return run_state(player, class_routine(player, slot));
}

uint8_t a_power(const uint8_t* player, uint32_t weak, uint32_t strong) {
    return par8(player, s16(player + kObjHealth) < kStrongAttackHealth ? weak : strong);
}

}  // namespace

uint16_t Player_ChooseAction_body(uint8_t* player) {
    const Pad p = pad(player);
    const uint8_t* segment = zn::load_ptr(player + kObjSegment);
    const uint8_t type = segment ? zn::load8(segment + kSegTypeByte) : kNoSegmentType;
    const bool up = any(p.held, g_PadMaskUp);
    const bool down = any(p.held, g_PadMaskDown);

    if (airborne(player) && (flags(player) & kPFlagLanded)) call_slot(player, kSlotLeftGround);
    if (answered(call_slot(player, kSlotGrabTest))) return run_state(player, class_routine(player, kSlotClimbing));
    if (zn::load16(g_FloatFallSpeed) && airborne(player)) return run_state(player, zn::fn_value(Player_EnterFloatFall));

    if (airborne(player) && any(p.latch, g_PadMaskB)) {
        const uint8_t power = par8(player, kParAirPowerB);
        if (up) return attack(player, power, 12, kSlotAirB);
        if (down) return attack(player, power, 11, kSlotAirB + 4);
        return attack(player, power, 9, kSlotAirB + 8);
    }
    if (airborne(player) && a_latched(player, p)) {
        const uint8_t power = a_power(player, kParAirPowerA, kParAirPowerAStrong);
        if (up) return attack(player, power, 12, kSlotAirA + 4);
        if (down) return attack(player, power, 11, kSlotAirA + 8);
        return attack(player, power, 9, kSlotAirA);
    }

    // The first frame on the ground: the landing.  It consumes C, so a C
    // held through the landing does not jump again on touch-down.
    if (!airborne(player) && !(flags(player) & kPFlagLanded)) {
        zn::and32(player + kPlayerFlags, ~kPFlagJumped);
        clear(p.latch, g_PadMaskC);
        if (answered(call_slot(player, kSlotLanding))) {
            if (s16(player + kObjLastSpeedY) >= kHeavyLandingSpeed)
                return run_state(player, class_routine(player, kSlotHeavyLanding));
            stop_motion(player);
            return next_state_in_slot(player, kClassReady);
        }
    }

    if (airborne(player)) {
        if (any(p.pressed, g_PadMaskC) && answered(call_slot(player, kSlotCanDoubleJump)))
            return run_state(player, class_routine(player, kSlotDoubleJump));
        call_slot(player, kSlotAirControl);
    }

    if (!airborne(player) && any(p.latch, g_PadMaskB)) {
        face_held_side_right_first(player);
        const uint8_t power = par8(player, kParGroundPowerB);
        if (up) return attack(player, power, 12, kSlotGroundB + 4);
        if (down) return attack(player, power, 9, kSlotGroundB + 8);
        return attack(player, power, 9, kSlotGroundB);
    }
    if (!airborne(player) && a_latched(player, p)) {
        face_held_side_right_first(player);
        const uint8_t power = a_power(player, kParGroundPowerA, kParGroundPowerAStrong);
        if (up) return attack(player, power, 12, kSlotGroundA + 8);
        if (down) return attack(player, power, 9, kSlotGroundA + 4);
        return attack(player, power, 9, kSlotGroundA);
    }

    if (!airborne(player) && ground_type(type) && any(p.latch, g_PadMaskC) && !down &&
        !(flags(player) & kPFlagNoJump)) {
        clear(p.latch, g_PadMaskC);
        call_slot(player, kSlotJump);
    }
    if (!airborne(player) && any(p.latch, g_PadMaskC) && down && !any(p.held, g_PadMaskLeftRight) && segment &&
        static_cast<int8_t>(zn::load8(segment + kSegLayerByte)) > 0) {
        clear(p.latch, g_PadMaskC);
        call_slot(player, kSlotDropThrough);
    }
    if (!airborne(player) && any(p.latch, g_PadMaskLeftRight) && ground_type(type)) {
        if (!(zn::load16(player + kObjStateWord) & kStateBlocked) && Player_PushTowardPartner(player) == 0)
            return next_state_in_slot(player, kSlotWalk);
        clear(p.latch, facing_left(player) ? g_PadMaskLeft : g_PadMaskRight);
    }
    if (!airborne(player)) {
        if (down) return next_state_in_slot(player, kSlotCrouch);
        if (!any(p.latch, g_PadMaskLeftRight) && !any(p.latch, g_PadMaskB) && !any(p.pressed, g_PadMaskC))
            return next_state_in_slot(player, kSlotStand);
    }
    return next_state_in_slot(player, kClassReady);
}

void Player_LeftGround_body(uint8_t* player) {
    zn::store16(player + kPlayerCount166, 0);
    zn::store16(player + kPlayerCount168, 0);
    zn::store16(player + kObjAccelX, 0);
    put16(player + kObjAccelY, par16(player, kParGravity));
    if (flags(player) & kPFlagJumped) {
        zn::store16(player + kPlayerLimitX, 0);
        clear(pad(player).latch, g_PadMaskC);
    } else {
        // Walked off an edge: the air pose keeps the feet where they were,
        // and the sideways motion is limited for a while.
        Player_ReposeKeepEdge(player);
        zn::store16(player + kPlayerLimitX, 15);
    }
    zn::and32(player + kPlayerFlags, ~kPFlagLanded);
}

void Player_ReposeKeepEdge_body(uint8_t* player) {
    const uint32_t edge_field = kObjBoxA + (facing_left(player) ? kBoxRight : kBoxLeft);
    const int16_t bottom = s16(player + kObjBoxA + kBoxBottom);
    const int16_t edge = s16(player + edge_field);
    zn::store32(player + kObjScript, 0);
    call_slot(player, kSlotAirPose);
    Obj_UpdateBoxA(player);
    const int32_t dx = (edge - s16(player + edge_field)) * 256;
    const int32_t dy = (bottom - s16(player + kObjBoxA + kBoxBottom)) * 256;
    zn::store32(player + kObjX, zn::load32(player + kObjX) + static_cast<uint32_t>(dx));
    zn::store32(player + kObjY, zn::load32(player + kObjY) + static_cast<uint32_t>(dy));
    zn::store8(g_CamModeSwitched, 1);
}

uint8_t Player_AnyActionPressed_body(uint8_t* player) {
    const Pad p = pad(player);
    const uint16_t buttons = zn::load16(g_PadMaskB) | zn::load16(g_PadMaskC) | 0xF;
    if (zn::load16(p.pressed) & buttons) return 1;
    return any((flags(player) & kPFlagAOnRelease) ? p.released : p.pressed, g_PadMaskA) ? 1 : 0;
}

// The meter charges while A is held down and empties when A is let go; a
// step of 2 can take it to 33, as on the cartridge.
void Player_ChargeMeter_body(uint8_t* player) {
    const Pad p = pad(player);
    if (s16(player + kPlayerMeter) < 32 && !(flags(player) & kPFlagNoMeter) && any(p.latch, g_PadMaskA)) {
        zn::store8(g_HudDirty, 1);
        put16(player + kPlayerMeter, s16(player + kPlayerMeter) + frame_steps());
        if (s16(player + kPlayerMeter) >= 32) zn::or32(player + kPlayerFlags, kPFlagMeterFull);
        return;
    }
    if (any(p.released, g_PadMaskA)) {
        zn::store8(g_HudDirty, 1);
        zn::store16(player + kPlayerMeter, 0);
    }
}
