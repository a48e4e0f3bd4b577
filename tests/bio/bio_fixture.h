// The bio creatures' fixture: the effect pools' fixture with a root class
// whose slots are fixture routines (the parent's motion adds the speeds,
// the frame routine stores the frame, expire, destroy, hurt, leave, place
// and hit only record), the BabyBio, BioFlame, variant and BioBalls
// records over it naming this module's routines, an object table, two
// players far away, a gauss pool of six empty bullets in RAM, and step or
// state lists of jump entries to the real routines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "extensions/widescreen_state.h"
#include "game/enemies/bio_data.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/effects_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/level_objects_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/world_kit.h"

namespace bt {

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
inline constexpr uint32_t kList = 0x250000;      // a step or state list of a test
inline constexpr uint32_t kTable = 0x251000;     // a path or layout table of a test
inline constexpr uint32_t kPool = 0xFF8000;      // the gauss pool
inline constexpr uint32_t kMove = fixture(0);    // the parent's motion (object, step)
inline constexpr uint32_t kFrame = fixture(1);   // (object, frame)
inline constexpr uint32_t kExpire = fixture(2);
inline constexpr uint32_t kDestroy = fixture(3);
inline constexpr uint32_t kHurt = fixture(4);
inline constexpr uint32_t kLeave = fixture(5);
inline constexpr uint32_t kPlace = fixture(6);
inline constexpr uint32_t kHit = fixture(7);
inline constexpr uint32_t kNo = fixture(8);      // answers 0

using Slots = std::initializer_list<std::pair<uint32_t, uint32_t>>;

class BioTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        lists = wk::JumpLists();
        hit_context.clear();
        fx.add(kMove, 2, [](const zt::RoutineCall& c) {
              uint8_t* obj = c.ptr(0);
              set32(obj + kObjX, u32(obj + kObjX) + s16(obj + kObjSpeedX));
              set32(obj + kObjY, u32(obj + kObjY) + s16(obj + kObjSpeedY));
              return 0u;
          })
            .add(kFrame, 2, [](const zt::RoutineCall& c) {
                set8(c.ptr(0) + kObjFrame, c.args[1]);
                return 0u;
            })
            .add(kExpire, 1)
            .add(kDestroy, 1)
            .add(kHurt, 6)
            .add(kLeave, 1)
            .add(kPlace, 1)
            .add(kHit, 6, [](const zt::RoutineCall&) {
                hit_context.push_back(u16(et::kSelector));
                return 0u;
            })
            .answer(kNo, 1, 0);
        fx.install();
        zt::ClassRecord()
            .slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassHit, kHit)
            .slot(kClassTakeDamage, kHurt)
            .slot(kClassActivateTest, kNo)
            .slot(kClassDeactivateTest, kNo)
            .slot(kClassDeactivate, kLeave)
            .slot(kClassMotion, kMove)
            .slot(kClassExpire, kExpire)
            .slot(kClassFrame, kFrame)
            .slot(kClassPlace, kPlace)
            .slot(kClassDestroy, kDestroy)
            .place(kRoot);
        put_class(kRomBabyBio, kRoot,
                  {{kClassCreate, BabyBio_Create_addr},
                   {kClassMotion, BabyBio_Move_addr},
                   {kClassTakeDamage, BabyBio_Hurt_addr},
                   {kClassDeactivate, BabyBio_LeavePlay_addr},
                   {kClassPlace, BabyBio_Place_addr}});
        put_class(kRomBioFlame, kRoot, {{kClassCreate, BioFlame_Create_addr}}, true);
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        zt::object_table(8);
        // Obj_Delete's hook: nothing to do.
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        // Players in play far away; a gauss pool of six bullets, none live.
        player(1, 5000, 0);
        player(2, 5000, 0);
        set32(g_GaussPool, kPool);
        set16(kPool + kGaussLive, 0);
        set16(kPool + kGaussCapacity, 6);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    // A class record over `parent`: the root's fixture slots, the spawn and
    // the given slots.  A short record (the flame's) stops before slot +118.
    static void put_class(uint32_t at, uint32_t parent, Slots own, bool short_record = false) {
        zt::ClassRecord r;
        r.parent(parent)
            .slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassHit, kHit)
            .slot(kClassTakeDamage, kHurt)
            .slot(kClassActivateTest, kNo)
            .slot(kClassDeactivateTest, kNo)
            .slot(kClassDeactivate, kLeave)
            .slot(kClassMotion, kMove)
            .slot(kClassExpire, kExpire)
            .slot(kClassFrame, kFrame);
        if (!short_record) r.slot(kClassPlace, kPlace).slot(kClassDestroy, kDestroy);
        for (auto [slot, routine] : own) r.slot(slot, routine);
        r.place(at);
    }

    static uint8_t* player(int n, int32_t x, int32_t y, std::array<int16_t, 4> box = {0, 0, -1, -1},
                           uint16_t cooldown = 0, uint16_t state = 0x9000) {
        return zt::place_player(
            n, {.object = {.cls = kPlayerClass, .state = state, .x = x, .y = y, .cooldown = cooldown, .box_b = box}});
    }

    // A list of 4-byte jump entries to routines (a step list or a state
    // list): each a jmp d16(A5) to a low-ROM jmp stub of the routine, as the
    // cartridge's lists are.  Stub k lies at $6200 + 6k.
    static inline wk::JumpLists lists;
    // P34State's active word at each hit (the extra player switched in).
    static inline std::vector<uint32_t> hit_context;
    static constexpr auto entry = wk::JumpLists::entry;

    // A placement record in work RAM (x, y, reaches, shots, wait, variant).
    static uint8_t* placement(int16_t x, int16_t y, int16_t left = 0, int16_t right = 0, uint16_t shots = 0,
                              uint16_t wait = 0, uint16_t variant = 0, uint32_t at = 0xFF8800) {
        const uint16_t words[] = {0, static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(left),
                                  static_cast<uint16_t>(right), shots, wait, variant};
        for (int i = 0; i < 8; ++i) set16(at + 2 * i, words[i]);
        return zn::host(at);
    }

    // An object of a class spawned as the level would (placement or none),
    // then in play.
    static uint8_t* spawn(uint32_t cls, int32_t x, int32_t y, const uint8_t* place = nullptr) {
        uint8_t* obj = Obj_Spawn(0, zn::host(cls), x * 256, y * 256, place ? zn::addr(place) : 0);
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);  // in play
        return obj;
    }

    // One frame of the object through the engine's update.
    static void frame(uint8_t* obj, int n = 1) {
        for (int i = 0; i < n; ++i) Obj_Update(obj);
    }

    // The bullets fired so far.
    using Shot = ek::GaussShot;
    static std::vector<Shot> shots() { return ek::gauss_shots(kPool); }

    static int32_t base_x(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kBioBaseX)) >> 8; }
    static int32_t base_y(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kBioBaseY)) >> 8; }
    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static uint32_t mode(const uint8_t* obj) { return u16(obj + kBallsMode); }
    std::vector<uint8_t*> called(uint32_t routine) const {
        std::vector<uint8_t*> out;
        for (const auto& c : fx.calls_to(routine)) out.push_back(c.ptr(0));
        return out;
    }
};

using ek::WideView;

}  // namespace bt
