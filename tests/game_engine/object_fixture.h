// The object tests' fixture: the sprite tests' fixture (the sprite tables
// in the ROM image, two players, the main list, the dropped sprites
// counted), the timers, draw list and hit lists as a level load leaves
// them, and fixture routines (installed by each test after it has added its
// own) at addresses of the fixture's range.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "runtime/mem_helpers.h"
#include "tests/game_engine/sprite_fixture.h"
#include "tests/support/game_objects.h"

namespace et {

// Fixture routine n's address.
constexpr uint32_t fixture(uint32_t n) { return 0x3F0000 + 0x10 * n; }
// Class records and other cartridge data of the tests.
inline constexpr uint32_t kClassA = 0x200000;
inline constexpr uint32_t kClassB = 0x200200;
inline constexpr uint32_t kFrameTable = 0x210000;
inline constexpr uint32_t kScript = 0x220000;

class ObjectTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        Timer_InitAll();
        Draw_InitList();
        Coll_InitHitLists();
    }

    static uint8_t* slot(uint32_t index) { return zt::object_slot(index); }
    // An object's 24.8 position in whole pixels.
    static int32_t px(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjX)) >> 8; }
    static int32_t py(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjY)) >> 8; }
    // A routine cell holding a routine value.
    static zn::RoutineCell cell(uint32_t routine) {
        zn::RoutineCell c;
        zn::store32(c.bytes, routine);
        return c;
    }

    zt::FixtureRoutines fx;
};

}  // namespace et
