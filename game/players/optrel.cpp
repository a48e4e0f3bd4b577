// Optrel: a Player whose own attack is a beam aimed while A is held and
// fired on its release, standing, crouching, after a heavy landing and in
// the air (the beam itself is optrel_beam.cpp); with her own draw routine
// (the beam first, then the player), a hurt routine that ends the beam, a
// static air pose and an air dash without a once-per-jump rule.
#include "game/engine/engine_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/players/player_control_routines.h"
#include "game/players/tessan_optrel_routines.h"
#include "game/players/tessan_optrel_util.h"

using namespace chr;

namespace {

// Fires the crouching beam (the crouching aim and the heavy landing).
void fire_crouching(uint8_t* player) {
    Optrel_FireBeam(player, kRomBeamCrouch, 0);
    Obj_SetAnim(player, zn::host(kRomOptrelFireCrouch));
    next_state(player, zn::fn_value(Optrel_StateBeamCrouch));
}

// A ground beam that has run its time ends in the attack's end state.
void end_ground_beam(uint8_t* player, uint32_t done) {
    if (!Optrel_BeamTimeUp(player)) return;
    Optrel_ClearBeam(player);
    zn::store32(player + kObjStateRoutine, done);
    zn::store16(player + kObjStateDelay, 0);
}

}  // namespace

uint32_t Optrel_Size_body() { return kOptrelBytes; }

void Optrel_Create_body(uint8_t* player, int32_t x, int32_t y, uint32_t parent) {
    call_routine(parent_routine(kRomOptrelClass, kClassCreate), player, x, y, parent);
    show_meter(player);
    set_up_player(player, kRomOptrelParams);
    Spr_InitRecord(player + kObjSprite, 1, zn::host(kRomOptrelFrames), -1, 1, vram_tile(player), 0);
    // The beam's fields: no beam, its art not loaded and without tiles.
    zn::store16(player + kBeamHitCounter, 0);
    Sys_FillBytes(player + kBeamSprite, 0, kBeamFieldsBytes);
    zn::store8(player + kBeamLoadedFrame, kFrameNone);
    zn::store16(player + kBeamTile, 0xFFFF);
}

// The beam's sprites come before the player's own in the sprite list; the
// enemies are tested while the beam is active.
void Optrel_Draw_body(uint8_t* player) {
    Optrel_DrawBeam(player, player + kBeamSprite);
    call_routine(parent_routine(kRomOptrelClass, kClassDraw), player);
    if (zn::load8(player + kBeamActive)) Optrel_BeamHitEnemies(player);
}

// A hit ends the beam before the knock-back takes over.
void Optrel_Hurt_body(uint8_t* player, uint8_t* attacker, int8_t kind, int8_t damage, int16_t x, int16_t y) {
    call_routine(parent_routine(kRomOptrelClass, kClassHurt), player, attacker, kind, damage, x, y);
    if (zn::load32(player + kBeamArtTable) != 0) Optrel_ClearBeam(player);
}

// A fixed frame by the y speed; no animation is involved.
void Optrel_AirPose_body(uint8_t* player) {
    const int16_t vy = s16(player + kObjSpeedY);
    const int band = vy < -510 ? 0 : vy < 340 ? 1 : vy < 512 ? 2 : vy < 768 ? 3 : 4;
    show_frame(player, kOptrelAirFrames[band]);
}

// The air dash: any time B is pressed in the air, the dash animation ends
// the air attack state it hands over to.
void Optrel_StartAirDash_body(uint8_t* player) {
    put16(player + kObjAccelY, par16(player, kParGravity));
    pctl::set_param_anim(player, kParDashAnim);
    sound(par8(player, kParDashSound));
    if (dash_direction(player, pad(player), kOptrelDashSpeed)) zn::store16(player + kObjSpeedY, 0);
    zn::store32(player + kObjStateRoutine, zn::fn_value(Player_StateAirAttack));
    zn::store16(player + kObjStateDelay, 255);
}

void Optrel_AttackRedirect_body(uint8_t* player) { run_state_in_slot(player, kClassSlotB194); }

// --- Standing and crouching aim ----------------------------------------------------------

void Optrel_EnterAim_body(uint8_t* player) {
    zn::store16(player + kObjAccelX, 0);
    zn::store16(player + kObjSpeedX, 0);
    zn::store32(player + kObjScript, 0);
    run_state(player, zn::fn_value(Optrel_StateAim));
}

// The hold frame follows the aim while A stays down (a change shows at most
// once every five frames); A's release fires.
void Optrel_StateAim_body(uint8_t* player) {
    if (aim_left_or_turned(player)) return;
    const pctl::Pad p = pad(player);

    const Aim aim = aim_of(p);
    uint8_t hold = kOptrelHoldLevel, flip = 0;
    uint32_t set = kRomBeamLevel, animation = kRomOptrelFireLevel;
    if (aim.up && aim.side) {
        hold = kOptrelHoldUpSide, set = kRomBeamUpSide, animation = kRomOptrelFireUpSide;
    } else if (aim.up) {
        hold = kOptrelHoldUp, set = kRomBeamUp, animation = kRomOptrelFireUp;
    } else if (aim.down) {
        hold = kOptrelHoldDown, set = kRomBeamDown, animation = kRomOptrelFireDown, flip = 1;
    }

    if (any(p.latch, g_PadMaskA)) {
        if (zn::load8(player + kObjFrame) == hold || s16(player + kPlayerCount168) >= 1) return;
        zn::store16(player + kPlayerCount168, kAimHoldOff);
        show_frame(player, hold);
        return;
    }
    Optrel_FireBeam(player, set, flip);
    Obj_SetAnim(player, zn::host(animation));
    next_state(player, zn::fn_value(Optrel_StateBeamGround));
}

void Optrel_EnterCrouchAim_body(uint8_t* player) {
    zn::store16(player + kObjAccelX, 0);
    zn::store16(player + kObjSpeedX, 0);
    Obj_SetAnim(player, zn::host(kRomOptrelCrouchAim));
    run_state(player, zn::fn_value(Optrel_StateCrouchAim));
}

void Optrel_StateCrouchAim_body(uint8_t* player) {
    if (airborne(player)) {
        next_state_in_slot(player, kClassReady);
        return;
    }
    const pctl::Pad p = pad(player);
    face_held_side_left_first(player);
    if (any(p.latch, g_PadMaskA)) return;
    fire_crouching(player);
}

// --- Heavy landing -------------------------------------------------------------------------

void Optrel_HeavyLanding_body(uint8_t* player) {
    call_routine(parent_routine(kRomOptrelClass, kSlotHeavyLanding), player);
    run_state(player, zn::fn_value(Optrel_StateLandingHold));
}

void Optrel_StateLandingHold_body(uint8_t* player) {
    if (!any(pad(player).released, g_PadMaskA)) {
        Player_StateHoldPose(player);
        return;
    }
    fire_crouching(player);
}

// --- The air beam --------------------------------------------------------------------------

void Optrel_EnterAirCharge_body(uint8_t* player) { run_state(player, zn::fn_value(Optrel_StateAirCharge)); }

void Optrel_StateAirCharge_body(uint8_t* player) {
    air_charge(player, zn::fn_value(Optrel_StateAirBrake));
}

void Optrel_StateAirBrake_body(uint8_t* player) {
    air_brake(player, zn::fn_value(Optrel_EnterAim), zn::fn_value(Optrel_AirAimDirection));
}

void Optrel_AirAimDirection_body(uint8_t* player) {
    const Aim aim = aim_of(pad(player));
    uint32_t set = kRomBeamAirLevel, animation = kRomOptrelAirLevel;
    if (aim.up) {
        set = aim.side ? kRomBeamAirUpSide : kRomBeamAirUp;
        animation = aim.side ? kRomOptrelAirUpSide : kRomOptrelAirUp;
    } else if (aim.down) {
        set = aim.side ? kRomBeamAirDownSide : kRomBeamAirDown;
        animation = aim.side ? kRomOptrelAirDownSide : kRomOptrelAirDown;
    }
    Optrel_FireBeam(player, set, 0);
    Obj_SetAnim(player, zn::host(animation));
    run_state(player, zn::fn_value(Optrel_StateBeamAir));
}

// --- The beam states -----------------------------------------------------------------------

// Landing ends an air beam at once and goes to the standing aim.
void Optrel_StateBeamAir_body(uint8_t* player) {
    if (!airborne(player)) {
        Optrel_ClearBeam(player);
        run_state(player, zn::fn_value(Optrel_EnterAim));
        return;
    }
    if (!Optrel_BeamTimeUp(player)) return;
    Optrel_ClearBeam(player);
    next_state_in_slot(player, kClassReady);
}

void Optrel_StateBeamGround_body(uint8_t* player) { end_ground_beam(player, zn::fn_value(Player_AttackDone)); }
void Optrel_StateBeamCrouch_body(uint8_t* player) { end_ground_beam(player, zn::fn_value(Player_LowAttackDone)); }

// --- Attack-slot entries and small routines ------------------------------------------------

void Optrel_AttackAimA_body(uint8_t* player) { run_state(player, zn::fn_value(Optrel_EnterAim)); }
void Optrel_AttackAimB_body(uint8_t* player) { run_state(player, zn::fn_value(Optrel_EnterAim)); }
void Optrel_AttackCrouchAim_body(uint8_t* player) { run_state(player, zn::fn_value(Optrel_EnterCrouchAim)); }
void Optrel_AttackAirA_body(uint8_t* player) { run_state(player, zn::fn_value(Optrel_EnterAirCharge)); }
void Optrel_AttackAirB_body(uint8_t* player) { run_state(player, zn::fn_value(Optrel_EnterAirCharge)); }
void Optrel_AttackAirC_body(uint8_t* player) { run_state(player, zn::fn_value(Optrel_EnterAirCharge)); }

void Optrel_Nothing_body(uint8_t*) {}
uint32_t Optrel_PortraitFrames_body() { return kRomOptrelFrames; }
uint32_t Optrel_PortraitFrame_body() { return kOptrelPortraitFrame; }
