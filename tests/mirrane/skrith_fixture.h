// The Skrith fight's fixture: the effect pools' fixture with a root class
// whose spawn, create and per-frame routines are the engine's own and whose
// expire (records, then deletes), frame (sets +47) and window slots are
// fixture routines; the part, arm, hurt-zones, boss, claw and blast records
// over it naming this module's routines, with a boss strike slot and a
// player hurt slot that record their calls (with the extra player's context
// then in); the cartridge's sine table and one-shot scripts at every script
// place; players 1 and 2 in play.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "extensions/players34.h"
#include "game/engine/collision_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/enemies/bio_data.h"
#include "game/kit/calls.h"
#include "game/mirrane/skrith_data.h"
#include "game/mirrane/skrith_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/segment_list.h"
#include "tests/support/world_kit.h"
#include "tests/umbrasi/root_class.h"

namespace skt {

using namespace skrith;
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

inline constexpr uint32_t kExpire = fixture(0);
inline constexpr uint32_t kFrame = fixture(1);
inline constexpr uint32_t kHurt = fixture(2);    // a player's +38
inline constexpr uint32_t kStrike = fixture(3);  // the boss's +34
inline constexpr uint32_t kNo = fixture(4);
inline constexpr uint32_t kYes = fixture(5);
inline constexpr uint32_t kStart = fixture(7);

inline constexpr umt::RootRoutines kRootRoutines{kExpire, kFrame, kNo, kYes, kStart};

class SkrithTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        lists() = wk::JumpLists();
        calls.clear();
        umt::add_root_routines(fx, kRootRoutines);
        // A player's +38 and the boss's +34, with their two objects.
        umt::add_recorder(fx, kHurt, 6, 2);
        umt::add_recorder(fx, kStrike, 6, 2);
        fx.install();
        root(zt::ClassRecord()).place(kRoot);
        root(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, SkrithPart_Init_addr)
            .slot(kClassUpdate, SkrithPart_Update_addr)
            .slot(kClassDraw, SkrithPart_Draw_addr)
            .place(kRomPartClass);
        root(zt::ClassRecord().parent(kRomPartClass))
            .slot(kClassCreate, SkrithArm_Init_addr)
            .slot(kClassUpdate, SkrithPart_Update_addr)
            .slot(kClassDraw, SkrithArm_Draw_addr)
            .place(kRomArmClass);
        root(zt::ClassRecord().parent(kRomPartClass))
            .slot(kClassCreate, SkrithHurtZones_Init_addr)
            .slot(kClassUpdate, SkrithHurtZones_Update_addr)
            .place(kRomHurtZonesClass);
        root(zt::ClassRecord().parent(kRomPartClass))
            .slot(kClassCreate, SkrithBoss_Init_addr)
            .slot(kClassUpdate, SkrithBoss_Update_addr)
            .slot(kClassHit, kStrike)
            .place(kRomBossClass);
        root(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, SkrithClaw_Init_addr)
            .slot(kClassUpdate, SkrithClaw_Update_addr)
            .slot(kClassMotion, SkrithClaw_Drive_addr)
            .slot(kClassDraw, SkrithClaw_Draw_addr)
            .slot(kClassExpire, SkrithClaw_Expire_addr)
            .place(kRomClawClass);
        root(zt::ClassRecord().parent(kRoot)).slot(kClassCreate, SkrithBlast_Init_addr).place(kRomBlastClass);
        root(zt::ClassRecord().parent(kRoot)).place(kRomPlainObject);  // the debris carrier's class
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);

        std::vector<uint16_t> sine;  // the cartridge's sine table: sin n degrees x 65,536
        for (int a = 0; a < 90; ++a) sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
        et::rom_put_words(kRomSineTable, sine);
        for (uint32_t at : {kRomAnimIdle, kRomAnimHurt, kRomAnimBlast, kRomAnimQuake, kRomAnimColumnRoar,
                            kRomAnimColumnReturn, kRomAnimRise, kRomAnimDefeat, kRomAnimDefeatWait, kRomBlastHang,
                            kRomBlastFall})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        zt::put_sprite_tables();
        zt::object_table(12);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        player(1, 160, 200);
        player(2, 300, 200);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        set32(g_SkrithBossOffsetX, 0);
        set32(g_SkrithBossOffsetY, 0);
        set16(g_SceneVar3B0C, 0);
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    static zt::ClassRecord root(zt::ClassRecord r) { return umt::root_slots(r, kRootRoutines); }

    // Player n in play (or in `state`) at whole pixels, its body box 16 px
    // round its feet.
    static uint8_t* player(int n, int32_t x, int32_t y, uint16_t cooldown = 0, uint16_t state = 0x9000) {
        return ek::standing_player(n, kPlayerClass, x, y, state, cooldown, 16);
    }

    // A bare object of a class in the object table's slot 2 + `index`
    // (slots 0 and 1 are the players), in play, created by nothing: its
    // fields are the test's.
    static uint8_t* bare(uint32_t cls, int index = 0) {
        uint8_t* obj = kit::object_at(2 + index);
        zt::GameObject{.cls = cls, .state = 0x8000}.place(obj);
        return obj;
    }

    // Every ordinary object slot but the first taken (zt::object_table(12)
    // makes 12 beside the players').
    static void fill_table() {
        for (int i = 1; i < 12; ++i) bare(kRomPartClass, i);
    }

    // A segment level (nothing near the fight) so that segment searches
    // have a grid to walk.
    static void empty_level() {
        zt::SegmentLevel{.first = zt::SegmentList().floor(0, 10, 20, 10).place(0x3E8000), .width = 4096, .height = 2048}
            .load();
    }

    // The sprite group's descriptor: its create, step, draw and destroy.
    static void put_group_descriptor() {
        for (const auto& [slot, routine] : {std::pair{kDescCreate, SkrithSpriteGroup_Create_addr},
                                            {kDescStep, SkrithSpriteGroup_Step_addr},
                                            {kDescDraw, SkrithSpriteGroup_Draw_addr},
                                            {kDescDestroy, SkrithSpriteGroup_Destroy_addr}})
            et::rom_put_words(kRomGroupDesc + slot, {static_cast<uint16_t>(routine >> 16), static_cast<uint16_t>(routine)});
    }

    // A state list of the given routines at `at` (jump entries).  The jump
    // stubs start over with every test, so that they never run past the
    // stubs' window however many lists the tests put.
    static uint32_t list(uint32_t at, const std::vector<uint32_t>& routines) { return lists().put(at, routines); }
    static wk::JumpLists& lists() {
        static wk::JumpLists all;
        return all;
    }

    static std::vector<Call> calls_to(uint32_t to) { return umt::calls_to(to); }
};

}  // namespace skt
