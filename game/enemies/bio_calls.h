// What the bio creatures' files share: field access in the 68000's widths,
// the step-list endings of the BabyBio family, the held flame, and the
// priority bit taken from the players.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/enemies/bio_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace bio {

inline int16_t s16(const uint8_t* p) { return static_cast<int16_t>(zn::load16(p)); }
inline int32_t s32(const uint8_t* p) { return static_cast<int32_t>(zn::load32(p)); }
inline void put16(uint8_t* p, int32_t v) { zn::store16(p, static_cast<uint16_t>(v)); }
inline void put32(uint8_t* p, int32_t v) { zn::store32(p, static_cast<uint32_t>(v)); }

// The routine in a slot of the parent of a cartridge class record.
inline uint32_t parent_routine(uint32_t record, uint32_t slot) {
    return zn::load32(zn::host(zn::load32(zn::host(record) + kClassParent)) + slot);
}

// The base position in whole pixels (the x and y of the steps).
inline int16_t base_x(const uint8_t* obj) { return static_cast<int16_t>(s32(obj + kBioBaseX) >> 8); }
inline int16_t base_y(const uint8_t* obj) { return static_cast<int16_t>(s32(obj + kBioBaseY) >> 8); }
inline bool facing_left(const uint8_t* obj) { return zn::load8(obj + kObjSpriteFlags) & kFacingLeft; }

// Speeds and accelerations of both axes 0.
inline void clear_speeds(uint8_t* obj) {
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) zn::store16(obj + field, 0);
}

// The size of the patrol speed (a word, so -32768 stays itself).
inline int16_t patrol_speed(const uint8_t* obj) {
    const int16_t v = s16(obj + kBioPatrolSpeed);
    return static_cast<int16_t>(v < 0 ? -v : v);
}

// The address of entry `index` of a step or state list.
inline uint32_t list_entry(uint32_t list, uint32_t index) { return list + kListEntries + kListEntryBytes * index; }

// The next listed step: the cursor's index moves on (0 again at the count,
// and always 0 for a count of 0 or less) and the state becomes that entry;
// without a list the default state +100.  Then the delay.
inline void next_step(uint8_t* obj, uint16_t delay) {
    const uint32_t list = zn::load32(obj + kBioStepList);
    if (list) {
        int16_t index = static_cast<int16_t>(zn::load16(obj + kBioStepIndex) + 1);
        if (index >= s16(zn::host(list))) index = 0;
        put16(obj + kBioStepIndex, index);
        zn::store32(obj + kObjStateRoutine, list_entry(list, static_cast<uint16_t>(index)));
    } else {
        zn::store32(obj + kObjStateRoutine, zn::load32(obj + kObjNormalRoutine));
    }
    zn::store16(obj + kObjStateDelay, delay);
}

// A state that runs again next frame.
inline void stay(uint8_t* obj, uint32_t self) {
    zn::store32(obj + kObjStateRoutine, self);
    zn::store16(obj + kObjStateDelay, 0);
}

// Another state from the next frame on.
inline void switch_to(uint8_t* obj, uint32_t state) { stay(obj, state); }

// The held flame expired through its class and let go.
inline void expire_flame(uint8_t* obj) {
    uint8_t* flame = zn::load_ptr(obj + kBioFlame);
    if (!flame) return;
    call_routine(class_routine(flame, kClassExpire), flame);
    zn::store32(obj + kBioFlame, 0);
}

// Shows a frame through the object's own class (255: nothing).
inline void show_frame(uint8_t* obj, uint8_t frame) {
    call_routine(class_routine(obj, kClassFrame), obj, uint32_t{frame});
}

// Bit 2 of the flag byte (drawn in front) as the first player in play has
// it: player 1, else player 2, else the first extra player, else player 1.
inline void copy_priority(uint8_t* flags, const uint8_t* player) {
    zn::store8(flags, (zn::load8(flags) & ~kPriority) | (zn::load8(player + kObjSpriteFlags) & kPriority));
}
inline void inherit_priority(uint8_t* obj) {
    uint8_t* flags = obj + kObjSpriteFlags;
    if (obj_in_play(g_Player1))
        copy_priority(flags, g_Player1);
    else if (obj_in_play(g_Player2))
        copy_priority(flags, g_Player2);
    else if (!P34_InheritPlayerBit(flags, 1))
        copy_priority(flags, g_Player1);
}

}  // namespace bio
