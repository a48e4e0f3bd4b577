// The core room of Tarnids A1 for its tests: the five classes' records at
// their cartridge places over a root whose expiry removes the object, the
// plain-object carrier of the defeat's debris, the animation scripts, the
// attack scripts (jump lists, one entry each unless a test puts its own),
// the shields' piece tables, the debris and shake tables, the low-ROM stub
// of the flicker's installer, and art whose lift frame has a 96-pixel
// platform box.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/enemies/containers_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/tarnids/tarnids_core_data.h"
#include "game/tarnids/tarnids_core_routines.h"
#include "game/kit/calls.h"
#include "game/kit/scopes.h"
#include "game/tarnids/tarnids_a1_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"
#include "tests/tarnids/a1_fixture.h"

namespace cft {

using namespace tarnids;
using et::s16;
using et::u16;
using et::u32;
using et::u8;
inline int32_t s32(const uint8_t* p) { return static_cast<int32_t>(et::u32(p)); }

inline constexpr uint32_t kRootAt = 0x25F200;
inline constexpr uint16_t kHoloArtTiles = 24;

// The attack scripts: A a pause of kind A, B the defeat, C a pause of kind C.
inline void put_scripts(const std::vector<uint32_t>& a = {Hologram_PauseA_addr},
                        const std::vector<uint32_t>& b = {Hologram_Defeat_addr},
                        const std::vector<uint32_t>& c = {Hologram_PauseC_addr}) {
    wk::JumpLists lists(0x7400);
    lists.put(kRomHoloScriptA, a);
    lists.put(kRomHoloScriptB, b);
    lists.put(kRomHoloScriptC, c);
}

inline void put_core_classes() {
    wk::root_class_record(0, Obj_Remove_addr).slot(6, ObjBase_Size_addr).slot(kClassFrame, Obj_SetFrame_addr).place(kRootAt);
    const auto own = [](uint32_t size, uint32_t create) { return wk::derived_class_record(kRootAt, size, create); };
    own(HoloBolt_Size_addr, HoloBolt_Init_addr).slot(kClassUpdate, HoloBolt_Update_addr).place(kRomHoloBoltClass);
    own(CoreShot_Size_addr, CoreShot_Init_addr).slot(kClassUpdate, CoreShot_Update_addr).place(kRomCoreShotClass);
    own(CoreElevator_Size_addr, CoreElevator_Init_addr)
        .slot(kClassSetupRecord, CoreElevator_SetupSpawn_addr)
        .place(kRomCoreElevatorClass);
    own(Hologram_Size_addr, Hologram_Init_addr)
        .slot(kClassSetupRecord, Hologram_SetupSpawn_addr)
        .slot(kClassDraw, Hologram_Draw_addr)
        .place(kRomHologramClass);
    own(CoreShields_Size_addr, CoreShields_Init_addr)
        .slot(kClassUpdate, CoreShields_Update_addr)
        .slot(kClassMotion, CoreShields_Rotate_addr)
        .slot(kClassTakeDamage, CoreShields_Hit_addr)
        .slot(kClassDraw, CoreShields_Draw_addr)
        .place(kRomCoreShieldsClass);
    wk::root_class_record(0, Obj_Remove_addr).slot(6, ObjBase_Size_addr).place(kRomPlainObjectClass);
}

// The phase tables: front slot k at x 10k - 40, back slot k at x 30 - 10k,
// one 16 x 16 piece (size 5) each, tiles 4k.
inline void put_shield_tables() {
    for (uint32_t t = 0; t < 3; ++t) {
        std::vector<uint16_t> words;
        const uint32_t n = kShieldTableSides[t];
        for (uint32_t side = 0; side < 2; ++side)
            for (uint32_t k = 0; k < n; ++k)
                words.insert(words.end(), {static_cast<uint16_t>(side ? 30 - 10 * k : 10 * k - 40),
                                           static_cast<uint16_t>(side ? -40 : -24), 0x0005,
                                           static_cast<uint16_t>(4 * k)});
        et::rom_put_words(kRomShieldTables[t], words);
    }
}

inline void put_core_data() {
    wk::put_jump_stub(0x004132, Timer_InstallVBlankHook_addr);
    a1t::put_a1_data(40);
    zt::FrameTable lift(24);
    lift.frame({.box_a = {-48, -1, 48, 0}, .box_b = {-48, -8, 48, 0}, .pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    lift.place(kRomCoreElevatorArt);
    zt::FrameTable holo(24);
    holo.reserve(kHoloArtTiles).frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    holo.place(kRomHologramArt);
    zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 0}, {0, 1}}}.place(kRomHoloBoltAppear);
    zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 2}, {0, 3}}}.place(kRomHoloBoltLaunch);
    zt::AnimScript{.step = 4, .entries = {{0, 4}}}.place(kRomHoloBoltTravel);
    zt::AnimScript{.step = 4, .entries = {{0, 0}}}.place(kRomCoreElevatorAnim);
    put_scripts();
    put_shield_tables();
    ek::put_debris_script(kRomHoloDebris, {{0, 0, 2}});
    ek::put_debris_script(kRomShieldsDebris, {{0, 0, 2}});
    for (uint32_t shake : {kRomExitShake, kRomShieldsShake}) et::rom_put(shake, {2, 0, 0xFE, 0, 100});
    put_core_classes();
}

// The room's classes on the effects fixture, outside the run loop: an
// object table of 12, the sprite definitions loaded as the stage loads
// them, players 1 and 2 in play at (100, 100) of a class whose hurt slot
// records its calls (and the extra player whose context is in), the
// fixture camera, the deactivation window 64 px around a 320 x 224 view at
// (0, 0).
class CoreUnit : public ft::EffectsTest {
protected:
    static constexpr uint32_t kPlayerClass = 0x240200;
    static constexpr uint32_t kHurt = et::fixture(0);

    struct Hurt {
        uint32_t player;
        std::vector<uint32_t> args;
        uint16_t context;
    };

    void SetUp() override {
        EffectsTest::SetUp();
        fx.add(kHurt, 6, [this](const zt::RoutineCall& c) {
            hurts.push_back({c.args[0], c.args, kit::p34_active_player()});
            return 0u;
        });
        camera.emplace(fx, et::fixture(8));
        fx.install();
        put_core_data();
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        zt::object_table(12);
        Seg_ClearAll();
        TarnidsA1_LoadSprDefs();
        player(1, 100, 100);
        player(2, 100, 100);
        et::set16(g_DeactWinLeft, static_cast<uint16_t>(-64));
        et::set16(g_DeactWinRight, 384);
        et::set16(g_DeactWinTop, static_cast<uint16_t>(-64));
        et::set16(g_DeactWinBottom, 288);
    }
    void TearDown() override {
        opt_players = 2;
        EffectsTest::TearDown();
    }

    static uint8_t* player(int n, int32_t x, int32_t y, uint16_t state = 0x8000) {
        return zt::place_player(n, {.object = {.cls = kPlayerClass, .state = state, .x = x, .y = y}});
    }
    // An object of a class made through its spawn slot and put in play.
    static uint8_t* spawn(uint32_t cls, int32_t x, int32_t y, uint8_t* placement = nullptr) {
        uint8_t* obj = kit::spawn_object(cls, x * 256, y * 256, placement);
        EXPECT_NE(obj, nullptr);
        if (obj) zn::and16(obj + kObjStateWord, 0xBFFF);
        return obj;
    }
    // A placement record in work RAM: class index, x, y, then words +6 on.
    static uint8_t* placement(int16_t x, int16_t y, std::vector<uint16_t> words) {
        constexpr uint32_t kAt = 0xFF8800;
        std::vector<uint16_t> all = {0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
        all.insert(all.end(), words.begin(), words.end());
        all.resize(8);
        for (uint32_t i = 0; i < 8; ++i) et::set16(kAt + 2 * i, all[i]);
        return zn::host(kAt);
    }
    // The object's own update (class slot +74), `n` times.
    static void update(uint8_t* obj, int n = 1) {
        for (int i = 0; i < n; ++i) call_routine(class_routine(obj, kClassUpdate), obj);
    }
    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static int32_t y_of(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjY)); }
    static int32_t x_of(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjX)); }

    std::optional<zt::FixtureCamera> camera;
    std::vector<Hurt> hurts;
};

}  // namespace cft
