// The Hornet class: its creation (placed, with its swing parameters, or
// spawned by a Skarrow wave with a type), the firing cycle that turns it to
// the nearest player and fires bursts of gauss bullets, the arrival of a
// spawned Hornet, the lifetime that ends in its leaving, and its
// destruction.
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/enemies/hornet_calls.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"

using namespace hornet;
using namespace kit;

namespace {


// A parameter word of the placement record, or its default when it is 0 or
// there is no record.
int16_t parameter(const uint8_t* record, uint32_t field, int16_t fallback) {
    if (!record) return fallback;
    const int16_t v = s16(record + field);
    return v ? v : fallback;
}

void set_palette(uint8_t* obj, uint8_t line) {
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~kPalette) | line);
}

}  // namespace

uint32_t Hornet_Size_body() { return kHornetBytes; }
void Hornet_Nop_body() {}
void Hornet_Empty_body(uint8_t*) {}
void Hornet_LevelEnd_body() { Hornet_Nop(); }

void Hornet_LevelInit_body() {
    Hornet_Nop();
    zn::store16(g_HornetSprDef, Spr_LoadDef(zn::host(kRomHornetArt), kHornetArtPalette));
}

void Hornet_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* record) {
    if (record) {
        x = s16(record + kPlaceX) * 256;
        y = s16(record + kPlaceY) * 256;
        put32(obj + kObjX, x);
        put32(obj + kObjY, y);
    }
    call_routine(parent_routine(kRomHornet, kClassCreate), obj, x, y, record);
    stop_motion(obj);
    zn::store32(obj + kHornetHitRecord, kRomHornetHit);
    zn::store16(obj + kObjHealth, zn::load8(zn::host(kRomHornetHit) + kHitRecordHealth));
    zn::store_fn32(obj + kObjStateRoutine, Hornet_StateWait);
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(zn::load16(g_HornetSprDef)));
    zn::or8(obj + kObjSpriteFlags, kPalette);
    zn::store8(obj + kObjAttackB, 1);
    zn::or16(obj + kObjKind, kKindNoMapCollision);   // no terrain collision
    zn::store_fn32(obj + kHornetFlight, Hornet_MoveStart);
    zn::store16(obj + kHornetFlags, 0);
    zn::store16(obj + kHornetShotsLeft, 0);

    const int16_t radius = parameter(record, kPlaceRadius, kDefaultRadius);
    const int16_t step = parameter(record, kPlaceAngleStep, kDefaultAngleStep);
    put16(obj + kHornetRadius, radius);
    put16(obj + kHornetAngleStep, step);
    put16(obj + kHornetBurstDelay, parameter(record, kPlaceBurstDelay, kDefaultBurstDelay));
    put16(obj + kHornetShots, parameter(record, kPlaceShots, kDefaultShots));
    put16(obj + kHornetShotDelay, parameter(record, kPlaceShotDelay, kDefaultShotDelay));

    // The swing starts at its home end: the arch lies to the right of the
    // home point when the step is positive, to the left when negative.
    put16(obj + kHornetAngle, step >= 0 ? -180 : 0);
    zn::store16(obj + kHornetCentre, step >= 0 ? static_cast<uint16_t>(radius) : m68k::neg16(radius));
    zn::store16(obj + kHornetSpare178, 8);
    zn::store16(obj + kHornetSpare180, 9);
    zn::store32(obj + kHornetPathCursor, kRomHornetPath);
    put16(obj + kHornetPathShift, kDefaultPathShift);
    put16(obj + kHornetLifetime, kDefaultLifetime);

    copy_player_priority(obj + kObjSpriteFlags);
    Obj_SetAnimIfNew(obj, zn::host(kRomHornetFlyScript));
}

// A Hornet of a Skarrow wave: it faces the nearest player and drops in; types
// 2 and 3 have their own colours, bursts and lifetimes.
uint8_t* Hornet_Spawn_body(int32_t x, int32_t y, uint8_t* record, uint16_t type) {
    uint8_t* obj = spawn_object(kRomHornet, x, y, record);
    if (!obj) return nullptr;
    face_toward(obj, Player_Nearest(obj));
    zn::or16(obj + kObjKind, kKindSpawned);
    zn::store16(obj + kHornetType, type);
    const auto take = [&](const WaveType& t) {
        put16(obj + kHornetBurstDelay, t.burst_delay);
        put16(obj + kHornetShots, t.shots);
        put16(obj + kHornetShotDelay, t.shot_delay);
        put16(obj + kHornetLifetime, t.lifetime);
    };
    if (type == 2) {
        set_palette(obj, 1);
        take(kWaveType2);
    } else if (type == 3) {
        set_palette(obj, 2);
        take(kWaveType3);
        put16(obj + kHornetPathShift, kType3PathShift);
    } else {
        zn::or8(obj + kObjSpriteFlags, kPalette);
    }
    zn::store_fn32(obj + kHornetFlight, Hornet_MoveFree);
    zn::store_fn32(obj + kObjStateRoutine, Hornet_StateDrop);
    zn::store32(obj + kHornetPathCursor, kRomHornetPath);
    return obj;
}

// The class's mover, run by the engine's update before the state routine.
void Hornet_Move_body(uint8_t* obj) {
    if (const uint32_t flight = zn::load32(obj + kHornetFlight)) call_routine(flight, obj);
}

// The engine's update, then the lifetime: one a frame whatever the step;
// when it runs out the Hornet is flagged to leave (only the bouncing flight
// acts on the flag).
void Hornet_Task_body(uint8_t* obj) {
    call_routine(parent_routine(kRomHornet, kClassUpdate), obj);
    if (zn::load16(obj + kObjStateWord) & kStateStopUpdate) return;
    if (zn::load16(obj + kHornetLifetime) == 0) return;
    const uint16_t left = static_cast<uint16_t>(zn::load16(obj + kHornetLifetime) - 1);
    zn::store16(obj + kHornetLifetime, left);
    if (static_cast<int16_t>(left) <= 0) {
        zn::store16(obj + kHornetLifetime, 0);
        zn::or16(obj + kHornetFlags, kFlyLeave);
    }
}

void Hornet_Destroyed_body(uint8_t* obj) {
    Snd_StopSong(kDestroyedSong);
    sound(kDestroyedSong);
    if (zn::load16(obj + kHornetType) == 3)
        Debris_BurstPattern(obj, kBurstType3);
    else
        call_routine(parent_routine(kRomHornet, kSlotDestroyed), obj);
}

// --- The firing cycle ---------------------------------------------------------------------------

uint16_t Hornet_StateWait_body(uint8_t* obj) {
    const int16_t delay = s16(obj + kHornetBurstDelay);
    next_state(obj, Hornet_StateAim, static_cast<uint16_t>(delay));
    if (delay == kNoDelay) return Hornet_StateAim(obj);
    return frame_changed(obj);
}

uint16_t Hornet_StateAim_body(uint8_t* obj) {
    face_toward(obj, Player_Nearest(obj));
    zn::copy16(obj + kHornetShotsLeft, obj + kHornetShots);
    return next_state(obj, Hornet_StateShoot, 0);
}

uint16_t Hornet_StateShoot_body(uint8_t* obj) {
    const uint16_t left = zn::load16(obj + kHornetShotsLeft);
    if (left != 0) {
        zn::store16(obj + kHornetShotsLeft, left - 1);
        Obj_SetAnimIfNew(obj, zn::host(kRomHornetAimScript));
        next_state(obj, Hornet_StateFire, kHoldForScript);
    } else {
        next_state(obj, Hornet_StateWait, 0);
    }
    return frame_changed(obj);
}

// One bullet from 8 px ahead and 2 px below, diagonally down and forward in
// the facing of the last aim.
uint16_t Hornet_StateFire_body(uint8_t* obj) {
    const bool left = facing_left(obj);
    const int16_t s = left ? -kMuzzleX : kMuzzleX;
    uint16_t flags = kShotFlags;
    if (left) flags |= kShotLeft;
    if (zn::load8(obj + kObjSpriteFlags) & kPriority) flags |= kShotPriority;
    Gauss_Fire(s32(obj + kObjX) + s * 256, s32(obj + kObjY) + kMuzzleY * 256, obj, s, kMuzzleY, flags);
    Obj_SetAnimIfNew(obj, zn::host(kRomHornetFireScript));
    return next_state(obj, Hornet_StateReload, kHoldForScript);
}

uint16_t Hornet_StateReload_body(uint8_t* obj) {
    Obj_SetAnimIfNew(obj, zn::host(kRomHornetFlyScript));
    const int16_t delay = s16(obj + kHornetShotDelay);
    next_state(obj, Hornet_StateShoot, static_cast<uint16_t>(delay));
    if (delay == kNoDelay) return Hornet_StateShoot(obj);
    return frame_changed(obj);
}

// --- The arrival of a spawned Hornet ------------------------------------------------------------

uint16_t Hornet_StateDrop_body(uint8_t* obj) {
    put16(obj + kObjSpeedY, kDropSpeed);
    return next_state(obj, Hornet_StateArrive, 0);
}

uint16_t Hornet_StateArrive_body(uint8_t* obj) {
    if (pixels(obj + kObjY) < kArrivalY) return frame_changed(obj);
    stop_motion(obj);
    return next_state(obj, Hornet_StateRoute, kArrivalPause);
}

// The route of the type, then the firing cycle.
uint16_t Hornet_StateRoute_body(uint8_t* obj) {
    switch (zn::load16(obj + kHornetType)) {
        case 1:
            put16(obj + kObjSpeedY, kBobSpeed);
            zn::or16(obj + kHornetFlags, kFlyBounceY);
            zn::store_fn32(obj + kHornetFlight, Hornet_MoveBounce);
            break;
        case 2:
            put16(obj + kObjSpeedY, kDiveSpeed);
            zn::or16(obj + kHornetFlags, kFlyBounceY);
            zn::store_fn32(obj + kHornetFlight, Hornet_DiveA);
            break;
        case 3:
            put16(obj + kObjSpeedY, kDiveSpeed);
            zn::or16(obj + kHornetFlags, kFlyBounceY);
            zn::store_fn32(obj + kHornetFlight, Hornet_DiveB);
            break;
        default:
            put16(obj + kObjSpeedX, kPatrolSpeed);
            zn::or16(obj + kHornetFlags, kFlyBounceX);
            zn::store_fn32(obj + kHornetFlight, Hornet_MoveBounce);
            break;
    }
    const int16_t delay = s16(obj + kHornetBurstDelay);
    next_state(obj, Hornet_StateAim, static_cast<uint16_t>(delay));
    if (delay == kNoDelay) return Hornet_StateAim(obj);
    return frame_changed(obj);
}
