// The frame of an object in play and its motion: the root class's update
// takes the object out of play when it has left the deactivate window,
// moves it (its motion routine, then the collision move), steps its
// animation, counts its delays down and runs its state routine, and runs
// its attached children; the root motion moves an airborne object by its
// speeds and accelerations and a rider along its chain of segments.
#include "extensions/players34.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/segment_table.h"
#include "game/kit/calls.h"
#include "game/kit/children.h"
#include "game/kit/fields.h"
#include "runtime/field_base.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using m68k::sx16;

int32_t along(const uint8_t* obj) { return static_cast<int32_t>(zn::load32(obj + kObjSegmentPos)); }
void set_along(uint8_t* obj, int32_t pos) { zn::store32(obj + kObjSegmentPos, static_cast<uint32_t>(pos)); }
uint16_t state(const uint8_t* obj) { return zn::load16(obj + kObjStateWord); }
bool freed(const uint8_t* obj) { return !(state(obj) & kStateInPlay); }
int32_t length(const uint8_t* seg) { return static_cast<int32_t>(zn::load16(seg + kSegLength)); }

// Counts a word down by the step, not below 0.
void count_down(uint8_t* p, uint16_t step) {
    const int32_t v = s16(p) - step;
    zn::store16(p, static_cast<uint32_t>(v < 0 ? 0 : v));
}

// A speed word plus an acceleration, kept within -limit..+limit.
int32_t accelerate(uint8_t* speed, int32_t accel, const uint8_t* limit) {
    int32_t v = sx16(m68k::add16(zn::load16(speed), static_cast<uint32_t>(accel)));
    const int32_t max = s16(limit);
    if (v > max) v = max;
    if (v < -max) v = -max;
    zn::store16(speed, static_cast<uint32_t>(v));
    return v;
}

// The distance a speed moves: the speed, or half of it (rounded toward
// minus infinity) while the game runs at half speed.
int32_t travel(int32_t speed) { return zn::load8(g_HalfSpeed) ? speed >> 1 : speed; }

bool moves(int32_t speed, const uint8_t* threshold) { return (speed < 0 ? -speed : speed) > s16(threshold); }

// Off the chain's end: the speed along it becomes an x/y speed and the
// object is airborne and detached.
void run_off(uint8_t* obj) {
    Seg_Leave(obj);
    Obj_Detach(obj);
}

void move_airborne(uint8_t* obj) {
    const int32_t vx = accelerate(obj + kObjSpeedX, s16(obj + kObjAccelX), obj + kObjMaxSpeedX);
    if (moves(vx, obj + kObjMinMoveX)) zn::store32(obj + kObjX, zn::load32(obj + kObjX) + static_cast<uint32_t>(travel(vx)));
    const int32_t vy = accelerate(obj + kObjSpeedY, s16(obj + kObjAccelY), obj + kObjMaxSpeedY);
    if (moves(vy, obj + kObjMinMoveY)) zn::store32(obj + kObjY, zn::load32(obj + kObjY) + static_cast<uint32_t>(travel(vy)));
}

// A rider without a segment reads the segment's fields through the null
// reference, from the cartridge's first bytes, as the 68000 did.
void move_riding(uint8_t* obj) {
    uint8_t* seg = zn::field_base(zn::load32(obj + kObjSegment));
    int32_t accel = s16(obj + kObjAccelX);
    if (const uint32_t hook = zn::load32(g_SegTypeHooks + 4 * zn::load8(seg + kSegType))) {
        const int32_t answer = sx16(call_routine(hook, kSegEventAccel, seg, obj, 0u) & 0xFFFF);
        if (answer < 0) accel = answer;
    }
    const int32_t v = accelerate(obj + kObjSpeedX, accel, obj + kObjMaxSpeedX);
    const int32_t before = along(obj);
    if (zn::load16(seg + kSegAlwaysAdvance) != 0 || moves(v, obj + kObjMinMoveX)) set_along(obj, before + travel(v));
    if (!(state(obj) & kStateAttached) && along(obj) == before) return;
    if (zn::load8(g_SegFlag38C4)) {
        if (along(obj) < 0) set_along(obj, 0);
        if (along(obj) > length(seg) * 256) {
            set_along(obj, length(seg) * 256 - kChainEndHold);
            zn::or16(obj + kObjStateWord, kStateChainEnd);
        }
    }
    while (along(obj) < 0) {
        const uint8_t prev = zn::load8(seg + kSegPrev);
        if (prev == kNoIndex) return run_off(obj);
        seg = seg::at(prev);
        zn::store_addr32(obj + kObjSegment, seg);
        set_along(obj, along(obj) + length(seg) * 256);
    }
    if (airborne(obj)) return;
    while ((along(obj) >> 8) > length(seg)) {
        const uint8_t next = zn::load8(seg + kSegNext);
        if (next == kNoIndex) return run_off(obj);
        set_along(obj, along(obj) - length(seg) * 256);
        seg = seg::at(next);
        zn::store_addr32(obj + kObjSegment, seg);
    }
    if (!airborne(obj)) Seg_PlaceRider(obj);
}

// Whether the point `distance` pixels ahead of the object's edge lies past
// the end of its whole chain, facing `backward` (toward the start) or not.
uint8_t at_end(const uint8_t* obj, int32_t distance, bool backward) {
    const uint8_t* seg = zn::load_ptr(obj + kObjSegment);
    if (!seg) return 0;
    const int32_t half = (s16(obj + kObjBoxA + kBoxRight) - s16(obj + kObjBoxA + kBoxLeft)) >> 1;
    const int32_t p = along(obj) >> 8;
    if (backward) {
        if (p - distance - half >= 0) return 0;
        return zn::load8(seg + kSegPrev) == kNoIndex;
    }
    if (distance + half + p < length(seg)) return 0;
    return zn::load8(seg + kSegNext) == kNoIndex;
}

}  // namespace

void Obj_Update_body(uint8_t* obj) {
    if (answered(call_routine(class_routine(obj, kClassDeactivateTest), obj))) {
        call_routine(class_routine(obj, kClassDeactivate), obj);
        if (s16(obj + kObjHealth) <= 0) call_routine(class_routine(obj, kClassExpire), obj);
        if (freed(obj)) return;
    }
    const uint16_t step = frame_steps();
    const uint32_t x0 = zn::load32(obj + kObjX), y0 = zn::load32(obj + kObjY);
    if (!airborne(obj)) {
        const uint8_t* seg = zn::load_ptr(obj + kObjSegment);
        if ((state(obj) & kStateAttached) || (zn::load8(seg + kSegFlags) & kSegRidersPlaced)) Seg_PlaceRider(obj);
    }
    const uint16_t kind = zn::load16(obj + kObjKind);
    if (!(kind & kKindNoMotion)) {
        if ((state(obj) & kObjCarried) != kObjCarried) call_routine(class_routine(obj, kClassMotion), obj, step);
        const bool moving = zn::load16(obj + kObjSpeedX) != 0 || (airborne(obj) && zn::load16(obj + kObjSpeedY) != 0);
        if (!(kind & kKindNoMapCollision) && moving) {
            zn::store8(obj + kObjCollisionMark, kNoIndex);
            if (zn::load32(obj + kObjX) != x0 || zn::load32(obj + kObjY) != y0) Obj_UpdateBoxA(obj);
            const uint8_t layer = zn::load8(obj + kObjLayer);
            Coll_MoveObject(obj);
            if (zn::load8(obj + kObjLayer) != layer)
                Draw_SetLayer(zn::load16(obj + kObjDrawNode), zn::load8(obj + kObjSpriteFlags) & 4,
                              zn::load8(obj + kObjLayer), zn::load16(obj + kObjKind) & kKindDrawKey);
        }
    }
    if (!(state(obj) & kStateNoAnim)) {
        const uint32_t dx = zn::load32(obj + kObjX) - x0, dy = zn::load32(obj + kObjY) - y0;
        if (Obj_StepAnimSpeed(obj, static_cast<int16_t>(step), static_cast<int16_t>(dx & 0xFFFF),
                              static_cast<int16_t>(dy & 0xFFFF)))
            zn::or16(obj + kObjStateWord, kStateRedoBoxes);
    }
    if (!(state(obj) & kStateFrozen)) {
        if (s16(obj + kObjCountdown) > 0) count_down(obj + kObjCountdown, step);
        const int32_t delay = s16(obj + kObjStateDelay);
        if (delay <= 0) {
            call_routine(zn::load32(obj + kObjStateRoutine), obj);
            if (freed(obj)) return;
        } else if (delay < 255) {
            count_down(obj + kObjStateDelay, step);
        }
    }
    if (state(obj) & kStateStopUpdate) return;
    if (zn::load32(obj + kObjX) != x0 || zn::load32(obj + kObjY) != y0) zn::or16(obj + kObjStateWord, kStateRedoBoxes);
    if (state(obj) & kStateRedoBoxes) {
        Obj_UpdateBoxes(obj);
        zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateRedoBoxes));
    }
    update_children(obj);
    if (s16(obj + kObjHitCooldown) > 0) count_down(obj + kObjHitCooldown, step);
}

void Obj_MoveStep_body(uint8_t* obj, uint16_t) {
    const int passes = frame_steps();
    for (int pass = 0; pass < passes; ++pass) {
        zn::and16(obj + kObjStateWord, 0xFE7F);
        zn::copy16(obj + kObjLastSpeedX, obj + kObjSpeedX);
        zn::copy16(obj + kObjLastSpeedY, obj + kObjSpeedY);
        if (airborne(obj)) {
            move_airborne(obj);
        } else {
            move_riding(obj);
        }
    }
}

uint8_t Seg_AtEndAhead_body(uint8_t* obj, int16_t distance) {
    return at_end(obj, distance, zn::load8(obj + kObjSpriteFlags) & kFlagFlipX);
}

uint8_t Seg_AtEndMoving_body(uint8_t* obj, int16_t distance) {
    return at_end(obj, distance, s16(obj + kObjSpeedX) < 0);
}
