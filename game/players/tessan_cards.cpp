// Tessan's cards: up to three small projectiles in the records of
// g_TessanCards, thrown by the throw states, moved and drawn by the
// player's per-frame hook.  A card flies straight, hurts the first enemy
// it touches, bursts on walls and leaves a short trail of afterimages; its
// sprites are written straight into the current hardware sprite list.
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/tessan_optrel_routines.h"
#include "game/players/tessan_optrel_util.h"
#include "runtime/m68k_ops.h"

using namespace chr;

namespace {

// Solid blocks and hooked blocks, on the map solidity is tested on.
uint8_t wall_at(int32_t x, int32_t y, uint8_t run_hook) {
    return Map_TestBlockAt(nullptr, static_cast<int16_t>(x), static_cast<int16_t>(y),
                           zn::load8(g_SolidMapIsBg) ? 0 : 1, kWallMask, run_hook);
}

// A card's position in whole pixels.

// One or two speed steps (the two-player step moves twice, tested once).
void move_card(uint8_t* card) {
    const int passes = frame_steps();
    for (int i = 0; i < passes; ++i) {
        zn::store32(card + kCardX, static_cast<uint32_t>(s32(card + kCardX) + s16(card + kCardSpeedX)));
        zn::store32(card + kCardY, static_cast<uint32_t>(s32(card + kCardY) + s16(card + kCardSpeedY)));
    }
}

void free_card(uint8_t* card) { zn::store8(card + kCardKind, kCardFree); }

// The VDP size code's width and height in pixels.
uint32_t piece_width(uint8_t size) { return zn::load8(zn::host(kRomPieceWidths + size)); }
uint32_t piece_height(uint8_t size) { return zn::load8(zn::host(kRomPieceHeights + size)); }

constexpr DirectSpriteWay kCounted{.count_drop = true};

// The card's own sprite, centred on it, flipped by the signs of its speeds,
// its palette line switching between 1 and 3 every two frames.
void draw_card(const uint8_t* player, const uint8_t* card, int32_t px, int32_t py, int32_t cx, int32_t cy) {
    const uint8_t kind = zn::load8(card + kCardKind);
    const uint8_t size = zn::load8(zn::host(kRomCardSizes + kind));
    const auto tile = static_cast<uint16_t>(zn::load16(player + kTessanCardTile) +
                                            m68k::sx8(zn::load8(zn::host(kRomCardTiles + kind))));
    uint16_t attr = kCardAttrBase;
    if (s16(card + kCardSpeedX) <= 0) attr |= kAttrFlipX;
    if (s16(card + kCardSpeedY) >= 0) attr |= kAttrFlipY;
    attr |= static_cast<uint16_t>(((zn::load32(g_FrameCounter) & 2) | 1) << 13);
    attr = static_cast<uint16_t>(attr | tile);
    const auto y = static_cast<uint16_t>(py - static_cast<int32_t>(piece_height(size) >> 1) - cy + 128);
    const auto x = static_cast<uint16_t>(px - static_cast<int32_t>(piece_width(size) >> 1) - cx + 128);
    direct_sprite(y, size, attr, x, kCounted);
}

}  // namespace

void Tessan_ClearCards_body(uint8_t* player) {
    uint8_t* cards = zn::load_ptr(player + kTessanCardsPtr);
    for (uint32_t i = 0; i < kCardCount; ++i) free_card(cards + kCardBytes * i);
}

uint8_t* Tessan_FindFreeCard_body(uint8_t* player) {
    uint8_t* cards = zn::load_ptr(player + kTessanCardsPtr);
    for (uint32_t i = 0; i < kCardCount; ++i)
        if (zn::load8(cards + kCardBytes * i + kCardKind) == kCardFree) return cards + kCardBytes * i;
    return nullptr;
}

// One to three cards by health and charge, fanned around the throw's
// angle; the throw is heard and the charge spent even when none could fly.
void Tessan_ThrowCards_body(uint8_t* player) {
    const uint8_t* t = zn::host(kRomTessanThrows + kThrowBytes * zn::load8(player + kTessanThrowKind));
    const int n = 1 + (strong_health(player) ? 1 : 0) + (charged(player) ? 1 : 0);

    uint8_t flip = 1;
    switch (zn::load16(t + kThrowDirection)) {
    case 0: zn::store8(player + kObjAttackA, kAttackUp); break;
    case 1:
        zn::store8(player + kObjAttackA, kAttackDown);
        flip = 0;
        break;
    default: zn::store8(player + kObjAttackA, facing_left(player) ? kAttackLevelLeft : kAttackLevelRight); break;
    }

    const int16_t a = s16(t + kThrowAngle);
    const auto kind = static_cast<uint8_t>(zn::load16(t + kThrowCardKind));
    const auto spawn = [&](int angle, uint8_t damage) {
        Tessan_SpawnCard(player, kind, damage, s16(t + kThrowDx), s16(t + kThrowDy), static_cast<int16_t>(angle),
                         s16(t + kThrowSpeed), flip);
    };
    if (n == 1) {
        spawn(a, 1);
    } else if (n == 2) {
        spawn(a - 5, 2);
        spawn(a + 5, 2);
    } else {
        spawn(a - 10, 4);
        spawn(a, 4);
        spawn(a + 10, 4);
    }
    Snd_StopSong(kSoundThrowA);
    sound(kSoundThrowB);
    zn::and32(player + kPlayerFlags, ~kPFlagCharged);
}

// A card at the spawn point, unless that point or the point 32 px back
// toward the player lies in a wall, or all three records fly.
uint8_t* Tessan_SpawnCard_body(uint8_t* player, uint8_t kind, uint8_t damage, int16_t dx, int16_t dy, int16_t angle,
                               int16_t speed, uint8_t flip) {
    const auto xs = static_cast<int16_t>(
        static_cast<int32_t>(static_cast<uint32_t>(speed) * static_cast<uint32_t>(Math_CosDeg(angle))) >> 8);
    const auto ys = static_cast<int16_t>(
        static_cast<int32_t>(static_cast<uint32_t>(speed) * static_cast<uint32_t>(Math_SinDeg(angle))) >> 8);
    uint8_t* record = Tessan_FindFreeCard(player);
    const bool left = facing_left(player);
    const auto sx = static_cast<int16_t>((s32(player + kObjX) >> 8) + (left ? -dx : dx));
    const auto sy = static_cast<int16_t>((s32(player + kObjY) >> 8) + dy);
    if (wall_at(sx, sy, 1)) return nullptr;
    if (wall_at(left ? sx + kSpawnBackTest : sx - kSpawnBackTest, sy, 1)) return nullptr;
    if (!record) return nullptr;

    zn::store8(record + kCardKind, kind);
    zn::store32(record + kCardX, static_cast<uint32_t>(int32_t{sx} << 8));
    zn::store32(record + kCardY, static_cast<uint32_t>(int32_t{sy} << 8));
    put16(record + kCardSpeedX, left ? -xs : xs);
    put16(record + kCardSpeedY, flip ? -ys : ys);
    zn::store8(record + kCardSpare, kCardSpareValue);
    zn::store8(record + kCardAttack, zn::load8(player + kObjAttackA));
    zn::store8(record + kCardDamage, damage);
    return record;
}

// Whether a point lies in the player's box A widened by the card kind's
// margins (the trail is not drawn over the thrower).
uint8_t Tessan_PointNearPlayer_body(uint8_t* player, uint8_t* card, int16_t x, int16_t y) {
    int32_t mx = 0, my = 0;
    switch (zn::load8(card + kCardKind)) {
    case 0: mx = airborne(player) ? 32 : 50; break;
    case 1: my = 25; break;
    case 2: mx = 40; break;
    case 3:
        mx = airborne(player) ? 16 : 32;
        my = airborne(player) ? 15 : 127;
        break;
    case 4:
        mx = 34;
        my = 26;
        break;
    default: break;
    }
    const uint8_t* box = player + kObjBoxA;
    return s16(box + kBoxLeft) - mx <= x && x <= s16(box + kBoxRight) + mx && s16(box + kBoxTop) - my <= y &&
           y <= s16(box + kBoxBottom) + my;
}

// One frame of a card: freed far from the view; drawn, moved and tested in
// view; moved and tested just outside it; then its trail.
void Tessan_UpdateCard_body(uint8_t* player, uint8_t* card) {
    const int32_t px = pixels(card + kCardX), py = pixels(card + kCardY);
    const int32_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    const int32_t margin = ws_gameplay_margin(), lext = ws_left_extent(), rext = ws_right_extent();
    const int32_t right = cx + rext + 320, bottom = cy + 224;

    if (px < cx - margin - kCardFarMargin || px > cx + margin + 370 || py < cy - kCardFarMargin ||
        py > bottom + kCardFarMargin) {
        free_card(card);
        return;
    }
    if (cx - lext <= px && px <= right && cy <= py && py <= bottom) {
        draw_card(player, card, px, py, cx, cy);
    } else if (px < cx - lext - kCardFarMargin || px > right + kCardFarMargin || py < cy - kCardFarMargin) {
        free_card(card);
        return;
    }
    move_card(card);
    if (Tessan_CardCollide(card)) {
        free_card(card);
        return;
    }

    // The trail: one image (five at high health) a speed step further back
    // each, from where the card stood before this frame's move.
    const int n = strong_health(player) ? kTrailImagesStrong : 1;
    const int32_t xs = s16(card + kCardSpeedX), ys = s16(card + kCardSpeedY);
    int32_t tx = (px - cx) * 256, ty = (py - cy) * 256;
    const uint32_t frames = zn::load32(g_FrameCounter);
    const auto trail_tile = static_cast<uint16_t>(zn::load16(player + kTessanCardTile) + kTessanCardTiles);
    for (int k = n; k >= 1; --k) {
        tx -= xs;
        ty -= ys;
        const auto sx = static_cast<int16_t>(tx >> 8), sy = static_cast<int16_t>(ty >> 8);
        if (-lext <= sx && sx <= rext + 320 && static_cast<uint16_t>(sy) <= 224) {
            uint16_t flips = 0;
            switch (((frames >> 1) + static_cast<uint32_t>(k)) & 3) {
            case 1: flips = kAttrFlipY; break;
            case 3: flips = kAttrFlipY | kAttrFlipX; break;
            default: break;
            }
            if (Tessan_PointNearPlayer(player, card, static_cast<int16_t>(sx + cx), static_cast<int16_t>(sy + cy)))
                return;
            direct_sprite(static_cast<uint16_t>(sy + 124), 0, static_cast<uint16_t>(flips | kTrailAttrBase | trail_tile),
                          static_cast<uint16_t>(sx + 124), kCounted);
        }
    }
}

// The first enemy under the card is hurt; otherwise a wall makes it burst
// where it is free again.
uint8_t Tessan_CardCollide_body(uint8_t* card) {
    const int16_t px = pixels(card + kCardX), py = pixels(card + kCardY);
    zn::RoutineCell hit = kit::routine_cell(Tessan_CardHitEnemy);
    if (Coll_PointInList(px, py, zn::load_ptr(g_HitListEnemyBody), &hit, 0, zn::addr(card))) return 1;
    if (!wall_at(px, py, 1)) return 0;

    // Back out by quarter speeds until the point is free.  A quarter step
    // of (0, 0) would never get there, and a slow card beside a wall that
    // reaches the map's edge could back out for ever: those burst where
    // the card stands.
    const int32_t qx = s16(card + kCardSpeedX) >> 2, qy = s16(card + kCardSpeedY) >> 2;
    int32_t x = s32(card + kCardX), y = s32(card + kCardY);
    if (qx != 0 || qy != 0) {
        int32_t bx = x, by = y;
        for (int steps = 0; steps < kBackOutLimit; ++steps) {
            bx -= qx;
            by -= qy;
            if (!wall_at(bx >> 8, by >> 8, 0)) {
                x = bx;
                y = by;
                break;
            }
        }
    }
    Explosion_Spawn(x, y, 1);
    return 1;
}

// The enemy's hurt routine with the card's kind and damage at the point,
// and a burst in front of or behind it as the enemy is drawn.
uint32_t Tessan_CardHitEnemy_body(uint8_t* enemy, int16_t x, int16_t y, uint8_t* card) {
    call_routine(class_routine(enemy, kClassHurt), enemy, uint32_t{0}, int32_t{m68k::sx8(zn::load8(card + kCardAttack))},
                 int32_t{m68k::sx8(zn::load8(card + kCardDamage))}, x, y);
    Explosion_Spawn(int32_t{x} << 8, int32_t{y} << 8, (zn::load8(enemy + kObjSpriteFlags) & kSpriteDrawKey) ? 1 : 0);
    return 1;
}
