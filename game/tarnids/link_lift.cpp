// The link lift of Tarnids D1: a platform between two heights of its
// placement.  The ordinary kind rests until the control panel of its link
// breaks (bit 0 of the link word) and then shuttles for ever, 20 updates
// at each end, never looking at the link word again.  The timed kind
// (placement kind 99) starts by itself after 12 updates and pauses 60 at
// the top and 120 at the bottom.  It moves only while travelling (kind bit
// 14 clear), one pixel per movement step, and is put exactly on an end
// height once it has passed it.
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/lifts.h"
#include "game/kit/scopes.h"
#include "game/tarnids/tarnids_d1_calls.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"

using namespace kit;
using namespace tarnids;

namespace {

// Heights are 16-bit results, as the 68000 left them.
int16_t height(uint16_t y, int32_t blocks) { return static_cast<int16_t>(y + kLiftBlock * blocks); }

void take_lift_placement(uint8_t* lift, const uint8_t* placement) {
    put16(lift + kLiftLinkIndex, link_index(u16(placement + kRecordLink)));
    put32(lift + kLiftLinkWord, link_word_address(u16(lift + kLiftLinkIndex)));

    const uint16_t y = u16(placement + kRecordY);
    const uint16_t rise = u16(placement + kPlaceRise), fall = u16(placement + kPlaceFall);
    put16(lift + kLiftTop, y);
    put16(lift + kLiftBottom, y);
    if (rise) put16(lift + kLiftTop, static_cast<uint16_t>(height(y, -static_cast<int32_t>(rise))));
    if (fall) put16(lift + kLiftBottom, static_cast<uint16_t>(height(y, fall)));

    if (u16(placement + kPlaceLiftKind) == kTimedLift) {
        zn::store_fn32(lift + kObjStateRoutine, LinkLift_StartTimed);
        zn::store_fn32(lift + kObjNormalRoutine, LinkLift_StartTimed);
        put8(lift + kLiftTopPause, 0);
        put8(lift + kObjLayer, kTimedLiftLayer);
        zn::and16(lift + kObjKind, static_cast<uint16_t>(~kKindAlwaysInPlay));
    }
}

// Put on the end height and held still; then the pause and the way back,
// or without a pause the wait for the link again.
template <class Next>
uint16_t arrive(uint8_t* lift, int16_t end, uint8_t pause, Next next) {
    lift_stop_at(lift, end);
    if (pause) return next_state(lift, next, pause);
    return next_state(lift, LinkLift_Wait);
}

}  // namespace

uint32_t LinkLift_Size_body() { return kLiftBytes; }

void LinkLift_Empty1_body(uint8_t*) {}
void LinkLift_Empty2_body(uint8_t*) {}
void LinkLift_Empty3_body() {}

void LinkLift_Init_body(uint8_t* lift, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomLinkLiftClass, kClassCreate), lift, x, y, placement);
    put16(lift + kObjSpeedY, 0);
    put16(lift + kObjAccelY, 0);
    zn::store_fn32(lift + kObjStateRoutine, LinkLift_Start);
    zn::store_fn32(lift + kObjNormalRoutine, LinkLift_Start);
    zn::or16(lift + kObjKind, kLiftKind);
    put8(lift + kObjLayer, kLiftLayer);
    put32(lift + kObjFrameTable, kRomLiftFrames);
    zn::and8(lift + kObjSpriteFlags, static_cast<uint8_t>(~kPaletteBits));
    put8(lift + kLiftTopPause, kLiftPause);
    put8(lift + kLiftBottomPause, kLiftPause);
    put32(lift + kLiftUnused2, 0);

    if (placement) {
        take_lift_placement(lift, placement);
    } else {
        // Without a placement the lift takes the record the other D1
        // classes build: its own place, link 0, no rise or fall, the
        // ordinary kind, so its link word is always a word of the table.
        StackRecord defaults(kRecordBytes);
        uint8_t* d = defaults.host();
        for (uint32_t at = 0; at < kRecordBytes; at += 2) put16(d + at, 0);
        put16(d + kRecordX, static_cast<uint16_t>(x / 256));
        put16(d + kRecordY, static_cast<uint16_t>(y / 256));
        take_lift_placement(lift, d);
    }
    put16(lift + kLiftUnused, 0);
    Obj_UpdateBoxes(lift);
}

uint16_t LinkLift_Start_body(uint8_t* lift) {
    show_frame(lift, 0);
    return next_state(lift, LinkLift_Wait);
}

uint16_t LinkLift_StartTimed_body(uint8_t* lift) {
    show_frame(lift, 0);
    put8(lift + kLiftTopPause, kTimedTopPause);
    put8(lift + kLiftBottomPause, kTimedBottomPause);
    return next_state(lift, LinkLift_GoUp, kTimedLiftStart);
}

uint16_t LinkLift_Wait_body(uint8_t* lift) {
    if (!(u16(zn::load_ptr(lift + kLiftLinkWord)) & kLinkDestroyed)) return 0;
    return next_state(lift, LinkLift_GoUp);
}

uint16_t LinkLift_GoUp_body(uint8_t* lift) { return lift_set_off(lift, -kLiftSpeed, LinkLift_Rise); }

uint16_t LinkLift_Rise_body(uint8_t* lift) {
    const int16_t top = s16(lift + kLiftTop);
    if (s32(lift + kObjY) >= top * 256) return 0;
    return arrive(lift, top, u8(lift + kLiftTopPause), LinkLift_GoDown);
}

uint16_t LinkLift_GoDown_body(uint8_t* lift) { return lift_set_off(lift, kLiftSpeed, LinkLift_Sink); }

uint16_t LinkLift_Sink_body(uint8_t* lift) {
    const int16_t bottom = s16(lift + kLiftBottom);
    if (bottom * 256 >= s32(lift + kObjY)) return 0;
    return arrive(lift, bottom, u8(lift + kLiftBottomPause), LinkLift_GoUp);
}
