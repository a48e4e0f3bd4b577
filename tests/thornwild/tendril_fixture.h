// The tendril boss's fixture: the effect pools' fixture with a root class
// (the engine's spawn, create and per-frame routines, fixture expire, frame,
// window and draw slots), the bio creature's and the tendril boss's class
// records over it naming their routines, a players' class whose hurt slot
// records its calls (with the extra player's context then in), the ball
// formation's and the thrown bomb's records with spawn slots that record
// their arguments and hand out a bare object (or none), a piece table, a
// wobble table of 32 entries, the bio art's first tile, the A4 shared
// record, and players 1 and 2 in play.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bio_data.h"
#include "game/enemies/containers_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/thornwild/bio_creature_data.h"
#include "game/thornwild/bio_creature_routines.h"
#include "game/thornwild/tendril_boss_data.h"
#include "game/thornwild/tendril_boss_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/player_kit.h"
#include "tests/support/world_kit.h"
#include "tests/umbrasi/root_class.h"

namespace tbt {

using namespace thornwild;
using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;
using zn::s32;

inline constexpr uint32_t kRoot = 0x240000;
inline constexpr uint32_t kPlayerClass = 0x240200;
inline constexpr uint32_t kShared = 0xFF9000;     // the A4 shared record
inline constexpr uint32_t kPieces = 0x230000;     // a piece table
inline constexpr uint32_t kFirstList = 0x0B7E46;  // the boss's first list (the cartridge's place)
inline constexpr uint16_t kArtTile = 0x200;       // the bio art's first tile

inline constexpr uint32_t kExpire = fixture(0);
inline constexpr uint32_t kFrame = fixture(1);
inline constexpr uint32_t kHurt = fixture(2);     // a player's +38
inline constexpr uint32_t kNo = fixture(4);
inline constexpr uint32_t kYes = fixture(5);
inline constexpr uint32_t kStart = fixture(7);
inline constexpr uint32_t kDraw = fixture(8);     // the root's draw: the boss's own sprite
inline constexpr uint32_t kBallSpawn = fixture(9);
inline constexpr uint32_t kBombSpawn = fixture(10);
inline constexpr uint32_t kStateA = fixture(11), kStateB = fixture(12);  // list states

inline constexpr umt::RootRoutines kRootRoutines{kExpire, kFrame, kNo, kYes, kStart};

// The calls the fixture slots got (the first argument by its 24-bit address).
using umt::Call;
using umt::calls;
using umt::calls_to;
inline bool spawns_fail = false;   // the spawn slots find no free slot
inline uint8_t parent_draw_palette = 0xFF;
inline uint8_t* last_spawned = nullptr;  // the object the last spawn handed out

class TendrilTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        calls.clear();
        spawns_fail = false;
        parent_draw_palette = 0xFF;
        umt::add_root_routines(fx, kRootRoutines);
        // A spawn slot hands out the next bare slot from 8 on.
        const auto spawn = [](uint32_t to) {
            return [to](const zt::RoutineCall& c) -> uint32_t {
                umt::record_call(to, c, 1);
                if (spawns_fail) return 0u;
                static int next = 0;
                uint8_t* obj = bare(c.args[1], 8 + (next++ % 4));
                zn::store32(obj + kObjX, c.args[2]);
                zn::store32(obj + kObjY, c.args[3]);
                last_spawned = obj;
                return zn::addr(obj);
            };
        };
        umt::add_recorder(fx, kHurt, 6, 1);
        umt::add_recorder(fx, kStateA, 1, 1);
        umt::add_recorder(fx, kStateB, 1, 1);
        fx.add(kDraw, 1,
                 [](const zt::RoutineCall& c) {
                     parent_draw_palette = static_cast<uint8_t>(u8(c.ptr(0) + kObjSpriteFlags) & 3);
                     return 0u;
                 })
            .add(kBallSpawn, 5, spawn(kBallSpawn))
            .add(kBombSpawn, 5, spawn(kBombSpawn));
        fx.install();
        root(zt::ClassRecord()).slot(kClassDraw, kDraw).place(kRoot);
        root(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, BioCreature_Init_addr)
            .slot(kClassUpdate, BioCreature_Update_addr)
            .slot(kClassMotion, BioCreature_Move_addr)
            .slot(kClassFrame, BioCreature_SetFrame_addr)
            .slot(kClassDraw, kDraw)
            .place(kRomBioCreatureClass);
        root(zt::ClassRecord().parent(kRomBioCreatureClass))
            .slot(kClassCreate, TendrilBoss_Init_addr)
            .slot(kClassUpdate, TendrilBoss_Update_addr)
            .slot(kClassMotion, TendrilBoss_Move_addr)
            .slot(kClassFrame, BioCreature_SetFrame_addr)
            .slot(kClassTakeDamage, TendrilBoss_Hurt_addr)
            .slot(kClassDraw, TendrilBoss_Draw_addr)
            .place(kRomTendrilBossClass);
        root(zt::ClassRecord().parent(kRoot)).slot(kClassSpawn, kBallSpawn).place(kRomBioBalls);
        root(zt::ClassRecord().parent(kRoot)).slot(kClassSpawn, kBombSpawn).place(kRomThrownBombClass);
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        zt::object_table(12);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        list(kFirstList, {kStateA, kStateB});

        // The wobble table: entry i is (i, 0), then the end; the pieces a
        // test gives.
        std::vector<uint16_t> wobble;
        for (uint16_t i = 0; i < kWobbleTurn; ++i) wobble.insert(wobble.end(), {i, 0});
        wobble.insert(wobble.end(), {1000, 0});
        et::rom_put_words(kRomTendrilWobble, wobble);
        set16(g_ThornwildBioSprDef, 1);
        set16(g_SpriteDefs + kSpriteDefBytes + kArtFirstTile, kArtTile);
        for (uint32_t i = 0; i < kA4SharedBytes; ++i) set8(kShared + i, 0xEE);
        set32(kA4SharedRecord, kShared);
        set16(kA4BossHealth, 50);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        set32(g_FrameCounter, 0);
        set16(g_LevelFrame, 1);
        player(1, 600, 600);
        player(2, 600, 600);
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    static zt::ClassRecord root(zt::ClassRecord r) { return umt::root_slots(r, kRootRoutines); }

    // Player n in play (or in `state`), its body box B given as top, left,
    // bottom, right.
    static uint8_t* player(int n, int16_t x, int16_t y, uint16_t cooldown = 0, uint16_t state = 0x9000) {
        const std::array<int16_t, 4> box = {static_cast<int16_t>(y - 32), static_cast<int16_t>(x - 16), y,
                                            static_cast<int16_t>(x + 16)};
        return zt::place_player(n, {.object = {.cls = kPlayerClass, .state = state, .x = x, .y = y,
                                               .cooldown = cooldown, .box_a = box, .box_b = box}});
    }

    // A bare object of a class in the object table's slot 2 + `index`.
    static uint8_t* bare(uint32_t cls, int index = 0) {
        uint8_t* obj = kit::object_at(2 + index);
        zt::GameObject{.cls = cls, .state = 0x8000}.place(obj);
        return obj;
    }

    // A new tendril boss at whole pixels through its create routine.
    static uint8_t* boss(int32_t x = 300, int32_t y = 200) {
        uint8_t* b = bare(kRomTendrilBossClass, 0);
        TendrilBoss_Init(b, x * 256, y * 256, nullptr);
        return b;
    }

    // A piece table at kPieces: entries (x, y, attribute byte, size byte,
    // tile), then the end marker.
    struct Piece {
        int16_t x, y;
        uint8_t attr = 0, size = 5;
        uint16_t tile = 0;
    };
    static uint32_t pieces(const std::vector<Piece>& ps) {
        std::vector<uint16_t> words;
        for (const Piece& p : ps)
            words.insert(words.end(), {static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y),
                                       static_cast<uint16_t>(p.attr << 8 | p.size), p.tile});
        words.insert(words.end(), {1000, 0, 0, 0});
        et::rom_put_words(kPieces, words);
        return kPieces;
    }

    // A state list of the given routines at `at` (jump entries).
    static uint32_t list(uint32_t at, const std::vector<uint32_t>& routines) {
        static wk::JumpLists lists;
        return lists.put(at, routines);
    }
};

}  // namespace tbt
