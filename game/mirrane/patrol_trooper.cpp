// The patrol trooper of the Mirrane stages: a ground enemy that walks
// between the bounds its placement gives, keeps 116 to 124 px from the
// nearest player, aims and fires through its class, and seeks the players
// when none is near.  Its ROM state list strings these states together.  A
// hit turns it to the attacker: it backs away, or, with the bound behind it
// 10 px or nearer, flashes and charges forward.
#include <cstdlib>

#include "extensions/players34.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segment_search.h"
#include "game/mirrane/mirrane_objects_calls.h"
#include "game/mirrane/mirrane_objects_data.h"
#include "game/mirrane/mirrane_objects_routines.h"
#include "runner/options/options.h"
#include "runtime/zarn2_globals.h"

using namespace kit;
using namespace mirrane_objects;

namespace {

int16_t left_bound(const uint8_t* t) { return s16(t + kPtLeft); }
int16_t right_bound(const uint8_t* t) { return s16(t + kPtRight); }
int16_t floor_y(const uint8_t* t) { return s16(t + kPtFloor); }


// The distance to the nearest player in whole pixels, as a 16-bit word.
int16_t distance_to(const uint8_t* t, const uint8_t* player) {
    return static_cast<int16_t>(std::abs(static_cast<int16_t>(pixels(t + kObjX) - pixels(player + kObjX))));
}
bool preferred(int16_t d) { return kPtNear <= d && d <= kPtFar; }

// Walking speed toward a player (negative when the player is left).
void walk_toward(uint8_t* t, const uint8_t* player) {
    face_toward(t, player);
    put16(t + kObjSpeedX, facing_left(t) ? -s16(t + kPtSpeed) : s16(t + kPtSpeed));
}

void next_listed(uint8_t* t, uint16_t delay = 0) { next_listed_state(t, kPtCursor, delay); }

// One step of the flash: every 4 frames the palette's bit 1 toggles.
void flash(uint8_t* t) {
    put16(t + kPtFlash, u16(t + kPtFlash) - 1);
    if (u16(t + kPtFlash) != 0) return;
    zn::store8(t + kObjSpriteFlags, u8(t + kObjSpriteFlags) ^ kFlashBit);
    put16(t + kPtFlash, kPtFlashEvery);
}

void set_palette(uint8_t* t, uint8_t palette) {
    zn::store8(t + kObjSpriteFlags, (u8(t + kObjSpriteFlags) & ~kPaletteBits) | palette);
}

// A hard bound puts it back; past a soft one it falls (gravity 256).
void held_at(uint8_t* t, int16_t bound, uint32_t hard) {
    if (!u8(t + hard)) {
        zn::store16(t + kObjAccelY, kPtGravity);
        return;
    }
    put32(t + kObjX, int32_t{bound} * 256);
    stop_motion_x(t);
}

}  // namespace

uint32_t PatrolTrooper_Size_body() { return kTrooperBytes; }
void PatrolTrooper_Nop_body(uint8_t*) {}
void PatrolTrooper_Nop2_body(uint8_t*) {}
void PatrolTrooper_Nop3_body() {}

void PatrolTrooper_Init_body(uint8_t* t, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomTrooperClass, kClassCreate), t, x, y, placement);
    zn::store16(t + kObjSpeedY, 0);
    zn::store16(t + kObjAccelY, 0);
    zn::store_fn32(t + kObjStateRoutine, PatrolTrooper_StateStart);
    zn::store_fn32(t + kObjNormalRoutine, PatrolTrooper_StateStart);
    zn::or16(t + kObjKind, kTrooperKind);
    zn::store32(t + kObjFrameTable, kRomTrooperFrames);
    set_palette(t, kTrooperPalette);
    copy_player_priority(t + kObjSpriteFlags);
    zn::store32(t + kPtTarget, 0);
    zn::store16(t + kPtHit, 0);

    // Bounds, speed and allowance: a negative extent makes that bound soft.
    const int16_t px = placement_word(placement, kPlaceX), py = placement_word(placement, kPlaceY);
    const int16_t le = placement_word(placement, kPlaceWord6), re = placement_word(placement, kPlaceWord8);
    zn::store8(t + kPtLeftHard, le >= 0 ? 1 : 0);
    put16(t + kPtLeft, px - (le == 0 ? kPtDefaultReach : std::abs(le)));
    zn::store8(t + kPtRightHard, re >= 0 ? 1 : 0);
    put16(t + kPtRight, px + (re == 0 ? kPtDefaultReach : std::abs(re)));
    const int16_t speed = placement_word(placement, kPlaceWord10);
    put16(t + kPtSpeed, speed == 0 ? 256 : std::abs(speed) << 8);
    put16(t + kPtAllowance, placement_word_or(placement, kPlaceWord12, kPtDefaultAllowance));
    put16(t + kPtAllowanceLeft, u16(t + kPtAllowance));

    const uint8_t* below = Seg_FindBelow(px, static_cast<int16_t>(py - kPtFloorSearch), kAnyLayer);
    const int16_t floor = below ? std::min(s16(below + kSegY1), s16(below + kSegY2)) : py;
    put16(t + kPtFloor, floor);
    put16(t + kPtFloorAbove, floor - kPtFallBand);
    put16(t + kPtDistance, kPtPreferred);
    show_pose(t, 255);
    zn::store32(t + kPtRecord, kRomTrooperRecord);
    put16(t + kObjHealth, u8(zn::host(kRomTrooperRecord) + kRecordHealth));
    Obj_StartScript(t + kPtCursor, zn::host(kRomTrooperList));
    zn::store16(t + kPtFlash, 0);
}

// Turned to the attacker and sent to its reaction before the parent's hurt
// (which may itself replace the state); then 60 frames without hits.
void PatrolTrooper_Hurt_body(uint8_t* t, uint8_t* attacker, int8_t kind, int8_t damage, int16_t hx, int16_t hy) {
    zn::or16(t + kPtHit, 1);
    set_facing_left(t, attacker && s32(attacker + kObjX) < s32(t + kObjX));
    next_state(t, PatrolTrooper_StateReact);
    call_routine(parent_routine(kRomTrooperClass, kClassTakeDamage), t, attacker, int32_t{kind}, int32_t{damage},
                 int32_t{hx}, int32_t{hy});
    zn::store16(t + kObjHitCooldown, kPtHurtTimer);
}

uint16_t PatrolTrooper_StateStart_body(uint8_t* t) { return next_state(t, PatrolTrooper_StateSettle); }

// On its floor inside the bounds it goes on with its list.  Past a hard
// bound it is put back; past a soft one it is left to fall.  Then it falls
// while within 32 px above its floor and is put on the floor (or 32 px
// above it) otherwise.
uint16_t PatrolTrooper_StateSettle_body(uint8_t* t) {
    show_pose(t, 0);
    const int16_t x = pixels(t + kObjX), y = pixels(t + kObjY);
    if (y == floor_y(t) && left_bound(t) <= x && x <= right_bound(t)) {
        next_listed(t);
        return 0;
    }
    if (x < left_bound(t)) held_at(t, left_bound(t), kPtLeftHard);
    if (x > right_bound(t)) held_at(t, right_bound(t), kPtRightHard);
    if (y > floor_y(t)) {
        put32(t + kObjY, int32_t{floor_y(t)} * 256);
        next_listed(t);
        return 0;
    }
    if (y >= floor_y(t) - kPtFallBand) {
        zn::store16(t + kObjAccelY, kPtGravity);
        return keep_state(t);
    }
    put32(t + kObjY, (int32_t{floor_y(t)} - kPtFallBand) * 256);
    next_listed(t);
    return 0;
}

uint16_t PatrolTrooper_StateStand_body(uint8_t* t) {
    animate(t, kRomTrooperStandAnim);
    stop_motion(t);
    next_listed(t, kPtStand);
    return 0;
}

uint16_t PatrolTrooper_StateApproach_body(uint8_t* t) {
    const uint8_t* player = Player_Nearest(t);
    if (preferred(distance_to(t, player))) {
        next_listed(t);
        return 0;
    }
    if (u16(t + kPtAllowanceLeft) == 0) {
        put16(t + kPtAllowanceLeft, u16(t + kPtAllowance));
        next_listed(t);
        return 0;
    }
    walk_toward(t, player);
    animate(t, kRomTrooperWalkAnim);
    return next_state(t, PatrolTrooper_StateApproachWalk);
}

// At a bound it turns back and walks on; elsewhere it stops once at the
// preferred distance.
uint16_t PatrolTrooper_StateApproachWalk_body(uint8_t* t) {
    if (turn_back_at_bound(t, kPtLeft)) return keep_state(t);
    if (preferred(distance_to(t, Player_Nearest(t)))) {
        next_listed(t);
        return 0;
    }
    return keep_state(t);
}

uint16_t PatrolTrooper_StateAim_body(uint8_t* t) {
    return aim_at_nearest(t, kRomTrooperAimAnim, PatrolTrooper_StateFire);
}

uint16_t PatrolTrooper_StateFire_body(uint8_t* t) {
    return shoot_through_class(t, kPtShotX, kPtShotY, kRomTrooperFireAnim, PatrolTrooper_StateAfterFire);
}

uint16_t PatrolTrooper_StateAfterFire_body(uint8_t* t) {
    animate(t, kRomTrooperStandAnim);
    next_listed(t, kPtStand);
    return 0;
}

// After a hit: cornered when the bound behind it is 10 px or nearer, else
// backing away; without a hit it seeks the players.
uint16_t PatrolTrooper_StateReact_body(uint8_t* t) {
    const uint8_t* player = Player_Nearest(t);
    face_toward(t, player);
    animate(t, kRomTrooperStandAnim);
    if (u16(t + kPtHit) & 1) {
        zn::and16(t + kPtHit, ~1u);
        const int16_t x = pixels(t + kObjX);
        const int16_t behind = static_cast<int16_t>(facing_left(t) ? right_bound(t) - x : x - left_bound(t));
        if (behind <= kPtCornered) {
            zn::store16(t + kObjHitCooldown, kPtCorneredTimer);
            return next_state(t, PatrolTrooper_StateCornered);
        }
        return next_state(t, PatrolTrooper_StateKnockBack);
    }
    put16(t + kObjSpeedX, facing_left(t) ? -s16(t + kPtSpeed) : s16(t + kPtSpeed));
    return next_state(t, PatrolTrooper_StateSeek);
}

// Walks on until a player in play comes within 160 px across and 50 px up
// or down, or a bound is reached.
uint16_t PatrolTrooper_StateSeek_body(uint8_t* t) {
    Obj_SetAnimIfNew(t, zn::host(kRomTrooperWalkAnim));
    const int16_t x = pixels(t + kObjX), y = pixels(t + kObjY);
    for (int n = 1; n <= opt_players; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        uint8_t* player = P34_PlayerRecord(n);
        if (!obj_in_play(player)) continue;
        if (s16(player + kObjBoxA + kBoxRight) >= x - kPtSeekX && s16(player + kObjBoxA + kBoxLeft) <= x + kPtSeekX &&
            s16(player + kObjBoxA + kBoxBottom) >= y - kPtSeekY && s16(player + kObjBoxA + kBoxTop) <= y + kPtSeekY) {
            zn::store_addr32(t + kPtTarget, player);
            next_listed(t);
            return 0;
        }
    }
    if (left_bound(t) < x && x < right_bound(t)) return keep_state(t);
    zn::store16(t + kObjCountdown, kPtSeekPause);
    animate(t, kRomTrooperStandAnim);
    return next_state(t, PatrolTrooper_StateSeekPause);
}

uint16_t PatrolTrooper_StateSeekPause_body(uint8_t* t) {
    if (u16(t + kObjCountdown) != 0) return keep_state(t);
    return next_state(t, PatrolTrooper_StateReact);
}

uint16_t PatrolTrooper_StateKnockBack_body(uint8_t* t) {
    put16(t + kObjSpeedX, facing_left(t) ? kPtRushSpeed : -kPtRushSpeed);
    animate(t, kRomTrooperWalkAnim);
    zn::store16(t + kObjCountdown, kPtRush);
    return next_state(t, PatrolTrooper_StateKnockBackEnd);
}

uint16_t PatrolTrooper_StateKnockBackEnd_body(uint8_t* t) {
    if (u16(t + kObjCountdown) != 0) return keep_state(t);
    stop_motion_x(t);
    animate(t, kRomTrooperStandAnim);
    next_listed(t);
    return 0;
}

uint16_t PatrolTrooper_StateCornered_body(uint8_t* t) {
    animate(t, kRomTrooperCorneredAnim);
    zn::store16(t + kPtFlash, kPtFlashEvery);
    zn::store16(t + kObjCountdown, kPtFlashFrames);
    return next_state(t, PatrolTrooper_StateFlash);
}

uint16_t PatrolTrooper_StateFlash_body(uint8_t* t) {
    flash(t);
    if (u16(t + kObjCountdown) != 0) return keep_state(t);
    return next_state(t, PatrolTrooper_StateCharge);
}

uint16_t PatrolTrooper_StateCharge_body(uint8_t* t) {
    put16(t + kObjSpeedX, facing_left(t) ? -kPtRushSpeed : kPtRushSpeed);
    animate(t, kRomTrooperWalkAnim);
    zn::store16(t + kObjCountdown, kPtRush);
    return next_state(t, PatrolTrooper_StateChargeEnd);
}

uint16_t PatrolTrooper_StateChargeEnd_body(uint8_t* t) {
    flash(t);
    if (u16(t + kObjCountdown) != 0) return keep_state(t);
    set_palette(t, kTrooperPalette);
    stop_motion_x(t);
    animate(t, kRomTrooperStandAnim);
    put16(t + kPtAllowanceLeft, u16(t + kPtAllowance));
    next_listed(t);
    return 0;
}
