// Space A1, scene 37: the entry with its two stack areas (the boss's and
// the elevator's record), the level load and set-up, shadow/highlight, the
// elevator's mover routines, the lever, and the stage's camera routines:
// the frame routine scrolls the background with the elevator and ends the
// ride at its top or bottom, the apply routine places the view.
#include <algorithm>
#include <cstdint>

#include "extensions/players34.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/stage_calls.h"
#include "game/tarnids/space_a1_calls.h"
#include "game/tarnids/space_a1_data.h"
#include "game/tarnids/space_a1_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace space;

namespace {


// The ride is over: the elevator stands for good.
void halt_ride(uint8_t* rec) {
    put8(rec + kElevHalted, 1);
    put16(rec + kElevSpeed, 0);
    put16(rec + kElevAccel, 0);
}

// Every player in play loses his health (3 and 4 included).
void kill_players() {
    for (uint8_t* player : {g_Player1.host(), g_Player2.host()})
        if (obj_in_play(player)) put16(player + kObjHealth, 0);
    P34_ClearHealth();
}

void run_if_set(uint8_t* camera, uint32_t field) {
    if (const uint32_t routine = u32(camera + field)) call_routine(routine, camera);
}

}  // namespace

// --- The entry and the level ----------------------------------------------------------------------

// The boss's area and the elevator record live on this routine's stack for
// the whole level; they are given back when it returns.
void Scene_SpaceA1_body() {
    StackRecord boss_area(kA1BossAreaBytes);
    StackRecord lift(kElevatorBytes);
    zn::store_addr32(g_Elevator, lift.host());
    Sys_FillBytes(lift.host(), 0, kElevatorBytes);
    zn::store_addr32(g_SpaceA1Buf, boss_area.host());
    Sys_FillBytes(boss_area.host(), 0, kA1BossAreaCleared);
    put32(lift.host() + kElevClass, kRomMoverClass);
    SpaceA1_CallNothing();
    SpaceA1_LoadLevel();
    SpaceA1_Setup();
    SpaceA1_ShadowHighlight(1);
    Gauss_InitPool();
    Level_Run();
    SpaceA1_ShadowHighlight(0);
}

void SpaceA1_ShadowHighlight_body(uint8_t on) {
    vdp_control_write_word(on ? kVdpShadowHighlightOn : kVdpShadowHighlightOff);
}

void SpaceA1_Nothing_body() {}
void SpaceA1_Nothing2_body() {}
void SpaceA1_CallNothing_body() { SpaceA1_Nothing(); }

void SpaceA1_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomA1FgMap);
    uint8_t* bg = zn::host(kRomA1BgMap);
    Level_Load(fg, fg, bg, bg, zn::host(kRomA1FgSegments), nullptr, 0, 0, 1, 1, kA1ObjectSlots, kA1Music,
               kA1GridShift, kA1GridShift, 0, kRomA1ClassList);
    put16(g_PalBase, 0);
    put8(g_HudOn, 1);
    put8(g_BgWrapX, 0);
    put16(g_BgScrollFactorY, 0);
    put16(g_BgScrollFactorX, kA1BgScrollFactorX);
    put8(g_TwoPlayerStep, 0);
}

void SpaceA1_Setup_body() {
    zn::store_fn32(g_SceneFrameHook, SpaceA1_FrameHook);
    SpaceA1_Nothing2();
    SpaceA1_InstallTileHooks();
    Level_StartPlayers(0, 0);
    set_players_front(true, true);
    uint8_t* rec = elevator();
    call_routine(mover_routine(rec, kMoverStart), rec, int32_t{0}, int32_t{0}, int32_t{kElevStartAccel});
    create_stage_camera(zn::fn_value(SpaceA1_CameraHook));
    put16(g_CamMaxY, s16(g_CamMaxY) - kA1CamMaxYCut);
    put16(g_CamMaxYTarget, u16(g_CamMaxY));
}

void SpaceA1_InstallTileHooks_body() {
    for (uint32_t i = 0; i < kA1TileHookCount; ++i) put32(g_TileHooks + 4 * i, 0);
    zn::store_fn32(g_TileHooks + 4 * kLeverHookClass, SpaceA1_LeverHook);
    put8(g_TileHooksOn, 1);
}

// Two steps of the elevator in a game frame of two video frames.
void SpaceA1_FrameHook_body() {
    for (int i = 0; i < frame_steps(); ++i) {
        zn::add32(g_FrameCounter, 1);
        uint8_t* rec = elevator();
        call_routine(mover_routine(rec, kMoverStep), rec);
    }
}

// --- The elevator --------------------------------------------------------------------------------

uint32_t Elevator_Size_body() { return kElevatorBytes; }

void Elevator_Start_body(uint8_t* rec, int32_t position, int16_t speed, int16_t accel) {
    put32(rec + kElevPosition, static_cast<uint32_t>(position));
    put16(rec + kElevSpeed, static_cast<uint16_t>(speed));
    put16(rec + kElevAccel, static_cast<uint16_t>(accel));
    put16(rec + kElevLastSpeed, static_cast<uint16_t>(speed));
    put16(rec + kElevMinusOne, 0xFFFF);
    put8(rec + kElevClimbing, 1);
    put16(rec + kElevCooldown, 0);
    put8(rec + kElevHalted, 0);
}

// The speed grows by the acceleration, held within +-$0900 while the stage
// is not ending (reaching the limit ends the acceleration); the height
// moves by the speed's whole pixels, rounded toward minus infinity.  Near
// the bottom a falling elevator shakes the view.
void Elevator_Step_body(uint8_t* rec) {
    if (!u8(rec + kElevHalted)) {
        put16(rec + kElevLastSpeed, u16(rec + kElevSpeed));
        if (u16(g_SceneExitTimer) != 0) {
            // Without the limit the speed must still not wrap: the last
            // player's death restarts the exit count, and the ride after the
            // boss's death (+120 a step) then runs long enough to pass 32767.
            const int32_t sum = int32_t{s16(rec + kElevSpeed)} + s16(rec + kElevAccel);
            put16(rec + kElevSpeed, static_cast<uint16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX)));
        } else {
            put16(rec + kElevSpeed, m68k::add16(u16(rec + kElevSpeed), u16(rec + kElevAccel)));
            const int16_t speed = s16(rec + kElevSpeed);
            if (speed > kElevMaxSpeed || speed < -kElevMaxSpeed) {
                put16(rec + kElevSpeed, static_cast<uint16_t>(speed > 0 ? kElevMaxSpeed : -kElevMaxSpeed));
                put16(rec + kElevAccel, 0);
            }
        }
        put32(rec + kElevPosition, static_cast<uint32_t>(s32(rec + kElevPosition) + (s16(rec + kElevSpeed) >> 8)));
    }
    if (s32(rec + kElevPosition) < kElevShakeBelow && !elevator_climbs(rec)) {
        if (u32(g_CamShake) == 0) put32(g_CamShake, kRomElevatorShake);
    } else {
        put32(g_CamShake, 0);
    }
    if (s16(rec + kElevCooldown) >= 1) put16(rec + kElevCooldown, s16(rec + kElevCooldown) - 1);
}

// The other way, braked first by the new acceleration: the speed keeps its
// value and sign.
void Elevator_Reverse_body(uint8_t* rec) {
    if (s16(rec + kElevCooldown) > 0) return;
    put16(rec + kElevCooldown, kElevReverseSteps);
    put8(rec + kElevClimbing, static_cast<uint8_t>(1 - u8(rec + kElevClimbing)));
    put8(rec + kElevHalted, 0);
    put16(rec + kElevAccel, static_cast<uint16_t>(elevator_climbs(rec) ? kElevStartAccel : -kElevStartAccel));
}

// The lever: while the elevator climbs only the boss may throw it; a throw
// flips the block, sounds and reverses the elevator.
uint16_t SpaceA1_LeverHook_body(int16_t column, int16_t row, uint8_t* obj) {
    uint8_t* rec = elevator();
    if (elevator_climbs(rec) && (!obj || u32(obj + kObjClass) != kRomSkarrowClass)) return 0;
    if (s16(rec + kElevCooldown) != 0) return 0;
    uint8_t* entry = map_entry_place(kFgSet, column, row);
    put16(entry, u16(entry) ^ kEntryHFlip);
    Map_RedrawFgBlock(column, row);
    sound(kLeverSound);
    call_routine(mover_routine(rec, kMoverReverse), rec);
    return 0;
}

// --- The camera ------------------------------------------------------------------------------------

void SpaceA1_CameraHook_body(uint8_t* camera) {
    zn::store_fn32(camera + kCamFrame, SpaceA1_CamFrame);
    zn::store_fn32(camera + kCamApply, SpaceA1_CamApply);
}

// The camera's own follow, then the background moves with the elevator;
// past the top the ride ends, below the floor it crashes and kills
// everyone; then the view is placed.
void SpaceA1_CamFrame_body(uint8_t* camera) {
    run_if_set(camera, kCamMode);
    run_if_set(camera, kCamSettle);
    run_if_set(camera, kCamShake);
    uint8_t* rec = elevator();
    if (!u8(rec + kElevHalted)) {
        put16(g_BgScrollY, m68k::sub16(u16(g_BgScrollY), static_cast<uint16_t>(s16(rec + kElevSpeed) >> 8)));
        if (elevator_climbs(rec) && s32(rec + kElevPosition) > kElevTop) {
            halt_ride(rec);
            Level_SetExitTimer(kA1ExitFrames);
        } else if (!elevator_climbs(rec) && s32(rec + kElevPosition) < 0) {
            halt_ride(rec);
            sound(kCrashSound);
            kill_players();
            Level_SetExitTimer(kA1ExitFrames);
        }
    }
    call_routine(u32(camera + kCamApply), camera);
    bool active = obj_in_play(g_Player1) || obj_in_play(g_Player2) || u8(g_BgLockToObj);
    if (opt_players > 2 && P34_CountInPlay() != 0) active = true;
    put8(g_CamActive, active ? 1 : 0);
}

// The view at the camera's position within the level's limits (a level
// narrower than the 16:9 view keeps it centred), both planes scrolled with
// it and the map streamed in.
void SpaceA1_CamApply_body(uint8_t* camera) {
    put16(g_CameraX, u16(camera + kCamX));
    put16(g_CameraY, u16(camera + kCamY));
    const int32_t right = cam_wide_max_x(), left = cam_wide_min_x();
    if (s16(g_CameraX) > right) put16(g_CameraX, static_cast<uint16_t>(right));
    if (s16(g_CameraX) < left) put16(g_CameraX, static_cast<uint16_t>(left));
    if (s16(g_CameraY) > s16(g_CamMaxY)) put16(g_CameraY, u16(g_CamMaxY));
    if (s16(g_CameraY) < s16(g_CamMinY)) put16(g_CameraY, u16(g_CamMinY));
    put16(g_FgScrollX, u16(g_CameraX));
    put16(g_FgScrollY, u16(g_CameraY));
    put16(g_BgScrollX, u16(g_FgScrollX));
    Sys_IntsOff();
    call_routine(u32(g_MapColHook));
    call_routine(u32(g_MapRowHook));
    Sys_IntsOn();
    put8(g_FgScrollDirty, 1);
    put8(g_BgScrollDirty, u8(g_BgMapPresent));
}
