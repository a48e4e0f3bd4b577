// The core room's sequence, run by the hologram's states: it finds the
// room's two core elevators and its wall segment, carries the players down,
// closes the wall and locks the camera once every player is inside, runs
// the fight (its attack scripts, hologram.cpp), and after the defeat opens
// the exit, lifts everyone up and ends the stage once the upper lift with
// every player aboard is above y 100.
//
// A waiting state answers 0 and leaves its state and timer as they are, so
// the engine runs it again in the next update.
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/enemies/containers_data.h"
#include "game/enemies/debris_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/tarnids/tarnids_core_data.h"
#include "game/tarnids/tarnids_core_routines.h"
#include "runtime/fatal.h"

using namespace kit;
using namespace tarnids;

namespace {

uint8_t* upper(const uint8_t* holo) { return zn::load_ptr(holo + kHoloUpper); }
uint8_t* lower(const uint8_t* holo) { return zn::load_ptr(holo + kHoloLower); }
uint8_t* wall(const uint8_t* holo) { return zn::load_ptr(holo + kHoloWall); }
bool at_rest(const uint8_t* lift) { return u16(lift + kObjKind) & kKindNoMotion; }

void open_segment(uint8_t* seg) { zn::or8(seg + kSegFlags, kSegOpen); }

uint8_t* camera() { return zn::load_ptr(g_Camera); }

}  // namespace

// The first two active core elevators of the object table: the higher one
// (the first at equal heights) is the upper.  A room without two is level
// data the accepted cartridge never has; it ends the program with a report
// instead of commanding lifts that do not exist.
void Hologram_FindElevators_body(uint8_t* holo) {
    uint8_t* found[2] = {nullptr, nullptr};
    int n = 0;
    const uint16_t count = u16(g_ObjCount);
    for (uint32_t i = 0; i < count && n < 2; ++i) {
        uint8_t* obj = object_at(i);
        if (obj && obj_in_play(obj) && u32(obj + kObjClass) == kRomCoreElevatorClass) found[n++] = obj;
    }
    if (n < 2) native_fatal("Hologram_FindElevators: the core room has %d active core elevators, not two", n);
    uint8_t* a = found[0];
    uint8_t* b = found[1];
    const bool b_higher = s32(b + kObjY) < s32(a + kObjY);
    zn::store_addr32(holo + kHoloUpper, b_higher ? b : a);
    zn::store_addr32(holo + kHoloLower, b_higher ? a : b);
}

// The type-28 wall 320 px left of the hologram, marked open while the
// players come in.  Without one the room is level data the accepted
// cartridge never has: an orderly report instead of a store through null.
void Hologram_FindWall_body(uint8_t* holo) {
    const auto x = static_cast<int16_t>(pixels(holo + kObjX) - kWallDistance);
    const int16_t y = pixels(holo + kObjY);
    uint8_t* seg = Seg_FindAtPoint(x, y, kWallSegType);
    if (!seg) native_fatal("Hologram_FindWall: no type-%u wall segment at (%d, %d)", unsigned{kWallSegType}, x, y);
    open_segment(seg);
    zn::store_addr32(holo + kHoloWall, seg);
}

// A player out of play counts as inside; one at or left of the wall's
// right end is outside; else inside once its feet are lower than 64 px
// above the hologram's spawn point.
uint8_t Hologram_PlayerInside_body(uint8_t* holo, uint8_t* player) {
    if (!obj_in_play(player)) return 1;
    if (s16(wall(holo) + kSegX2) >= s16(player + kObjBoxA + kBoxLeft)) return 0;
    return (int32_t{static_cast<int16_t>(s16(holo + kObjStartY) - kArenaAbove)} * 256) < s32(player + kObjY);
}

// The camera pans to the room and locks; the wall closes.
void Hologram_LockArena_body(uint8_t* holo) {
    uint8_t* cam = camera();
    call_routine(class_routine(cam, kCamClassStartPan), cam, int32_t{kPanX}, int32_t{kPanY}, int32_t{kPanSpeed},
                 int32_t{kPanSpeed}, uint32_t{1}, uint32_t{1});
    zn::and8(wall(holo) + kSegFlags, static_cast<uint8_t>(~kSegOpen));
}

// The shields' last piece is broken: the hologram's last script begins as
// soon as its current wait is over.
void Hologram_OnShieldsDown_body() {
    const uint16_t count = u16(g_ObjCount);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* obj = object_at(i);
        if (!obj || !(u16(obj + kObjStateWord) & kStateInPlay) || u32(obj + kObjClass) != kRomHologramClass)
            continue;
        zn::store_fn32(obj + kObjNormalRoutine, Hologram_StartScriptB);
        zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
        return;
    }
}

// The defeat: a debris burst, the picture gone, its own block opened, its
// VRAM tiles given back (every later object's tiles move down), the
// pickups back.
void Hologram_Burst_body(uint8_t* holo) {
    if (uint8_t* carrier = spawn_object(kRomPlainObjectClass, s32(holo + kObjX), s32(holo + kObjY)))
        Debris_BurstHurtEx(carrier, kRomHoloDebris, 0, kHoloDebrisDx, kHoloDebrisDy, kHoloDebrisCount);
    Hologram_SetMode(kHoloHidden);
    open_segment(zn::load_ptr(holo + kHoloOwnSegment));
    const int16_t base = s16(holo + kObjTile);
    const uint16_t tiles = u16(holo + kObjTiles);
    const uint16_t count = u16(g_ObjCount);
    for (uint32_t i = 2; i < count; ++i) {
        uint8_t* obj = object_at(i);
        if (!obj || !obj_in_play(obj) || s16(obj + kObjTile) <= base) continue;
        Spr_InvalidateFrame(obj + kObjSprite);
        put16(obj + kObjTile, static_cast<uint16_t>(u16(obj + kObjTile) - tiles));
    }
    put16(g_VramTileCursor, static_cast<uint16_t>(u16(g_VramTileCursor) - tiles));
    Hologram_EnablePickups(1);
}

void Hologram_OpenExit_body(uint8_t* holo) {
    zn::store8(g_TarnidsA1ExitOpen, 1);
    sound(kExitSound);
    CoreShields_PatchMap();
    uint8_t* cam = camera();
    call_routine(class_routine(cam, kCamClassUnlock), cam);
    open_segment(wall(holo));
    zn::store32(g_CamShake, kRomExitShake);
    for (uint32_t colour : kExitClearedColours) put16(g_PalBase + 2 * colour, 0);
}

// --- The states ------------------------------------------------------------------------------------

uint16_t Hologram_Start_body(uint8_t* h) { return next_state(h, Hologram_Setup, kSetupDelay); }

uint16_t Hologram_Setup_body(uint8_t* h) {
    Hologram_FindElevators(h);
    Hologram_FindWall(h);
    Hologram_EnablePickups(0);
    return next_state(h, Hologram_WaitDescent);
}

uint16_t Hologram_WaitDescent_body(uint8_t* h) {
    if (!CoreElevator_AllAboard(lower(h))) return 0;
    CoreElevator_SendDown(lower(h));
    Hologram_SetMode(0);
    return next_state(h, Hologram_WaitLanding, kSetupDelay);
}

uint16_t Hologram_WaitLanding_body(uint8_t* h) {
    if (!at_rest(lower(h))) return 0;
    return next_state(h, Hologram_WaitPlayersIn);
}

// Every player inside (players out of play are not waited for): the
// arena locks and the first attack script begins a second later.
void Hologram_WaitPlayersIn_body(uint8_t* h) {
    if (first_player_where([h](uint8_t* p) { return !Hologram_PlayerInside(h, p); })) return;
    Hologram_LockArena(h);
    put16(h + kHoloScript, 0);
    first_listed_state(h, kHoloScript, kPlayersInDelay);
}

uint16_t Hologram_Defeat_body(uint8_t* h) {
    if (s16(h + kObjCountdown) > 0) return 0;
    Hologram_Burst(h);
    return next_state(h, Hologram_Opened, kDefeatDelay);
}

uint16_t Hologram_Opened_body(uint8_t* h) {
    Hologram_OpenExit(h);
    return next_state(h, Hologram_RaiseLower);
}

uint16_t Hologram_RaiseLower_body(uint8_t* h) {
    if (!CoreElevator_AllAboard(lower(h))) return 0;
    CoreElevator_SendUp(lower(h));
    return next_state(h, Hologram_WaitLowerTop);
}

uint16_t Hologram_WaitLowerTop_body(uint8_t* h) {
    if (!at_rest(lower(h))) return 0;
    return next_state(h, Hologram_RaiseUpper);
}

uint16_t Hologram_RaiseUpper_body(uint8_t* h) {
    if (!CoreElevator_AllAboard(upper(h))) return 0;
    CoreElevator_SendUp(upper(h));
    return next_state(h, Hologram_WatchUpper);
}

// The stage ends in an update with every player aboard the upper lift
// above y 100; a player stepping off before sends it down again.
uint16_t Hologram_WatchUpper_body(uint8_t* h) {
    uint8_t* lift = upper(h);
    if (!CoreElevator_AllAboard(lift)) {
        CoreElevator_SendDown(lift);
        return next_state(h, Hologram_RaiseUpper);
    }
    if (s32(lift + kObjY) >= kExitHeight) return 0;
    put16(g_SceneExitTimer, 1);
    return next_state(h, Hologram_Idle);
}

void Hologram_Idle_body() {}
