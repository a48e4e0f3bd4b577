// The gauss bullets: enemy energy bullets, at most six at a time, kept in
// one heap block per level and moved and drawn by one engine timer.  A
// bullet may first play its charge-up frames (riding along with its shooter
// at an offset), then flies straight, horizontally or diagonally.  It dies
// on a map block with bit 14, off the map, 20 pixels outside the view, or
// on the first player it touches, whom it hurts.  The live bullets fill the
// first entries without gaps: a dead one is replaced by the last.
#include "extensions/players34.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/map.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {
uint8_t* bullet_at(uint8_t* pool, uint32_t n) { return pool + kGaussBullets + kGaussBulletBytes * n; }

// Ends a bullet: the last live one takes its entry.
void kill(uint8_t* bullet) {
    uint8_t* pool = zn::load_ptr(g_GaussPool);
    const uint32_t live = zn::load16(pool + kGaussLive);
    if (live == 0) return;
    zn::store16(pool + kGaussLive, live - 1);
    Sys_CopyBytes(bullet, bullet_at(pool, live - 1), kGaussBulletBytes);
}

// The first player in number order, in play and not being hurt, whose box B
// holds the point; it is hurt (inside its own context for players 3 and 4).
bool hit_player(int32_t px, int32_t py) {
    for (int n = 1; n <= opt_players; ++n) {
        uint8_t* player = P34_PlayerRecord(n);
        if (!player || !obj_in_play(player) || zn::load16(player + kObjHitCooldown) != 0) continue;
        if (!box_holds(player, kObjBoxB, px, py)) continue;
        ExtraPlayerScope scope(P34_PlayerOfObject(player));
        call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, int32_t{kHitKindBlast},
                     int32_t{kBulletStrength}, static_cast<int16_t>(px), static_cast<int16_t>(py));
        return true;
    }
    return false;
}

}  // namespace

uint32_t Gauss_BulletSize_body() { return kGaussBulletBytes; }
void Gauss_BulletEmpty_body(uint8_t*) {}

// One frame of one bullet (`steps` moves and charge ticks).
void Gauss_StepBullet_body(uint8_t* b, uint16_t steps) {
    uint16_t flags = zn::load16(b + kBulletFlags);
    if (flags & kBulletFollows) {
        const uint8_t* owner = zn::load_ptr(b + kBulletOwner);
        zn::store32(b + kBulletX, zn::load32(owner + kObjX) + static_cast<uint32_t>(s16(b + kBulletOffsetX) * 256));
        zn::store32(b + kBulletY, zn::load32(owner + kObjY) + static_cast<uint32_t>(s16(b + kBulletOffsetY) * 256));
    } else if (!(flags & kBulletCharging)) {
        for (uint32_t i = 0; i < steps; ++i) {
            zn::store32(b + kBulletX, zn::load32(b + kBulletX) + static_cast<uint32_t>(int32_t{s16(b + kBulletSpeedX)}));
            zn::store32(b + kBulletY, zn::load32(b + kBulletY) + static_cast<uint32_t>(int32_t{s16(b + kBulletSpeedY)}));
            zn::store16(b + kBulletSpeedX, zn::load16(b + kBulletSpeedX) + zn::load16(b + kBulletAccelX));
            zn::store16(b + kBulletSpeedY, zn::load16(b + kBulletSpeedY) + zn::load16(b + kBulletAccelY));
        }
    }
    const int32_t px = s32(b + kBulletX) >> 8;
    const int32_t py = s32(b + kBulletY) >> 8;
    if (fg_map_stops(px, py) || hit_player(px, py)) {
        kill(b);
        return;
    }
    // The view, without the 16:9 extents: alive while -20 <= sx <= 340 and -20 <= sy <= 244.
    const auto sx = static_cast<uint16_t>(px - s16(g_CameraX));
    const auto sy = static_cast<uint16_t>(py - s16(g_CameraY));
    if (static_cast<uint16_t>(sx + 20) > 360 || static_cast<uint16_t>(sy + 20) > 264) {
        kill(b);
        return;
    }
    if (flags & kBulletCharging) {
        for (uint32_t i = 0; i < steps; ++i) {
            const uint32_t ticks = (zn::load8(b + kBulletTicks) - 1) & 0xFF;
            zn::store8(b + kBulletTicks, ticks);
            if (ticks != 0) continue;
            zn::store8(b + kBulletTicks, kBulletChargeTicks);
            const uint32_t frame = (zn::load8(b + kBulletFrame) + 1) & 0xFF;
            zn::store8(b + kBulletFrame, frame);
            if (frame == kBulletFlyFrame || frame == kBulletFlyFrame + kBulletDiagonalFrames) {
                flags &= ~(kBulletCharging | kBulletFollows);
                zn::store16(b + kBulletFlags, flags);
                break;
            }
        }
    }
    const uint8_t* pool = zn::load_ptr(g_GaussPool);
    const uint8_t* frame = zn::load_ptr(pool + kGaussFrameTable) + 4 * zn::load8(b + kBulletFrame);
    const uint8_t* def = sprite_def(zn::load16(g_GaussSprDef));
    const uint32_t tile = zn::load16(def + 6) + zn::load8(frame + 3);
    direct_sprite(static_cast<uint16_t>(sy - zn::load8(frame + 2) + 128), static_cast<uint8_t>(zn::load8(frame)),
                  static_cast<uint16_t>((flags & kBulletAttrHigh) | tile),
                  static_cast<uint16_t>(sx - zn::load8(frame + 1) + 128));
}

// Every live bullet once a frame; a bullet that dies takes the last one
// into its entry, which is then not stepped again this frame.
void Gauss_UpdatePool_body() {
    const uint16_t steps = frame_steps();
    uint8_t* pool = zn::load_ptr(g_GaussPool);
    if (!pool) return;
    for (uint32_t n = 0; n < zn::load16(pool + kGaussLive); ++n) Gauss_StepBullet(bullet_at(pool, n), steps);
}

// A level's pool: the bullet art, an empty block of six bullets and the
// pool's timer (whose argument is the timer itself).  Without a free timer
// the bullets fired never move.
void Gauss_InitPool_body() {
    zn::store16(g_GaussSprDef, Spr_LoadDef(zn::host(kRomGaussSprDef), 3));
    uint8_t* pool = Heap_Alloc(kGaussPoolBytes, kGaussPoolTag);
    zn::store_addr32(g_GaussPool, pool);
    if (pool) {
        zn::store32(pool + kGaussFrameTable, kRomGaussFrames);
        zn::store16(pool + kGaussLive, 0);
        zn::store16(pool + kGaussCapacity, kGaussMax);
        for (uint32_t n = 0; n < kGaussMax; ++n) zn::store32(bullet_at(pool, n) + kBulletRecord, kRomGaussRecord);
    }
    zn::RoutineCell update = routine_cell(Gauss_UpdatePool);
    uint8_t* timer = Timer_Add(&update, 1, nullptr, 0);
    if (!timer) return;
    zn::store_addr32(timer + kTimerArgument, timer);
    Timer_Start(timer);
}

// One bullet when there is room (silently nothing otherwise): at (x, y),
// riding at the offset from its owner when one is given, charging first
// when asked, heard unless silent.
void Gauss_Fire_body(int32_t x, int32_t y, uint8_t* owner, int16_t dx, int16_t dy, uint16_t flags) {
    uint8_t* pool = zn::load_ptr(g_GaussPool);
    if (!pool) return;
    const uint32_t live = zn::load16(pool + kGaussLive);
    if (live >= zn::load16(pool + kGaussCapacity)) return;
    uint8_t* b = bullet_at(pool, live);
    zn::store16(pool + kGaussLive, live + 1);
    zn::store32(b + kBulletOwner, 0);
    zn::store16(b + kBulletOffsetX, static_cast<uint16_t>(dx));
    zn::store16(b + kBulletOffsetY, static_cast<uint16_t>(dy));
    if (owner) {
        zn::store_addr32(b + kBulletOwner, owner);
        flags |= kBulletFollows;
    }
    zn::store16(b + kBulletFlags, flags | kBulletPalette);
    zn::store32(b + kBulletX, static_cast<uint32_t>(x));
    zn::store32(b + kBulletY, static_cast<uint32_t>(y));
    const bool diagonal = flags & kBulletDiagonal;
    int16_t vx = diagonal ? kBulletDiagonalSpeed : kBulletSpeed;
    int16_t vy = diagonal ? kBulletDiagonalSpeed : 0;
    if (flags & kBulletLeft) vx = static_cast<int16_t>(-vx);
    if (flags & kBulletUp) vy = static_cast<int16_t>(-vy);
    zn::store16(b + kBulletSpeedX, static_cast<uint16_t>(vx));
    zn::store16(b + kBulletSpeedY, static_cast<uint16_t>(vy));
    zn::store16(b + kBulletAccelX, 0);
    zn::store16(b + kBulletAccelY, 0);
    const uint8_t first = (flags & kBulletCharging) ? 0 : kBulletFlyFrame;
    zn::store8(b + kBulletFrame, first + (diagonal ? kBulletDiagonalFrames : 0));
    zn::store8(b + kBulletTicks, kBulletChargeTicks);
    if (flags & kBulletSilent) return;
    sound(kGaussSong);
}
