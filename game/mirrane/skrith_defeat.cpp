// The Skrith boss's defeat: the claw drags the beaten body further left,
// it blows up twice with hurting debris, slides back, bursts into
// particles and hides; the claw pulls the body out to the right, the claw,
// arm and group are removed, and a new claw pair comes in from the right
// while the spawn scan is switched back on.
#include "game/enemies/bio_data.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/frame_routines.h"
#include "game/mirrane/skrith_calls.h"

using namespace skrith;

namespace {

constexpr int32_t kPushedTo = 0x1B200;  // 434 pixels
constexpr int32_t kBlastFrom = 0x8C00;  // 140 pixels
constexpr int32_t kSlidTo = 0x1A800;    // 424 pixels
constexpr int32_t kPulledTo = 0x6800;   // 104 pixels
constexpr int32_t kSlide = 0xA0;

// A hurting debris burst at the boss, carried by a plain object; with no
// free object slot there is none and the chain goes on.
void debris_at(uint8_t* boss) {
    uint8_t* carrier = spawn_object(kRomPlainObject, s32(boss + kObjX), s32(boss + kObjY));
    if (!carrier) return;
    zn::or8(carrier + kObjSpriteFlags, kSpriteDrawKey);
    Debris_BurstHurtEx(carrier, kRomDefeatDebris, 0, -16, -16, 0);
}

}  // namespace

uint16_t SkrithBoss_DefeatStart_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomAnimDefeat));
    claw_push(boss, static_cast<int16_t>(0xFF00));
    return next_state(boss, SkrithBoss_DefeatPush);
}

uint16_t SkrithBoss_DefeatPush_body(uint8_t* boss) {
    if (whole_offset_x() < kPushedTo) return keep_state(boss);
    claw_stop(boss);
    debris_at(boss);
    return next_state(boss, SkrithBoss_DefeatWait);
}

uint16_t SkrithBoss_DefeatWait_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomAnimDefeatWait));
    return next_state(boss, SkrithBoss_DefeatBlast, 60);
}

uint16_t SkrithBoss_DefeatBlast_body(uint8_t* boss) {
    if (whole_offset_x() < kBlastFrom) {
        put32(g_SkrithBossOffsetX, s32(g_SkrithBossOffsetX) + kSlide * frame_steps());
        return keep_state(boss);
    }
    debris_at(boss);
    Snd_StopSong(kSongFight);
    sound(kSndBlast);
    return next_state(boss, SkrithBoss_DefeatSlide);
}

uint16_t SkrithBoss_DefeatSlide_body(uint8_t* boss) {
    if (whole_offset_x() > kSlidTo) {
        put32(g_SkrithBossOffsetX, s32(g_SkrithBossOffsetX) - kSlide * frame_steps());
        return keep_state(boss);
    }
    return next_state(boss, SkrithBoss_DefeatBurst);
}

uint16_t SkrithBoss_DefeatBurst_body(uint8_t* boss) {
    const int16_t px = pixels(boss + kObjX), py = pixels(boss + kObjY);
    uint8_t* pool = zn::load_ptr(kA5ParticlePool2);
    Particles_Emit(px, py, pool, 6);
    Particles_Emit(m68k::sub16(px, 20), m68k::sub16(py, 24), pool, 6);
    Particles_Emit(m68k::add16(px, 20), m68k::sub16(py, 18), pool, 6);
    sound(kSndBurstA);
    sound(kSndBurstB);
    return next_state(boss, SkrithBoss_DefeatHide, 2);
}

uint16_t SkrithBoss_DefeatHide_body(uint8_t* boss) {
    zn::store32(boss + kObjScript, 0);
    show_frame(boss, kNoIndex);
    return next_state(boss, SkrithBoss_DefeatPull, 30);
}

uint16_t SkrithBoss_DefeatPull_body(uint8_t* boss) {
    claw_push(boss, 0x0100);
    return next_state(boss, SkrithBoss_DefeatClear);
}

// The claw, the arm and the group go; one that is already gone is skipped
// (the claw too: a set-up without a free slot had none).
uint16_t SkrithBoss_DefeatClear_body(uint8_t* boss) {
    if (whole_offset_x() > kPulledTo) return keep_state(boss);
    claw_stop(boss);
    if (uint8_t* claw = claw_of(boss)) {
        call_slot(claw, kClassExpire);
        put32(boss + kBossClaw, 0);
    }
    if (uint8_t* arm = zn::load_ptr(boss + kBossArm)) {
        call_slot(arm, kClassExpire);
        put32(boss + kBossArm, 0);
    }
    if (uint8_t* group = group_of(boss)) {
        call_routine(zn::load32(zn::load_ptr(group + kGroupDesc) + kDescDestroy), group);
        put32(boss + kBossGroup, 0);
    }
    return next_state(boss, SkrithBoss_DefeatEnd, 60);
}

uint32_t SkrithBoss_DefeatEnd_body(uint8_t* boss) {
    {
        StackRecord r(16);
        SkrithClaw_Spawn(placement_record(r, m68k::add16(s16(g_CameraX), 480), kClawPlacementY), 1);
    }
    zn::store8(g_SpawnEnabled, 1);
    return call_slot(boss, kClassExpire);
}
