// The Halcyra test kit, for the tests of game/halcyra/.
//
// Unit tests of a class (hct::ClassTest) run its routines on synthetic game
// memory with the effect pools' fixture: the class records over fixture
// parents, a fixture camera (zt::FixtureCamera), the sine table, short
// animation scripts, behaviour lists of jump entries (wk::JumpLists) and
// two players in play far away.
//
// Stages (hct::HalcyraStage) are played through their own entries on the
// world test kit's stage runner (wk::EntryRunner): the stage's level at its
// own ROM addresses (wk::entry_stage), the camera class's pan slots, the
// low-ROM stubs the Halcyra modules store ($4412 for the engine's fixed
// camera mode, $4132 for the timer that installs a V-blank hook) and the
// stage tables B1 and B2 read (fade, cycles, parallax).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/halcyra/halcyra_b_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/player_kit.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace hct {

using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

// --- Cartridge tables of the stages -----------------------------------------------------------

// The engine's fixed camera mode and the V-blank hook installer behind the
// stubs the modules store for them.
inline void put_halcyra_stubs() {
    wk::put_jump_stub(0x004412, Cam_Update_addr);
    wk::put_jump_stub(0x004132, Timer_InstallVBlankHook_addr);
}

// B1's fade table: entry k maps level v to min(v, k + 1) for k = 0..6,
// then the end marker.
inline constexpr int kFadeSteps = 7;
inline uint8_t fade_level(int step, int v) { return static_cast<uint8_t>(std::min(v, step + 1)); }
inline void put_fade_table(uint32_t at = halcyra::kRomB1FadeTable, int steps = kFadeSteps) {
    std::vector<uint8_t> bytes;
    for (int k = 0; k < steps; ++k)
        for (int v = 0; v < 8; ++v) bytes.push_back(fade_level(k, v));
    for (int v = 0; v < 8; ++v) bytes.push_back(0x80);
    et::rom_put(at, bytes);
}

// A parallax descriptor of one band that does not move, and two palette
// cycle sequences (one colour each, a long delay).
void put_stage_tables();

// The world kit's foreground block map in work RAM.
using wk::fg_place;
using wk::kMapAt;
using wk::put_fg_map;

// --- B1's enemies ----------------------------------------------------------------------------

// The FarZealant's routines in the slots of its class record that the
// engine and its states call (create, draw, deactivation test, move and
// the four class operations), added to `record`.
zt::ClassRecord& far_zealant_slots(zt::ClassRecord& record);

// --- Class records ---------------------------------------------------------------------------

// The slots every class of the unit tests shares: the engine's spawn, no
// activation or deactivation, and the fixture expire and set-frame
// routines (kExpire, kFrame below).
zt::ClassRecord class_slots(zt::ClassRecord r);

// --- Stage fixtures --------------------------------------------------------------------------

// A fixture attacker for a stage run: its create (at `create`) makes an
// object that is always in play, never moves, and neither attacks nor can
// be hit, whose state (at `state`) calls `strike` with itself every frame.
void add_attacker(zt::FixtureRoutines& fx, uint32_t create, uint32_t state,
                  std::function<void(uint8_t* attacker)> strike);
// Each object the enemy body list names (a node's object may be 0).
void for_each_enemy_body(const std::function<void(uint8_t* victim)>& visit);

// --- Unit tests of the BigZealant and its shot ------------------------------------------------

inline constexpr uint32_t kParent = 0x240400;        // the boss's parent class
inline constexpr uint32_t kShotParent = 0x240500;    // the shot's
inline constexpr uint32_t kPlayerClass = 0x240200;
inline constexpr uint32_t kPlacement = 0xFF8800;     // work RAM
inline constexpr uint32_t kFrame = fixture(0);       // (object, frame)
inline constexpr uint32_t kExpire = fixture(1);
inline constexpr uint32_t kParentHurt = fixture(2);  // (victim, attacker, kind, damage, x, y)
inline constexpr uint32_t kNo = fixture(3);          // answers 0
inline constexpr uint32_t kParentStart = fixture(4);
inline constexpr uint32_t kParentLeave = fixture(5);
inline constexpr uint32_t kParentUpdate = fixture(6);
inline constexpr uint32_t kHook = fixture(7);        // a tile hook, answers 1
inline constexpr uint32_t kCameraFirst = fixture(8);
inline constexpr uint16_t kImageTile = 0x180;

class ClassTest : public ft::EffectsTest {
protected:
    void SetUp() override;
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    // The boss as the level places it at whole pixels; in play, not yet run.
    static uint8_t* boss(int32_t x = 6980, int32_t y = 960);
    // A shot spawned by the class's spawn slot, or null.
    static uint8_t* shot(int32_t x, int32_t y);

    // A player in play (or in the given state) at whole pixels.
    static uint8_t* player(int n, int32_t x, int32_t y, uint16_t state = 0x8000, uint8_t flags = 0) {
        uint8_t* p = zt::place_player(n, {.object = {.cls = kPlayerClass, .state = state, .x = x, .y = y}});
        set8(p + kObjSpriteFlags, flags);
        return p;
    }

    // The entrance and attack lists at their cartridge places.
    static void put_entrance(const std::vector<uint32_t>& routines) { lists.put(halcyra::kRomEntranceList, routines); }
    static void put_attacks(const std::vector<uint32_t>& routines) { lists.put(halcyra::kRomAttackList, routines); }
    static uint32_t entrance(uint32_t i) { return wk::JumpLists::entry(halcyra::kRomEntranceList, i); }
    static uint32_t attack(uint32_t i) { return wk::JumpLists::entry(halcyra::kRomAttackList, i); }

    // The songs asked for after the first `n` of the test.
    std::vector<ft::Song> songs_since(size_t n) const {
        const std::vector<ft::Song> all = songs();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
    }

    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static uint16_t delay(const uint8_t* obj) { return static_cast<uint16_t>(u16(obj + kObjStateDelay)); }
    static int32_t px(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjX)) >> 8; }
    static int32_t py(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjY)) >> 8; }
    // The state routine run once, as the update runs it.
    static uint32_t run_state(uint8_t* obj) { return call_routine(state(obj), obj); }

    std::optional<zt::FixtureCamera> camera;
    static inline wk::JumpLists lists{0x7000};
};

// --- Stages played through their entries ------------------------------------------------------

class HalcyraStage : public wk::EntryRunner {
protected:
    void SetUp() override;
    // What the driver heard in the last frame that heard anything.
    std::string last_heard() const {
        const size_t end = heard.find_last_not_of(';');
        if (end == std::string::npos) return "";
        const size_t begin = heard.rfind(';', end);
        return heard.substr(begin == std::string::npos ? 0 : begin + 1, end + 1 - (begin == std::string::npos ? 0 : begin + 1));
    }
    void TearDown() override {
        opt_players = 2;
        EntryRunner::TearDown();
    }
};

}  // namespace hct
