// The BigZealant, boss of Halcyra B1: an object driven by two behaviour
// lists (its entrance, then its attack loop) that glides toward target
// points, pushing up to its speed limit and braking from six steps ahead,
// arrives at the target pixel's centre, settles 9 frames and then bobs on
// a sine wave.  It is drawn as a scaled image while it grows out of the
// wall and as a sprite afterwards.  Each hit makes it faster; 24 points of
// damage end the stage 200 frames later as it bursts into debris.
#include "extensions/players34.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/halcyra/halcyra_b_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"

using namespace halcyra;
using namespace kit;

namespace {

// One axis of the glide: its position, speed, push, target and arrived
// flag.  The speed limits +36 (upper) and +40 (lower) serve both axes.
struct Axis {
    uint32_t position, speed, push, target, arrived;
};
constexpr Axis kAxisX{kObjX, kObjSpeedX, kObjAccelX, kZlTargetX, kZlArrivedX};
constexpr Axis kAxisY{kObjY, kObjSpeedY, kObjAccelY, kZlTargetY, kZlArrivedY};
constexpr uint32_t kUpperLimit = kObjMaxSpeedY;  // +36
constexpr uint32_t kLowerLimit = kObjMinMoveY;   // +40

// A glide toward `t` (pixels): at once when the object is on that pixel.
void go_to(uint8_t* boss, const Axis& a, int16_t t) {
    zn::store8(boss + kZlHovering, 0);
    if (pixels(boss + a.position) == t) {
        zn::store8(boss + a.arrived, 1);
        put16(boss + kObjCountdown, kArriveSettle);
        return;
    }
    put16(boss + a.target, t);
    zn::store8(boss + a.arrived, 0);
    put16(boss + a.push, pixels(boss + a.position) >= t ? -kGlidePush : kGlidePush);
}

// One step of one axis.  The position is signed, the target is read as an
// unsigned word: a position left of 0 is short of every target.
void glide_step(uint8_t* boss, const Axis& a) {
    if (zn::load8(boss + a.arrived)) return;
    const int32_t target = zn::load16(boss + a.target);
    int16_t speed = s16(boss + a.speed);
    if (s16(boss + a.push) != 0) {
        speed = static_cast<int16_t>(m68k::add16(static_cast<uint16_t>(speed), zn::load16(boss + a.push)));
        if (speed > s16(boss + kUpperLimit)) {
            speed = s16(boss + kUpperLimit);
            zn::store16(boss + a.push, 0);
        } else if (speed < s16(boss + kLowerLimit)) {
            speed = s16(boss + kLowerLimit);
            zn::store16(boss + a.push, 0);
        }
        put16(boss + a.speed, speed);
    } else {
        // Braking: from the moment the pixel six steps ahead reaches the
        // target, a push against the speed of an eighth of it.
        const int32_t ahead = (s32(boss + a.position) + kBrakeLookAhead * speed) >> 8;
        if ((speed < 0 && ahead <= target) || (speed > 0 && ahead >= target))
            put16(boss + a.push, static_cast<int16_t>(-speed) >> 3);
    }
    put32(boss + a.position, s32(boss + a.position) + speed);
    const int32_t q = pixels(boss + a.position);
    if ((speed < 0 && q <= target) || (speed >= 0 && q >= target)) {
        put32(boss + a.position, target * 256 + 128);
        zn::store16(boss + a.push, 0);
        zn::store16(boss + a.speed, 0);
        zn::store8(boss + a.arrived, 1);
        put16(boss + kObjCountdown, kArriveSettle);
    }
}

void move_step(uint8_t* boss) {
    if (zn::load8(boss + kZlHovering)) {
        put32(boss + kObjY, s32(boss + kObjY) + (Math_SinDeg(s16(boss + kZlAngle)) >> 10));
        int16_t angle = static_cast<int16_t>(s16(boss + kZlAngle) + kHoverAngleStep);
        if (angle >= kHoverTurn) angle = 0;
        put16(boss + kZlAngle, angle);
        return;
    }
    glide_step(boss, kAxisX);
    glide_step(boss, kAxisY);
    if (zn::load8(boss + kZlArrivedX) && zn::load8(boss + kZlArrivedY) && s16(boss + kObjCountdown) <= 0 &&
        !zn::load8(boss + kZlScaled)) {
        zn::store8(boss + kZlHovering, 1);
        zn::store16(boss + kZlAngle, 0);
    }
}

bool passed_on(int8_t kind) { return kind >= kPassedKindFirst && kind <= kPassedKindLast; }

void blink(uint8_t* boss) {
    zn::store16(boss + kObjHitCooldown, kHurtBlink);
    zn::or16(boss + kObjKind, kKindBlink);
}

// The exit timer, and the boss's slot turns into hurtless debris anchored
// on the top edge of its box A.
uint16_t burst(uint8_t* boss) {
    zn::store16(g_SceneExitTimer, kDefeatExitFrames);
    const int16_t dy = static_cast<int16_t>(s16(boss + kObjBoxA + kBoxTop) - pixels(boss + kObjY));
    Debris_BurstHurt(boss, kRomDefeatDebris, 0, 0, dy);
    return 0;
}

}  // namespace

uint32_t BigZealant_Size_body() { return kBigZealantBytes; }
void BigZealant_Nop_body() {}
void BigZealant_Nop1_body(uint8_t*) { BigZealant_Nop(); }
void BigZealant_Nop2_body() { BigZealant_Nop(); }

void BigZealant_Create_body(uint8_t* boss, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBigZealant, kClassCreate), boss, x, y, placement);
    put16(boss + kObjHealth, kBigZealantHealth);
    zn::store8(boss + kObjAttackB, 1);
    zn::store32(boss + kObjFrameTable, kRomBigZealantFrames);
    zn::store8(boss + kObjSpriteFlags, (zn::load8(boss + kObjSpriteFlags) & ~0x02) | kBigZealantPalette);
    Obj_StartScript(boss + kZlCursor, zn::host(kRomEntranceList));
    first_listed_state(boss, kZlCursor, 0);
    zn::or16(boss + kObjKind, kBigZealantKind);
    copy_player_priority(boss + kObjSpriteFlags);
    for (uint32_t word : {kObjAccelX, kObjAccelY, kObjSpeedX, kObjSpeedY, kZlAngle}) zn::store16(boss + word, 0);
    put16(boss + kUpperLimit, kSpeedLimit);
    put16(boss + kLowerLimit, -kSpeedLimit);
    zn::store16(boss + kZlSpare, 0);
    zn::store8(boss + kZlArrivedX, 1);
    zn::store8(boss + kZlArrivedY, 1);
    zn::store8(boss + kZlHovering, 0);
    zn::store8(boss + kZlScaled, 0);
    put16(boss + kObjCountdown, kFirstSettle);
    zn::store16(boss + kZlRow, kRowFree);
}

// The parent's start without a frame table (no art is uploaded); nothing
// is shown until a frame is chosen.
void BigZealant_Start_body(uint8_t* boss) {
    const uint32_t frames = zn::load32(boss + kObjFrameTable);
    zn::store32(boss + kObjFrameTable, 0);
    call_routine(parent_routine(kRomBigZealant, kClassActivate), boss);
    zn::store32(boss + kObjFrameTable, frames);
    zn::store8(boss + kObjFrame, kNoFrame);
    zn::store8(boss + kObjLoadedFrame, kNoFrame);
}

// Out of the view: the parent's deactivation, and the camera's pan ends.
void BigZealant_Leave_body(uint8_t* boss) {
    call_routine(parent_routine(kRomBigZealant, kClassDeactivate), boss);
    uint8_t* camera = zn::load_ptr(g_Camera);
    call_routine(class_routine(camera, kCamClassUnlock), camera);
}

// 0 while the boss lives and while its defeat is pending.
uint8_t BigZealant_TestAlive_body(uint8_t* boss) {
    if ((zn::load16(boss + kObjKind) & kKindAliveTest) && s16(boss + kObjHealth) > 0) return 0;
    return zn::load32(boss + kObjStateRoutine) == zn::fn_value(BigZealant_Defeated) ? 0 : 1;
}

uint16_t BigZealant_Explode_body(uint8_t* boss) { return burst(boss); }
uint16_t BigZealant_Defeated_body(uint8_t* boss) { return burst(boss); }

void BigZealant_Move_body(uint8_t* boss, int16_t steps) {
    for (int16_t i = 0; i < (steps > 1 ? steps : 1); ++i) move_step(boss);
}

void BigZealant_GoToX_body(uint8_t* boss, int16_t tx) { go_to(boss, kAxisX, tx); }
void BigZealant_GoToY_body(uint8_t* boss, int16_t ty) { go_to(boss, kAxisY, ty); }

// Blinking after a hit; the scaled image at box A's corner, or the sprite
// (moved back by the script's offset in its direction for scripts of
// modes 2 and 3).
void BigZealant_Draw_body(uint8_t* boss) {
    if (zn::load16(boss + kObjHitCooldown) == 0) zn::and16(boss + kObjKind, static_cast<uint16_t>(~kKindBlink));
    if ((zn::load16(boss + kObjKind) & kKindBlink) && !(zn::load16(g_LevelFrame) & 1)) return;
    const int16_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    if (zn::load8(boss + kZlScaled)) {
        Scaler_EmitSprites(static_cast<int16_t>(s16(boss + kObjBoxA + kBoxLeft) - cx),
                           static_cast<int16_t>(s16(boss + kObjBoxA + kBoxTop) - cy),
                           zn::load8(boss + kObjSpriteFlags) & 3, 0);
        return;
    }
    if (zn::load8(boss + kObjFrame) == kNoFrame) return;
    int32_t x = s32(boss + kObjX), y = s32(boss + kObjY);
    if (const uint32_t script = zn::load32(boss + kObjScript)) {
        const uint8_t mode = zn::load8(zn::host(script)) & kScriptModeMask;
        if (mode == kScriptModeY) y -= s16(boss + kObjScriptOffset);
        if (mode == kScriptModeX) x -= s16(boss + kObjScriptOffset);
    }
    Spr_Draw(boss + kObjSprite, static_cast<int16_t>((x >> 8) - cx), static_cast<int16_t>((y >> 8) - cy));
}

// A hit outside the blink: sound 216, faster glides the lower the health
// was, the damage and 40 frames of blinking; kinds 13-15 on the unscaled
// boss that keeps health go on to the parent's hurt routine.  At 0 the
// defeat state runs at once.
void BigZealant_Hurt_body(uint8_t* boss, uint8_t* attacker, int8_t kind, int8_t damage, int16_t w1, int16_t w2) {
    const int16_t h = s16(boss + kObjHealth);
    if (zn::load16(boss + kObjHitCooldown) == 0) {
        sound(kHurtSound);
        const int16_t limit = static_cast<int16_t>(kHurtLimitBase - kHurtLimitPerHealth * h);
        put16(boss + kUpperLimit, limit);
        put16(boss + kLowerLimit, static_cast<int16_t>(-limit));
        put16(boss + kObjHealth, static_cast<int16_t>(h - damage));
        if (!passed_on(kind) || zn::load8(boss + kZlScaled) || s16(boss + kObjHealth) < 1)
            blink(boss);
        else
            call_routine(parent_routine(kRomBigZealant, kClassTakeDamage), boss, attacker, kind, damage, w1, w2);
    }
    if (s16(boss + kObjHealth) <= 0) {
        zn::store16(boss + kObjHealth, 0);
        zn::store16(boss + kObjHitCooldown, kDefeatHold);
        zn::store16(boss + kObjStateDelay, 0);
        zn::store_fn32(boss + kObjNormalRoutine, BigZealant_Defeated);
        zn::store_fn32(boss + kObjStateRoutine, BigZealant_Defeated);
    }
}
