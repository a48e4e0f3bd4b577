// Spawn records and the activation windows: a level's placements become
// spawn records at level load; the spawn pass spawns the objects of the
// records near the camera and despawns far objects out of play, so that
// their record spawns them again where they were; the activation and
// deactivation tests bring objects into play and out again as the camera
// moves, and activation gives an object its VRAM art, hit nodes, draw node
// and platform segment (deactivation gives them back).
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/segment_table.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using m68k::sx16;

uint16_t state(const uint8_t* obj) { return zn::load16(obj + kObjStateWord); }
uint16_t kind(const uint8_t* obj) { return zn::load16(obj + kObjKind); }
bool attached_to_any(const uint8_t* obj) { return zn::load8(obj + kObjParent) != kNoIndex; }
uint32_t record_class(const uint8_t* record) { return zn::load32(record + kSpawnClass); }

// The object's distance from the camera's corner, in whole pixels.
int32_t cam_dx(const uint8_t* obj) { return m68k::ext_wl(m68k::sub16(pixels(obj + kObjX), s16(g_CameraX))); }
int32_t cam_dy(const uint8_t* obj) { return m68k::ext_wl(m68k::sub16(pixels(obj + kObjY), s16(g_CameraY))); }

bool outside(int32_t d, const uint8_t* low, const uint8_t* high) { return d < s16(low) || d > s16(high); }

uint8_t* attack_list(const uint8_t* obj) {
    if (kind(obj) & kKindPlayerSide) return g_HitListPlayerAtk;
    return g_HitListEnemyAtk;
}

// One step of the spawn pass on the record g_SpawnScanPtr moves to.
void spawn_step() {
    if (zn::load16(g_SpawnScanLeft) == 0) {
        zn::store16(g_SpawnScanLeft, zn::load16(g_SpawnRecCount));
        zn::copy32(g_SpawnScanPtr, g_SpawnRecEnd);
    }
    zn::store16(g_SpawnScanLeft, zn::load16(g_SpawnScanLeft) - 1u);
    zn::store32(g_SpawnScanPtr, zn::load32(g_SpawnScanPtr) - kSpawnRecordBytes);
    uint8_t* record = zn::load_ptr(g_SpawnScanPtr);
    const uint8_t flags = zn::load8(record + kSpawnFlags);
    const uint32_t cls = record_class(record);
    if (flags & kSpawnPending) {
        if ((flags & kSpawnAlways) || answered(call_routine(zn::load32(zn::host(cls) + kClassSpawnTest), record, record))) {
            call_routine(zn::load32(zn::host(cls) + kClassSpawnFromRecord), record, record);
            return;
        }
    }
    const uint8_t index = zn::load8(record + kSpawnObject);
    if (index == kNoIndex) return;
    uint8_t* obj = object_at(index);
    if (!obj) return;
    if (answered(call_routine(class_routine(obj, kClassDespawnTest), obj, record)))
        call_routine(class_routine(obj, kClassDespawn), obj, record);
}

}  // namespace

void obj_spawn_pass() {
    if (const uint32_t hook = zn::load32(g_SpawnPassHook)) {
        call_routine(hook);
        return;
    }
    for (uint32_t n = zn::load16(g_SpawnScanPerFrame); n > 0; --n) spawn_step();
}

void obj_activation_pass() {
    if (const uint32_t hook = zn::load32(g_ActivateHook)) {
        call_routine(hook);
        return;
    }
    for (int32_t i = static_cast<int32_t>(zn::load16(g_ObjCount)) - 1; i >= 2; --i) {
        uint8_t* obj = object_at(static_cast<uint32_t>(i));
        if ((state(obj) & kStateUse) != kStateUse) continue;
        if (answered(call_routine(class_routine(obj, kClassActivateTest), obj)))
            call_routine(class_routine(obj, kClassActivate), obj);
    }
}

// The level's spawn records, one per placement, each set up by its class.
void Obj_BuildSpawnRecords_body() {
    const int32_t count = sx16(zn::load16(g_SpawnRecCount));
    uint8_t* records = Heap_Alloc(static_cast<uint32_t>(count) * kSpawnRecordBytes, kSpawnRecsTag);
    zn::store_addr32(g_SpawnRecs, records);
    uint8_t* classes = zn::load_ptr(g_ClassList);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* placement = zn::load_ptr(g_PlacementList) + kPlacementBytes * static_cast<uint32_t>(i);
        uint8_t* record = records + kSpawnRecordBytes * static_cast<uint32_t>(i);
        const uint32_t cls = zn::load32(classes + 2 + 4 * zn::load16(placement + kPlaceClassIndex));
        zn::store32(record + kSpawnClass, cls);
        call_routine(zn::load32(zn::host(cls) + kClassSetupRecord), record, placement);
    }
    zn::store16(g_SpawnScanLeft, 0);
    zn::store_addr32(g_SpawnScanPtr, records);
    zn::store32(g_SpawnRecEnd, zn::addr(records) + static_cast<uint32_t>(count) * kSpawnRecordBytes);
    zn::store16(g_SpawnScanPerFrame, kSpawnStepsPerFrame);
    if (count <= 0) {
        zn::store_fn32(g_SpawnPassHook, Obj_NoSpawnPass);
    } else {
        zn::store32(g_SpawnPassHook, 0);
    }
}

void Obj_NoSpawnPass_body() {}

void ObjBase_SetupRecord_body(uint8_t* record, uint8_t* placement) {
    zn::store8(record + kSpawnFlags, kSpawnPending);
    zn::store8(record + kSpawnObject, kNoIndex);
    zn::copy16(record + kSpawnX, placement + kPlaceX);
    zn::copy16(record + kSpawnY, placement + kPlaceY);
    zn::store_addr32(record + kSpawnPlacement, placement);
}

// Inside the spawn window, edges included.
uint8_t Obj_InSpawnWindow_body(uint8_t* record) {
    const int32_t dx = m68k::ext_wl(m68k::sub16(s16(record + kSpawnX), s16(g_CameraX)));
    const int32_t dy = m68k::ext_wl(m68k::sub16(s16(record + kSpawnY), s16(g_CameraY)));
    return !outside(dx, g_SpawnWinLeft, g_SpawnWinRight) && !outside(dy, g_SpawnWinTop, g_SpawnWinBottom);
}

// The record's object, made by its class at the record's place; the record
// then holds the object and is no longer pending (it stays pending when
// the table is full).
uint8_t* Obj_SpawnFromRecord_body(uint8_t* record) {
    const uint32_t cls = record_class(record);
    const int32_t x = s16(record + kSpawnX) * 256, y = s16(record + kSpawnY) * 256;
    uint8_t* obj = spawn_object(cls, x, y, zn::load32(record + kSpawnPlacement));
    if (!obj) return nullptr;
    zn::store8(obj + kObjSpawnRecord, zn::load16(g_SpawnScanLeft) & 0xFF);
    zn::copy8(record + kSpawnObject, obj + kObjIndex);
    zn::store8(record + kSpawnFlags, (zn::load8(record + kSpawnFlags) & ~kSpawnPending) | kSpawnHasObject);
    return obj;
}

// An object out of play and outside the despawn window (edges excluded).
uint8_t Obj_DespawnTest_body(uint8_t* obj, uint8_t* record) {
    if (!(state(obj) & kStateOutOfPlay)) return 0;
    if (zn::load8(record + kSpawnFlags) & kSpawnAlways) return 0;
    if (outside(cam_dx(obj), g_DespawnWinLeft, g_DespawnWinRight)) return 1;
    return outside(cam_dy(obj), g_DespawnWinTop, g_DespawnWinBottom);
}

// Frees the slot; the record is pending again at the object's last place.
void Obj_Despawn_body(uint8_t* obj, uint8_t* record) {
    zn::store16(obj + kObjStateWord, 0);
    zn::store8(record + kSpawnFlags, kSpawnPending | kSpawnDespawned);
    zn::store16(record + kSpawnX, static_cast<uint32_t>(pixels(obj + kObjX)));
    zn::store16(record + kSpawnY, static_cast<uint32_t>(pixels(obj + kObjY)));
    zn::store8(record + kSpawnObject, kNoIndex);
    Timer_Remove(zn::load_ptr(obj + kObjTimer));
    zn::store32(obj + kObjTimer, 0);
}

// Inside the activate window, edges included; an attached object never.
uint8_t Obj_ActivateTest_body(uint8_t* obj) {
    if (attached_to_any(obj)) return 0;
    const uint16_t k = kind(obj);
    if (k & kKindAlwaysInPlay) return 1;
    if (!(k & kKindNoWindowX) && outside(cam_dx(obj), g_ActWinLeft, g_ActWinRight)) return 0;
    if (k & kKindNoWindowY) return 1;
    return !outside(cam_dy(obj), g_ActWinTop, g_ActWinBottom);
}

// The activate window against box A instead of the position.
uint8_t Obj_ActivateTestBox_body(uint8_t* obj) {
    const uint16_t k = kind(obj);
    if (k & kKindAlwaysInPlay) return 1;
    const uint8_t* box = obj + kObjBoxA;
    const int32_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    if (!(k & kKindNoWindowX)) {
        const int32_t left = m68k::ext_wl(m68k::sub16(s16(box + kBoxLeft), cx));
        const int32_t right = m68k::ext_wl(m68k::sub16(s16(box + kBoxRight), cx));
        if (!(s16(g_ActWinRight) >= left && right >= s16(g_ActWinLeft))) return 0;
    }
    if (k & kKindNoWindowY) return 1;
    const int32_t top = m68k::ext_wl(m68k::sub16(s16(box + kBoxTop), cy));
    const int32_t bottom = m68k::ext_wl(m68k::sub16(s16(box + kBoxBottom), cy));
    return s16(g_ActWinBottom) >= top && bottom >= s16(g_ActWinTop);
}

uint8_t Obj_NotActivateTest_body(uint8_t* obj) {
    return answered(call_routine(class_routine(obj, kClassActivateTest), obj)) ? 0 : 1;
}

// Outside the deactivate window, edges excluded; never an attached object,
// nor one always in play while it has health.
uint8_t Obj_DeactivateTest_body(uint8_t* obj) {
    if (attached_to_any(obj)) return 0;
    const uint16_t k = kind(obj);
    if ((k & kKindAlwaysInPlay) && s16(obj + kObjHealth) > 0) return 0;
    if (!(k & kKindNoWindowX) && outside(cam_dx(obj), g_DeactWinLeft, g_DeactWinRight)) return 1;
    if (k & kKindNoWindowY) return 0;
    return outside(cam_dy(obj), g_DeactWinTop, g_DeactWinBottom);
}

// Into play: the art goes to VRAM at the tile cursor (refused while VRAM
// is full, unless the frame table's format ignores the limit), then the
// platform segment, the timer, the hit nodes and the draw node.
void Obj_Activate_body(uint8_t* obj) {
    const uint8_t sprite_flags = zn::load8(obj + kObjSpriteFlags);
    const uint8_t frame = zn::load8(obj + kObjFrame);
    const uint32_t frames = zn::load32(obj + kObjFrameTable);
    int32_t next;
    if (frames != 0) {
        next = sx16(Spr_InitRecord(obj + kObjSprite, 1, zn::host(frames), -1, sprite_flags & 3,
                                   zn::load16(g_VramTileCursor), 0));
    } else {
        zn::store16(obj + kObjTile, 0xFFFF);
        next = s16(g_VramTileCursor);
    }
    // The sprite head's set-up cleared the flags and the frame: they come
    // back whether or not VRAM has room, so that a refused object keeps its
    // frame and flips for the next try.
    zn::store8(obj + kObjSpriteFlags, sprite_flags);
    zn::store8(obj + kObjFrame, frame);
    if (next > s16(g_VramTileLimit) && (frames == 0 || zn::load8(zn::host(frames)) != kFrameFormatAnyVram)) return;
    zn::store16(g_VramTileCursor, static_cast<uint32_t>(next));
    zn::and16(obj + kObjStateWord, 0xB7FF);
    const uint16_t k = kind(obj);
    if (k & kKindPlatform) {
        const uint16_t s = Seg_Alloc();
        zn::store8(obj + kObjOwnSegment, s);
        uint8_t* seg = seg::at(s);
        const uint8_t* box = obj + kObjBoxA;
        Seg_Define(seg, kSegPlatformType, zn::load8(obj + kObjLayer), s16(box + kBoxLeft),
                   s16(box + kBoxTop) + 1, s16(box + kBoxRight), s16(box + kBoxBottom));
        zn::or8(seg + kSegFlags, 1);
        zn::copy8(seg + kSegOwner, obj + kObjIndex);
    }
    Timer_Start(zn::load_ptr(obj + kObjTimer));
    if (!(k & kKindNoAttack)) zn::store_addr32(obj + kObjAttackNode, Coll_HitListAdd(obj, attack_list(obj)));
    if (!(k & (kKindNoBody | kKindPlayerSide)))
        zn::store_addr32(obj + kObjBodyNode, Coll_HitListAdd(obj, g_HitListEnemyBody));
    zn::RoutineCell draw = routine_cell(class_routine(obj, kClassDraw));
    zn::store16(obj + kObjDrawNode, static_cast<uint16_t>(Draw_AddNode(&draw, obj, sprite_flags & 4, zn::load8(obj + kObjLayer),
                                                                        k & kKindDrawKey, 1)));
}

// Out of play: the reverse of the activation.  The VRAM tiles go back to
// the cursor and every in-play object whose art lies above them moves down
// by as many tiles (its frame uploaded again when next drawn).
void Obj_Deactivate_body(uint8_t* obj) {
    if (zn::load8(obj + kObjParent) < 2) return;
    zn::or16(obj + kObjStateWord, kStateOutOfPlay);
    zn::and8(obj + kObjSpriteFlags, ~0x20u);
    const uint32_t frames = zn::load32(obj + kObjFrameTable);
    if (frames != 0 && zn::load8(zn::host(frames)) != kFrameFormatAnyVram) {
        const int32_t tile = s16(obj + kObjTile);
        const uint16_t tiles = zn::load16(obj + kObjTiles);
        const uint32_t count = zn::load16(g_ObjCount);
        for (uint32_t i = 2; i < count; ++i) {
            uint8_t* other = object_at(i);
            if ((state(other) & kStateUse) != kStateInPlay || s16(other + kObjTile) <= tile) continue;
            Spr_InvalidateFrame(other + kObjSprite);
            zn::store16(other + kObjTile, zn::load16(other + kObjTile) - tiles);
        }
        zn::store16(g_VramTileCursor, zn::load16(g_VramTileCursor) - tiles);
    }
    zn::store8(obj + kObjParent, kNoIndex);
    zn::store8(obj + kObjFirstChild, kNoIndex);
    const uint16_t k = kind(obj);
    if (k & kKindPlatform) {
        zn::RoutineCell remove;
        zn::store_fn32(remove.bytes, Seg_RemoveHook);
        Seg_ForEachOwned(obj, &remove);
    }
    Timer_Hold(zn::load_ptr(obj + kObjTimer));
    if (!(k & kKindNoAttack)) {
        Coll_HitListRemove(zn::load_ptr(obj + kObjAttackNode), attack_list(obj));
        zn::store32(obj + kObjAttackNode, 0);
    }
    if (!(k & kKindNoBody)) {
        uint8_t* list = g_HitListEnemyBody;
        if (k & kKindPlayerSide) list = g_HitListPlayerBody;
        Coll_HitListRemove(zn::load_ptr(obj + kObjBodyNode), list);
        zn::store32(obj + kObjBodyNode, 0);
    }
    if (sx16(zn::load16(obj + kObjDrawNode)) > -1) {
        Draw_RemoveNode(zn::load16(obj + kObjDrawNode));
        zn::store16(obj + kObjDrawNode, 0xFFFF);
    }
}

// The walk over an object's segments calls this for each: it goes.
void Seg_RemoveHook_body(uint8_t*, uint8_t* seg) { Seg_Remove(seg); }
