// The core elevators of Tarnids A1: lift platforms between a top and a
// bottom stop.  Left alone, a lift at its top stop that sees a player below
// goes down and straight back up to fetch them, else it waits, held.  The
// hologram commands the room's two lifts (down, up), asks whether every
// player in play rides one, and reads kind bit 14 (at rest: the engine then
// runs no move routine for it).
#include "game/engine/collision_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/lifts.h"
#include "game/kit/scopes.h"
#include "game/kit/segments.h"
#include "game/tarnids/tarnids_core_data.h"
#include "game/tarnids/tarnids_core_routines.h"

using namespace kit;
using namespace tarnids;

namespace {

// Exactly on the stop and at rest, then `next`.
template <class Next>
uint16_t arrive(uint8_t* lift, int16_t stop, Next next) {
    lift_stop_at(lift, stop);
    return next_state(lift, next);
}

// The running state again, held until a command replaces it.
uint16_t hold(uint8_t* lift) {
    put16(lift + kObjStateDelay, kCoreHeldDelay);
    return frame_changed(lift);
}

}  // namespace

uint32_t CoreElevator_Size_body() { return kCoreElevatorBytes; }
void CoreElevator_Empty_body() {}
void CoreElevator_Empty2_body(uint8_t*) {}
void CoreElevator_Stub1_body(uint8_t*) { CoreElevator_Empty(); }
void CoreElevator_Stub2_body() { CoreElevator_Empty(); }

// Made as soon as the spawn scan reaches its record, without the spawn test.
void CoreElevator_SetupSpawn_body(uint8_t* record, uint8_t* placement) {
    call_routine(parent_routine(kRomCoreElevatorClass, kClassSetupRecord), record, placement);
    zn::or8(record + kSpawnFlags, kSpawnCreateAlways);
}

void CoreElevator_Init_body(uint8_t* lift, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomCoreElevatorClass, kClassCreate), lift, x, y, placement);
    Obj_SetSpriteDef(lift, static_cast<uint8_t>(u16(g_CoreElevatorSprDef)));
    zn::store_fn32(lift + kObjNormalRoutine, CoreElevator_Park);
    zn::copy32(lift + kObjStateRoutine, lift + kObjNormalRoutine);
    zn::or16(lift + kObjKind, kCoreElevatorKind);
    copy_player_priority(lift + kObjSpriteFlags);
    stop_motion(lift);
    Obj_SetAnim(lift, zn::host(kRomCoreElevatorAnim));
    Obj_UpdateBoxes(lift);
    const auto placed_y = static_cast<int16_t>(placement_word(placement, kPlaceY));
    put16(lift + kCoreLiftBottom, static_cast<uint16_t>(placement_word_or(placement, kPlaceLiftBottom,
                                                                 static_cast<int16_t>(placed_y + kLiftReach))));
    put16(lift + kCoreLiftTop, static_cast<uint16_t>(placement_word_or(placement, kPlaceLiftTop,
                                                              static_cast<int16_t>(placed_y - kLiftReach))));
    put16(lift + kCoreLiftSpeed, static_cast<uint16_t>(placement_word_or(placement, kPlaceLiftSpeed, kLiftDefaultSpeed)));
}

// Puts its platform segment on layer 0 and waits for a command.  A lift
// that owns no segment (255) has no layer to set: the cartridge's write
// would land on the sprite-list pointer after the segment table.
uint16_t CoreElevator_Park_body(uint8_t* lift) {
    const uint8_t seg = u8(lift + kObjOwnSegment);
    if (seg != kNoIndex) put8(segment(seg) + kSegLayer, 0);
    return hold(lift);
}

uint16_t CoreElevator_StartDown_body(uint8_t* lift) {
    return lift_set_off(lift, s16(lift + kCoreLiftSpeed), CoreElevator_MoveDown);
}

uint16_t CoreElevator_MoveDown_body(uint8_t* lift) {
    const int16_t bottom = s16(lift + kCoreLiftBottom);
    if (s32(lift + kObjY) <= int32_t{bottom} * 256) return 0;
    return arrive(lift, bottom, CoreElevator_AtBottom);
}

// Sent down: stays at the bottom.  Fetching: straight back up.
uint16_t CoreElevator_AtBottom_body(uint8_t* lift) {
    switch (u8(lift + kCoreLiftFetching)) {
    case 1: return next_state(lift, CoreElevator_StartUp);
    case 0: return hold(lift);
    default: return 0;
    }
}

uint16_t CoreElevator_StartUp_body(uint8_t* lift) {
    return lift_set_off(lift, static_cast<int16_t>(-s16(lift + kCoreLiftSpeed)), CoreElevator_MoveUp);
}

uint16_t CoreElevator_MoveUp_body(uint8_t* lift) {
    const int16_t top = s16(lift + kCoreLiftTop);
    if (s32(lift + kObjY) >= int32_t{top} * 256) return 0;
    return arrive(lift, top, CoreElevator_AtTop);
}

// A player below makes it go down to fetch them; else it waits.
uint16_t CoreElevator_AtTop_body(uint8_t* lift) {
    if (first_player_where([lift](uint8_t* p) { return CoreElevator_PlayerBelow(lift, p) != 0; })) {
        put8(lift + kCoreLiftFetching, 1);
        return next_state(lift, CoreElevator_StartDown);
    }
    return hold(lift);
}

uint8_t CoreElevator_PlayerBelow_body(uint8_t* lift, uint8_t* player) {
    if (!obj_in_play(player)) return 0;
    return s32(player + kObjY) > s32(lift + kObjY);
}

// True when every player in play rides this lift's platform segment.
uint8_t CoreElevator_AllAboard_body(uint8_t* lift) {
    const uint8_t* own = segment(u8(lift + kObjOwnSegment));
    return first_player_where([own](uint8_t* p) { return obj_in_play(p) && !rides(p, own); }) == nullptr;
}

void CoreElevator_SendDown_body(uint8_t* lift) {
    zn::store_fn32(lift + kObjNormalRoutine, CoreElevator_StartDown);
    zn::copy32(lift + kObjStateRoutine, lift + kObjNormalRoutine);
    put8(lift + kCoreLiftFetching, 0);
    put16(lift + kObjStateDelay, 0);
}

void CoreElevator_SendUp_body(uint8_t* lift) {
    zn::store_fn32(lift + kObjNormalRoutine, CoreElevator_StartUp);
    zn::copy32(lift + kObjStateRoutine, lift + kObjNormalRoutine);
    put16(lift + kObjStateDelay, 0);
}
