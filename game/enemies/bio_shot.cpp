// BioShot: the small projectile of the BigBio part.  It flies straight (or
// on a curve when it has an acceleration) until its class says it has left
// the view, when it is simply expired, or until it reaches a solid
// foreground block, the map's edge or a player, when it explodes first.
#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bigbio_part_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/map.h"
#include "game/kit/scopes.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

using namespace kit;

uint32_t BioShot_Size_body() { return kBioShotBytes; }

// The parent's create, then still, the shot's frames on palette line 1, out
// of both hit lists (it tests the players itself), and its sound.
void BioShot_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* parent) {
    const uint32_t parent_class = zn::load32(zn::host(kRomBioShotParent));
    call_routine(zn::load32(zn::host(parent_class) + kClassCreate), obj, x, y, parent);
    stop_motion(obj);
    zn::store32(obj + kObjFrameTable, kRomBioShotFrames);
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | 1);
    zn::or16(obj + kObjKind, kKindNoBody);
    zn::or16(obj + kObjKind, kKindNoAttack);
    zn::store8(obj + kObjLayer, kBioShotLayer);
    sound(kBioShotSound);
}

// The player the shot touched is hurt by a bio shot, and the search ends.
uint8_t BioShot_HitPlayer_body(uint8_t* player, int16_t x, int16_t y) {
    ExtraPlayerScope scope(P34_PlayerOfObject(player));
    call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, int32_t{kBioShotKind},
                 int32_t{kBioShotDamage}, x, y);
    return 1;
}

// Outside the deactivation window round the camera?
uint8_t BioShot_OutOfView_body(uint8_t* obj) {
    const int16_t sx = static_cast<int16_t>(pixels(obj + kObjX) - s16(g_CameraX));
    const int16_t sy = static_cast<int16_t>(pixels(obj + kObjY) - s16(g_CameraY));
    return sx > s16(g_DeactWinRight) || sx < s16(g_DeactWinLeft) || sy > s16(g_DeactWinBottom) ||
           sy < s16(g_DeactWinTop);
}

void BioShot_Update_body(uint8_t* obj) {
    if (!answered(call_routine(class_routine(obj, kClassDeactivateTest), obj))) {
        motion_step(obj);
        if (zn::load8(g_TwoPlayerStep)) motion_step(obj);
        const int16_t px = pixels(obj + kObjX), py = pixels(obj + kObjY);
        if (!fg_map_stops(px, py)) {
            zn::RoutineCell hit = routine_cell(BioShot_HitPlayer);
            if (!Coll_PointInList(px, py, zn::load_ptr(g_HitListPlayerBody), &hit, 0, 0)) return;
        }
        Explosion_Spawn(s32(obj + kObjX), s32(obj + kObjY), (zn::load8(obj + kObjSpriteFlags) & kBioFront) ? 1 : 0);
    }
    call_routine(class_routine(obj, kClassExpire), obj);
}

// The spawner's speeds, and drawn in front or not.
void BioShot_SetMotion_body(uint8_t* obj, int16_t vx, int16_t vy, uint8_t front) {
    zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(vx));
    zn::store16(obj + kObjSpeedY, static_cast<uint16_t>(vy));
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags) & ~kBioFront;
    zn::store8(obj + kObjSpriteFlags, flags | (front ? kBioFront : 0));
}

// One 8 x 8 sprite once the art is in VRAM, with no view test; before that
// the sprite record uploads frame 0 and draws it.
void BioShot_Draw_body(uint8_t* obj) {
    const int16_t sx = static_cast<int16_t>(pixels(obj + kObjX) - s16(g_CameraX));
    const int16_t sy = static_cast<int16_t>(pixels(obj + kObjY) - s16(g_CameraY));
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags);
    if (flags & kFlagLoaded) {
        const uint16_t attribute = static_cast<uint16_t>(((flags & kBioFront) ? 0x8000 : 0) | ((flags & 3) << 13) |
                                                         zn::load16(obj + kObjTile));
        direct_sprite(static_cast<uint16_t>(sy + kBioShotSpriteY), 0, attribute,
                      static_cast<uint16_t>(sx + kBioShotSpriteX));
        return;
    }
    Spr_SetFrame(obj + kObjSprite, 0);
    Spr_Draw(obj + kObjSprite, sx, sy);
}
