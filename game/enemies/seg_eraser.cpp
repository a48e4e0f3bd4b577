// The segment eraser: an invisible placed box that stands for a stretch of
// floors, walls and platforms.  It does nothing while it exists; when it is
// expired it frees every collision segment lying inside its box and then
// leaves through its parent's expiry.  Stage code expires all of them at
// once to make an area's segments vanish at a scripted moment.
#include "game/enemies/containers_routines.h"
#include "game/enemies/sentries_calls.h"

using namespace sentries;

uint32_t SegEraser_Size_body() { return kSegEraserBytes; }

void SegEraser_Setup_body() { SegEraser_Nop3(); }

// The box runs from the object's point right and down by the placement's
// width and height (128 each when 0).
void SegEraser_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomSegEraser, kClassCreate), obj, x, y, placement);
    stop_motion(obj);
    zn::or16(obj + kObjKind, kEraserKind);
    put16(obj + kEraserRight, placement_word_or(placement, kPlaceEraserWidth, kEraserDefaultSide) + pixels(obj + kObjX));
    put16(obj + kEraserBottom, placement_word_or(placement, kPlaceEraserHeight, kEraserDefaultSide) + pixels(obj + kObjY));
}

void SegEraser_Nop1_body() {}
void SegEraser_Nop2_body() {}

// Only marks the object out of play (bit 14); bit 15 stays as it is.
void SegEraser_SetOutOfPlay_body(uint8_t* obj) { zn::or16(obj + kObjStateWord, kStateOutOfPlay); }

// The class's expiry: the segments of any type with both ends inside the
// box (widened by the removal's own 5 px) are freed, then the parent's
// expiry removes the object.
void SegEraser_Erase_body(uint8_t* obj) {
    Seg_RemoveInBox(kEraseAnyType, pixels(obj + kObjX), pixels(obj + kObjY), s16(obj + kEraserRight),
                    s16(obj + kEraserBottom));
    call_routine(parent_routine(kRomSegEraser, kClassExpire), obj);
}

// Every eraser in the object table (in play or out of play: bit 15 set) is
// expired through its class.  The count is read again on every pass; the
// walk goes on from where it is when an expiry changes the table.
void SegEraser_ExpireAll_body() {
    for (uint32_t i = 0; i < zn::load16(g_ObjCount); ++i) {
        uint8_t* obj = object_at(i);
        if (!(zn::load16(obj + kObjStateWord) & kStateInPlay)) continue;
        if ((zn::load32(obj + kObjClass) & 0xFFFFFF) != kRomSegEraser) continue;
        call_slot(obj, kClassExpire);
    }
}

void SegEraser_Nop3_body() {}
