// The Player class: the create and the start-record set-up, bringing a
// player into and out of play, the per-frame routine that paces the state
// routine, the movement of one frame, and the small default routines that
// fill slots of the character records.
#include "extensions/players34.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/players/character_kit.h"
#include "game/players/player_data.h"
#include "game/players/player_routines.h"
#include "runtime/m68k_ops.h"
#include "runtime/zarn2_globals.h"

namespace {

using namespace kit;
using ck::consume;
using ck::default_state;
using ck::held;

// Lowers a count by the step while it is above 0, never below 0.
void count_down(uint8_t* count, uint16_t step) {
    const int16_t value = s16(count);
    if (value > 0) zn::store16(count, value > step ? value - step : 0);
}

// The player's hit lists: the enemy side's with flag bit 24.
uint8_t* attack_list(const uint8_t* player) {
    return (zn::load32(player + kPlayerFlags) & kPFlagEnemySide) ? g_HitListEnemyAtk : g_HitListPlayerAtk;
}
uint8_t* body_list(const uint8_t* player) {
    return (zn::load32(player + kPlayerFlags) & kPFlagEnemySide) ? g_HitListEnemyBody : g_HitListPlayerBody;
}

// A look pan goes on while its button is held, the player stands still and
// it is on the ground.
bool keeps_looking(const uint8_t* player, const uint8_t* mask) {
    return held(player, mask) && zn::load16(player + kObjSpeedX) == 0 &&
           !airborne(player);
}

// Ends a look pan: the button's press consumed, the look flag cleared and
// the camera's end routine for the pan called.
void end_look(uint8_t* player, uint8_t* camera, const uint8_t* mask, uint32_t camera_slot) {
    consume(player, mask);
    zn::and32(player + kPlayerFlags, ~kPFlagLook);
    call_slot(camera, camera_slot);
}

// The look mode: a pan started by the look-up or look-down pose runs until
// the button is let go, the player moves or leaves the ground.
void look_mode(uint8_t* player) {
    const uint32_t flags = zn::load32(player + kPlayerFlags);
    if (!(flags & kPFlagLook) || (flags & kPFlagLowAttack)) return;
    uint8_t* camera = zn::load_ptr(g_Camera);
    const uint16_t pan = zn::load16(camera + kCamFlags);
    if (pan & kCamShiftingDown) {
        if (!keeps_looking(player, g_PadMaskDown)) {
            zn::and32(player + kPlayerFlags, ~kPFlagLook);
            consume(player, g_PadMaskDown);
            call_slot(camera, kCamClassEndLookDown);
            return;
        }
    }
    if ((pan & kCamShiftingUp) && !keeps_looking(player, g_PadMaskUp))
        end_look(player, camera, g_PadMaskUp, kCamClassEndLookUp);
}

// The tile hooks of an attack: while the attack has power left and has not
// hit a tile hook yet, the frame's hook points are tested against the map;
// each hit halves the power.
void attack_tile_hooks(uint8_t* player) {
    const uint8_t frame = zn::load8(player + kObjFrame);
    if (frame == kNoIndex) return;
    const uint32_t table = zn::load32(player + kObjFrameTable);
    const uint16_t offset = zn::load16(zn::host(table + kFrameHookList + kFrameRecordBytes * frame));
    if (offset == 0 || !zn::load8(g_TileHooksOn)) return;
    if (zn::load32(player + kPlayerFlags) & kPFlagTileHookHit) return;
    const int16_t x = static_cast<int16_t>(s32(player + kObjX) >> 8);
    const int16_t y = static_cast<int16_t>(s32(player + kObjY) >> 8);
    while (static_cast<int8_t>(zn::load8(player + kObjAttackB)) > 0) {
        if (!Map_ObjectTileHooks(player, zn::host(table + offset), x, y)) return;
        zn::store8(player + kObjAttackB, static_cast<int8_t>(zn::load8(player + kObjAttackB)) >> 1);
        zn::or32(player + kPlayerFlags, kPFlagTileHookHit);
    }
}

}  // namespace

uint32_t Player_Size_body() { return kPlayerBytes; }

void Player_Create_body(uint8_t* player, int32_t x, int32_t y, uint32_t fourth) {
    // The character's own size: a character record may make its players
    // larger than the Player's 188 bytes.
    const uint32_t size = call_routine(class_routine(player, kClassSize));
    const uint8_t index = zn::load8(player + kObjIndex);
    Sys_FillBytes(player + kObjStateWord, 0, static_cast<int32_t>(size) - static_cast<int32_t>(kObjStateWord));
    zn::store8(player + kObjIndex, index);
    call_routine(parent_routine(kRomPlayerClass, kClassCreate), player, x, y,
                 fourth);
    zn::and16(player + kObjStateWord, ~kStateOutOfPlay & 0xFFFF);

    // The player's own index in the object table.
    const uint16_t extra = P34_PlayerOfObject(player);
    if (extra == 3 || extra == 4) {
        zn::store8(player + kObjIndex, zn::load16(zn::host(extra == 3 ? kP34ObjIndex3 : kP34ObjIndex4)) & 0xFF);
    } else {
        zn::store8(player + kObjIndex, player == g_Player1 ? 0 : 1);
    }

    zn::store32(player + kPlayerFlags, kPFlagNoMeter);
    zn::store8(player == g_Player1 ? g_P1HasMeter : g_P2HasMeter, 0);
    zn::store8(player + kObjAttackB, 0);
    zn::store8(player + kPlayerNumber, 0);
    zn::store16(player + kObjHealth, 0x900);
    zn::store16(player + kPlayerMeter, 0);
    for (uint32_t count : {kPlayerSparkTimer, kPlayerCount166, kPlayerCount168, kPlayerLimitX})
        zn::store16(player + count, 0);
    zn::store32(player + kPlayerSpare172, 0);
    zn::store32(player + kPlayerSpare180, 0);
    zn::store32(player + kPlayerSavedSeg, 0);
    // The saved spot starts at the creation point.
    zn::store16(player + kPlayerSavedX, static_cast<uint16_t>(s32(player + kObjX) >> 8));
    zn::store16(player + kPlayerSavedY, static_cast<uint16_t>(s32(player + kObjY) >> 8));
}

void Player_SetupStartRec_body(uint8_t* spawn, uint8_t* placement) {
    call_routine(parent_routine(kRomPlayerClass, kClassSetupRecord), spawn,
                 placement);
    zn::and8(spawn + kSpawnFlags, ~kSpawnClassBit & 0xFF);
    zn::store_addr32(zn::load16(placement + kPlacementParam) == 2 ? g_P2StartRec : g_P1StartRec, placement);
}

void Player_Activate_body(uint8_t* player) {
    zn::and16(player + kObjStateWord, kStateActivateKeep);
    Timer_Start(zn::load_ptr(player + kObjTimer));
    zn::store_addr32(player + kObjAttackNode, Coll_HitListAdd(player, attack_list(player)));
    zn::store_addr32(player + kObjBodyNode, Coll_HitListAdd(player, body_list(player)));
    if (s16(player + kObjDrawNode) < 0) {
        uint8_t* draw = zn::load_ptr(player + kObjClass) + kClassDraw;
        const int16_t node = Draw_AddNode(reinterpret_cast<zn::RoutineCell*>(draw), player,
                                          zn::load8(player + kObjSpriteFlags) & kSpriteDrawKey,
                                          zn::load8(player + kObjLayer), zn::load16(player + kObjKind) & kKindDrawKey,
                                          1);
        zn::store16(player + kObjDrawNode, node);
    }
    zn::store8(g_HudDirty, 1);
}

void Player_Deactivate_body(uint8_t* player) {
    if ((zn::load16(player + kObjStateWord) & kStateUse) != kStateInPlay) return;
    zn::or16(player + kObjStateWord, kStateOutOfPlay);
    zn::and8(player + kObjSpriteFlags, ~kSpriteTilesLoaded & 0xFF);
    zn::store8(player + kObjFirstChild, kNoIndex);
    zn::store8(player + kObjParent, kNoIndex);
    Timer_Hold(zn::load_ptr(player + kObjTimer));
    Coll_HitListRemove(zn::load_ptr(player + kObjAttackNode), attack_list(player));
    zn::store32(player + kObjAttackNode, 0);
    Coll_HitListRemove(zn::load_ptr(player + kObjBodyNode), body_list(player));
    zn::store32(player + kObjBodyNode, 0);
    if (s16(player + kObjDrawNode) >= 0) {
        Draw_RemoveNode(zn::load16(player + kObjDrawNode));
        zn::store16(player + kObjDrawNode, 0xFFFF);
    }
    zn::store8(g_HudDirty, 1);
}

void Player_Frame_body(uint8_t* player) {
    const uint16_t step = frame_steps();
    zn::and16(player + kObjStateWord, ~kStateRedoBoxes & 0xFFFF);
    const int32_t x = s32(player + kObjX);
    const int32_t y = s32(player + kObjY);

    // Riders of moving segments and of parent objects are re-seated first.
    const uint16_t state = zn::load16(player + kObjStateWord);
    if (!(state & kStateAirborne)) {
        const uint8_t* segment = zn::load_ptr(player + kObjSegment);
        if ((state & kStateAttached) || (segment && (zn::load8(segment) & 0x04))) Seg_PlaceRider(player);
    }
    if (!(state & kStateAttached) && zn::load8(player + kObjParent) != kNoIndex) Obj_Detach(player);

    Player_Move(player, step);
    call_slot(player, kClassHookAfterMove);
    if (Obj_StepAnimSpeed(player, step, static_cast<int16_t>(s32(player + kObjX) - x),
                          static_cast<int16_t>(s32(player + kObjY) - y)))
        zn::or16(player + kObjStateWord, kStateRedoBoxes);
    for (uint32_t count : {kObjCountdown, kPlayerCount166, kPlayerCount168, kPlayerLimitX})
        count_down(player + count, step);
    if (s16(player + kObjHitCooldown) <= 0) zn::and16(player + kObjKind, ~kKindBlink & 0xFFFF);

    // The state routine, paced by the state timer.
    const int16_t delay = s16(player + kObjStateDelay);
    if (delay <= 0) {
        call_routine(zn::load32(player + kObjStateRoutine), player);
        if (!(zn::load16(player + kObjStateWord) & kStateInPlay)) return;  // the state took it out of play
        Player_KeepNearPartners(player);
    } else if (delay < 255) {
        count_down(player + kObjStateDelay, step);
    }

    look_mode(player);
    call_slot(player, kClassHookAfterLook);
    if (s32(player + kObjX) != x || s32(player + kObjY) != y) zn::or16(player + kObjStateWord, kStateRedoBoxes);
    if (zn::load16(player + kObjStateWord) & kStateRedoBoxes) Obj_UpdateBoxes(player);
    // The hurt timer falls by 1 a frame whatever the step.
    if (s16(player + kObjHitCooldown) > 0) zn::sub16(player + kObjHitCooldown, 1);
    call_slot(player, kClassHookLast);
    attack_tile_hooks(player);
}

void Player_Move_body(uint8_t* player, uint16_t step) {
    if (zn::load16(player + kObjKind) & kKindMovementOff) return;
    if ((zn::load16(player + kObjStateWord) & kObjCarried) != kObjCarried)
        call_routine(class_routine(player, kClassMove), player, step);
    if (zn::load16(player + kObjKind) & kKindNoMapCollision) return;

    const int32_t x = s32(player + kObjX);
    const uint8_t layer = zn::load8(player + kObjLayer);
    zn::store8(player + kObjCollisionMark, kNoIndex);
    const uint8_t left_play = Player_KeepNearPartners(player);
    Obj_UpdateBoxA(player);
    if (!left_play) Coll_MoveObject(player);
    if (zn::load8(player + kObjParent) != kNoIndex) Seg_NotifyHook(zn::load_ptr(player + kObjSegment), player);
    if (s16(player + kPlayerLimitX) > 0) {
        const int32_t now = s32(player + kObjX);
        if (now > x + kLimitedStepX) zn::store32(player + kObjX, x + kLimitedStepX);
        if (now < x - kLimitedStepX) zn::store32(player + kObjX, x - kLimitedStepX);
    }
    const uint8_t new_layer = zn::load8(player + kObjLayer);
    if (new_layer != layer)
        Draw_SetLayer(zn::load16(player + kObjDrawNode), zn::load8(player + kObjSpriteFlags) & kSpriteDrawKey,
                      new_layer, zn::load16(player + kObjKind) & kKindDrawKey);
}

namespace {

// The player's hand-overs below answer bit 3 set whatever the state word
// holds (not frame_changed): the ready state from the next frame on, or
// the state in a class slot run at once.
uint16_t ready_next_frame(uint8_t* player) {
    ck::next_state_in_slot(player, kClassReady);
    return kStateRedoBoxes;
}
uint16_t run_slot_state(uint8_t* player, uint32_t slot) {
    ck::run_state_in_slot(player, slot);
    return kStateRedoBoxes;
}

}  // namespace

uint16_t Player_EnterReady_body(uint8_t* player) { return ready_next_frame(player); }
uint16_t Player_EnterReadyB_body(uint8_t* player) { return ready_next_frame(player); }
uint16_t Player_EnterReadyC_body(uint8_t* player) { return ready_next_frame(player); }

uint16_t Player_EnterReadyAfterSlot138_body(uint8_t* player) {
    call_slot(player, kClassSlot138);
    return ready_next_frame(player);
}

uint16_t Player_GotoSlot198_body(uint8_t* player) { return run_slot_state(player, kClassSlot198); }
uint16_t Player_GotoSlot198B_body(uint8_t* player) { return run_slot_state(player, kClassSlot198); }
uint16_t Player_GotoSlot222_body(uint8_t* player) { return run_slot_state(player, kClassSlot222); }
uint16_t Player_GotoSlot222B_body(uint8_t* player) { return run_slot_state(player, kClassSlot222); }

uint8_t Player_ReturnFalse_body() { return 0; }
uint8_t Player_ReturnFalseB_body() { return 0; }
uint8_t Player_ReturnFalseC_body() { return 0; }
void Player_Nothing_body() {}
void Player_NothingB_body() {}
void Player_NothingC_body() {}
void Player_NothingD_body(uint8_t*) {}
