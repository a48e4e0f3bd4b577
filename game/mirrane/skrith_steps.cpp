// The Skrith boss's attack steps, reached through the cartridge's step
// list: two waits, the creep that moves the stage, two bomb drops, the
// quake with its ground band, the halt, the column that slides in and is
// charged, the ram that crushes it, the exposing pull (the only time the
// players' strikes reach the boss) and the rise of the lowered head.  The
// claw's pulls move the body; the waits end on g_SkrithBossOffsetX in whole
// pixels, however many strides that takes.
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/stage_calls.h"
#include "game/mirrane/skrith_calls.h"

using namespace skrith;

namespace {

constexpr int32_t kStruckAt = 0x1C400;   // 452 pixels: the charge has reached the column
constexpr int32_t kReturnedAt = 0x18000; // 384 pixels
constexpr int32_t kExposedTo = 0x13000;  // 304 pixels
constexpr int16_t kPushIn = static_cast<int16_t>(0xF600), kPullOut = 0x0A00, kPullExposed = 0x0200,
                  kCreep = static_cast<int16_t>(0xFE00), kColumnSlide = 0x0200;

uint16_t blast_roar(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomAnimBlast));
    sound(kSndRoar);
    return 0;
}

void blast_fire(uint8_t* boss, int16_t dx) {
    show_frame(boss, 5);
    SkrithBlast_Spawn(int32_t{m68k::add16(s16(g_CameraX), dx)} * 256, int32_t{m68k::add16(s16(g_CameraY), 11)} * 256,
                      nullptr);
}

// The charge into the column or the ram: the claw pushes the body left
// 10 pixels a step and the group animates.
void charge(uint8_t* boss) {
    zn::store32(boss + kObjScript, 0);
    show_frame(boss, 6);
    claw_push(boss, kPushIn);
    group_mode(boss, 1);
}

void scene_sprite_frame0(int n) {
    uint8_t* sprite = scene_sprite(n);
    Spr_SetFrame(sprite, 0);
    Spr_UploadFrame(sprite, 0);
}

}  // namespace

void SkrithBoss_StepWait60_body(uint8_t* boss) { next_step(boss, 60); }
void SkrithBoss_StepWait30_body(uint8_t* boss) { next_step(boss, 30); }

void SkrithBoss_StepCreep_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomAnimIdle));
    if (uint8_t* claw = claw_of(boss)) {
        put16(claw + kClawSpeed, kCreep);
        zn::store8(claw + kClawMode, 1);
        zn::store_fn32(claw + kClawMotion, SkrithClaw_Stride);
    }
    next_step(boss);
}

uint16_t SkrithBoss_BlastA_body(uint8_t* boss) {
    blast_roar(boss);
    return next_state(boss, SkrithBoss_BlastAFire, kHold);
}
uint16_t SkrithBoss_BlastAFire_body(uint8_t* boss) {
    blast_fire(boss, 45);
    return next_state(boss, SkrithBoss_BlastEnd);
}
uint16_t SkrithBoss_BlastB_body(uint8_t* boss) {
    blast_roar(boss);
    return next_state(boss, SkrithBoss_BlastBFire, kHold);
}
uint16_t SkrithBoss_BlastBFire_body(uint8_t* boss) {
    blast_fire(boss, 125);
    return next_state(boss, SkrithBoss_BlastEnd);
}
void SkrithBoss_BlastEnd_body(uint8_t* boss) {
    show_frame(boss, 5);
    next_step(boss);
}

uint16_t SkrithBoss_Quake_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomAnimQuake));
    sound(kSndRoar);
    return next_state(boss, SkrithBoss_QuakeLand, kHold);
}
uint16_t SkrithBoss_QuakeLand_body(uint8_t* boss) {
    zn::store32(boss + kObjScript, 0);
    show_frame(boss, 7);
    return next_state(boss, SkrithBoss_QuakeOn);
}
// From the next update on the ground band strikes for 15 frames.
uint16_t SkrithBoss_QuakeOn_body(uint8_t* boss) {
    zn::or16(kA5Flags, kBandOn);
    sound(kSndQuake);
    return next_state(boss, SkrithBoss_QuakeOff, 15);
}
void SkrithBoss_QuakeOff_body(uint8_t* boss) {
    zn::and16(kA5Flags, static_cast<uint16_t>(~kBandOn));
    Snd_StopSong(kSndQuake);
    scene_sprite_frame0(0);
    scene_sprite_frame0(1);
    Obj_SetAnim(boss, zn::host(kRomAnimIdle));
    next_step(boss);
}

void SkrithBoss_StepHalt_body(uint8_t* boss) {
    claw_stop(boss);
    group_mode(boss, 0);
    next_step(boss);
}

// A column slides in from the left edge for 16 frames; a column already
// held is not doubled.
uint16_t SkrithBoss_Column_body(uint8_t* boss) {
    uint16_t delay = 0;
    if (!column_of(boss)) {
        const uint32_t spawn = zn::load32(zn::host(kRomColumnDesc) + kDescSpawn);
        const uint32_t column =
            call_routine(spawn, uint32_t{0}, kRomColumnDesc, int32_t{m68k::sub16(s16(g_CameraX), 10)} * 256,
                         int32_t{m68k::add16(s16(g_CameraY), 201)} * 256);
        put32(boss + kBossColumn, column);
        if (column) put16(zn::host(column) + kColSpeed, kColumnSlide);
        delay = 16;
    }
    return next_state(boss, SkrithBoss_ColumnRoar, delay);
}
uint16_t SkrithBoss_ColumnRoar_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomAnimColumnRoar));
    sound(kSndRoar);
    if (uint8_t* column = column_of(boss)) put16(column + kColSpeed, 0);
    claw_stop(boss);
    return next_state(boss, SkrithBoss_ColumnCharge, kHold);
}
uint16_t SkrithBoss_ColumnCharge_body(uint8_t* boss) {
    charge(boss);
    return next_state(boss, SkrithBoss_ColumnImpact);
}
// Waits for the body at 452 pixels; a claw that never gets it there keeps
// the boss waiting, as on the cartridge.
uint16_t SkrithBoss_ColumnImpact_body(uint8_t* boss) {
    if (whole_offset_x() < kStruckAt) return keep_state(boss);
    show_frame(boss, 13);
    if (uint8_t* column = column_of(boss)) {
        ICandy_SetAnim(column, zn::host(kRomColumnStruck));
        zn::store8(column + kColFrame, 1);
    }
    put32(g_CamShake, kRomShakeStrike);
    claw_push(boss, kPullOut);
    group_mode(boss, 2);
    return next_state(boss, SkrithBoss_ColumnReturn);
}
uint16_t SkrithBoss_ColumnReturn_body(uint8_t* boss) {
    if (whole_offset_x() > kReturnedAt) return keep_state(boss);
    Obj_SetAnim(boss, zn::host(kRomAnimColumnReturn));
    claw_stop(boss);
    group_mode(boss, 0);
    next_step(boss, 40);
    return 0;
}

void SkrithBoss_DustBurst_body(uint8_t* boss) {
    Particles_Emit(pixels(boss + kObjX), pixels(boss + kObjY), zn::load_ptr(kA5ParticlePool2), 6);
}

uint16_t SkrithBoss_Ram_body(uint8_t* boss) {
    charge(boss);
    return next_state(boss, SkrithBoss_RamWait);
}
uint16_t SkrithBoss_RamWait_body(uint8_t* boss) {
    if (whole_offset_x() < kStruckAt) return keep_state(boss);
    claw_stop(boss);
    group_mode(boss, 0);
    put32(g_CamShake, kRomShakeStrike);
    return next_state(boss, SkrithBoss_RamImpact);
}
// The held column breaks up on its next update; the head drops 10 pixels.
uint16_t SkrithBoss_RamImpact_body(uint8_t* boss) {
    if (uint8_t* column = column_of(boss)) {
        zn::store8(column + kColCrumble, 1);
        put32(boss + kBossColumn, 0);
    }
    show_frame(boss, 15);
    SkrithBoss_DustBurst(boss);
    zn::or16(kA5Flags, kHeadDown);
    put16(boss + kPartOffY, m68k::add16(s16(boss + kPartOffY), 10));
    return next_state(boss, SkrithBoss_RamRecoil);
}
// The boss sprite keeps its place on screen while the body slides 3 pixels
// a frame left, up to 12.
uint16_t SkrithBoss_RamRecoil_body(uint8_t* boss) {
    const int h = frame_steps();
    if (s16(boss + kPartOffX) > 9) return next_state(boss, SkrithBoss_RamSettle);
    put16(boss + kPartOffX, m68k::add16(s16(boss + kPartOffX), static_cast<int16_t>(3 * h)));
    put32(g_SkrithBossOffsetX, s32(g_SkrithBossOffsetX) + 0x300 * h);
    return keep_state(boss);
}
uint16_t SkrithBoss_RamSettle_body(uint8_t* boss) {
    const int h = frame_steps();
    if (s16(boss + kPartOffX) < 1) {
        put16(boss + kPartOffX, 0);
        next_step(boss, 10);
        return 0;
    }
    put16(boss + kPartOffX, m68k::sub16(s16(boss + kPartOffX), static_cast<int16_t>(3 * h)));
    put32(g_SkrithBossOffsetX, s32(g_SkrithBossOffsetX) - 0x300 * h);
    return keep_state(boss);
}

// The boss enters the enemy body list (the players' strikes find it there)
// and the claw pulls the body back right to 304 pixels.
uint16_t SkrithBoss_Expose_body(uint8_t* boss) {
    if (u16(boss + kObjKind) & kKindNoBody) {
        zn::and16(boss + kObjKind, static_cast<uint16_t>(~kKindNoBody));
        zn::store_addr32(boss + kObjBodyNode, Coll_HitListAdd(boss, g_HitListEnemyBody));
        zn::store32(boss + kObjScript, 0);
        show_frame(boss, 16);
    }
    claw_push(boss, kPullExposed);
    group_mode(boss, 2);
    return next_state(boss, SkrithBoss_ExposeRetreat);
}
uint16_t SkrithBoss_ExposeRetreat_body(uint8_t* boss) {
    if (whole_offset_x() > kExposedTo) return keep_state(boss);
    claw_stop(boss);
    return next_state(boss, SkrithBoss_ExposeEnd);
}
void SkrithBoss_ExposeEnd_body(uint8_t* boss) {
    zn::or16(boss + kObjKind, kKindNoBody);
    Coll_HitListRemove(zn::load_ptr(boss + kObjBodyNode), g_HitListEnemyBody);
    put32(boss + kObjBodyNode, 0);
    next_step(boss);
}

uint16_t SkrithBoss_Rise_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomAnimRise));
    sound(kSndRise);
    return next_state(boss, SkrithBoss_RiseStep, kHold);
}
uint16_t SkrithBoss_RiseStep_body(uint8_t* boss) {
    show_frame(boss, 0);
    if (s16(boss + kPartOffY) < 1) {
        put16(boss + kPartOffY, 0);
        next_step(boss);
        return 0;
    }
    put16(boss + kPartOffY, m68k::sub16(s16(boss + kPartOffY), static_cast<int16_t>(frame_steps())));
    zn::and16(kA5Flags, static_cast<uint16_t>(~kHeadDown));
    return keep_state(boss);
}
