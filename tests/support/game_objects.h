// Game objects for tests: fixture routines that class slots, timers, draw
// nodes and hooks can name, class records in the ROM image, the level's
// object table and objects in its slots, animation scripts and the hit
// data of frames.
//
//   zt::FixtureRoutines fx;
//   fx.add(0x3F0000, 4)                                  // a create routine
//     .add(0x3F0010, 1, [](const zt::RoutineCall&) { return 1; });  // a test
//   fx.install();                                        // with the game's routines
//   zt::ClassRecord().slot(kClassCreate, 0x3F0000).slot(kClassActivateTest, 0x3F0010).place(0x200000);
//   zt::object_table(8);                                 // Obj_InitTable on a fresh heap
//   zt::GameObject{.cls = 0x200000, .x = 100, .y = 50}.place(zt::object_slot(2));
//   fx.calls_to(0x3F0000);                               // what the routine was given
//
// The slot offsets are those of game/engine/object_data.h (kClassCreate,
// kClassUpdate, ...); the object fields likewise (kObjX, kObjHealth, ...).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "tests/support/routine_harness.h"

namespace zt {

// One call of a fixture routine: its address and its arguments as the
// 68000 longs the caller passed (a game pointer as its game address).
struct RoutineCall {
    uint32_t routine;
    std::vector<uint32_t> args;
    uint8_t* ptr(size_t i) const;  // argument i as a host pointer into game memory
    int32_t value(size_t i) const { return static_cast<int32_t>(args.at(i)); }
};

// Fixture routines at addresses the test chooses, each with a parameter
// count; every call is recorded in order and answered (D0) by the
// routine's handler, 0 without one.  install() makes them part of the
// routine tables with every game routine; at most 64 routines.
class FixtureRoutines {
public:
    using Handler = std::function<uint32_t(const RoutineCall&)>;

    FixtureRoutines();
    ~FixtureRoutines();
    FixtureRoutines(const FixtureRoutines&) = delete;
    FixtureRoutines& operator=(const FixtureRoutines&) = delete;

    FixtureRoutines& add(uint32_t address, uint32_t params, Handler handler = {});
    // A routine that always answers `result`.
    FixtureRoutines& answer(uint32_t address, uint32_t params, uint32_t result);
    // The game's routines (with the given thunk overrides) and these.
    void install(std::initializer_list<ThunkOverride> overrides = {});
    // These as a module, for a fixture that installs the game's routines
    // itself (et::RunLoopTest::use_routines); they answer from then on.
    const zn::RoutineModule* module();

    const std::vector<RoutineCall>& calls() const { return calls_; }
    std::vector<RoutineCall> calls_to(uint32_t address) const;
    // The addresses called, in order.
    std::vector<uint32_t> order() const;
    void clear() { calls_.clear(); }

    static uint32_t dispatch(size_t index, const void* records);

private:
    struct Routine {
        uint32_t address, params;
        Handler handler;
    };
    std::vector<Routine> routines_;
    std::vector<RoutineCall> calls_;
    std::vector<zn::RoutineRow> rows_;
    zn::RoutineModule module_{};
};

// A class record in the ROM image: its parent record (+2) and routine
// values in its slots; every other byte 0.
class ClassRecord {
public:
    ClassRecord& parent(uint32_t record);
    ClassRecord& slot(uint32_t offset, uint32_t routine);
    uint32_t place(uint32_t address) const;  // returns the address

private:
    uint32_t parent_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> slots_;
};

// The level's object table for `ordinary` objects, made by the game's own
// Obj_InitTable on a heap started afresh at $FF0000 (g_ObjCount is then
// ordinary + 2), and an entry of it.
void object_table(uint16_t ordinary);
uint8_t* object_slot(uint32_t index);

// An object's fields, written over a slot (its own index +21 and the fields
// not named here are left as they are).  Positions in whole pixels; boxes
// as top, left, bottom, right.
struct GameObject {
    uint32_t cls = 0;
    uint16_t state = 0x9000;  // in play, airborne
    uint16_t kind = 0;
    int32_t x = 0, y = 0;
    int16_t speed_x = 0, speed_y = 0;
    int16_t accel_x = 0, accel_y = 0;
    int16_t health = 1;
    uint16_t cooldown = 0;
    uint8_t layer = 127;
    uint8_t parent = 255, first_child = 255, next = 255, prev = 255;
    uint8_t sprite_flags = 0, frame = 255;
    uint32_t frame_table = 0;
    uint32_t script = 0;
    uint32_t timer = 0;
    std::array<int16_t, 4> box_a = {0, 0, 0, 0};
    std::array<int16_t, 4> box_b = {0, 0, -1, -1};
    void place(uint8_t* object) const;
};

// An animation script (ROM): flags, the step length, then its entries.
struct AnimEntry {
    uint8_t flags = 0;  // bit 5 sound, bits 7 and 6 flip toggles
    uint8_t number = 0; // frame, or song of a sound entry
    static AnimEntry frame(uint8_t frame, uint8_t flags = 0) { return {flags, frame}; }
    static AnimEntry sound(uint8_t song) { return {0x20, song}; }
};
struct AnimScript {
    uint8_t flags = 0;
    int16_t step = 0;
    std::vector<AnimEntry> entries = {};
    uint32_t place(uint32_t address) const;  // the ROM image or game memory; returns the address
};

// A frame's hit data as the words of a sprite_art.h SpriteFrame's word
// list (which ends it with the 0 word that ends a point list): points
// (dx, dy), a block of points that count only when the attacker's byte
// +62 + which (0-3) equals `value`, or one box (set the frame's hit_box).
struct HitPoint {
    int8_t dx, dy;
};
std::vector<uint16_t> hit_points(std::initializer_list<HitPoint> points);
std::vector<uint16_t> hit_block(uint8_t which, uint8_t value, std::initializer_list<HitPoint> points);
std::vector<uint16_t> hit_box(int8_t x1, int8_t y1, int8_t x2, int8_t y2);
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b);

}  // namespace zt
