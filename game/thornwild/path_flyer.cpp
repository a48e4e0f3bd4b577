// The path flyer: a creature that hops from point to point of one of six
// cartridge paths (offsets from its start point, scaled by its placement's
// shifts), one point per delay, facing the player who was nearest when the
// path started, and starts the path again at its end.  Its picture
// alternates between two frames on the global frame counter.
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/thornwild_hazards_data.h"
#include "game/thornwild/thornwild_hazards_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

uint32_t PathFlyer_Size_body() { return kPathFlyerBytes; }
void PathFlyer_Nop_body(uint32_t) {}
void PathFlyer_Stub_body(uint32_t) { PathFlyer_Nop(0); }
void PathFlyer_Nop2_body(uint32_t) {}

void PathFlyer_Init_body(uint8_t* flyer, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomPathFlyerClass, kClassCreate), flyer, x, y, placement);
    zn::or16(flyer + kObjKind, kPathFlyerKind);
    put32(flyer + kFlyerParams, kRomPathFlyerParams);
    put16(flyer + kObjHealth, u8(zn::host(kRomPathFlyerParams) + kParamsHealth));
    put32(flyer + kObjFrameTable, kRomPathFlyerFrames);
    zn::or8(flyer + kObjSpriteFlags, kSpriteDrawKey);
    put8(flyer + kObjSpriteFlags, (u8(flyer + kObjSpriteFlags) & ~2u) | 1u);
    const int16_t start_x = placement_word(placement, kPlaceFlyerX), start_y = placement_word(placement, kPlaceFlyerY);
    put16(flyer + kObjStartX, start_x);
    put16(flyer + kObjStartY, start_y);
    put32(flyer + kObjX, start_x * 256);
    put32(flyer + kObjY, start_y * 256);
    if (placement) {
        put8(flyer + kFlyerSelector, s16(placement + kPlaceFlyerPath));
        put8(flyer + kFlyerDelay, s16(placement + kPlaceFlyerDelay));
        put8(flyer + kFlyerShiftX, s16(placement + kPlaceFlyerScaleX) + kFlyerScaleBase);
        put8(flyer + kFlyerShiftY, s16(placement + kPlaceFlyerScaleY) + kFlyerScaleBase);
    }
    put8(flyer + kFlyerClass179, 0);
    put32(flyer + kFlyerTarget, 0);
    put8(flyer + kFlyerFrameShift, kFlyerFrameShiftInit);
    zn::store_fn32(flyer + kObjNormalRoutine, PathFlyer_Start);
    set_state(flyer, PathFlyer_Start);
}

uint16_t PathFlyer_Start_body(uint8_t* flyer) {
    show_frame(flyer, 1);
    return next_state(flyer, PathFlyer_PickPath);
}

// A path starts: the nearest player is taken for the whole path; the steps
// run from 1 while below half the table's count less one.
uint16_t PathFlyer_PickPath_body(uint8_t* flyer) {
    zn::store_addr32(flyer + kFlyerTarget, Player_Nearest(flyer));
    const uint8_t selector = u8(flyer + kFlyerSelector);
    const uint32_t path = kRomFlyerPaths[selector >= 1 && selector <= 5 ? selector : 0];
    put32(flyer + kFlyerPath, path);
    const int16_t n = s16(zn::host(path));
    put16(flyer + kFlyerStep, 1);
    put16(flyer + kFlyerLimit, n / 2 - 1);
    return next_state(flyer, PathFlyer_Step);
}

// One point of the path a delay: the offsets shifted by the placement's
// scales from the start point.  Facing turns only beyond 20 px either side.
uint16_t PathFlyer_Step_body(uint8_t* flyer) {
    const int16_t a = s16(flyer + kFlyerStep);
    const uint8_t* pair = zn::host(u32(flyer + kFlyerPath) + 2 + 2 * static_cast<uint32_t>(a));
    const int32_t dx = s8(pair), dy = s8(pair + 1);
    const int32_t gap = s32(zn::host(u32(flyer + kFlyerTarget)) + kObjX) - s32(flyer + kObjX);
    if (gap > kFlyerDeadZone) face_right(flyer);
    if (gap < -kFlyerDeadZone) face_left(flyer);
    if (a >= s16(flyer + kFlyerLimit)) return next_state(flyer, PathFlyer_PickPath);
    put32(flyer + kObjX, m68k::lsl32(static_cast<uint32_t>(dx), u8(flyer + kFlyerShiftX) & 31) +
                             static_cast<uint32_t>(s16(flyer + kObjStartX) * 256));
    put32(flyer + kObjY, m68k::lsl32(static_cast<uint32_t>(dy), u8(flyer + kFlyerShiftY) & 31) +
                             static_cast<uint32_t>(s16(flyer + kObjStartY) * 256));
    put16(flyer + kFlyerStep, a + 1);
    const uint8_t delay = u8(flyer + kFlyerDelay);
    put16(flyer + kObjStateDelay, zn::load8(g_TwoPlayerStep) ? delay : 2 * delay);
    return frame_changed(flyer);
}

void PathFlyer_Draw_body(uint8_t* flyer) {
    Spr_SetFrame(flyer + kObjSprite, (u32(g_FrameCounter) >> (u8(flyer + kFlyerFrameShift) & 31)) & 1);
    Spr_Draw(flyer + kObjSprite, static_cast<int16_t>(pixels(flyer + kObjX) - s16(g_CameraX)),
             static_cast<int16_t>(pixels(flyer + kObjY) - s16(g_CameraY)));
}
