// The burn block: a platform that players ride and break.  It has 4 hit
// points; at 2 or fewer it burns, with flickering flames on its top, and at
// 0 it bursts into kind-D debris.  A burning block that the level takes out
// of play comes back as the lit variant, burning with 2 hit points.
#include "extensions/players34.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/hazards_calls.h"
#include "game/enemies/hazards_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/children.h"
#include "game/kit/sprite_defs.h"

using namespace hz;
using namespace kit;

namespace {

// A flicker-table entry by its counter; an end entry (a word of 255 or
// more) sends the counter back to 0 and gives the first entry.
const uint8_t* flicker(uint32_t table, uint8_t* counter) {
    const uint8_t* entry = zn::host(table) + kFlickerEntryBytes * zn::load16(counter);
    if (s16(entry) >= kFlickerEnd) {
        zn::store16(counter, 0);
        entry = zn::host(table);
    }
    return entry;
}

}  // namespace

uint32_t BurnBlock_Size_body() { return kBurnBlockBytes; }
uint32_t BurnBlockLit_Size_body() { return kBurnBlockBytes; }
void BurnBlock_Idle_body() { BurnBlock_Nop(); }
void BurnBlock_Nop_body() {}

void BurnBlock_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBurnBlock, kClassCreate), obj, x, y, placement);
    zn::store32(obj + kObjFrameTable, kRomBurnBlockFrames);
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | kBurnPalette);
    zn::store16(obj + kObjHealth, kBurnHealth);
    zn::or16(obj + kObjKind, kKindNoMapCollision);
    zn::or16(obj + kObjKind, kKindNoAttack);
    zn::or16(obj + kObjKind, kKindPlatform);
    stop_motion(obj);
    copy_player_priority(obj + kObjSpriteFlags);
    zn::store8(obj + kObjLayer, static_cast<uint8_t>(placement_word(placement, kBurnPlaceLayer)));
    zn::store32(obj + kBurnBodyNode, 0);
    Obj_UpdateBoxes(obj);
}

// The same block, already burning.
void BurnBlockLit_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBurnBlockLit, kClassCreate), obj, x, y, placement);
    zn::store16(obj + kObjHealth, kBurnLitHealth);
}

// In play it is a body that enemy attacks and hurting debris find.
void BurnBlock_Activate_body(uint8_t* obj) {
    call_routine(parent_routine(kRomBurnBlock, kClassActivate), obj);
    zn::store_addr32(obj + kBurnBodyNode, Coll_HitListAdd(obj, g_HitListPlayerBody));
}

void BurnBlock_Deactivate_body(uint8_t* obj) {
    Coll_HitListRemove(zn::load_ptr(obj + kBurnBodyNode), g_HitListPlayerBody);
    zn::store32(obj + kBurnBodyNode, 0);
    call_routine(parent_routine(kRomBurnBlock, kClassDeactivate), obj);
}

// The engine's object update in the block's own order: the deactivation
// test, the state delay, the look by its hit points (intact, burning with
// flames, or the burst that ends it), the riders carried by its moves and
// its children run, then the hurt timer.
void BurnBlock_Update_body(uint8_t* obj) {
    const int step = frame_steps();
    const uint32_t x0 = zn::load32(obj + kObjX), y0 = zn::load32(obj + kObjY);
    if (answered(call_slot(obj, kClassDeactivateTest))) {
        call_slot(obj, kClassDeactivate);
        if (s16(obj + kObjHealth) <= 0) call_slot(obj, kClassExpire);
        if (!(zn::load16(obj + kObjStateWord) & kStateInPlay)) return;
    }
    if (s16(obj + kObjStateDelay) > 0) count_down(obj + kObjStateDelay, step);
    const int16_t health = s16(obj + kObjHealth);
    if (health > kBurnFrom) {
        show_frame(obj, kBurnFrameIntact);
    } else if (health <= 0) {
        Debris_BurstHurt(obj, kRomBurnDebris, zn::load8(obj + kObjAttackB), 0, 0);
        return;
    } else {
        // The flicker restarts on the first burning frame and runs on.
        if (zn::load8(obj + kObjFrame) != kBurnFrameBurning) {
            zn::store16(obj + kBurnFlameA, 0);
            zn::store16(obj + kBurnFlameB, 0);
        }
        BurnBlock_DrawFlames(pixels(obj + kObjX), s16(obj + kObjBoxA + kBoxTop), obj + kBurnFlameA,
                             obj + kBurnFlameB);
        show_frame(obj, kBurnFrameBurning);
    }
    if (zn::load8(obj + kObjFirstChild) != kNoIndex) {
        if (zn::load16(obj + kObjStateWord) & kStateRedoBoxes) {
            put16(g_ShiftDX, static_cast<int32_t>(zn::load32(obj + kObjX) - x0) >> 8);
            put16(g_ShiftDY, static_cast<int32_t>(zn::load32(obj + kObjY) - y0) >> 8);
            zn::RoutineCell carry = routine_cell(Obj_CarryChild);
            Obj_ForEachChild(obj, &carry);
        }
        update_children(obj);
    }
    if (s16(obj + kObjHitCooldown) > 0) count_down(obj + kObjHitCooldown, step);
}

// Four 8 x 8 flames on the block's top, from two flicker tables whose
// counters advance by the step before the lookup; none without flame art.
void BurnBlock_DrawFlames_body(int16_t x, int16_t y, uint8_t* counter_a, uint8_t* counter_b) {
    const int16_t def = s16(g_BioFlameSprDef);
    if (def < 0 || def >= s16(g_SpriteDefCount)) return;
    const int step = frame_steps();
    put16(counter_a, s16(counter_a) + step);
    put16(counter_b, s16(counter_b) + step);
    const uint8_t* a = flicker(kRomFlickerA, counter_a);
    const uint8_t* b = flicker(kRomFlickerB, counter_b);
    const uint8_t* art = sprite_def(static_cast<uint32_t>(def));
    const uint16_t base =
        static_cast<uint16_t>(zn::load16(art + kDefTile) | kFlameAttr | (zn::load8(art + kDefFlags) & 3u) << 13);
    const int32_t sx = x - s16(g_CameraX), sy = y - s16(g_CameraY);
    for (const Flame& flame : kFlames) {
        const uint8_t* entry = flame.from_b ? b : a;
        direct_sprite(static_cast<uint16_t>(sy + s8(entry + 3) + flame.dy), 0,
                      static_cast<uint16_t>(zn::load16(entry) + base),
                      static_cast<uint16_t>(sx + flame.x_sign * s8(entry + 2) + flame.dx));
    }
}

// Out of play into its spawn record, where it is now; a burning block's
// record names the lit variant so that it comes back burning.
void BurnBlock_Despawn_body(uint8_t* obj, uint8_t* record) {
    zn::store16(obj + kObjStateWord, 0);
    if (zn::load8(obj + kObjFrame) == kBurnFrameBurning) zn::store32(record + kSpawnClass, kRomBurnBlockLit);
    zn::store8(record + kSpawnFlags, kSpawnPending | kSpawnDespawned);
    put16(record + kSpawnX, pixels(obj + kObjX));
    put16(record + kSpawnY, pixels(obj + kObjY));
    zn::store8(record + kSpawnObject, kNoIndex);
    Timer_Remove(zn::load_ptr(obj + kObjTimer));
    zn::store32(obj + kObjTimer, 0);
}
