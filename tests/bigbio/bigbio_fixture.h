// The BigBio boss's fixture: the effect pools' fixture with the boss's
// class record over a parent whose create is the engine's base create
// (with no state saved in +96),
// whose motion is the engine's own (speeds, accelerations and their limits)
// and whose draw only records; the frame routine stores the frame; expire
// and the players' hurt record their calls.  A fixture camera, a level of
// segments, the orb and spit art, palettes and short animation scripts at
// their cartridge places, the sine table, the module set up (orbs, spit pool and its timer)
// and two players in play far away.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "extensions/players34.h"
#include "game/enemies/bigbio_data.h"
#include "game/enemies/bigbio_routines.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/player_kit.h"
#include "tests/support/segment_list.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace bbt {

using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

inline constexpr uint32_t kParent = 0x240400;
inline constexpr uint32_t kPlayerClass = 0x240200;
inline constexpr uint32_t kSegList = 0x252000;
inline constexpr uint32_t kPlacement = 0xFF8800;   // work RAM
inline constexpr uint32_t kFrame = fixture(0);     // (object, frame)
inline constexpr uint32_t kExpire = fixture(1);
inline constexpr uint32_t kParentDraw = fixture(2);
inline constexpr uint32_t kHurt = fixture(3);      // the players' hurt
inline constexpr uint32_t kNo = fixture(4);        // answers 0
inline constexpr uint32_t kLeave = fixture(5);
inline constexpr uint32_t kParentCreate = fixture(6);
inline constexpr uint32_t kDebrisExpire = fixture(7);  // the plain object's expire
inline constexpr uint32_t kCameraFirst = fixture(8);
inline constexpr uint16_t kArtTile = 0x300;
inline constexpr uint16_t kBodyTile = 0x120;
// Palettes: colour i of each is base + i.
inline constexpr uint16_t kFull = 0x100, kWounded = 0x200, kBlinkA = 0x300, kBlinkB = 0x400;
// The arena: the boss's home at x 200 on the floor y 200, the arena from 100.
inline constexpr int16_t kHome = 200, kFloorY = 200, kArena = 100;

class BigBioTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        hurt_context.clear();
        attack_lists = wk::JumpLists(0x7000);
        fx.add(kFrame, 2, [](const zt::RoutineCall& c) {
              set8(c.ptr(0) + kObjFrame, c.args[1]);
              return 0u;
          })
            .add(kExpire, 1)
            .add(kDebrisExpire, 1)
            .add(kParentDraw, 1)
            .add(kHurt, 6, [](const zt::RoutineCall&) {
                hurt_context.push_back(u16(et::kSelector));
                return 0u;
            })
            .answer(kNo, 1, 0)
            .add(kLeave, 1)
            .add(kParentCreate, 4, [](const zt::RoutineCall& c) {
                // The engine's base create; the boss's parent leaves no
                // state to resume after a hit.
                call_routine(ObjBase_Create_addr, c.args[0], c.args[1], c.args[2], c.args[3]);
                set32(c.ptr(0) + kBossSavedState, 0);
                return 0u;
            });
        camera.emplace(fx, kCameraFirst);
        fx.install();
        common(zt::ClassRecord()).slot(kClassCreate, kParentCreate).slot(kClassDraw, kParentDraw).place(kParent);
        common(zt::ClassRecord())
            .parent(kParent)
            .slot(kClassCreate, BigBio_Create_addr)
            .slot(kClassDraw, BigBio_Draw_addr)
            .slot(kClassTakeDamage, BigBio_Hurt_addr)
            .place(kRomBigBio);
        common(zt::ClassRecord())
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassExpire, kDebrisExpire)
            .place(kRomBigBioPlainObject);
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        zt::object_table(8);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        // Palettes, the scatter steps (2 px down each), the formation (16
        // entries, dx = 20 + 4i, dy = -30 + 2i) and the scripts.
        for (uint32_t i = 0; i < 16; ++i) {
            et::rom_put_words(kRomBigBioPalFull + 2 * i, {static_cast<uint16_t>(kFull + i)});
            et::rom_put_words(kRomBigBioPalWounded + 2 * i, {static_cast<uint16_t>(kWounded + i)});
            et::rom_put_words(kRomBigBioPalBlinkA + 2 * i, {static_cast<uint16_t>(kBlinkA + i)});
            et::rom_put_words(kRomBigBioPalBlinkB + 2 * i, {static_cast<uint16_t>(kBlinkB + i)});
            et::rom_put_words(kRomBigBioScatter + 2 * i, {2});
        }
        put_formation(kRomBigBioFormation, full_formation());
        std::vector<uint16_t> sine;  // the cartridge's sine table: sin n degrees x 65,536
        for (int a = 0; a < 90; ++a) sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
        et::rom_put_words(kRomSineTable, sine);
        for (uint32_t at : {kRomBigBioWalkScript, kRomBigBioIdleScript})
            zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        // One-shot scripts of 3 entries 4 frames apart that end the state's wait.
        for (uint32_t at : {kRomBigBioOpenScript, kRomBigBioChargeScript, kRomBigBioDeathScript,
                            kRomBigBioReappearScript, kRomBigBioSpitScript})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 3}, {0, 4}, {0, 5}}}.place(at);
        // The orb and spit art: one 2 x 2 piece at tile kArtTile.
        zt::FrameTable art(24);
        art.frame({.pieces = {{.size = 0x5}}});
        art.place(kRomBigBioSprDef);
        set16(g_VramTileCursor, kArtTile);
        // A floor of type 33 under the home, and nothing else.
        zt::SegmentList().segment(kBigBioFloorType, 0, kFloorY, 600, kFloorY).place(kSegList);
        zt::SegmentLevel{.first = kSegList}.load();
        BigBio_LevelSetup();
        player(1, 5000, 0);
        player(2, 5000, 0);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    // The slots every record here shares.
    static zt::ClassRecord common(zt::ClassRecord r) {
        return r.slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassUpdate, kNo)
            .slot(kClassActivateTest, kNo)
            .slot(kClassDeactivateTest, kNo)
            .slot(kClassDeactivate, kLeave)
            .slot(kClassMotion, Obj_MoveStep_addr)
            .slot(kClassExpire, kExpire)
            .slot(kClassFrame, kFrame);
    }

    // A player in play (or in the given state) at whole pixels, its body box
    // given as top, left, bottom, right.
    static uint8_t* player(int n, int32_t x, int32_t y, std::array<int16_t, 4> box = {0, 0, -1, -1},
                           uint16_t cooldown = 0, uint16_t state = 0x9000) {
        return zt::place_player(n, {.object = {.cls = kPlayerClass,
                                               .state = state,
                                               .x = x,
                                               .y = y,
                                               .cooldown = cooldown,
                                               .box_a = box,
                                               .box_b = box}});
    }
    static void out_of_play(int n) { set16(zt::player_record(n) + kObjStateWord, 0xC000); }

    // The boss as the level places it: its home x in +16, the arena x in the
    // placement; in play, but not yet run.
    static uint8_t* boss(int16_t arena = kArena, bool priority = false, int32_t x = kHome, int32_t y = kFloorY) {
        const uint16_t words[] = {0, static_cast<uint16_t>(arena), 0, static_cast<uint16_t>(priority ? 1 : 0), 0, 0, 0, 0};
        for (int i = 0; i < 8; ++i) set16(kPlacement + 2 * i, words[i]);
        uint8_t* obj = Obj_Spawn(0, zn::host(kRomBigBio), x * 256, y * 256, kPlacement);
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);
        set16(obj + kObjStartX, static_cast<uint16_t>(x));
        set16(obj + kObjTile, kBodyTile);
        return obj;
    }

    // A formation (dx, dy pairs); an entry of dx 4095 ends it early.
    struct Offset {
        int16_t dx, dy;
    };
    static std::vector<Offset> full_formation() {
        std::vector<Offset> f;
        for (int16_t i = 0; i < 16; ++i) f.push_back({static_cast<int16_t>(20 + 4 * i), static_cast<int16_t>(-30 + 2 * i)});
        return f;
    }
    static uint32_t put_formation(uint32_t at, const std::vector<Offset>& entries) {
        for (size_t i = 0; i < entries.size(); ++i)
            et::rom_put_words(at + 8 * static_cast<uint32_t>(i),
                              {static_cast<uint16_t>(entries[i].dx), static_cast<uint16_t>(entries[i].dy), 0xAAAA, 0x5555});
        return at;
    }

    // The attack list at its cartridge place, a list of jump entries (its
    // stubs after the other lists').
    static void put_attacks(const std::vector<uint32_t>& routines) { attack_lists.put(kRomBigBioAttacks, routines); }
    static uint32_t attack(uint32_t i) { return wk::JumpLists::entry(kRomBigBioAttacks, i); }

    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static uint16_t delay(const uint8_t* obj) { return static_cast<uint16_t>(u16(obj + kObjStateDelay)); }
    static uint8_t* orb(uint32_t i) { return zn::load_ptr(g_BigBioOrbs) + kOrbBytes * i; }
    static int32_t orb_x(uint32_t i) { return s16(orb(i) + kOrbX); }
    static int32_t orb_y(uint32_t i) { return s16(orb(i) + kOrbY); }
    static uint8_t* glob(uint32_t i) { return zn::load_ptr(g_BigBioSpitPool) + kSpitBytes * i; }
    static uint16_t palette(uint32_t i = 0) { return static_cast<uint16_t>(u16(g_PalBase + kPalLine3 + 2 * i)); }
    static void set_palette(uint16_t base) {
        for (uint32_t i = 0; i < 16; ++i) set16(g_PalBase + kPalLine3 + 2 * i, base + i);
    }

    // The frames shown through the class's frame routine, in order.
    std::vector<uint32_t> frames_shown() const {
        std::vector<uint32_t> out;
        for (const auto& c : fx.calls_to(kFrame)) out.push_back(c.args[1]);
        return out;
    }

    std::optional<zt::FixtureCamera> camera;
    static inline wk::JumpLists attack_lists{0x7000};
    // P34State's active word at each hurt call.
    static inline std::vector<uint32_t> hurt_context;
};

}  // namespace bbt
