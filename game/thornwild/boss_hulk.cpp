// BossHulk, the first form of the Thornwild A4 boss: it enters at the
// view's left edge, walks to the middle and runs its list of walks toward
// the nearest player, throws and pauses, bobbing on a cartridge table.
// Each hit knocks it back; it drifts back to its height and starts the
// interrupted listed state again.  Its last hit takes it off the hit
// lists: it explodes, falls, bounces twice with a camera shake at each
// landing, releases BossLeaper at its place and bursts a second later.
#include <algorithm>
#include <cstdlib>

#include "game/enemies/containers_data.h"
#include "game/enemies/containers_routines.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/a4_calls.h"
#include "game/thornwild/a4_forms_data.h"
#include "game/thornwild/a4_forms_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"

using namespace kit;
using namespace thornwild;
using namespace a4_forms;

namespace {

// The sign of a word: -1, 0 or 1.
int sign(int16_t v) { return (v > 0) - (v < 0); }

// Knocked or drifting: the acceleration against a moving axis.
void brake_against(uint8_t* hulk, uint32_t speed, uint32_t accel) {
    const int s = sign(s16(hulk + speed));
    if (s) put16(hulk + accel, -s * kKnockBrake);
}

// One landing of the fall: it waits until the base height reaches the
// floor, shakes the camera and bounces with the landing's speeds.
uint16_t land(uint8_t* hulk, const Landing& landing, uint16_t (*then)(uint8_t*)) {
    if (s32(hulk + kHulkBaseY) < kHulkFloor) return keep_state(hulk);
    put32(hulk + kHulkBaseY, kHulkFloor);
    put32(g_CamShake, kRomHulkShake);
    if (landing.speed_y == 0) stop_motion_x(hulk);
    put16(hulk + kObjSpeedY, landing.speed_y);
    put16(hulk + kObjAccelY, landing.gravity);
    return next_state(hulk, then);
}

// One look at the explosion script: the next entry's explosion once the
// last one's wait is over; the script starts again after its end.
void blast_pass(uint8_t* hulk) {
    const uint8_t* entry = zn::load_ptr(hulk + kHulkBlasts);
    if (!entry) return;
    if (s16(entry) >= kBlastsEnd) {
        put32(hulk + kHulkBlasts, kRomHulkBlasts);
        return;
    }
    if (s16(hulk + kObjCountdown) > 0) return;
    Explosion_Spawn(s32(hulk + kObjX) + s16(entry) * 256, s32(hulk + kObjY) + s16(entry + 2) * 256,
                    u8(hulk + kObjSpriteFlags) & kSpriteDrawKey);
    zn::add32(hulk + kHulkBlasts, kBlastBytes);
    put16(hulk + kObjCountdown, kBlastWait);
}

}  // namespace

uint32_t BossHulk_Size_body() { return kHulkBytes; }
void BossHulk_Nop_body() {}

// At the view's left edge at height 240, on its list, with its colours,
// song and bob, and the camera's focus from now on.
void BossHulk_Init_body(uint8_t* hulk, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomHulkClass, kClassCreate), hulk, x, y, placement);
    zn::copy32(hulk + kFormShared, kA4SharedRecord);
    put16(hulk + kObjHealth, u8(zn::load_ptr(kA4SharedRecord) + kA4SharedHealth));
    put16(hulk + kObjHealth, kHulkHealth);
    put32(hulk + kObjFrameTable, kRomHulkFrames);
    zn::or8(hulk + kObjSpriteFlags, kHulkPalette);
    put16(hulk + kHulkArenaLeft, kHulkArena[0]);
    put16(hulk + kHulkArenaRight, kHulkArena[1]);
    put16(hulk + kHulkLowest, kHulkArena[2]);
    put16(hulk + kHulkHighest, kHulkArena[3]);
    Obj_StartScript(hulk + kHulkCursor, zn::host(kRomHulkList));
    zn::store_fn32(hulk + kObjNormalRoutine, BossHulk_Enter);
    zn::store_fn32(hulk + kObjStateRoutine, BossHulk_Enter);
    zn::or16(hulk + kObjKind, kKindNoMapCollision);
    zn::or16(hulk + kObjKind, kKindAlwaysInPlay);
    stop_motion(hulk);
    const int16_t camera = s16(g_CameraX);
    put16(hulk + kObjStartX, camera - kHulkStartBack);
    put16(hulk + kObjStartY, kHulkHeight);
    put32(hulk + kObjX, int32_t{camera} * 256);
    put32(hulk + kHulkBaseY, kHulkBaseStart);
    zn::copy32(hulk + kObjY, hulk + kHulkBaseY);
    show_frame(hulk, 0);
    Obj_UpdateBoxes(hulk);
    load_line3_colours(kRomHulkColours);
    put32(hulk + kHulkBlasts, 0);
    sound(kHulkSong);
    zn::store_addr32(kA4FocusCreature, hulk);
    put32(hulk + kHulkBob, kRomHulkBob);
}

// The parent's frame, then the explosion script (looked at twice a frame
// in two-step frames).  A burst leaves a debris cluster in the slot, whose
// fields are not the form's: the script is not looked at then.
void BossHulk_Update_body(uint8_t* hulk) {
    call_routine(parent_routine(kRomHulkClass, kClassUpdate), hulk);
    const uint16_t state = u16(hulk + kObjStateWord);
    if (!(state & kStateInPlay) || (state & kStateStopUpdate)) return;
    for (int pass = 0; pass < frame_steps(); ++pass) blast_pass(hulk);
}

// The motion from the base height (last frame's bob dropped), the arena
// limits on x and on the base height, then the bob on top.
void BossHulk_Move_body(uint8_t* hulk, int16_t steps) {
    zn::copy32(hulk + kObjY, hulk + kHulkBaseY);
    for (int i = 0; i < std::max<int>(steps, 1); ++i) motion_step(hulk);
    zn::copy32(hulk + kHulkBaseY, hulk + kObjY);

    keep_x_within(hulk, s16(hulk + kHulkArenaLeft), s16(hulk + kHulkArenaRight));
    const int16_t base = pixels(hulk + kHulkBaseY);
    const int16_t highest = s16(hulk + kHulkHighest), lowest = s16(hulk + kHulkLowest);
    if (base < highest || base > lowest) {
        put32(hulk + kHulkBaseY, int32_t{base < highest ? highest : lowest} * 256);
        put16(hulk + kObjSpeedY, 0);
        put16(hulk + kObjAccelY, 0);
    }
    zn::copy32(hulk + kObjY, hulk + kHulkBaseY);
    if (!u32(hulk + kHulkBob)) return;
    if (s16(zn::load_ptr(hulk + kHulkBob)) >= kBobEnd) put32(hulk + kHulkBob, kRomHulkBob);
    zn::add32(hulk + kObjY, int32_t{s16(zn::load_ptr(hulk + kHulkBob) + 2)});
    zn::add32(hulk + kHulkBob, kBobBytes);
}

// A hit while it has health: knocked back through the class's reaction;
// the last one stops it hurting and being hurt and starts the collapse.
void BossHulk_Hurt_body(uint8_t* hulk, uint8_t*, int8_t direction, int8_t damage) {
    if (damage <= 0 || s16(hulk + kObjHealth) <= 0) return;
    const auto health = static_cast<int16_t>(s16(hulk + kObjHealth) - damage);
    put16(hulk + kObjHealth, health);
    put16(hulk + kObjHitCooldown, kHulkHurtTime);
    if (health > 0) {
        call_routine(class_routine(hulk, kHulkSlotHitReact), hulk, int32_t{damage}, int32_t{direction});
        return;
    }
    put16(hulk + kObjHitCooldown, kHulkGone);
    next_state(hulk, BossHulk_Collapse);
    leave_enemy_hit_lists(hulk);
    put32(hulk + kHulkBob, 0);
}

// Knocked away from the hit's side, braked against the knock.
void BossHulk_HitReact_body(uint8_t* hulk, int8_t, int8_t direction) {
    next_state(hulk, BossHulk_KnockStart);
    switch (direction) {
    case kKnockLeft: put16(hulk + kObjSpeedX, -kKnockSpeed); break;
    case kKnockRight: put16(hulk + kObjSpeedX, kKnockSpeed); break;
    case kKnockDown: put16(hulk + kObjSpeedY, kKnockSpeed); break;
    case kKnockUp: put16(hulk + kObjSpeedY, -kKnockSpeed); break;
    default: break;
    }
    brake_against(hulk, kObjSpeedX, kObjAccelX);
    brake_against(hulk, kObjSpeedY, kObjAccelY);
}

// --- Knockback --------------------------------------------------------------------------------

uint16_t BossHulk_KnockStart_body(uint8_t* hulk) {
    put8(hulk + kHulkKnockBudget, kKnockFrames);
    return next_state(hulk, BossHulk_KnockSlide);
}

// The slide lasts while the budget lasts and the brake has not turned
// either axis round (speed and acceleration of one sign).
uint16_t BossHulk_KnockSlide_body(uint8_t* hulk) {
    const auto turned = [hulk](uint32_t speed, uint32_t accel) {
        const int s = sign(s16(hulk + speed));
        return s != 0 && s == sign(s16(hulk + accel));
    };
    if (u8(hulk + kHulkKnockBudget) != 0 && !turned(kObjSpeedX, kObjAccelX) && !turned(kObjSpeedY, kObjAccelY)) {
        zn::sub8(hulk + kHulkKnockBudget, frame_steps());
        return keep_state(hulk);
    }
    put16(hulk + kObjAccelX, 0);
    put16(hulk + kObjAccelY, 0);
    return next_state(hulk, BossHulk_ReturnHeight);
}

// Back to within 10 px of its height, then the listed state the hit
// interrupted starts again (the list's step is not advanced).
void BossHulk_ReturnHeight_body(uint8_t* hulk) {
    const int16_t base = pixels(hulk + kHulkBaseY), height = s16(hulk + kObjStartY);
    if (std::abs(base - height) >= kHeightReach) {
        put16(hulk + kObjSpeedY, base < height ? kHulkDrift : -kHulkDrift);
        keep_state(hulk);
        return;
    }
    put32(hulk + kHulkBaseY, int32_t{height} * 256);
    stop_motion(hulk);
    if (const uint32_t list = u32(hulk + kHulkCursor + 2))
        set_state(hulk, list_entry(list, u16(hulk + kHulkCursor)));
    else
        zn::copy32(hulk + kObjStateRoutine, hulk + kObjNormalRoutine);
}

// --- Collapse ---------------------------------------------------------------------------------

uint16_t BossHulk_Collapse_body(uint8_t* hulk) {
    put32(hulk + kHulkBlasts, kRomHulkBlasts);
    put16(hulk + kObjSpeedY, kFallSpeed);
    put16(hulk + kObjAccelY, kFallSpeed);
    return next_state(hulk, BossHulk_Land1);
}

uint16_t BossHulk_Land1_body(uint8_t* hulk) { return land(hulk, kLandings[0], BossHulk_Land2); }
uint16_t BossHulk_Land2_body(uint8_t* hulk) { return land(hulk, kLandings[1], BossHulk_Land3); }
uint16_t BossHulk_Land3_body(uint8_t* hulk) { return land(hulk, kLandings[2], BossHulk_Release); }

// The second form at its place with its facing; the first stays a second
// longer before it bursts.
uint16_t BossHulk_Release_body(uint8_t* hulk) {
    release_next_form(hulk, kRomLeaperClass);
    return next_state(hulk, BossHulk_Burst, kReleaseWait);
}

void BossHulk_Burst_body(uint8_t* hulk) { Debris_BurstPattern(hulk, kHulkBurst); }

// --- Entering and the listed states -----------------------------------------------------------

// Walks to within 10 px of the view's middle, then starts its list.
uint16_t BossHulk_Enter_body(uint8_t* hulk) {
    const int16_t x = pixels(hulk + kObjX);
    const auto target = static_cast<int16_t>(s16(g_CameraX) + kViewCentre);
    if (std::abs(target - x) < kHeightReach) {
        stop_motion(hulk);
        put16(hulk + kHulkCursor, 0);
        first_listed_state(hulk, kHulkCursor);
        return frame_changed(hulk);
    }
    put16(hulk + kObjSpeedX, x >= target ? -kHulkDrift : kHulkDrift);
    put32(hulk + kHulkBaseY, kHulkBaseStart);
    return keep_state(hulk);
}

// An object thrown from 19 px up, 4 px to its side.
void BossHulk_Throw_body(uint8_t* hulk) {
    const bool left = facing_left(hulk);
    const int32_t x = s32(hulk + kObjX) + (left ? kThrowX : -kThrowX);
    if (uint8_t* thrown = spawn_object(kRomThrownObjectClass, x, s32(hulk + kObjY) - kThrowY))
        ThrownBomb_SetAngle(thrown, hulk, left ? kThrowLeft : kThrowRight);
    next_listed_state(hulk, kHulkCursor, kThrowWait);
}

void BossHulk_Pause60_body(uint8_t* hulk) { next_listed_state(hulk, kHulkCursor, 60); }
void BossHulk_Pause20_body(uint8_t* hulk) { next_listed_state(hulk, kHulkCursor, 20); }

// Walks until the point 4 px ahead of it is within 10 px of the nearest
// player, facing the way it walks.
uint16_t BossHulk_WalkToPlayer_body(uint8_t* hulk) {
    const auto from = static_cast<int16_t>(pixels(hulk + kObjX) + (facing_left(hulk) ? kWalkAim : -kWalkAim));
    const int16_t player = pixels(Player_Nearest(hulk) + kObjX);
    if (std::abs(from - player) >= kHeightReach) {
        const bool rightward = from < player;
        put16(hulk + kObjSpeedX, rightward ? kHulkDrift : -kHulkDrift);
        set_facing_left(hulk, !rightward);
        put32(hulk + kHulkBaseY, kHulkBaseStart);
        return keep_state(hulk);
    }
    stop_motion(hulk);
    next_listed_state(hulk, kHulkCursor);
    return frame_changed(hulk);
}
