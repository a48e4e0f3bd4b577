// The Hornet's fixture: the effect pools' fixture with a root class whose
// per-frame routine is the engine's own update and whose other slots are
// fixture routines (the start puts the object in play and starts its
// timer, expire records and deletes, the destruction and the attack only
// record), the Hornet and bullet records over it naming this module's
// routines, short animation scripts at the script places (the aim and fire
// scripts one-shot), a path table, an object table, a 16 x 12 block
// foreground map, player 1 in play, player 2 out of play, and a gauss pool
// of six empty bullets in work RAM.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "extensions/widescreen.h"
#include "extensions/widescreen_state.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/hornet_data.h"
#include "game/enemies/hornet_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"

namespace hnt {

using namespace hornet;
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
inline constexpr uint32_t kPool = 0xFF8000;      // the gauss pool
inline constexpr uint32_t kRecord = 0xFF8800;    // a placement or wave record
inline constexpr uint32_t kFgBlocks = 0xFF7000;
inline constexpr uint32_t kFgRows = 0xFF7400;
inline constexpr int32_t kMapW = 16, kMapH = 12;

inline constexpr uint32_t kExpire = fixture(0);
inline constexpr uint32_t kDestroy = fixture(1);
inline constexpr uint32_t kHit = fixture(2);
inline constexpr uint32_t kHurt = fixture(3);
inline constexpr uint32_t kFrame = fixture(4);
inline constexpr uint32_t kLeave = fixture(5);
inline constexpr uint32_t kStart = fixture(6);
inline constexpr uint32_t kNo = fixture(7);    // answers 0
inline constexpr uint32_t kYes = fixture(8);   // answers 1
inline constexpr uint32_t kView = fixture(9);  // the out-of-view test: answers `out_of_view`

// The default path table: (16, 0), (-16, 0), (0, 16), (0, -16).
inline const std::vector<std::array<int16_t, 2>> kWobble = {{16, 0}, {-16, 0}, {0, 16}, {0, -16}};

class HornetTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        hit_context.clear();
        out_of_view = false;
        fx.add(kExpire, 1,
               [](const zt::RoutineCall& c) {
                   Obj_Delete(c.ptr(0));
                   return 0u;
               })
            .add(kDestroy, 1)
            .add(kHit, 6,
                 [](const zt::RoutineCall&) {
                     hit_context.push_back(u16(et::kSelector));
                     return 0u;
                 })
            .add(kHurt, 6)
            .add(kFrame, 2,
                 [](const zt::RoutineCall& c) {
                     set8(c.ptr(0) + kObjFrame, c.args[1]);
                     return 0u;
                 })
            .add(kLeave, 1)
            .add(kStart, 1,
                 [](const zt::RoutineCall& c) {
                     uint8_t* obj = c.ptr(0);
                     zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
                     Timer_Start(zn::load_ptr(obj + kObjTimer));
                     return 0u;
                 })
            .answer(kNo, 1, 0)
            .answer(kYes, 1, 1)
            .add(kView, 1, [](const zt::RoutineCall&) { return out_of_view ? 1u : 0u; });
        fx.install();
        root_slots(zt::ClassRecord())
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassUpdate, Obj_Update_addr)
            .place(kRoot);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, Hornet_Create_addr)
            .slot(kClassUpdate, Hornet_Task_addr)
            .slot(kClassMotion, Hornet_Move_addr)
            .slot(kSlotDestroyed, Hornet_Destroyed_addr)
            .place(kRomHornet);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, HornetBullet_Create_addr)
            .slot(kClassUpdate, HornetBullet_Update_addr)
            .slot(kClassDraw, HornetBullet_Draw_addr)
            .place(kRomHornetBullet);
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        et::rom_put_words(kRomHornetHit, {0, 0x0300});  // health 3
        // Flying loops over two frames; aiming and firing each show two
        // frames once and then let the state run.
        zt::AnimScript{.step = 8, .entries = {{0, 0}, {0, 1}}}.place(kRomHornetFlyScript);
        const uint8_t once = kScriptEndClearsDelay;
        zt::AnimScript{.flags = once, .step = 1, .entries = {{0, 2}, {0, 3}}}.place(kRomHornetAimScript);
        zt::AnimScript{.flags = once, .step = 1, .entries = {{0, 4}, {0, 5}}}.place(kRomHornetFireScript);
        path(kWobble);
        zt::object_table(8);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        player(1, 240, 330);
        player(2, 5000, 0, 0);
        set32(g_GaussPool, kPool);
        set16(kPool + kGaussLive, 0);
        set16(kPool + kGaussCapacity, 6);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        set16(g_FgMapW, kMapW);
        set16(g_FgMapH, kMapH);
        set32(g_FgBlockMap, kFgBlocks);
        set32(g_FgRowTable, kFgRows);
        for (int r = 0; r < kMapH; ++r) set16(kFgRows + 2 * r, static_cast<uint32_t>(kMapW * r));
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    // A class record with the root's fixture slots (the later slots given
    // to it win).
    static zt::ClassRecord root_slots(zt::ClassRecord r) {
        r.slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassHit, kHit)
            .slot(kClassTakeDamage, kHurt)
            .slot(kClassActivateTest, kYes)
            .slot(kClassActivate, kStart)
            .slot(kClassDeactivateTest, kView)
            .slot(kClassDeactivate, kLeave)
            .slot(kClassMotion, kNo)
            .slot(kClassExpire, kExpire)
            .slot(kClassFrame, kFrame)
            .slot(kSlotDestroyed, kDestroy);
        return r;
    }

    // The path table at its cartridge place, ended by a dx of 127.
    static void path(const std::vector<std::array<int16_t, 2>>& entries) {
        std::vector<uint16_t> words;
        for (const auto& [dx, dy] : entries)
            words.insert(words.end(), {static_cast<uint16_t>(dx), static_cast<uint16_t>(dy)});
        words.insert(words.end(), {static_cast<uint16_t>(kPathEnd), 0});
        et::rom_put_words(kRomHornetPath, words);
    }

    // Player n at (x, y), its body box 16 px round the point.
    static uint8_t* player(int n, int32_t x, int32_t y, uint16_t state = 0x9000) {
        const std::array<int16_t, 4> box = {static_cast<int16_t>(y - 16), static_cast<int16_t>(x - 16),
                                            static_cast<int16_t>(y + 16), static_cast<int16_t>(x + 16)};
        return zt::place_player(n, {.object = {.cls = kPlayerClass, .state = state, .x = x, .y = y, .box_b = box}});
    }

    // A placement record in work RAM: x, y and the five parameter words.
    static uint8_t* placement(int16_t x, int16_t y, std::array<int16_t, 5> words = {}) {
        return ek::placement_record(kRecord, x, y, words);
    }

    // A Hornet placed in the level (record given) or made without one.
    static uint8_t* placed(const uint8_t* record, int32_t x = 100, int32_t y = 200) {
        uint8_t* obj = Obj_Spawn(0, zn::host(kRomHornet), x * 256, y * 256, record ? zn::addr(record) : 0);
        EXPECT_NE(obj, nullptr);
        return obj;
    }

    // A Hornet of a Skarrow wave at (x, y) pixels, its record holding the
    // same point and zero parameters.
    static uint8_t* spawned(uint16_t type, int16_t x = 240, int16_t y = 200) {
        uint8_t* record = placement(x, y);
        return Hornet_Spawn(x * 256, y * 256, record, type);
    }

    static uint8_t* bullet(int32_t x, int32_t y, int16_t vx = 0, int16_t vy = 0) {
        uint8_t* obj = Obj_Spawn(0, zn::host(kRomHornetBullet), x * 256, y * 256, 0);
        EXPECT_NE(obj, nullptr);
        set16(obj + kObjSpeedX, static_cast<uint16_t>(vx));
        set16(obj + kObjSpeedY, static_cast<uint16_t>(vy));
        return obj;
    }

    // Frames of a Hornet through its class's per-frame routine.
    static void frames(uint8_t* obj, int n = 1) { ek::class_frames(obj, n); }

    // A state or flight routine run at once, its own way.
    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static uint32_t flight(const uint8_t* obj) { return u32(obj + kHornetFlight); }
    static bool left(const uint8_t* obj) { return u8(obj + kObjSpriteFlags) & kFacingLeft; }

    // The bullets fired so far, without the follow and palette flags.
    using Shot = ek::GaussShot;
    static std::vector<Shot> shots() { return ek::gauss_shots(kPool, kBulletFollows | kBulletPalette); }

    // The attack calls: target, power, code, x, y.
    struct Hit {
        uint8_t* target;
        int32_t power, code, x, y;
        bool operator==(const Hit&) const = default;
    };
    std::vector<Hit> hits() const {
        std::vector<Hit> out;
        for (const auto& c : fx.calls_to(kHit))
            out.push_back({c.ptr(1), c.value(2), c.value(3), c.value(4), c.value(5)});
        return out;
    }

    static inline std::vector<uint32_t> hit_context;  // P34State's active word at each attack
    static inline bool out_of_view = false;
};

using ek::WideView;

}  // namespace hnt
