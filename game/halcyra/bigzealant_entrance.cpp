// The BigZealant's entrance, the states of its first behaviour list: it
// waits behind the wall at the right end of B1 until every player in play
// is past x 6750, closes the arena behind them and pans the view, grows
// out of a small image through the sprite scaler, bursts through the wall
// (its blocks replaced, 36 particles flying), becomes an ordinary sprite
// that the players' attacks reach, and starts its attack loop.
#include "extensions/players34.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/halcyra/halcyra_b_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segments.h"
#include "game/kit/sprite_defs.h"
#include "game/kit/stage_calls.h"
#include "runner/options/options.h"

using namespace halcyra;
using namespace kit;

namespace {

uint8_t* debris_pool() { return zn::load_ptr(g_BigZealantDebris); }
int16_t image_vram(const uint8_t* boss) { return static_cast<int16_t>(zn::load16(boss + kObjTile) * 32); }

// A player in play beyond x 6592 is drawn in front, one below 6400
// behind; whether the player is past the wall.
bool player_past(uint8_t* player) {
    if (!obj_in_play(player)) return true;
    const int16_t px = pixels(player + kObjX);
    const bool front = zn::load8(player + kObjSpriteFlags) & kSpriteDrawKey;
    if (px > kFrontFromX) {
        if (!front) set_player_front(player, true, true);
        return px > kPastX;
    }
    if (px < kBehindBelowX && front) set_player_front(player, false, true);
    return false;
}

// 1 px left, 1.5 px up (the growing image stays centred), and the output
// 2 x 3 px larger; with `sound_first` sound 220 on the first step.
void grow_step(uint8_t* boss, bool sound_first) {
    uint8_t* live = zn::load_ptr(g_ScaleParamsPtr);
    put32(boss + kObjX, s32(boss + kObjX) - kGrowStepX);
    put32(boss + kObjY, s32(boss + kObjY) - kGrowStepY);
    if (sound_first && zn::load16(live + kScWidth) == zn::load16(live + kScCols)) sound(kGrowSound);
    zn::store16(live + kScWidth, zn::load16(live + kScWidth) + kGrowWidth);
    zn::store16(live + kScHeight, zn::load16(live + kScHeight) + kGrowHeight);
}

void scale_again(uint8_t* boss) {
    HalcyraB1_ScaleToVram(zn::load_ptr(g_ScaleSrcBitmap), zn::load_ptr(g_ScaleParamsPtr), image_vram(boss), 0);
}

}  // namespace

void BigZealant_LoadDebrisArt_body() {
    put16(debris_pool() + kPoolSprDef, static_cast<int16_t>(Spr_LoadDef(zn::host(kRomDebrisArt), 0)));
}

// The particle pool for the wall's burst with its art, the image's tiles
// right after that art, and the scaler job that draws the small image.
uint16_t BigZealant_SetUpImage_body(uint8_t* boss) {
    zn::store_addr32(g_BigZealantDebris, Particles_CreatePool(kDebrisParticles, nullptr, 0));
    Spr_ReloadDefs(BigZealant_LoadDebrisArt, 0);
    put16(debris_pool() + kPoolFloorY, kDebrisFloorY);
    const uint8_t* art = sprite_def(zn::load16(debris_pool() + kPoolSprDef));
    zn::store16(boss + kObjTile, zn::load16(art + kSprDefTile) + zn::load16(art + kSprDefTiles));
    zn::store16(boss + kObjTiles, kImageTiles);
    zn::or8(boss + kObjSpriteFlags, kSpriteScaledMark);
    zn::store32(g_ScaleSrcBitmap, kRomBigZealantImage);

    // The image's size from its box; the output starts at that size.
    const uint8_t* image = zn::host(kRomBigZealantImage);
    const uint16_t w = static_cast<uint16_t>(
        (zn::load8(image + kImageBox + 2) - zn::load8(image + kImageBox) + 1) & ~1);
    const uint16_t h = static_cast<uint16_t>(zn::load8(image + kImageBox + 3) - zn::load8(image + kImageBox + 1));
    StackRecord params(kScParamsSize);
    uint8_t* p = params.host();
    for (uint32_t i = 0; i < kScParamsSize; ++i) zn::store8(p + i, 0);
    zn::store16(p + kScSrcWidth, w);
    zn::store16(p + kScSrcHeight, h);
    zn::store16(p + kScCols, w);
    zn::store16(p + kScRows, h);
    zn::store16(p + kScTileCols, kScaleTileCols);
    zn::store16(p + kScTileRows, kScaleTileRows);
    zn::store16(p + kScWidth, w);
    zn::store16(p + kScHeight, h);
    zn::store8(p + kScClearMode, 1);
    zn::store8(p + kScTableKey, 1);
    zn::store8(p + kScScale, 1);
    HalcyraB1_ScaleToVram(zn::host(kRomBigZealantImage), p, image_vram(boss), 1);
    zn::store8(boss + kZlScaled, 1);
    next_listed_state(boss, kZlCursor, 0);
    return 0;
}

// Every player in play past x 6750: a wall closes the arena behind them,
// the view pans to it, and the boss moves on 120 frames later.
uint16_t BigZealant_WaitPlayers_body(uint8_t* boss) {
    bool all_past = true;
    for (int n = 1; n <= opt_players; ++n)
        if (!player_past(P34_PlayerRecord(n))) all_past = false;
    if (!all_past) return next_state(boss, BigZealant_WaitPlayers);
    Seg_Define(segment(Seg_Alloc()), kWallType, 0, kWallX, kWallTop, kWallX, kWallBottom);
    uint8_t* camera = zn::load_ptr(g_Camera);
    call_routine(class_routine(camera, kCamClassStartPan), camera, kPanX, s16(g_CameraY), int16_t{2}, int16_t{2},
                 int16_t{1}, int16_t{0});
    next_listed_state(boss, kZlCursor, kClosedPause);
    return 0;
}

uint16_t BigZealant_GlideIn_body(uint8_t* boss) {
    BigZealant_GoToX(boss, kGlideInX);
    BigZealant_GoToY(boss, kGlideInY);
    return next_state(boss, BigZealant_WaitArrival);
}

uint16_t BigZealant_WaitArrival_body(uint8_t* boss) {
    if (!zn::load8(boss + kZlArrivedY) || !zn::load8(boss + kZlArrivedX)) return next_state(boss, BigZealant_WaitArrival);
    next_listed_state(boss, kZlCursor, kArrivedPause);
    return 0;
}

// One growth step a frame (sound 220 on the first) until the image is
// wider than 56 px.
uint16_t BigZealant_Grow_body(uint8_t* boss) {
    grow_step(boss, true);
    scale_again(boss);
    if (s16(zn::load_ptr(g_ScaleParamsPtr) + kScWidth) > kBreakWidth) return next_state(boss, BigZealant_BreakWall);
    return next_state(boss, BigZealant_Grow);
}

// The last growth step, 3 particles at each of 12 points, the wall's 12
// blocks replaced by blocks of map row 32, and the crash.
uint16_t BigZealant_BreakWall_body(uint8_t* boss) {
    grow_step(boss, false);
    for (int16_t x : kBurstXs)
        for (int16_t y : kBurstYs) Particles_Emit(x, y, debris_pool(), kBurstPerPoint);
    for (const auto& b : kWallBlocks) {
        const uint16_t block = zn::load16(map_entry_place(kFgSet, b.source, kWallSourceRow)) & kEntryBlock;
        Map_SetFgBlockFlip(b.column, b.row, block, 0, b.hflip, b.vflip);
    }
    Snd_StopSong(kGrowSound);
    sound(kBreakSound);
    scale_again(boss);
    return next_state(boss, BigZealant_BecomeSprite);
}

// The sprite record rebuilt from the boss's frame table, in front and
// facing left, moved from the image's corner to the sprite's origin; it
// glides to x 6985.
uint16_t BigZealant_BecomeSprite_body(uint8_t* boss) {
    Spr_InitRecord(boss + kObjSprite, 1, zn::load_ptr(boss + kObjFrameTable), -1,
                   zn::load8(boss + kObjSpriteFlags) & 3, zn::load16(boss + kObjTile), 0);
    zn::store8(boss + kZlScaled, 0);
    zn::or8(boss + kObjSpriteFlags, kSpriteDrawKey);
    Draw_SetLayer(zn::load16(boss + kObjDrawNode), 1, zn::load8(boss + kObjLayer),
                  zn::load16(boss + kObjKind) & kKindDrawKey);
    face_left(boss);
    put32(boss + kObjX, s32(boss + kObjX) + kSpriteOffsetX);
    put32(boss + kObjY, s32(boss + kObjY) + kSpriteOffsetY);
    Obj_SetAnim(boss, zn::host(kRomFireScript));
    BigZealant_GoToX(boss, kSpriteX);
    return next_state(boss, BigZealant_BecomeHittable);
}

// On the enemy body list: from now on the players' attacks reach its hurt
// routine (no node left: it stays off the list, +132 = 0).
uint16_t BigZealant_BecomeHittable_body(uint8_t* boss) {
    zn::and16(boss + kObjKind, static_cast<uint16_t>(~kKindNoBody));
    zn::store_addr32(boss + kObjBodyNode, Coll_HitListAdd(boss, g_HitListEnemyBody));
    next_listed_state(boss, kZlCursor, 0);
    return 0;
}

uint16_t BigZealant_StartAttacks_body(uint8_t* boss) {
    Snd_StopSong(kBreakSound);
    Obj_StartScript(boss + kZlCursor, zn::host(kRomAttackList));
    first_listed_state(boss, kZlCursor, 0);
    return 0;
}
