// The tendril boss's moves: dashes along its line (the floor or the
// ceiling) to an arena edge, after the nearest player, past it or half way
// to it; pauses and frames; the change of line, during which the boss
// hides and its ball formation carries its picture across; and its death,
// in which the formation dances and bursts ball by ball before the stage's
// exit timer runs.  Beside them the states this module gives ball
// formations, from their own lists: the carry, the wave, the gather and
// the change into a new tendril boss.
#include <cstdlib>

#include "game/enemies/bio_balls_list.h"
#include "game/enemies/bio_data.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/containers_data.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/a4_calls.h"
#include "game/thornwild/bio_creature_data.h"
#include "game/thornwild/tendril_boss_calls.h"
#include "game/thornwild/tendril_boss_data.h"
#include "game/thornwild/tendril_boss_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

namespace {

int16_t left_edge(const uint8_t* boss) { return s16(boss + kBioArenaLeft); }
int16_t right_edge(const uint8_t* boss) { return s16(boss + kBioArenaRight); }
bool no_room(const uint8_t* boss) { return left_edge(boss) == right_edge(boss); }
bool at_edge(const uint8_t* boss) { return pixel_x(boss) == left_edge(boss) || pixel_x(boss) == right_edge(boss); }

// v ahead of the boss: -v facing left, v facing right.
int16_t ahead(const uint8_t* boss, int16_t v) { return static_cast<int16_t>(facing_left(boss) ? -v : v); }

int16_t nearest_player_x(uint8_t* boss) { return pixels(Player_Nearest(boss) + kObjX); }

uint16_t stop_and_next(uint8_t* boss, uint16_t delay = 0) {
    stop_motion(boss);
    return next_listed_state(boss, kBioCursor, delay);
}

// The start of every dash: off an edge it stands on by one pixel, facing
// inwards, then away at the dash speed, growing.  An arena of no width has
// no dash: the boss stops and the next listed state follows a while later
// (answers false).
bool dash_off(uint8_t* boss) {
    if (no_room(boss)) {
        stop_and_next(boss, kNoRoomWait);
        return false;
    }
    put16(boss + kObjSpeedY, 0);
    put16(boss + kObjAccelY, 0);
    const int16_t x = pixel_x(boss);
    if (x == left_edge(boss)) {
        zn::add32(boss + kObjX, 256);
        face_right(boss);
    } else if (x == right_edge(boss)) {
        zn::sub32(boss + kObjX, 256);
        face_left(boss);
    }
    put16(boss + kObjSpeedX, ahead(boss, kDashSpeed));
    sound(kDashSound);
    put16(boss + kObjAccelX, ahead(boss, kDashAccel));
    return true;
}

// A dash toward a target x (+168) with a stop point (+170): the speed by
// the facing it started with, the growth by the facing toward the target.
uint16_t dash_to(uint8_t* boss, int16_t from, int16_t target, int16_t stop) {
    put16(boss + kTbDashTarget, target);
    set_facing_left(boss, !(from < target));
    put16(boss + kTbDashStop, stop);
    put16(boss + kObjAccelX, ahead(boss, kDashAccel));
    return next_state(boss, TendrilBoss_Approach);
}

// A ball formation takes the boss's place and picture (its flip bits) and
// runs one of its lists from the start, laid out on the boss's layout.
void formation_takes_over(const uint8_t* boss, uint8_t* balls, uint32_t list) {
    zn::copy32(balls + kObjX, boss + kObjX);
    zn::copy32(balls + kObjY, boss + kObjY);
    put8(balls + kObjSpriteFlags, (u8(balls + kObjSpriteFlags) & ~kFlipBits) | (u8(boss + kObjSpriteFlags) & kFlipBits));
    BioBalls_Layout(balls, zn::host(kRomTbBallsLayout));
    Obj_StartScript(balls + kBallsStateIndex, zn::host(list));
    first_listed_state(balls, kBallsStateIndex, 0);
}

uint8_t* formation(const uint8_t* boss) { return zn::load_ptr(boss + kTbBalls); }

// The stage ends: the exit timer runs and the camera has no creature to
// frame any more.
void end_stage() {
    Level_SetExitTimer(kExitFrames);
    put32(kA4FocusCreature, 0);
}

}  // namespace

// --- Dashes ---------------------------------------------------------------------------------------

uint16_t TendrilBoss_DashToEdge_body(uint8_t* boss) {
    if (!dash_off(boss)) return frame_changed(boss);
    return next_state(boss, TendrilBoss_WaitEdge);
}

// The dash runs until the arena clamp holds the boss at an edge.
uint16_t TendrilBoss_WaitEdge_body(uint8_t* boss) {
    if (!at_edge(boss)) return keep_state(boss);
    return stop_and_next(boss);
}

uint16_t TendrilBoss_DashStart_body(uint8_t* boss) {
    if (!dash_off(boss)) return frame_changed(boss);
    return next_listed_state(boss, kBioCursor);
}

uint16_t TendrilBoss_DashChase_body(uint8_t* boss) {
    if (!dash_off(boss)) return frame_changed(boss);
    return next_state(boss, TendrilBoss_Chase);
}

// Runs on while the nearest player is 130 px away or more; with the player
// behind it brakes and, once slow, turns toward the player.
uint16_t TendrilBoss_Chase_body(uint8_t* boss) {
    const uint8_t* player = Player_Nearest(boss);
    if (std::abs(pixel_x(boss) - pixels(player + kObjX)) < kChaseReach) return stop_and_next(boss);
    const int32_t px = s32(player + kObjX), bx = s32(boss + kObjX);
    const bool player_ahead = facing_left(boss) ? px < bx : bx < px;
    if (player_ahead) {
        put16(boss + kObjSpeedX, ahead(boss, kDashSpeed));
    } else if (std::abs(s16(boss + kObjSpeedX)) > kSlowSpeed) {
        put16(boss + kObjAccelX, ahead(boss, -kBrakeAccel));
    } else {
        stop_motion_x(boss);
        face_toward(boss, player);
    }
    return keep_state(boss);
}

// To 130 px beyond the nearest player.
uint16_t TendrilBoss_DashPastPlayer_body(uint8_t* boss) {
    const int16_t t = nearest_player_x(boss);
    const int16_t from = pixel_x(boss);
    if (!dash_off(boss)) return frame_changed(boss);
    const bool leftward = !(from < t);
    return dash_to(boss, from, t, static_cast<int16_t>(leftward ? t - kChaseReach : t + kChaseReach));
}

// Half way to the nearest player, stopping at the player; a player closer
// than 32 px is faced after a pause instead.
uint16_t TendrilBoss_DashHalfway_body(uint8_t* boss) {
    const int16_t t = nearest_player_x(boss);
    const int16_t from = pixel_x(boss);
    if (no_room(boss)) return stop_and_next(boss, kNoRoomWait);
    if (std::abs(t - from) < kHalfDashMin) return next_state(boss, TendrilBoss_StopAndFace, kFaceWait);
    dash_off(boss);
    const auto half = static_cast<int16_t>(from + m68k::asr16(static_cast<uint16_t>(t - from), 1));
    return dash_to(boss, from, half, t);
}

// Runs to the target; within 14 px it starts braking.  An edge met first
// ends the dash there.
uint16_t TendrilBoss_Approach_body(uint8_t* boss) {
    if (std::abs(pixel_x(boss) - s16(boss + kTbDashTarget)) > kNearTarget) {
        if (at_edge(boss)) return stop_and_next(boss);
        return keep_state(boss);
    }
    put16(boss + kObjAccelX, ahead(boss, -kBrakeAccel));
    return next_state(boss, TendrilBoss_Brake);
}

// Brakes until within 14 px of the stop point or slow, or at an edge.
uint16_t TendrilBoss_Brake_body(uint8_t* boss) {
    if (!at_edge(boss) && std::abs(pixel_x(boss) - s16(boss + kTbDashStop)) > kNearTarget &&
        std::abs(s16(boss + kObjSpeedX)) > kSlowSpeed)
        return keep_state(boss);
    return stop_and_next(boss);
}

// --- Pauses and frames ----------------------------------------------------------------------------

uint16_t TendrilBoss_RestFrame_body(uint8_t* boss) {
    put32(boss + kObjScript, 0);
    show_frame(boss, kTbRestFrame);
    return next_listed_state(boss, kBioCursor);
}

uint16_t TendrilBoss_Pause60_body(uint8_t* boss) { return stop_and_next(boss, 60); }
uint16_t TendrilBoss_Pause30_body(uint8_t* boss) { return stop_and_next(boss, 30); }
uint16_t TendrilBoss_Wait30_body(uint8_t* boss) { return next_listed_state(boss, kBioCursor, 30); }
uint16_t TendrilBoss_Wait5_body(uint8_t* boss) { return next_listed_state(boss, kBioCursor, 5); }

namespace {
uint16_t frame79(uint8_t* boss) {
    show_frame(boss, kTbFrame79);
    sound(kTbFrame79Sound);
    return next_listed_state(boss, kBioCursor, kTbFrame79Delay);
}
}  // namespace

uint16_t TendrilBoss_Frame79A_body(uint8_t* boss) { return frame79(boss); }
uint16_t TendrilBoss_Frame79B_body(uint8_t* boss) { return frame79(boss); }

// --- Floor-ceiling transfer -----------------------------------------------------------------------

// Above the floor line the boss changes line; on it the list goes on.
uint16_t TendrilBoss_ReturnToFloor_body(uint8_t* boss) {
    if (pixels(boss + kObjY) < s16(boss + kBioFloor)) return next_state(boss, TendrilBoss_Dissolve);
    return next_listed_state(boss, kBioCursor);
}

// The formation carries the boss's picture across while the boss hides.
uint16_t TendrilBoss_Dissolve_body(uint8_t* boss) {
    if (uint8_t* balls = formation(boss)) formation_takes_over(boss, balls, kRomBallsTransferList);
    put32(boss + kObjScript, 0);
    show_frame(boss, kNoIndex);
    return next_state(boss, TendrilBoss_WaitTransfer);
}

// Once the formation is done (at once without one) the boss is on the
// other line, flipped, still hidden; the formation shows nothing again.
uint16_t TendrilBoss_WaitTransfer_body(uint8_t* boss) {
    uint8_t* balls = formation(boss);
    if (balls && !BioBalls_IsFlagSet(balls)) return keep_state(boss);
    if (balls) show_frame(balls, kNoIndex);
    const int16_t line = hanging(boss) ? s16(boss + kBioFloor) : s16(boss + kBioCeiling);
    put32(boss + kObjY, int32_t{line} * 256);
    zn::store8(boss + kObjSpriteFlags, u8(boss + kObjSpriteFlags) ^ kSpriteUpsideDown);
    return next_listed_state(boss, kBioCursor);
}

// --- The formation's states -------------------------------------------------------------------------

// From one line to the other along the layout's path.
uint16_t TendrilBalls_StartCarry_body(uint8_t* balls) {
    const bool hangs = hanging(balls);
    const uint16_t flags = (hangs ? 0 : kCarryOnFloor) | (facing_left(balls) ? kCarryFacingLeft : 0);
    BioBalls_StartPath(balls, zn::host(kRomTbBallsLayout), flags, 0,
                       static_cast<int16_t>(hangs ? kCarryDistance : -kCarryDistance));
    sound(kCarrySound);
    return next_state(balls, BioBalls_WaitPath);
}

// The balls gather into a wave for 150 frames.
uint16_t TendrilBalls_StartWave_body(uint8_t* balls) {
    BioBalls_CollapseUnset(balls);
    put16(balls + kBallsOffsetY, kWaveOffsetY);
    zn::store_fn32(balls + kBallsArrangement, BioBalls_Wave);
    put16(balls + kBallsParamA, 0);
    put16(balls + kBallsParamB, kWavePhase);
    zn::or16(balls + kBallsMode, kBallsGlide);
    put16(balls + kObjCountdown, kWaveFrames);
    return next_state(balls, TendrilBalls_WaitWave);
}

uint16_t TendrilBalls_WaitWave_body(uint8_t* balls) {
    if (s16(balls + kObjCountdown) > 0) return keep_state(balls);
    next_listed_state(balls, kBallsStateIndex, 0);
    return frame_changed(balls);
}

uint16_t TendrilBalls_StartGather_body(uint8_t* balls) {
    BioBalls_StartPath(balls, zn::host(kRomTbBallsLayout), 0, 0, 0);
    return next_state(balls, BioBalls_WaitPath);
}

// A new tendril boss where the formation is, with its facing; the new boss
// takes the health the stage kept.  The formation goes in every case.
uint16_t TendrilBalls_BecomeBoss_body(uint8_t* balls) {
    release_next_form(balls, kRomTendrilBossClass);
    call_slot(balls, kClassExpire);
    return 0;
}

// --- Death ----------------------------------------------------------------------------------------------

uint16_t TendrilBoss_StartDeath_body(uint8_t* boss) { return start_list(boss, kRomTbDeathList); }

uint16_t TendrilBoss_WalkCentreBegin_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomTbWalkAnim));
    return next_state(boss, TendrilBoss_WalkToCentre);
}

// To within 14 px of the screen's centre.
uint16_t TendrilBoss_WalkToCentre_body(uint8_t* boss) {
    const int16_t centre = static_cast<int16_t>(s16(g_CameraX) + kScreenCentre);
    const int16_t x = pixel_x(boss);
    if (std::abs(centre - x) > kNearTarget) {
        set_facing_left(boss, !(x < centre));
        put16(boss + kObjSpeedX, ahead(boss, kWalkSpeed));
        return keep_state(boss);
    }
    stop_motion_x(boss);
    return next_listed_state(boss, kBioCursor);
}

// The boss hides and its formation dances; without one the stage ends at
// once in a hurting burst at the boss's x and box top, which takes the
// boss.
uint16_t TendrilBoss_Die_body(uint8_t* boss) {
    stop_motion(boss);
    put32(boss + kObjScript, 0);
    show_frame(boss, kNoIndex);
    if (uint8_t* balls = formation(boss)) {
        formation_takes_over(boss, balls, kRomBallsDeathList);
        return next_state(boss, TendrilBoss_WaitBallsDone);
    }
    end_stage();
    const auto box_top = static_cast<int16_t>(s16(boss + kObjBoxA + kBoxTop) - pixels(boss + kObjY));
    Debris_BurstHurt(boss, kRomTbDeathDebris, 0, 0, box_top);
    return 0;
}

uint16_t TendrilBoss_WaitBallsDone_body(uint8_t* boss) {
    if (!BioBalls_IsFlagSet(formation(boss))) return keep_state(boss);
    put16(boss + kObjCountdown, kBurstFrames);
    return next_state(boss, TendrilBoss_BurstBalls);
}

// Every 16 frames of the countdown the ball count - (countdown >> 4)
// bursts into debris and leaves the list (the last 14 balls, in order);
// at 0 the stage's exit timer starts and the boss is gone.
uint16_t TendrilBoss_BurstBalls_body(uint8_t* boss) {
    const int16_t left = s16(boss + kObjCountdown);
    if (left > 0) {
        uint8_t* balls = formation(boss);
        uint8_t* list = balls ? bio::chain(balls) : nullptr;
        if ((left & kBurstEvery) == 0 && list) {
            const int32_t i = bio::ball_count(list) - (left >> 4);
            if (i >= 0) {
                uint8_t* entry = bio::ball(list, i);
                uint8_t* carrier = spawn_object(kRomPlainObjectClass, int32_t{s16(entry + kBallX)} * 256,
                                                int32_t{s16(entry + kBallY)} * 256);
                if (carrier) Debris_Burst1(carrier);
                bio::put_ball(entry, -1, -1);
            }
        }
        return keep_state(boss);
    }
    end_stage();
    call_slot(boss, kClassExpire);
    return 0;
}
