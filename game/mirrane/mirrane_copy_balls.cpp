// A Mirrane copy's ball forms: the states that make its ball companion (a
// BioBalls chain), dissolve the copy into it and form it again, send it
// along paths, set its arrangements (ring, wave, split, gather, spin), let
// it home in on a player, fire a volley of three shots from it and slam it
// onto the floor.  The chain's own work is the BioBalls class's; these
// states set its fields and call its routines.
//
// The states that follow a companion state (the volley's shots, the
// homing, the slam's fall and return, the spin's reversal) look at the
// companion again: one that has gone since (expired by something else)
// leaves them nothing to move, so they go on down the list as the states
// that find no companion do.
#include <cstdlib>

#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bigbio_part_routines.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/frame_routines.h"
#include "game/mirrane/mirrane_copies_calls.h"
#include "game/mirrane/mirrane_copy_states_data.h"
#include "game/mirrane/mirrane_copy_states_routines.h"

using namespace copies;
using namespace copy_states;

namespace {

// The companion, made now at the copy when it has none; the copy shows no
// frame meanwhile.  Null when none could be made.
uint8_t* get_companion(uint8_t* copy) {
    put32(copy + kObjScript, 0);
    show_frame(copy, kNoIndex);
    if (uint8_t* c = companion(copy)) return c;
    return spawn_object(kRomBioBalls, s32(copy + kObjX), s32(copy + kObjY));
}

// The chain laid out by `layout` around the copy's place, running its list
// and the forming animation; its balls travel to their places.
void form_around_copy(uint8_t* copy, uint8_t* c, uint32_t layout) {
    set_facing_left(c, facing_left(copy));
    BioBalls_Layout(c, zn::host(layout));
    Obj_StartScript(c + kBallsStateIndex, zn::host(kRomCompanionList));
    put32(c + kObjX, s32(copy + kObjX));
    put32(c + kObjY, s32(copy + kObjY));
}

void start_forming(uint8_t* copy, uint8_t* c) {
    Obj_SetAnim(c, zn::host(kRomFormAnim));
    put8(c + kBallsDone, 0);
    next_state(c, BioBalls_Next, kHold);
    zn::or16(c + kBallsMode, kBallsGlide);
    zn::store_addr32(copy + kCopyCompanion, c);
}

// The chain's arrangement: a ring or wave 96 px above the floor.
void arrange_above_floor(uint8_t* copy, uint8_t* c) {
    put32(c + kObjY, int32_t{m68k::sx16(m68k::sub16(s16(copy + kCopyFloor), kArrangeAboveFloor))} * 256);
    BioBalls_CollapseUnset(c);
}

// The distance from the companion to its target point (+16/+18, pixels),
// in 24.8 on each axis.
int32_t to_target_x(const uint8_t* c) { return int32_t{s16(c + kObjStartX)} * 256 - s32(c + kObjX); }
int32_t to_target_y(const uint8_t* c) { return int32_t{s16(c + kObjStartY)} * 256 - s32(c + kObjY); }

// 3/32 of a distance, the homing speed.
int16_t homing_speed(int32_t d) { return static_cast<int16_t>((d >> 3) - (d >> 5)); }
// 7/512 of a distance, the slam's acceleration.
int16_t slam_accel(int32_t d) { return static_cast<int16_t>((d >> 6) - (d >> 9)); }

void set_homing_speeds(uint8_t* c) {
    put16(c + kObjSpeedX, homing_speed(to_target_x(c)));
    put16(c + kObjSpeedY, homing_speed(to_target_y(c)));
}

// The motion steps of the frame: one, two with the two-step frame.
void frame_motion(uint8_t* c) {
    motion_step(c);
    if (zn::load8(g_TwoPlayerStep)) motion_step(c);
}

// The middle of an object's box A (top and bottom summed in 16 bits).
int16_t box_middle_sum(const uint8_t* obj) {
    return static_cast<int16_t>(m68k::add16(s16(obj + kObjBoxA + kBoxTop), s16(obj + kObjBoxA + kBoxBottom)));
}

// The volley's shift: the highest set bit of m from 7 down to 1, else 0.
int shot_shift(int16_t m) {
    for (int bit = 7; bit >= 1; --bit)
        if (m & (1 << bit)) return bit;
    return 0;
}

}  // namespace

uint16_t MirraneCopy_StateWaitCompanion_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c || BioBalls_IsFlagSet(c)) return move_on(copy);
    return next_state(copy, MirraneCopy_StateWaitCompanion);
}

// The companion forms around the tangible copy, a little above its place.
uint16_t MirraneCopy_StateBallBurst_body(uint8_t* copy) {
    uint8_t* c = get_companion(copy);
    if (!c) return next_state(copy, MirraneCopy_StateWaitCompanion);
    sound(kSndForm);
    form_around_copy(copy, c, kRomBurstLayout);
    put16(c + kBallsOffsetX, 0);
    put16(c + kBallsOffsetY, kBurstOffsetY);
    start_forming(copy, c);
    return next_state(copy, MirraneCopy_StateWaitCompanion);
}

uint16_t MirraneCopy_StateBallsAway_body(uint8_t* copy) {
    if (companion(copy)) {
        sound(kSndForm);
        expire_companion(copy);
        show_idle(copy);
    }
    return move_on(copy);
}

// The copy comes back out of its companion: tangible, the duel's focus
// again, its main list restarted and at once moved on, so that it goes on
// at the list's second entry.
uint16_t MirraneCopy_StateReform_body(uint8_t* copy) {
    if (companion(copy)) {
        sound(kSndForm);
        expire_companion(copy);
        show_idle(copy);
        zn::store_addr32(kDuelCopy, copy);
        zn::and16(copy + kObjKind, static_cast<uint16_t>(~kKindIntangible));
        zn::store_addr32(copy + kObjBodyNode, Coll_HitListAdd(copy, g_HitListEnemyBody));
        start_list(copy, kCopyCursor, own_entry(copy, kOwnMainList));
    }
    return move_on(copy);
}

// The copy turns into its companion: intangible, the companion the duel's
// focus.
uint16_t MirraneCopy_StateDissolve_body(uint8_t* copy) {
    uint8_t* c = get_companion(copy);
    if (!c) return next_state(copy, MirraneCopy_StateWaitCompanion);
    zn::store_addr32(kDuelCopy, c);
    sound(kSndForm);
    zn::or16(copy + kObjKind, kKindIntangible);
    leave_body_list(copy);
    form_around_copy(copy, c, own_entry(copy, kOwnBallLayout));
    start_forming(copy, c);
    return next_state(copy, MirraneCopy_StateWaitCompanion);
}

// The companion rolls the own table's path along the floor, the copy's x
// with it.
uint16_t MirraneCopy_StateBallsRoll_body(uint8_t* copy) {
    if (uint8_t* c = companion(copy)) {
        sound(kSndGather);
        set_facing_left(c, facing_left(copy));
        put32(copy + kObjX, s32(c + kObjX));
        BioBalls_StartPath(c, zn::host(own_entry(copy, kOwnBallLayout)), 0, 0, 0);
        put32(c + kBallsArrangement, 0);
        put32(c + kObjY, int32_t{s16(copy + kCopyFloor)} * 256);
        put8(c + kBallsDone, 0);
        next_state(c, BioBalls_PlayAnimB);
    }
    return next_state(copy, MirraneCopy_StateWaitCompanion);
}

uint16_t MirraneCopy_StateArrangeOff_body(uint8_t* copy) {
    if (uint8_t* c = companion(copy)) {
        Snd_StopSong(kSndRamp);
        put32(c + kBallsArrangement, 0);
    }
    return move_on(copy);
}

uint16_t MirraneCopy_StateRampUp_body(uint8_t* copy) {
    sound(kSndRamp);
    if (uint8_t* c = companion(copy)) zn::or16(c + kBallsMode, kBallsResize);
    return move_on(copy);
}

uint16_t MirraneCopy_StateWaitRamp_body(uint8_t* copy) {
    const uint8_t* c = companion(copy);
    if (c && (u16(c + kBallsMode) & kBallsResize)) return next_state(copy, MirraneCopy_StateWaitRamp);
    return move_on(copy);
}

// The homing's target: the middle of box A of the player nearest the
// companion.
uint16_t MirraneCopy_StateAimHoming_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return move_on(copy);
    const uint8_t* p = Player_Nearest(c);
    put16(c + kObjStartX, pixels(p + kObjX));
    put16(c + kObjStartY, static_cast<int16_t>(box_middle_sum(p) >> 1));
    return next_state(copy, MirraneCopy_StateHomingStart);
}

uint16_t MirraneCopy_StateHomingStart_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return move_on(copy);
    set_homing_speeds(c);
    zn::or16(c + kBallsMode, kBallsBoundsEachFrame);
    return next_state(copy, MirraneCopy_StateHoming);
}

// 3/32 of the distance a frame until within 2 px (|dx| + |dy| below 512);
// once a frame, whatever the frame step.
uint16_t MirraneCopy_StateHoming_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return move_on(copy);
    if (std::abs(to_target_x(c)) + std::abs(to_target_y(c)) < kHomingNear) return move_on(copy);
    set_homing_speeds(c);
    zn::add32(c + kObjX, c + kObjSpeedX);
    zn::add32(c + kObjY, c + kObjSpeedY);
    return next_state(copy, MirraneCopy_StateHoming);
}

uint16_t MirraneCopy_StateShootStart_body(uint8_t* copy) {
    if (!companion(copy)) return move_on(copy);
    put8(copy + kCopyVolley, kVolleyShots);
    return next_state(copy, MirraneCopy_StateShoot);
}

// One shot of the volley from the companion at the copy's nearest player,
// its speed the distance shifted by the top bit of the distance in 4-px
// units (4 to 8 px a frame); a shot that finds no free object still
// counts.
uint16_t MirraneCopy_StateShoot_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return move_on(copy);
    const uint8_t* p = Player_Nearest(copy);
    if (uint8_t* shot = spawn_object(kRomBioShot, s32(c + kObjX), s32(c + kObjY))) {
        const int32_t dx = s32(p + kObjX) - s32(c + kObjX);
        const int32_t dy = ((int32_t{box_middle_sum(p)} << 7) & ~0xFF) - s32(c + kObjY);
        const auto m = static_cast<int16_t>((std::abs(dx) + std::abs(dy)) >> 10);
        const int s = shot_shift(m);
        BioShot_SetMotion(shot, static_cast<int16_t>(dx >> s), static_cast<int16_t>(dy >> s), kShotFront);
    }
    sound(kSndShot);
    put8(copy + kCopyVolley, s8(copy + kCopyVolley) - 1);
    if (s8(copy + kCopyVolley) > 0) return next_state(copy, MirraneCopy_StateShoot, kVolleyGap);
    return move_on(copy);
}

// The slam: the companion keeps its place as its return point and speeds
// up toward the nearest player's x and the floor.
uint16_t MirraneCopy_StateSlamStart_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return move_on(copy);
    const uint8_t* p = Player_Nearest(c);
    put16(c + kObjStartX, pixels(c + kObjX));
    put16(c + kObjStartY, pixels(c + kObjY));
    stop_motion(c);
    put16(c + kObjAccelX, slam_accel(s32(p + kObjX) - s32(c + kObjX)));
    put16(c + kObjAccelY, slam_accel(int32_t{s16(copy + kCopyFloor)} * 256 - s32(c + kObjY)));
    return next_state(copy, MirraneCopy_StateSlamFall);
}

// The slam's impact: the camera shakes and a plain object bursts into
// hurting debris there.
void MirraneCopy_SlamImpact_body(int16_t x, int16_t y) {
    zn::store32(g_CamShake, kRomSlamShake);
    if (uint8_t* carrier = spawn_object(kRomPlainObject, int32_t{x} * 256, int32_t{y} * 256))
        Debris_BurstHurtEx(carrier, kRomSlamDebris, kDebrisCount, kDebrisDx, kDebrisDy, 0);
}

uint16_t MirraneCopy_StateSlamFall_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return move_on(copy);
    const int32_t floor = int32_t{s16(copy + kCopyFloor)} * 256;
    if (s32(c + kObjY) > floor) {
        put32(c + kObjY, floor);
        stop_motion(c);
        zn::and16(c + kBallsMode, static_cast<uint16_t>(~kBallsBoundsEachFrame));
        MirraneCopy_SlamImpact(pixels(c + kObjX), pixels(c + kObjY));
        return next_state(copy, MirraneCopy_StateSlamReturn);
    }
    frame_motion(c);
    return next_state(copy, MirraneCopy_StateSlamFall);
}

// The glide back to the return point by 1/16 of the distance a step,
// snapped onto it once within 2 px.
uint16_t MirraneCopy_StateSlamReturn_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return move_on(copy);
    const int32_t b = to_target_x(c), d = to_target_y(c);
    if (std::abs(b) + std::abs(d) >= kReturnNear) {
        for (int i = 0; i < frame_steps(); ++i) {
            put32(c + kObjX, s32(c + kObjX) + (b >> 4));
            put32(c + kObjY, s32(c + kObjY) + (d >> 4));
        }
        return frame_changed(copy);
    }
    put32(c + kObjX, int32_t{s16(c + kObjStartX)} * 256);
    put32(c + kObjY, int32_t{s16(c + kObjStartY)} * 256);
    return move_on(copy);
}

uint16_t MirraneCopy_StateOrbit_body(uint8_t* copy) {
    if (uint8_t* c = companion(copy)) {
        arrange_above_floor(copy, c);
        put32(c + kBallsArrangement, zn::fn_value(BioBalls_Orbit));
        put16(c + kBallsParamA, kOrbitRadius);
        put16(c + kBallsParamB, 0);
        put16(c + kBallsParamC, 0);
    }
    return move_on(copy);
}

uint16_t MirraneCopy_StateWave_body(uint8_t* copy) {
    if (uint8_t* c = companion(copy)) {
        arrange_above_floor(copy, c);
        put32(c + kBallsArrangement, zn::fn_value(BioBalls_Wave));
        put16(c + kBallsParamA, 0);
        put16(c + kBallsParamB, kWaveSpeed);
    }
    return move_on(copy);
}

uint16_t MirraneCopy_StateSplit_body(uint8_t* copy) {
    if (uint8_t* c = companion(copy)) {
        BioBalls_CollapseUnset(c);
        put32(c + kBallsArrangement, zn::fn_value(BioBalls_Split));
        put16(c + kBallsParamA, 0);
        put16(c + kBallsParamB, kSplitSpeed);
        put16(c + kBallsParamC, kSplitStep);
    }
    return move_on(copy);
}

// The balls gather 192 px above the companion's box centre.
uint16_t MirraneCopy_StateGather_body(uint8_t* copy) {
    if (uint8_t* c = companion(copy)) {
        put32(c + kBallsArrangement, zn::fn_value(BioBalls_Gather));
        BioBalls_UpdateBounds(c);
        const auto centre = static_cast<int16_t>(
            static_cast<int16_t>(m68k::add16(s16(c + kObjBoxA + kBoxLeft), s16(c + kObjBoxA + kBoxRight))) >> 1);
        put16(c + kBallsOffsetX, m68k::sub16(centre, pixels(c + kObjX)));
        put16(c + kBallsOffsetY, kGatherAbove);
        put8(c + kBallsDone, 0);
        next_state(c, BioBalls_WaitGather);
    }
    return next_state(copy, MirraneCopy_StateWaitCompanion);
}

uint16_t MirraneCopy_StateWaitBalls_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c || BioBalls_IsFlagSet(c)) return move_on(copy);
    return next_state(copy, MirraneCopy_StateWaitBalls);
}

// Once the turn is done the camera shakes and the chain turns back the
// other way.
uint16_t MirraneCopy_StateSpinReverse_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return move_on(copy);
    if (!BioBalls_IsFlagSet(c)) return next_state(copy, MirraneCopy_StateSpinReverse);
    zn::store32(g_CamShake, kRomSpinShake);
    put32(c + kBallsArrangement, zn::fn_value(BioBalls_Rotate));
    put16(c + kBallsParamC, m68k::neg16(s16(c + kBallsParamC)));
    next_state(c, BioBalls_WaitGather);
    return next_state(copy, MirraneCopy_StateWaitBalls);
}

// The chain turns: against the facing, 90 steps.
uint16_t MirraneCopy_StateSpin_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return move_on(copy);
    put16(c + kBallsParamC, facing_left(copy) ? kSpinStep : -kSpinStep);
    put32(c + kBallsArrangement, zn::fn_value(BioBalls_Rotate));
    put8(c + kBallsDone, 0);
    put16(c + kBallsParamB, kSpinTurns);
    next_state(c, BioBalls_WaitGather);
    return next_state(copy, MirraneCopy_StateSpinReverse);
}

// The chain sweeps the floor along its path.  Without a companion the
// state changes nothing and runs again on the next frame, as the
// cartridge's does (nothing around it expects another outcome).
uint16_t MirraneCopy_StateBallsSweep_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return frame_changed(copy);
    BioBalls_CollapseUnset(c);
    set_facing_left(c, facing_left(copy));
    BioBalls_StartPath(c, zn::host(kRomSweepPath), 0, 0, 0);
    put32(c + kBallsArrangement, 0);
    put32(c + kObjY, int32_t{s16(copy + kCopyFloor)} * 256);
    put8(c + kBallsDone, 0);
    next_state(c, BioBalls_Next);
    return next_state(copy, MirraneCopy_StateWaitCompanion);
}
