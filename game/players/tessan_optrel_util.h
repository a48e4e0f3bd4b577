// What the two characters' routines share beyond the module kit: the player
// control's helpers (pad words, state changes, PlayerParams), the aim
// directions read from the pad and the braking of an air attack.
#pragma once

#include <cstdint>

#include "game/players/player_control_util.h"
#include "game/players/tessan_optrel_data.h"

namespace chr {

using namespace kit;
using namespace ck;

// The directions held, as the aim states read them.
struct Aim {
    bool up, down, side;
};
inline Aim aim_of(const Pad& p) {
    return {any(p.held, g_PadMaskUp), any(p.held, g_PadMaskDown), any(p.held, g_PadMaskLeftRight)};
}

// The C press that makes the standing aim jump: not with Down held, not
// while the leash holds the player down.
inline bool aim_jump(const uint8_t* player, const Pad& p) {
    return any(p.pressed, g_PadMaskC) && !any(p.held, g_PadMaskDown) &&
           !(ck::flags(player) & kPFlagPinAbove);
}

// One frame of the braking before an air attack: true while the y speed is
// still outside kBrakeLow..kBrakeHigh (moved kBrakeStep toward it).
inline bool braking(uint8_t* player) {
    const int16_t vy = s16(player + kObjSpeedY);
    if (vy < kBrakeLow) {
        put16(player + kObjSpeedY, vy + kBrakeStep);
        return true;
    }
    if (vy > kBrakeHigh) {
        put16(player + kObjSpeedY, vy - kBrakeStep);
        return true;
    }
    return false;
}

// The start of each frame of the standing aim: the ready state when the
// player is off the ground, a jump on C (as the aim allows it), else the
// player turns the way the pad points.  True when the aim was left.
inline bool aim_left_or_turned(uint8_t* player) {
    if (airborne(player)) {
        next_state_in_slot(player, kClassReady);
        return true;
    }
    const Pad p = pad(player);
    if (aim_jump(player, p)) {
        clear(p.latch, g_PadMaskC);
        call_slot(player, kSlotJump);
        run_state_in_slot(player, kClassReady);
        return true;
    }
    face_held_side_left_first(player);
    return false;
}

// The charge of an air attack while A is held: the ready state on landing,
// the player's air control meanwhile, and the brake (`brake`) once A is let go.
inline void air_charge(uint8_t* player, uint32_t brake) {
    if (!airborne(player)) {
        run_state_in_slot(player, kClassReady);
        return;
    }
    call_slot(player, kSlotAirControl);
    if (any(pad(player).held, g_PadMaskA)) return;
    run_state(player, brake);
}

// The brake before an air attack: the standing aim (`on_landing`) when the
// player lands meanwhile; once braked, gravity again and on to the air
// aim (`aim`).
inline void air_brake(uint8_t* player, uint32_t on_landing, uint32_t aim) {
    if (!airborne(player)) {
        run_state(player, on_landing);
        return;
    }
    if (braking(player)) return;
    put16(player + kObjAccelY, par16(player, kParGravity));
    run_state(player, aim);
}

inline bool strong_health(const uint8_t* player) { return s16(player + kObjHealth) >= kStrongHealth; }
inline bool charged(const uint8_t* player) { return ck::flags(player) & kPFlagCharged; }

}  // namespace chr
