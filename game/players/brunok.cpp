// Brunok's create, poses, jump, wall moves, dive and air spin.
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/players/brunok_data.h"
#include "game/players/brunok_routines.h"
#include "game/players/climbing_moves.h"
#include "game/players/player_control_routines.h"
#include "runtime/zarn2_globals.h"

using namespace climb;

namespace {

// A slot of the Climber's record (Brunok's parent).

void ground_physics(uint8_t* b) {
    // Puts back his normal air speed limit, gravity and fall limit from his parameter record.
    // DiveRelease and DiveBounce call it to undo the dive's kDiveGravity and kDiveFallLimit.
    put16(b + kObjMaxSpeedX, par16(b, kParAirLimit));
    put16(b + kObjAccelY, par16(b, kParGravity));
    put16(b + kObjMaxSpeedY, par16(b, kParFallLimit));
}

}  // namespace

uint32_t Brunok_Size_body() { return kBrunokBytes; }

void Brunok_Create_body(uint8_t* b, int32_t x, int32_t y, uint32_t parent) {
    // The VRAM tile is read before the parent's create runs and serves both sprite records below.
    const uint16_t tiles = vram_tile(b);
    call_routine(parent_routine(kRomBrunokClass, kClassCreate), b, x, y, parent);
    set_up_player(b, kRomBrunokParams);
    zn::or16(b + kClimberWord, kClimbAbility);
    Spr_InitRecord(b + kObjSprite, 1, zn::host(kRomBrunokFrames), -1, 0, tiles, 0);
    // The shockwave art sits at the top of the player's VRAM block.
    const uint16_t wave_tiles = Spr_InitRecord(b + kBrunokWaveSpr, 1, zn::host(kRomBrunokWaveDef), -1, 0, 0, 0);
    // The wave starts at the block's first tile plus the player block size minus the count
    // returned for the wave's art. With a block at tile 100, 64 tiles per player and 12 wave
    // tiles, it sits at tiles 152 to 163.
    put16(b + kBrunokWaveSpr + kRecTile, tiles + zn::load16(g_PlayerTiles) - wave_tiles);
}

void Brunok_SetPose_body(uint8_t* b, uint16_t pose) {
    // Poses below kBrunokPoseSplit index the main frame table. Higher ones index the high table
    // after the split is subtracted, so kBrunokPoseSplit + 3 shows frame 3 there. kNoIndex shows
    // no pose at all.
    if (pose == kNoIndex)
        show_no_pose(b);
    else if (pose < kBrunokPoseSplit)
        show_pose(b, kRomBrunokFrames, static_cast<uint8_t>(pose));
    else
        show_pose(b, kRomBrunokFramesHigh, static_cast<uint8_t>(pose - kBrunokPoseSplit));
}

uint32_t Brunok_FrameTable_body() { return kRomBrunokFrames; }
uint16_t Brunok_SelectFrame_body() { return kBrunokSelectFrame; }

// The Climber's jump, a little higher while the countdown runs (the
// landing count, for one).
void Brunok_Jump_body(uint8_t* b) {
    // The parent's jump runs first; its vertical speed is then replaced outright by the
    // parameter's jump speed, less kJumpWhileCounting while the countdown is nonzero.
    call_routine(parent_routine(kRomBrunokClass, kSlotJump), b);
    const int16_t speed = par16(b, kParJumpSpeed);
    put16(b + kObjSpeedY, zn::load16(b + kObjCountdown) != 0 ? speed - kJumpWhileCounting : speed);
}

void Brunok_AirPose_body(uint8_t* b) {
    // A positive kPlayerLimitX wins over every speed-based pose.
    if (s16(b + kPlayerLimitX) > 0) {
        pose(b, kBrunokPoseLimited);
        return;
    }
    const int16_t v = s16(b + kObjSpeedY);
    // Each test only sees speeds the earlier ones let through. The slow-rise pose therefore covers
    // two bands, one just before the float band and one just after it.
    if (v < kBrunokAirFast)
        pose(b, kBrunokPoseRise);
    else if (v < kBrunokAirRise)
        pose(b, kBrunokPoseRiseSlow);
    else if (v < kBrunokAirFall)
        pose(b, kBrunokPoseFloat);
    else if (v < kBrunokAirDrop)
        pose(b, kBrunokPoseRiseSlow);
    else
        pose(b, kBrunokPoseFall);
}

// An attack that lands during a dive bounces him off the victim.
void Brunok_AttackHit_body(uint8_t* b, uint8_t* victim, uint8_t kind, uint8_t amount, int16_t x, int16_t y) {
    call_routine(parent_routine(kRomBrunokClass, kClassHit), b, victim, kind, amount, x, y);
    // The parent's hit handling always runs; only a dive that is still airborne turns it into a
    // bounce.
    if (airborne(b) && has_flags(b, kBFlagDiving)) Brunok_DiveBounce(b);
}

// --- Wall moves -----------------------------------------------------------------------------

uint16_t Brunok_WallGrab_body(uint8_t* b) {
    let_go_for_grab(b);
    // When no wall can be snapped to, it returns 0 without choosing a state.
    if (!snap_to_wall(b, kBrunokPoseGrab)) return 0;
    // The kick waits kBrunokKickWait in its state delay; the hang starts with none.
    if (zn::load16(b + kClimberWord) & kClimbByC) {
        // C in the air: straight off the wall again.
        sound(kSndBrunokWallKick);
        put16(b + kObjStateDelay, kBrunokKickWait);
        set_state(b, zn::fn_value(Brunok_WallKick));
    } else {
        pose(b, kBrunokPoseHang);
        sound(kSndWallHang);
        zn::store16(b + kObjStateDelay, 0);
        set_state(b, zn::fn_value(Brunok_WallHang));
    }
    return frame_changed(b);
}

uint16_t Brunok_WallHang_body(uint8_t* b) {
    // C is checked before B, so pressing both jumps off the wall.
    if (pressed(b, g_PadMaskC)) {
        jump_off_wall(b, kBrunokPoseRise);
        return frame_changed(b);
    }
    if (latched(b, g_PadMaskB)) {
        // B is consumed so one press gives one slash. A delay of 255 keeps him in the hang while
        // the slash animation runs.
        consume(b, g_PadMaskB);
        zn::store8(b + kObjAttackB, par8(b, kParGroundPowerB));
        sound(par8(b, kParAttackSound));
        Obj_SetAnim(b, zn::host(kRomBrunokWallSlashAnim));
        zn::store16(b + kObjStateDelay, 255);
        return frame_changed(b);
    }
    return keep_state(b);
}

uint16_t Brunok_WallKick_body(uint8_t* b) { return kick_off_wall(b, kBrunokPoseRise); }

// --- The dive -------------------------------------------------------------------------------

uint16_t Brunok_DiveStart_body(uint8_t* b) {
    // Only one dive per airtime: kBFlagDiveUsed refuses it until DiveBounce clears the flag.
    if (has_flags(b, kBFlagDiveUsed)) {
        zn::store16(b + kObjStateDelay, 0);
        set_state(b, default_state(b));
        return frame_changed(b);
    }
    sound(kSndBrunokDive);
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY}) zn::store16(b + field, 0);
    put16(b + kObjAccelY, kDiveGravity);
    put16(b + kObjMaxSpeedY, kDiveFallLimit);
    // kDiveHold is the minimum dive time that DiveRelease waits out before ending the dive.
    put16(b + kObjCountdown, kDiveHold);
    set_flags(b, kBFlagDiveUsed | kBFlagDiving);
    zn::store8(g_CamModeSwitched, 1);
    // DiveRelease subtracts the same kDiveDrop. The camera mode flag is raised with each shift.
    zn::store32(b + kObjY, zn::load32(b + kObjY) + kDiveDrop);
    Obj_SetAnim(b, zn::host(kRomBrunokDiveAnim));
    zn::store16(b + kObjStateDelay, 0);
    set_state(b, zn::fn_value(Brunok_Dive));
    return frame_changed(b);
}

uint16_t Brunok_Dive_body(uint8_t* b) {
    // Landing bounces at once; 0 is returned because DiveBounce has already picked the state.
    if (!airborne(b)) {
        Brunok_DiveBounce(b);
        return 0;
    }
    // Holding B keeps the dive going unless the state word says he is blocked.
    if (held(b, g_PadMaskB) && !(zn::load16(b + kObjStateWord) & kStateBlocked)) return keep_state(b);
    zn::store16(b + kObjStateDelay, 0);
    set_state(b, zn::fn_value(Brunok_DiveRelease));
    return frame_changed(b);
}

// B let go (or a hurting surface touched): the dive ends once its first
// frames have passed, and counts as used until a bounce or a wall grab.
uint16_t Brunok_DiveRelease_body(uint8_t* b) {
    if (!airborne(b)) {
        Brunok_DiveBounce(b);
        return 0;
    }
    // Until the countdown reaches 0 he keeps falling at dive speed, even with B released.
    if (s16(b + kObjCountdown) > 0) return keep_state(b);
    ground_physics(b);
    zn::store16(b + kObjAccelX, 0);
    // B is consumed so a held button does not start another move. kBFlagDiveUsed stays set, so a
    // second dive this airtime is refused.
    consume(b, g_PadMaskB);
    zn::store32(b + kObjScript, 0);
    clear_flags(b, kBFlagDiving);
    set_flags(b, kBFlagDiveUsed);
    zn::store32(b + kObjY, zn::load32(b + kObjY) - kDiveDrop);
    zn::store8(g_CamModeSwitched, 1);
    // run_state runs the default state this same frame rather than the next.
    return run_state(b, default_state(b));
}

uint16_t Brunok_DiveBounce_body(uint8_t* b) {
    // It is reached grounded from Dive or DiveRelease, or in the air from AttackHit. Only a
    // grounded bounce detaches him and sets kBFlagBounced.
    if (!airborne(b)) {
        Obj_Detach(b);
        set_flags(b, kBFlagBounced);
    }
    ground_physics(b);
    put16(b + kObjSpeedY, kBounceSpeed);
    set_state(b, default_state(b));
    zn::store16(b + kObjSpeedX, 0);
    zn::store16(b + kObjAccelX, 0);
    Obj_SetAnim(b, zn::host(kRomBrunokBounceAnim));
    zn::store16(b + kObjStateDelay, 255);
    // Both dive flags are cleared, so he can dive again after the bounce. A and B are consumed so
    // presses made during the dive do nothing.
    clear_flags(b, kBFlagDiveUsed | kBFlagDiving);
    consume(b, g_PadMaskB);
    consume(b, g_PadMaskA);
    Snd_StopSong(kSndBrunokDive);
    sound(kSndBrunokBounce);
    zn::store32(g_CamShake, kRomBrunokShake);
    return frame_changed(b);
}

uint16_t Brunok_AirSpin_body(uint8_t* b) {
    // kBFlagSpinUsed allows one spin, and this routine never clears it. A refused spin falls back
    // to the default state.
    if (has_flags(b, kBFlagSpinUsed)) {
        zn::store16(b + kObjStateDelay, 0);
        set_state(b, default_state(b));
        return frame_changed(b);
    }
    // Normal gravity comes back before Player_StateAirAttack takes over. It returns 0, unlike the
    // refused path.
    put16(b + kObjAccelY, par16(b, kParGravity));
    set_flags(b, kBFlagSpinUsed);
    Obj_SetAnim(b, zn::host(kRomBrunokSpinAnim));
    sound(kSndBrunokSpin);
    set_state(b, zn::fn_value(Player_StateAirAttack));
    zn::store16(b + kObjStateDelay, 0);
    return 0;
}
