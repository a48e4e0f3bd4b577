// The Skarrow fight: the boss's states.  While the elevator climbs its
// first half the boss stays hidden and sends hornet waves (never more than
// two hornets at a time); from half height the boss music plays and it
// attacks in turns from its script (a dive with a swoop and a fan of
// feathers, a rise from below with a throw, a flight across the view) or,
// while the elevator climbs and in frames with bit 5 of the counter, flies
// to the lever and throws it.  A hit takes it off the hit lists and makes
// it blink; with health left it flies off, else it falls out of the view
// in a noise of colours and explosions, sends the elevator up at speed
// and ends the stage.
#include "game/enemies/effects_routines.h"
#include "game/enemies/hornet_data.h"
#include "game/enemies/hornet_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segment_search.h"
#include "game/tarnids/space_a1_calls.h"
#include "game/tarnids/space_a1_data.h"
#include "game/tarnids/space_a1_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace space;

namespace {

void set_motion(uint8_t* boss, SkarrowMotion kind) {
    call_routine(class_routine(boss, kSkClassSetMotion), boss, int32_t{kind});
}

// The fan of feathers, set flying.
void throw_feathers(uint8_t* boss) {
    call_slot(boss, kSkClassThrow);
    Timer_Start(zn::load_ptr(boss + kSkFeatherTimer));
    sound(kThrowSound);
}

bool script_running(const uint8_t* boss) { return u32(boss + kObjScript) != 0; }

// The boss's point less than 61 px outside the 320-px view on either side.
bool near_view(const uint8_t* boss) {
    const int32_t camera = s16(g_CameraX);
    return pixel_x_long(boss) + kOffViewMargin >= camera && pixel_x_long(boss) - kOffViewMargin <= camera + kViewWidth;
}

void write_colours(const uint16_t (&colours)[4]) {
    for (uint32_t i = 0; i < 4; ++i) put16(g_PalBase + kBlinkColours + 2 * i, colours[i]);
}

// Palette line 2 copied from the cartridge at the frame counter's offset: a
// flickering noise of colours.  The offset is kept inside the ROM image
// (modulo $3FFFE0; the same offsets below it).
void palette_noise() {
    const uint32_t offset = u32(g_FrameCounter) % kNoiseSourceEnd;
    Sys_CopyBytes(g_PalBase + kLine2, zn::host(offset), kNoiseBytes);
    put8(g_PalBaseDirty, 1);
}

}  // namespace

uint16_t SkarrowBoss_Start_body(uint8_t* boss) {
    put8(boss + kSkMotion, kMotionEnterLeft);
    put16(boss + kSkBobAccelX, kBobAccelX);
    put16(boss + kSkBobAccelY, kBobAccelY);
    return next_state(boss, SkarrowBoss_HornetWaves);
}

// Phase 1: a wave from the table whenever its timer has run out and fewer
// than two hornets are in play (a wave due meanwhile waits, tested every
// frame), until the elevator reaches half height: then the boss music.
uint16_t SkarrowBoss_HornetWaves_body(uint8_t* boss) {
    if (s32(elevator() + kElevPosition) >= kBossMusicFrom) {
        put16(boss + kObjCountdown, kDecideWait);
        for (uint8_t song : {kStageSong, kOtherSong, kBossSong}) Snd_StopSong(song);
        Snd_PlaySong(kBossSong);
        return next_state(boss, SkarrowBoss_Decide);
    }
    put16(g_HornetWaveTimer, s16(g_HornetWaveTimer) - 1);
    if (s16(g_HornetWaveTimer) <= 0 && Obj_CountOfClass(zn::host(hornet::kRomHornet)) < kMostHornets) {
        const uint8_t* wave = zn::load_ptr(kSkarrowWaveCursor);
        const int32_t x = (u8(wave + kWaveSide) == 0 ? kWaveLeftX : kWaveRightX) * 256;
        const int32_t y = (s16(g_CameraY) - kWaveAboveView) * 256;
        StackRecord record(kWaveRecordBytes);
        Sys_FillBytes(record.host(), 0, kWaveRecordBytes);
        put16(record.host() + kWaveRecordX, x >> 8);
        put16(record.host() + kWaveRecordY, y >> 8);
        Hornet_Spawn(x, y, record.host(), static_cast<uint16_t>(s8(wave + kWaveType)));
        put16(g_HornetWaveTimer, s8(wave + kWaveDelay));
        const uint8_t* next = wave + kWaveBytes;
        put32(kSkarrowWaveCursor, u8(next) == kScriptRestart ? kRomHornetWaves : zn::addr(next));
    }
    return next_state(boss, SkarrowBoss_HornetWaves);
}

// The lever while the elevator climbs and bit 5 of the frame counter is
// set; otherwise the script's next attack.
uint16_t SkarrowBoss_Decide_body(uint8_t* boss) {
    if (s16(boss + kObjCountdown) > 0) return next_state(boss, SkarrowBoss_Decide);
    if (elevator_climbs(elevator()) && (u32(g_FrameCounter) & kLeverAttackBit)) {
        set_motion(boss, kMoveLeverRun);
        return next_state(boss, SkarrowBoss_LeverRun);
    }
    if (u8(zn::load_ptr(kSkarrowAttackCursor)) == kScriptRestart) put32(kSkarrowAttackCursor, kRomAttackScript);
    const uint8_t attack = u8(zn::load_ptr(kSkarrowAttackCursor));
    put32(kSkarrowAttackCursor, u32(kSkarrowAttackCursor) + 1);
    if (attack == 1) {
        set_motion(boss, kMoveDiveIn);
        return next_state(boss, SkarrowBoss_DiveIn);
    }
    if (attack == 2) {
        set_motion(boss, kMoveRiseIn);
        return next_state(boss, SkarrowBoss_RiseThrow);
    }
    set_motion(boss, kMoveFlyAcross);
    return next_state(boss, SkarrowBoss_FlyOff);
}

// Attack 1: down into the view, a pause, the swoop with its throw, away.
uint16_t SkarrowBoss_DiveIn_body(uint8_t* boss) {
    if (pixel_y_long(boss) < s16(g_CameraY) + kDiveDepth) return next_state(boss, SkarrowBoss_DiveIn);
    set_motion(boss, kMoveHover);
    put16(boss + kObjCountdown, kPauseFrames);
    return next_state(boss, SkarrowBoss_Pause);
}

uint16_t SkarrowBoss_Pause_body(uint8_t* boss) {
    if (s16(boss + kObjCountdown) > 0) return next_state(boss, SkarrowBoss_Pause);
    set_motion(boss, kMoveSwoop);
    return next_state(boss, SkarrowBoss_SwoopThrow);
}

uint16_t SkarrowBoss_SwoopThrow_body(uint8_t* boss) {
    if (script_running(boss)) return next_state(boss, SkarrowBoss_SwoopThrow);
    throw_feathers(boss);
    Obj_SetAnimIfNew(boss, zn::host(kRomSkarrowThrow));
    return next_state(boss, SkarrowBoss_AfterThrow);
}

uint16_t SkarrowBoss_AfterThrow_body(uint8_t* boss) {
    if (script_running(boss)) return next_state(boss, SkarrowBoss_AfterThrow);
    set_motion(boss, kMoveFlyAcross);
    return next_state(boss, SkarrowBoss_FlyOff);
}

// Out of the view by 61 px: hidden until it enters again on the side where
// it left; its feathers vanish.
uint16_t SkarrowBoss_FlyOff_body(uint8_t* boss) {
    if (near_view(boss)) return next_state(boss, SkarrowBoss_FlyOff);
    set_motion(boss, kMoveHide);
    Timer_Hold(zn::load_ptr(boss + kSkFeatherTimer));
    return next_state(boss, SkarrowBoss_Decide);
}

// Attack 2: in from the side below the view's top, slowing its descent; at
// 101 px down it climbs away and throws.
uint16_t SkarrowBoss_RiseThrow_body(uint8_t* boss) {
    if (pixel_y_long(boss) - s16(g_CameraY) < kThrowDepth) return next_state(boss, SkarrowBoss_RiseThrow);
    set_motion(boss, kMoveClimb);
    throw_feathers(boss);
    return next_state(boss, SkarrowBoss_FlyOff);
}

// The lever attack: it lands beside the lever when it comes near it, or
// flies off once past the view.
uint16_t SkarrowBoss_LeverRun_body(uint8_t* boss) {
    const int32_t dx = pixel_x_long(boss) - kLeverX, dy = pixel_y_long(boss) - kLeverY;
    if (dx > -kLeverReachX && dx < kLeverReachX && dy > -kLeverReachY && dy < kLeverReachY)
        return next_state(boss, SkarrowBoss_LeverLand);
    const int32_t camera = s16(g_CameraX);
    const bool past = facing_left(boss) ? pixel_x_long(boss) + kOffViewMargin < camera
                                        : pixel_x_long(boss) - kOffViewMargin > camera + kViewWidth;
    if (past) {
        set_motion(boss, kMoveFlyAcross);
        return next_state(boss, SkarrowBoss_FlyOff);
    }
    return next_state(boss, SkarrowBoss_LeverRun);
}

// On the floor below the lever, on the side it came from, facing it; the
// landing script releases the held state.
uint16_t SkarrowBoss_LeverLand_body(uint8_t* boss) {
    if (const uint8_t* floor = Seg_FindBelow(kLeverFloorX, kLeverFloorY, kAnyLayer)) {
        const int16_t y1 = s16(floor + kSegY1), y2 = s16(floor + kSegY2);
        put32(boss + kObjY, (y1 < y2 ? y1 : y2) * 256);
    }
    set_motion(boss, kMoveStop);
    if ((s32(boss + kObjX) & ~0xFF) > kLandRightOf) {
        put32(boss + kObjX, kLandRightX);
        face_left(boss);
    } else {
        put32(boss + kObjX, kLandLeftX);
        face_right(boss);
    }
    Obj_SetAnimIfNew(boss, zn::host(kRomSkarrowLand));
    put16(boss + kObjStateDelay, kHoldState);
    set_state(boss, SkarrowBoss_LeverReach);
    return frame_changed(boss);
}

uint16_t SkarrowBoss_LeverReach_body(uint8_t* boss) {
    Obj_SetAnimIfNew(boss, zn::host(kRomSkarrowReach));
    put16(boss + kObjStateDelay, kHoldState);
    set_state(boss, SkarrowBoss_LeverPull);
    return frame_changed(boss);
}

// The lever block thrown: a climbing elevator goes down.
uint16_t SkarrowBoss_LeverPull_body(uint8_t* boss) {
    SpaceA1_LeverHook(kLeverColumn, kLeverRow, boss);
    set_motion(boss, kMoveFlyAcross);
    return next_state(boss, SkarrowBoss_FlyOff);
}

// A hit: off both hit lists, twelve blinks; with health left the recoil,
// else the feathers stop and the death fall starts.
uint16_t SkarrowBoss_Hurt_body(uint8_t* boss) {
    zn::or16(boss + kObjKind, kKindNoBody);
    Coll_HitListRemove(zn::load_ptr(boss + kObjBodyNode), g_HitListEnemyBody);
    put32(boss + kObjBodyNode, 0);
    Coll_HitListRemove(zn::load_ptr(boss + kObjAttackNode), g_HitListEnemyAtk);
    put32(boss + kObjAttackNode, 0);
    put16(kSkarrowBlinks, kBlinks);
    if (s16(boss + kObjHealth) > 0) {
        sound(kHurtSound);
        set_motion(boss, kMoveRecoil);
    } else {
        Timer_Hold(zn::load_ptr(boss + kSkFeatherTimer));
        sound(kDeathSound);
        set_motion(boss, kMoveFall);
    }
    return next_state(boss, SkarrowBoss_Blink);
}

// Every third frame the colours change between flash and normal; the
// thirteenth run ends the blink with the normal colours, back on the hit
// lists with health left, else into the death fall.
uint16_t SkarrowBoss_Blink_body(uint8_t* boss) {
    put8(g_PalBaseDirty, 1);
    if (!script_running(boss)) set_motion(boss, kMoveFlyAcross);
    put16(kSkarrowBlinks, s16(kSkarrowBlinks) - 1);
    if (s16(kSkarrowBlinks) < 0) {
        write_colours(kNormalColours);
        if (s16(boss + kObjHealth) > 0) {
            zn::and16(boss + kObjKind, static_cast<uint16_t>(~kKindNoBody));
            zn::store_addr32(boss + kObjBodyNode, Coll_HitListAdd(boss, g_HitListEnemyBody));
            zn::store_addr32(boss + kObjAttackNode, Coll_HitListAdd(boss, g_HitListEnemyAtk));
            return next_state(boss, SkarrowBoss_FlyOff);
        }
        return next_state(boss, SkarrowBoss_Dying);
    }
    const bool flashing = u16(g_PalBase + kBlinkColours + 2) == kFlashColours[1];
    write_colours(flashing ? kNormalColours : kFlashColours);
    return next_state(boss, SkarrowBoss_Blink, kBlinkDelay);
}

// The fall (the fall motion's downward acceleration), in a noise of
// colours with explosions round its point in every fourth frame; once
// below the view the stage ends in 240 frames and the elevator climbs at
// speed.
uint16_t SkarrowBoss_Dying_body(uint8_t* boss) {
    if (pixel_y_long(boss) - kFallBelowView <= s16(g_CameraY)) {
        palette_noise();
        if ((u32(g_FrameCounter) & 3) == 3) {
            const int32_t x = s32(boss + kObjX) + Rand_Next() - kExplodeLeft;
            const int32_t y = s32(boss + kObjY) + Rand_Next() - kExplodeUp;
            Explosion_Spawn(x, y, 1);
        }
        return next_state(boss, SkarrowBoss_Dying, kBlinkDelay);
    }
    put32(boss + kObjScript, 0);
    call_routine(class_routine(boss, kClassFrame), boss, int32_t{kPoseHidden});
    Level_SetExitTimer(kDeathExitFrames);
    uint8_t* rec = elevator();
    if (!elevator_climbs(rec)) {
        call_routine(mover_routine(rec, kMoverReverse), rec);
        put16(rec + kElevSpeed, kDeathLift);
    }
    put16(rec + kElevAccel, kDeathLift);
    return next_state(boss, SkarrowBoss_Dead);
}

uint16_t SkarrowBoss_Dead_body(uint8_t* boss) {
    palette_noise();
    return next_state(boss, SkarrowBoss_Dead, kBlinkDelay);
}
