// The hazard classes' tests' fixture: the effect pools' fixture with a root
// class whose update is the engine's own Obj_Update and whose other slots
// record their calls (draw, leave play, expire, activate), the spark, burn
// block, tank, walker and tech-wall gun records over it naming this
// module's routines, the engine's Obj_SetFrame as the frame slot, frame
// tables with a 32 x 32 box A, short scripts at every script address, the
// ThrownBomb record over a fixture spawn, a player class whose hurt slot
// records its calls, an object table and players far away.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "extensions/players34.h"
#include "game/enemies/containers_data.h"
#include "game/enemies/hazards_data.h"
#include "game/enemies/hazards_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace hzt {

using namespace hz;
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
inline constexpr uint32_t kChildClass = 0x240300;
inline constexpr uint32_t kSparkArt = 0x241000;    // a format-32 frame table, the spark's art
inline constexpr uint32_t kFlameArt = 0x241800;    // the flames' art
inline constexpr uint32_t kPlacement = 0xFF8800;   // a placement record in work RAM
inline constexpr uint32_t kDraw = fixture(0);      // the parent's drawing
inline constexpr uint32_t kLeave = fixture(1);     // the parent's deactivation
inline constexpr uint32_t kExpire = fixture(2);
inline constexpr uint32_t kNo = fixture(3);        // answers 0
inline constexpr uint32_t kActivate = fixture(4);  // the parent's activation
inline constexpr uint32_t kHurt = fixture(5);      // a player's hurt slot (six arguments)
inline constexpr uint32_t kBombSpawn = fixture(6); // ThrownBomb's spawn slot
inline constexpr uint32_t kChildUpdate = fixture(7);
inline constexpr ek::EnemyRootRoutines kRootRoutines{kDraw, kLeave, kExpire, kNo, kActivate};
inline constexpr uint32_t kBombObject = 0xFF8900;  // the bomb the fixture spawn answers
inline constexpr uint32_t kBlockMap = 0xFF9000;    // the foreground block map
inline constexpr uint32_t kRowTable = 0xFF9800;

class HazardTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // The parent's activation and deactivation note whether the object
        // is in the player body list when they run.
        const auto note_listed = [](const zt::RoutineCall& call) {
            listed_at_parent.push_back(in_body_list(call.ptr(0)));
            return 0u;
        };
        fx.add(kDraw, 1).add(kLeave, 1, note_listed).add(kExpire, 1).answer(kNo, 1, 0).add(kActivate, 1, note_listed);
        fx.add(kHurt, 6, [](const zt::RoutineCall&) {
            hurt_context.push_back(kit::p34_active_player());
            return 0u;
        });
        fx.add(kBombSpawn, 5, [this](const zt::RoutineCall&) { return bomb_answer; });
        fx.add(kChildUpdate, 1, [](const zt::RoutineCall&) {
            child_context.push_back(kit::p34_active_player());
            return 0u;
        });
        fx.install();
        ek::enemy_root_class(kRootRoutines).place(kRoot);
        over(kRoot)
            .slot(kClassCreate, Spark_Create_addr)
            .slot(kClassUpdate, Spark_Update_addr)
            .slot(kClassDraw, Spark_Draw_addr)
            .slot(kClassMotion, Spark_Move_addr)
            .place(kRomSpark);
        over(kRoot)
            .slot(kClassCreate, BurnBlock_Create_addr)
            .slot(kClassUpdate, BurnBlock_Update_addr)
            .slot(kClassActivate, BurnBlock_Activate_addr)
            .slot(kClassDeactivate, BurnBlock_Deactivate_addr)
            .slot(kClassDespawn, BurnBlock_Despawn_addr)
            .place(kRomBurnBlock);
        over(kRomBurnBlock)
            .slot(kClassCreate, BurnBlockLit_Create_addr)
            .slot(kClassUpdate, BurnBlock_Update_addr)
            .slot(kClassActivate, BurnBlock_Activate_addr)
            .slot(kClassDeactivate, BurnBlock_Deactivate_addr)
            .slot(kClassDespawn, BurnBlock_Despawn_addr)
            .place(kRomBurnBlockLit);
        over(kRoot)
            .slot(kClassCreate, Tank_Create_addr)
            .slot(kClassMotion, Tank_Move_addr)
            .slot(kClassDeactivate, Tank_Deactivate_addr)
            .slot(kClassExpire, Tank_Destroy_addr)
            .place(kRomTank);
        over(kRomTank)
            .slot(kClassCreate, Walker_Create_addr)
            .slot(kClassMotion, Walker_Move_addr)
            .slot(kClassDeactivate, Walker_Deactivate_addr)
            .slot(kClassExpire, Tank_Destroy_addr)
            .place(kRomWalker);
        over(kRoot)
            .slot(kClassCreate, TechWallGun_Create_addr)
            .slot(kClassFire, TechWallGun_Fire_addr)
            .place(kRomTechWallGun);
        zt::ClassRecord().slot(kClassSpawn, kBombSpawn).place(kRomThrownBombClass);
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).slot(kClassUpdate, kChildUpdate).place(kPlayerClass);
        zt::ClassRecord().slot(kClassUpdate, kChildUpdate).place(kChildClass);
        zt::object_table(12);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});

        // Every frame 32 x 32 px around the position; the spark's art in its
        // own format.
        zt::FrameTable frames(24);
        for (int i = 0; i < 12; ++i)
            frames.frame({.box_a = {-16, -16, 16, 16}, .box_b = {-16, -16, 16, 16}, .pieces = {{.size = 0x5}}});
        for (uint32_t at : {kRomBurnBlockFrames, kRomGunFrames, kRomTankArt, kRomGunArt, kFlameArt}) frames.place(at);
        zt::FrameTable spark(32);
        for (int i = 0; i < 2; ++i)
            spark.frame({.box_a = {-4, -4, 4, 4}, .box_b = {-4, -4, 4, 4}, .pieces = {{.size = 0x5}}});
        spark.place(kSparkArt);
        for (uint32_t at : {kRomSparkAnim, kRomTankAnim, kRomWalkerAnim, kRomFireUp, kRomFireLevel, kRomFireDown,
                            kRomFireCeilLeft, kRomFireCeilDown, kRomFireCeilRight})
            zt::AnimScript{.step = 8, .entries = {{0, 0}}}.place(at);
        for (uint32_t at : {kRomTankWreckAnim, kRomGunHitWall, kRomGunHitCeil})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 2, .entries = {{0, 1}, {0, 0}}}.place(at);
        wobble({{0, 0}});

        set16(g_VramTileCursor, 0x100);
        set16(g_SparkSprDef, Spr_LoadDef(zn::host(kSparkArt), 1));
        set16(g_BioFlameSprDef, 0xFFFF);
        Tank_LoadArt();
        player(1, 5000, 0);
        player(2, 5000, 0);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        // The deactivation window, wider than the view.
        set16(g_DeactWinLeft, static_cast<uint16_t>(-128));
        set16(g_DeactWinRight, 448);
        set16(g_DeactWinTop, static_cast<uint16_t>(-128));
        set16(g_DeactWinBottom, 352);
        child_context.clear();
        hurt_context.clear();
        listed_at_parent.clear();
        bomb_answer = 0;
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    static zt::ClassRecord over(uint32_t parent) { return ek::over_enemy_root(parent, kRootRoutines); }

    // A player at (x, y) (in play unless the state says otherwise) with a
    // box A (top, left, bottom, right) in level pixels.
    static uint8_t* player(int n, int32_t x, int32_t y, std::array<int16_t, 4> box_a = {0, 0, -1, -1},
                           uint16_t state = 0x9000) {
        return zt::place_player(n, {.object = {.cls = kPlayerClass, .state = state, .x = x, .y = y, .box_a = box_a}});
    }

    // The wobble table: its entries, then the end mark.
    static void wobble(std::vector<std::array<int16_t, 2>> entries) {
        std::vector<uint16_t> words;
        for (auto [dx, dy] : entries) words.insert(words.end(), {static_cast<uint16_t>(dx), static_cast<uint16_t>(dy)});
        words.insert(words.end(), {static_cast<uint16_t>(kWobbleEnd), 0x5555});
        et::rom_put_words(kRomSparkWobble, words);
    }

    // A placement record in work RAM: x, y and the words from +6 on.
    static uint8_t* placement(int16_t x, int16_t y, std::array<uint16_t, 5> words = {}) {
        std::array<int16_t, 5> signed_words{};
        for (size_t i = 0; i < words.size(); ++i) signed_words[i] = static_cast<int16_t>(words[i]);
        return ek::placement_record(kPlacement, x, y, signed_words);
    }

    // An object of a class spawned as the level would, at the placement's
    // point, then in play.
    static uint8_t* spawn(uint32_t cls, const uint8_t* place) {
        uint8_t* obj = Obj_Spawn(0, zn::host(cls), s16(place + 2) * 256, s16(place + 4) * 256, zn::addr(place));
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);
        return obj;
    }

    // Frames of an object through its class's per-frame routine.
    static void frame(uint8_t* obj, int n = 1) { ek::class_frames(obj, n); }

    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static int32_t px(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjX)) >> 8; }
    static int32_t py(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjY)) >> 8; }

    // Behaviour lists of jump entries.
    static inline wk::JumpLists lists;
    static constexpr auto entry = wk::JumpLists::entry;

    // The extra-player context each child update ran in.
    static inline std::vector<uint16_t> child_context;
    static bool in_body_list(const uint8_t* obj) {
        for (uint32_t n = u32(g_HitListPlayerBody); n != 0; n = u32(n + kHitNext))
            if (u32(n + kHitObject) == zn::addr(obj)) return true;
        return false;
    }
    static inline std::vector<bool> listed_at_parent;
    // The extra-player context each hurt ran in.
    static inline std::vector<uint16_t> hurt_context;
    uint32_t bomb_answer = 0;
};

}  // namespace hzt
