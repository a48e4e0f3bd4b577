// A scripted Halcyra B1 on the real run loop: a level as wide as the
// cartridge's (the arena at its right end), two players started near the
// arena, the BigZealant placed behind the wall with synthetic entrance and
// attack lists, and a fixture attacker whose strikes reach whatever is on
// the enemy body list.  The intro, the entrance, the attacks and the
// defeat come in order and the stage ends 200 frames after the defeat;
// two runs and a run restored from a snapshot taken while the boss grows
// end alike.
#include <gtest/gtest.h>

#include "game/engine/sprite_data.h"
#include "tests/halcyra/halcyra_fixture.h"

namespace {
namespace b1_run_test {

using namespace hct;
using namespace halcyra;

constexpr uint32_t kRootClass = 0x25F000;
constexpr uint32_t kAttackerClass = 0x25F100;
constexpr uint32_t kAttackerCreate = 0x3F0000, kAttackerState = 0x3F0010;
constexpr uint32_t kViewClass = 0x25F200, kViewCreate = 0x3F0020;
constexpr int16_t kFloorY = 1000;

class B1Run : public HalcyraStage {
protected:
    void SetUp() override {
        HalcyraStage::SetUp();
        hits = 0;
        if (!routines_added_) add_routines();
        routines_added_ = true;
        use_routines({fx.module()});
    }

    // The attacker's and the view's routines (once: a digest check sets the
    // test up again).
    void add_routines() {
        fx.add(kAttackerCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            zn::store32(o + kObjStateRoutine, kAttackerState);
            zn::store16(o + kObjKind, kKindNoAttack | kKindNoBody | kKindAlwaysInPlay);
            return 0u;
        });
        // Every 45th level frame while something is on the enemy body
        // list: a hit of kind 4 and 8 points on each object there.
        fx.add(kAttackerState, 1, [this](const zt::RoutineCall& c) {
            const uint32_t node = u32(g_HitListEnemyBody);
            if (!node) return 0u;
            if (u16(g_LevelFrame) % 45 != 0) return 0u;
            for (uint32_t n = node; n; n = u32(n + kHitNext)) {
                uint8_t* victim = zn::load_ptr(zn::host(n) + kHitObject);
                if (!victim || u16(victim + kObjHitCooldown)) continue;
                call_routine(class_routine(victim, kClassTakeDamage), victim, zn::addr(c.ptr(0)), int16_t{4},
                             int16_t{8}, int16_t{0}, int16_t{0});
                ++hits;
            }
            return 0u;
        });
        // The level opens with the view at the arena's x (the intro only
        // moves it up): an object placed in the first view sets it.
        fx.add(kViewCreate, 4, [](const zt::RoutineCall& c) {
            ObjBase_Create(c.ptr(0), c.value(1), c.value(2), c.args[3]);
            set16(g_CameraX, 6560);
            return 0u;
        });
    }

    // The stage: 220 x 34 blocks with the wall's source blocks in row 32,
    // a floor at y 1000 from x 6400 on, both players started at x 6700,
    // the boss behind the wall, the attacker.
    wk::Stage fight() {
        wk::Stage s = wk::entry_stage(kLevelB1.fg, kLevelB1.bg, kLevelB1.segments, kLevelB1.classes,
                                      entry(Scene_HalcyraB1), zt::StageCharacter::brunok, 6700);
        s.player2 = s.player1;
        wk::StageData& d = s.data;
        d.fg = zt::random_level_map(220, 34, 24, 40, 9);
        for (uint16_t& e : d.fg.entries) e = static_cast<uint16_t>(e & 0x81FF);
        d.segments = zt::SegmentList();
        d.segments.floor(6400, kFloorY, 7040, kFloorY);
        d.placements = {{.cls = 0, .x = 6700, .y = kFloorY, .words = {1}},
                        {.cls = 0, .x = 6680, .y = kFloorY, .words = {2}},
                        {.cls = 1, .x = 6860, .y = 990},
                        {.cls = 2, .x = 6600, .y = 990},
                        {.cls = 3, .x = 100, .y = 150}};
        wk::root_class_record().place(kRootClass);
        wk::level_class_record(BigZealant_Create_addr)
            .parent(kRootClass)
            .slot(6, BigZealant_Size_addr)
            .slot(kClassActivate, BigZealant_Start_addr)
            .slot(kClassDeactivate, BigZealant_Leave_addr)
            .slot(kClassDraw, BigZealant_Draw_addr)
            .slot(kClassTakeDamage, BigZealant_Hurt_addr)
            .slot(kClassMotion, BigZealant_Move_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomBigZealant);
        wk::level_class_record(BigZealantShot_Create_addr)
            .parent(kRootClass)
            .slot(6, BigZealantShot_Size_addr)
            .slot(kClassUpdate, BigZealantShot_Update_addr)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .slot(kClassExpire, Obj_Remove_addr)
            .place(kRomShot);
        wk::level_class_record(kAttackerCreate).slot(6, ObjBase_Size_addr).place(kAttackerClass);
        wk::level_class_record(kViewCreate).slot(6, ObjBase_Size_addr).place(kViewClass);
        d.classes = {wk::put_start_class(wk::kStartClassAt), kRomBigZealant, kAttackerClass, kViewClass};
        // The boss's and the shot's art and scripts, the image, the lists.
        zt::FrameTable frames(24);
        frames.frame({.box_a = {-16, -40, 16, 0}, .box_b = {-16, -40, 16, 0}, .pieces = {{.size = 0xF}}});
        frames.place(kRomBigZealantFrames);
        zt::FrameTable shot_frames(24);
        shot_frames.frame({.box_a = {-4, -4, 4, 4}, .box_b = {-4, -4, 4, 4}, .pieces = {{.size = 0x5}}});
        shot_frames.place(kRomShotFrames);
        zt::FrameTable art(24);
        art.frame({.pieces = {{.size = 0x0}}});
        art.place(kRomDebrisArt);
        et::rom_put(kRomBigZealantImage + 2, {0, 0, 23, 30});
        et::rom_put(kRomBigZealantImage + 38, std::vector<uint8_t>(24 * 30, 3));
        for (uint32_t at : {kRomFireScript, kRomShotScript}) zt::AnimScript{.step = 4, .entries = {{0, 0}}}.place(at);
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 8, .entries = {{0, 0}, {0, 0}}}.place(kRomAimScript);
        ek_debris();
        // (Their stubs below the stage's background at $006D22.)
        lists = wk::JumpLists(0x0E00);
        lists.put(kRomEntranceList, {BigZealant_SetUpImage_addr, BigZealant_WaitPlayers_addr, BigZealant_GlideIn_addr,
                                     BigZealant_Grow_addr, BigZealant_StartAttacks_addr});
        lists.put(kRomAttackList, {BigZealant_AimFromRow2_addr, BigZealant_Pause30_addr, BigZealant_SweepTo1010_addr,
                                   BigZealant_MoveRow1_addr, BigZealant_Pause60_addr});
        // Both walk right once the intro has handed over, until they are
        // past the wall's place.
        pads.hold(1, 0, zt::kPadRight).hold(2, 0, zt::kPadRight);
        return s;
    }

    static void ek_debris() {
        // The defeat's debris: one piece, then the end.
        et::rom_put_words(kRomDefeatDebris, {0, 0, 0, 4, 0, 0, 0xFFFF, 0xFFFF});
    }

    // Stops the players' walk once both are past x 6760; the frame it
    // stopped them.
    void stop_walking_when_past() {
        if (pixels_x(g_Player1) > 6760 && pixels_x(g_Player2) > 6760 && stopped_ < 0) {
            pads.hold(1, frame + 1, 0).hold(2, frame + 1, 0);
            stopped_ = frame + 1;
        }
    }
    static int pixels_x(const uint8_t* p) { return static_cast<int32_t>(u32(p + kObjX)) >> 8; }

    static inline int hits = 0;
    int stopped_ = -1;
    bool routines_added_ = false;
    wk::JumpLists lists{0x0E00};
    zt::FixtureRoutines fx;
};

uint8_t* the_boss() {
    for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
        uint8_t* o = kit::object_at(i);
        if (u32(o) == kRomBigZealant && u16(o + kObjStateWord)) return o;
    }
    return nullptr;
}

TEST_F(B1Run, IntroEntranceAttacksAndDefeatInOrder) {
    start(fight());
    struct Events {
        int intro_end = -1, wall = -1, grow = -1, sprite = -1, hittable = -1, first_shot = -1, defeat = -1;
    } at;
    int shots = 0, level = 0, steps_at_defeat = 0;
    play(1400, -1, [&](int lf) {
        level = lf;
        stop_walking_when_past();
        const uint8_t* cam = zn::load_ptr(g_Camera);
        if (at.intro_end < 0 && cam && u32(cam + kCamFrame) == 0x004412) at.intro_end = lf;
        if (at.wall < 0 && u16(g_SegHighWater) > 0 && u8(g_Segs + kSegBytes * u16(g_SegHighWater) + kSegType) == kWallType)
            at.wall = lf;
        const uint8_t* b = the_boss();
        if (b && at.grow < 0 && u32(b + kObjStateRoutine) == BigZealant_BreakWall_addr) at.grow = lf;
        if (b && at.sprite < 0 && at.grow >= 0 && !u8(b + kZlScaled)) at.sprite = lf;
        if (b && at.hittable < 0 && u32(b + kObjBodyNode)) at.hittable = lf;
        if (b && at.defeat < 0 && u32(b + kObjStateRoutine) == BigZealant_Defeated_addr) {
            at.defeat = lf;
            steps_at_defeat = u8(g_TwoPlayerStep) ? 2 : 1;
        }
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
            const uint8_t* o = kit::object_at(i);
            if (u32(o) == kRomShot && u16(o + kObjStateWord) && u32(o + kObjStateRoutine) == BigZealantShot_Fly_addr) {
                if (at.first_shot < 0) at.first_shot = lf;
                ++shots;
            }
        }
    });
    EXPECT_GT(at.intro_end, 0);
    EXPECT_GT(at.wall, at.intro_end);
    EXPECT_GT(at.grow, at.wall + 120);
    EXPECT_GE(at.sprite, at.grow);
    EXPECT_GT(at.hittable, at.sprite);
    EXPECT_GT(at.first_shot, at.hittable);
    EXPECT_GT(at.defeat, at.first_shot);
    EXPECT_EQ(hits, 3);
    // The level ran its last frame 200 frames after the defeat: with two
    // players at half rate each level frame stands for two.
    EXPECT_EQ(steps_at_defeat, 2);
    EXPECT_NEAR(level, at.defeat + 200 / steps_at_defeat, 2);
    EXPECT_GT(shots, 0);
    EXPECT_GE(heard_count("stop 220, play 220"), 1u) << heard;
    EXPECT_GE(heard_count("stop 238, play 238"), 1u) << heard;
    EXPECT_EQ(heard_count("stop 216, play 216"), 3u) << heard;
}

// Two runs, and a run restored from a snapshot taken while the boss grows
// out of its image, end alike.
TEST_F(B1Run, ARunRestoredWhileTheBossGrowsEndsAlike) {
    int grow = -1;
    start(fight());
    run(700, [&](int f) {
        stop_walking_when_past();
        const uint8_t* b = the_boss();
        if (grow < 0 && b && u32(b + kObjStateRoutine) == BigZealant_Grow_addr) grow = f;
    });
    ASSERT_GT(grow, 0);
    ASSERT_GT(stopped_, 0);
    const int stop = stopped_;
    const int frames = 2 * (grow + 8);  // the snapshot at frames / 2, 8 frames into the growth
    expect_same_digest(
        [&] {
            start(fight());
            pads.hold(1, stop, 0).hold(2, stop, 0);  // the players stop where the first run stopped them
        },
        frames);
}

}  // namespace b1_run_test
}  // namespace
