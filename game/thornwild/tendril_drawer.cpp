// The tendril boss's tendril: no object at all.  The boss's draw routine
// writes the head and the pieces straight into the sprite list in use,
// swaying on the wobble table, and tests every piece (drawn or off screen)
// against every player, noting the players touched and where; the boss's
// next update hurts them.  The contact bits and points are cleared by every
// draw, so an update only ever hurts for the draw before it.
//
// The tendril hangs 73 px above the boss (below it when it hangs from the
// ceiling).  Piece i of the table sways by wobble entry ph + i, ph moving
// every other frame; the head is the last piece again, drawn first as one
// 32 x 32 sprite with its own wobble entry (the last piece's, wrapped at
// 32 entries).  Facing left mirrors every offset and flips the sprites.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/thornwild/tendril_boss_data.h"
#include "game/thornwild/tendril_boss_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "runner/options/options.h"

using namespace kit;
using namespace thornwild;

namespace {

// The players' records, contact bits and contact points, 1 to 4.
uint8_t* extra_player(int n) { return zn::host(n == 3 ? kP34Player3 : kP34Player4); }
uint8_t* extra_point(int n) { return zn::host(kP34TendrilPoints + 4 * static_cast<uint32_t>(n - 3)); }
uint16_t extra_bit(int n) { return static_cast<uint16_t>(4u << (n - 3)); }

// A piece's square at world pixels (x, y) against every player in play.
void touch_players(int16_t x, int16_t y) {
    TendrilBoss_TouchPlayer(g_Player1, 1, kA4TendrilPoint1.host(), x, y);
    TendrilBoss_TouchPlayer(g_Player2, 2, kA4TendrilPoint2.host(), x, y);
    for (int n = 3; n <= opt_players; ++n) TendrilBoss_TouchPlayer(extra_player(n), extra_bit(n), extra_point(n), x, y);
}

// One sprite of the tendril at screen pixels (px, py), written when it is
// inside the view (the 16:9 margins widen it across), then tested against
// the players where it stands in the world.  A full sprite list drops the
// sprite and leaves the contact test.
void put_piece(int16_t px, int16_t py, uint8_t size, uint16_t attribute) {
    const bool across = px > kCullLeft - ws_left_extent() && px < kCullRight + ws_right_extent();
    const bool down = static_cast<uint16_t>(py + kCullTop) <= kCullRows;
    if (across && down)
        direct_sprite(static_cast<uint16_t>(py + kSpriteOrigin), size, attribute,
                      static_cast<uint16_t>(px + kSpriteOrigin));
    touch_players(static_cast<int16_t>(px + s16(g_CameraX)), static_cast<int16_t>(py + s16(g_CameraY)));
}

struct Offsets {
    int16_t x, y;
};
Offsets offsets_of(uint32_t entry) {
    const uint8_t* e = zn::host(entry);
    return {s16(e), s16(e + 2)};
}

// The head and the pieces, from the root at screen pixels (sx, sy).
void draw_tendril(const uint8_t* boss, int16_t sx, int16_t sy) {
    const int32_t n = s16(boss + kTbPieces);
    const uint32_t table = u32(boss + kTbPieceTable);
    const auto ph = static_cast<int32_t>((u32(g_FrameCounter) >> 1) & (kWobbleTurn - 1));
    const uint16_t first_tile = sprite_def_tile(u16(g_ThornwildBioSprDef));
    const auto palette = static_cast<uint16_t>((u8(boss + kObjSpriteFlags) & 3) << 13);
    const bool left = facing_left(boss);
    const auto entry_of = [table](int32_t i) { return table + static_cast<uint32_t>(i * int32_t{kPieceBytes}); };

    // The head.
    int32_t k = n - 1 + ph;
    if (k >= static_cast<int32_t>(kWobbleTurn)) k -= kWobbleTurn;
    const Offsets head = offsets_of(entry_of(n - 1));
    const Offsets sway = offsets_of(kRomTendrilWobble + static_cast<uint32_t>(k * int32_t{kWobbleBytes}));
    uint16_t attribute = palette | static_cast<uint16_t>(first_tile + kHeadTile);
    int16_t px = static_cast<int16_t>(sx + head.x + sway.x);
    if (left) {
        px = static_cast<int16_t>(sx - head.x - sway.x - kHeadWidth);
        attribute |= kAttrFlipX;
    }
    put_piece(px, static_cast<int16_t>(sy + head.y + sway.y - kHeadRise), kHeadSize, attribute);

    // The pieces, each on the next wobble entry.
    uint32_t w = kRomTendrilWobble + static_cast<uint32_t>(ph) * kWobbleBytes;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = zn::host(entry_of(i));
        const Offsets pos = offsets_of(entry_of(i));
        const Offsets wob = offsets_of(w);
        const uint8_t attr = u8(e + kPieceAttr);
        const auto tile = static_cast<uint16_t>(first_tile + 4 * u16(e + kPieceTile) + palette);
        if (!left) {
            px = static_cast<int16_t>(sx + wob.x + pos.x);
            attribute = tile | static_cast<uint16_t>(attr << 8);
        } else {
            const int16_t width = static_cast<int16_t>(8 * (((u8(e + thornwild::kPieceSize) >> 2) & 3) + 1));
            px = static_cast<int16_t>(sx - wob.x - pos.x - width);
            attribute = static_cast<uint16_t>(((attr & 0xF0) << 8) | ((attr & 0x08) ? 0 : kAttrFlipX) | tile);
        }
        put_piece(px, static_cast<int16_t>(sy + wob.y + pos.y), kPieceSizeByte, attribute);
        w += kWobbleBytes;
        if (s16(zn::host(w)) >= kTableEnd) w = kRomTendrilWobble;
    }
}

// A player touched in the last draw is hurt there: no hurting object,
// kind 8, 1 point, the contact point's x and y.
void hurt_player(uint8_t* player, const uint8_t* point) {
    call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, uint32_t{kTendrilHurtKind},
                 uint32_t{kTendrilDamage}, int32_t{s16(point + 2)}, int32_t{s16(point)});
}

}  // namespace

// A piece's 16 x 16 square from (x, y) touches a player in play and out of
// its hurt time when it meets box B (edges count); the point is the
// square's centre, and a later piece's replaces it.
void TendrilBoss_TouchPlayer_body(uint8_t* player, uint16_t bit, uint8_t* point, int16_t x, int16_t y) {
    if (!obj_in_play(player) || s16(player + kObjHitCooldown) != 0) return;
    if (!box_meets(player, kObjBoxB, x, y, x + kPieceSquare, y + kPieceSquare)) return;
    zn::or16(kA4TendrilContacts, bit);
    put32(point, (uint32_t{static_cast<uint16_t>(y + kPieceSquare / 2)} << 16) |
                     static_cast<uint16_t>(x + kPieceSquare / 2));
}

// The boss's own sprite through its parent's draw, then the tendril.  In
// the hurt flash every even level frame is drawn on palette line 0; the
// flash and line 3 are back afterwards.
void TendrilBoss_Draw_body(uint8_t* boss) {
    const int32_t x = s32(boss + kObjX), y = s32(boss + kObjY);
    put16(kA4TendrilContacts, 0);
    put32(kA4TendrilPoint1, 0);
    put32(kA4TendrilPoint2, 0);
    if (opt_players > 2) {
        put32(extra_point(4), 0);
        put32(extra_point(3), 0);
    }
    const bool flash_off = (u16(boss + kObjKind) & kKindBlink) && (u16(g_LevelFrame) & 1) == 0;
    if (flash_off) {
        zn::and16(boss + kObjKind, static_cast<uint16_t>(~kKindBlink));
        zn::and8(boss + kObjSpriteFlags, static_cast<uint8_t>(~kTbPalette));
    }
    call_routine(parent_routine(kRomTendrilBossClass, kClassDraw), boss);
    if (u32(boss + kTbPieceTable)) {
        const auto sx = static_cast<int16_t>(static_cast<int16_t>(x >> 8) - s16(g_CameraX));
        const int16_t root = (u8(boss + kObjSpriteFlags) & kSpriteUpsideDown) ? kTendrilRoot : -kTendrilRoot;
        const auto sy = static_cast<int16_t>(static_cast<int16_t>(y >> 8) + root - s16(g_CameraY));
        draw_tendril(boss, sx, sy);
    }
    if (flash_off) {
        zn::or16(boss + kObjKind, kKindBlink);
        zn::or8(boss + kObjSpriteFlags, kTbPalette);
    }
}

// The bio creature's frame, then the players the last draw touched.
void TendrilBoss_Update_body(uint8_t* boss) {
    call_routine(parent_routine(kRomTendrilBossClass, kClassUpdate), boss);
    const uint16_t touched = u16(kA4TendrilContacts);
    if (touched & 1) hurt_player(g_Player1, kA4TendrilPoint1);
    if (touched & 2) hurt_player(g_Player2, kA4TendrilPoint2);
    TendrilBoss_HurtExtraPlayers();
}

void TendrilBoss_HurtExtraPlayers() {
    for (int i = 3; i <= opt_players; ++i) {
        ExtraPlayerScope scope(static_cast<uint32_t>(i));
        uint8_t* player = P34_PlayerRecord(i);
        const int n = P34_PlayerOfObject(player);
        if (n < 3) continue;  // the records of players 3 and 4 always answer 3 and 4
        if (u16(kA4TendrilContacts) & extra_bit(n)) hurt_player(player, extra_point(n));
    }
}
