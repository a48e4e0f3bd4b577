// The BigZealant's shot: pinned beside the boss until its first flying
// frame, it then flies straight at 16 pixels a frame, right for direction
// 0 and left otherwise (mirrored above 90), until the map test of its
// position stops it.
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/halcyra/halcyra_b_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"

using namespace halcyra;
using namespace kit;

namespace {

// The shot at its offset from the object it is pinned to.
void pin(uint8_t* shot) {
    const uint8_t* followed = zn::load_ptr(shot + kShotFollowed);
    put32(shot + kObjX, s32(followed + kObjX) + s32(shot + kShotOffsetX));
    put32(shot + kObjY, s32(followed + kObjY) + s32(shot + kShotOffsetY));
}

}  // namespace

uint32_t BigZealantShot_Size_body() { return kShotBytes; }

void BigZealantShot_Create_body(uint8_t* shot, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomShot, kClassCreate), shot, x, y, parent);
    zn::store16(shot + kObjAccelY, 0);
    zn::store_fn32(shot + kObjNormalRoutine, BigZealantShot_Launch);
    zn::store_fn32(shot + kObjStateRoutine, BigZealantShot_Launch);
    zn::store32(shot + kObjFrameTable, kRomShotFrames);
    zn::or8(shot + kObjSpriteFlags, kShotPalette);
    zn::store8(shot + kObjAttackB, 1);
    zn::or16(shot + kObjKind, kShotKind);
    zn::store8(shot + kObjLayer, kShotLayer);
    zn::store16(shot + kObjMaxSpeedX, kShotWord34);
    zn::store16(shot + kObjMinMoveX, kShotWord38);
    for (uint32_t field : {kShotFollowed, kShotOffsetX, kShotOffsetY}) zn::store32(shot + field, 0);
    show_frame(shot, kNoFrame);
}

void BigZealantShot_Attach_body(uint8_t* shot, uint8_t* followed, int16_t dx, int16_t dy, int16_t direction) {
    zn::or8(shot + kObjSpriteFlags, kSpriteDrawKey);
    put16(shot + kShotDirection, direction);
    zn::store_addr32(shot + kShotFollowed, followed);
    put32(shot + kShotOffsetX, int32_t{dx} * 256);
    put32(shot + kShotOffsetY, int32_t{dy} * 256);
}

void BigZealantShot_Update_body(uint8_t* shot) {
    call_routine(parent_routine(kRomShot, kClassUpdate), shot);
    if (zn::load32(shot + kShotFollowed)) pin(shot);
}

uint16_t BigZealantShot_Launch_body(uint8_t* shot) {
    sound(kShotSound);
    const int16_t direction = s16(shot + kShotDirection);
    if (direction > kShotMirrorAbove) face_left(shot);
    zn::store16(shot + kObjSpeedX, direction == 0 ? kShotSpeedRight : kShotSpeedLeft);
    zn::store16(shot + kObjSpeedY, 0);
    Obj_SetAnim(shot, zn::host(kRomShotScript));
    return next_state(shot, BigZealantShot_Fly);
}

// The map test looks at the position from before this frame's pinning;
// the first flying frame is the last pinned one.
uint16_t BigZealantShot_Fly_body(uint8_t* shot) {
    const int16_t x = pixels(shot + kObjX), y = pixels(shot + kObjY);
    if (zn::load32(shot + kShotFollowed)) {
        pin(shot);
        zn::store32(shot + kShotFollowed, 0);
    }
    if (Map_TestBlockAt(shot, x, y, zn::load8(g_SolidMapIsBg) ? 0 : 1, kShotMapMask, 1)) {
        call_slot(shot, kClassExpire);
        return 0;
    }
    return frame_changed(shot);
}
