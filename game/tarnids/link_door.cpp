// The link door of Tarnids D1: it follows bit 1 of its link word, which a
// posting link runner holds for 60 updates.  The door opens in five steps
// (with its sound) when the bit is set and closes in five steps when it is
// cleared; a motion always runs to its end before the door looks at the bit
// again.  Its segment carries bit 6 while the door stands open and only
// then: it stays clear through the opening steps and set through the
// closing ones.
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/tarnids/tarnids_d1_calls.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"

using namespace kit;
using namespace tarnids;

namespace {

uint8_t* door_segment(const uint8_t* door) { return zn::load_ptr(door + kDoorSegment); }

bool doors_held_open(const uint8_t* door) { return u16(zn::load_ptr(door + kDoorLinkWord)) & kLinkDoorsOpen; }

// One step of a motion: its frame, shown for two updates, then the next.
template <class Next>
uint16_t door_step(uint8_t* door, uint8_t frame, Next next) {
    show_frame(door, frame);
    return next_state(door, next, kDoorStepDelay);
}

// The last step of a motion: the door is at rest again.
template <class Next>
uint16_t last_step(uint8_t* door, uint8_t frame, Next next) {
    put16(door + kDoorMotion, kDoorAtRest);
    return door_step(door, frame, next);
}

}  // namespace

uint32_t LinkDoor_Size_body() { return kDoorBytes; }

void LinkDoor_Empty1_body(uint8_t*) {}
void LinkDoor_Empty2_body(uint8_t*) {}
void LinkDoor_Empty3_body() {}

void LinkDoor_Init_body(uint8_t* door, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomLinkDoorClass, kClassCreate), door, x, y, placement);
    put16(door + kObjSpeedY, 0);
    put16(door + kObjAccelY, 0);
    zn::store_fn32(door + kObjStateRoutine, LinkDoor_Start);
    zn::store_fn32(door + kObjNormalRoutine, LinkDoor_Start);
    zn::or16(door + kObjKind, kDoorKind);
    put8(door + kObjLayer, 0);
    put32(door + kObjFrameTable, kRomDoorFrames);
    zn::and8(door + kObjSpriteFlags, static_cast<uint8_t>(~kPaletteBits));

    const auto px = static_cast<int16_t>(x / 256), py = static_cast<int16_t>(y / 256);
    uint8_t* segment = Seg_Add(kDoorSegType, static_cast<int16_t>(static_cast<int8_t>(u8(door + kObjLayer))),
                               static_cast<int16_t>(px - kDoorHalfWidth), static_cast<int16_t>(py - kDoorHeight),
                               static_cast<int16_t>(px + kDoorHalfWidth), py);
    put32(door + kDoorSegment, zn::addr(segment));

    // Without a placement the door is of link 0 (the default record's
    // index word is 0; nothing else of it is read).
    put16(door + kDoorLinkIndex, link_index(static_cast<uint16_t>(placement_word(placement, kRecordLink))));
    put32(door + kDoorLinkWord, link_word_address(u16(door + kDoorLinkIndex)));
    put16(door + kDoorMotion, kDoorAtRest);

    show_frame(door, kDoorClosedFrame);
    Obj_UpdateBoxes(door);
}

// Leaving play gives the segment back; a door made again adds a new one.
void LinkDoor_Despawn_body(uint8_t* door, uint8_t* spawn_record) {
    call_routine(parent_routine(kRomLinkDoorClass, kClassDespawn), door, spawn_record);
    Seg_Remove(door_segment(door));
    put32(door + kDoorSegment, 0);
}

uint16_t LinkDoor_Start_body(uint8_t* door) { return next_state(door, LinkDoor_Closed); }

uint16_t LinkDoor_Closed_body(uint8_t* door) {
    zn::and8(door_segment(door) + kSegFlags, static_cast<uint8_t>(~kDoorSegOpen));
    show_frame(door, kDoorClosedFrame);
    if (!doors_held_open(door)) return 0;
    put16(door + kDoorMotion, kDoorOpening);
    return next_state(door, LinkDoor_Opening1);
}

uint16_t LinkDoor_Open_body(uint8_t* door) {
    zn::or8(door_segment(door) + kSegFlags, kDoorSegOpen);
    show_frame(door, kDoorOpenFrame);
    if (doors_held_open(door)) return 0;
    put16(door + kDoorMotion, kDoorClosing);
    return next_state(door, LinkDoor_Closing1);
}

uint16_t LinkDoor_Opening1_body(uint8_t* door) {
    sound(kDoorSong);
    return door_step(door, 1, LinkDoor_Opening2);
}
uint16_t LinkDoor_Opening2_body(uint8_t* door) { return door_step(door, 2, LinkDoor_Opening3); }
uint16_t LinkDoor_Opening3_body(uint8_t* door) { return door_step(door, 3, LinkDoor_Opening4); }
uint16_t LinkDoor_Opening4_body(uint8_t* door) { return door_step(door, 4, LinkDoor_Opening5); }
uint16_t LinkDoor_Opening5_body(uint8_t* door) { return last_step(door, 5, LinkDoor_Open); }

// Closing makes no sound.
uint16_t LinkDoor_Closing1_body(uint8_t* door) { return door_step(door, 5, LinkDoor_Closing2); }
uint16_t LinkDoor_Closing2_body(uint8_t* door) { return door_step(door, 4, LinkDoor_Closing3); }
uint16_t LinkDoor_Closing3_body(uint8_t* door) { return door_step(door, 3, LinkDoor_Closing4); }
uint16_t LinkDoor_Closing4_body(uint8_t* door) { return door_step(door, 2, LinkDoor_Closing5); }
uint16_t LinkDoor_Closing5_body(uint8_t* door) { return last_step(door, 1, LinkDoor_Closed); }
