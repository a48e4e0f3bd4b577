// The explosion pool: ten small blasts shared by the whole game.  Enemies,
// bosses, bombs, doors, the characters' attacks and stage code start one at
// a world position; each lives in a slot of g_Explosions and is driven by an
// engine timer of its own, which animates its five frames, draws it as one
// 4 x 4-cell hardware sprite while it is in view and, for a harmful one,
// hurts every enemy and player body its 32-pixel square touches.
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

uint8_t* slot_at(uint32_t n) { return g_Explosions + kExplosionBytes * n; }

}  // namespace

// Before every scene: all slots free and harmless.  The timers are left to
// the level load, which rebuilds the timer list.
void Explosion_ResetPool_body() {
    for (uint32_t n = 0; n < kExplosionCount; ++n) {
        zn::store32(slot_at(n) + kExplTimer, 0);
        zn::store16(slot_at(n) + kExplKind, 0);
    }
}

// The first free slot, centred on (x, y), its timer started and the blast
// heard; null when every slot is busy or the engine has no free timer (the
// slot then stays free and nothing is heard).
uint8_t* Explosion_Start_body(int32_t x, int32_t y, uint8_t front, uint16_t kind) {
    uint8_t* slot = nullptr;
    for (uint32_t n = 0; n < kExplosionCount && !slot; ++n)
        if (zn::load32(slot_at(n) + kExplTimer) == 0) slot = slot_at(n);
    if (!slot) return nullptr;
    zn::store16(slot + kExplLeft, static_cast<uint32_t>((x >> 8) - 16));
    zn::store16(slot + kExplTop, static_cast<uint32_t>((y >> 8) - 16));
    zn::store16(slot + kExplKind, kind);
    zn::store8(slot + kExplTicks, kExplFrameTicks);
    zn::store8(slot + kExplFrame, 0);
    zn::store16(slot + kExplAttr, zn::load16(g_FxTileBase) | (front ? kExplAttrFront : kExplAttrBack));
    zn::RoutineCell step = routine_cell(zn::fn_value(Explosion_Step));
    uint8_t* timer = Timer_Add(&step, 1, slot, 1);
    zn::store_addr32(slot + kExplTimer, timer);
    if (!timer) return nullptr;
    Timer_Start(timer);
    sound(kExplosionSong);
    return slot;
}

uint8_t Explosion_Spawn_body(int32_t x, int32_t y, uint8_t front) {
    return Explosion_Start(x, y, front, 0) != nullptr ? 1 : 0;
}

namespace {

// A started explosion whose first step waits `delay` timer passes: the
// countdown word of its timer replaces the start state.  The sound has
// already played.
uint8_t* delayed(uint8_t* slot, uint16_t delay) {
    if (!slot || zn::load32(slot + kExplTimer) == 0) return nullptr;
    zn::store16(zn::load_ptr(slot + kExplTimer) + kTimerState, delay);
    return slot;
}

}  // namespace

uint8_t* Explosion_SpawnDelayed_body(int32_t x, int32_t y, uint8_t front, uint16_t delay) {
    return delayed(Explosion_Start(x, y, front, 0), delay);
}

uint8_t* Explosion_SpawnKindDelayed_body(int32_t x, int32_t y, uint8_t front, uint16_t delay, uint16_t kind) {
    return delayed(Explosion_Start(x, y, front, kind), delay);
}

void Explosion_Free_body(uint8_t* slot) {
    if (zn::load32(slot + kExplTimer) != 0) Timer_Remove(zn::load_ptr(slot + kExplTimer));
    zn::store32(slot + kExplTimer, 0);
}

// The per-hit routine of a harmful explosion: the object's class hurt
// routine with no attacker, kind 4 and strength 4, at the square's corner.
uint32_t Explosion_HurtObject_body(uint8_t* obj, int16_t left, int16_t top) {
    return call_routine(class_routine(obj, kClassTakeDamage), obj, uint32_t{0}, int32_t{kHitKindBlast},
                        int32_t{kExplStrength}, left, top);
}

// A box against one hit list: every object whose box B touches it (edges
// included) and, unless `any`, whose hurt timer is not running, is handed
// to the routine; a routine that answers true ends the walk.  1 when
// something was hit.
uint8_t Explosion_BoxInList_body(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* node,
                                 zn::RoutineCell* routine, uint8_t any) {
    uint8_t hit = 0;
    const uint32_t per_hit = zn::load32(routine->bytes);
    for (; node; node = zn::load_ptr(node + kHitNext)) {
        uint8_t* obj = zn::load_ptr(node + kHitObject);
        uint8_t* box = obj + kObjBoxB;
        if (s16(box + kBoxRight) < left || right < s16(box + kBoxLeft) ||
            s16(box + kBoxBottom) < top || bottom < s16(box + kBoxTop))
            continue;
        if (!any && zn::load16(obj + kObjHitCooldown) != 0) continue;
        hit = 1;
        if (answered(call_routine(per_hit, obj, left, top))) break;
    }
    return hit;
}

// One timer pass of an explosion: the next frame after four passes (the
// slot is freed after frame 4), the sprite while in view, the harm on
// every pass, and the countdown (two passes at once with the two-player
// step).
void Explosion_Step_body(uint8_t* slot) {
    if (static_cast<int8_t>(zn::load8(slot + kExplTicks)) < 1) {
        zn::store8(slot + kExplTicks, kExplFrameTicks);
        const uint32_t frame = zn::load8(slot + kExplFrame) + 1;
        zn::store8(slot + kExplFrame, frame);
        if ((frame & 0xFF) >= kExplFrames) {
            Explosion_Free(slot);
            return;
        }
        zn::store16(slot + kExplAttr,
                    (zn::load16(slot + kExplAttr) & kExplAttrHigh) | (zn::load16(g_FxTileBase) + 16 * frame));
    }
    const int16_t left = s16(slot + kExplLeft);
    const int16_t top = s16(slot + kExplTop);
    const auto sx = static_cast<int16_t>(left - s16(g_CameraX));
    const auto sy = static_cast<int16_t>(top - s16(g_CameraY));
    if (-32 - ws_left_extent() < sx && sx < 320 + ws_right_extent() && static_cast<uint16_t>(sy + 31) <= 254)
        direct_sprite(static_cast<uint16_t>(sy + 128), kExplSpriteSize, zn::load16(slot + kExplAttr),
                      static_cast<uint16_t>(sx + 128));
    if (zn::load16(slot + kExplKind) != 0) {
        zn::RoutineCell hurt = routine_cell(zn::fn_value(Explosion_HurtObject));
        const auto right = static_cast<int16_t>(left + kExplSize);
        const auto bottom = static_cast<int16_t>(top + kExplSize);
        Explosion_BoxInList(left, top, right, bottom, zn::load_ptr(g_HitListEnemyBody), &hurt, 0);
        Explosion_BoxInList(left, top, right, bottom, zn::load_ptr(g_HitListPlayerBody), &hurt, 0);
    }
    zn::store8(slot + kExplTicks, zn::load8(slot + kExplTicks) - frame_steps());
}
