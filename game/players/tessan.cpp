// Tessan: a Player whose own attack is a card throw aimed while A is held
// and made on its release, standing, crouching, after a heavy landing and
// in the air; with her own air pose, frame setter over three frame tables,
// a horizontal air dash once per jump, and a per-frame hook that runs the
// cards (tessan_cards.cpp).
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/scopes.h"
#include "game/players/player_control_routines.h"
#include "game/players/tessan_optrel_routines.h"
#include "game/players/tessan_optrel_util.h"

using namespace chr;

namespace {

void start_throw(uint8_t* player, uint32_t animation, uint8_t kind) {
    Obj_SetAnim(player, zn::host(animation));
    zn::store8(player + kTessanThrowKind, kind);
    next_state(player, zn::fn_value(Tessan_StateThrow));
}

}  // namespace

uint32_t Tessan_Size_body() { return kTessanBytes; }

void Tessan_Create_body(uint8_t* player, int32_t x, int32_t y, uint32_t parent) {
    call_routine(parent_routine(kRomTessanClass, kClassCreate), player, x, y, parent);
    show_meter(player);
    set_up_player_with_gravity(player, kRomTessanParams, kTessanGravity);
    const uint16_t tile = vram_tile(player);
    Spr_InitRecord(player + kObjSprite, 1, zn::host(kRomTessanFrames0), -1, 1, tile, 0);

    // The card art after the player's own tiles: twelve card tiles, then
    // the trail's.
    const auto cards = static_cast<uint16_t>(tile + zn::load16(g_PlayerTiles) - kTessanArtTiles);
    zn::store16(player + kTessanCardTile, cards);
    {
        StackRecord temp(20);
        Spr_InitRecord(temp.host(), 1, zn::host(kRomTessanCardDef), 0, 1, cards, 0);
        Spr_UploadDefTiles(temp.host(), cards);
        const auto trail = static_cast<uint16_t>(cards + kTessanCardTiles);
        Spr_InitRecord(temp.host(), 1, zn::host(kRomTessanTrailDef), 0, 1, trail, 0);
        Spr_UploadDefTiles(temp.host(), trail);
    }
    zn::store8(player + kTessanThrowKind, 0);
    zn::store_addr32(player + kTessanCardsPtr, g_TessanCards);
    Tessan_ClearCards(player);
}

// Frames 0-99 come from the first table, 100-149 from the second, 150 and
// above from the third; 255 keeps the table and shows nothing.
void Tessan_SetFrame_body(uint8_t* player, int16_t n) {
    if (n == 255)
        show_no_pose(player);
    else if (n >= 150)
        show_pose(player, kRomTessanFrames150, static_cast<uint8_t>(n - 150));
    else if (n >= 100)
        show_pose(player, kRomTessanFrames100, static_cast<uint8_t>(n - 100));
    else
        show_pose(player, kRomTessanFrames0, static_cast<uint8_t>(n));
}

// The air pose by the y speed, unless a one-shot attack animation runs.
void Tessan_AirPose_body(uint8_t* player) {
    const uint32_t script = zn::load32(player + kObjScript);
    if (script && (zn::load8(zn::host(script)) & 0x02)) return;
    const int16_t vy = s16(player + kObjSpeedY);
    if (vy < 512) {
        zn::store32(player + kObjScript, 0);
        show_frame(player, vy < -512 ? kTessanAirPoseUp : kTessanAirPoseTop);
        return;
    }
    const bool a = any(pad(player).latch, g_PadMaskA);
    const uint32_t animation = vy < 768 ? (a ? kRomTessanAirFallA : kRomTessanAirFall)
                                        : (a ? kRomTessanAirFallFastA : kRomTessanAirFallFast);
    Obj_SetAnimIfNew(player, zn::host(animation));
}

// The Player's own per-frame hook, then every card in flight.
void Tessan_FrameExtra_body(uint8_t* player) {
    call_routine(parent_routine(kRomTessanClass, kClassHookAfterLook), player);
    uint8_t* cards = zn::load_ptr(player + kTessanCardsPtr);
    for (uint32_t i = 0; i < kCardCount; ++i) {
        uint8_t* card = cards + kCardBytes * i;
        if (zn::load8(card + kCardKind) != kCardFree) Tessan_UpdateCard(player, card);
    }
}

// --- Standing and crouching aim ----------------------------------------------------------

void Tessan_EnterAim_body(uint8_t* player) {
    zn::store16(player + kObjAccelX, 0);
    zn::store16(player + kObjSpeedX, 0);
    run_state(player, zn::fn_value(Tessan_StateAim));
}

// The hold animation follows the aim while A stays down (a change shows at
// most once every five frames); A's release throws.
void Tessan_StateAim_body(uint8_t* player) {
    if (aim_left_or_turned(player)) return;
    const pctl::Pad p = pad(player);

    const Aim aim = aim_of(p);
    uint32_t hold = kRomTessanHoldLevel, throw_anim = kRomTessanThrowLevel;
    uint8_t kind = 2;
    if (aim.up && aim.side) {
        hold = kRomTessanHoldUpSide, throw_anim = kRomTessanThrowUpSide, kind = 1;
    } else if (aim.up) {
        hold = kRomTessanHoldUp, throw_anim = kRomTessanThrowUp, kind = 0;
    } else if (aim.down) {
        hold = kRomTessanHoldDown, throw_anim = kRomTessanThrowDown, kind = 3;
    }

    if (any(p.latch, g_PadMaskA)) {
        if (zn::load32(player + kObjScript) == hold) return;
        if (s16(player + kPlayerCount168) < 1) {
            zn::store16(player + kPlayerCount168, kAimHoldOff);
            Obj_SetAnimIfNew(player, zn::host(hold));
        }
        return;
    }
    start_throw(player, throw_anim, kind);
}

void Tessan_EnterCrouchAim_body(uint8_t* player) {
    zn::store16(player + kObjAccelX, 0);
    zn::store16(player + kObjSpeedX, 0);
    Obj_SetAnim(player, zn::host(kRomTessanCrouchAim));
    run_state(player, zn::fn_value(Tessan_StateCrouchAim));
}

void Tessan_StateCrouchAim_body(uint8_t* player) {
    if (airborne(player)) {
        next_state_in_slot(player, kClassReady);
        return;
    }
    const pctl::Pad p = pad(player);
    face_held_side_left_first(player);
    if (any(p.latch, g_PadMaskA)) return;
    start_throw(player, kRomTessanThrowCrouch, kThrowKindCrouch);
}

// --- The throw -----------------------------------------------------------------------------

// In the air the cards fly at once; on the ground five state-timer counts
// later.
void Tessan_StateThrow_body(uint8_t* player) {
    if (airborne(player)) {
        run_state(player, zn::fn_value(Tessan_StateAirThrow));
        return;
    }
    zn::store16(player + kObjStateDelay, kTessanThrowDelay);
    zn::store32(player + kObjStateRoutine, zn::fn_value(Tessan_StateGroundThrow));
}

// The throw animation's end releases the attack's end state.
void Tessan_StateGroundThrow_body(uint8_t* player) {
    Tessan_ThrowCards(player);
    zn::store16(player + kObjStateDelay, 255);
    const bool crouch = zn::load8(player + kTessanThrowKind) == kThrowKindCrouch;
    zn::store32(player + kObjStateRoutine,
                crouch ? zn::fn_value(Player_LowAttackDone) : zn::fn_value(Player_AttackDone));
}

void Tessan_StateAirThrow_body(uint8_t* player) {
    if (!airborne(player)) {
        run_state(player, zn::fn_value(Tessan_EnterAim));
        return;
    }
    Tessan_ThrowCards(player);
    next_state(player, zn::fn_value(Tessan_StateAirThrowEnd));
}

void Tessan_StateAirThrowEnd_body(uint8_t* player) {
    if (airborne(player) && zn::load32(player + kObjScript) != 0) return;
    run_state_in_slot(player, kClassReady);
}

// --- The air throw -------------------------------------------------------------------------

void Tessan_EnterAirCharge_body(uint8_t* player) { run_state(player, zn::fn_value(Tessan_StateAirCharge)); }

void Tessan_StateAirCharge_body(uint8_t* player) {
    air_charge(player, zn::fn_value(Tessan_StateAirBrake));
}

// The rise or fall is braked toward -768..256 before the throw; landing
// meanwhile goes to the standing aim without an air throw.
void Tessan_StateAirBrake_body(uint8_t* player) {
    air_brake(player, zn::fn_value(Tessan_EnterAim), zn::fn_value(Tessan_AirAimDirection));
}

void Tessan_AirAimDirection_body(uint8_t* player) {
    const Aim aim = aim_of(pad(player));
    uint32_t animation = kRomTessanAirThrowLevel;
    uint8_t kind = 7;
    if (aim.up) {
        animation = aim.side ? kRomTessanAirThrowUpSide : kRomTessanAirThrowUp;
        kind = aim.side ? 6 : 5;
    } else if (aim.down) {
        animation = aim.side ? kRomTessanAirThrowDownSide : kRomTessanAirThrowDown;
        kind = aim.side ? 8 : 9;
    }
    Obj_SetAnim(player, zn::host(animation));
    zn::store8(player + kTessanThrowKind, kind);
    run_state(player, zn::fn_value(Tessan_StateThrow));
}

// --- Heavy landing -------------------------------------------------------------------------

void Tessan_HeavyLanding_body(uint8_t* player) {
    call_routine(parent_routine(kRomTessanClass, kSlotHeavyLanding), player);
    run_state(player, zn::fn_value(Tessan_StateLandingHold));
}

void Tessan_StateLandingHold_body(uint8_t* player) {
    if (!any(pad(player).released, g_PadMaskA)) {
        Player_StateHoldPose(player);
        return;
    }
    start_throw(player, kRomTessanThrowCrouch, kThrowKindCrouch);
}

// --- The air dash --------------------------------------------------------------------------

// Once per jump: a fast rise is braked first; on the ground or with the
// dash used, B only clears its latch.
void Tessan_AttackAirDash_body(uint8_t* player) {
    put16(player + kObjAccelY, par16(player, kParGravity));
    if (airborne(player) && !(ck::flags(player) & kPFlagDashUsed)) {
        const int16_t vy = s16(player + kObjSpeedY);
        if (vy < kBrakeLow) {
            put16(player + kObjSpeedY, vy + kBrakeStep);
            return;
        }
        next_state(player, zn::fn_value(Tessan_StartAirDash));
        return;
    }
    clear(pad(player).latch, g_PadMaskB);
    run_state_in_slot(player, kClassReady);
}

void Tessan_StartAirDash_body(uint8_t* player) {
    if (!airborne(player)) {
        run_state_in_slot(player, kClassReady);
        return;
    }
    pctl::set_param_anim(player, kParDashAnim);
    const pctl::Pad p = pad(player);
    clear(p.latch, g_PadMaskB);
    sound(par8(player, kParDashSound));
    dash_direction(player, p, kTessanDashSpeed);
    zn::store16(player + kPlayerCount168, kTessanDashFrames);
    next_state(player, zn::fn_value(Tessan_StateAirDash));
}

void Tessan_StateAirDash_body(uint8_t* player) {
    if (airborne(player) && s16(player + kPlayerCount168) > 0) return;
    zn::or32(player + kPlayerFlags, kPFlagDashUsed);
    run_state_in_slot(player, kClassReady);
}

// --- Attack-slot entries and small routines ------------------------------------------------

void Tessan_AttackAimA_body(uint8_t* player) { run_state(player, zn::fn_value(Tessan_EnterAim)); }
void Tessan_AttackAimB_body(uint8_t* player) { run_state(player, zn::fn_value(Tessan_EnterAim)); }
void Tessan_AttackCrouchAim_body(uint8_t* player) { run_state(player, zn::fn_value(Tessan_EnterCrouchAim)); }
void Tessan_AttackAirA_body(uint8_t* player) { run_state(player, zn::fn_value(Tessan_EnterAirCharge)); }
void Tessan_AttackAirB_body(uint8_t* player) { run_state(player, zn::fn_value(Tessan_EnterAirCharge)); }
void Tessan_AttackAirC_body(uint8_t* player) { run_state(player, zn::fn_value(Tessan_EnterAirCharge)); }

void Tessan_Nothing_body() {}
uint32_t Tessan_PortraitFrames_body() { return kRomTessanFrames0; }
uint32_t Tessan_PortraitFrame_body() { return kTessanPortraitFrame; }
