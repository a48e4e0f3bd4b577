// The tank: a platform enemy driven by a behaviour list.  It moves with
// speeds and accelerations within a stretch set by its placement, throws
// bombs and pauses as its list says, and when destroyed bursts into
// harmless debris, drops its riders and stays as a wreck.  The walker is
// built on its fields and lists.
#include "game/enemies/containers_data.h"
#include "game/enemies/containers_routines.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/hazards_calls.h"
#include "game/enemies/hazards_routines.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/segments.h"

using namespace hz;
using namespace kit;

namespace hz {

void start_list(uint8_t* obj, uint32_t list) {
    Obj_StartScript(obj + kTankCursor, zn::host(list));
    first_listed_state(obj, kTankCursor);
}

}  // namespace hz

namespace {

// The kind-D cluster of the wreck, harmless and played once, anchored at
// box A's centre in a free slot; with no slot free there is none (the
// cartridge would build it through a null slot).
void burst(uint8_t* obj) {
    uint8_t* slot = Obj_FindFree();
    if (!slot) return;
    Debris_CreateD(slot, zn::load8(obj + kObjLayer), zn::load8(obj + kObjClassByte67),
                   zn::load8(obj + kObjSpriteFlags) & kSpriteDrawKey, (zn::load16(obj + kObjKind) & kKindDrawKey) ? 1 : 0,
                   box_a_centre_pixel_x(obj), box_a_centre_pixel_y(obj), 0, kRomTankDebris, 0);
}

// Its platform goes: every segment it owns is removed and whatever in play
// rode its first one is dropped.
void drop_platform(uint8_t* obj) {
    zn::RoutineCell remove = routine_cell(Seg_RemoveHook);
    Seg_ForEachOwned(obj, &remove);
    detach_riders(segment(zn::load8(obj + kObjOwnSegment)));
    zn::and16(obj + kObjKind, static_cast<uint16_t>(~kKindPlatform));
}

}  // namespace

uint32_t Tank_Size_body() { return kTankBytes; }

void Tank_LoadArt_body() { zn::store16(g_TankSprDef, Spr_LoadDef(zn::host(kRomTankArt), kTankArtPalette)); }

void Tank_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomTank, kClassCreate), obj, x, y, placement);
    put16(obj + kObjStartX, placement_word(placement, 2));
    put16(obj + kObjStartY, placement_word(placement, 4));
    zn::store32(obj + kTankRecord, kRomTankRecord);
    zn::store16(obj + kObjHealth, kTankHealth);
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(zn::load16(g_TankSprDef)));
    start_list(obj, kRomTankList);
    zn::or16(obj + kObjKind, kKindNoMapCollision);
    zn::or16(obj + kObjKind, kKindPlatform);
    copy_player_priority(obj + kObjSpriteFlags);
    const int16_t range = placement_word(placement, kTankPlaceRange);
    Tank_SetLimits(obj, range ? range : kTankDefaultRange, obj + kTankLeft, obj + kTankRight);
    stop_motion(obj);
    Obj_SetAnim(obj, zn::host(kRomTankAnim));
    // The word decides the default, not its shifted 16 bits: $0100 gives 0.
    const uint16_t speed_word = static_cast<uint16_t>(placement_word(placement, kTankPlaceSpeed));
    zn::store16(obj + kTankSpeed, speed_word ? static_cast<uint16_t>(speed_word << 8) : kTankDefaultSpeed);
    zn::store16(obj + kTankRest, placement_word_or(placement, kTankPlaceRest, kTankDefaultRest));
    zn::store32(obj + kTankHeld, 0);
}

// The left limit from the placement's x (+16), the right one from its word
// +4 (+18): the tank's placements hold its right end there.
void Tank_SetLimits_body(uint8_t* obj, int16_t range, uint8_t* left, uint8_t* right) {
    const int32_t reach = range < 0 ? -range : range;
    put16(left, s16(obj + kObjStartX) - reach);
    put16(right, s16(obj + kObjStartY) + reach);
}

void Tank_Move_body(uint8_t* obj, int16_t step) {
    motion_step(obj);
    if (step > 1) motion_step(obj);
    const int16_t x = pixels(obj + kObjX);
    if (x < s16(obj + kTankLeft)) {
        put32(obj + kObjX, s16(obj + kTankLeft) * 256);
        stop_motion_x(obj);
    } else if (x > s16(obj + kTankRight)) {
        put32(obj + kObjX, s16(obj + kTankRight) * 256);
        stop_motion_x(obj);
    }
}

void Tank_Deactivate_body(uint8_t* obj) {
    if (uint8_t* held = zn::load_ptr(obj + kTankHeld)) {
        call_slot(held, kClassExpire);
        zn::store32(obj + kTankHeld, 0);
    }
    call_routine(parent_routine(kRomTank, kClassDeactivate), obj);
}

// A bomb 64 px ahead and 53 px up (mirrored by the tank's flips), thrown
// its way; the list goes on 15 frames later, with or without a bomb.
uint16_t Tank_Throw_body(uint8_t* obj) {
    stop_motion(obj);
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags);
    const bool left = flags & kSpriteFacingLeft, below = flags & kSpriteUpsideDown;
    const int32_t x = s32(obj + kObjX) + (left ? -kBombAhead : kBombAhead);
    const int32_t y = s32(obj + kObjY) + (below ? kBombUp : -kBombUp);
    if (uint8_t* bomb = spawn_object(kRomThrownBombClass, x, y))
        ThrownBomb_SetAngleEx(bomb, obj, left ? kBombAngleLeft : kBombAngleRight, kBombWordA, kBombWordB);
    next_listed_state(obj, kTankCursor, kThrowDelay);
    return 0;
}

uint16_t Tank_Pause_body(uint8_t* obj) {
    stop_motion(obj);
    next_listed_state(obj, kTankCursor, kPauseDelay);
    return 0;
}

// The wreck's look, held until its script clears the delay.
uint16_t Tank_Wreck_body(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(kRomTankWreckAnim));
    return next_state(obj, Tank_Wreck, kAnimWait);
}

void Tank_Destroy_body(uint8_t* obj) {
    burst(obj);
    zn::store16(obj + kObjHealth, 0);
    zn::store16(obj + kObjHitCooldown, kWreckHurtTimer);
    stop_motion_x(obj);
    zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kTankHitBit));
    next_state(obj, Tank_Wreck, kWreckDelay);
    if (zn::load16(obj + kObjKind) & kKindPlatform) drop_platform(obj);
}
