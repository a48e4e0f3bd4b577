// The Dravorn bombs: dropped from above the arena, they run round it on an
// ellipse centred on x = 256, sorted in depth and drawn with a shadow by
// their angle, bouncing by their kind and faster as the common speed grows.
// A bomb bursts after three laps or on touching a player; a shootable one
// can be shot at the front of the arena for a reward.  Beside them the
// common speed timer and the players' shadows on the arena floor.
#include <algorithm>

#include "extensions/widescreen.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/sprite_defs.h"
#include "game/umbrasi/dravorn_calls.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "runtime/m68k_ops.h"

using namespace dravorn;

namespace {

struct Piece {
    uint8_t size;
    int8_t dx, dy;
    uint8_t tile;
};

Piece piece_at(uint32_t address) {
    const uint8_t* p = zn::host(address);
    return {zn::load8(p + kPartSize), static_cast<int8_t>(zn::load8(p + kPartDx)),
            static_cast<int8_t>(zn::load8(p + kPartDy)), zn::load8(p + kPartTile)};
}

Piece bomb_piece(const uint8_t* bomb, uint32_t index) {
    return piece_at(zn::load32(bomb + kBombPieceTable) + kPartBytes * index);
}

// A piece is shown while it reaches into the view: the 16:9 view widens
// the left and right limits.
bool in_view(int32_t sx, int32_t sy, const Piece& p) {
    return -(ws_left_extent() + 2 * p.dx) < sx && sx < ws_right_extent() + kViewWidth && -p.dy < sy &&
           sy < kViewHeight;
}

// The attribute word of a piece: priority and palette from the sprite flags.
uint16_t attributes(uint8_t flags, uint16_t tile) {
    uint16_t a = static_cast<uint16_t>((flags & 3) << kAttrPaletteShift) | tile;
    if (flags & kSpriteDrawKey) a |= kAttrPriority;
    return a;
}

void put_piece(int32_t sx, int32_t sy, uint8_t size, uint16_t attribute) {
    direct_sprite(static_cast<uint16_t>(sy + kSpriteScreen), size, attribute, static_cast<uint16_t>(sx + kSpriteScreen));
}

const DepthRow& depth_row(int32_t degrees) {
    for (const DepthRow& row : kDepthRows)
        if (degrees < row.below) return row;
    return kDepthRows[std::size(kDepthRows) - 1];
}

void bomb_gone(uint8_t* bomb) {
    put16(kBombsInPlay, s16(kBombsInPlay) - 1);
    Debris_Burst2(bomb);
}

// The bounce: n steps of the bounce speed, then back from the top (a bomb
// of kind 1 stays there) or from the floor.
void bounce(uint8_t* bomb, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) put32(bomb + kBombHeight, s32(bomb + kBombHeight) + s16(bomb + kBombBounceSpeed));
    if (s32(bomb + kBombHeight) > kBombTopHeight) {
        put32(bomb + kBombHeight, kBombTopHeight);
        if (zn::load16(bomb + kBombBounceKind) == 1) zn::and16(bomb + kBombFlags, static_cast<uint16_t>(~kBombBouncing));
        put16(bomb + kBombBounceSpeed, -s16(bomb + kBombBounceSpeed));
    }
    if (s32(bomb + kBombHeight) < 0) {
        put32(bomb + kBombHeight, 0);
        put16(bomb + kBombBounceSpeed, -s16(bomb + kBombBounceSpeed));
    }
}

// The drop under gravity, once a call whatever the step; on landing the
// sound, and a bomb with a bounce kind bounces from now on.
void drop(uint8_t* bomb) {
    const int32_t floor = s16(bomb + kBombFloor) * 256;
    if (s32(bomb + kObjY) < floor) {
        put32(bomb + kObjY, s32(bomb + kObjY) + s16(bomb + kObjSpeedY));
        put16(bomb + kObjSpeedY, s16(bomb + kObjSpeedY) + kBombGravity);
        return;
    }
    zn::and16(bomb + kBombFlags, static_cast<uint16_t>(~kBombDropping));
    sound(kBombLandSong);
    if (zn::load16(bomb + kBombBounceKind)) zn::or16(bomb + kBombFlags, kBombBouncing);
}

}  // namespace

uint32_t DravornBomb_Size_body() { return kBombBytes; }
void DravornBomb_Nop_body() {}
void DravornBomb_CallNop_body(uint32_t) { DravornBomb_Nop(); }
void DravornBomb_Nop2_body(uint32_t) {}

void DravornBomb_LevelSetup_body() {
    DravornBomb_Nop();
    zn::store16(g_DravBombSprDef, Spr_LoadDef(zn::host(kRomBombArt), kBombArtPalette));
    DravornBomb_StartSpeedTimer();
}

// --- The common speed -------------------------------------------------------------------------------

// The timer that makes the bombs faster; without a free timer the speed
// stays what the bombing runs set.
void DravornBomb_StartSpeedTimer_body() {
    zn::RoutineCell routine = routine_cell(DravornBomb_SpeedTimer);
    uint8_t* timer = Timer_Add(&routine, 1, nullptr, 0);
    if (!timer) {
        zn::store32(kBombSpeedTimer, 0);
        return;
    }
    zn::store_addr32(timer + kTimerArgument, timer);
    Timer_Start(timer);
    zn::store_addr32(kBombSpeedTimer, timer);
    zn::store16(g_DravBombSpeed, 0);
    zn::store16(g_DravBombAccel, 0);
}

void DravornBomb_SpeedTimer_body() {
    if (s16(g_DravBombSpeed) < kBombTopSpeed) zn::add16(g_DravBombSpeed, g_DravBombAccel);
}

void DravornBomb_SetSpeedParams_body(uint16_t period, int16_t speed, int16_t acceleration) {
    if (uint8_t* timer = zn::load_ptr(kBombSpeedTimer)) zn::store16(timer + kTimerPeriod, period);
    put16(g_DravBombSpeed, speed);
    put16(g_DravBombAccel, acceleration);
}

// --- Spawn and create ------------------------------------------------------------------------------

// A bomb dropped at (256, -20): its low nibble the bounce kind, its high
// nibble $10 a shootable bomb.
void DravornBomb_Spawn_body(int16_t speed, uint16_t kind) {
    uint8_t* bomb = spawn_object(kRomBombClass, kBombSpawnX, kBombSpawnY);
    if (!bomb) return;
    put16(bomb + kBombSpeed, speed);
    const uint16_t bounce_kind = kind & 0xF, class_kind = kind & 0xF0;
    zn::store16(bomb + kBombBounceKind, bounce_kind);
    zn::store16(bomb + kBombClassKind, class_kind);
    put16(bomb + kBombBounceSpeed, bounce_kind < 4 ? kBounceSpeeds[bounce_kind] : 0);
    if (bounce_kind == 2 || bounce_kind == 3) zn::or16(bomb + kBombFlags, kBombBouncing);
    if (class_kind == 0) {
        zn::store8(bomb + kObjSpriteFlags, (zn::load8(bomb + kObjSpriteFlags) & ~3) | 2);
    } else if (class_kind == kBombShootable) {
        zn::and16(bomb + kObjKind, static_cast<uint16_t>(~kBombKindNoBody));
        zn::store_addr32(bomb + kObjBodyNode, Coll_HitListAdd(bomb, g_HitListEnemyBody));
        zn::store8(bomb + kObjSpriteFlags, (zn::load8(bomb + kObjSpriteFlags) & ~3) | 1);
        show_frame(bomb, kShootableSpawnFrame);
    }
}

void DravornBomb_Init_body(uint8_t* bomb, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomBombClass, kClassCreate), bomb, x, y, record);
    stop_motion(bomb);
    Obj_SetSpriteDef(bomb, static_cast<uint8_t>(zn::load16(g_DravBombSprDef)));
    zn::store8(bomb + kObjSpriteFlags, (zn::load8(bomb + kObjSpriteFlags) & ~3) | 2);
    zn::store8(bomb + kObjAttackB, 1);
    zn::or16(bomb + kObjKind, kBombKind);
    zn::store16(bomb + kBombClassKind, 0);
    zn::store16(bomb + kBombFlags, kBombDropping);
    zn::store32(bomb + kBombPieceTable, kRomBombPieces);
    put32(bomb + kBombAngle, kBombStartAngle);
    zn::copy16(bomb + kBombSpeed, g_DravBombSpeed);
    zn::store32(bomb + kBombHeight, 0);
    zn::store16(bomb + kBombBounceSpeed, 0);
    zn::store16(bomb + kBombLaps, 0);
    zn::store16(bomb + kBombBounceKind, 0);
    put16(kBombsInPlay, s16(kBombsInPlay) + 1);
    show_frame(bomb, kBombStartFrame);
}

// --- Motion and depth ------------------------------------------------------------------------------

// x and the floor from the angle; the angle moves on by the common speed
// (twice with two steps a frame); a lap counts on each upward crossing of
// 180 degrees, and the third ends the bomb.
void DravornBomb_Move_body(uint8_t* bomb, uint16_t n) {
    const int16_t a = static_cast<int16_t>(s32(bomb + kBombAngle) >> 8);
    put32(bomb + kObjX, int32_t{static_cast<int16_t>(kArenaCentreX - ellipse_term(Math_SinDeg(a), kBombRadiusX))} * 256);
    put16(bomb + kBombFloor, kBombFloorCentre + ellipse_term(Math_CosDeg(a), kBombRadiusFloor));

    zn::copy16(bomb + kBombSpeed, g_DravBombSpeed);
    const int32_t before = s32(bomb + kBombAngle);
    int32_t after = before + s16(bomb + kBombSpeed) * frame_steps();
    if (after >= kFullTurn) after -= kFullTurn;
    if (after < 0) after += kFullTurn;
    put32(bomb + kBombAngle, after);
    if (before < kHalfTurn && after >= kHalfTurn) {
        put16(bomb + kBombLaps, zn::load16(bomb + kBombLaps) + 1);
        if (zn::load16(bomb + kBombLaps) >= kBombLapsToBurst) {
            zn::or16(bomb + kBombFlags, kBombFinished);
            return;
        }
    }
    if (zn::load16(bomb + kBombFlags) & kBombDropping) {
        drop(bomb);
        return;
    }
    if (zn::load16(bomb + kBombFlags) & kBombBouncing) bounce(bomb, n);
    put32(bomb + kObjY, s16(bomb + kBombFloor) * 256 - s32(bomb + kBombHeight));
}

// The bomb's own per-frame routine (in place of the engine's): the motion,
// then its piece, layer and priority by the angle it had before.  A
// shootable bomb can be hit only at the front (depth step 0).
void DravornBomb_Tick_body(uint8_t* bomb) {
    const uint8_t old_frame = zn::load8(bomb + kObjFrame), old_layer = zn::load8(bomb + kObjLayer);
    const uint8_t old_priority = zn::load8(bomb + kObjSpriteFlags) & kSpriteDrawKey;
    const int32_t a = s32(bomb + kBombAngle) >> 8;
    call_routine(class_routine(bomb, kClassMotion), bomb, uint32_t(frame_steps()));
    if (zn::load16(bomb + kBombFlags) & kBombFinished) {
        bomb_gone(bomb);
        return;
    }
    const DepthRow& row = depth_row(a);
    zn::store8(bomb + kBombShadow, row.step + kShadowPieces);
    uint8_t frame = row.step;
    if (zn::load16(bomb + kBombClassKind) & kBombShootable) {
        frame = static_cast<uint8_t>(row.step + kShootableFrames);
        zn::store16(bomb + kObjHitCooldown, row.step == 0 ? kFrontHurtTimer : kBackHurtTimer);
    }
    set_facing_left(bomb, a < 180);

    bool changed = false;
    if (frame != old_frame) {
        show_frame(bomb, frame);
        changed = true;
    }
    if (row.layer != old_layer) {
        zn::store8(bomb + kObjLayer, row.layer);
        changed = true;
    }
    const uint8_t priority = row.priority == Priority::keep ? old_priority
                             : row.priority == Priority::set ? kSpriteDrawKey
                                                             : 0;
    if (priority != old_priority) {
        zn::store8(bomb + kObjSpriteFlags, (zn::load8(bomb + kObjSpriteFlags) & ~kSpriteDrawKey) | priority);
        changed = true;
    }
    if (changed)
        Draw_SetLayer(zn::load16(bomb + kObjDrawNode), zn::load8(bomb + kObjSpriteFlags) & kSpriteDrawKey,
                      zn::load8(bomb + kObjLayer), zn::load16(bomb + kObjKind) & kKindDrawKey);
    Obj_UpdateBoxes(bomb);
}

// --- Drawing ---------------------------------------------------------------------------------------

// The bomb's piece, then its shadow on the floor (never mirrored), drawn
// only when the bomb is.
void DravornBomb_Draw_body(uint8_t* bomb) {
    const uint8_t frame = zn::load8(bomb + kObjFrame);
    if (frame == kNoIndex) return;
    const uint8_t flags = zn::load8(bomb + kObjSpriteFlags);
    const uint16_t base = zn::load16(bomb + kObjTile);
    const int32_t px = pixels(bomb + kObjX), py = pixels(bomb + kObjY);
    const Piece p = bomb_piece(bomb, frame);
    const int32_t sx = px - p.dx - s16(g_CameraX), sy = py - p.dy - s16(g_CameraY);
    if (!in_view(sx, sy, p)) return;
    uint16_t attribute = attributes(flags, static_cast<uint16_t>(p.tile + base));
    if (flags & kSpriteFacingLeft) attribute |= kAttrMirror;
    put_piece(sx, sy, p.size, attribute);

    const Piece s = bomb_piece(bomb, zn::load8(bomb + kBombShadow));
    const int32_t hx = px - s.dx - s16(g_CameraX), hy = s16(bomb + kBombFloor) - s.dy - s16(g_CameraY);
    if (!in_view(hx, hy, s)) return;
    put_piece(hx, hy, s.size, attributes(flags, static_cast<uint16_t>(s.tile + base)));
}

// A shadow under a player: two halves of piece 10 on the floor it rides,
// or on the curved floor of the arena while it rides nothing.
void DravornBomb_DrawPlayerShadow_body(uint8_t* player) {
    const Piece p = piece_at(kRomBombPieces + kPartBytes * kShadowPieces);
    const int32_t px = pixels(player + kObjX);
    int32_t floor;
    if (zn::load32(player + kObjSegment)) {
        floor = pixels(player + kObjY);
    } else {
        const int32_t off = static_cast<int16_t>(px - kArenaCentreX);
        floor = kArenaFloorY - ((off < 0 ? -off : off) >> 4);
    }
    const int32_t sx = px - p.dx - s16(g_CameraX), sy = floor - p.dy - s16(g_CameraY);
    if (!in_view(sx, sy, p)) return;
    const uint16_t art = sprite_def_tile(zn::load16(g_DravBombSprDef));
    const uint16_t attribute = attributes(zn::load8(player + kObjSpriteFlags), static_cast<uint16_t>(p.tile + art));
    const uint16_t y = static_cast<uint16_t>(sy + kSpriteScreen);
    direct_sprite(y, p.size, attribute, static_cast<uint16_t>(sx + kPlayerShadowLeft));
    direct_sprite(y, p.size, attribute, static_cast<uint16_t>(sx + kPlayerShadowRight));
}

// --- Hits ------------------------------------------------------------------------------------------

// A shot bomb: a shootable one gives its reward and turns into hurting
// debris from the bottom centre of the arena; any other just bursts.
void DravornBomb_Hurt_body(uint8_t* bomb, uint8_t*, int8_t, int8_t, int16_t, int16_t) {
    show_frame(bomb, kNoIndex);
    put16(kBombsInPlay, s16(kBombsInPlay) - 1);
    if (zn::load16(bomb + kBombClassKind) != kBombShootable) {
        Debris_Burst2(bomb);
        return;
    }
    DravornBomb_Reward(bomb);
    put32(bomb + kObjX, kShotBombX);
    put32(bomb + kObjY, kShotBombY);
    Debris_BurstHurtEx(bomb, kRomBombDebris, 0, kShotDebrisDx, kShotDebrisDy, 0);
}

// An explosion, a pickup, a shake, and one more shot bomb on the stage's
// count (up to 12; every later one still shows the completed count).
void DravornBomb_Reward_body(uint8_t* bomb) {
    const int32_t x = s32(bomb + kObjX), y = s32(bomb + kObjY);
    Explosion_Spawn(x, y, 0);
    PickupItem_Spawn(x, y, kRewardPickup);
    zn::store32(g_CamShake, kRomBombShake);
    if (s16(kBombsShot) < kShotBombsCounted) put16(kBombsShot, s16(kBombsShot) + 1);
    if (s16(kBombsShot) == kShotBombsCounted)
        UmbrasiA2_CountDone();
    else
        UmbrasiA2_CountStep();
}

// A touched player is hurt with what the hit pass gave, and the bomb bursts.
void DravornBomb_HitVictim_body(uint8_t* bomb, uint8_t* victim, int8_t kind, int8_t damage, int16_t x, int16_t y) {
    call_routine(class_routine(victim, kClassTakeDamage), victim, bomb, kind, damage, x, y);
    bomb_gone(bomb);
}
