// The sentries' fixture: the effect pools' fixture with a root class whose
// per-frame routine is the engine's own update and whose other slots are
// fixture routines (expire records and deletes, deactivate and hurt only
// record), the five class records over it naming this module's routines,
// the enemy records, one-shot animation scripts at every object script
// address and slot scripts at the mines' ones, frame tables with a box A
// 32 px wide and 32 px high standing on the point, an object table, the
// four windows, the ninja's behaviour lists, and two players.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/enemies/debris_data.h"
#include "game/enemies/sentries_data.h"
#include "game/enemies/sentries_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/support/player_kit.h"
#include "tests/support/segment_list.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace snt {

using namespace sentries;
using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

inline constexpr uint32_t kRoot = 0x240000;
inline constexpr uint32_t kPlayerClass = 0x240200;
inline constexpr uint32_t kOtherClass = 0x240400;
inline constexpr uint32_t kSegments = 0x260000;
inline constexpr uint32_t kRecord = 0xFF8800;   // a placement record of a test

inline constexpr uint32_t kExpire = fixture(0);
inline constexpr uint32_t kLeave = fixture(1);
inline constexpr uint32_t kHurt = fixture(2);
inline constexpr uint32_t kNo = fixture(3);
inline constexpr uint32_t kYes = fixture(4);

// The blast's script shows 6 frames, one every two frames (every frame at
// the two-player step).
inline constexpr int kBlastFrames = 6;

class SentryTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        hurt_context.clear();
        // The expiry deletes the object, except a plain object: a debris
        // burst takes its slot over.
        fx.add(kExpire, 1,
               [](const zt::RoutineCall& c) {
                   if ((u32(c.ptr(0) + kObjClass) & 0xFFFFFF) != kRomPlainObject) Obj_Delete(c.ptr(0));
                   return 0u;
               })
            .add(kLeave, 1)
            .add(kHurt, 6,
                 [](const zt::RoutineCall&) {
                     hurt_context.push_back(kit::p34_active_player());
                     return 0u;
                 })
            .answer(kNo, 1, 0)
            .answer(kYes, 1, 1);
        fx.install();
        root_slots(zt::ClassRecord()).place(kRoot);
        own_class(kRomSegEraser).slot(kClassCreate, SegEraser_Create_addr).slot(kClassExpire, SegEraser_Erase_addr)
            .place(kRomSegEraser);
        own_class(kRomMaintRobotBlast)
            .slot(kClassCreate, MaintRobotBlast_Create_addr)
            .slot(kClassUpdate, MaintRobotBlast_Update_addr)
            .place(kRomMaintRobotBlast);
        own_class(kRomMaintRobot).slot(kClassCreate, MaintRobot_Create_addr).place(kRomMaintRobot);
        own_class(kRomMine)
            .slot(kClassCreate, Mine_Create_addr)
            .slot(kClassSpawnFromRecord, MinePool_SpawnFromRecord_addr)
            .place(kRomMine);
        own_class(kRomNinja)
            .slot(kClassCreate, Ninja_Create_addr)
            .slot(kClassMotion, Ninja_Move_addr)
            .slot(kClassDeactivate, Ninja_Deactivate_addr)
            .place(kRomNinja);
        own_class(kOtherClass).place(kOtherClass);
        own_class(kRomPlainObject).place(kRomPlainObject);
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        et::rom_put(kRomMaintRobotRecord, {0, 0, 5, 0});
        et::rom_put(kRomNinjaRecord, {0, 0, 7, 0});
        one_shot(kRomMaintRobotBlastScript, kBlastFrames, 0, true, 2);
        for (uint32_t script : {kRomMaintRobotMoveScript, kRomMaintRobotHaltScript, kRomNinjaStandScript,
                                kRomNinjaStrikeScript, kRomNinjaJumpScript, kRomNinjaLandScript})
            one_shot(script, 2);
        one_shot(kRomNinjaAirScript, 1, 0, false);
        for (uint32_t frames : {kRomMaintRobotFrames, kRomMaintRobotBlastFrames, kRomNinjaFrames}) {
            zt::FrameTable art(24);
            for (int i = 0; i < 8; ++i) art.frame({.box_a = {-16, -32, 16, 0}, .box_b = {-16, -32, 16, 0}});
            art.place(frames);
        }
        // Slot scripts: the armed one loops over frames 1 and 2, two ticks
        // each; the countdown's play once over frames 3 to 6.
        slot_script(kRomMineArmScript, 0, 2, {1, 2});
        slot_script(kRomMineCount0Script, kSlotScriptOnce, 1, {3, 4});
        slot_script(kRomMineCount1Script, kSlotScriptOnce, 1, {4, 5});
        slot_script(kRomMineCount2Script, kSlotScriptOnce, 1, {5, 6});
        slot_script(kRomMineCount3Script, kSlotScriptOnce, 1, {6});
        zt::object_table(12);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        set16(g_MaintRobotSprDef, 0xFFFF);
        set16(g_NinjaSprDef2, 0xFFFF);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        et::store_level_windows();
        p1 = player(1, 5000, 0);
        p2 = player(2, 5000, 0, 0x4000);
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    static zt::ClassRecord root_slots(zt::ClassRecord r) {
        r.slot(kClassSetupRecord, ObjBase_SetupRecord_addr)
            .slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassTakeDamage, kHurt)
            .slot(kClassSpawnTest, Obj_InSpawnWindow_addr)
            .slot(kClassSpawnFromRecord, Obj_SpawnFromRecord_addr)
            .slot(kClassDespawnTest, kNo)
            .slot(kClassActivateTest, kNo)
            .slot(kClassDeactivateTest, kNo)
            .slot(kClassDeactivate, kLeave)
            .slot(kClassUpdate, Obj_Update_addr)
            .slot(kClassMotion, kNo)
            .slot(kClassExpire, kExpire)
            .slot(kClassFrame, Obj_SetFrame_addr);
        return r;
    }
    static zt::ClassRecord own_class(uint32_t) { return root_slots(zt::ClassRecord().parent(kRoot)); }

    // A one-shot object script of `frames` frames from `first`, one a frame,
    // whose end releases a held state (or only stops).
    static void one_shot(uint32_t at, int frames, uint8_t first = 0, bool once = true, int16_t step = 1) {
        zt::AnimScript s{.flags = static_cast<uint8_t>(once ? kScriptEndClearsDelay : 0), .step = step};
        for (int i = 0; i < frames; ++i) s.entries.push_back(zt::AnimEntry::frame(static_cast<uint8_t>(first + i)));
        s.place(at);
    }

    // A mine slot script: flags, ticks a frame, its frames.
    static void slot_script(uint32_t at, uint8_t flags, uint16_t ticks, std::vector<uint8_t> frames) {
        std::vector<uint8_t> bytes = {flags, static_cast<uint8_t>(frames.size()), static_cast<uint8_t>(ticks >> 8),
                                      static_cast<uint8_t>(ticks), 0, 0};
        for (uint8_t f : frames) bytes.insert(bytes.end(), {0, f});
        et::rom_put(at, bytes);
    }

    // Player n at (x, y): its box A 32 px high standing on y and 16 px wide,
    // its box B the same.
    static uint8_t* player(int n, int32_t x, int32_t y, uint16_t state = 0x8000, uint16_t cooldown = 0) {
        return ek::standing_player(n, kPlayerClass, x, y, state, cooldown);
    }

    // A placement record in work RAM: x, y and the five words from +6.
    static uint8_t* placement(int16_t x, int16_t y, std::array<int16_t, 5> words = {}) {
        return ek::placement_record(kRecord, x, y, words);
    }

    // An object of a class made at (x, y) from a placement there, in play.
    static uint8_t* spawn(uint32_t cls, int16_t x, int16_t y, std::array<int16_t, 5> words = {}) {
        uint8_t* obj = Obj_Spawn(0, zn::host(cls), x * 256, y * 256, zn::addr(placement(x, y, words)));
        EXPECT_NE(obj, nullptr);
        if (obj) zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
        return obj;
    }

    // Frames of an object through its class's per-frame routine.
    static void frames(uint8_t* obj, int n = 1) { ek::class_frames(obj, n); }

    // The level's segments (grid cells of 128 px).
    static void segments(const zt::SegmentList& list) { zt::SegmentLevel{.first = list.place(kSegments)}.load(); }
    static uint8_t* seg(uint32_t index) { return g_Segs + kSegBytes * index; }
    static bool seg_in_use(uint32_t index) { return u8(seg(index)) & 0x80; }

    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine) & 0xFFFFFF; }
    static int32_t px(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjX)) >> 8; }
    static int32_t py(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjY)) >> 8; }

    // The objects of a class in the object table.
    static std::vector<uint8_t*> objects_of(uint32_t cls) {
        std::vector<uint8_t*> out;
        for (uint32_t i = 0; i < u16(g_ObjCount); ++i) {
            uint8_t* obj = kit::object_at(i);
            if (u16(obj + kObjStateWord) && (u32(obj + kObjClass) & 0xFFFFFF) == cls) out.push_back(obj);
        }
        return out;
    }

    // The mine pool from the level heap with its art (definition 0, tiles
    // from kMineTile), its timer and draw node.
    static constexpr uint16_t kMineTile = 0x180;
    static void mine_pool() {
        zt::FrameTable art(24);
        art.frame({.pieces = {{.size = 0x5}}});
        art.place(kRomMineArt);
        set16(g_VramTileCursor, kMineTile);
        Mine_Setup();
    }
    static uint8_t* slot(uint32_t i) { return zn::load_ptr(g_MinePool) + kMineSlotBytes * i; }
    static uint16_t mine_count() { return u16(g_MinePoolCount); }
    static uint32_t mine_state(const uint8_t* slot) { return u32(slot + kMineState) & 0xFFFFFF; }
    // A mine put straight into the pool at (x, y), as its placement would.
    static uint8_t* mine(int16_t x, int16_t y) { return MinePool_Add(placement(x, y)); }
    // Pool updates (the timer's routine).
    static void updates(int n = 1) {
        for (int i = 0; i < n; ++i) MinePool_Update();
    }

    static inline std::vector<uint16_t> hurt_context;  // the extra player whose context was in at each hurt

    uint8_t* p1 = nullptr;
    uint8_t* p2 = nullptr;
};

}  // namespace snt
