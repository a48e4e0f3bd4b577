// The Dravorn module's fixture: the effect pools' fixture with a root class
// whose create, spawn and per-frame routines are the engine's own and whose
// expire (records and deletes), frame (sets +47) and window slots are
// fixture routines; the boss, bomb and lift records over it naming this
// module's routines; a player class whose hurt (+38) and leave (+122) slots
// record their calls with the extra player's context then in (a leave may
// also act, through leave_effect); the art of
// the boss, its second record and the bombs loaded by the classes' own
// level set-ups; the bomb piece table, one-shot scripts at the script
// places, the cartridge's sine table, the debris pattern 2 and the hurting
// debris script; players 1 and 2 in play on the floor.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "extensions/players34.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/effects_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/umbrasi/dravorn_data.h"
#include "game/umbrasi/dravorn_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"
#include "tests/umbrasi/root_class.h"

namespace dvt {

using namespace dravorn;
using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

using umt::kPlayerClass;
using umt::kRoot;

inline constexpr uint32_t kExpire = fixture(0);
inline constexpr uint32_t kFrame = fixture(1);
inline constexpr uint32_t kHurt = fixture(2);   // a player's +38
inline constexpr uint32_t kLeave = fixture(3);  // a player's +122
inline constexpr uint32_t kNo = fixture(4);
inline constexpr uint32_t kYes = fixture(5);
inline constexpr uint32_t kPickup = fixture(6);  // the pickup class's create
inline constexpr uint32_t kStart = fixture(7);   // activation: in play, its timer started

inline constexpr umt::RootRoutines kRootRoutines{kExpire, kFrame, kNo, kYes, kStart};

inline constexpr uint16_t kBombTiles = 0x300;  // where the bomb art is loaded
inline constexpr int16_t kFloorY = 200;

// The bomb pieces: 0-9 a 2 x 2 sprite 8 px left and 16 up of the point,
// tile $10 + i; the shadows 10-14 a 4 x 1 sprite 16 left and 4 up, tile $40 + i.
inline constexpr int8_t kPieceDx = 8, kPieceDy = 16, kShadowDx = 16, kShadowDy = 4;
inline constexpr uint8_t kPieceSizeCode = 0x5, kShadowSizeCode = 0xC;

// What a player's +38 or +122 got (the player is the first argument).
using umt::Call;
using umt::calls;
// What a player's +122 does besides being recorded, given the player (set
// by a test; none at each set-up).
inline std::function<void(uint8_t*)> leave_effect;
// The pickups made: x, y (pixels) and the placement's lifetime word.
inline std::vector<std::array<int32_t, 3>> pickups;

class DravornTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        calls.clear();
        pickups.clear();
        umt::add_root_routines(fx, kRootRoutines);
        umt::add_recorder(fx, kHurt, 6);
        leave_effect = nullptr;
        fx.add(kLeave, 2, [](const zt::RoutineCall& c) {
            umt::record_call(kLeave, c);
            if (leave_effect) leave_effect(c.ptr(0));
            return 0u;
        });
        fx.add(kPickup, 4,
                 [](const zt::RoutineCall& c) {
                     pickups.push_back({c.value(1) >> 8, c.value(2) >> 8, s16(c.ptr(3) + kPlaceLifetime)});
                     return 0u;
                 });
        fx.install();
        root_slots(zt::ClassRecord()).place(kRoot);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, DravornBoss_Init_addr)
            .slot(kClassUpdate, DravornBoss_Tick_addr)
            .slot(kClassMotion, DravornBoss_Move_addr)
            .slot(kClassFrame, DravornBoss_SetFrame_addr)
            .slot(kClassDraw, DravornBoss_Draw_addr)
            .slot(kClassDeactivate, DravornBoss_Deactivate_addr)
            .slot(kClassTakeDamage, DravornBoss_Hurt_addr)
            .place(kRomBossClass);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, DravornBomb_Init_addr)
            .slot(kClassUpdate, DravornBomb_Tick_addr)
            .slot(kClassMotion, DravornBomb_Move_addr)
            .slot(kClassDraw, DravornBomb_Draw_addr)
            .slot(kClassHit, DravornBomb_HitVictim_addr)
            .slot(kClassTakeDamage, DravornBomb_Hurt_addr)
            .place(kRomBombClass);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, EscapeLift_Init_addr)
            .slot(kClassMotion, Obj_MoveStep_addr)
            .place(kRomLiftClass);
        root_slots(zt::ClassRecord().parent(kRoot)).place(umbrasi::kRomPlainClass);
        root_slots(zt::ClassRecord().parent(kRoot)).slot(kClassCreate, kPickup).place(kRomPickupItem1);
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).slot(kPlayerClassLeave, kLeave).place(kPlayerClass);

        std::vector<uint16_t> sine;  // the cartridge's sine table: sin n degrees x 65,536
        for (int a = 0; a < 90; ++a) sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
        et::rom_put_words(kRomSineTable, sine);
        put_pieces();
        for (uint32_t at : {kRomDeathScript, kRomLungeScript, kRomDiveScript, kRomHitScript})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        ek::put_debris_pattern(debris::kRomPattern2, {{-8, 0}, {8, 0}});
        ek::put_debris_script(kRomBombDebris, {{0, 0, 4}, {4, 4, 4}});
        ek::put_debris_script(umbrasi::kRomA2DoneDebris, {{0, 0, 4}});
        // Art: the boss's own sprite and the bombs, one 2 x 2 piece a frame
        // with a 16 px box round the point; the second record's table.
        art(10).place(kRomBossArt);
        art(10).place(kRomBombArt);
        art(4).place(kRomBossFrames);
        zt::object_table(12);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        set16(g_VramTileCursor, 0x200);
        DravornBoss_LevelSetup();
        set16(g_VramTileCursor, kBombTiles);
        DravornBomb_LevelSetup();
        player(1, 160, kFloorY);
        player(2, 300, kFloorY);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    static zt::ClassRecord root_slots(zt::ClassRecord r) { return umt::root_slots(r, kRootRoutines); }

    static zt::FrameTable art(int frames) {
        zt::FrameTable t(24);
        for (int f = 0; f < frames; ++f)
            t.frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0}, .pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
        return t;
    }

    static void put_pieces() {
        std::vector<uint8_t> bytes;
        for (uint8_t i = 0; i < 10; ++i)
            bytes.insert(bytes.end(), {kPieceSizeCode, static_cast<uint8_t>(kPieceDx), static_cast<uint8_t>(kPieceDy),
                                       static_cast<uint8_t>(0x10 + i)});
        for (uint8_t i = 10; i < 15; ++i)
            bytes.insert(bytes.end(), {kShadowSizeCode, static_cast<uint8_t>(kShadowDx), static_cast<uint8_t>(kShadowDy),
                                       static_cast<uint8_t>(0x40 + i)});
        et::rom_put(kRomBombPieces, bytes);
    }

    // Player n in play (or in `state`) at whole pixels with `health`, its
    // body box 16 px round its feet.
    static uint8_t* player(int n, int32_t x, int32_t y, int16_t health = 100, uint16_t state = 0x9000) {
        const std::array<int16_t, 4> box = {static_cast<int16_t>(y - 32), static_cast<int16_t>(x - 16),
                                            static_cast<int16_t>(y), static_cast<int16_t>(x + 16)};
        return zt::place_player(
            n, {.object = {.cls = kPlayerClass, .state = state, .x = x, .y = y, .health = health, .box_b = box}});
    }

    // A state list of the given routines at `at` (jump entries).
    static uint32_t list(uint32_t at, const std::vector<uint32_t>& routines) {
        static wk::JumpLists lists;
        return lists.put(at, routines);
    }

    // A phase table: (kind, delay) pairs, then the end.
    static void phases(uint32_t at, const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
        std::vector<uint16_t> words;
        for (const auto& [kind, delay] : pairs) words.insert(words.end(), {kind, delay});
        words.insert(words.end(), {0xFFFF, 0});
        et::rom_put_words(at, words);
    }

    // The boss made by its class's spawn; its first list is $04B184, which
    // holds the given steps (StepEnter when none).
    uint8_t* boss(const std::vector<uint32_t>& first = {DravornBoss_StepEnter_addr}) {
        list(kRomListFirst, first);
        for (uint32_t t : kRomPhaseTables) phases(t, {{0, 10}, {0x11, 20}});
        uint8_t* b = Obj_Spawn(0, zn::host(kRomBossClass), 0, 0, 0);
        EXPECT_NE(b, nullptr);
        return b;
    }

    // A bomb dropped by DravornBomb_Spawn (the last object made).
    static uint8_t* bomb(int16_t speed = 0, uint16_t kind = 0) {
        const uint32_t before = made_count();
        DravornBomb_Spawn(speed, kind);
        EXPECT_EQ(made_count(), before + 1);
        return last_made();
    }

    static uint32_t made_count() {
        uint32_t n = 0;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (u16(zt::object_slot(i) + kObjStateWord) & kStateUse) ++n;
        return n;
    }
    static uint8_t* last_made() {
        uint8_t* last = nullptr;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (u16(zt::object_slot(i) + kObjStateWord) & kStateUse) last = zt::object_slot(i);
        return last;
    }

    static int32_t px(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjX)) >> 8; }
    static int32_t py(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjY)) >> 8; }
    static uint32_t state(const uint8_t* o) { return u32(o + kObjStateRoutine); }
    static int32_t delay(const uint8_t* o) { return s16(o + kObjStateDelay); }
    // Runs the state routine the object holds.
    static void run(uint8_t* o) { call_routine(u32(o + kObjStateRoutine), o); }
};

}  // namespace dvt
