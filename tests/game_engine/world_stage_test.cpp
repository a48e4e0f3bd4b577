// A stage played on the stage runner of the world test kit: a level of two
// screens across with both planes, placed walkers and a raised platform,
// loaded by Level_Load and played by Level_Run on the real run loop.  Its
// hero is a small class on the engine's root class (the engine's update,
// motion and collision move) that walks and jumps by the pads.  The hero
// walks right under the platform and back, the camera follows, the planes
// stream, placed objects come into and go out of play with the windows,
// and the hero's attack box hits a walker through the hit pass.  On the
// way back the hero jumps onto the platform, which the collision move lands
// it on, and walks off its end.
#include <gtest/gtest.h>

#include "game/engine/collision_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/game_engine/collision_fixture.h"
#include "tests/support/game_objects.h"
#include "tests/support/sound_log.h"
#include "tests/support/sprite_art.h"

namespace {

using et::s16;
using et::u16;
using et::u32;

constexpr uint32_t kHeroCreate = 0x3F0000, kHeroState = 0x3F0010, kHeroHit = 0x3F0020;
constexpr uint32_t kWalkerCreate = 0x3F0030, kWalkerState = 0x3F0040, kWalkerHurt = 0x3F0050;
constexpr uint32_t kHeroClass = 0x25F200, kWalkerClass = 0x25F100;
constexpr uint32_t kFrames = 0x25E000;
constexpr int kFloorY = 200, kPlatformY = 150;
constexpr int kPlatformLeft = 420, kPlatformRight = 560;
constexpr uint8_t kHurtSong = 77;

int hits = 0;

// The level: fg 20 x 8 blocks (640 x 256 pixels), a bg of 24 x 8 at half
// speed, a floor, a raised platform and four walkers (class 0 of the list)
// whose placement word +6 is their pace.
wk::Stage stage() {
    wk::Stage s{.player1 = kHeroClass, .start_x = 100, .start_y = kFloorY, .objects = 12};
    wk::StageData& d = s.data;
    d.fg_at = 0x250000, d.bg_at = 0x258000, d.segments_at = 0x260000, d.classes_at = 0x25F000;
    d.fg = zt::random_level_map(20, 8, 20, 40, 31);
    d.bg = zt::random_level_map(24, 8, 12, 30, 32);
    d.placements = {{.x = 250, .y = kFloorY, .words = {0xFF80}},
                    {.x = 380, .y = kFloorY},
                    {.x = 600, .y = kFloorY, .words = {0x0080}},
                    {.x = 620, .y = kFloorY}};
    d.segments.floor(0, kFloorY, 640, kFloorY).floor(kPlatformLeft, kPlatformY, kPlatformRight, kPlatformY);
    d.classes = {kWalkerClass};
    s.before_run = [] {
        zn::store16(g_BgScrollFactorX, 0x80);
        zn::store16(g_VramTileLimit, 0x700);
    };
    return s;
}

class WorldStage : public wk::StageRunner {
protected:
    WorldStage() {
        // The hero: the root create, its art and state routine, walking by
        // Left and Right and jumping on a press of Up from the ground.
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            et::set32(o + kObjFrameTable, kFrames);
            et::set32(o + kObjStateRoutine, kHeroState);
            et::set16(o + kObjKind, kKindPlayerSide | kKindNoBody);
            et::set16(o + kObjMaxSpeedY, 0x0800);
            et::set16(o + kObjMaxSpeedX, 0x0400);
            et::set16(o + kObjAccelY, 0x0040);  // gravity
            et::set8(o + kObjLayer, 0);  // collides with the level's segments (layer 0)
            return 0u;
        });
        fx.add(kHeroState, 1, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            const uint16_t held = static_cast<uint16_t>(u16(g_Pad1Held));
            const int walk = held & zt::kPadRight ? 0x200 : held & zt::kPadLeft ? -0x200 : 0;
            et::set16(o + kObjSpeedX, static_cast<uint16_t>(walk));
            if ((u16(g_Pad1Pressed) & zt::kPadUp) && !(u16(o + kObjStateWord) & kStateAirborne)) {
                // Leaving the ground leaves the segment ridden: the collision
                // move never gathers the segment an object names in +118.
                et::set16(o + kObjSpeedY, static_cast<uint16_t>(-0x700));
                zn::or16(o + kObjStateWord, kStateAirborne);
                et::set32(o + kObjSegment, 0);
            }
            return 0u;
        });
        fx.add(kHeroHit, 6, [](const zt::RoutineCall& c) {
            ++hits;
            call_routine(class_routine(c.ptr(1), kClassTakeDamage), c.ptr(1), c.ptr(0), 1u, 1u, 0u, 0u);
            return 0u;
        });
        // The walkers pace by their word +6 and play a song when hurt.
        fx.add(kWalkerCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            et::set32(o + kObjFrameTable, kFrames);
            et::set32(o + kObjStateRoutine, kWalkerState);
            et::set16(o + kObjKind, kKindNoAttack);
            et::set16(o + kObjSpeedX, u16(c.ptr(3) + 6));
            return 0u;
        });
        fx.add(kWalkerState, 1);
        fx.add(kWalkerHurt, 6, [](const zt::RoutineCall&) {
            Snd_PlaySong(kHurtSong);
            return 0u;
        });
    }

    void SetUp() override {
        StageRunner::SetUp();
        hits = 0;
        et::root_class_record(kHeroCreate).slot(6, ObjBase_Size_addr).slot(kClassHit, kHeroHit).place(kHeroClass);
        et::root_class_record(kWalkerCreate)
            .slot(6, ObjBase_Size_addr)
            .slot(kClassTakeDamage, kWalkerHurt)
            .slot(kClassLoad, Level_NoHook_addr)
            .slot(kClassLevelStart, Level_NoHook_addr)
            .slot(kClassLevelEnd, Level_NoHook_addr)
            .place(kWalkerClass);
        zt::FrameTable frames(24);
        frames.reserve(4).frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0},
                                 .words = zt::hit_box(-12, -16, 12, 0), .hit_box = true});
        frames.place(kFrames);
        zt::put_sprite_tables();
        use_routines({fx.module()});
        // Right past the walkers, a wait, then back: a jump onto the
        // platform from its right, a wait on it, and on to the start.
        pads.hold(1, 20, zt::kPadRight)
            .hold(1, 230, 0)
            .hold(1, 300, zt::kPadLeft)
            .hold(1, 340, zt::kPadLeft | zt::kPadUp)
            .hold(1, 342, zt::kPadLeft)
            .hold(1, 346, 0)
            .hold(1, 380, zt::kPadLeft)
            .hold(1, 560, 0);
        start(stage());
    }

    int hero_x() const { return static_cast<int32_t>(u32(g_Player1 + kObjX)) >> 8; }

    zt::FixtureRoutines fx;
};

// Every 10th frame: both planes show their maps, the camera keeps the hero
// in its window, and the objects in play are those the windows give.
TEST_F(WorldStage, PlaysRightAndBack) {
    zt::SoundLog sounds;
    int rightmost = 0;
    std::set<uint32_t> ever_in_play;
    bool on_platform = false;
    run(600, [&](int f) {
        rightmost = std::max(rightmost, hero_x());
        if (f == 379) {
            on_platform = (static_cast<int32_t>(u32(g_Player1 + kObjY)) >> 8) == kPlatformY &&
                          !(u16(g_Player1 + kObjStateWord) & kStateAirborne);
        }
        for (uint32_t i : objects_in_play()) ever_in_play.insert(i);
        if (f % 10 != 9) return;
        SCOPED_TRACE(testing::Message() << "frame " << f << " camera " << s16(g_CameraX) << ", " << s16(g_CameraY));
        ASSERT_EQ(plane_mismatches(false), "");
        ASSERT_EQ(plane_mismatches(true), "");
        ASSERT_EQ(camera_outside_window(8), "");
        ASSERT_EQ(window_mismatches(), "");
    });
    EXPECT_GT(u16(g_LevelFrame), 500u);
    EXPECT_GT(rightmost, kPlatformLeft);      // went right under the platform
    EXPECT_TRUE(on_platform);                 // jumped onto the platform and stood on it
    EXPECT_LT(hero_x(), 200);                 // and came back
    EXPECT_GE(ever_in_play.size(), 3u);       // walkers came into play on the way
    EXPECT_GT(hits, 0);                       // the hero's box hit a walker
    EXPECT_NE(sounds.take().find("play 77"), std::string::npos);
}

// Two runs, and a run restored from a snapshot in its middle, end alike.
TEST_F(WorldStage, IsDeterministicAcrossASnapshot) {
    run(400);
    const uint64_t digest = machine_digest();

    SetUp();
    run(200);
    Snapshot middle;
    state_snapshot(middle);
    run(100);
    state_restore(middle, nullptr);
    frame = 200;
    run(200);
    EXPECT_EQ(machine_digest(), digest);
}

}  // namespace
