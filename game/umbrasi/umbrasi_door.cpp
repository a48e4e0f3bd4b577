// The shutter door of Umbrasi A1.  It hangs hidden at its rest height until
// the nearest player comes within 130 px in x; then it drops with a sound
// until its bottom is 125 px below the rest height and blocks the way, its
// boxes and its type-28 segment stretching over the moving shutter, and a
// segment hook pushing a mover that touches it two pixels away from its
// middle.  Four points of damage break it into 16 fragments that fly off
// and fall; 90 frames later, once nobody stands in its spot, it snaps back
// whole to the rest height.  It writes its sprites straight into the
// hardware sprite list.
#include <cstdlib>

#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/collision_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segments.h"
#include "game/kit/sprite_defs.h"
#include "game/players/player_routines.h"
#include "game/umbrasi/umbrasi_objects_data.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "runner/options/options.h"
#include "runtime/zarn2_globals.h"

using namespace kit;
using namespace umbrasi_objects;

namespace {

int16_t home_x(const uint8_t* door) { return s16(door + kObjStartX); }
int16_t rest_y(const uint8_t* door) { return s16(door + kDoorRestY); }

uint8_t* own_segment(const uint8_t* door) { return segment(u8(door + kObjOwnSegment)); }

// One piece into the hardware sprite list, when it is on the (16:9) screen.
void put_piece(int32_t sx, int32_t sy, uint8_t size, uint16_t tile) {
    if (!(-kPieceWidth - ws_left_extent() < sx && sx < kViewWidth + ws_right_extent())) return;
    if (!(0 <= sy + 31 && sy + 31 <= 254)) return;
    direct_sprite(static_cast<uint16_t>(sy + kScreenOffset), size, tile, static_cast<uint16_t>(sx + kScreenOffset));
}

// The door's rectangle while it moves: home x - 5 ... + 37, rest height to
// its bottom, for box A, box B and its segment.
void follow_shutter(uint8_t* door) {
    const int16_t top = rest_y(door), bottom = pixels(door + kObjY);
    const int16_t left = static_cast<int16_t>(home_x(door) + kDoorLeft);
    const int16_t right = static_cast<int16_t>(home_x(door) + kDoorRight);
    for (uint32_t box : {kObjBoxA, kObjBoxB}) {
        put16(door + box + kBoxTop, top);
        put16(door + box + kBoxLeft, left);
        put16(door + box + kBoxBottom, bottom);
        put16(door + box + kBoxRight, right);
    }
    uint8_t* seg = own_segment(door);
    put16(seg + kSegX1, left);
    put16(seg + kSegY1, top);
    put16(seg + kSegX2, right);
    put16(seg + kSegY2, bottom);
}

}  // namespace

uint32_t UmbrasiDoor_Size_body() { return kDoorBytes; }
void UmbrasiDoor_Nop_body(uint32_t) {}
void UmbrasiDoor_Nop2_body(uint8_t*) {}

// Level start of the class: the art, the fragment buffer and the hook of
// segment type 28.  All doors share the one buffer (the cartridge's
// placements keep the doors far enough apart that two never break at once).
void UmbrasiDoor_LevelInit_body(uint32_t index) {
    Rand_Seed(kDoorSeed);
    UmbrasiDoor_Nop(index);
    put16(g_UmbrasiDoorSprDef, Spr_LoadDef(zn::host(kRomDoorArt), 0));
    // An exhausted heap ends the program in Heap_Alloc itself.
    zn::store_addr32(g_UmbrasiDoorBuf, Heap_Alloc(kFragBufBytes, kDoorBufTag));
    zn::store_fn32(g_SegTypeHooks + 4 * kDoorSegType, UmbrasiDoor_SegHook);
}

void UmbrasiDoor_Init_body(uint8_t* door, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomDoorClass, kClassCreate), door, x, y, record);
    const int16_t rest = placement_word(record, kPlaceY);
    put16(door + kDoorRestY, rest);
    put32(door + kObjY, static_cast<uint32_t>(int32_t{rest}) << 8);
    zn::or16(door + kObjKind, kDoorKind);
    zn::or16(door + kObjStateWord, kDoorStateBits);
    const uint8_t def = static_cast<uint8_t>(u16(g_UmbrasiDoorSprDef));
    Obj_SetSpriteDef(door, def);
    put16(door + kDoorTile, sprite_def_tile(def));
    zn::store8(door + kObjAttackB, kDoorContactDamage);
    put16(door + kObjHealth, kDoorHealth);
    zn::store8(door + kObjLayer, 0);
    zn::store32(door + kObjFrameTable, kRomDoorArt);
    zn::copy32(door + kDoorBuf, g_UmbrasiDoorBuf);
    put16(door + kDoorFragCount, kDoorFragments);
    zn::store32(door + kDoorHitBy, 0);
    put16(door + kDoorRearmDelay, kDoorRearmFrames);
    zn::store8(door + kDoorLook, kLookHidden);
    zn::store8(door + kDoorFollow, 0);
    zn::store8(door + kDoorSpare, 0);
    set_state(door, UmbrasiDoor_StateReset);
}

// --- States -------------------------------------------------------------------------------------

uint16_t UmbrasiDoor_StateReset_body(uint8_t* door) {
    put32(door + kObjY, static_cast<uint32_t>(int32_t{rest_y(door)}) << 8);
    zn::and16(door + kObjKind, static_cast<uint16_t>(~kDoorTriggered));
    next_state(door, UmbrasiDoor_StateWait);
    return 0;
}

// The nearest player within 130 px in x (129 triggers, 130 does not).
uint16_t UmbrasiDoor_StateWait_body(uint8_t* door) {
    const uint8_t* player = Player_Nearest(door);
    if (std::abs(s32(player + kObjX) - s32(door + kObjX)) < kDoorTrigger) {
        zn::or16(door + kObjKind, kDoorTriggered);
        next_state(door, UmbrasiDoor_StateStartDrop);
    }
    return 0;
}

uint16_t UmbrasiDoor_StateStartDrop_body(uint8_t* door) {
    sound(kDoorDropSound);
    zn::and16(door + kObjKind, static_cast<uint16_t>(~kDoorStill));
    zn::store_addr32(door + kObjBodyNode, Coll_HitListAdd(door, g_HitListEnemyBody));
    zn::and8(own_segment(door) + kSegFlags, static_cast<uint8_t>(~kSegExcluded));
    zn::store8(door + kDoorLook, kLookWhole);
    put16(door + kObjSpeedY, kDoorDropSpeed);
    put16(door + kObjAccelY, 0);
    zn::store8(door + kDoorFollow, 1);
    next_state(door, UmbrasiDoor_StateDrop);
    return 0;
}

// Stops on the first check with the bottom more than 125 px below the rest
// height (exactly 125 is not enough).
uint16_t UmbrasiDoor_StateDrop_body(uint8_t* door) {
    if (s32(door + kObjY) - (int32_t{rest_y(door)} << 8) > kDoorDropDepth) {
        zn::or16(door + kObjKind, kDoorStill);
        next_state(door, UmbrasiDoor_StateClosed);
    }
    return 0;
}

// Held until a hit clears the state timer.
uint16_t UmbrasiDoor_StateClosed_body(uint8_t* door) {
    zn::store8(door + kDoorFollow, 0);
    put16(door + kObjStateDelay, kDoorHold);
    return 0;
}

// The fragments fly away from the side of the last hit.
uint16_t UmbrasiDoor_StateBreak_body(uint8_t* door) {
    const uint8_t* attacker = zn::load_ptr(door + kDoorHitBy);
    const uint16_t mirror = s32(attacker + kObjX) > s32(door + kObjX) ? 1 : 0;
    sound(kDoorBreakSound);
    zn::or16(door + kObjKind, kDoorStill);
    Coll_HitListRemove(zn::load_ptr(door + kObjBodyNode), g_HitListEnemyBody);
    zn::store32(door + kObjBodyNode, 0);
    zn::or8(own_segment(door) + kSegFlags, kSegExcluded);
    UmbrasiDoor_InitFragments(zn::load_ptr(door + kDoorBuf), u16(door + kDoorFragCount),
                              int32_t{s16(door + kDoorFragX)} << 8, int32_t{s16(door + kDoorFragY)} << 8, mirror);
    next_state(door, UmbrasiDoor_StateBroken);
    return 0;
}

uint16_t UmbrasiDoor_StateBroken_body(uint8_t* door) {
    const uint16_t delay = u16(door + kDoorRearmDelay);
    if (delay == 0) {
        call_slot(door, kClassExpire);
        return 0;
    }
    next_state(door, UmbrasiDoor_StateRearm, delay);
    return 0;
}

// Re-arms once every player is clear of the door's spot, checking again
// every 10 frames; players 3 and 4 are asked inside their contexts.
uint16_t UmbrasiDoor_StateRearm_body(uint8_t* door) {
    bool clear = UmbrasiDoor_PlayerClear(door, g_Player1) && UmbrasiDoor_PlayerClear(door, g_Player2);
    for (int32_t n = 3; clear && n <= opt_players; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        clear = UmbrasiDoor_PlayerClear(door, P34_PlayerRecord(n)) != 0;
    }
    if (!clear) {
        put16(door + kObjStateDelay, kDoorRecheck);
        return 0;
    }
    put16(door + kObjHealth, kDoorHealth);
    put16(door + kObjHitCooldown, 0);
    next_state(door, UmbrasiDoor_StateReset);
    return 0;
}

// A player out of play never holds the re-arm; one who climbs anywhere
// does, and so does one less than 20 px in x and 1 px in y from the door.
uint16_t UmbrasiDoor_PlayerClear_body(uint8_t* door, uint8_t* player) {
    if (!obj_in_play(player)) return 1;
    if (Player_ClimbMode(player)) return 0;
    if (std::abs(s32(player + kObjX) - s32(door + kObjX)) >= kDoorClearX) return 1;
    if (std::abs(s32(player + kObjY) - s32(door + kObjY)) >= kDoorClearY) return 1;
    return 0;
}

// Only the door, the attacker and the damage's low byte count.
void UmbrasiDoor_Hurt_body(uint8_t* door, uint8_t* attacker, int8_t, int8_t damage, int16_t, int16_t) {
    put16(door + kObjStateDelay, 0);
    put16(door + kObjHitCooldown, kDoorHitTimer);
    zn::store_addr32(door + kDoorHitBy, attacker);
    put16(door + kDoorFragX, home_x(door) + kDoorFragOffsetX);
    put16(door + kDoorFragY, (int32_t{pixels(door + kObjY)} + rest_y(door)) >> 1);
    put16(door + kObjHealth, s16(door + kObjHealth) - damage);
    if (s16(door + kObjHealth) > 0) {
        zn::store8(door + kDoorLook, kLookDamaged);
        return;
    }
    put16(door + kObjHealth, kDoorHealth);
    zn::store8(door + kDoorLook, kLookBroken);
    put16(door + kObjHitCooldown, kDoorBreakTimer);
    set_state(door, UmbrasiDoor_StateBreak);
}

// --- Fragments ----------------------------------------------------------------------------------

// Each value from its own random number r (0 ... 4095).
void UmbrasiDoor_InitFragments_body(uint8_t* records, uint16_t count, int32_t x, int32_t y, uint16_t mirror) {
    for (uint32_t n = 0; n < count; ++n) {
        uint8_t* f = records + kFragBytes * n;
        put32(f + kFragX, x + 2 * (int32_t{Rand_Next()} - 2096));
        put32(f + kFragY, y + 4 * int32_t{Rand_Next()} - 8384);
        put16(f + kFragSpeedX, ((int32_t{Rand_Next()} - 1896) >> 2) + 600);
        put16(f + kFragSpeedY, ((int32_t{Rand_Next()} - 1896) >> 4) - 1700);
        put16(f + kFragAccelX, ((int32_t{Rand_Next()} - 1896) >> 10) - 10);
        put16(f + kFragAccelY, ((int32_t{Rand_Next()} - 1896) >> 8) + 70);
        if (mirror) {
            put16(f + kFragSpeedX, -s16(f + kFragSpeedX));
            put16(f + kFragAccelX, -s16(f + kFragAccelX));
        }
    }
}

// Each fragment turns through 8 frames of 4 tiles, two frames each, out of
// step with its neighbours; every fragment moves, drawn or not.
void UmbrasiDoor_DrawFragments_body(uint8_t* records, uint16_t count, uint16_t tile) {
    uint8_t* f = records;
    for (uint32_t k = count; k >= 1; --k, f += kFragBytes) {
        const int32_t sx = pixels(f + kFragX) - s16(g_CameraX), sy = pixels(f + kFragY) - s16(g_CameraY);
        const uint32_t turn = ((k + u32(g_FrameCounter)) >> 1) & 28;
        put_piece(sx, sy, kSize16x16, static_cast<uint16_t>(tile + kTileFragments + turn));
        put32(f + kFragX, u32(f + kFragX) + static_cast<uint32_t>(int32_t{s16(f + kFragSpeedX)}));
        put32(f + kFragY, u32(f + kFragY) + static_cast<uint32_t>(int32_t{s16(f + kFragSpeedY)}));
        put16(f + kFragSpeedX, s16(f + kFragSpeedX) + s16(f + kFragAccelX));
        put16(f + kFragSpeedY, s16(f + kFragSpeedY) + s16(f + kFragAccelY));
    }
}

// --- Drawing ------------------------------------------------------------------------------------

// From the bottom up: a 32 x 32 piece for every 32 px of drop, a 32 x 16
// piece for a remainder of 16 or more, then the top.
void UmbrasiDoor_DrawShutter_body(uint8_t* door) {
    const int32_t sx = pixels(door + kObjX) - s16(g_CameraX);
    int32_t cursor = pixels(door + kObjY) - s16(g_CameraY);
    const int32_t drop = pixels(door + kObjY) - rest_y(door);
    const uint16_t t = u16(door + kDoorTile);
    const bool damaged = u8(door + kDoorLook) == kLookDamaged;
    const uint16_t block = static_cast<uint16_t>(t + (damaged ? kTileBlockDamaged : kTileBlock));
    const uint16_t top = static_cast<uint16_t>(t + (damaged ? kTileTopDamaged : kTileTop));
    if (drop >= kPieceWidth) {
        for (int32_t n = drop >> 5; n > 0; --n) {
            cursor -= 32;
            put_piece(sx, cursor, kSize32x32, block);
        }
    }
    if ((drop & 31) >= 16) {
        cursor -= 16;
        put_piece(sx, cursor, kSize32x16, top);
    }
    cursor -= 16;
    put_piece(sx, cursor, kSize32x16, top);
}

void UmbrasiDoor_Draw_body(uint8_t* door) {
    if (u8(door + kDoorFollow)) follow_shutter(door);
    switch (u8(door + kDoorLook)) {
    case kLookWhole:
    case kLookDamaged:
        UmbrasiDoor_DrawShutter(door);
        break;
    case kLookBroken:
        UmbrasiDoor_DrawFragments(zn::load_ptr(door + kDoorBuf), u16(door + kDoorFragCount), u16(door + kDoorTile));
        break;
    default:
        break;
    }
}

// --- Segment hook and windows -------------------------------------------------------------------

// Event 3 (the mover's test): 1 when the mover's box A misses the door's
// segment, else 2 with a push of 2 px away from the door's middle.
uint16_t UmbrasiDoor_SegHook_body(uint16_t event, uint8_t* seg, uint8_t* obj, uint8_t* reply) {
    if (event != kHookTest) return 0;
    const int16_t x1 = s16(seg + kSegX1), y1 = s16(seg + kSegY1), x2 = s16(seg + kSegX2), y2 = s16(seg + kSegY2);
    const uint8_t* a = obj + kObjBoxA;
    if (s16(a + kBoxLeft) > x2 || s16(a + kBoxRight) < x1 || s16(a + kBoxTop) > y2 || s16(a + kBoxBottom) < y1)
        return 1;
    const int8_t d = pixels(obj + kObjX) >= ((int32_t{x1} + x2) >> 1) ? kDoorPush : -kDoorPush;
    zn::store8(reply + kReplyPushX, static_cast<uint8_t>(d));
    zn::store8(reply + kReplyZeroX, 0);
    zn::store8(reply + kReplyPushY, static_cast<uint8_t>(d));
    zn::store8(reply + kReplyZeroY, 0);
    return 2;
}

uint8_t UmbrasiDoor_InStartWindow_body(uint8_t* door) {
    const int32_t x = home_x(door) - s16(g_CameraX);
    const int32_t y = rest_y(door) - s16(g_CameraY) + kWindowYOffset;
    return -32 <= x && x <= 352 && -32 <= y && y <= 256 ? 1 : 0;
}

// A triggered door stays in play until it re-arms.
uint8_t UmbrasiDoor_OutOfWindow_body(uint8_t* door) {
    if (u16(door + kObjKind) & kDoorTriggered) return 0;
    const int32_t x = home_x(door) - s16(g_CameraX);
    const int32_t y = rest_y(door) - s16(g_CameraY) + kWindowYOffset;
    return x < -64 || x > 384 || y < -64 || y > 288 ? 1 : 0;
}
