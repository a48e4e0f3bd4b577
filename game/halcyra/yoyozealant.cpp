// The YoyoZealant: it stands at its place, turns toward the nearest player
// in play and, following the behaviour list its placement chooses, throws
// a yoyo that flies out along a curve (straight, rising or sinking first),
// slows, comes back and is caught.  The class moves, draws and tests the
// yoyo against every player itself, players 3 and 4 included.  While the
// yoyo is out the body is on the enemy body list.
#include <cstdlib>

#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/halcyra/halcyra_b1_enemies_data.h"
#include "game/halcyra/halcyra_b1_enemies_routines.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"

using namespace halcyra;
using namespace kit;

namespace {

bool yoyo(const uint8_t* z, uint16_t bit) { return zn::load16(z + kYzFlags) & bit; }

// A player in play with no hurt countdown whose box B the yoyo's box meets
// (edges included) is hurt from the side of the box's centre.
void hit_player(uint8_t* z, uint8_t* player, const YoyoBox& b) {
    if (!obj_in_play(player) || zn::load16(player + kObjHitCooldown) != 0) return;
    if (!box_meets(player, kObjBoxB, b.left, b.top, b.right, b.bottom)) return;
    const uint8_t kind = b.cx < pixels(player + kObjX) ? kHurtFromRight : kHurtFromLeft;
    YoyoZealant_HurtPlayer(class_routine(player, kClassTakeDamage), player, z, kind, zn::load8(z + kObjAttackB), b.cx,
                           b.cy);
    zn::store16(z + kObjHitCooldown, kYzHitPause);
}

uint8_t* nearest_active(uint8_t* z) { return Player_NearestActive(z); }

void face(uint8_t* z, const uint8_t* player) { set_facing_left(z, pixels(player + kObjX) < pixels(z + kObjX)); }

void idle_animation(uint8_t* z) { Obj_SetAnimIfNew(z, zn::host(kRomYoyoIdleAnim)); }

uint16_t wind_up(uint8_t* z, uint32_t release) {
    Obj_SetAnimIfNew(z, zn::host(kRomYoyoThrowAnim));
    return next_state(z, release, kHeld);
}

uint16_t release(uint8_t* z, uint16_t type) {
    call_routine(class_routine(z, kYzSlotThrow), z, uint32_t{type});
    return next_state(z, YoyoZealant_Catch);
}

}  // namespace

// Players 3 and 4 up to the option `players`, each tested in its own
// context (in the current one while the other extra player's is in).
void YoyoZealant_HitExtraPlayers(uint8_t* z, const YoyoBox& b) {
    for (int n = 3; n <= opt_players; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        hit_player(z, P34_PlayerRecord(n), b);
    }
}

// The player's hurt routine with the two objects handed on as their game
// addresses.
void YoyoZealant_HurtPlayer(uint32_t routine, uint8_t* player, uint8_t* z, uint8_t kind, uint8_t damage, int16_t x,
                            int16_t y) {
    call_routine(routine, player, z, uint32_t{kind}, uint32_t{damage}, int32_t{x}, int32_t{y});
}

uint32_t YoyoZealant_Size_body() { return kYoyoZealantBytes; }
void YoyoZealant_Nop1_body(uint8_t*) {}
void YoyoZealant_Nop2_body(uint8_t*) {}

void YoyoZealant_LoadArt_body() { zn::store16(g_YoyoZealantSprDef2, Spr_LoadDef(zn::host(kRomYoyoArt), 1)); }

// Without a placement record the create uses {x / 256, y / 256, 0, 0, 0,
// 80, 0} of its own.
void YoyoZealant_Create_body(uint8_t* z, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomYoyoZealant, kClassCreate), z, x, y, placement);
    zn::store16(z + kObjSpeedY, 0);
    zn::store16(z + kObjAccelY, 0);
    zn::store32(z + kYzParams, kRomYoyoParams);
    put16(z + kObjHealth, zn::load8(zn::host(kRomYoyoParams + kParamHealth)));
    put16(z + kObjStartX, placement ? s16(placement + kPlaceX) : x / 256);
    put16(z + kObjStartY, placement ? s16(placement + kPlaceY) : y / 256);
    zn::store_fn32(z + kObjStateRoutine, YoyoZealant_Start);
    zn::store_fn32(z + kObjNormalRoutine, YoyoZealant_Start);
    zn::store_fn32(z + kObjHealthRoutine, YoyoZealant_Destroyed);
    zn::or16(z + kObjKind, kYzKindFlags);
    zn::store32(z + kObjFrameTable, kRomYoyoZealantFrames);
    zn::store8(z + kObjSpriteFlags, (zn::load8(z + kObjSpriteFlags) & ~0x02) | 0x01);
    zn::store32(z + kYzFaced, 0);
    zn::store16(z + kYzFlags, 0);
    zn::store32(z + kYzOffsetX, 0);
    zn::store32(z + kYzOffsetY, 0);
    for (uint32_t field : {kYzSpeedX, kYzSpeedY, kYzPullX, kYzPullY, kYzSpin, kYzSpinWait}) zn::store16(z + field, 0);
    const int16_t kind = placement_word(placement, kPlaceWord10);
    put16(z + kYzKind, kind);
    Obj_StartScript(z + kYzCursor, zn::host(kRomYoyoLists[kind >= 1 && kind <= 4 ? kind : 0]));
    const int16_t pause = placement_word(placement, kPlaceWord12);
    put16(z + kYzPause, pause ? pause : kYzDefaultPause);
}

// The parent's update, then the catch: the yoyo back within its starting
// offset (40 px, 72 mirrored).
void YoyoZealant_Update_body(uint8_t* z) {
    call_routine(parent_routine(kRomYoyoZealant, kClassUpdate), z);
    if (zn::load16(z + kObjStateWord) & kStateStopUpdate) return;
    if (!yoyo(z, kYoyoOut)) return;
    const int16_t reach = facing_left(z) ? kYzCatchMirrored : kYzCatch;
    if (std::abs(static_cast<int16_t>(s32(z + kYzOffsetX) >> 8)) < reach) zn::or16(z + kYzFlags, kYoyoCaught);
}

uint8_t YoyoZealant_OutOfWindow_body(uint8_t* z) {
    if (yoyo(z, kYoyoOut)) return 0;
    return static_cast<uint8_t>(call_routine(parent_routine(kRomYoyoZealant, kClassDeactivateTest), z));
}

void YoyoZealant_Throw_body(uint8_t* z, uint16_t type) {
    zn::store32(z + kObjScript, 0);
    show_frame(z, kYzThrowFrame);
    zn::store_addr32(z + kObjBodyNode, Coll_HitListAdd(z, g_HitListEnemyBody));
    zn::and16(z + kObjKind, static_cast<uint16_t>(~kKindNoBody));
    zn::store16(z + kYzFlags, kYoyoOut);
    zn::store16(z + kYzSpin, 0);
    zn::store16(z + kYzSpinWait, kYzSpinSteps);
    const bool left = facing_left(z);
    put32(z + kYzOffsetX, left ? kYzStartXMirrored : kYzStartX);
    put16(z + kYzSpeedX, left ? -kYzThrowSpeed : kYzThrowSpeed);
    put16(z + kYzPullX, left ? kYzPull : -kYzPull);
    put32(z + kYzOffsetY, kYzStartY);
    int16_t speed = 0, pull = 0;
    if (type == 1) speed = kYzRiseSpeed, pull = kYzRisePull;
    if (type == 2) speed = kYzSinkSpeed, pull = kYzSinkPull;
    put16(z + kYzSpeedY, speed);
    put16(z + kYzPullY, pull);
}

// The yoyo (while out and the body has health): drawn and tested where it
// was before this frame's motion, then moved and spun; then the body.
void YoyoZealant_Draw_body(uint8_t* z) {
    const int16_t bx = static_cast<int16_t>(pixels(z + kObjX) - s16(g_CameraX));
    const int16_t by = static_cast<int16_t>(pixels(z + kObjY) - s16(g_CameraY));
    if (yoyo(z, kYoyoOut) && s16(z + kObjHealth) > 0) {
        const int16_t sx = static_cast<int16_t>(bx + (s32(z + kYzOffsetX) >> 8));
        const int16_t sy = static_cast<int16_t>(by + (s32(z + kYzOffsetY) >> 8));
        put32(z + kYzOffsetX, s32(z + kYzOffsetX) + s16(z + kYzSpeedX));
        put32(z + kYzOffsetY, s32(z + kYzOffsetY) + s16(z + kYzSpeedY));
        put16(z + kYzSpeedX, m68k::add16(zn::load16(z + kYzSpeedX), zn::load16(z + kYzPullX)));
        put16(z + kYzSpeedY, m68k::add16(zn::load16(z + kYzSpeedY), zn::load16(z + kYzPullY)));
        put16(z + kYzSpinWait, s16(z + kYzSpinWait) - 1);
        if (s16(z + kYzSpinWait) <= 0) {
            zn::store16(z + kYzSpinWait, kYzSpinSteps);
            zn::store16(z + kYzSpin, static_cast<uint16_t>((zn::load16(z + kYzSpin) + 1) % kYzSpinFrames));
        }
        const uint16_t tile = sprite_def_tile(zn::load16(g_YoyoZealantSprDef2));
        uint16_t attribute = static_cast<uint16_t>((tile | kYoyoAttr) + kYoyoSpinTiles * zn::load16(z + kYzSpin));
        if (facing_left(z)) attribute = static_cast<uint16_t>(attribute + kSprMirror);
        if (sx > kSprCullLeft - ws_left_extent() && sx < kViewW + ws_right_extent() && sy >= kYoyoCullTop &&
            sy <= kYoyoCullBottom)
            direct_sprite(static_cast<uint16_t>(sy + kYoyoVdpOffset), kYoyoSize, attribute,
                          static_cast<uint16_t>(sx + kYoyoVdpOffset));
        YoyoBox b;
        b.left = static_cast<int16_t>(s16(g_CameraX) + kYoyoBoxInset + sx);
        b.right = static_cast<int16_t>(b.left + kYoyoBoxSize);
        b.top = static_cast<int16_t>(s16(g_CameraY) + kYoyoBoxInset + sy);
        b.bottom = static_cast<int16_t>(b.top + kYoyoBoxSize);
        b.cx = static_cast<int16_t>((b.left + b.right) >> 1);
        b.cy = static_cast<int16_t>((b.top + b.bottom) >> 1);
        hit_player(z, g_Player1, b);
        hit_player(z, g_Player2, b);
        YoyoZealant_HitExtraPlayers(z, b);
    }
    call_routine(parent_routine(kRomYoyoZealant, kClassDraw), z);
}

// --- States -----------------------------------------------------------------------------------

uint16_t YoyoZealant_Start_body(uint8_t* z) {
    idle_animation(z);
    put16(z + kObjCountdown, kYzFirstWatch);
    return next_state(z, YoyoZealant_Watch);
}

uint16_t YoyoZealant_Watch_body(uint8_t* z) {
    uint8_t* player = nearest_active(z);
    zn::store_addr32(z + kYzFaced, player);
    if (!player) return frame_changed(z);
    face(z, player);
    if (zn::load16(z + kObjCountdown) != 0) return frame_changed(z);
    first_listed_state(z, kYzCursor, 0);
    return 0;
}

uint16_t YoyoZealant_PauseStart_body(uint8_t* z) {
    put16(z + kObjCountdown, s16(z + kYzPause));
    return next_state(z, YoyoZealant_Pause);
}

uint16_t YoyoZealant_Pause_body(uint8_t* z) {
    uint8_t* player = nearest_active(z);
    zn::store_addr32(z + kYzFaced, player);
    idle_animation(z);
    if (!player) return frame_changed(z);
    face(z, player);
    if (zn::load16(z + kObjCountdown) != 0) return frame_changed(z);
    next_listed_state(z, kYzCursor, 0);
    return 0;
}

uint16_t YoyoZealant_WindUp0_body(uint8_t* z) { return wind_up(z, YoyoZealant_Release0_addr); }
uint16_t YoyoZealant_WindUp1_body(uint8_t* z) { return wind_up(z, YoyoZealant_Release1_addr); }
uint16_t YoyoZealant_WindUp2_body(uint8_t* z) { return wind_up(z, YoyoZealant_Release2_addr); }
uint16_t YoyoZealant_Release0_body(uint8_t* z) { return release(z, 0); }
uint16_t YoyoZealant_Release1_body(uint8_t* z) { return release(z, 1); }
uint16_t YoyoZealant_Release2_body(uint8_t* z) { return release(z, 2); }

// Caught: the catching frame, the yoyo's sound stopped and the body off
// the enemy body list again (nothing to remove when the throw found the
// node pool full).
uint16_t YoyoZealant_Catch_body(uint8_t* z) {
    if (!yoyo(z, kYoyoCaught)) return frame_changed(z);
    zn::and16(z + kYzFlags, static_cast<uint16_t>(~(kYoyoOut | kYoyoCaught)));
    show_frame(z, kYzCaughtFrame);
    Snd_StopSong(kYoyoSound);
    if (uint8_t* node = zn::load_ptr(z + kObjBodyNode)) Coll_HitListRemove(node, g_HitListEnemyBody);
    zn::store32(z + kObjBodyNode, 0);
    zn::or16(z + kObjKind, kKindNoBody);
    next_listed_state(z, kYzCursor, 0);
    return 0;
}

uint16_t YoyoZealant_Destroyed_body(uint8_t* z) {
    Snd_StopSong(kYoyoSound);
    Explosion_SpawnKindDelayed(box_a_centre_x(z), box_a_centre_y(z), 0, 0, 0);
    zn::store16(z + kYzFlags, 0);
    Debris_Burst1(z);
    return 0;
}
