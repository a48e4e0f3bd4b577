// The Skrith boss: the final boss of Mirrane A5.  Its body is a picture in
// the background plane placed by g_SkrithBossOffsetX / Y; the boss object is
// a part glued to it.  Its update jolts the body, keeps the health bar and
// strikes the players in the ground band during a quake; its first states
// bring the claw, the arm and the sprite group in and let the claw drag the
// body into the arena; its hurt state flashes palette line 2.
#include <algorithm>

#include "game/enemies/debris_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/kit/segment_search.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/mirrane/skrith_calls.h"

using namespace skrith;

void skrith::claw_push(uint8_t* boss, int16_t v) {
    if (uint8_t* claw = claw_of(boss)) {
        put16(claw + kClawSpeed, v);
        zn::store8(claw + kClawMode, 0);
        zn::store_fn32(claw + kClawMotion, SkrithClaw_Stride);
    }
}

namespace {

int16_t smaller_y(const uint8_t* seg) { return std::min(s16(seg + kSegY1), s16(seg + kSegY2)); }
int16_t smaller_x(const uint8_t* seg) { return std::min(s16(seg + kSegX1), s16(seg + kSegX2)); }

// The ground band of a quake strikes a player who can be hurt and whose
// body box spans the view and reaches the band's rows 1581-1585.
bool strike_in_band(uint8_t* boss, uint8_t* player) {
    if (!obj_in_play(player) || u16(player + kObjHitCooldown) != 0) return false;
    const int16_t top = s16(player + kObjBoxB + kBoxTop), left = s16(player + kObjBoxB + kBoxLeft);
    const int16_t bottom = s16(player + kObjBoxB + kBoxBottom), right = s16(player + kObjBoxB + kBoxRight);
    const int16_t cx = s16(g_CameraX);
    if (right >= cx && m68k::add16(cx, 320) >= left && bottom > kBandBottom && top <= kBandTop) {
        const int16_t centre = m68k::add16(left, static_cast<int16_t>(m68k::sub16(right, left) >> 1));
        call_routine(class_routine(boss, kClassHit), boss, player, uint32_t{kBandKind}, uint32_t{u8(boss + kObjAttackB)},
                     int32_t{centre}, int32_t{kBandHitY});
    }
    return false;
}

// The vertical jolt: a full reach of the claw drops the body 2 pixels a
// frame to 43 pixels; it climbs back 2 pixels a frame to 51.
void jolt() {
    int32_t off = s32(g_SkrithBossOffsetY);
    if (u16(kA5Flags) & kJolt) {
        off -= kJoltStep;
        if ((off & ~0xFF) < kBossJoltY) {
            zn::and16(kA5Flags, static_cast<uint16_t>(~kJolt));
            off = kBossJoltY;
        }
    } else if ((off & ~0xFF) != kBossRestY) {
        off = std::min(off + kJoltStep, kBossRestY);
    }
    put32(g_SkrithBossOffsetY, off);
}

uint8_t* line2(int colour) { return g_PalBase + kPalLine2 + 2 * colour; }

// The claw pair at the boss's start, held still; none while the object
// table has no room for both claws.
uint8_t* spawn_claw_pair(uint8_t* boss, StackRecord& r) {
    const int16_t bx = s16(boss + kObjStartX);
    uint8_t* claw = SkrithClaw_Spawn(placement_record(r, m68k::add16(bx, 17), kClawPlacementY), 1);
    zn::store_addr32(boss + kBossClaw, claw);
    if (claw) {
        put16(claw + kClawSpeed, 0);
        zn::store8(claw + kClawMode, 0);
        put32(claw + kClawMotion, 0);
        zn::store_fn32(claw + kObjStateRoutine, SkrithClaw_StateHold);
    }
    return claw;
}

}  // namespace

uint32_t SkrithBoss_Size_body() { return kBossBytes; }

void SkrithBoss_Init_body(uint8_t* boss, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomBossClass, kClassCreate), boss, x, y, record);
    stop_motion(boss);
    zn::store8(boss + kObjAttackB, 1);
    zn::store_fn32(boss + kObjNormalRoutine, SkrithBoss_StateSetup);
    zn::store32(boss + kObjStateRoutine, u32(boss + kObjNormalRoutine));
    zn::store_fn32(boss + kObjHealthRoutine, SkrithBoss_Hurt);
    put32(boss + kObjFrameTable, kRomBossFrames);
    zn::store8(boss + kObjSpriteFlags, static_cast<uint8_t>((u8(boss + kObjSpriteFlags) & ~0x05) | 0x02));
    zn::store8(boss + kObjLayer, 0);
    zn::or16(boss + kObjKind, kBossKind);
    zn::store8(boss + kObjAttackA, kBossAttackKind);
    put16(boss + kObjHealth, kBossHealth);
    put32(boss + kBossClaw, 0);
    put16(kArmFrame, 255);
    put32(boss + kBossGroup, 0);
    put32(boss + kBossColumn, 0);
    Obj_StartScript(boss + kBossCursor, zn::host(kRomStepList));
    const int16_t rx = placement_word(record, kPlaceX), ry = placement_word(record, kPlaceY);
    const int16_t below = m68k::add16(ry, 32);
    const uint8_t* floor = Seg_FindBelow(rx, below, kAnyLayer);
    const int16_t floor_y = floor ? smaller_y(floor) : m68k::add16(ry, 90);
    Particles_SetFloorY(zn::load_ptr(kA5ParticlePool1), floor_y);
    Particles_SetBounces(zn::load_ptr(kA5ParticlePool1), 3);
    Particles_SetFloorY(zn::load_ptr(kA5ParticlePool2), floor_y);
    const int16_t end = placement_word(record, kPlaceWord);
    put32(kA5WrapThreshold, end ? int32_t{end} : int32_t{m68k::sub16(rx, 544)});
    const uint8_t* ceiling = Seg_FindAbove(rx, below, 0);
    put16(kA5HeldCamY, ceiling ? m68k::sub16(smaller_y(ceiling), 8) : m68k::sub16(ry, 112));
    const uint8_t* wall = Seg_FindLeft(rx, below, 20);
    put16(kA5HeldCamX, wall ? smaller_x(wall) : m68k::sub16(rx, 544));
}

uint32_t SkrithBoss_ClearMark_body(uint32_t, uint8_t* obj) {
    zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~0x0100));
    return 0;
}

void SkrithBoss_Update_body(uint8_t* boss) {
    call_routine(parent_routine(kRomBossClass, kClassUpdate), boss);
    if (u16(boss + kObjStateWord) & kStateStopUpdate) return;
    jolt();
    // The bar is written only while health is left, so it never shows 0.
    if (const int16_t health = s16(boss + kObjHealth); health > 0)
        zn::store8(g_SkrithBossHealthBar, static_cast<uint8_t>(health * 2));
    if (!(u16(kA5Flags) & kBandOn)) return;
    first_player_where([boss](uint8_t* player) { return strike_in_band(boss, player); });
}

uint16_t SkrithBoss_StateSetup_body(uint8_t* boss) {
    show_frame(boss, kNoIndex);
    const int16_t bx = s16(boss + kObjStartX), by = s16(boss + kObjStartY);
    {
        StackRecord r(16);
        spawn_claw_pair(boss, r);
        uint8_t* arm = spawn_object(kRomArmClass, int32_t{m68k::add16(bx, 49)} * 256,
                                    int32_t{m68k::sub16(by, 12)} * 256,
                                    placement_record(r, m68k::add16(bx, 49), m68k::sub16(by, 12)));
        zn::store_addr32(boss + kBossArm, arm);
    }
    put32(boss + kObjFrameTable, kRomBossFrames);
    zn::store8(boss + kObjSpriteFlags, static_cast<uint8_t>((u8(boss + kObjSpriteFlags) & 0xFE) | 2));
    const uint32_t create = zn::load32(zn::host(kRomGroupDesc) + kDescCreate);
    put32(boss + kBossGroup, call_routine(create, uint32_t{0}, int32_t{m68k::add16(bx, 106)},
                                          int32_t{m68k::sub16(by, 36)}));
    return next_state(boss, SkrithBoss_StateEnter);
}

uint16_t SkrithBoss_StateEnter_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomAnimIdle));
    put32(g_SkrithBossOffsetX, 0);
    return next_state(boss, SkrithBoss_StateAdvance, 120);
}

// The claw drags the body in from the right; the fight's song starts and
// the hurt zones take the level's type-22 segments over.
uint16_t SkrithBoss_StateAdvance_body(uint8_t* boss) {
    claw_push(boss, static_cast<int16_t>(0xFE00));
    sound(kSongFight);
    spawn_object(kRomHurtZonesClass, int32_t{s16(boss + kObjStartX)} * 256, int32_t{s16(boss + kObjStartY)} * 256);
    return next_state(boss, SkrithBoss_StateArrive);
}

// Waits until the body stands within 4 pixels of 304; then the fight is on
// and the first listed step runs from the next frame.  Only the claws drag
// the body in: a boss whose pair found no room at its set-up asks for it
// again every frame, and the new pair pushes at once.
uint16_t SkrithBoss_StateArrive_body(uint8_t* boss) {
    if (!claw_of(boss)) {
        StackRecord r(16);
        if (spawn_claw_pair(boss, r)) claw_push(boss, static_cast<int16_t>(0xFE00));
        return keep_state(boss);
    }
    if (std::abs(offset_pixels(g_SkrithBossOffsetX) - kArriveAt) >= 5) return keep_state(boss);
    zn::or16(kA5Flags, kFightOn);
    zn::store_fn32(seg_hook(kSegHookHurtType), MirraneA5_SegHookHurt);
    first_listed_state(boss, kBossCursor, 0);
    return 0;
}

void SkrithBoss_EndFight_body(uint8_t* boss) {
    zn::or16(boss + kObjKind, kKindNoBody);
    Coll_HitListRemove(zn::load_ptr(boss + kObjBodyNode), g_HitListEnemyBody);
    put32(boss + kObjBodyNode, 0);
    for (uint32_t i = 0; i < u16(g_ObjCount); ++i) {
        uint8_t* obj = object_at(i);
        if ((u16(obj + kObjStateWord) & kStateInPlay) && u32(obj + kObjClass) == kRomHurtZonesClass)
            call_slot(obj, kClassExpire);
    }
    zn::and16(kA5Flags, static_cast<uint16_t>(~kFightOn));
    put32(seg_hook(kSegHookHurtType), 0);
}

// A hit: out of the body list, the claw stopped, palette line 2 flashed.
// The flash's first colour is its own sentinel: a line already flashing
// keeps the palette saved before the first hit.
uint16_t SkrithBoss_Hurt_body(uint8_t* boss) {
    zn::or16(boss + kObjKind, kKindNoBody);
    sound(kSndHit);
    Coll_HitListRemove(zn::load_ptr(boss + kObjBodyNode), g_HitListEnemyBody);
    put32(boss + kObjBodyNode, 0);
    claw_stop(boss);
    if (u16(line2(2)) != kFlashColour) {
        for (int i = 0; i < 16; ++i) put16(g_SkrithBossPalSave + 2 * i, u16(line2(i)));
        for (int i = 2; i < 16; ++i) put16(line2(i), kFlash[i - 2]);
        zn::store8(g_PalBaseDirty, 1);
    }
    if (s16(boss + kObjHealth) < 1) SkrithBoss_EndFight(boss);
    put16(boss + kObjHitCooldown, 30);
    Obj_SetAnim(boss, zn::host(kRomAnimHurt));
    return next_state(boss, SkrithBoss_HurtRecover, 5);
}

uint16_t SkrithBoss_HurtRecover_body(uint8_t* boss) {
    if (u16(line2(2)) == kFlashColour) {
        for (int i = 0; i < 16; ++i) put16(line2(i), u16(g_SkrithBossPalSave + 2 * i));
        zn::store8(g_PalBaseDirty, 1);
    }
    if (s16(boss + kObjHealth) < 1) return next_state(boss, SkrithBoss_DefeatStart, kHold);
    // The interrupted step starts again from its beginning.
    set_state(boss, list_entry(u32(boss + kBossStepList), u16(boss + kBossCursor)));
    put16(boss + kObjStateDelay, 10);
    return 0;
}
