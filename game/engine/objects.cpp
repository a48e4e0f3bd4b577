// The object table and the root class.
//
// Every object of a level lives in a slot of the object table: entries 0
// and 1 are the players' own records, entries 2 up to g_ObjCount - 1 the
// 194-byte slots of the storage block, and with three or four players two
// more entries name the extra players' records in their RAM window.  An
// object's table index never changes while the table lives (it is kept in
// the object's byte +21).  The root class gives every class its defaults:
// its create routine fills every field, its health routine starts the fall
// once the health is gone, and its removal tears down links, timer and
// spawn record.
#include "extensions/players34.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {


bool extra_players() { return opt_players > 2; }

// Frees an object's timer.
void drop_timer(uint8_t* obj) {
    Timer_Remove(zn::load_ptr(obj + kObjTimer));
    zn::store32(obj + kObjTimer, 0);
}

// The spawn record that made the object forgets it for good: its object is
// gone, and the record is not made pending again, so that placement does
// not come back in this level.
void release_spawn_record(const uint8_t* obj) {
    const uint32_t index = zn::load8(obj + kObjSpawnRecord);
    if (index == kNoIndex) return;
    uint8_t* record = zn::load_ptr(g_SpawnRecs) + kSpawnRecordBytes * index;
    zn::and8(record + kSpawnFlags, static_cast<uint8_t>(~kSpawnHasObject));
    zn::store8(record + kSpawnObject, kNoIndex);
}

}  // namespace

// The root class's instance size.
uint32_t ObjBase_Size_body() { return kObjRootSize; }

// The root class's empty routines, for the slots a class leaves empty.
void ObjBase_EmptyA_body() {}
void ObjBase_EmptyB_body() {}
void ObjBase_EmptyC_body() {}
void ObjBase_EmptyD_body() {}
void ObjBase_EmptyE_body() {}

// Builds the table for n ordinary objects at level load, on the game heap:
// the players' two entries, n slots (the storage has room for two more,
// never used) and, with three or four players, the extra players' entries
// after the last slot.
void Obj_InitTable_body(uint16_t n) {
    const uint32_t entries = (n + 2u) & 0xFFFF;
    uint8_t* table = Heap_Alloc(4 * entries + (extra_players() ? 8 : 0), kObjTableTag);
    zn::store_addr32(g_ObjTable, table);
    if (extra_players()) {
        zn::store32(table + 4 * entries, kP34Player3);
        zn::store32(table + 4 * (entries + 1), kP34Player4);
        zn::store16(zn::host(kP34ObjIndex3), entries);
        zn::store16(zn::host(kP34ObjIndex4), entries + 1);
        uint8_t* owners = zn::host(kP34ObjOwner);
        for (uint32_t i = 0; i < kP34ObjOwnerBytes; ++i) zn::store8(owners + i, 0);
    }
    uint8_t* storage = Heap_Alloc(kObjSlotBytes * entries, kObjStorageTag);
    zn::store_addr32(g_ObjStorage, storage);
    zn::store16(g_ObjCount, entries);
    zn::store_addr32(table, g_Player1);
    zn::store_addr32(table + 4, g_Player2);
    for (uint32_t i = 2; i < entries; ++i) zn::store_addr32(table + 4 * i, storage + kObjSlotBytes * (i - 2));
    for (uint32_t i = 2; i < entries; ++i) {
        uint8_t* obj = object_at(i);
        zn::store16(obj + kObjStateWord, 0);
        zn::store8(obj + kObjIndex, i);
    }
}

// The first free slot (state word 0) of the ordinary entries, or 0.  With
// three or four players the slot belongs to the extra player whose context
// is in, if any.
uint8_t* Obj_FindFree_body() {
    const uint32_t count = zn::load16(g_ObjCount);
    for (uint32_t i = 2; i < count; ++i) {
        uint8_t* obj = object_at(i);
        if (zn::load16(obj + kObjStateWord) != 0) continue;
        if (extra_players()) P34_SetObjectOwner(obj);
        return obj;
    }
    return nullptr;
}

// A new object of a class in a free slot: created by the class, and brought
// into play at once when the class's activation test passes.  The first
// argument is not read (the spawn convention of object_calls.h).
uint8_t* Obj_Spawn_body(uint32_t, uint8_t* cls, int32_t x, int32_t y, uint32_t parent) {
    uint8_t* obj = Obj_FindFree();
    if (!obj) return nullptr;
    zn::store_addr32(obj + kObjClass, cls);
    call_routine(class_routine(obj, kClassCreate), obj, x, y, parent);
    if (answered(call_routine(class_routine(obj, kClassActivateTest), obj)))
        call_routine(class_routine(obj, kClassActivate), obj);
    return obj;
}

// The root class's create routine: every field at its default, the object
// out of play and airborne, its timer (running the class's update every
// frame) held until the object comes into play.  The parent is not read.
void ObjBase_Create_body(uint8_t* obj, int32_t x, int32_t y, uint32_t) {
    const uint32_t px = static_cast<uint32_t>(x >> 8), py = static_cast<uint32_t>(y >> 8);
    zn::store32(obj + kObjX, static_cast<uint32_t>(x));
    zn::store16(obj + kObjStartX, px);
    zn::store32(obj + kObjY, static_cast<uint32_t>(y));
    zn::store16(obj + kObjStartY, py);
    // Box A collapsed onto the point, box B empty (right and bottom before left and top).
    zn::store16(obj + kObjBoxA + kBoxLeft, px);
    zn::store16(obj + kObjBoxA + kBoxRight, px);
    zn::store16(obj + kObjBoxA + kBoxTop, py);
    zn::store16(obj + kObjBoxA + kBoxBottom, py);
    zn::store16(obj + kObjBoxB + kBoxLeft, 0);
    zn::store16(obj + kObjBoxB + kBoxRight, 0xFFFF);
    zn::store16(obj + kObjBoxB + kBoxTop, 0);
    zn::store16(obj + kObjBoxB + kBoxBottom, 0xFFFF);
    zn::store16(obj + kObjKind, 0);
    for (uint32_t field : {kObjCountdown, kObjHitCooldown, kObjStateDelay}) zn::store16(obj + field, 0);
    zn::store32(obj + kObjScript, 0);
    for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjLastSpeedX, kObjLastSpeedY, kObjMinMoveX, kObjMinMoveY})
        zn::store16(obj + field, 0);
    zn::store8(obj + kObjSpriteFlags, 0);
    zn::store8(obj + kObjSpriteSpare, 0);
    zn::store8(obj + kObjFrame, 0);
    zn::store32(obj + kObjFrameTable, 0);
    zn::store8(obj + kObjLoadedFrame, kNoIndex);
    zn::store16(obj + kObjTile, 0xFFFF);
    zn::store32(obj + kObjSegment, 0);
    zn::store8(obj + kObjClassByte67, 0);
    for (uint32_t field : {kObjFirstChild, kObjParent, kObjNextSibling, kObjPrevSibling})
        zn::store8(obj + field, kNoIndex);
    zn::store32(obj + kObjClassLong, 0);
    zn::store8(obj + kObjLayer, 127);
    zn::store8(obj + kObjOwnSegment, kNoIndex);
    zn::store8(obj + kObjCollisionMark, kNoIndex);
    zn::store8(obj + kObjAttackA, 4);
    zn::store16(obj + kObjHealth, 1);
    zn::store8(obj + kObjAttackB, 1);
    zn::store16(obj + kObjAccelY, 100);
    zn::store16(obj + kObjAccelX, 0);
    zn::store16(obj + kObjMaxSpeedY, 0x1000);
    zn::store16(obj + kObjMaxSpeedX, 0x0380);
    zn::store16(obj + kObjStateWord, kStateCreated);
    zn::store32(obj + kObjClassData, kRomObjClassData);
    zn::store8(obj + kObjSpawnRecord, kNoIndex);
    zn::store32(obj + kObjNormalRoutine, 0);
    zn::store32(obj + kObjStateRoutine, 0);
    zn::store_fn32(obj + kObjHealthRoutine, ObjBase_CheckHealth);
    zn::RoutineCell update = routine_cell(class_routine(obj, kClassUpdate));
    zn::store_addr32(obj + kObjTimer, Timer_Add(&update, 1, obj, 1));
    zn::store32(obj + kObjAttackNode, 0);
    zn::store32(obj + kObjBodyNode, 0);
    zn::store16(obj + kObjDrawNode, 0xFFFF);
    zn::store16(obj + kObjScriptEntry, 0);
    zn::store16(obj + kObjScriptAccum, 0);
    zn::store8(obj + kObjClassByte138, 0);
}

// The root class's health routine, run as the state routine after a hit:
// with health left the object goes back to its normal state routine;
// without, it lets go of its parent, stops colliding and falls.  The
// result is the state word's bit 3 (boxes to recompute).
uint16_t ObjBase_CheckHealth_body(uint8_t* obj) {
    if (m68k::sx16(zn::load16(obj + kObjHealth)) > 0) {
        zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
        return 0;
    }
    zn::store16(obj + kObjHealth, 0);
    Obj_Detach(obj);
    zn::store16(obj + kObjAccelX, 0);
    zn::store16(obj + kObjAccelY, 100);
    zn::or16(obj + kObjKind, kKindNoMapCollision);
    return next_state(obj, ObjBase_Fall);
}

// The fall after death: the object moves by its speeds, which its
// accelerations change, until the windows take it out of play.
uint16_t ObjBase_Fall_body(uint8_t* obj) {
    motion_step(obj);
    return next_state(obj, ObjBase_Fall_body);
}

// Frees a slot: the cartridge's delete hook sees the object first; then
// the slot, its timer and its spawn record are released.
void Obj_Delete_body(uint8_t* obj) {
    call_routine(zn::load32(zn::host(kRomDeleteHook)), obj);
    zn::store16(obj + kObjStateWord, 0);
    drop_timer(obj);
    release_spawn_record(obj);
}

// The root class's full teardown: off its parent, its children let go,
// out of play through its class when it was in play, then freed.
void Obj_Remove_body(uint8_t* obj) {
    Obj_Detach(obj);
    if (zn::load8(obj + kObjFirstChild) != kNoIndex) {
        zn::RoutineCell detach;
        zn::store_fn32(detach.bytes, Obj_Detach);
        Obj_ForEachChildCall(obj, &detach);
    }
    if ((zn::load16(obj + kObjStateWord) & kStateUse) == kStateInPlay)
        call_routine(class_routine(obj, kClassDeactivate), obj);
    zn::store16(obj + kObjStateWord, 0);
    drop_timer(obj);
    release_spawn_record(obj);
}

// The objects of a class in use (the players included, the extra players'
// entries not).
uint16_t Obj_CountOfClass_body(uint8_t* cls) {
    const uint32_t count = zn::load16(g_ObjCount);
    const uint32_t address = zn::addr(cls);
    uint16_t found = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* obj = object_at(i);
        if ((zn::load16(obj + kObjStateWord) & 0x8000) && zn::load32(obj + kObjClass) == address) ++found;
    }
    return found;
}
