// The FlySkrith and turret tests' fixture: the effect pools' fixture with a
// root class whose update is the engine's own Obj_Update and whose other
// slots record their calls (draw, leave play, expire), the FlySkrith and
// turret records over it naming this module's routines, the engine's
// Obj_SetFrame as the frame slot, frame tables with a 32 x 32 box A, short
// animation scripts at every script address, a hover table, a hit record,
// an object table, players far away and a gauss pool of six empty bullets.
// Tests run in the normal look (scene 1) unless they choose scene 0.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "game/enemies/effects_data.h"
#include "game/enemies/flyskrith_data.h"
#include "game/enemies/flyskrith_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/world_kit.h"

namespace fkt {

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
inline constexpr uint32_t kPool = 0xFF8000;       // the gauss pool
inline constexpr uint32_t kPlacement = 0xFF8800;  // a placement record in work RAM
inline constexpr uint32_t kDraw = fixture(0);     // the parent's drawing
inline constexpr uint32_t kLeave = fixture(1);
inline constexpr uint32_t kExpire = fixture(2);
inline constexpr uint32_t kNo = fixture(3);       // answers 0
inline constexpr ek::EnemyRootRoutines kRootRoutines{kDraw, kLeave, kExpire, kNo};

class FlyTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        lists = wk::JumpLists();
        fx.add(kDraw, 1).add(kLeave, 1).add(kExpire, 1).answer(kNo, 1, 0);
        fx.install();
        ek::enemy_root_class(kRootRoutines).place(kRoot);
        over_root()
            .slot(kClassCreate, FlySkrith_Create_addr)
            .slot(kClassDraw, FlySkrith_Draw_addr)
            .slot(kClassDeactivate, FlySkrith_Deactivate_addr)
            .slot(kClassUpdate, FlySkrith_Task_addr)
            .place(kRomFlySkrith);
        over_root().slot(kClassCreate, Turret_Create_addr).place(kRomTurret);
        zt::ClassRecord().place(kPlayerClass);
        zt::object_table(8);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});

        // Every frame 32 x 32 px around the position.
        zt::FrameTable frames(24);
        for (int i = 0; i < 5; ++i)
            frames.frame({.box_a = {-16, -16, 16, 16}, .box_b = {-16, -16, 16, 16}, .pieces = {{.size = 0xE}}});
        for (uint32_t at : {kRomFlySkrithArt, kRomFlySkrithAltFrames, kRomTurretFrames}) frames.place(at);
        for (uint32_t at : {kRomFlySkrithAnim, kRomFlySkrithSideAnim, kRomFlySkrithAltAnim})
            zt::AnimScript{.step = 8, .entries = {{0, 1}}}.place(at);
        // The turret's opening and shutting: two frames, 2 steps each, then the state runs on.
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 2, .entries = {{0, 1}, {0, 2}}}.place(kRomTurretOpen);
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 2, .entries = {{0, 2}, {0, 1}}}.place(kRomTurretShut);
        et::rom_put(kRomTurretHit, {0, 0, 5});
        hover({{8, 4}, {-5, 12}, {16, -8}});

        // The normal look (scene 1), its art loaded as at a level's start.
        set16(g_SceneIndex, 1);
        set16(g_VramTileCursor, 0x100);
        FlySkrith_LevelInit();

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

    static zt::ClassRecord over_root() { return ek::over_enemy_root(kRoot, kRootRoutines); }

    // A player in play at (x, y) with box A and box B as given (top, left,
    // bottom, right); state 0xD000 keeps it out of play.
    static uint8_t* player(int n, int32_t x, int32_t y, std::array<int16_t, 4> box_a = {0, 0, -1, -1},
                           std::optional<std::array<int16_t, 4>> box_b = {}, uint16_t state = 0x9000) {
        return zt::place_player(n, {.object = {.cls = kPlayerClass,
                                               .state = state,
                                               .x = x,
                                               .y = y,
                                               .box_a = box_a,
                                               .box_b = box_b ? *box_b : box_a}});
    }

    // Pairs of signed words in the ROM image.
    static void pairs(uint32_t at, std::vector<std::array<int16_t, 2>> entries) {
        std::vector<uint16_t> words;
        for (auto [a, b] : entries) words.insert(words.end(), {static_cast<uint16_t>(a), static_cast<uint16_t>(b)});
        et::rom_put_words(at, words);
    }
    // The hover table: its entries, then the end mark.
    static void hover(std::vector<std::array<int16_t, 2>> entries) {
        entries.push_back({kHoverEnd, 0});
        pairs(kRomHoverTable, entries);
    }

    // A state list of 4-byte jump entries (jmp d16(A5) to low-ROM jmp
    // stubs, as the cartridge's lists are) at a kind's list address.
    static inline wk::JumpLists lists;
    static constexpr auto entry = wk::JumpLists::entry;

    // A placement record in work RAM: x, y and the words from +6 on.
    static uint8_t* placement(int16_t x, int16_t y, std::array<uint16_t, 5> words = {}) {
        set16(kPlacement, 0);
        set16(kPlacement + 2, static_cast<uint16_t>(x));
        set16(kPlacement + 4, static_cast<uint16_t>(y));
        for (uint32_t i = 0; i < 5; ++i) set16(kPlacement + 6 + 2 * i, words[i]);
        return zn::host(kPlacement);
    }
    // FlySkrith placement words: kind, speed (px a step), watched side.
    static uint8_t* fly_place(int16_t x, int16_t y, uint16_t kind = 0, uint16_t speed = 0, uint16_t side = 0) {
        return placement(x, y, {0, kind, speed, side, 0});
    }

    // An object of a class spawned as the level would (at the placement's
    // point, or at x, y without one), then in play.
    static uint8_t* spawn(uint32_t cls, const uint8_t* place, int32_t x = 0, int32_t y = 0) {
        if (place) x = s16(place + 2), y = s16(place + 4);
        uint8_t* obj = Obj_Spawn(0, zn::host(cls), x * 256, y * 256, place ? zn::addr(place) : 0);
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);
        return obj;
    }

    // Frames of an object through its class's per-frame routine.
    static void frame(uint8_t* obj, int n = 1) {
        for (int i = 0; i < n; ++i) call_routine(class_routine(obj, kClassUpdate), obj);
    }

    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static bool left(const uint8_t* obj) { return u8(obj + kObjSpriteFlags) & kFsFacingLeft; }

    // The bullets fired so far.
    using Shot = ek::GaussShot;
    static std::vector<Shot> shots() { return ek::gauss_shots(kPool); }
};

}  // namespace fkt
