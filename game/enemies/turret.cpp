// The turret: a stationary gun.  It picks the nearest player in play,
// watches whether that player comes within 200 px to either side and 60 px
// above or below on the side it faces, then opens, fires a burst of
// charging gauss bullets from its muzzle, shuts and rests before it looks
// again.  Its frames are shown through the class's frame routine.
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/enemies/flyskrith_calls.h"
#include "game/enemies/flyskrith_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"

using namespace fsk;
using namespace kit;

namespace {

// A count word of the placement, or its default when 0.
uint16_t count_or(const uint8_t* record, uint32_t offset, uint16_t fallback) {
    const uint16_t v = static_cast<uint16_t>(placement_word(record, offset));
    return v ? v : fallback;
}

}  // namespace

uint32_t Turret_Size_body() { return kTurretBytes; }
void Turret_Empty_body(uint8_t*) {}
void Turret_EmptyA_body() {}
void Turret_EmptyB_body() {}

void Turret_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomTurret, kClassCreate), obj, x, y, record);
    zn::store16(obj + kObjSpeedY, 0);
    zn::store16(obj + kObjAccelY, 0);
    zn::store32(obj + kTurHitRecord, kRomTurretHit);
    zn::store16(obj + kObjHealth, zn::load8(zn::host(kRomTurretHit) + kTurretHitHealth));
    zn::store_fn32(obj + kObjStateRoutine, Turret_StateStart);
    zn::store_fn32(obj + kObjNormalRoutine, Turret_StateStart);
    zn::or16(obj + kObjKind, kTurKind);
    zn::store32(obj + kObjFrameTable, kRomTurretFrames);
    zn::or8(obj + kObjSpriteFlags, kTurPalette);
    // Without a placement record every word reads 0: facing left, defaults.
    set_facing_left(obj, placement_word(record, kTurPlaceFacing) == 0);
    zn::store16(obj + kTurRest, count_or(record, kTurPlaceRest, kTurDefaultRest));
    zn::store16(obj + kTurShots, count_or(record, kTurPlaceShots, kTurDefaultShots));
    zn::store16(obj + kTurGap, count_or(record, kTurPlaceGap, kTurDefaultGap));
    zn::store8(obj + kTurTurns, placement_word(record, kTurPlaceTurns) ? 1 : 0);
    zn::store32(obj + kTurTarget, 0);
    zn::store16(obj + kTurHold, 0);
    zn::store16(obj + kTurShotsLeft, zn::load16(obj + kTurShots));
}

// Harmful debris from the turret's table, placed by box A's top.
void Turret_Burst_body(uint8_t* obj, uint32_t, uint32_t) {
    Debris_BurstHurt(obj, kRomTurretDebris, 0, 0,
                     static_cast<int16_t>(s16(obj + kObjBoxA + kBoxTop) - pixel_y(obj)));
}

void Turret_StateStart_body(uint8_t* obj) {
    zn::or16(obj + kObjStateWord, kStateRedoBoxes);
    next_state(obj, Turret_StateIdle);
}

void Turret_StateIdle_body(uint8_t* obj) {
    show_frame(obj, kTurFrameClosed);
    next_state(obj, Turret_StatePick);
}

uint16_t Turret_StatePick_body(uint8_t* obj) {
    uint8_t* player = Player_NearestActive(obj);
    zn::store_addr32(obj + kTurTarget, player);
    if (!player) return 0;
    zn::store16(obj + kObjCountdown, kTurLookFrames);
    return next_state(obj, Turret_StateWatch);
}

// Sighted: the turret's box-A centre lies within the player's box A widened
// by 200 px to each side and 60 px up and down, and the player is strictly
// in front of it.  Otherwise it may turn toward the player and, once the
// look has run out, picks again.
uint16_t Turret_StateWatch_body(uint8_t* obj) {
    const uint8_t* player = zn::load_ptr(obj + kTurTarget);
    const uint8_t* own = obj + kObjBoxA;
    const uint8_t* box = player + kObjBoxA;
    const int16_t cx = static_cast<int16_t>((s16(own + kBoxLeft) + s16(own + kBoxRight)) >> 1);
    const int16_t cy = static_cast<int16_t>((s16(own + kBoxTop) + s16(own + kBoxBottom)) >> 1);
    const bool sighted = s16(box + kBoxLeft) - kTurSightX <= cx && cx <= s16(box + kBoxRight) + kTurSightX &&
                         s16(box + kBoxTop) - kTurSightY <= cy && cy <= s16(box + kBoxBottom) + kTurSightY;
    const int32_t px = s32(player + kObjX), x = s32(obj + kObjX);
    const bool in_front = facing_left(obj) ? px < x : px > x;
    if (sighted && in_front) return next_state(obj, Turret_StateOpen);
    if (zn::load8(obj + kTurTurns)) face_toward(obj, player);
    if (zn::load16(obj + kObjCountdown)) return 0;
    return next_state(obj, Turret_StatePick);
}

void Turret_StateOpen_body(uint8_t* obj) {
    Obj_SetAnimIfNew(obj, zn::host(kRomTurretOpen));
    next_state(obj, Turret_StateArm, kTurAnimWait);
}

void Turret_StateArm_body(uint8_t* obj) {
    zn::store16(obj + kTurShotsLeft, zn::load16(obj + kTurShots));
    next_state(obj, Turret_StateHold, kTurAimFrames);
}

// Held before the burst while bit 0 of the hold word is set from outside.
uint16_t Turret_StateHold_body(uint8_t* obj) {
    if (zn::load16(obj + kTurHold) & kTurHoldFire) return 0;
    return next_state(obj, Turret_StateAimPose);
}

void Turret_StateAimPose_body(uint8_t* obj) {
    show_frame(obj, kTurFrameAim);
    next_state(obj, Turret_StateFire, kTurAimFrames);
}

// One charging bullet from the muzzle, 30 px ahead and 27 px up (down when
// mounted upside down); then the next shot's aim pose, or the shutting.
void Turret_StateFire_body(uint8_t* obj) {
    show_frame(obj, kTurFrameFire);
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags);
    const int16_t h = (flags & kFsFacingLeft) ? -kTurMuzzleX : kTurMuzzleX;
    const int16_t v = (flags & kTurFlipY) ? kTurMuzzleY : -kTurMuzzleY;
    uint16_t bullet = kTurBullet;
    if (flags & kFsFacingLeft) bullet |= kTurBulletLeft;
    if (flags & kFsPriority) bullet |= kTurBulletPriority;
    Gauss_Fire(s32(obj + kObjX) + h * 256, s32(obj + kObjY) + v * 256, nullptr, h, v, bullet);
    sound(kTurShotSound);
    const int16_t left = static_cast<int16_t>(s16(obj + kTurShotsLeft) - 1);
    put16(obj + kTurShotsLeft, left);
    if (left > 0) {
        const int16_t gap = s16(obj + kTurGap);
        if (gap == kTurNone) {
            next_state(obj, Turret_StateAimPose);
            Turret_StateAimPose(obj);
        } else {
            next_state(obj, Turret_StateAimPose, static_cast<uint16_t>(gap));
        }
        return;
    }
    next_state(obj, Turret_StateShut, kTurLastShotFrames);
}

void Turret_StateShut_body(uint8_t* obj) {
    Obj_SetAnimIfNew(obj, zn::host(kRomTurretShut));
    next_state(obj, Turret_StateRest, kTurAnimWait);
}

// Closed for the rest; without one the cycle starts again at once.
void Turret_StateRest_body(uint8_t* obj) {
    show_frame(obj, kTurFrameClosed);
    const int16_t rest = s16(obj + kTurRest);
    if (rest == kTurNone) {
        next_state(obj, Turret_StateIdle);
        Turret_StateIdle(obj);
        return;
    }
    next_state(obj, Turret_StateIdle, static_cast<uint16_t>(rest));
}
