// The Mirrane objects' fixture: the effect pools' fixture with the Umbrasi
// tests' root class (the engine's create, fixture expire, frame and window
// routines; its per-frame and motion slots answer 0 here), the classes of
// the warp, the mark, the crawler, the band sprites and the trooper over it
// naming this module's routines, a shot routine in their slot +130 and a
// player class whose hurt (+38) and arrival (+134) slots record their calls
// with the extra player's context then in; the fixture camera; players 1
// and 2 standing in play.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "extensions/players34.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/effects_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/mirrane/mirrane_objects_data.h"
#include "game/mirrane/mirrane_objects_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/segment_list.h"
#include "tests/support/world_kit.h"
#include "tests/umbrasi/root_class.h"

namespace mot {

using namespace mirrane_objects;
using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

using umt::Call;
using umt::calls;
using umt::kPlayerClass;
using umt::kRoot;
inline constexpr uint32_t kPlacements = 0x250000;  // placement records, 16 bytes apart

inline constexpr uint32_t kExpire = fixture(0);
inline constexpr uint32_t kFrame = fixture(1);
inline constexpr uint32_t kHurt = fixture(2);    // a player's +38
inline constexpr uint32_t kShot = fixture(3);    // the classes' +130
inline constexpr uint32_t kNo = fixture(4);
inline constexpr uint32_t kYes = fixture(5);
inline constexpr uint32_t kArrive = fixture(6);  // a player's +134
inline constexpr uint32_t kStart = fixture(7);
inline constexpr uint32_t kReady = fixture(8);   // the players' default state (+166)
inline constexpr uint32_t kCameraRoutines = fixture(10);

inline constexpr umt::RootRoutines kRootRoutines{kExpire, kFrame, kNo, kYes, kStart};
inline constexpr uint32_t kSegmentsAt = 0x2C0000;
inline constexpr uint32_t kGaussAt = 0xFF8000;  // the gauss pool
inline constexpr int16_t kFloorY = 200;

// The crawler's and the trooper's cartridge data but their lists: the
// looping animation scripts, those a state waits for (they end and clear
// its delay), the ROM records (health 5 and 7) and the debris pattern of
// the crawler's blast.
inline void put_crawler_and_trooper_data() {
    for (uint32_t at : {kRomCrawlerIdleAnim, kRomCrawlerWalkAnim, kRomTrooperStandAnim, kRomTrooperWalkAnim})
        zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
    for (uint32_t at : {kRomCrawlerAimAnim, kRomCrawlerShotAnim, kRomCrawlerLeapAnim, kRomCrawlerTurnAnim,
                        kRomCrawlerLandAnim, kRomTrooperAimAnim, kRomTrooperFireAnim, kRomTrooperCorneredAnim})
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 3}, {0, 4}}}.place(at);
    ek::put_debris_pattern(debris::kRomPattern1, {{0, 0}});
    et::rom_put(kRomCrawlerRecord, {0, 0, 5, 0});
    et::rom_put(kRomTrooperRecord, {0, 0, 7, 0});
}

class MirraneObjectsTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        calls.clear();
        umt::add_root_routines(fx, kRootRoutines);
        for (const auto& [at, params] : std::vector<std::pair<uint32_t, uint32_t>>{{kHurt, 6}, {kShot, 4}, {kArrive, 1}})
            umt::add_recorder(fx, at, params);
        fx.answer(kReady, 1, 0);
        camera_ = std::make_unique<zt::FixtureCamera>(fx, kCameraRoutines);
        fx.install();
        root_slots(zt::ClassRecord()).place(kRoot);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, MirraneCrawler_Init_addr)
            .slot(kClassUpdate, MirraneCrawler_Tick_addr)
            .slot(kClassMotion, MirraneCrawler_Step_addr)
            .slot(kClassShot, kShot)
            .place(kRomCrawlerClass);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, PatrolTrooper_Init_addr)
            .slot(kClassTakeDamage, PatrolTrooper_Hurt_addr)
            .slot(kClassShot, kShot)
            .place(kRomTrooperClass);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, ParallaxBandSprites_Init_addr)
            .slot(kClassActivate, ParallaxBandSprites_Start_addr)
            .place(kRomBandSpritesClass);
        root_slots(zt::ClassRecord().parent(kRoot)).slot(kClassCreate, StageWarp_Init_addr).place(kRomStageWarpClass);
        root_slots(zt::ClassRecord().parent(kRoot)).place(kRomWarpMarkClass);
        zt::ClassRecord()
            .slot(kClassTakeDamage, kHurt)
            .slot(kPlayerClassArrive, kArrive)
            .slot(kPlayerClassReady, kReady)
            .place(kPlayerClass);
        put_crawler_and_trooper_data();
        set32(g_GaussPool, kGaussAt);
        set16(kGaussAt + kGaussLive, 0);
        set16(kGaussAt + kGaussCapacity, 6);
        zt::object_table(12);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        player(1, 160, kFloorY);
        player(2, 300, kFloorY);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        // A sloped floor and a sloped platform above it over x 800-1000 only.
        zt::SegmentList segments;
        segments.floor(800, 300, 1000, 280).floor(800, 140, 1000, 160);
        zt::SegmentLevel{.first = segments.place(kSegmentsAt)}.load();
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        camera_.reset();
        EffectsTest::TearDown();
    }

    static zt::ClassRecord root_slots(zt::ClassRecord r) {
        return umt::root_slots(r, kRootRoutines).slot(kClassUpdate, kNo).slot(kClassTakeDamage, kNo).slot(kClassSetupRecord, ObjBase_SetupRecord_addr);
    }

    // Player n standing in play (or in `state`) at whole pixels, boxes A
    // and B 16 px round its feet and 32 px tall.
    static uint8_t* player(int n, int32_t x, int32_t y, uint16_t state = kStateInPlay) {
        return ek::standing_player(n, kPlayerClass, x, y, state, 0, 16);
    }

    // Placement n (x, y and the words from +6 on) in the ROM; its address.
    static uint32_t placement(int n, int16_t x, int16_t y, std::array<int16_t, 5> words = {}) {
        std::vector<uint16_t> w = {0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
        for (int16_t v : words) w.push_back(static_cast<uint16_t>(v));
        const uint32_t at = kPlacements + 16 * static_cast<uint32_t>(n);
        et::rom_put_words(at, w);
        return at;
    }

    // An object of a class made in slot `index` by its create with a
    // placement (in play).
    static uint8_t* make(uint32_t cls, uint32_t index, uint32_t record) {
        uint8_t* o = zt::object_slot(index);
        set32(o + kObjClass, cls);
        set16(o + kObjStateWord, kStateInPlay);
        const int32_t x = s16(record + kPlaceX), y = s16(record + kPlaceY);
        call_routine(zn::load32(zn::host(cls) + kClassCreate), o, x << 8, y << 8, zn::host(record));
        return o;
    }

    // A state list of the given routines at `at` (jump entries).
    static uint32_t list(uint32_t at, const std::vector<uint32_t>& routines) {
        static wk::JumpLists lists;
        return lists.put(at, routines);
    }

    static void at(uint8_t* obj, int32_t x, int32_t y) {
        set32(obj + kObjX, static_cast<uint32_t>(x << 8));
        set32(obj + kObjY, static_cast<uint32_t>(y << 8));
    }
    static std::vector<Call> calls_to(uint32_t routine) { return umt::calls_to(routine); }
    static int32_t px(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjX)) >> 8; }
    static int32_t py(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjY)) >> 8; }
    static uint32_t state(const uint8_t* o) { return u32(o + kObjStateRoutine); }
    static int32_t delay(const uint8_t* o) { return s16(o + kObjStateDelay); }
    static void run(uint8_t* o) { call_routine(u32(o + kObjStateRoutine), o); }
    // The state stored and run, as the object's update runs it.
    static void enter(uint8_t* o, uint32_t routine) {
        set32(o + kObjStateRoutine, routine);
        run(o);
    }

    std::unique_ptr<zt::FixtureCamera> camera_;
};

}  // namespace mot
