// BioFlame: the jet of flame a BabyBio breathes and holds.  It follows its
// owner at a mirrored offset, runs three puffs out 96 px the way it faces,
// hurts every player whose body box crosses that line at its height, and
// draws the puffs as three one-tile hardware sprites.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/bio_calls.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/object_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"

using namespace bio;
using namespace kit;

namespace {

constexpr int16_t kPuffStart[3] = {0, 10, 20};

// A player is hit when it is in play, not recovering from a hit, and its
// body box reaches the line from a to a + 96 at height y (ends included).
void burn(uint8_t* flame, uint8_t* player, int32_t a, int32_t y, int16_t fifth) {
    if (!obj_in_play(player) || zn::load16(player + kObjHitCooldown) != 0) return;
    if (!box_meets(player, kObjBoxB, a, y, a + kFlameReach, y)) return;
    call_routine(class_routine(flame, kClassHit), flame, player, static_cast<int8_t>(zn::load8(flame + kObjAttackA)),
                 static_cast<int8_t>(zn::load8(flame + kObjAttackB)), fifth, static_cast<int16_t>(y));
}


}  // namespace

uint32_t BioFlame_Size_body() { return kBioFlameBytes; }
void BioFlame_Nop_body(uint8_t*) {}

// At the placement (or at x, y), with the flame art, no owner yet and the
// puffs at 0, 10 and 20.
void BioFlame_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBioFlame, kClassCreate), obj, x, y, placement);
    if (placement) {
        zn::store16(obj + kObjStartX, zn::load16(placement + kPlaceX));
        zn::store16(obj + kObjStartY, zn::load16(placement + kPlaceY));
    } else {
        put16(obj + kObjStartX, x >> 8);
        put16(obj + kObjStartY, y >> 8);
    }
    put32(obj + kObjX, s16(obj + kObjStartX) * 256);
    put32(obj + kObjY, s16(obj + kObjStartY) * 256);
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(zn::load16(g_BioFlameSprDef)));
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | 1);
    zn::or16(obj + kObjKind, kKindNoAttack | kKindNoBody | kKindNoMapCollision);
    copy_player_priority(obj + kObjSpriteFlags);
    stop_motion(obj);
    zn::store16(obj + kFlameOffsetX, 0);
    zn::store16(obj + kFlameOffsetY, 0);
    zn::store32(obj + kFlameOwner, 0);
    for (uint32_t i = 0; i < 3; ++i) put16(obj + kFlamePuffs + 2 * i, kPuffStart[i]);
}

void BioFlame_Update_body(uint8_t* obj) {
    // The puffs run out 19 px a frame and start again past 96 px.
    const bool left = facing_left(obj);
    const int32_t x = s32(obj + kObjX) >> 8;
    for (uint32_t i = 0; i < 3; ++i) {
        uint8_t* puff = obj + kFlamePuffs + 2 * i;
        int16_t o = static_cast<int16_t>(s16(puff) + (left ? -kFlamePuffStep : kFlamePuffStep));
        if (left && o < -kFlameReach) o = static_cast<int16_t>(-kPuffStart[i]);
        if (!left && o > kFlameReach) o = kPuffStart[i];
        put16(puff, o);
    }
    const int32_t a = left ? x - kFlameReach : x;
    // Held at the owner's mouth.
    if (const uint8_t* owner = zn::load_ptr(obj + kFlameOwner)) {
        const int32_t dx = s16(obj + kFlameOffsetX) * 256;
        put32(obj + kObjX, s32(owner + kObjX) + (left ? -dx : dx));
        put32(obj + kObjY, s32(owner + kObjY) + s16(obj + kFlameOffsetY) * 256);
    }
    const int32_t y = s32(obj + kObjY) >> 8;
    burn(obj, g_Player1, a, y, 0);
    burn(obj, g_Player2, a, y, pixel_x(g_Player2));
    for (int n = 3; n <= opt_players; ++n) {
        ExtraPlayerScope scope(n);
        if (!scope.entered()) continue;
        uint8_t* player = P34_PlayerRecord(n);
        burn(obj, player, a, y, pixel_x(player));
    }
}

// Three one-tile sprites, the far puffs on the next tiles and a pixel lower.
void BioFlame_Draw_body(uint8_t* obj) {
    const int32_t u = (s32(obj + kObjX) >> 8) - s16(g_CameraX) - 4;
    const int32_t v = (s32(obj + kObjY) >> 8) - s16(g_CameraY) - 8;
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags);
    uint16_t attribute = static_cast<uint16_t>(((flags & 3) << 13) | ((zn::load16(obj + kObjTile) + zn::load8(obj + kObjFrame)) & 0xFFFF));
    if (flags & kPriority) attribute |= 0x8000;
    for (uint32_t i = 0; i < 3; ++i) {
        const int16_t o = s16(obj + kFlamePuffs + 2 * i);
        const int32_t s = o + u;
        const int32_t size = o < 0 ? -o : o;
        const int32_t k = size > 87 ? 2 : size > 72 ? 1 : 0;
        if (!(-32 - ws_left_extent() < s && s < ws_right_extent() + 320)) continue;
        const int32_t row = k / 2 + v + 31;
        if (row < 0 || row > 254) continue;
        direct_sprite(static_cast<uint16_t>(v + k / 2 + 128), 0, static_cast<uint16_t>(attribute + k),
                      static_cast<uint16_t>(s + 128));
    }
}
