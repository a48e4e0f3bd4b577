// The attack, hold-pose and knock-back states that all seven characters
// share, with each character's numbers from its PlayerParams record.
#include "game/players/player_control_routines.h"
#include "game/players/player_control_util.h"

using namespace pctl;

namespace {

// The three air attacks share this: vertical acceleration is reset to the character's own gravity
// entry, so the fall goes on at that character's rate while the attack animation plays.
void air_attack(uint8_t* player, uint32_t animation) {
    put16(player + kObjAccelY, par16(player, kParGravity));
    set_param_anim(player, animation);
    param_sound(player, kParAttackSound);
    // Player_StateAirAttack then decides each frame whether the attack goes on.
    next_state(player, zn::fn_value(Player_StateAirAttack));
}

// A single ground attack: the player stops and the one-shot animation runs
// to its end (state timer 255) before `done`.
void ground_attack(uint8_t* player, uint32_t animation, uint32_t done) {
    param_sound(player, kParAttackSound);
    zn::store16(player + kObjAccelX, 0);
    zn::store16(player + kObjSpeedX, 0);
    // Clearing the B latch keeps Player_ChooseAction, which starts attacks from that latch, from
    // reading the same press as a new attack.
    clear(pad(player).latch, g_PadMaskB);
    set_param_anim(player, animation);
    zn::store16(player + kObjStateDelay, 255);
    zn::store32(player + kObjStateRoutine, done);
}

}  // namespace

void Player_Noop_body() {}

// A zero script word or touching ground ends the attack. Both latches are cleared so the ready
// state's dispatcher does not start a second attack from the press that began this one.
void Player_StateAirAttack_body(uint8_t* player) {
    if (zn::load32(player + kObjScript) == 0 || !airborne(player)) {
        const Pad p = pad(player);
        clear(p.latch, g_PadMaskB);
        clear(p.latch, g_PadMaskA);
        run_state_in_slot(player, kClassReady);
    } else if (answered(call_slot(player, kSlotGrabTest))) {
        run_state_in_slot(player, kSlotClimbing);
    } else {
        next_state(player, zn::fn_value(Player_StateAirAttack));
    }
}

// These three differ only in their animation entry. Note that the record holds the second air
// animation at +48, before the first at +50.
void Player_AirAttack1_body(uint8_t* player) { air_attack(player, kParAnimAir1); }
void Player_AirAttack2_body(uint8_t* player) { air_attack(player, kParAnimAir2); }
void Player_AirAttack3_body(uint8_t* player) { air_attack(player, kParAnimAir3); }

// This ends the plain ground attack and the finisher, and it ends the combo when its script runs
// out. A latched Up sets the look-up restart flag before the ready state takes over.
void Player_AttackDone_body(uint8_t* player) {
    const Pad p = pad(player);
    clear(p.latch, g_PadMaskB);
    if (any(p.latch, g_PadMaskUp)) zn::or32(player + kPlayerFlags, kPFlagLookUpAgain);
    relatch_held_side(p);
    run_state_in_slot(player, kClassReady);
}

void Player_LowAttackDone_body(uint8_t* player) {
    const Pad p = pad(player);
    clear(p.latch, g_PadMaskB);
    zn::or32(player + kPlayerFlags, kPFlagLowAttack);
    // With Down still held, the left/right latch is dropped. The dispatcher tests that latch for a
    // walk before it tests Down for a crouch, so without this the player would walk instead of
    // staying low.
    if (any(p.held, g_PadMaskDown))
        clear(p.latch, g_PadMaskLeftRight);
    else
        relatch_held_side(p);
    run_state_in_slot(player, kClassReady);
}

void Player_ComboFinish_body(uint8_t* player) {
    param_sound(player, kParAttackSound);
    // The countdown that timed the combo window is spent here and reset.
    zn::store16(player + kObjCountdown, 0);
    const Pad p = pad(player);
    clear(p.latch, g_PadMaskB);
    face_held_side_left_first(player);
    set_param_anim(player, kParAnimFinisher);
    zn::store16(player + kObjStateDelay, 255);
    zn::store32(player + kObjStateRoutine, zn::fn_value(Player_AttackDone));
}

// The combo waits for a second B press; the finisher then starts when
// what is left of the combo window has run out.
void Player_StateCombo_body(uint8_t* player) {
    const Pad p = pad(player);
    if (zn::load32(player + kObjScript) == 0) {
        next_state(player, zn::fn_value(Player_AttackDone));
    } else if (any(p.latch, g_PadMaskB)) {
        clear(p.latch, g_PadMaskB);
        // The part of the window still left in the countdown becomes the delay before
        // Player_ComboFinish runs.
        zn::store16(player + kObjStateDelay, zn::load16(player + kObjCountdown));
        zn::store32(player + kObjStateRoutine, zn::fn_value(Player_ComboFinish));
    } else {
        next_state(player, zn::fn_value(Player_StateCombo));
    }
}

void Player_ComboStart_body(uint8_t* player) {
    param_sound(player, kParAttackSound);
    zn::store16(player + kObjAccelX, 0);
    zn::store16(player + kObjSpeedX, 0);
    clear(pad(player).latch, g_PadMaskB);
    // The window is the character's byte at +34; Player_StateCombo reads it back when B comes.
    zn::store16(player + kObjCountdown, par8(player, kParComboWindow));
    set_param_anim(player, kParAnimCombo);
    next_state(player, zn::fn_value(Player_StateCombo));
}

void Player_GroundAttack_body(uint8_t* player) {
    ground_attack(player, kParAnimGround, zn::fn_value(Player_AttackDone));
}
void Player_LowAttack_body(uint8_t* player) {
    ground_attack(player, kParAnimLow, zn::fn_value(Player_LowAttackDone));
}

void Player_StateHoldPose_body(uint8_t* player) {
    // Any action press cuts the pose short, even with time left on the countdown. The press test
    // counts a press or a release of A depending on the character's flag.
    if (zn::load16(player + kObjCountdown) != 0 && !Player_AnyActionPressed(player)) return;
    run_state_in_slot(player, kClassReady);
}

void Player_HoldPose_body(uint8_t* player) {
    zn::store32(player + kObjScript, 0);
    show_frame(player, par8(player, kParHoldFrame));
    stop_motion(player);
    zn::store16(player + kObjCountdown, par8(player, kParHoldTime));
    next_state(player, zn::fn_value(Player_StateHoldPose));
}

// No hit lands while the knock-back runs; the protection with blinking
// starts when it ends.
void Player_StateKnockBack_body(uint8_t* player) {
    // The cooldown is rewritten to 2 on every frame of the knock-back, so it cannot run out before
    // one of the exits below sets 40.
    zn::store16(player + kObjHitCooldown, 2);
    const Pad p = pad(player);
    if (airborne(player)) {
        // While airborne, the knock-back lasts until its countdown is no longer positive.
        if (s16(player + kObjCountdown) > 0) {
            next_state(player, zn::fn_value(Player_StateKnockBack));
            return;
        }
        zn::store16(player + kObjHitCooldown, 40);
        zn::or16(player + kObjKind, kKindBlink);
        relatch_held_side(p);
        run_state_in_slot(player, kClassReady);
        return;
    }
    zn::store16(player + kObjHitCooldown, 40);
    zn::or16(player + kObjKind, kKindBlink);
    zn::and32(player + kPlayerFlags, ~kPFlagJumped);
    // The landing slot's answer is ignored here. The knock-back chooses by speed alone: with 1200
    // at +28 (at least 1100) the heavy landing runs; with 900 the player stops and is ready.
    call_slot(player, kSlotLanding);
    relatch_held_side(p);
    if (s16(player + kObjLastSpeedY) < kHeavyLandingSpeed) {
        stop_motion(player);
        run_state_in_slot(player, kClassReady);
    } else {
        run_state_in_slot(player, kSlotHeavyLanding);
    }
}

void Player_KnockBack_body(uint8_t* player) {
    // These flags are cleared so that the states after the knock-back do not act on an attack or
    // look-up it interrupted.
    zn::and32(player + kPlayerFlags, ~(kPFlagLowAttack | kPFlagLookUpAgain));
    show_frame(player, par8(player, kParHurtFrame));
    zn::store16(player + kObjCountdown, par8(player, kParKnockTime));
    next_state(player, zn::fn_value(Player_StateKnockBack));
}
