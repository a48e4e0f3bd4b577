// The tech-wall gun: a gun on a wall (facing right or left) or on a
// ceiling that aims at the nearest player (tech_wall_gun_aim.cpp) and fires
// bursts of small shots.  The shots live in a pool of 16 records outside
// the object table that one engine timer moves, tests against the map and
// the players, and draws, every frame.
#include "extensions/players34.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/enemies/hazards_calls.h"
#include "game/enemies/hazards_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/map.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "runner/options/options.h"
#include "runtime/fatal.h"

using namespace hz;
using namespace kit;

namespace {

uint8_t* shot(uint32_t i) { return zn::load_ptr(g_TechWallGunRecs) + kShotBytes * i; }
void free_shot(uint8_t* r) { zn::store8(r + kShotFlags, 0); }

// A shot type's table entry; the bursts only ever fire types 1 to 9.
const ShotType& shot_type(const char* routine, uint32_t type) {
    if (type == 0 || type >= kShotTypeCount)
        native_fatal("%s: shot type %u is outside the shot-type table (1 to %u)", routine, type, kShotTypeCount - 1);
    return kShotTypes[type];
}

// A player's box A holds the point strictly inside.
bool holds(const uint8_t* player, int32_t x, int32_t y) {
    const uint8_t* box = player + kObjBoxA;
    return s16(box + kBoxLeft) < x && x < s16(box + kBoxRight) && s16(box + kBoxTop) < y && y < s16(box + kBoxBottom);
}

// The first player in play, not already hurting, that the shot's centre
// touches is hurt (inside its own context for players 3 and 4).
bool hurt_player(int16_t x, int16_t y) {
    for (int n = 1; n <= opt_players; ++n) {
        uint8_t* player = P34_PlayerRecord(n);
        if (!obj_in_play(player) || s16(player + kObjHitCooldown) != 0) continue;
        if (!holds(player, x + kShotCentre, y + kShotCentre)) continue;
        ExtraPlayerScope scope(P34_PlayerOfObject(player));
        call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, int32_t{4}, int32_t{1}, x, y);
        return true;
    }
    return false;
}

// The launch frames advance once every 4 frames; after the third the shot
// flies with its type's frame and flips.
void launch_step(uint8_t* r) {
    const uint32_t mask = zn::load8(g_TwoPlayerStep) ? 2 : 3;
    if (zn::load32(g_FrameCounter) & mask) return;
    zn::inc8(r + kShotFrame);
    if (zn::load8(r + kShotFrame) <= kShotLaunchFrames) return;
    const uint8_t flags = zn::load8(r + kShotFlags);
    const ShotType& type = shot_type("TechWallGun_UpdateShot", flags & kShotTypeMask);
    zn::store8(r + kShotFlags, (flags & ~kShotLaunching) | kShotFlying | type.flips);
    zn::store8(r + kShotFrame, type.frame);
}

void draw_shot(const uint8_t* r, int16_t sx, int16_t sy) {
    const uint8_t* art = sprite_def(zn::load16(g_TechWallGunSprDef));
    const uint8_t flags = zn::load8(r + kShotFlags);
    uint16_t tile = static_cast<uint16_t>((zn::load16(art + kDefTile) | kShotAttr) + 4 * zn::load8(r + kShotFrame));
    if (flags & kShotFlipX) tile |= kShotAttrFlipX;
    if (flags & kShotFlipY) tile |= kShotAttrFlipY;
    // The priority follows the player the enemies aim at.
    if (zn::load8(P34_TargetPlayer() + kObjSpriteFlags) & kSpriteDrawKey) tile |= kShotAttrFront;
    direct_sprite(static_cast<uint16_t>(sy + 128), kShotSpriteSize, tile, static_cast<uint16_t>(sx + 128));
}

}  // namespace

uint32_t TechWallGun_Size_body() { return kTechWallGunBytes; }
void TechWallGun_Nop_body() {}
void TechWallGun_Nop1_body(uint32_t) {}

uint8_t* TechWallGun_FindFreeShot_body(uint32_t) {
    for (uint32_t i = 0; i < kShotCount; ++i)
        if (!(zn::load8(shot(i) + kShotFlags) & kShotInUse)) return shot(i);
    return nullptr;
}

// The art, the 16 free shots and the timer that runs them from the next
// frame on.
void TechWallGun_InitPool_body() {
    TechWallGun_Nop();
    zn::store16(g_TechWallGunSprDef, Spr_LoadDef(zn::host(kRomGunArt), kGunArtPalette));
    uint8_t* records = Heap_Alloc(kShotCount * kShotBytes, kGunHeapTag);
    zn::store_addr32(g_TechWallGunRecs, records);
    for (uint32_t i = 0; i < kShotCount; ++i) free_shot(records + kShotBytes * i);
    zn::RoutineCell update = routine_cell(TechWallGun_ShotTimer);
    if (uint8_t* timer = Timer_Add(&update, 0, records, 0)) Timer_Start(timer);
}

void TechWallGun_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomTechWallGun, kClassCreate), obj, x, y, placement);
    stop_motion(obj);
    zn::store_fn32(obj + kObjStateRoutine, TechWallGun_StartWall);
    zn::store_fn32(obj + kObjNormalRoutine, TechWallGun_StartWall);
    zn::store_fn32(obj + kObjHealthRoutine, TechWallGun_HitReaction);
    zn::or16(obj + kObjKind, kKindNoMapCollision);
    zn::or16(obj + kObjKind, kKindNoMotion);
    zn::or16(obj + kObjKind, kKindNoAttack);
    zn::store32(obj + kObjFrameTable, kRomGunFrames);
    // Palette line 0 in Space B1, line 3 everywhere else.
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags);
    const bool space_b1 = zn::load16(g_SceneIndex) == zn::load8(g_ScnSpaceB1);
    zn::store8(obj + kObjSpriteFlags, space_b1 ? (flags & ~kGunPaletteBits) : (flags | kGunPaletteBits));
    const uint16_t mount = static_cast<uint16_t>(placement_word(placement, kGunPlaceMount));
    zn::store16(obj + kGunMount, mount);
    if (mount == kGunMountWallRight) {
        face_right(obj);
        show_frame(obj, kFrameLevel);
    } else if (mount == kGunMountCeiling) {
        face_right(obj);
        show_frame(obj, kFrameCeilDown);
        zn::store_fn32(obj + kObjStateRoutine, TechWallGun_StartCeil);
        zn::store_fn32(obj + kObjNormalRoutine, TechWallGun_StartCeil);
        zn::store_fn32(obj + kObjHealthRoutine, TechWallGun_HitReaction);
    } else if (mount == kGunMountWallLeft) {
        face_left(obj);
        show_frame(obj, kFrameLevel);
    }
    zn::or8(obj + kObjSpriteFlags, kSpriteDrawKey);
    zn::store32(obj + kGunUnused140, 0);
    zn::store16(obj + kGunUnused156, kGunUnused156Value);
    zn::store16(obj + kGunReach, kGunReachValue);
    zn::store32(obj + kGunReturn, 0);
    zn::store16(obj + kGunRest, placement_word_or(placement, kGunPlaceRest, kGunDefaultRest));
    zn::store16(obj + kGunShots, placement_word_or(placement, kGunPlaceShots, kGunDefaultShots));
    zn::store16(obj + kGunGap, placement_word_or(placement, kGunPlaceGap, kGunDefaultGap));
    zn::store16(obj + kGunShotsLeft, 0);
    zn::store16(obj + kGunShotType, kGunFirstType);
    zn::store32(obj + kGunFireAnim, kRomFireLevel);
}

uint16_t TechWallGun_StartWall_body(uint8_t* obj) { return next_state(obj, TechWallGun_AimLevel); }
uint16_t TechWallGun_StartCeil_body(uint8_t* obj) { return next_state(obj, TechWallGun_CeilAimDown); }

// After a hit: the hit script, then (once it has ended and cleared the
// held delay) the middle aim of its mounting; with no hit points left it
// explodes.
uint16_t TechWallGun_HitReaction_body(uint8_t* obj) {
    Obj_SetAnimIfNew(obj, zn::host(kRomGunHitWall));
    if (s16(obj + kObjHealth) < 1) {
        TechWallGun_Explode(obj);
        return 0;
    }
    switch (zn::load16(obj + kGunMount)) {
    case kGunMountWallRight:
    case kGunMountWallLeft:
        Obj_SetAnimIfNew(obj, zn::host(kRomGunHitWall));
        return next_state(obj, TechWallGun_AimLevel, kAnimWait);
    case kGunMountCeiling:
        Obj_SetAnimIfNew(obj, zn::host(kRomGunHitCeil));
        return next_state(obj, TechWallGun_CeilAimDown, kAnimWait);
    default:
        return frame_changed(obj);
    }
}

// The blast 16 px right, 32 px down or 16 px left of the gun by its
// mounting (on it for any other), then the gun expires.
void TechWallGun_Explode_body(uint8_t* obj) {
    int32_t x = s32(obj + kObjX), y = s32(obj + kObjY);
    switch (zn::load16(obj + kGunMount)) {
    case kGunMountWallRight: x += kGunBlastRight; break;
    case kGunMountCeiling: y += kGunBlastDown; break;
    case kGunMountWallLeft: x -= kGunBlastRight; break;
    default: break;
    }
    Explosion_Spawn(x, y, (zn::load8(obj + kObjSpriteFlags) & kSpriteDrawKey) ? 1 : 0);
    call_slot(obj, kClassExpire);
}

// One shot of a type from the gun's place, launching, with the fire
// script and sound 243; nothing at all with all 16 in use.
void TechWallGun_Fire_body(uint8_t* obj, uint16_t type) {
    uint8_t* r = TechWallGun_FindFreeShot(0);
    if (!r) return;
    const ShotType& t = shot_type("TechWallGun_Fire", type);
    zn::store8(r + kShotFlags, kShotLaunching | type);
    Obj_SetAnim(obj, zn::load_ptr(obj + kGunFireAnim));
    put32(r + kShotX, s32(obj + kObjX) + t.dx);
    put32(r + kShotY, s32(obj + kObjY) + t.dy);
    put16(r + kShotVX, t.vx);
    put16(r + kShotVY, t.vy);
    put8(r + kShotAX, t.ax);
    put8(r + kShotAY, t.ay);
    zn::store8(r + kShotFrame, 0);
    sound(kGunShotSound);
}

void TechWallGun_ShotTimer_body(uint8_t* records) {
    for (uint32_t i = 0; i < kShotCount; ++i) {
        uint8_t* r = records + kShotBytes * i;
        if (zn::load8(r + kShotFlags) != 0) TechWallGun_UpdateShot(r);
    }
}

// Every test and the sprite use the place the shot had before this frame's
// move: it is freed outside the map or in a solid block (so one launched
// inside a block goes before it is seen), on hurting a player, or outside
// the area round the view; otherwise it launches or flies on and is drawn.
void TechWallGun_UpdateShot_body(uint8_t* r) {
    const int16_t x = pixels(r + kShotX), y = pixels(r + kShotY);
    if (zn::load8(r + kShotFlags) & kShotFlying) {
        zn::add32(r + kShotX, r + kShotVX);
        zn::add32(r + kShotY, r + kShotVY);
        zn::add16_byte(r + kShotVX, r + kShotAX);
        zn::add16_byte(r + kShotVY, r + kShotAY);
    }
    if (fg_map_stops(x, y) || hurt_player(x, y)) {
        free_shot(r);
        return;
    }
    const int16_t sx = static_cast<int16_t>(x - s16(g_CameraX)), sy = static_cast<int16_t>(y - s16(g_CameraY));
    if (sx < kShotViewLeft || sx > kShotViewRight || sy < kShotViewTop || sy > kShotViewBottom) {
        free_shot(r);
        return;
    }
    if (zn::load8(r + kShotFlags) & kShotLaunching) launch_step(r);
    draw_shot(r, sx, sy);
}
