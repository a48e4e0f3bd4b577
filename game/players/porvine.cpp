// Porvine's class operations (size, create, poses, jump, drop-through, the
// attack that bounces a dive, the portrait getters) and his airborne moves:
// the dive while B is held and the air dash, one of the two an airtime.
#include "game/engine/sprite_routines.h"
#include "game/players/varko_porvine_moves.h"
#include "game/players/player_control_data.h"
#include "game/players/player_control_routines.h"
#include "game/players/porvine_data.h"
#include "game/players/porvine_routines.h"

using namespace climbing;

uint32_t Porvine_Size_body() { return kPorvineBytes; }

uint16_t Porvine_Create_body(uint8_t* p, int32_t x, int32_t y, uint32_t parent) {
    call_routine(parent_routine(kRomPorvineClass, kClassCreate), p, x, y, parent);
    show_meter(p);  // the HUD shows his teleport charge
    call_slot(p, kClassCreateHook);
    set_up_player(p, kRomPorvineParams);
    zn::store16(p + kPorvineTeleportDir, 0);
    zn::store16(p + kPorvineTeleportBudget, 0);
    zn::or16(p + kClimberWord, kClimbMayHang);
    zn::or32(p + kPlayerFlags, kPorvineAOnRelease);
    return Spr_InitRecord(p + kObjSprite, 1, zn::host(kRomPorvineFrames), -1, 1, vram_tile(p), 0);
}

void Porvine_SetPose_body(uint8_t* p, uint16_t pose) {
    if (pose == kNoIndex) return show_no_pose(p);
    if (pose >= 200) return show_pose(p, kRomPorvineFramesC, static_cast<uint8_t>(pose - 200));
    if (pose >= 128) return show_pose(p, kRomPorvineFramesB, static_cast<uint8_t>(pose - 128));
    show_pose(p, kRomPorvineFrames, static_cast<uint8_t>(pose));
}

void Porvine_AirPose_body(uint8_t* p) {
    const int16_t v = s16(p + kObjSpeedY);
    pose(p, v < -438 ? 33 : v <= 329 ? 200 : 34);
}

void Porvine_Jump_body(uint8_t* p) {
    call_routine(parent_routine(kRomPorvineClass, kSlotJump), p);
    put16(p + kObjSpeedY, par16(p, kPorvineParJumpSpeed));
}

void Porvine_DropThrough_body(uint8_t* p) {
    call_routine(parent_routine(kRomPorvineClass, kSlotDropThrough), p);
    zn::store16(p + kObjSpeedY, kPorvineDropSpeed);
}

// A dive's attack that lands bounces him up and gives the dive back.
void Porvine_AttackHit_body(uint8_t* p, uint8_t* victim, uint8_t kind, uint8_t amount, int16_t x, int16_t y) {
    call_routine(parent_routine(kRomPorvineClass, kClassHit), p, victim, kind, amount, x, y);
    if (!airborne(p) || !(ck::flags(p) & kPorvineDiving)) return;
    Snd_StopSong(kPorvineSoundDive);
    sound(kPorvineSoundBounce);
    put16(p + kObjSpeedY, kPorvineBounceSpeed);
    put16(p + kObjAccelY, par16(p, kPorvineParGravity));
    zn::store16(p + kObjStateDelay, 2);
    put16(p + kObjMaxSpeedY, par16(p, kPorvineParFallLimit));
    set_state(p, default_state(p));
    zn::store16(p + kObjSpeedX, 0);
    zn::and32(p + kPlayerFlags, ~(kPorvineAirMoveUsed | kPorvineDiving));
    consume(p, g_PadMaskB);
}

uint32_t Porvine_FrameTable_body() { return kRomPorvineFrames; }
uint16_t Porvine_SelectFrame_body() { return 6; }
void Porvine_Empty_body(uint8_t*) {}

// A dive, straight down or slanting forward while Left or Right is held.
uint16_t Porvine_DiveStart_body(uint8_t* p) {
    if (ck::flags(p) & kPorvineAirMoveUsed) return next_state(p, default_state(p));
    sound(kPorvineSoundDive);
    zn::store16(p + kObjSpeedY, 0);
    zn::store16(p + kObjAccelY, kPorvineDiveGravity);
    zn::store16(p + kObjMaxSpeedY, kPorvineDiveFallLimit);
    zn::store16(p + kObjCountdown, 6);
    zn::or32(p + kPlayerFlags, kPorvineAirMoveUsed | kPorvineDiving);
    zn::store8(g_CamModeSwitched, 1);
    if (held(p, g_PadMaskLeftRight)) {
        Obj_SetAnim(p, zn::host(kRomPorvineAnimDiveSlant));
        put16(p + kObjAccelX, facing_left(p) ? -kPorvineSlantAccel : kPorvineSlantAccel);
        zn::store16(p + kObjMaxSpeedX, kPorvineSlantLimit);
    } else {
        stop_motion_x(p);
        Obj_SetAnim(p, zn::host(kRomPorvineAnimDive));
    }
    return next_state(p, zn::fn_value(Porvine_Dive));
}

// Landing in a dive gives it back at once.
uint16_t Porvine_Dive_body(uint8_t* p) {
    if (!airborne(p)) {
        air_physics(p);
        consume(p, g_PadMaskB);
        zn::store32(p + kObjScript, 0);
        zn::and32(p + kPlayerFlags, ~(kPorvineDiving | kPorvineAirMoveUsed));
        return run_state(p, default_state(p));
    }
    if (held(p, g_PadMaskB) && !(zn::load16(p + kObjStateWord) & kPorvineWallContact)) return keep_state(p);
    return next_state(p, zn::fn_value(Porvine_DiveEnd));
}

// A dive let go: its physics until the 6-frame countdown runs out or he
// lands; the air move stays used.
uint16_t Porvine_DiveEnd_body(uint8_t* p) {
    if (airborne(p) && s16(p + kObjCountdown) >= 1) return keep_state(p);
    air_physics(p);
    zn::store16(p + kObjCountdown, 0);
    consume(p, g_PadMaskB);
    zn::store32(p + kObjScript, 0);
    zn::and32(p + kPlayerFlags, ~kPorvineDiving);
    zn::or32(p + kPlayerFlags, kPorvineAirMoveUsed);
    return run_state(p, default_state(p));
}

uint16_t Porvine_AirDash_body(uint8_t* p) {
    if (ck::flags(p) & kPorvineAirMoveUsed) return next_state(p, default_state(p));
    zn::or32(p + kPlayerFlags, kPorvineAirMoveUsed);
    put16(p + kObjAccelY, par16(p, kPorvineParGravity));
    Obj_SetAnim(p, par_anim(p, kPorvineParDashAnim));
    sound(par8(p, kPorvineParSound));
    dash_direction(p, kPorvineDashSpeed);
    set_state(p, zn::fn_value(Player_StateAirAttack));
    zn::store16(p + kObjStateDelay, 255);
    return 0;
}
