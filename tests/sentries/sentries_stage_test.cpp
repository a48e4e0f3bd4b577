// A synthetic level with the sentries on the real run loop: robots on
// segments of types 33 to 36, five mines and two ninjas, and two fixture
// players who walk right along the ground and back.  The camera leaves the
// first mine behind (it is culled and its record offered again, so it
// returns when the camera does) and the players walk onto another, which
// counts down and explodes.  The robots chase and fire, the ninjas jump
// and land on the ground.  Two runs and a run restored from a snapshot in
// the middle end alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/enemies/sentries_data.h"
#include "game/enemies/sentries_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/game_objects.h"
#include "tests/support/sound_log.h"
#include "tests/support/sprite_art.h"

namespace {
namespace sentries_stage_test {

using namespace sentries;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kHeroCreate = 0x3F0000, kHeroState = 0x3F0010, kHeroHurt = 0x3F0020;
int hurts = 0;  // the players' hurts
constexpr uint32_t kHeroClass = 0x25F200, kRootClass = 0x25F400;
constexpr uint32_t kHeroFrames = 0x25E000;
constexpr int kGroundY = 220;
constexpr int16_t kCulledMineX = 20, kExplodingMineX = 470;

// The level: 40 x 8 blocks (1280 x 256 pixels), a ground of type 3, four
// robot tracks (a floor of each direction, a wall of each), the robots on
// them, five mines on the ground and two ninjas, the second with a jump
// budget of 2 (it then vanishes).
wk::Stage stage() {
    wk::Stage s{.player1 = kHeroClass, .player2 = kHeroClass, .start_x = 160, .start_y = kGroundY, .objects = 24};
    wk::StageData& d = s.data;
    d.fg_at = 0x250000, d.segments_at = 0x260000, d.classes_at = 0x25F000;
    d.fg = zt::random_level_map(40, 8, 20, 40, 41);
    for (uint16_t& e : d.fg.entries) e &= 0x87FF;
    d.segments.floor(0, kGroundY, 1280, kGroundY)
        .segment(kTrackFloor, 200, 120, 400, 120)
        .segment(kTrackFloorReversed, 600, 120, 760, 120)
        .segment(kTrackWall, 560, 60, 560, 200)
        .segment(kTrackWallReversed, 800, 60, 800, 200);
    enum : uint16_t { kRobot, kMine, kNinja };
    d.placements = {
        {.cls = kRobot, .x = 300, .y = 120},
        {.cls = kRobot, .x = 680, .y = 120, .words = {1, 30, 3, 10, 1}},
        {.cls = kRobot, .x = 560, .y = 130},
        {.cls = kRobot, .x = 800, .y = 130},
        {.cls = kMine, .x = kCulledMineX, .y = kGroundY},
        {.cls = kMine, .x = kExplodingMineX, .y = kGroundY},
        {.cls = kMine, .x = 640, .y = 100},
        {.cls = kMine, .x = 520, .y = 60},
        {.cls = kMine, .x = 1200, .y = kGroundY},
        {.cls = kNinja, .x = 380, .y = kGroundY - 40},
        {.cls = kNinja, .x = 640, .y = kGroundY - 40, .words = {100, 0, 0, 20, 2}},
    };
    d.classes = {kRomMaintRobot, kRomMine, kRomNinja};
    s.before_run = [] {
        zn::store16(g_MaintRobotSprDef, 0xFFFF);
        zn::store16(g_NinjaSprDef2, 0xFFFF);
        zn::store16(g_VramTileLimit, 0x700);
    };
    return s;
}

class SentriesStage : public wk::StageRunner {
protected:
    SentriesStage() {
        // The players: the root create, a frame table and a state routine
        // that walks by Left and Right (player 2 by its own pad).
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_fixture_hero(c, kHeroFrames, kHeroState);
            return 0u;
        });
        fx.add(kHeroState, 1, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            const bool second = (zn::addr(o) & 0xFFFF) == (g_Player2.address & 0xFFFF);
            const uint16_t held = u16(second ? g_Pad2Held : g_Pad1Held);
            const int walk = held & zt::kPadRight ? 0x100 : held & zt::kPadLeft ? -0x100 : 0;
            et::set16(o + kObjSpeedX, static_cast<uint16_t>(walk));
            return 0u;
        });
        // A hurt only counts and blinks the player for a while.
        fx.add(kHeroHurt, 6, [](const zt::RoutineCall& c) {
            ++hurts;
            et::set16(c.ptr(0) + kObjHitCooldown, 30);
            return 0u;
        });
    }

    void SetUp() override {
        StageRunner::SetUp();
        hurts = 0;
        et::root_class_record(kHeroCreate).slot(6, ObjBase_Size_addr).slot(kClassTakeDamage, kHeroHurt).place(kHeroClass);
        zt::FrameTable hero(24);
        hero.reserve(4).frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -48, 8, 0}});  // a tall body
        hero.place(kHeroFrames);
        // The sentries' records over the engine's root class, with the
        // level hooks a class list's classes need.
        wk::root_class_record(0, Obj_Remove_addr).slot(kClassFrame, Obj_SetFrame_addr).place(kRootClass);
        const auto own = [](uint32_t create, uint32_t size) {
            zt::ClassRecord r = wk::level_class_record(create);
            r.parent(kRootClass).slot(6, size).slot(kClassFrame, Obj_SetFrame_addr).slot(kClassExpire, Obj_Remove_addr);
            return r;
        };
        own(MaintRobot_Create_addr, MaintRobot_Size_addr).place(kRomMaintRobot);
        own(MaintRobotBlast_Create_addr, MaintRobotBlast_Size_addr)
            .slot(kClassUpdate, MaintRobotBlast_Update_addr)
            .place(kRomMaintRobotBlast);
        own(Mine_Create_addr, Mine_Size_addr)
            .slot(kClassSpawnFromRecord, MinePool_SpawnFromRecord_addr)
            .slot(kClassLevelStart, Mine_Setup_addr)
            .place(kRomMine);
        own(Ninja_Create_addr, Ninja_Size_addr)
            .slot(kClassMotion, Ninja_Move_addr)
            .slot(kClassDeactivate, Ninja_Deactivate_addr)
            .place(kRomNinja);
        own(0, ObjBase_Size_addr).place(kRomPlainObject);
        et::rom_put(kRomMaintRobotRecord, {0, 0, 3, 0});
        et::rom_put(kRomNinjaRecord, {0, 0, 3, 0});
        for (uint32_t frames : {kRomMaintRobotFrames, kRomMaintRobotBlastFrames, kRomNinjaFrames}) {
            zt::FrameTable art(24);
            art.reserve(4).frame({.box_a = {-12, -24, 12, 0}, .box_b = {-12, -24, 12, 0}});
            art.place(frames);
        }
        zt::FrameTable mine_art(24);
        mine_art.frame({.pieces = {{.size = 0x5}}});
        mine_art.place(kRomMineArt);
        const auto script = [](uint32_t at, int frames, uint8_t flags, int16_t step = 4) {
            zt::AnimScript s{.flags = flags, .step = step};
            for (int i = 0; i < frames; ++i) s.entries.push_back(zt::AnimEntry::frame(static_cast<uint8_t>(i)));
            s.place(at);
        };
        script(kRomMaintRobotMoveScript, 2, 0);
        script(kRomMaintRobotHaltScript, 2, 0);
        script(kRomMaintRobotBlastScript, 3, kScriptEndClearsDelay, 4);
        script(kRomNinjaStandScript, 2, 0);
        script(kRomNinjaStrikeScript, 2, kScriptEndClearsDelay);
        script(kRomNinjaJumpScript, 2, kScriptEndClearsDelay, 2);
        script(kRomNinjaAirScript, 2, 0);
        script(kRomNinjaLandScript, 2, kScriptEndClearsDelay, 2);
        const auto slot_script = [](uint32_t at, uint8_t flags, std::vector<uint8_t> frames) {
            std::vector<uint8_t> bytes = {flags, static_cast<uint8_t>(frames.size()), 0, 3, 0, 0};
            for (uint8_t f : frames) bytes.insert(bytes.end(), {0, f});
            et::rom_put(at, bytes);
        };
        slot_script(kRomMineArmScript, 0, {0, 1});
        for (uint32_t at : {kRomMineCount0Script, kRomMineCount1Script, kRomMineCount2Script, kRomMineCount3Script})
            slot_script(at, kSlotScriptOnce, {2, 3});
        wk::JumpLists lists;
        lists.put(kRomNinjaListA, {Ninja_FacePlayer_addr, Ninja_Jump_addr, Ninja_Wait_addr, Ninja_CheckJumps_addr,
                                   Ninja_Strike_addr, Ninja_Pause_addr});
        lists.put(kRomNinjaListB, {Ninja_Stand_addr});
        lists.put(kRomNinjaVanishList, {Ninja_Stand_addr, Ninja_Pause_addr});
        zt::put_sprite_tables();
        use_routines({fx.module()});
    }

    // Both players right along the ground for 4 s, a wait, then back left.
    void start_players() {
        pads.hold(1, 30, zt::kPadRight).hold(2, 40, zt::kPadRight);
        pads.hold(1, 260, 0).hold(2, 250, 0);
        pads.hold(1, 420, zt::kPadLeft).hold(2, 420, zt::kPadLeft);
        pads.hold(1, 700, 0).hold(2, 700, 0);
        start(stage());
    }

    // The flags of the spawn record of the mine placed at x.
    static uint8_t record_flags(int16_t x) {
        for (uint32_t i = 0; i < u16(g_SpawnRecCount); ++i) {
            const uint8_t* r = zn::load_ptr(g_SpawnRecs) + kSpawnRecordBytes * i;
            if ((u32(r + kSpawnClass) & 0xFFFFFF) == kRomMine && s16(r + kSpawnX) == x) return u8(r + kSpawnFlags);
        }
        return 0xFF;
    }
    static uint8_t* mine_slot(uint32_t i) { return zn::load_ptr(g_MinePool) + kMineSlotBytes * i; }
    // The x of each mine in the pool.
    static std::set<int16_t> pooled() {
        std::set<int16_t> out;
        for (uint32_t i = 0; i < u16(g_MinePoolCount); ++i) out.insert(s16(mine_slot(i) + kMineX));
        return out;
    }
    static std::vector<uint8_t*> of_class(uint32_t cls) {
        std::vector<uint8_t*> out;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
            uint8_t* o = object(i);
            if (o && u16(o + kObjStateWord) && (u32(o + kObjClass) & 0xFFFFFF) == cls) out.push_back(o);
        }
        return out;
    }

    zt::FixtureRoutines fx;
};

TEST_F(SentriesStage, MinesRobotsAndNinjasPlayTheirPart) {
    start_players();
    zt::SoundLog sounds;
    std::map<int16_t, std::vector<bool>> presence;  // each mine's pool presence, frame by frame
    std::set<int16_t> robot_xs;
    int blasts = 0, ninja_highest = kGroundY;
    bool ninja_landed = false;
    int leftmost_after_explosion = 10000;
    std::string heard;  // taken every frame: the driver's log wraps
    run(900, [&](int f) {
        heard += sounds.take() + ", ";
        if (!presence[kExplodingMineX].empty() && !presence[kExplodingMineX].back() &&
            std::count(presence[kExplodingMineX].begin(), presence[kExplodingMineX].end(), true) > 0)
            leftmost_after_explosion = std::min(leftmost_after_explosion, static_cast<int32_t>(u32(g_Player1 + kObjX)) >> 8);
        const std::set<int16_t> in = pooled();
        for (int16_t x : {kCulledMineX, kExplodingMineX}) presence[x].push_back(in.count(x) > 0);
        for (uint8_t* r : of_class(kRomMaintRobot)) robot_xs.insert(static_cast<int16_t>(s16(r + kObjX)));
        blasts = std::max(blasts, static_cast<int>(of_class(kRomMaintRobotBlast).size()));
        for (uint8_t* n : of_class(kRomNinja)) {
            const int y = static_cast<int32_t>(u32(n + kObjY)) >> 8;
            ninja_highest = std::min(ninja_highest, y);
            if (ninja_highest < kGroundY - 20 && y == kGroundY && s16(n + kObjAccelY) == 0) ninja_landed = true;
        }
        if (f % 30 == 29) {
            ASSERT_EQ(window_mismatches(), "") << "frame " << f;
        }
    });
    // The first mine: in the pool, culled (its record offered again), back.
    const std::vector<bool>& culled = presence[kCulledMineX];
    const auto first_out = std::find(culled.begin(), culled.end(), false);
    ASSERT_NE(std::find(culled.begin(), culled.end(), true), culled.end());
    ASSERT_NE(first_out, culled.end()) << "the mine was never culled";
    EXPECT_NE(std::find(first_out, culled.end(), true), culled.end()) << "the culled mine never came back";
    // The second: it entered, left by exploding and never returned, although
    // the players walked back past it.
    const std::vector<bool>& exploded = presence[kExplodingMineX];
    const auto entered = std::find(exploded.begin(), exploded.end(), true);
    ASSERT_NE(entered, exploded.end());
    const auto left = std::find(entered, exploded.end(), false);
    ASSERT_NE(left, exploded.end()) << "the mine never went off";
    EXPECT_EQ(std::find(left, exploded.end(), true), exploded.end()) << "an exploded mine came back";
    EXPECT_EQ(record_flags(kExplodingMineX), kSpawnHasObject) << "its record stays alive";
    EXPECT_LT(leftmost_after_explosion, kExplodingMineX - 100) << "the players went back past it";
    EXPECT_GT(hurts, 0) << "the explosion hurt a player";
    heard += sounds.take();
    EXPECT_NE(heard.find("play 56"), std::string::npos) << "the explosion";
    EXPECT_NE(heard.find("play 210"), std::string::npos) << "the robots' shots";
    EXPECT_NE(heard.find("play 128"), std::string::npos) << "the ninjas' leaps";
    EXPECT_GT(blasts, 0);
    EXPECT_GT(robot_xs.size(), 4u) << "the robots moved along their tracks";
    EXPECT_LT(ninja_highest, kGroundY - 20) << "a ninja jumped";
    EXPECT_TRUE(ninja_landed) << "and landed on the ground";
}

TEST_F(SentriesStage, IsDeterministicAcrossASnapshot) {
    expect_same_digest([this] { start_players(); }, 900);
}

}  // namespace sentries_stage_test
}  // namespace
