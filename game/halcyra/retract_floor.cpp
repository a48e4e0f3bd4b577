// The retracting floor of Halcyra A2: it owns the type-19 segment of the
// map block it stands in.  A trigger block opens the idle floor nearest to
// its row: the floor knocks debris off everything at its height, and 30
// frames later drops everyone standing in play (the fall faster with each
// floor opened), removes its segment and parts as two halves, 8 pixels a
// frame, until they are 128 pixels apart and it expires.
#include <cstdlib>


#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "extensions/widescreen.h"
#include "game/halcyra/halcyra_a2_data.h"
#include "game/halcyra/halcyra_a2_routines.h"
#include "game/halcyra/halcyra_calls.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/sprite_defs.h"

using namespace halcyra;
using namespace kit;

namespace {

void set_camera_margins(int16_t top, int16_t bottom) {
    uint8_t* camera = zn::load_ptr(g_Camera);
    if (!camera) return;
    put16(camera + kCamWinTop, top);
    put16(camera + kCamWinBottom, bottom);
}

bool triggered(const uint8_t* floor) { return zn::load16(floor + kFloorTriggered) & 1; }

// A piece of the floor, 32x16 pixels, at a screen position.
void piece(int32_t x, int32_t y, uint16_t tiles) {
    direct_sprite(static_cast<uint16_t>(y + 128), kFloorPieceSize, tiles, static_cast<uint16_t>(x + 128));
}

}  // namespace

uint32_t RetractFloor_Size_body() { return kFloorBytes; }

void RetractFloor_Empty1_body(uint8_t*) {}
void RetractFloor_Empty2_body(uint8_t*) {}

void RetractFloor_LevelInit_body() { zn::store16(g_RetractFloorSprDef, Spr_LoadDef(zn::host(kRomRetractFloorArt), 0)); }

void RetractFloor_Create_body(uint8_t* floor, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomRetractFloor, kClassCreate), floor, x, y, parent);
    zn::store16(floor + kObjSpeedY, 0);
    zn::store16(floor + kObjAccelY, 0);
    zn::or16(floor + kObjKind, kFloorKind);
    Obj_SetSpriteDef(floor, static_cast<uint8_t>(zn::load16(g_RetractFloorSprDef)));
    zn::and8(floor + kObjSpriteFlags, 0xFC);
    zn::store16(floor + kFloorTriggered, 0);
    zn::store16(floor + kFloorOpening, 0);
    // The segment at the centre of the 32-pixel block that holds the floor.
    uint8_t* seg = Seg_FindInBlock(kFloorSegType, static_cast<int16_t>(x >> kBlockShift),
                                   static_cast<int16_t>(y >> kBlockShift));
    zn::store_addr32(floor + kFloorSegment, seg);
    zn::store_fn32(floor + kObjNormalRoutine, RetractFloor_StateStart);
    zn::store32(floor + kObjStateRoutine, zn::load32(floor + kObjNormalRoutine));
}

uint16_t RetractFloor_StateStart_body(uint8_t* floor) { return next_state(floor, RetractFloor_StateIdle); }

// While no float fall runs the camera keeps its idle margins.  A triggered
// floor raises the depth of the following falls and drops after its delay
// (the engine counts it down, twice a frame with g_TwoPlayerStep).
uint16_t RetractFloor_StateIdle_body(uint8_t* floor) {
    if (zn::load16(g_FloatFallSpeed) == 0) set_camera_margins(kIdleMarginTop, kIdleMarginBottom);
    if (!triggered(floor)) return 0;
    zn::or16(floor + kObjKind, kFloorKindOpening);
    if (s16(g_RetractFloorDepth) < kDepthLimit) put16(g_RetractFloorDepth, s16(g_RetractFloorDepth) + kDepthStep);
    return next_state(floor, RetractFloor_StateDrop, kFloorDropDelay);
}

uint16_t RetractFloor_StateDrop_body(uint8_t* floor) {
    if (uint8_t* seg = zn::load_ptr(floor + kFloorSegment)) {
        visit_players(true, [](uint8_t* player) {
            Obj_Detach(player);
            zn::store16(g_FloatFallSpeed, zn::load16(g_RetractFloorDepth));
            return false;
        });
        Seg_Remove(seg);
        zn::store32(floor + kFloorSegment, 0);
    }
    set_camera_margins(kDropMarginTop, kDropMarginBottom);
    sound(kSongFloorDrop);
    return next_state(floor, RetractFloor_StateOpen);
}

uint16_t RetractFloor_StateOpen_body(uint8_t* floor) {
    put16(floor + kFloorOpening, s16(floor + kFloorOpening) + kFloorStep * frame_steps());
    zn::store16(floor + kObjStateDelay, 0);
    if (s16(floor + kFloorOpening) > kFloorOpenLimit) set_state(floor, RetractFloor_StateExpire);
    return frame_changed(floor);
}

uint16_t RetractFloor_StateExpire_body(uint8_t* floor) {
    call_slot(floor, kClassExpire);
    return frame_changed(floor);
}

// Debris falls off every other object in play within 60 pixels of the
// floor's height.
void RetractFloor_Trigger_body(uint8_t* floor) {
    zn::or16(floor + kFloorTriggered, 1);
    const int16_t y = pixels(floor + kObjY);
    for (uint32_t i = 2; i < zn::load16(g_ObjCount); ++i) {
        uint8_t* obj = object_at(i);
        if (obj == floor || !obj_in_play(obj)) continue;
        if (std::abs(int32_t{pixels(obj + kObjY)} - y) < kDebrisReach) Debris_Burst1(obj);
    }
}

// The idle floor in play nearest to a map row (the earlier one on a tie)
// opens with its sound.
void RetractFloor_TriggerNearest_body(int16_t row) {
    uint8_t* nearest = nullptr;
    int32_t best = 0;
    for (uint32_t i = 2; i < zn::load16(g_ObjCount); ++i) {
        uint8_t* obj = object_at(i);
        if (!obj_in_play(obj) || zn::load32(obj + kObjClass) != kRomRetractFloor || zn::load16(obj + kFloorTriggered))
            continue;
        const int32_t distance = std::abs(int32_t{static_cast<int16_t>(row * kBlockPixels)} - pixels(obj + kObjY));
        if (!nearest || distance < best) {
            nearest = obj;
            best = distance;
        }
    }
    if (!nearest) return;
    sound(kSongFloorOpen);
    call_slot(nearest, kClassTrigger);
}

// Two halves parting from the centre, the right one mirrored, and two more
// pairs further out while they start inside the (wide) view.
void RetractFloor_Draw_body(uint8_t* floor) {
    const int16_t t = s16(floor + kFloorOpening);
    if (t > kFloorOpenLimit) return;
    int32_t x = s32(floor + kObjX), y = s32(floor + kObjY);
    if (const uint8_t* script = zn::load_ptr(floor + kObjScript)) {
        const uint8_t mode = zn::load8(script) & kScriptModeMask;
        if (mode == kScriptModeX) x -= s16(floor + kObjScriptOffset);
        if (mode == kScriptModeY) y -= s16(floor + kObjScriptOffset);
    }
    const int32_t sx = static_cast<int16_t>(x >> 8) - s16(g_CameraX);
    const int32_t sy = static_cast<int16_t>(y >> 8) - s16(g_CameraY);
    const uint8_t def = static_cast<uint8_t>(zn::load16(g_RetractFloorSprDef));
    const uint16_t tiles = sprite_def_tile(def);
    piece(sx - t - kPieceWidth, sy, tiles);
    piece(sx + t, sy, tiles | kPieceMirror);
    const uint16_t outer = static_cast<uint16_t>(tiles + kOuterPieceTiles);
    for (int i = 1; i <= kOuterPairs; ++i) {
        const int32_t right = sx + t + kPieceWidth * i;
        if (right > 320 + ws_right_extent()) return;
        piece(sx - t - kPieceWidth - kPieceWidth * i, sy, outer);
        piece(right, sy, outer | kPieceMirror);
    }
}
