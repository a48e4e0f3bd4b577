// The boss on its perch at the top of Umbrasi B2: its body, the floors of
// type 20 that moving objects pass through during the climb, the approach
// that drives the boulder rain and the rubble while the players climb, the
// gathering of the players on its platform and the start of the fight.
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segment_search.h"
#include "game/kit/segments.h"
#include "game/umbrasi/boulder_data.h"
#include "game/umbrasi/boulder_routines.h"
#include "runner/options/options.h"
#include "game/engine/engine_routines.h"
#include "runtime/mem_helpers.h"

using namespace boulder;
using namespace kit;

namespace {

bool on_platform(uint8_t* boss, uint8_t* player) { return (UmbrasiB2Boss_OnPlatform(boss, player) & 0xFF) != 0; }

// With three or four players: whether any, and whether every, player in
// play stands on the platform (the records read directly).
struct Gathering {
    bool any = false, all = true;
};
Gathering gathering(uint8_t* boss) {
    Gathering g;
    each_player_in_play_directly([&](uint8_t* player) {
        const bool on = on_platform(boss, player);
        g.any = g.any || on;
        g.all = g.all && on;
    });
    return g;
}

uint16_t await_player(uint8_t* boss, uint8_t* player) {
    if (opt_players >= 3 ? !gathering(boss).all : !on_platform(boss, player)) return keep_state(boss);
    return next_state(boss, UmbrasiB2Boss_StateStartFight);
}

void set_player_key(uint8_t* player, bool front) {
    if (front)
        zn::or8(player + kObjSpriteFlags, kPlayerInFront);
    else
        zn::and8(player + kObjSpriteFlags, static_cast<uint8_t>(~kPlayerInFront));
    Draw_SetLayer(zn::load16(player + kObjDrawNode), front ? 1 : 0, zn::load8(player + kObjLayer),
                  zn::load16(player + kObjKind) & kKindDrawBit);
}

// A player above the boss's home line is drawn behind (bit 2 clear), one
// level with it or below in front.
void key_by_height(uint8_t* player, int32_t home) {
    const bool front = zn::load8(player + kObjSpriteFlags) & kPlayerInFront;
    if (s32(player + kObjY) < home && front) set_player_key(player, false);
    else if (s32(player + kObjY) >= home && !front) set_player_key(player, true);
}

void clear_motion(uint8_t* boss) {
    zn::store16(boss + kObjAccelX, 0);
    stop_motion(boss);
    zn::store16(boss + kObjAccelY, 0);
}

}  // namespace

uint32_t UmbrasiB2Boss_Size_body() { return kBossBytes; }
void UmbrasiB2Boss_Nop_body(uint32_t) {}
void UmbrasiB2Boss_Nop2_body() {}
void UmbrasiB2Boss_Nop3_body(uint32_t) {}

void UmbrasiB2Boss_Init_body(uint8_t* boss, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomBossClass, kClassCreate), boss, x, y, record);
    zn::or16(boss + kObjKind, kBossKind);
    zn::store8(boss + kObjAttackB, 1);
    put16(boss + kObjHealth, kBossHealth);
    clear_motion(boss);
    zn::store_fn32(boss + kObjStateRoutine, UmbrasiB2Boss_StateStart);
    zn::store32(boss + kObjFrameTable, kRomBossFrames);
    zn::store8(boss + kObjSpriteFlags, (zn::load8(boss + kObjSpriteFlags) & ~3) | kBossPalette);
    // The perch's segments around the placement, 32 px below it.
    const int16_t px = placement_word(record, 2), py = static_cast<int16_t>(placement_word(record, 4) + kPerchReach);
    zn::store_addr32(boss + kBossUpperSeg, Seg_FindAbove(px, py, kAnyLayer));
    zn::store_addr32(boss + kBossLowerSeg, Seg_FindBelow(px, py, kAnyLayer));
    zn::store8(boss + kBossWindow, 0);
    zn::store8(boss + kBossSpare, 0);
}

// The boss stays once it exists: its spawn record is never despawned.
void UmbrasiB2Boss_SpawnSetup_body(uint8_t* spawn, uint8_t* record) {
    call_routine(parent_routine(kRomBossClass, kClassSetupRecord), spawn, record);
    zn::or8(spawn + kSpawnRecordFlags, kSpawnNeverDespawn);
}

void UmbrasiB2Boss_FrameStep_body(uint8_t* boss) {
    call_routine(parent_routine(kRomBossClass, kClassUpdate), boss);
    if (zn::load16(boss + kObjStateWord) & kStateStopUpdate) return;
    if (zn::load8(boss + kBossWindow)) {
        uint8_t left = zn::load8(boss + kBossWindow);
        for (int i = 0; i < frame_steps() && left; ++i) --left;
        zn::store8(boss + kBossWindow, left);
        if (left == 0) {
            Coll_HitListRemove(zn::load_ptr(boss + kObjBodyNode), g_HitListEnemyBody.host());
            zn::store32(boss + kObjBodyNode, 0);
        }
    }
    if (zn::load16(boss + kObjHitCooldown) == 0) zn::and16(boss + kObjKind, static_cast<uint16_t>(~kBossHitKind));
    // The players' draw key by height, players 3 and 4 read directly.
    const int32_t home = int32_t{s16(boss + kObjStartY)} << 8;
    each_player_in_play_directly([home](uint8_t* player) { key_by_height(player, home); });
}

// The mover asks event 3 before testing a moving object against a
// segment: an open floor lets it pass.
uint16_t UmbrasiB2Boss_FloorHookOpen_body(uint16_t event) { return event == kHookMoverEvent ? 1 : 0; }
uint16_t UmbrasiB2Boss_FloorHookSolid_body(uint16_t) { return 0; }

// A boss without a platform has none to stand on: a player in the air
// rides segment 0 too, and must not count as on it.
uint16_t UmbrasiB2Boss_OnPlatform_body(uint8_t* boss, uint8_t* player) {
    if (!obj_in_play(player)) return 0;
    return rides_place(player, zn::load32(boss + kBossLowerSeg)) ? 1 : 0;
}

void UmbrasiB2Boss_OpenFloors_body(uint8_t*) {
    zn::store32(g_SegTypeHooks + 4 * kOpenFloorType, zn::fn_value(UmbrasiB2Boss_FloorHookOpen));
}

void UmbrasiB2Boss_CloseFloors_body(uint8_t* boss) {
    zn::store32(g_SegTypeHooks + 4 * kOpenFloorType, zn::fn_value(UmbrasiB2Boss_FloorHookSolid));
    for (uint32_t field : {kBossUpperSeg, kBossLowerSeg})
        if (uint8_t* seg = zn::load_ptr(boss + field)) zn::store8(seg + kSegLayer, 0);
}

void UmbrasiB2Boss_ResetPlayerLayer_body(uint8_t* player) {
    if (obj_in_play(player)) set_player_key(player, false);
}

// --- States up to the fight ------------------------------------------------------------------------

uint16_t UmbrasiB2Boss_StateStart_body(uint8_t* boss) {
    UmbrasiB2Boss_OpenFloors(boss);
    clear_motion(boss);
    Obj_SetAnim(boss, zn::host(kRomBossIdle));
    if (uint8_t* seg = Seg_FindNearestOfType(pixels(boss + kObjX), static_cast<int16_t>(pixels(boss + kObjY) - kPerchReach),
                                             kPerchSegType))
        Seg_Attach(boss, seg);
    zn::store16(boss + kObjCountdown, kSettleFrames);
    return next_state(boss, UmbrasiB2Boss_StateSettle);
}

uint16_t UmbrasiB2Boss_StateSettle_body(uint8_t* boss) {
    if (s16(boss + kObjCountdown) >= 1) return keep_state(boss);
    return next_state(boss, UmbrasiB2Boss_StateApproach);
}

// The rain and the rubble run only in this state.  Two players: the one on
// the platform waits for the other while the other is in play.  Three or
// four: every player in play on the platform starts the fight.
uint16_t UmbrasiB2Boss_StateApproach_body(uint8_t* boss) {
    Boulder_Rain(s32(boss + kObjY));
    Boulder_UpdateDebris();
    if (opt_players < 3) {
        uint8_t* p1 = g_Player1.host();
        uint8_t* p2 = g_Player2.host();
        if (on_platform(boss, p1))
            return next_state(boss, obj_in_play(p2) ? UmbrasiB2Boss_StateAwaitP2 : UmbrasiB2Boss_StateStartFight);
        if (on_platform(boss, p2))
            return next_state(boss, obj_in_play(p1) ? UmbrasiB2Boss_StateAwaitP1 : UmbrasiB2Boss_StateStartFight);
        return keep_state(boss);
    }
    const Gathering g = gathering(boss);
    if (!g.any) return keep_state(boss);
    return next_state(boss, g.all ? UmbrasiB2Boss_StateStartFight : UmbrasiB2Boss_StateAwaitP2);
}

// The wait goes on while the awaited player is off the platform, even once
// he has dropped out of play (the cartridge's own wait).
uint16_t UmbrasiB2Boss_StateAwaitP1_body(uint8_t* boss) { return await_player(boss, g_Player1.host()); }
uint16_t UmbrasiB2Boss_StateAwaitP2_body(uint8_t* boss) { return await_player(boss, g_Player2.host()); }

uint16_t UmbrasiB2Boss_StateStartFight_body(uint8_t* boss) {
    const int16_t hx = s16(boss + kObjStartX), hy = s16(boss + kObjStartY);
    put16(g_CamMinXTarget, hx - kLockLeft);
    put16(g_CamMaxXTarget, hx - kLockRight);
    put16(g_CamMinYTarget, hy - kLockUp);
    put16(g_CamMaxYTarget, hy - kLockUp);
    UmbrasiB2Boss_CloseFloors(boss);
    Snd_StopAll();
    sound(kFightSong);
    // Every player goes to the routine, which keeps to those in play.
    first_player_where([](uint8_t* player) {
        UmbrasiB2Boss_ResetPlayerLayer(player);
        return false;
    });
    zn::store16(boss + kObjCountdown, kFirstChoiceWait);
    return next_state(boss, UmbrasiB2Boss_StateChoose);
}
