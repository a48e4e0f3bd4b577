// The barrier gate of the Tarnids stages closes a passage behind the
// players.  It stands open and invisible until the nearest player comes
// within its height, remembers the side that player came from, and closes
// once every player in play is 64 pixels beyond it on the other side: the
// barrier animation and a blocking segment from its top to its bottom that
// stays for the rest of the level.  A closed gate that leaves play comes
// back as a Barrier, which only shows the animation (its segment is still
// there).  A gate placed with a start-open flag of 0 closes at once.
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"

using namespace kit;
using namespace tarnids;

namespace {

// Both classes are placed by the level; one made without a placement reads
// it as all zeros.
uint16_t place_word(const uint8_t* placement, uint32_t offset) {
    return static_cast<uint16_t>(placement_word(placement, offset));
}

void take_spawn_point(uint8_t* obj, const uint8_t* placement) {
    put16(obj + kObjStartX, place_word(placement, kRecordX));
    put16(obj + kObjStartY, place_word(placement, kRecordY));
}

void show_barrier_art(uint8_t* obj) {
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(u16(g_BarrierSprDef)));
    zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kPaletteBits));
}

// A player in play who is not yet 64 pixels past the gate on the far side.
bool holds_open(const uint8_t* gate, const uint8_t* player) {
    if (!obj_in_play(player)) return false;
    const int16_t x = box_a_centre_pixel_x(player), gate_x = s16(gate + kObjStartX);
    if (s16(gate + kGateSide) == kFromRight) return x > gate_x - kGatePassDistance;
    return x < gate_x + kGatePassDistance;
}

bool any_player_holds_open(const uint8_t* gate) {
    return first_player_where([&](const uint8_t* player) { return holds_open(gate, player); }) != nullptr;
}

}  // namespace

// --- Barrier ---------------------------------------------------------------------------------------

uint32_t Barrier_Size_body() { return kBarrierBytes; }

// The closed gate's picture at the place the gate's spawn record gives; no
// segment (the gate's is still in the level).
void Barrier_Init_body(uint8_t* barrier, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBarrierClass, kClassCreate), barrier, x, y, placement);
    show_barrier_art(barrier);
    take_spawn_point(barrier, placement);
    put32(barrier + kObjX, static_cast<uint32_t>(static_cast<int16_t>(place_word(placement, kRecordX)) * 256));
    put32(barrier + kObjY, static_cast<uint32_t>(static_cast<int16_t>(place_word(placement, kRecordY)) * 256));
    zn::or16(barrier + kObjKind, kGateKind);
    zn::or8(barrier + kObjSpriteFlags, kPriorityBit);
    stop_motion(barrier);
    Obj_SetAnim(barrier, zn::host(kRomBarrierAnim));
    Obj_UpdateBoxes(barrier);
}

void Barrier_Update_body(uint8_t* barrier) {
    if (static_cast<uint8_t>(call_slot(barrier, kBarrierLeaveTest))) {
        call_slot(barrier, kBarrierLeave);
        if (!(u16(barrier + kObjStateWord) & kStateInPlay)) return;
    }
    Obj_StepAnimSpeed(barrier, static_cast<int16_t>(frame_steps()), 0, 0);
}

// --- BarrierGate -----------------------------------------------------------------------------------

uint32_t BarrierGate_Size_body() { return kGateBytes; }

void BarrierGate_Fwd1_body(uint8_t*) { BarrierGate_Empty(); }

void BarrierGate_Empty_body() {}

void BarrierGate_LevelInit_body() {
    BarrierGate_Empty();
    put16(g_BarrierSprDef, Spr_LoadDef(zn::host(kRomRunnerArt), 0));
}

void BarrierGate_Init_body(uint8_t* gate, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBarrierGateClass, kClassCreate), gate, x, y, placement);
    stop_motion(gate);
    take_spawn_point(gate, placement);
    zn::store_fn32(gate + kObjStateRoutine, BarrierGate_Start);
    zn::store_fn32(gate + kObjNormalRoutine, BarrierGate_Start);
    zn::or16(gate + kObjKind, kGateKind);
    show_barrier_art(gate);
    copy_player_priority(gate + kObjSpriteFlags);

    put16(gate + kGateStartsOpen, place_word(placement, kPlaceGateOpen));
    put16(gate + kGateBottom, place_word(placement, kRecordY));
    const uint16_t blocks = place_word(placement, kPlaceGateBlocks);
    put16(gate + kGateBlocks, blocks ? blocks : kDefaultGateBlocks);
    put16(gate + kGateTop, static_cast<uint16_t>(s16(gate + kGateBottom) - kGateBlock * u16(gate + kGateBlocks)));
    put16(gate + kGateSide, 0);
    put8(gate + kGateClosed, 0);
    show_frame(gate, kNoIndex);
}

// Steps 1, 3 and 4 are the engine's own leave; a closed gate also turns
// its spawn record into a Barrier's.
void BarrierGate_Leave_body(uint8_t* gate, uint8_t* record) {
    put16(gate + kObjStateWord, 0);
    if (u8(gate + kGateClosed)) put32(record + kSpawnClass, kRomBarrierClass);
    put8(record + kSpawnFlags, kSpawnPending | kSpawnDespawned);
    put16(record + kSpawnX, static_cast<uint16_t>(pixels(gate + kObjX)));
    put16(record + kSpawnY, static_cast<uint16_t>(pixels(gate + kObjY)));
    put8(record + kSpawnObject, kNoIndex);
    Timer_Remove(zn::load_ptr(gate + kObjTimer));
    put32(gate + kObjTimer, 0);
}

uint16_t BarrierGate_Start_body(uint8_t* gate) {
    if (u16(gate + kGateStartsOpen)) return next_state(gate, BarrierGate_Watch);
    BarrierGate_Close(gate);
    return next_state(gate, BarrierGate_Closed);
}

// The segment is not kept: it lasts until the next level load.
void BarrierGate_Close_body(uint8_t* gate) {
    Obj_SetAnim(gate, zn::host(kRomBarrierAnim));
    put8(gate + kGateClosed, 1);
    const int16_t x = pixels(gate + kObjX);
    Seg_Add(kGateSegType, 0, static_cast<int16_t>(x - kGateHalfWidth), s16(gate + kGateTop),
            static_cast<int16_t>(x + kGateHalfWidth), s16(gate + kGateBottom));
}

uint16_t BarrierGate_Watch_body(uint8_t* gate) {
    if (s16(gate + kGateSide) == 0) {
        const uint8_t* nearest = Player_Nearest(gate);
        const int16_t cy = box_a_centre_pixel_y(nearest);
        if (s16(gate + kGateTop) < cy && cy < s16(gate + kGateBottom)) {
            const bool from_right = box_a_centre_pixel_x(nearest) > s16(gate + kObjStartX);
            put16(gate + kGateSide, static_cast<uint16_t>(from_right ? kFromRight : kFromLeft));
        }
        if (s16(gate + kGateSide) == 0) return next_state(gate, BarrierGate_Watch);
    }
    if (any_player_holds_open(gate)) return next_state(gate, BarrierGate_Watch);
    BarrierGate_Close(gate);
    return next_state(gate, BarrierGate_Closed);
}

uint16_t BarrierGate_Closed_body(uint8_t* gate) { return next_state(gate, BarrierGate_Closed); }
