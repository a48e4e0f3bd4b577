// What the creatures of the Thornwild A4 arena share: the forms take their
// health through the arena's shared record, release the next form at
// their own place, join and leave the enemy hit lists, keep to their
// arena's sides, and the first two load their colours into palette line 3.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/thornwild_a3a4_data.h"

namespace thornwild {

inline constexpr int16_t kFormHurtTime = 20;        // a released form cannot be hit this long
inline constexpr uint32_t kFormShared = 140;         // long: the shared record's game address
inline constexpr uint32_t kPaletteLine3 = 96;        // byte offset of line 3 in g_PalBase
inline constexpr uint32_t kPaletteLineColours = 16;

// The health handed over through the shared record: its byte +2 becomes
// `health`, the form keeps the record's address and reads the byte back.
inline void take_shared_health(uint8_t* form, uint8_t health) {
    uint8_t* shared = zn::load_ptr(kA4SharedRecord);
    kit::put8(shared + kA4SharedHealth, health);
    zn::copy32(form + kFormShared, kA4SharedRecord);
    kit::put16(form + kObjHealth, kit::u8(shared + kA4SharedHealth));
}

// The next form made through its class's spawn slot at this one's place,
// facing left when this one does and unhittable for a moment; null when no
// object slot was free (then no next form follows).
inline uint8_t* release_next_form(const uint8_t* from, uint32_t next_class) {
    uint8_t* next = kit::spawn_object(next_class, kit::s32(from + kObjX), kit::s32(from + kObjY));
    if (!next) return nullptr;
    if (kit::facing_left(from)) kit::face_left(next);
    kit::put16(next + kObjHitCooldown, kFormHurtTime);
    return next;
}

// Into the enemy body and attack lists: kind bit 1 cleared and the body
// node (+132) added, then bit 0 and the attack node (+128) (a node is 0
// when the node pool is empty).
inline void join_enemy_hit_lists(uint8_t* obj) {
    zn::and16(obj + kObjKind, static_cast<uint16_t>(~kKindNoBody));
    zn::store_addr32(obj + kObjBodyNode, Coll_HitListAdd(obj, g_HitListEnemyBody));
    zn::and16(obj + kObjKind, static_cast<uint16_t>(~kKindNoAttack));
    zn::store_addr32(obj + kObjAttackNode, Coll_HitListAdd(obj, g_HitListEnemyAtk));
}

// Out of both for good: the body node, then the attack node removed and
// cleared, then kind bits 0 and 1 set so that nothing adds it again.
inline void leave_enemy_hit_lists(uint8_t* obj) {
    Coll_HitListRemove(zn::load_ptr(obj + kObjBodyNode), g_HitListEnemyBody);
    zn::store32(obj + kObjBodyNode, 0);
    Coll_HitListRemove(zn::load_ptr(obj + kObjAttackNode), g_HitListEnemyAtk);
    zn::store32(obj + kObjAttackNode, 0);
    zn::or16(obj + kObjKind, kKindNoAttack);
    zn::or16(obj + kObjKind, kKindNoBody);
}

// x held within [left, right] (whole pixels): past a side the creature is
// put on it and its horizontal motion stops.
inline void keep_x_within(uint8_t* obj, int16_t left, int16_t right) {
    const int16_t x = kit::pixels(obj + kObjX);
    if (x >= left && x <= right) return;
    zn::store32(obj + kObjX, static_cast<uint32_t>(int32_t{x < left ? left : right} * 256));
    kit::stop_motion_x(obj);
}

// The 16 colours of a cartridge table into palette line 3.
inline void load_line3_colours(uint32_t table) {
    const uint8_t* from = zn::host(table);
    for (uint32_t i = 0; i < kPaletteLineColours; ++i) zn::copy16(g_PalBase + kPaletteLine3 + 2 * i, from + 2 * i);
}

}  // namespace thornwild
