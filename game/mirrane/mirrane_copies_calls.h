// What the Mirrane copies' files share beyond the module kit: the copies'
// tables read by their word offsets and the state lists they start.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/mirrane/mirrane_copies_data.h"
#include "game/mirrane/mirrane_copies_routines.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace copies {

using namespace kit;

// The thing an entry of a copy's own table (+168) names: the table plus
// the signed word offset the entry holds.
inline uint32_t own_entry(const uint8_t* copy, uint32_t entry) {
    const uint32_t table = u32(copy + kCopyOwnTable);
    return table + static_cast<uint32_t>(int32_t{s16(zn::host(table + entry))});
}

// The thing an entry of the character's animation table (+172) names.
inline uint8_t* anim_entry(const uint8_t* copy, uint32_t entry) {
    const uint32_t table = u32(copy + kCopyAnimTable);
    return zn::host(table + static_cast<uint32_t>(int32_t{s16(zn::host(table + entry))}));
}

// The copy's idle animation (own table +4), unless it already runs.
inline void show_idle(uint8_t* copy) { Obj_SetAnimIfNew(copy, zn::host(own_entry(copy, kOwnIdleAnim))); }

// A state list started on a cursor (index 0, the list), its first entry the
// state from the next frame on.
inline void start_list(uint8_t* obj, uint32_t cursor, uint32_t list) {
    Obj_StartScript(obj + cursor, zn::host(list));
    first_listed_state(obj, cursor);
}

// The copy's next listed state after `delay` frames: the step every copy
// state ends with; answers what a state routine then answers.
inline uint16_t move_on(uint8_t* copy, uint16_t delay = 0) {
    next_listed_state(copy, kCopyCursor, delay);
    return frame_changed(copy);
}

// Leaves the enemy body hit list: the node at +132 goes.
inline void leave_body_list(uint8_t* copy) {
    Coll_HitListRemove(zn::load_ptr(copy + kObjBodyNode), g_HitListEnemyBody);
    put32(copy + kObjBodyNode, 0);
}

// The ball companion (+156), null when the copy has none.
inline uint8_t* companion(const uint8_t* copy) { return zn::load_ptr(copy + kCopyCompanion); }

// Ends the ball companion, if the copy has one.
inline void expire_companion(uint8_t* copy) {
    if (uint8_t* balls = companion(copy)) {
        call_slot(balls, kClassExpire);
        put32(copy + kCopyCompanion, 0);
    }
}

// The stage's particle pool.
inline uint8_t* particle_pool() { return zn::load_ptr(kA5ParticlePool1); }

}  // namespace copies
