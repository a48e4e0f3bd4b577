// A level of all the hazard classes, loaded by Level_Load and played by
// Level_Run on the real run loop for 900 frames: a fixture hero dropped
// onto a burn block, a tank and a walker on the tank's behaviour list, two
// wall guns and a ceiling gun round the hero, a spark riding a wire and one
// chasing the hero.  Midway the block's hit points run out and later the
// tank is destroyed (the hero's state routine does both, on the game
// fiber).  Two runs and a run restored from a snapshot end alike.
#include "game/enemies/containers_data.h"
#include "game/enemies/hazards_data.h"
#include "game/enemies/hazards_routines.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "tests/effects/enemy_kit.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/game_objects.h"
#include "tests/support/sprite_art.h"

namespace {
namespace hazards_stage_test {

using namespace hz;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kHeroCreate = 0x3F0000, kHeroState = 0x3F0010, kHeroHurt = 0x3F0020;
constexpr uint32_t kBombCreate = 0x3F0030, kBombState = 0x3F0040, kDeleteHook = 0x3F0050;
constexpr uint32_t kHeroClass = 0x25F200, kRootClass = 0x25F400;
constexpr uint32_t kHeroFrames = 0x25E000, kSparkArt = 0x25D000, kFlameArt = 0x25C000;
constexpr int kFloorY = 200, kWireY = 40;
constexpr int kBlockX = 160, kBlockY = 150;
constexpr int kBurnAt = 400, kDestroyAt = 500;  // level frames of the block's end and the tank's

struct Hurt {
    int32_t kind, damage;
};
std::vector<Hurt> hurts;

// Class list indexes.
enum : uint16_t { kBlock, kTank, kWalker, kGun, kSpark };

wk::Stage stage() {
    wk::Stage s{.player1 = kHeroClass, .start_x = kBlockX, .start_y = 100, .objects = 24};
    wk::StageData& d = s.data;
    d.fg_at = 0x250000, d.bg_at = 0x258000, d.segments_at = 0x260000, d.classes_at = 0x25F000;
    d.fg = zt::random_level_map(20, 8, 20, 40, 41);
    for (uint16_t& e : d.fg.entries) e &= 0x87FF;  // no solid or hooked blocks
    d.bg = zt::random_level_map(16, 8, 12, 30, 42);
    d.placements = {
        {.cls = kBlock, .x = kBlockX, .y = kBlockY},
        // The tank's word +4 is its right end (its y here): it keeps to 150 .. 246.
        {.cls = kTank, .x = 240, .y = 150, .words = {90, 1, 0, 20, 0}},
        {.cls = kWalker, .x = 300, .y = 184, .words = {0, 1, 0, 40, 0}},
        {.cls = kGun, .x = 40, .y = 120, .words = {0, 60, 2, 6, 0}},    // a wall facing right
        {.cls = kGun, .x = 300, .y = 110, .words = {2, 80, 0, 0, 0}},   // a wall facing left
        {.cls = kGun, .x = 190, .y = 60, .words = {1, 90, 3, 8, 0}},    // the ceiling
        {.cls = kSpark, .x = 100, .y = kWireY, .words = {1, 0, 0x180, 0, 0}},
        {.cls = kSpark, .x = 280, .y = 60, .words = {0, 1, 0, 0, 0}},
    };
    d.segments.floor(0, kFloorY, 640, kFloorY).segment(33, 80, kWireY, 260, kWireY);
    d.classes = {kRomBurnBlock, kRomTank, kRomWalker, kRomTechWallGun, kRomSpark};
    s.before_run = [] {
        zn::store16(g_VramTileLimit, 0x700);
        // What the stage code of the worlds that place these classes loads.
        zn::store16(g_SparkSprDef, Spr_LoadDef(zn::host(kSparkArt), 1));
        zn::store16(g_BioFlameSprDef, Spr_LoadDef(zn::host(kFlameArt), 2));
        Tank_LoadArt();
        TechWallGun_InitPool();
    };
    return s;
}

// The object of a class in the table, in play or not (null when none).
uint8_t* find(uint32_t cls, int nth = 0) {
    for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
        uint8_t* o = kit::object_at(i);
        if (o && (u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == cls && nth-- == 0) return o;
    }
    return nullptr;
}

class HazardsStage : public wk::StageRunner {
protected:
    HazardsStage() {
        // The hero: the world kit's fixture hero, standing still; its state
        // routine also plays the level's events.
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_fixture_hero(c, kHeroFrames, kHeroState);
            return 0u;
        });
        fx.add(kHeroState, 1, [](const zt::RoutineCall&) {
            const int level = u16(g_LevelFrame);
            if (level == kBurnAt)
                if (uint8_t* b = find(kRomBurnBlock)) et::set16(b + kObjHealth, 0);
            if (level == kDestroyAt)
                if (uint8_t* t = find(kRomTank)) kit::call_slot(t, kClassExpire);
            return 0u;
        });
        // A stand-in bomb: a plain object that falls from where it was thrown.
        fx.add(kBombCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            et::set32(o + kObjFrameTable, kRomGunFrames);
            et::set32(o + kObjStateRoutine, kBombState);
            et::set16(o + kObjMaxSpeedY, 0x0400);
            et::set16(o + kObjAccelY, 0x0040);
            return 0u;
        });
        fx.add(kBombState, 1);
        // The cartridge's delete hook (its long at $1F49EC) stood in for by
        // the engine's deactivation of an object in play, so that a walker
        // deleted under its last list leaves no draw node or hit nodes.
        fx.add(kDeleteHook, 1, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            if ((u16(o + kObjStateWord) & kStateUse) == kStateInPlay) Obj_Deactivate(o);
            return 0u;
        });
        fx.add(kHeroHurt, 6, [](const zt::RoutineCall& c) {
            hurts.push_back({c.value(2), c.value(3)});
            return 0u;
        });
    }

    void SetUp() override {
        StageRunner::SetUp();
        hurts.clear();
        et::root_class_record(kHeroCreate).slot(6, ObjBase_Size_addr).slot(kClassTakeDamage, kHeroHurt).place(kHeroClass);
        wk::level_class_record().place(kRootClass);
        wk::derived_class_record(kRootClass, BurnBlock_Size_addr, BurnBlock_Create_addr)
            .slot(kClassUpdate, BurnBlock_Update_addr)
            .slot(kClassActivate, BurnBlock_Activate_addr)
            .slot(kClassDeactivate, BurnBlock_Deactivate_addr)
            .slot(kClassDespawn, BurnBlock_Despawn_addr)
            .place(kRomBurnBlock);
        wk::derived_class_record(kRomBurnBlock, BurnBlockLit_Size_addr, BurnBlockLit_Create_addr)
            .slot(kClassUpdate, BurnBlock_Update_addr)
            .slot(kClassActivate, BurnBlock_Activate_addr)
            .slot(kClassDeactivate, BurnBlock_Deactivate_addr)
            .slot(kClassDespawn, BurnBlock_Despawn_addr)
            .place(kRomBurnBlockLit);
        wk::derived_class_record(kRootClass, Tank_Size_addr, Tank_Create_addr)
            .slot(kClassMotion, Tank_Move_addr)
            .slot(kClassDeactivate, Tank_Deactivate_addr)
            .slot(kClassExpire, Tank_Destroy_addr)
            .place(kRomTank);
        wk::derived_class_record(kRomTank, Walker_Size_addr, Walker_Create_addr)
            .slot(kClassMotion, Walker_Move_addr)
            .slot(kClassDeactivate, Walker_Deactivate_addr)
            .slot(kClassExpire, Tank_Destroy_addr)
            .place(kRomWalker);
        wk::derived_class_record(kRootClass, TechWallGun_Size_addr, TechWallGun_Create_addr)
            .slot(kClassFire, TechWallGun_Fire_addr)
            .place(kRomTechWallGun);
        wk::derived_class_record(kRootClass, Spark_Size_addr, Spark_Create_addr)
            .slot(kClassUpdate, Spark_Update_addr)
            .slot(kClassDraw, Spark_Draw_addr)
            .slot(kClassMotion, Spark_Move_addr)
            .slot(kClassHit, Spark_Strike_addr)
            .place(kRomSpark);
        wk::level_class_record(kBombCreate).slot(6, ObjBase_Size_addr).slot(kClassExpire, Obj_Remove_addr).place(kRomThrownBombClass);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kDeleteHook >> 16), static_cast<uint16_t>(kDeleteHook)});
        wk::put_jump_stub(0x0042C2, Obj_CarryChild_addr);
        wk::put_jump_stub(0x0042CA, Seg_RemoveHook_addr);

        // Art and boxes: 32 x 32 round the place for the block, the tank,
        // the walker and the guns; the spark's own format; a tall hero.
        zt::FrameTable frames(24);
        for (int i = 0; i < 12; ++i)
            frames.frame({.box_a = {-16, -16, 16, 16}, .box_b = {-16, -16, 16, 16}, .pieces = {{.size = 0x5}}});
        for (uint32_t at : {kRomBurnBlockFrames, kRomGunFrames, kRomTankArt, kRomGunArt, kFlameArt}) frames.place(at);
        zt::FrameTable spark(32);
        spark.frame({.box_a = {-4, -4, 4, 4}, .box_b = {-4, -4, 4, 4}, .pieces = {{.size = 0x5}},
                     .words = zt::hit_box(-4, -4, 4, 4), .hit_box = true});
        spark.place(kSparkArt);
        zt::FrameTable hero(24);
        hero.reserve(4).frame({.box_a = {-8, -32, 8, 0}, .box_b = {-8, -32, 8, 0}});
        hero.place(kHeroFrames);
        zt::put_sprite_tables();
        for (uint32_t at : {kRomSparkAnim, kRomTankAnim, kRomWalkerAnim, kRomFireUp, kRomFireLevel, kRomFireDown,
                            kRomFireCeilLeft, kRomFireCeilDown, kRomFireCeilRight})
            zt::AnimScript{.step = 8, .entries = {{0, 0}}}.place(at);
        for (uint32_t at : {kRomTankWreckAnim, kRomGunHitWall, kRomGunHitCeil})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 2, .entries = {{0, 1}, {0, 0}}}.place(at);
        et::rom_put_words(kRomSparkWobble, {3, 0, 0, 2, 0xFFFD, 0, 0, 0xFFFE, 256, 0});
        et::rom_put_words(kRomFlickerA, {0, 0x0100, 1, 0x00FF, 2, 0x0201, 255, 0});
        et::rom_put_words(kRomFlickerB, {3, 0, 4, 0x0101, 255, 0});
        ek::put_debris_script(kRomBurnDebris, {{0, 0, 4}, {6, 10, 4}, {-6, 10, 4}});
        // The tank's list is the walker's first too: throw, pause, rest
        // (then wait for the camera).
        lists = wk::JumpLists();
        lists.put(kRomTankList, {Tank_Throw_addr, Tank_Pause_addr, Walker_Rest_addr});
        lists.put(kRomWalkerNearList, {Walker_WalkRest_addr, Walker_WaitNear_addr});
        lists.put(kRomWalkerLastList, {Walker_WalkStep_addr});
        use_routines({fx.module()});
    }

    static int32_t px(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjX)) >> 8; }
    static int32_t py(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjY)) >> 8; }
    static int shots_in_use() {
        int n = 0;
        for (uint32_t i = 0; i < kShotCount; ++i) n += (u8(zn::load_ptr(g_TechWallGunRecs) + kShotBytes * i + kShotFlags) & 0xF0) != 0;
        return n;
    }

    zt::FixtureRoutines fx;
    wk::JumpLists lists;
};

TEST_F(HazardsStage, PlaysNineHundredFrames) {
    start(stage());
    zt::SoundLog sounds;
    bool stood_on_block = false, block_burst = false, fell_after = false;
    bool wire_far = false, wire_home = false;
    int chase_closest = 1 << 20, most_shots = 0, bombs = 0;
    bool walker_walked = false, walker_gone = false, wreck = false;
    uint8_t* walker_seen = nullptr;
    run(900, [&](int f) {
        const int level = u16(g_LevelFrame);
        if (f % 10 == 9) {
            SCOPED_TRACE(testing::Message() << "frame " << f);
            ASSERT_EQ(plane_mismatches(false), "");
            ASSERT_EQ(plane_mismatches(true), "");
        }
        const uint8_t* hero = g_Player1;
        if (uint8_t* b = find(kRomBurnBlock); b && level < kBurnAt && level > 60) {
            const uint32_t seg = (g_Segs.address + kSegBytes * u8(b + kObjOwnSegment)) & 0xFFFFFF;
            stood_on_block |= (u32(hero + kObjSegment) & 0xFFFFFF) == seg && py(hero) == kBlockY - 15;
        }
        if (level == kBurnAt + 2) block_burst = ek::debris_kind(find(kRomBurnBlock)) == 'D';
        if (level > kBurnAt + 60) fell_after |= py(hero) == kFloorY;
        for (int n = 0; n < 2; ++n) {
            const uint8_t* s = find(kRomSpark, n);
            if (!s) continue;
            if (u8(s + kSparkMode) == 1) {
                wire_far |= px(s) > 230;
                wire_home |= wire_far && px(s) < 110;
            } else {
                chase_closest = std::min(chase_closest, std::abs(px(s) - px(hero)) + std::abs(py(s) - (py(hero) - 40)));
            }
        }
        most_shots = std::max(most_shots, shots_in_use());
        if (find(kRomThrownBombClass)) ++bombs;
        if (uint8_t* w = find(kRomWalker)) {
            walker_seen = w;
            walker_walked |= px(w) < 250;
        } else if (walker_seen) {
            walker_gone = true;
        }
        if (uint8_t* t = find(kRomTank); t && level > kDestroyAt + 40)
            wreck |= u32(t + kObjScript) == kRomTankWreckAnim && u32(t + kObjStateRoutine) == Tank_Wreck_addr;
    });
    EXPECT_GT(u16(g_LevelFrame), 850u);
    EXPECT_TRUE(stood_on_block);   // the hero landed on the block's platform and rode it
    EXPECT_TRUE(block_burst);      // at 0 it burst
    EXPECT_TRUE(fell_after);       // and the hero fell to the floor
    EXPECT_TRUE(wire_far);         // the riding spark ran along its wire
    EXPECT_TRUE(wire_home);        // and jumped home at its end
    EXPECT_LT(chase_closest, 24);  // the chasing spark closed in above the hero
    EXPECT_GT(most_shots, 0);      // the guns fired
    EXPECT_GT(bombs, 0);           // the tank threw
    EXPECT_TRUE(walker_walked);
    EXPECT_TRUE(walker_gone);      // deactivated under its last list: gone for good
    EXPECT_TRUE(wreck);            // destroyed, the tank shows its wreck
    size_t kind4 = 0;
    for (const Hurt& h : hurts) kind4 += h.kind == 4 && h.damage == 1;
    EXPECT_GT(kind4, 0u);          // a shot hurt the hero
    const std::string heard = sounds.take();
    EXPECT_NE(heard.find("play 243"), std::string::npos);  // the guns' shots
}

TEST_F(HazardsStage, IsDeterministicAcrossASnapshot) {
    expect_same_digest([this] { start(stage()); }, 900);
}

}  // namespace hazards_stage_test
}  // namespace
