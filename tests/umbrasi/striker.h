// A fixture class for the Umbrasi stage tests: its placed object strikes
// foreground blocks at given level frames through the tile hook the stage
// installed for the block's class, as the players' attacks reach it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/game_objects.h"
#include "tests/support/world_kit.h"

namespace umbrasi_test {

struct Strike {
    uint16_t level_frame;
    int16_t column, row;
};

inline uint16_t fg_entry(int column, int row) { return static_cast<uint16_t>(zn::load16(map_entry_place(kFgSet, column, row))); }

class Striker {
public:
    static constexpr uint32_t kCreate = 0x3F0000, kState = 0x3F0010, kClass = 0x25F100;

    // Adds the class's routines to `fx` (before its module is installed).
    explicit Striker(zt::FixtureRoutines& fx) {
        fx.add(kCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            zn::store32(o + kObjStateRoutine, kState);
            zn::store16(o + kObjKind, kKindNoAttack | kKindAlwaysInPlay);
            return 0u;
        });
        fx.add(kState, 1, [this](const zt::RoutineCall&) {
            for (const Strike& s : strikes)
                if (zn::load16(g_LevelFrame) == s.level_frame) strike(s.column, s.row);
            return 0u;
        });
    }
    // The block at (column, row) struck: the tile hook of its class, if any.
    static void strike(int16_t column, int16_t row) {
        const uint32_t hook = zn::load32(g_TileHooks + 4 * ((fg_entry(column, row) & kEntryClass) >> 11));
        if (hook) call_routine(hook, static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    }
    // The class record, for a stage's class list.
    static uint32_t place() {
        wk::level_class_record(kCreate).slot(6, ObjBase_Size_addr).place(kClass);
        return kClass;
    }

    std::vector<Strike> strikes;
};

}  // namespace umbrasi_test
