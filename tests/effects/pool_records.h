// The level's spawn records as the pools of the enemy modules use them (the
// sentries' mine pool, the Thornwild spore mines): a pool element takes a
// record without an object slot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace ek {

// Spawn record i of the level's placements.
inline uint8_t* spawn_record(uint32_t i) { return zn::load_ptr(g_SpawnRecs) + kSpawnRecordBytes * i; }

// After a pool of `records` - 1 elements filled up from the first `records`
// spawn records: every record but one is held by an element (marked as
// having its object, with no object index: an element takes no object
// slot), and one stays pending to be offered again.  Returns that record's
// index, -1 (with a failure) when none is pending.
inline int pending_record_of_full_pool(uint32_t records) {
    int pending = -1;
    for (uint32_t i = 0; i < records; ++i) {
        const uint8_t flags = zn::load8(spawn_record(i) + kSpawnFlags);
        if (flags & kSpawnPending) {
            EXPECT_EQ(pending, -1) << "a second pending record: " << i;
            pending = static_cast<int>(i);
        } else {
            EXPECT_EQ(flags, kSpawnHasObject) << i;
            EXPECT_EQ(zn::load8(spawn_record(i) + kSpawnObject), kNoIndex) << i;
        }
    }
    EXPECT_NE(pending, -1) << "the full pool leaves one record pending";
    return pending;
}

}  // namespace ek
