// The Hornet bullet: a small object of its own class that flies straight by
// the speeds its spawner gives it, touches the players whose body box holds
// its point through its class's attack routine, and is expired when it
// leaves the view, leaves the foreground map or enters a solid block.  It
// draws itself as one 8 x 8 hardware sprite.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/hornet_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/boxes.h"
#include "game/kit/map.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"

using namespace hornet;
using namespace kit;

namespace {

// A player in play, not recovering from a hit, whose body box holds the point.
bool holds(const uint8_t* player, int32_t px, int32_t py) {
    if (!obj_in_play(player) || zn::load16(player + kObjHitCooldown) != 0) return false;
    return box_holds(player, kObjBoxB, px, py);
}

// The drawn coordinate of an axis: the position less the script's drawing
// offset when the script's mode names that axis, relative to the camera.
int32_t drawn(const uint8_t* obj, uint32_t position, uint8_t mode, int16_t camera) {
    int32_t p = s32(obj + position);
    if (const uint8_t* script = zn::load_ptr(obj + kObjScript)) {
        if ((zn::load8(script + kScriptFlags) & kScriptModeMask) == mode) p -= s16(obj + kObjScriptOffset);
    }
    return (p >> 8) - camera;
}

}  // namespace

uint32_t HornetBullet_Size_body() { return kHornetBulletBytes; }
void HornetBullet_Nop_body() {}
void HornetBullet_LevelEnd_body() { HornetBullet_Nop(); }

void HornetBullet_LevelInit_body() {
    HornetBullet_Nop();
    zn::store16(g_HornetBulletSprDef, Spr_LoadDef(zn::host(kRomHornetBulletArt), kBulletArtPalette));
}

// Still, with the bullet art on palette line 1; whoever spawns it sets its
// speeds afterwards.
void HornetBullet_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomHornetBullet, kClassCreate), obj, x, y, record);
    stop_motion(obj);
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(zn::load16(g_HornetBulletSprDef)));
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~kPalette) | kBulletArtPalette);
    zn::store8(obj + kObjAttackB, 1);
    zn::or16(obj + kObjKind, kKindBullet);
    copy_player_priority(obj + kObjSpriteFlags);
}

// In place of the engine's update: out of view it is expired; otherwise it
// flies a step (two with the two-step frames) and, while it is over open
// map, touches every player holding its point (none during a scene exit);
// off the map or in a solid block it is expired.
void HornetBullet_Update_body(uint8_t* obj) {
    if (answered(call_routine(class_routine(obj, kClassDeactivateTest), obj))) {
        call_routine(class_routine(obj, kClassExpire), obj);
        return;
    }
    for (int i = frame_steps(); i > 0; --i) {
        put32(obj + kObjX, s32(obj + kObjX) + s16(obj + kObjSpeedX));
        put32(obj + kObjY, s32(obj + kObjY) + s16(obj + kObjSpeedY));
    }
    const int32_t px = s32(obj + kObjX) >> 8, py = s32(obj + kObjY) >> 8;
    if (fg_map_stops(px, py)) {
        call_routine(class_routine(obj, kClassExpire), obj);
        return;
    }
    if (zn::load16(g_SceneExitTimer) != 0) return;
    for (int n = 1; n <= opt_players; ++n) {
        uint8_t* player = P34_PlayerRecord(n);
        if (!holds(player, px, py)) continue;
        ExtraPlayerScope scope(P34_PlayerOfObject(player));
        call_routine(class_routine(obj, kClassHit), obj, player, static_cast<int8_t>(zn::load8(obj + kObjAttackB)),
                     static_cast<int8_t>(zn::load8(obj + kObjAttackA)), static_cast<int16_t>(px),
                     static_cast<int16_t>(py));
    }
}

// One 8 x 8 sprite, mirrored while it flies left, drawn up to the edges of
// the view (the widened ones with the 16:9 view).
void HornetBullet_Draw_body(uint8_t* obj) {
    const int32_t sx = drawn(obj, kObjX, kScriptModeX, s16(g_CameraX));
    const int32_t sy = drawn(obj, kObjY, kScriptModeY, s16(g_CameraY));
    if (!(-ws_left_extent() - kBulletSize < sx && sx < ws_right_extent() + kViewWidth)) return;
    if (sy < kViewTop || sy > kViewBottom) return;
    const uint16_t attr = s16(obj + kObjSpeedX) < 0 ? kBulletAttrMirrored : kBulletAttr;
    direct_sprite(static_cast<uint16_t>(sy + 128), 0, static_cast<uint16_t>(zn::load16(obj + kObjTile) | attr),
                  static_cast<uint16_t>(sx + 128));
}
