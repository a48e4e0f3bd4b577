// The launcher: a fixed object that cannot be hurt and fires two shots on
// a timer, one each way (frame 0 for a while, frame 1 for a while, fire).
// The shots are not objects: up to four live in the launcher's record, and
// its draw routine moves them, tests them against the players, the map and
// the view, turns a hit into an explosion and draws each live shot as one
// 8 x 8 hardware sprite.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/map.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/thornwild/thornwild_hazards_data.h"
#include "game/thornwild/thornwild_pools_data.h"
#include "game/thornwild/thornwild_pools_routines.h"

using namespace kit;
using namespace thornwild;

namespace {

uint8_t* shot_at(uint8_t* launcher, uint32_t i) { return launcher + kLauncherShots + kShotBytes * i; }

// Whether any player is hit by a shot at the point: players 1 and 2, then
// the extra players, each inside its own context; the first hit ends it.
bool hits_a_player(int16_t px, int16_t py, int16_t kind) {
    return first_player_where([&](uint8_t* player) { return Launcher_ShotHitsPlayer(player, px, py, kind) != 0; });
}

// One live shot's frame: its moves, then the players, the map and the
// view; a shot that hits or is stopped explodes where it is.
void run_shot(uint8_t* shot, int steps, uint16_t attribute) {
    for (int i = 0; i < steps; ++i) put32(shot + kShotX, u32(shot + kShotX) + static_cast<uint32_t>(s16(shot + kShotSpeed)));
    const int16_t px = pixels(shot + kShotX), py = pixels(shot + kShotY);
    const int16_t kind = s16(shot + kShotSpeed) < 1 ? kShotHitLeft : kShotHitRight;
    if (!hits_a_player(px, py, kind) && !fg_map_stops(px, py)) {
        const auto l = static_cast<int16_t>(px - s16(g_CameraX));
        if (static_cast<uint16_t>(l + kShotKeepLeft) > kShotKeepSpan) {
            put32(shot + kShotX, 0);  // far from the view: gone without a trace
            return;
        }
        const auto sy = static_cast<int16_t>(py - s16(g_CameraY));
        if (l > -kViewLeftReach - ws_left_extent() && l < ws_right_extent() + kViewWidthPx && sy >= kShotTopLimit &&
            sy <= kShotBottomLimit)
            direct_sprite(static_cast<uint16_t>(sy + kSpriteOffset), 0, attribute,
                          static_cast<uint16_t>(l + kSpriteOffset));
        return;
    }
    Explosion_Spawn(s32(shot + kShotX), s32(shot + kShotY), 0);
    put32(shot + kShotX, 0);
}

}  // namespace

uint32_t Launcher_Size_body() { return kLauncherBytes; }
void Launcher_Nop1_body(uint32_t) {}
void Launcher_Nop2_body(uint32_t) {}

void Launcher_ClearShots_body(uint8_t* launcher) {
    for (uint32_t i = 0; i < kLauncherShotSlots; ++i) put32(shot_at(launcher, i) + kShotX, 0);
}

// The first free slot takes a shot 10 px to the side it travels (a speed
// of 0 or less counts as left) and 16 px up; with none free, nothing.
void Launcher_AddShot_body(uint8_t* launcher, int16_t speed) {
    for (uint32_t i = 0; i < kLauncherShotSlots; ++i) {
        uint8_t* shot = shot_at(launcher, i);
        if (u32(shot + kShotX) != 0) continue;
        put32(shot + kShotX, s32(launcher + kObjX) + (speed > 0 ? kShotSideOffset : -kShotSideOffset));
        put32(shot + kShotY, s32(launcher + kObjY) - kShotRise);
        put16(shot + kShotSpeed, speed);
        return;
    }
}

uint16_t Launcher_Start_body(uint8_t* launcher) { return next_state(launcher, Launcher_Rest); }

uint16_t Launcher_Rest_body(uint8_t* launcher) {
    show_frame(launcher, 0);
    return next_state(launcher, Launcher_Open, u8(launcher + kLauncherRestFrames));
}

uint16_t Launcher_Open_body(uint8_t* launcher) {
    show_frame(launcher, 1);
    return next_state(launcher, Launcher_Fire, u8(launcher + kLauncherOpenFrames));
}

uint16_t Launcher_Fire_body(uint8_t* launcher) {
    const int16_t speed = s16(launcher + kLauncherShotSpeed);
    Launcher_AddShot(launcher, speed);
    Launcher_AddShot(launcher, static_cast<int16_t>(-speed));
    sound(kLauncherFireSound);
    return next_state(launcher, Launcher_Rest);
}

void Launcher_LevelInit_body(uint32_t) {
    Launcher_Nop1(0);
    zn::store16(g_LauncherSprDef, Spr_LoadDef(zn::host(kRomLauncherArt), kLauncherArtPalette));
    zn::store16(g_LauncherShotSprDef, Spr_LoadDef(zn::host(kRomLauncherShotArt), kLauncherShotArtPalette));
}

// A player in play, not in hurt recovery, whose box B holds the point
// (edges included) is hurt by the shot.
uint8_t Launcher_ShotHitsPlayer_body(uint8_t* player, int16_t x, int16_t y, int16_t kind) {
    if (!obj_in_play(player) || u16(player + kObjHitCooldown) != 0) return 0;
    if (!box_holds(player, kObjBoxB, x, y)) return 0;
    call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, kind, kShotDamage, x, y);
    return 1;
}

// The launcher's own picture, then its shots in slot order.
void Launcher_Draw_body(uint8_t* launcher) {
    call_routine(parent_routine(kRomLauncherClass, kClassDraw), launcher);
    const uint16_t attribute =
        sprite_def_tile(u16(g_LauncherShotSprDef)) | kShotAttribute;
    const int steps = (zn::load8(g_TwoPlayerStep) || zn::load8(g_FrameTick)) ? 2 : 1;
    for (uint32_t i = 0; i < kLauncherShotSlots; ++i) {
        uint8_t* shot = shot_at(launcher, i);
        if (u32(shot + kShotX) != 0) run_shot(shot, steps, attribute);
    }
}

void Launcher_Create_body(uint8_t* launcher, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomLauncherClass, kClassCreate), launcher, x, y, placement);
    zn::or16(launcher + kObjKind, kLauncherKind);
    put8(launcher + kObjAttackB, kLauncherDamage);
    Obj_SetSpriteDef(launcher, static_cast<uint8_t>(u16(g_LauncherSprDef)));
    put8(launcher + kLauncherRestFrames, placement_word_or(placement, kPlaceLauncherRest, kLauncherDefaultRest));
    put8(launcher + kLauncherOpenFrames, placement_word_or(placement, kPlaceLauncherOpen, kLauncherDefaultOpen));
    put16(launcher + kLauncherShotSpeed, placement_word_or(placement, kPlaceLauncherSpeed, kLauncherDefaultSpeed));
    Launcher_ClearShots(launcher);
    zn::store_fn32(launcher + kObjNormalRoutine, Launcher_Start);
    set_state(launcher, Launcher_Start);
}
