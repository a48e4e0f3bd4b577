// What enemies throw.  The bomb flies straight at one of six angles and
// explodes, with a camera shake and sound 56, on a solid block (tested where
// it was before the frame's move), a block of tile-hook class 1, the map's
// edge or a body it touches.  The thrown object drops until it is 64 pixels
// below where it was thrown and then slides on at 2 pixels a frame; its
// touch hurts as a bio shot and takes it out without an explosion.
#include "game/enemies/containers_calls.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/fields.h"

using namespace kit;

namespace {

int32_t angle(const uint8_t* obj) { return s16(obj + kThrownAngle); }
bool upright(const uint8_t* obj) { return angle(obj) == 90 || angle(obj) == 270; }

// Thrown from right to left: faces left.
void face_by_angle(uint8_t* obj) {
    if (angle(obj) > 90 && angle(obj) < 270) face_left(obj);
}

// The shake, an explosion at the centre of box A (behind the planes), the
// bomb's expiry and sound 56.
void explode(uint8_t* obj, uint32_t shake) {
    zn::store32(g_CamShake, upright(obj) ? kRomShakeUpright : shake);
    const uint8_t* box = obj + kObjBoxA;
    Explosion_Spawn((s16(box + kBoxRight) + s16(box + kBoxLeft)) << 7,
                    (s16(box + kBoxBottom) + s16(box + kBoxTop)) << 7, 0);
    call_routine(class_routine(obj, kClassExpire), obj);
    sound(kBurstSong);
}

struct Heading {
    int16_t angle, speed_x, speed_y;
    uint32_t script;
};
constexpr Heading kHeadings[] = {
    {0, 896, 0, kRomBombAnimLevel},          {45, 320, -320, kRomBombAnimDiagonal},
    {90, 0, -896, kRomBombAnimUpright},      {135, -320, -320, kRomBombAnimDiagonal},
    {180, -896, 0, kRomBombAnimLevel},       {270, 0, 896, kRomBombAnimUpright},
};

}  // namespace

uint32_t ThrownBomb_Size_body() { return kThrownBytes; }
void ThrownBomb_ClassHook_body() { ThrownBomb_Nop(); }
void ThrownBomb_Nop_body() {}

// The parent's create, then at rest 6 pixels lower, in palette line 1, on
// the attack list with power 1, no frame shown.
void ThrownBomb_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomThrownBombClass, kClassCreate), obj, x, y, parent);
    stop_motion(obj);
    zn::store32(obj + kObjY, zn::load32(obj + kObjY) + 6 * 256);
    zn::store16(obj + kObjStartY, m68k::add16(zn::load16(obj + kObjStartY), 6));
    zn::store_fn32(obj + kObjNormalRoutine, ThrownBomb_StateStart);
    zn::store32(obj + kObjStateRoutine, zn::load32(obj + kObjNormalRoutine));
    zn::store32(obj + kObjFrameTable, kRomBombFrames);
    zn::store8(obj + kObjSpriteFlags, static_cast<uint8_t>((zn::load8(obj + kObjSpriteFlags) & ~2u) | 1));
    zn::store8(obj + kObjAttackB, 1);
    zn::or16(obj + kObjKind, kThrownKind);
    zn::store8(obj + kObjLayer, kThrownLayer);
    show_frame(obj, kNoIndex);
    zn::store16(obj + kThrownMarginX, 0);
    zn::store16(obj + kThrownMarginY, 0);
}

// Once a frame: the parent's frame (which moves the bomb and runs its
// state), then the map test at the point where the bomb was before it.
void ThrownBomb_Update_body(uint8_t* obj) {
    const int32_t x0 = static_cast<int32_t>(zn::load32(obj + kObjX)), y0 = static_cast<int32_t>(zn::load32(obj + kObjY));
    call_routine(parent_routine(kRomThrownBombClass, kClassUpdate), obj);
    if (zn::load16(obj + kObjStateWord) & kStateStopUpdate) return;
    if (!Map_TestBlockAt(obj, static_cast<int16_t>(x0 >> 8), static_cast<int16_t>(y0 >> 8),
                         zn::load8(g_SolidMapIsBg) == 0, kBombMapMask, 1))
        return;
    explode(obj, kRomShakeMap);
}

void ThrownBomb_Move_body(uint8_t* obj, uint16_t steps) {
    for (uint32_t i = 0; i < steps; ++i) {
        zn::add32(obj + kObjX, obj + kObjSpeedX);
        zn::add32(obj + kObjY, obj + kObjSpeedY);
        zn::store16(obj + kObjSpeedX, m68k::add16(zn::load16(obj + kObjSpeedX), zn::load16(obj + kObjAccelX)));
        zn::store16(obj + kObjSpeedY, m68k::add16(zn::load16(obj + kObjSpeedY), zn::load16(obj + kObjAccelY)));
    }
}

// Outside the deactivation window widened by the bomb's margins.
uint8_t ThrownBomb_OutOfView_body(uint8_t* obj) {
    const int32_t sx = m68k::sx16(static_cast<uint32_t>(pixels(obj + kObjX) - s16(g_CameraX)));
    const int32_t sy = m68k::sx16(static_cast<uint32_t>(pixels(obj + kObjY) - s16(g_CameraY)));
    const int32_t mx = s16(obj + kThrownMarginX), my = s16(obj + kThrownMarginY);
    return sx > s16(g_DeactWinRight) + mx || sx < s16(g_DeactWinLeft) - mx ||
           sy > s16(g_DeactWinBottom) + my || sy < s16(g_DeactWinTop) - my;
}

void ThrownBomb_Expire_body(uint8_t* obj) { Obj_Delete(obj); }

// A touch hurts the body touched with the bomb's code and power, then the
// bomb explodes.
void ThrownBomb_Hit_body(uint8_t* obj, uint8_t* touched, int8_t code, int8_t power, int16_t x, int16_t y) {
    call_routine(class_routine(touched, kClassTakeDamage), touched, obj, code, power, x, y);
    explode(obj, kRomShakeHit);
}

// The angle, and the priority of a thrower drawn in front (or of none).
void ThrownBomb_InitAngle_body(uint8_t* obj, uint8_t* thrower, int16_t degrees, int16_t, int16_t) {
    if (thrower == nullptr || (zn::load8(thrower + kObjSpriteFlags) & 4)) zn::or8(obj + kObjSpriteFlags, 4);
    zn::store16(obj + kThrownAngle, static_cast<uint16_t>(degrees));
    zn::store32(obj + kObjX, zn::load32(obj + kObjX) + (degrees == 0 ? 6 : -6));
}

void ThrownBomb_SetAngle_body(uint8_t* obj, uint8_t* thrower, int16_t degrees) {
    ThrownBomb_InitAngle(obj, thrower, degrees, 0, 0);
}
void ThrownBomb_SetAngleEx_body(uint8_t* obj, uint8_t* thrower, int16_t degrees, int16_t, int16_t) {
    ThrownBomb_InitAngle(obj, thrower, degrees, 0, 0);
}

uint16_t ThrownBomb_StateStart_body(uint8_t* obj) {
    sound(kThrowSong);
    face_by_angle(obj);
    return next_state(obj, ThrownBomb_StateHeading);
}

// The speed and animation of the angle; any other angle leaves the bomb
// hanging where it is.
uint16_t ThrownBomb_StateHeading_body(uint8_t* obj) {
    for (const Heading& h : kHeadings) {
        if (angle(obj) != h.angle) continue;
        zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(h.speed_x));
        zn::store16(obj + kObjSpeedY, static_cast<uint16_t>(h.speed_y));
        Obj_SetAnim(obj, zn::host(h.script));
        if (h.angle == 270) zn::or8(obj + kObjSpriteFlags, 8);
        break;
    }
    return next_state(obj, ThrownBomb_StateFly);
}

uint16_t ThrownBomb_StateFly_body(uint8_t* obj) {
    return next_state(obj, ThrownBomb_StateFly);
}

uint32_t ThrownObject_Size_body() { return kThrownBytes; }

void ThrownObject_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomThrownObjectClass, kClassCreate), obj, x, y, parent);
    zn::store_fn32(obj + kObjNormalRoutine, ThrownObject_StateStart);
    zn::store32(obj + kObjStateRoutine, zn::load32(obj + kObjNormalRoutine));
}

// Frame 0, and down at 3 pixels a frame, 3 more every step.
uint16_t ThrownObject_StateStart_body(uint8_t* obj) {
    sound(kThrowSong);
    show_frame(obj, 0);
    face_by_angle(obj);
    zn::store16(obj + kObjSpeedY, static_cast<uint16_t>(kDropSpeed));
    zn::store16(obj + kObjAccelY, static_cast<uint16_t>(kDropSpeed));
    return next_state(obj, ThrownObject_StateDrop);
}

// Falls until a frame finds it within 4 pixels of 64 below its home height,
// then slides the way it faces.
uint16_t ThrownObject_StateDrop_body(uint8_t* obj) {
    const int32_t d = pixels(obj + kObjY) - s16(obj + kObjStartY);
    const int32_t c = d < kDropDepth ? kDropDepth - d : d - kDropDepth;
    if (c > kDropWindow) return next_state(obj, ThrownObject_StateDrop);
    Obj_SetAnim(obj, zn::host(kRomBombAnimLevel));
    zn::store16(obj + kObjSpeedY, 0);
    zn::store16(obj + kObjAccelY, 0);
    const bool left = zn::load8(obj + kObjSpriteFlags) & 0x10;
    zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(left ? -kThrownSlideSpeed : kThrownSlideSpeed));
    return next_state(obj, ThrownObject_StateSlide);
}

uint16_t ThrownObject_StateSlide_body(uint8_t* obj) {
    return next_state(obj, ThrownObject_StateSlide);
}

// A touch that hurts as a bio shot (kind 8, whatever the code) and takes
// the object out quietly.
void Thrown_HitPlain_body(uint8_t* obj, uint8_t* touched, int8_t, int8_t power, int16_t x, int16_t y) {
    call_routine(class_routine(touched, kClassTakeDamage), touched, obj, kKindBioShot, power, x, y);
    call_routine(class_routine(obj, kClassExpire), obj);
}
