// The small object classes' fixture: the effect pools' fixture (objects,
// timers, draw list, hit lists, the sound driver's song log, A7) with an
// object table, a 16 x 12 block foreground map (all passable) and a
// background map of the same size, and a root class whose slots are
// fixture routines.  The root's per-frame routine is a small stand-in for
// the engine's object update: the class's move routine, the countdown +110
// lowered by the step, the state routine when +108 is 0, then box A put
// round the position (16 pixels wide, 16 high, its bottom at y).
#pragma once

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "game/enemies/containers_data.h"
#include "game/enemies/containers_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "tests/effects/effects_fixture.h"

namespace ct {

using et::fixture;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

inline constexpr uint32_t kRoot = 0x250000;
inline constexpr uint32_t kFgBlocks = 0xFF7000;
inline constexpr uint32_t kFgRows = 0xFF7400;
inline constexpr uint32_t kBgBlocks = 0xFF7800;
inline constexpr uint32_t kBgRows = 0xFF7C00;
inline constexpr int32_t kMapW = 16, kMapH = 12;

// The root class's routines, and fixture routines the tests put in other
// classes' slots.
inline constexpr uint32_t kRootCreate = fixture(1), kRootHurt = fixture(2), kRootUpdate = fixture(3),
                          kRootMove = fixture(4), kExpire = fixture(5), kShowFrame = fixture(6), kDraw = fixture(7);

class SmallObjectTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        for (const auto& [blocks, rows, w, h, map, table] :
             {std::tuple{kFgBlocks, kFgRows, g_FgMapW, g_FgMapH, g_FgBlockMap, g_FgRowTable},
              std::tuple{kBgBlocks, kBgRows, g_BgMapW, g_BgMapH, g_BgBlockMap, g_BgRowTable}}) {
            et::set16(w, kMapW);
            et::set16(h, kMapH);
            et::set32(map, blocks);
            et::set32(table, rows);
            for (int r = 0; r < kMapH; ++r) et::set16(rows + 2 * r, static_cast<uint32_t>(kMapW * r));
        }
    }

    // The root class's routines, then the test's own (added before), made
    // part of the routine tables; the root class record; the object table.
    void install() {
        fx.add(kRootCreate, 4,
               [](const zt::RoutineCall& c) {
                   uint8_t* obj = c.ptr(0);
                   et::set16(obj + kObjStateWord, 0x9000);
                   et::set32(obj + kObjX, c.args[1]);
                   et::set32(obj + kObjY, c.args[2]);
                   et::set16(obj + kObjStartX, static_cast<uint32_t>(c.value(1) >> 8));
                   et::set16(obj + kObjStartY, static_cast<uint32_t>(c.value(2) >> 8));
                   return 0u;
               })
            .add(kRootHurt, 6)
            .add(kRootUpdate, 1,
                 [](const zt::RoutineCall& c) {
                     engine_frame(c.ptr(0));
                     return 0u;
                 })
            .add(kRootMove, 2)
            .add(kExpire, 1)
            .add(kShowFrame, 2)
            .add(kDraw, 1);
        fx.install();
        zt::ClassRecord()
            .slot(kClassCreate, kRootCreate)
            .slot(kClassTakeDamage, kRootHurt)
            .slot(kClassUpdate, kRootUpdate)
            .slot(kClassMotion, kRootMove)
            .place(kRoot);
        zt::object_table(8);
    }

    // A frame of the object as the engine's update runs it (see above).
    static void engine_frame(uint8_t* obj) {
        const int step = u8(g_TwoPlayerStep) ? 2 : 1;
        if (!(u16(obj + kObjKind) & kKindNoMotion))
            call_routine(class_routine(obj, kClassMotion), obj, static_cast<uint16_t>(step));
        if (s16(obj + kObjCountdown) > 0)
            et::set16(obj + kObjCountdown, static_cast<uint32_t>(std::max(0, s16(obj + kObjCountdown) - step)));
        if (s16(obj + kObjStateDelay) <= 0) call_routine(u32(obj + kObjStateRoutine), obj);
        box_round(obj);
    }
    static void box_round(uint8_t* obj) {
        const int32_t x = px(obj), y = py(obj);
        et::set16(obj + kObjBoxA + kBoxTop, static_cast<uint32_t>(y - 16));
        et::set16(obj + kObjBoxA + kBoxLeft, static_cast<uint32_t>(x - 8));
        et::set16(obj + kObjBoxA + kBoxBottom, static_cast<uint32_t>(y));
        et::set16(obj + kObjBoxA + kBoxRight, static_cast<uint32_t>(x + 8));
    }

    // A block of a map made solid (bit 14).
    static void solid(int32_t column, int32_t row, uint32_t blocks = kFgBlocks) {
        et::set16(blocks + 2 * static_cast<uint32_t>(kMapW * row + column), 0x4000);
    }

    // The state routine an object would run next.
    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }

    size_t calls(uint32_t routine) const { return fx.calls_to(routine).size(); }
};

}  // namespace ct
