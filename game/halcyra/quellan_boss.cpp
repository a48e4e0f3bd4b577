// The Quellan boss of Halcyra A3: the object itself.  It moves by motion
// flags (integrated speeds on either axis, sine wobbles on either axis),
// can be hit only while its attack cycle has put it on the body hit list,
// takes one hit per 90 frames and blinks meanwhile, breaks off into a dive
// at the floor when its health first falls to 20 and to 10, and at 0
// bursts into debris and ends the stage 40 frames later.  Every frame it
// tests the players over the floor's hazard blocks, and it goes back home
// when it leaves the arena.
#include "game/enemies/debris_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/halcyra/halcyra_a3_data.h"
#include "game/halcyra/halcyra_a3_routines.h"
#include "game/halcyra/halcyra_calls.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"

using namespace halcyra;
using namespace kit;

namespace {

// One axis of the motion: its position, base, speed, push, limit, and its
// wobble's angle, step and shift.
struct Axis {
    uint32_t position, base, speed, push, limit, angle, angle_step, shift;
    uint8_t move, wobble;
};
constexpr Axis kX{kObjX, kQbBaseX, kObjSpeedX, kObjAccelX, kObjMaxSpeedX, kQbAngleX, kQbAngleStepX, kQbShiftX,
                  kMoveX, kWobbleX};
constexpr Axis kY{kObjY, kQbBaseY, kObjSpeedY, kObjAccelY, kObjMaxSpeedY, kQbAngleY, kQbAngleStepY, kQbShiftY,
                  kMoveY, kWobbleY};

// The base moves by the speed, the speed by the push, held within the
// limit either way; the position follows the base.
void integrate(uint8_t* boss, const Axis& a) {
    put32(boss + a.base, s32(boss + a.base) + s16(boss + a.speed));
    int32_t speed = s16(boss + a.speed) + s16(boss + a.push);
    const int32_t limit = s16(boss + a.limit);
    if (speed > limit) speed = limit;
    if (speed < -limit) speed = -limit;
    put16(boss + a.speed, speed);
    zn::copy32(boss + a.position, boss + a.base);
}

// The angle turns by its step within 0-359 and the sine, shifted, is added
// to the position.
void wobble(uint8_t* boss, const Axis& a) {
    int16_t angle = static_cast<int16_t>(s16(boss + a.angle) + s8(boss + a.angle_step));
    if (angle >= kWobbleTurn) angle = static_cast<int16_t>(angle - kWobbleTurn);
    if (angle < 0) angle = static_cast<int16_t>(angle + kWobbleTurn);
    put16(boss + a.angle, angle);
    const uint32_t push = m68k::asr32(static_cast<uint32_t>(Math_SinDeg(angle)), zn::load8(boss + a.shift));
    put32(boss + a.position, u32(boss + a.position) + push);
}

// A byte counter one lower; true when it has run out.
bool count_out(uint8_t* counter) {
    if (!zn::load8(counter)) return false;
    zn::store8(counter, zn::load8(counter) - 1u);
    return zn::load8(counter) == 0;
}

// Out of the 384 x 896 arena (a negative coordinate too): back at the home
// point, still, descending again.
void reset_outside_arena(uint8_t* boss) {
    const uint16_t px = static_cast<uint16_t>(u32(boss + kObjX) >> 8);
    const uint16_t py = static_cast<uint16_t>(u32(boss + kObjY) >> 8);
    if (px <= kArenaRight && py <= kArenaBottom) return;
    for (uint32_t word : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) zn::store16(boss + word, 0);
    zn::store8(boss + kQbMotion, 0);
    put32(boss + kObjX, u16(boss + kObjStartX) << 8);
    put32(boss + kObjY, u16(boss + kObjStartY) << 8);
    zn::store16(boss + kObjStateDelay, 0);
    zn::store_fn32(boss + kObjNormalRoutine, QuellanBoss_Descend);
    zn::copy32(boss + kObjStateRoutine, boss + kObjNormalRoutine);
}

// The body list node goes with the boss: a defeat lands inside a hit
// window, and the window's end, which would take the node off, is counted
// by the per-frame update that the debris no longer runs; the node would
// stay listed for the slot's next user.
void leave_body_list(uint8_t* boss) {
    Coll_HitListRemove(zn::load_ptr(boss + kObjBodyNode), g_HitListEnemyBody);
    zn::store32(boss + kObjBodyNode, 0);
    zn::store8(boss + kQbWindow, 0);
}

void defeat(uint8_t* boss) {
    Level_SetExitTimer(kQuellanExitFrames);
    leave_body_list(boss);
    switch (zn::load8(boss + kQbDeathEffect)) {
    case 1: Debris_Burst1(boss); break;
    case 2: Debris_Burst2(boss); break;
    case 3: Debris_BurstC(boss); break;
    case 4: Debris_BurstToCentre(boss); break;
    default: call_slot(boss, kClassExpire); break;
    }
}

}  // namespace

uint32_t QuellanBoss_Size_body() { return kQuellanBytes; }
void QuellanBoss_Nop_body() {}
void QuellanBoss_Nop2_body(uint8_t*) {}

void QuellanBoss_Create_body(uint8_t* boss, int32_t x, int32_t y, uint8_t* placement) {
    zn::store_addr32(g_QuellanObj, boss);
    call_routine(parent_routine(kRomQuellanBoss, kClassCreate), boss, x, y, placement);
    zn::or16(boss + kObjKind, kQuellanKind);
    Obj_SetSpriteDef(boss, static_cast<uint8_t>(zn::load16(g_QuellanSprDef)));
    zn::store8(boss + kObjSpriteFlags, (zn::load8(boss + kObjSpriteFlags) & ~2u) | kQuellanPalette);
    zn::store_fn32(boss + kObjNormalRoutine, QuellanBoss_Start);
    zn::copy32(boss + kObjStateRoutine, boss + kObjNormalRoutine);
    put16(boss + kObjHealth, kQuellanHealth);
    zn::copy32(boss + kQbBaseX, boss + kObjX);
    zn::copy32(boss + kQbBaseY, boss + kObjY);
    zn::store8(boss + kQbFloorA, kQuellanFloorA);
    zn::store8(boss + kQbFloorB, kQuellanFloorB);
    for (uint32_t byte : {kQbArmed, kQbDive1Done, kQbDive2Done}) zn::store8(boss + byte, 0);
    zn::store8(boss + kQbDeathEffect, kQuellanDeathEffect);
    zn::store8(boss + kQbBlink, 0);
    zn::store8(boss + kQbPattern, kFirstPattern);
    for (uint32_t byte : {kQbStep, kQbWindow, kQbMotion, kQbSpare}) zn::store8(boss + byte, 0);
}

// The spawn scan makes the boss without asking its spawn test.
void QuellanBoss_SetUpSpawn_body(uint8_t* spawn, uint8_t* placement) {
    call_routine(parent_routine(kRomQuellanBoss, kClassSetupRecord), spawn, placement);
    zn::or8(spawn + kSpawnFlags, kSpawnFlagsDirect);
}

void QuellanBoss_LoadArt_body() {
    QuellanBoss_Nop();
    zn::store16(g_QuellanSprDef, Spr_LoadDef(zn::host(kRomQuellanArt), kQuellanPalette));
}

void QuellanBoss_Draw_body(uint8_t* boss) { call_routine(parent_routine(kRomQuellanBoss, kClassDraw), boss); }

// With a wobble but not its axis's motion the sine adds up frame after
// frame; with both the position starts from the base each frame.
void QuellanBoss_Move_body(uint8_t* boss) {
    const uint8_t f = zn::load8(boss + kQbMotion);
    if (f == 0) {
        zn::copy32(boss + kQbBaseX, boss + kObjX);
        zn::copy32(boss + kQbBaseY, boss + kObjY);
        return;
    }
    if (f & kMoveX) integrate(boss, kX);
    if (f & kMoveY) integrate(boss, kY);
    if (f & kWobbleX) wobble(boss, kX);
    if (f & kWobbleY) wobble(boss, kY);
}

// The parent's update (motion, timers, state), then the hit window and
// the blink run out, the floor's hazard blocks are tested for every
// player, and a boss outside the arena goes home.
void QuellanBoss_Frame_body(uint8_t* boss) {
    call_routine(parent_routine(kRomQuellanBoss, kClassUpdate), boss);
    if (count_out(boss + kQbWindow)) leave_body_list(boss);
    if (count_out(boss + kQbBlink))
        zn::and16(boss + kObjKind, static_cast<uint16_t>(~kKindBlink));
    visit_players(false, [](uint8_t* player) {
        QuellanBoss_FloorHazard(player);
        return false;
    });
    reset_outside_arena(boss);
}

// Only the damage is read.  The state a dive puts in place keeps the
// running wait; while the exit timer runs the boss is never defeated.
void QuellanBoss_Hurt_body(uint8_t* boss, uint8_t*, int8_t, int8_t damage, int16_t, int16_t) {
    zn::store16(boss + kObjHitCooldown, kHurtPause);
    zn::store8(boss + kQbBlink, kHurtPause);
    zn::or16(boss + kObjKind, kKindBlink);
    Snd_StopSong(kSongHurtStop);
    sound(kSongHurt);
    int16_t health = static_cast<int16_t>(s16(boss + kObjHealth) - damage);
    if (health < 0) health = 0;
    put16(boss + kObjHealth, health);
    if (health == 0 && zn::load16(g_SceneExitTimer) == 0) return defeat(boss);
    if (health <= kSecondDiveHealth && !zn::load8(boss + kQbDive2Done))
        set_state(boss, QuellanBoss_Attack6);
    else if (health <= kFirstDiveHealth && !zn::load8(boss + kQbDive1Done))
        set_state(boss, QuellanBoss_Attack5);
}
