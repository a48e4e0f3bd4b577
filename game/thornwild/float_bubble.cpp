// The float bubble: drifts through the water with a gentle two-axis
// wobble around an anchor.  A surface bubble first sits on the water line
// and grows through six frames, then rises off it and drifts; a free
// bubble drifts at once.  A hit bursts it into a bubble pop; leaving the
// neighbourhood of the view removes it.  Its drifting frames (6 to 14) are
// drawn as its own 16 x 16 hardware sprite, the others by its parent class.
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/thornwild/thornwild_bubbles_calls.h"
#include "game/thornwild/thornwild_bubbles_data.h"
#include "game/thornwild/thornwild_bubbles_routines.h"
#include "game/thornwild/thornwild_hazards_data.h"

using namespace kit;
using namespace thornwild;

namespace {

// A frame state: the frame through the class, then the next state after
// `delay` frames.
template <class Next>
uint16_t show_then(uint8_t* bubble, uint8_t frame, Next next, uint16_t delay) {
    show_frame(bubble, frame);
    return next_state(bubble, next, delay);
}

int16_t clamp16(int16_t v, int16_t limit) { return v > limit ? limit : (v < -limit ? static_cast<int16_t>(-limit) : v); }

// Whether the drift along an axis is slow or has turned since the last
// frame: then the wobble's anchor follows the bubble on that axis.
bool anchor_follows(int16_t speed, int16_t last) {
    return (speed < 0 ? -speed : speed) < kAnchorFollowSpeed || ((speed ^ last) & 0x8000);
}

}  // namespace

uint32_t FloatBubble_Size_body() { return kFloatBubbleBytes; }
void FloatBubble_Empty1_body() {}
void FloatBubble_Fwd1_body(uint32_t) { FloatBubble_Empty1(); }
void FloatBubble_Empty2_body(uint32_t) {}

void FloatBubble_LevelInit_body(uint32_t) {
    FloatBubble_Fwd1(0);
    zn::store16(g_FloatBubbleSprDef,
                Spr_LoadDef(zn::host(kRomFloatBubbleArt), in_c1_or_b1() ? 0 : kBubbleArtPaletteOutside));
}

// A bubble through the class's spawn slot with a placement of its own
// (direction, speed index, flags) carved on the stack.
uint8_t* FloatBubble_Spawn_body(int32_t x, int32_t y, int16_t direction, int16_t speed, int16_t flags) {
    StackRecord placement(kBubblePlaceBytes);
    uint8_t* p = placement.host();
    put16(p + kPlaceBubbleDirection, direction);
    put16(p + kPlaceBubbleSpeed, speed);
    put16(p + kPlaceBubbleValue, 0);
    put16(p + kPlaceBubbleSpare, 0);
    put16(p + kPlaceBubbleFlags, flags);
    return spawn_object(kRomFloatBubbleClass, x, y, placement.address());
}

void FloatBubble_Init_body(uint8_t* bubble, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomFloatBubbleClass, kClassCreate), bubble, x, y, placement);
    stop_motion(bubble);
    put8(bubble + kObjLayer, 0);
    zn::or8(bubble + kObjSpriteFlags, kSpriteDrawKey);
    zn::or16(bubble + kObjKind, kFloatBubbleKind);
    const uint16_t def = u16(g_FloatBubbleSprDef);
    Obj_SetSpriteDef(bubble, static_cast<uint8_t>(def));
    put16(bubble + kBubbleAttribute, sprite_def_tile(def) |
                                         (in_c1_or_b1() ? 0 : kBubblePaletteOutside));
    put16(bubble + kBubbleFlags, kBubbleMoving);
    put16(bubble + kBubbleSpareWord, 0);
    put16(bubble + kBubbleDirection, 0);
    put16(bubble + kBubblePlacedValue, kBubbleDefaultValue);
    put32(bubble + kBubbleAnchorX, x);
    put32(bubble + kBubbleAnchorY, y);
    put16(bubble + kBubbleWobbleX, 0);
    put16(bubble + kBubbleWobbleY, 0);
    put16(bubble + kBubbleWobbleAccelX, kWobbleAccelX);
    put16(bubble + kBubbleWobbleAccelY, kWobbleAccelY);
    put16(bubble + kBubbleSpareA, kBubbleSpareStart);
    put16(bubble + kBubbleSpareB, kBubbleSpareStart);
    int16_t limit = kBubbleSpeeds[0];
    if (placement) {
        put16(bubble + kBubbleDirection, s16(placement + kPlaceBubbleDirection) & 7);
        const int16_t index = s16(placement + kPlaceBubbleSpeed);
        limit = kBubbleSpeeds[index >= 1 && index <= 4 ? index : 0];
        if (const int16_t w = s16(placement + kPlaceBubbleValue)) put16(bubble + kBubblePlacedValue, w);
        zn::or16(bubble + kBubbleFlags, u16(placement + kPlaceBubbleFlags));
    }
    put16(bubble + kObjMaxSpeedY, limit);
    put16(bubble + kObjMaxSpeedX, limit);
    put16(bubble + kObjSpeedX, limit / 2);
    put16(bubble + kObjSpeedY, limit / 2);
    const bool surface = u16(bubble + kBubbleFlags) & kBubbleSurfaceStart;
    if (surface) {
        zn::store_fn32(bubble + kObjNormalRoutine, FloatBubble_SurfaceStart);
        set_state(bubble, FloatBubble_SurfaceStart);
    } else {
        zn::store_fn32(bubble + kObjNormalRoutine, FloatBubble_Start);
        set_state(bubble, FloatBubble_Start);
    }
    zn::store_fn32(bubble + kObjHealthRoutine, FloatBubble_Pop15);
}

// The drift's accelerations by direction, and the speeds turned to the
// direction's signs with their magnitudes kept (0 on an axis the direction
// does not move along).
void FloatBubble_SetDirection_body(uint8_t* bubble) {
    static constexpr int8_t kSigns[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const int8_t* sign = kSigns[u16(bubble + kBubbleDirection) & 7];
    const auto magnitude = [&](uint32_t field) {
        const int16_t v = s16(bubble + field);
        return static_cast<int16_t>(v < 0 ? -v : v);
    };
    put16(bubble + kObjAccelX, sign[0] * kDriftAccel);
    put16(bubble + kObjAccelY, sign[1] * kDriftAccel);
    put16(bubble + kObjSpeedX, sign[0] * magnitude(kObjSpeedX));
    put16(bubble + kObjSpeedY, sign[1] * magnitude(kObjSpeedY));
}

uint16_t FloatBubble_SurfaceStart_body(uint8_t* bubble) {
    stop_motion(bubble);
    sound(kBubbleSound);
    return next_state(bubble, FloatBubble_Grow0, kGrowFrames);
}

uint16_t FloatBubble_Grow0_body(uint8_t* b) { return show_then(b, 0, FloatBubble_Grow1, kGrowFrames); }
uint16_t FloatBubble_Grow1_body(uint8_t* b) { return show_then(b, 1, FloatBubble_Grow2, kGrowFrames); }
uint16_t FloatBubble_Grow2_body(uint8_t* b) { return show_then(b, 2, FloatBubble_Grow3, kGrowFrames); }
uint16_t FloatBubble_Grow3_body(uint8_t* b) { return show_then(b, 3, FloatBubble_Grow4, kGrowFrames); }
uint16_t FloatBubble_Grow4_body(uint8_t* b) { return show_then(b, 4, FloatBubble_Grow5, kGrowFrames); }
uint16_t FloatBubble_Grow5_body(uint8_t* b) { return show_then(b, 5, FloatBubble_Release, kGrowFrames); }

// Off the water line: 10 px up, drifting its way.
uint16_t FloatBubble_Release_body(uint8_t* bubble) {
    show_frame(bubble, 8);
    zn::and16(bubble + kBubbleFlags, static_cast<uint16_t>(~kBubbleOnLine));
    put32(bubble + kObjY, s32(bubble + kObjY) - kReleaseRise);
    FloatBubble_SetDirection(bubble);
    return next_state(bubble, FloatBubble_Float6, kReleaseFrames);
}

uint16_t FloatBubble_Start_body(uint8_t* bubble) {
    FloatBubble_SetDirection(bubble);
    return next_state(bubble, FloatBubble_Float6);
}

uint16_t FloatBubble_Float6_body(uint8_t* b) { return show_then(b, 6, FloatBubble_Float7, kFloatFrames); }
uint16_t FloatBubble_Float7_body(uint8_t* b) { return show_then(b, 7, FloatBubble_Float8, kFloatFrames); }
uint16_t FloatBubble_Float8_body(uint8_t* b) { return show_then(b, 8, FloatBubble_Float6, kFloatFrames); }
uint16_t FloatBubble_Pop15_body(uint8_t* b) { return show_then(b, 15, FloatBubble_Pop16, kPopFrames); }
uint16_t FloatBubble_Pop16_body(uint8_t* b) { return show_then(b, 16, FloatBubble_Pop17, kPopFrames); }
uint16_t FloatBubble_Pop17_body(uint8_t* b) { return show_then(b, 17, FloatBubble_Expire, kPopFrames); }

uint32_t FloatBubble_Expire_body(uint8_t* bubble) { return call_slot(bubble, kClassExpire); }

// A pop where the bubble was (none when no slot is free), and the bubble
// goes all the same.
uint32_t FloatBubble_Burst_body(uint8_t* bubble) {
    BubblePop_Spawn(s32(bubble + kObjX), s32(bubble + kObjY));
    return call_slot(bubble, kClassExpire);
}

// The parent's routine of the same slot, then one hit point left and the
// burst as the state.
void FloatBubble_Hurt_body(uint8_t* bubble, uint8_t* a, int8_t b, int8_t c, int16_t d, int16_t e) {
    call_routine(parent_routine(kRomFloatBubbleClass, kClassTakeDamage), bubble, a, b, c, d, e);
    put16(bubble + kObjHealth, 1);
    zn::store_fn32(bubble + kObjNormalRoutine, FloatBubble_Burst);
    set_state(bubble, FloatBubble_Burst);
}

void FloatBubble_Hit_body(uint8_t* bubble, uint8_t* a, int8_t b, int8_t c, int16_t d, int16_t e) {
    call_routine(parent_routine(kRomFloatBubbleClass, kClassHit), bubble, a, b, c, d, e);
    put16(bubble + kObjHealth, 1);
    zn::store_fn32(bubble + kObjNormalRoutine, FloatBubble_Burst);
    set_state(bubble, FloatBubble_Burst);
}

// Out of the view's neighbourhood (pixels from the camera; a wide view
// does not widen it).
uint8_t FloatBubble_OutOfView_body(uint8_t* bubble) {
    const int32_t sy = pixels(bubble + kObjY) - s16(g_CameraY);
    const int32_t sx = pixels(bubble + kObjX) - s16(g_CameraX);
    return sy > kBubbleLeaveBelow || sy < kBubbleLeaveAbove || sx > kBubbleLeaveRight || sx < kBubbleLeaveLeft;
}

void FloatBubble_Leave_body(uint8_t* bubble) {
    call_routine(parent_routine(kRomFloatBubbleClass, kClassDeactivate), bubble);
    call_slot(bubble, kClassExpire);
}

// Every frame: a bubble on the water line rides it; a moving one drifts
// (twice in the two-player step), its drift speeds held to its limits, and
// wobbles around its anchor, the wobble's pull turning 96 px from it.
void FloatBubble_Move_body(uint8_t* bubble, int16_t steps) {
    const uint16_t flags = u16(bubble + kBubbleFlags);
    if (!(flags & kBubbleMoving)) return;
    if (flags & kBubbleOnLine) {
        put32(bubble + kObjY, s16(g_FloodLineY) * 256);
        return;
    }
    zn::copy16(bubble + kObjLastSpeedX, bubble + kObjSpeedX);
    zn::copy16(bubble + kObjLastSpeedY, bubble + kObjSpeedY);
    motion_step(bubble);
    if (steps > 1) motion_step(bubble);
    put16(bubble + kObjSpeedX, clamp16(s16(bubble + kObjSpeedX), s16(bubble + kObjMaxSpeedX)));
    put16(bubble + kObjSpeedY, clamp16(s16(bubble + kObjSpeedY), s16(bubble + kObjMaxSpeedY)));
    const auto dx = static_cast<int16_t>(u32(bubble + kObjX) - u32(bubble + kBubbleAnchorX));
    const auto dy = static_cast<int16_t>(u32(bubble + kObjY) - u32(bubble + kBubbleAnchorY));
    put16(bubble + kBubbleWobbleX,
          clamp16(static_cast<int16_t>(s16(bubble + kBubbleWobbleX) + s16(bubble + kBubbleWobbleAccelX)), kWobbleLimit));
    put16(bubble + kBubbleWobbleY,
          clamp16(static_cast<int16_t>(s16(bubble + kBubbleWobbleY) + s16(bubble + kBubbleWobbleAccelY)), kWobbleLimit));
    if (dx > kWobbleReach)
        put16(bubble + kBubbleWobbleAccelX, -kWobbleAccelX);
    else if (dx < -kWobbleReach)
        put16(bubble + kBubbleWobbleAccelX, kWobbleAccelX);
    if (dy > kWobbleReach)
        put16(bubble + kBubbleWobbleAccelY, -kWobbleAccelY);
    else if (dy < -kWobbleReach)
        put16(bubble + kBubbleWobbleAccelY, kWobbleAccelY);
    if (anchor_follows(s16(bubble + kObjSpeedX), s16(bubble + kObjLastSpeedX)))
        zn::copy32(bubble + kBubbleAnchorX, bubble + kObjX);
    if (anchor_follows(s16(bubble + kObjSpeedY), s16(bubble + kObjLastSpeedY)))
        zn::copy32(bubble + kBubbleAnchorY, bubble + kObjY);
    put32(bubble + kObjX, u32(bubble + kObjX) + static_cast<uint32_t>(s16(bubble + kBubbleWobbleX)));
    put32(bubble + kObjY, u32(bubble + kObjY) + static_cast<uint32_t>(s16(bubble + kBubbleWobbleY)));
}

// Frames 6 to 14 as one 16 x 16 sprite in the widened view, four tiles a
// frame; the others through the parent class.
void FloatBubble_Draw_body(uint8_t* bubble) {
    const uint8_t frame = u8(bubble + kObjFrame);
    if (frame < kFirstOwnFrame || frame > kLastOwnFrame) {
        call_routine(parent_routine(kRomFloatBubbleClass, kClassDraw), bubble);
        return;
    }
    const auto sx = static_cast<int16_t>(pixels(bubble + kObjX) - s16(g_CameraX));
    const auto sy = static_cast<int16_t>(pixels(bubble + kObjY) - s16(g_CameraY));
    const int32_t left = sx - kBubbleHalfWidth;
    if (left <= -ws_left_extent() - kViewLeftReach || left >= ws_right_extent() + kViewWidthPx) return;
    if (static_cast<uint16_t>(sy + kBubbleHeight) > 254) return;
    direct_sprite(static_cast<uint16_t>(sy + kBubbleSpriteY), kBubbleSpriteSize,
                  static_cast<uint16_t>(u16(bubble + kBubbleAttribute) + kBubbleFrameTiles * frame + kBubbleTileBase),
                  static_cast<uint16_t>(sx + kBubbleSpriteX));
}
