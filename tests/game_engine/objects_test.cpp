// The object table and the root class: building the table, finding free
// slots, spawning through the class record, the root create routine, the
// health routine and fall, deleting, removing and counting.
#include <gtest/gtest.h>

#include <set>

#include "game/engine/object_routines.h"
#include "tests/game_engine/object_fixture.h"

namespace {

using et::kClassA;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kActivateTest = et::fixture(0);
constexpr uint32_t kActivate = et::fixture(1);
constexpr uint32_t kUpdate = et::fixture(2);
constexpr uint32_t kDeleteHook = et::fixture(3);
constexpr uint32_t kDeactivate = et::fixture(4);

class ObjectTable : public et::ObjectTest {};

// With n slots the free slots are entries 2 to n + 1, each once; nothing
// after them is looked at, not even the extra players' free records.
TEST_F(ObjectTable, FindFreeHandsOutEachOrdinarySlotOnce) {
    for (int players : {2, 3}) {
        SCOPED_TRACE(players);
        opt_players = players;
        et::set8(0xFE0A05, 0x77);
        zt::object_table(3);
        EXPECT_EQ(u16(g_ObjCount), 5u);
        std::set<uint8_t*> found;
        for (int i = 0; i < 4; ++i) {
            uint8_t* obj = Obj_FindFree();
            if (!obj) break;
            found.insert(obj);
            EXPECT_EQ(u8(obj + kObjIndex), 2u + i);
            et::set16(obj + kObjStateWord, 0xC000);
        }
        EXPECT_EQ(found.size(), 3u);
        EXPECT_EQ(found, (std::set<uint8_t*>{slot(2), slot(3), slot(4)}));
        EXPECT_EQ(slot(0), g_Player1.host());
        EXPECT_EQ(slot(1), g_Player2.host());
        EXPECT_EQ(slot(3) - slot(2), 194);
        if (players == 3) {
            EXPECT_EQ(slot(5), zn::host(0xFE0000));
            EXPECT_EQ(slot(6), zn::host(0xFE0100));
            EXPECT_EQ(u16(0xFE0288), 5u);
            EXPECT_EQ(u16(0xFE028A), 6u);
            EXPECT_EQ(u8(0xFE0A05), 0u);  // the owner bytes are cleared
        }
    }
}

// The count of a class covers the entries up to g_ObjCount - 1, players
// included, objects in use only (bit 15), and not the extra players.
TEST_F(ObjectTable, CountOfClassSkipsTheExtraPlayers) {
    opt_players = 4;
    zt::object_table(2);
    for (uint32_t i : {0u, 2u, 3u, 4u, 5u}) et::set32(slot(i) + kObjClass, kClassA);
    et::set16(slot(0) + kObjStateWord, 0x8000);
    et::set16(slot(2) + kObjStateWord, 0xC000);
    et::set16(slot(3) + kObjStateWord, 0x4000);  // not in use
    et::set16(slot(4) + kObjStateWord, 0x8000);  // player 3
    et::set16(slot(5) + kObjStateWord, 0x8000);  // player 4
    EXPECT_EQ(Obj_CountOfClass(zn::host(kClassA)), 2u);
}

// A class's spawn: create (the root's), then the activation test, whose
// result counts by its low byte; only a passing test brings the object
// into play.  The spawn takes five arguments, the first not read.
TEST_F(ObjectTable, SpawnCreatesAndActivatesThroughTheClass) {
    struct Case {
        uint32_t answer;
        bool activated;
    };
    uint32_t answer = 0;
    fx.add(kActivateTest, 1, [&](const zt::RoutineCall&) { return answer; }).add(kActivate, 1).add(kUpdate, 2);
    fx.install();
    zt::ClassRecord()
        .slot(kClassCreate, ObjBase_Create_addr)
        .slot(kClassActivateTest, kActivateTest)
        .slot(kClassActivate, kActivate)
        .slot(kClassUpdate, kUpdate)
        .place(kClassA);
    for (const Case c : {Case{0x0100, false}, Case{0x0001, true}}) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        zt::object_table(4);
        Timer_InitAll();
        // Through the class's spawn slot, as a spawn record calls it.
        et::rom_put_words(kClassA + kClassSpawn, {0x0015, 0xDA38});
        const zn::ArgRecord args[] = {zn::arg_value(0xDEADBEEFu), zn::arg_value(kClassA), zn::arg_value(100 << 8),
                                      zn::arg_value(-20 << 8), zn::arg_value(0x123456u)};
        const uint32_t obj = call_native(u32(kClassA + kClassSpawn), args, 5);
        ASSERT_EQ(zn::host(obj), slot(2));
        EXPECT_EQ(u32(slot(2) + kObjClass), kClassA);
        EXPECT_EQ(px(slot(2)), 100);
        EXPECT_EQ(py(slot(2)), -20);
        ASSERT_EQ(fx.calls_to(kActivateTest).size(), 1u);
        EXPECT_EQ(fx.calls_to(kActivateTest)[0].args[0], obj);
        EXPECT_EQ(fx.calls_to(kActivate).size(), c.activated ? 1u : 0u);
        // The fixture's activation leaves the object as created, its timer held.
        EXPECT_EQ(u16(slot(2) + kObjStateWord), 0xD000u);
        uint8_t* timer = zn::load_ptr(slot(2) + kObjTimer);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(s16(timer + kTimerState), -2);
        fx.clear();
    }
}

// Every field the root create routine sets, with the class's update as the
// object's timer routine (period 1, the object as argument, flag 1).
TEST_F(ObjectTable, RootCreateSetsTheDefaults) {
    fx.add(kUpdate, 2);
    fx.install();
    zt::ClassRecord().slot(kClassUpdate, kUpdate).place(kClassA);
    uint8_t* obj = zn::host(0xFF8000);
    for (uint32_t i = 0; i < 194; ++i) et::set8(obj + i, 0xAA);
    et::set32(obj + kObjClass, kClassA);
    ObjBase_Create(obj, 0x12345, -0x300, 0xFF9000);
    struct Field {
        uint32_t offset, width, value;
    };
    for (const Field f : {Field{8, 4, 0x12345}, {16, 2, 0x123}, {12, 4, 0xFFFFFD00}, {18, 2, 0xFFFD},
                          {76, 2, 0xFFFD}, {78, 2, 0x123}, {80, 2, 0xFFFD}, {82, 2, 0x123},
                          {84, 2, 0}, {86, 2, 0}, {88, 2, 0xFFFF}, {90, 2, 0xFFFF},
                          {4, 2, 0xD000}, {6, 2, 0}, {20, 1, 255}, {22, 2, 0}, {24, 2, 0}, {26, 2, 0},
                          {28, 2, 0}, {30, 2, 0}, {32, 2, 100}, {34, 2, 0x380}, {36, 2, 0x1000},
                          {38, 2, 0}, {40, 2, 0}, {42, 4, 0x15DE14}, {46, 1, 0}, {47, 1, 0}, {48, 4, 0},
                          {52, 2, 0xFFFF}, {56, 1, 255}, {57, 1, 0}, {58, 1, 255}, {59, 1, 255},
                          {60, 1, 255}, {61, 1, 255}, {62, 4, 0}, {66, 1, 127}, {67, 1, 0}, {68, 4, 0},
                          {72, 2, 0}, {74, 2, 0}, {92, 4, 0}, {96, 4, 0x15DAD8}, {100, 4, 0},
                          {104, 2, 1}, {106, 2, 0}, {108, 2, 0}, {110, 2, 0}, {112, 1, 1}, {113, 1, 4},
                          {118, 4, 0}, {122, 1, 255}, {123, 1, 255}, {128, 4, 0}, {132, 4, 0},
                          {136, 2, 0xFFFF}, {138, 1, 0}}) {
        SCOPED_TRACE(f.offset);
        const uint32_t v = f.width == 1 ? u8(obj + f.offset) : f.width == 2 ? u16(obj + f.offset) : u32(obj + f.offset);
        EXPECT_EQ(v, f.value);
    }
    // Untouched: the class's own fields.
    EXPECT_EQ(u16(obj + 114), 0xAAAAu);
    EXPECT_EQ(u8(obj + 139), 0xAAu);
    uint8_t* timer = zn::load_ptr(obj + kObjTimer);
    EXPECT_EQ(u32(timer + kTimerRoutine), kUpdate);
    EXPECT_EQ(u16(timer + kTimerPeriod), 1u);
    EXPECT_EQ(u32(timer + kTimerArgument), 0xFF8000u);
    EXPECT_EQ(u8(timer + kTimerFlag), 1u);
    EXPECT_EQ(s16(timer + kTimerState), -2);
}

// With health left the normal state routine comes back; without, the
// object lets go of its parent and falls, dying.
TEST_F(ObjectTable, CheckHealthRestoresOrStartsTheFall) {
    struct Case {
        int16_t health;
        bool falls;
    };
    for (const Case c : {Case{1, false}, Case{0, true}, Case{-3, true}}) {
        SCOPED_TRACE(c.health);
        zt::object_table(4);
        zt::GameObject{.state = 0x8008, .accel_x = 7, .health = c.health, .parent = 0, .first_child = 3}.place(slot(2));
        zt::GameObject{.parent = 2}.place(slot(3));  // the object's own child: it keeps it
        zt::GameObject{.first_child = 2}.place(slot(0));
        et::set32(slot(2) + kObjStateRoutine, 0x111111);
        et::set32(slot(2) + kObjNormalRoutine, 0x222222);
        const uint16_t result = ObjBase_CheckHealth(slot(2));
        if (!c.falls) {
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(u32(slot(2) + kObjStateRoutine), 0x222222u);
            EXPECT_EQ(u16(slot(2) + kObjKind), 0u);
            EXPECT_EQ(u8(slot(2) + kObjParent), 0u);
            continue;
        }
        EXPECT_EQ(result, 8u);
        EXPECT_EQ(u32(slot(2) + kObjStateRoutine), ObjBase_Fall_addr);
        EXPECT_EQ(s16(slot(2) + kObjHealth), 0);
        EXPECT_EQ(u16(slot(2) + kObjKind), 0x80u);
        EXPECT_EQ(u16(slot(2) + kObjAccelX), 0u);
        EXPECT_EQ(u16(slot(2) + kObjAccelY), 100u);
        EXPECT_EQ(u8(slot(2) + kObjParent), 255u);
        EXPECT_EQ(u8(slot(0) + kObjFirstChild), 255u);
        EXPECT_EQ(u8(slot(2) + kObjFirstChild), 3u);
    }
}

// The fall: positions move by the speeds, the speeds by the accelerations.
TEST_F(ObjectTable, FallMovesUnderGravity) {
    zt::object_table(2);
    zt::GameObject{.state = 0x9000, .x = 50, .y = 60, .speed_x = -0x180, .speed_y = 0x200, .accel_x = 4,
                   .accel_y = 100}
        .place(slot(2));
    EXPECT_EQ(ObjBase_Fall(slot(2)), 0u);
    EXPECT_EQ(u32(slot(2) + kObjX), (50u << 8) - 0x180);
    EXPECT_EQ(u32(slot(2) + kObjY), (60u << 8) + 0x200);
    EXPECT_EQ(s16(slot(2) + kObjSpeedX), -0x180 + 4);
    EXPECT_EQ(s16(slot(2) + kObjSpeedY), 0x200 + 100);
    EXPECT_EQ(u32(slot(2) + kObjStateRoutine), ObjBase_Fall_addr);
}

// Deleting and removing free the slot and the timer and release the spawn
// record for good: flag bit 1 clear, no object, bit 0 (pending) as it was.
TEST_F(ObjectTable, DeleteAndRemoveReleaseTheSpawnRecord) {
    fx.add(kDeleteHook, 1, [](const zt::RoutineCall& c) {
          EXPECT_EQ(u16(c.ptr(0) + kObjStateWord), 0x8000u);  // the hook sees the object first
          return 0u;
      })
        .add(kDeactivate, 1);
    fx.install();
    et::rom_put_words(0x1F49EC, {0x003F, 0x0030});
    zt::ClassRecord().slot(kClassDeactivate, kDeactivate).place(kClassA);
    for (const bool remove : {false, true}) {
        for (const uint8_t flags : {0x03, 0x02}) {
            SCOPED_TRACE(testing::Message() << remove << " " << int{flags});
            zt::object_table(4);
            Timer_InitAll();
            et::set32(g_SpawnRecs, 0xFF9000);
            et::set8(0xFF9000 + 3 * 14 + 4, flags);
            et::set8(0xFF9000 + 3 * 14 + 5, 2);
            zn::RoutineCell none = cell(0);
            uint8_t* timer = Timer_Add(&none, 1, slot(2), 0);
            zt::GameObject{.cls = kClassA, .state = 0x8000, .timer = zn::addr(timer)}.place(slot(2));
            et::set8(slot(2) + kObjSpawnRecord, 3);
            fx.clear();
            if (remove)
                Obj_Remove(slot(2));
            else
                Obj_Delete(slot(2));
            EXPECT_EQ(u8(0xFF9000 + 3 * 14 + 4), flags & 1u);
            EXPECT_EQ(u8(0xFF9000 + 3 * 14 + 5), 255u);
            EXPECT_EQ(u16(slot(2) + kObjStateWord), 0u);
            EXPECT_EQ(u32(slot(2) + kObjTimer), 0u);
            EXPECT_EQ(s16(timer + kTimerState), -1);
            EXPECT_EQ(fx.calls_to(kDeleteHook).size(), remove ? 0u : 1u);
            EXPECT_EQ(fx.calls_to(kDeactivate).size(), remove ? 1u : 0u);
        }
    }
}

// Removal detaches the object from its parent and its children from it,
// and takes it out of play through its class only when it was in play.
TEST_F(ObjectTable, RemoveTearsDownTheLinks) {
    fx.add(kDeactivate, 1);
    fx.install();
    zt::ClassRecord().slot(kClassDeactivate, kDeactivate).place(kClassA);
    for (const uint16_t state : {0x8800, 0xC800}) {
        SCOPED_TRACE(state);
        zt::object_table(6);
        zt::GameObject{.first_child = 3}.place(slot(2));
        zt::GameObject{.cls = kClassA, .state = state, .parent = 2, .first_child = 4}.place(slot(3));
        zt::GameObject{.state = 0x8800, .parent = 3, .next = 5}.place(slot(4));
        zt::GameObject{.state = 0x8800, .parent = 3, .prev = 4}.place(slot(5));
        et::set8(slot(3) + kObjSpawnRecord, 255);
        fx.clear();
        Obj_Remove(slot(3));
        EXPECT_EQ(u8(slot(2) + kObjFirstChild), 255u);
        for (uint32_t i : {4u, 5u}) {
            EXPECT_EQ(u8(slot(i) + kObjParent), 255u);
            EXPECT_EQ(u16(slot(i) + kObjStateWord), 0x9000u);
        }
        EXPECT_EQ(fx.calls_to(kDeactivate).size(), state == 0x8800 ? 1u : 0u);
        EXPECT_EQ(u16(slot(3) + kObjStateWord), 0u);
    }
}

}  // namespace
