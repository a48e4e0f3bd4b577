// The pickups: items lying in a stage that change the health of the first
// player who touches them.  A base class and seven kinds: 1, 3 and 5 help
// (+256, +768, full health), 2, 4 and 6 harm (drawn in palette line 3:
// -256, -768, cut to 768), 7 heals or harms by the frame counter.  The
// spawner drops a kind 1 where something was destroyed.  With three or four
// players every player in play can collect, inside that player's context.
#include "extensions/players34.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

// A kind's create: the base create through the kind's parent pointer, the
// harmful kinds in palette line 3, the kind's animation script and (for
// every kind but the first) its first frame.
void create_kind(uint32_t record, uint8_t* obj, int32_t x, int32_t y, uint8_t* placement, uint32_t script,
                 bool harmful, bool first_frame) {
    call_routine(parent_routine(record, kClassCreate), obj, x, y, placement);
    if (harmful) zn::or8(obj + kObjSpriteFlags, 3);
    zn::store32(obj + kObjScript, script);
    if (first_frame) zn::store8(obj + kObjFrame, zn::load8(zn::host(script) + kScriptFrame0));
}

// A kind's collect starts with the base collect through the kind's parent.
void collect_base(uint32_t record, uint8_t* obj, uint8_t* player) {
    call_routine(parent_routine(record, kClassCollect), obj, player);
}

// The collector's own health routine: amount x 256, kept within 1..2304.
void add_health(uint8_t* player, int8_t amount) {
    call_routine(class_routine(player, kClassCollect), player, uint32_t{0}, amount);
}


// The first player in number order that may collect the item at (X, Y):
// in play, its box A holding the point (edges included), its health 1 to
// 2303.
uint8_t* collector(int32_t px, int32_t py) {
    for (int n = 1; n <= opt_players; ++n) {
        uint8_t* player = P34_PlayerRecord(n);
        if (!player || !obj_in_play(player)) continue;
        const uint8_t* box = player + kObjBoxA;
        if (px < s16(box + kBoxLeft) || px > s16(box + kBoxRight) || py < s16(box + kBoxTop) ||
            py > s16(box + kBoxBottom))
            continue;
        const int16_t health = s16(player + kObjHealth);
        if (health < 1 || health >= kHealthMost) continue;
        return player;
    }
    return nullptr;
}

void animate(uint8_t* obj, uint32_t step) {
    const uint8_t* script = zn::load_ptr(obj + kObjScript);
    const uint32_t ticks = (zn::load16(obj + kObjScriptAccum) + step) & 0xFFFF;
    zn::store16(obj + kObjScriptAccum, ticks);
    if (static_cast<int16_t>(ticks) < s16(script + kScriptStep)) return;
    uint32_t entry = (zn::load16(obj + kObjScriptEntry) + 1) & 0xFFFF;
    if (entry == zn::load8(script + kScriptEntries)) {
        entry = 0;
        zn::store16(obj + kObjScriptEntry, 0);
        if (zn::load8(script + kScriptFlags) & kScriptOnce) {
            zn::store32(obj + kObjScript, 0);
            return;
        }
    }
    zn::store16(obj + kObjScriptEntry, entry);
    const uint32_t frame = zn::load8(script + kScriptFrame0 + 2 * entry);
    zn::store8(obj + kObjFrame, frame);
    if (frame == 0xFF || frame != zn::load8(obj + kObjLoadedFrame))
        zn::and8(obj + kObjSpriteFlags, ~kSprTilesLoaded & 0xFF);
    zn::store16(obj + kObjScriptAccum, 0);
}

}  // namespace

uint32_t PickupBase_Size_body() { return kPickupBytes; }

// The base create: the parent's create, at rest, off the attack and body
// lists, the pickup art in palette line 1 (in front when the player enemies
// aim at is), the placement's lifetime, no frame shown.
void PickupBase_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomPickupBase, kClassCreate), obj, x, y, placement);
    stop_motion(obj);
    zn::or16(obj + kObjKind, kKindNoAttack | kKindNoBody);
    zn::store32(obj + kObjFrameTable, kRomPickupFrames);
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | 1);
    const uint8_t* target = P34_TargetPlayer();
    if (target && (zn::load8(target + kObjSpriteFlags) & 4)) zn::or8(obj + kObjSpriteFlags, 4);
    zn::store16(obj + kPickupLifetime, placement ? zn::load16(placement + kPlaceLifetime) : 0);
    show_frame(obj, kNoIndex);
}

// A frame of an item: its lifetime, the view window, collection by the
// first player who touches it, then its animation.
void PickupBase_Update_body(uint8_t* obj) {
    const uint32_t step = frame_steps();
    if (zn::load16(obj + kPickupLifetime) != 0) {
        zn::store16(obj + kPickupLifetime, zn::load16(obj + kPickupLifetime) - step);
        if (s16(obj + kPickupLifetime) < 1) {
            call_routine(class_routine(obj, kClassExpire), obj);
            return;
        }
    }
    const int32_t x = static_cast<int32_t>(zn::load32(obj + kObjX)) >> 8;
    const int32_t y = static_cast<int32_t>(zn::load32(obj + kObjY)) >> 8;
    const auto sx = static_cast<int16_t>(x - s16(g_CameraX));
    const auto sy = static_cast<int16_t>(y - s16(g_CameraY));
    if (sx > s16(g_DeactWinRight) || sx < s16(g_DeactWinLeft) || sy > s16(g_DeactWinBottom) ||
        sy < s16(g_DeactWinTop)) {
        call_routine(class_routine(obj, kClassDeactivate), obj);
        if (!(zn::load16(obj + kObjStateWord) & kStateInPlay)) return;
    }
    if (uint8_t* player = collector(x, y)) {
        {
            ExtraPlayerScope scope(P34_PlayerOfObject(player));
            call_routine(class_routine(obj, kClassCollect), obj, player);
        }
        call_routine(class_routine(obj, kClassExpire), obj);
        Snd_PlaySong(kPickupSong);
        return;
    }
    if (zn::load32(obj + kObjScript) != 0) animate(obj, step);
}

void PickupBase_Collect_body(uint8_t*, uint8_t*) { zn::store8(g_HudDirty, 1); }

// Drops a kind 1 at (x, y) living `lifetime` frames (0: for ever), through
// the kind's spawn slot with a placement record on the stack.
uint8_t* PickupItem_Spawn_body(int32_t x, int32_t y, uint16_t lifetime) {
    StackRecord placement(kPickupPlacementBytes);
    uint8_t* p = placement.host();
    zn::store16(p + 2, static_cast<uint32_t>(x >> 8));
    zn::store16(p + 4, static_cast<uint32_t>(y >> 8));
    zn::store16(p + kPlaceLifetime, lifetime);
    for (uint32_t offset = 8; offset < kPickupPlacementBytes; offset += 2) zn::store16(p + offset, 0);
    return spawn_object(kRomPickupItem1, x, y, p);
}

uint32_t PickupItem1_Size_body() { return kPickupBytes; }
uint32_t PickupItem2_Size_body() { return kPickupBytes; }
uint32_t PickupItem3_Size_body() { return kPickupBytes; }
uint32_t PickupItem4_Size_body() { return kPickupBytes; }
uint32_t PickupItem5_Size_body() { return kPickupBytes; }
uint32_t PickupItem6_Size_body() { return kPickupBytes; }
uint32_t PickupItem7_Size_body() { return kPickupBytes; }

void PickupItem1_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_kind(kRomPickupItem1, obj, x, y, placement, kRomPickupScript12, false, false);
}
void PickupItem2_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_kind(kRomPickupItem2, obj, x, y, placement, kRomPickupScript12, true, true);
}
void PickupItem3_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_kind(kRomPickupItem3, obj, x, y, placement, kRomPickupScript34, false, true);
}
void PickupItem4_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_kind(kRomPickupItem4, obj, x, y, placement, kRomPickupScript34, true, true);
}
void PickupItem5_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_kind(kRomPickupItem5, obj, x, y, placement, kRomPickupScript56, false, true);
}
void PickupItem6_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_kind(kRomPickupItem6, obj, x, y, placement, kRomPickupScript56, true, true);
}
void PickupItem7_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_kind(kRomPickupItem7, obj, x, y, placement, kRomPickupScript7, false, true);
}

void PickupItem1_Collect_body(uint8_t* obj, uint8_t* player) {
    collect_base(kRomPickupItem1, obj, player);
    add_health(player, 1);
}
void PickupItem2_Collect_body(uint8_t* obj, uint8_t* player) {
    collect_base(kRomPickupItem2, obj, player);
    add_health(player, -1);
}
void PickupItem3_Collect_body(uint8_t* obj, uint8_t* player) {
    collect_base(kRomPickupItem3, obj, player);
    add_health(player, 3);
}
void PickupItem4_Collect_body(uint8_t* obj, uint8_t* player) {
    collect_base(kRomPickupItem4, obj, player);
    add_health(player, -3);
}
void PickupItem5_Collect_body(uint8_t* obj, uint8_t* player) {
    collect_base(kRomPickupItem5, obj, player);
    zn::store16(player + kObjHealth, static_cast<uint16_t>(kHealthMost));
}
void PickupItem6_Collect_body(uint8_t* obj, uint8_t* player) {
    const int16_t before = s16(player + kObjHealth);
    collect_base(kRomPickupItem6, obj, player);
    if (before > kHealthCut) zn::store16(player + kObjHealth, static_cast<uint16_t>(kHealthCut));
}
// Heals on frames whose counter has bit 1 set, hurts on the others.
void PickupItem7_Collect_body(uint8_t* obj, uint8_t* player) {
    collect_base(kRomPickupItem7, obj, player);
    add_health(player, (zn::load32(g_FrameCounter) & 2) ? 3 : -3);
}
