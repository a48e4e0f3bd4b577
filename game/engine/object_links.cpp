// Parent and child objects.
//
// A parent's children form a list through table indexes: the parent's +59
// names the first child, each child's +60 and +61 its next and previous
// sibling, its +58 the parent.  An attached child (state bit 11) has its own
// timer held, since its parent's update runs it.  Detaching hands the
// parent's velocity to the child, so that it flies off naturally.
#include "game/engine/collision_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {



struct Speed {
    uint16_t x, y;
};

// The parent's velocity as x and y speeds: as they are when it flies; when
// it rides a segment, its speed along the segment turned into x and y
// speeds (its own speed along the segment is kept, its y speed is left as
// computed).
Speed parent_speed(uint8_t* parent) {
    if (!airborne(parent)) {
        const uint16_t along = zn::load16(parent + kObjSpeedX);
        Seg_Leave(parent);
        const Speed speed{zn::load16(parent + kObjSpeedX), zn::load16(parent + kObjSpeedY)};
        zn::store16(parent + kObjSpeedX, along);
        return speed;
    }
    return {zn::load16(parent + kObjSpeedX), zn::load16(parent + kObjSpeedY)};
}

template <class Call>
void for_each_child(uint8_t* obj, Call call) {
    for (uint32_t c = zn::load8(obj + kObjFirstChild); c != kNoIndex;) {
        uint8_t* child = object_at(c);
        c = zn::load8(child + kObjNextSibling);  // read first: the routine may detach the child
        call(child);
    }
}

}  // namespace

// The child becomes the parent's first child and is run by the parent.
void Obj_AttachTo_body(uint8_t* parent, uint8_t* child) {
    Obj_Detach(child);
    zn::or16(child + kObjStateWord, kStateAttached);
    Timer_Hold(zn::load_ptr(child + kObjTimer));
    zn::copy8(child + kObjNextSibling, parent + kObjFirstChild);
    zn::copy8(parent + kObjFirstChild, child + kObjIndex);
    zn::copy8(child + kObjParent, parent + kObjIndex);
    const uint32_t next = zn::load8(child + kObjNextSibling);
    if (next != kNoIndex) zn::copy8(object_at(next) + kObjPrevSibling, child + kObjIndex);
}

// Lets go of the parent (taking its velocity along) and of the siblings;
// the object flies from here and runs itself again.  Its own children stay
// with it.
void Obj_Detach_body(uint8_t* obj) {
    if (!obj) return;
    const uint32_t parent_index = zn::load8(obj + kObjParent);
    if (parent_index != kNoIndex) {
        uint8_t* parent = object_at(parent_index);
        if (airborne(obj)) {
            const Speed speed = parent_speed(parent);
            zn::store16(obj + kObjSpeedX, speed.x);
            zn::store16(obj + kObjSpeedY, speed.y);
        } else {
            Seg_Leave(obj);
            const Speed speed = parent_speed(parent);
            zn::store16(obj + kObjSpeedX, zn::load16(obj + kObjSpeedX) + speed.x);
            zn::store16(obj + kObjSpeedY, zn::load16(obj + kObjSpeedY) + speed.y);
        }
        Timer_Start(zn::load_ptr(obj + kObjTimer));
        if (zn::load8(parent + kObjFirstChild) == zn::load8(obj + kObjIndex))
            zn::copy8(parent + kObjFirstChild, obj + kObjNextSibling);
    }
    const uint32_t next = zn::load8(obj + kObjNextSibling), prev = zn::load8(obj + kObjPrevSibling);
    if (next != kNoIndex) zn::store8(object_at(next) + kObjPrevSibling, prev);
    if (prev != kNoIndex) zn::store8(object_at(prev) + kObjNextSibling, next);
    zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateAttached));
    zn::or16(obj + kObjStateWord, kStateAirborne);
    zn::store32(obj + kObjSegment, 0);
    for (uint32_t field : {kObjParent, kObjNextSibling, kObjPrevSibling}) zn::store8(obj + field, kNoIndex);
}

// routine(object, child) for each child.
void Obj_ForEachChild_body(uint8_t* obj, zn::RoutineCell* routine) {
    const uint32_t address = zn::load32(routine->bytes);
    for_each_child(obj, [&](uint8_t* child) { call_routine(address, obj, child); });
}

// routine(child) for each child.
void Obj_ForEachChildCall_body(uint8_t* obj, zn::RoutineCell* routine) {
    const uint32_t address = zn::load32(routine->bytes);
    for_each_child(obj, [&](uint8_t* child) { call_routine(address, child); });
}

// Moves a carried child (attached and airborne) by the parent's move in
// g_ShiftDX and g_ShiftDY, gives it the parent's speeds and accelerations
// and its boxes at the new place; then its own children, carried or not,
// pass the same shift on, so a whole tree moves together.
void Obj_CarryChild_body(uint8_t* parent, uint8_t* child) {
    if ((zn::load16(child + kObjStateWord) & kObjCarried) == kObjCarried) {
        zn::add32(child + kObjX, static_cast<uint32_t>(m68k::sx16(zn::load16(g_ShiftDX))) << 8);
        zn::add32(child + kObjY, static_cast<uint32_t>(m68k::sx16(zn::load16(g_ShiftDY))) << 8);
        for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY}) zn::copy16(child + field, parent + field);
        Obj_UpdateBoxes(child);
    }
    if (zn::load8(child + kObjFirstChild) != kNoIndex) {
        zn::RoutineCell carry;
        zn::store_fn32(carry.bytes, Obj_CarryChild_body);
        Obj_ForEachChild(child, &carry);
    }
}
