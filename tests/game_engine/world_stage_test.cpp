// Stages played on the stage runner of the world test kit: a level of two
// screens across with both planes, placed walkers and a raised platform,
// loaded by Level_Load and played by Level_Run on the real run loop.
//
// A small fixture hero on the engine's root class walks right under the
// platform and back, jumps onto it (the collision move lands it there) and
// walks off its end; its attack box hits a walker through the hit pass.
//
// Then the game's own characters, each one's class record naming the real
// Player, Climber and character routines in every slot and started by
// Level_StartPlayers: Brunok for 600 frames (right to a walker and a combo
// at it, a jump onto the platform, a wait on it, back home), and the six
// others for 300 (a walk, B at the walker, A for the character's own move,
// Tessan's cards and Optrel's beam hurting the walker too, a jump onto the
// platform).  Every 10th frame both planes show their maps in the windows
// the streaming keeps and in the view, the camera keeps the player in its
// window and the objects in play are those the activation windows give;
// two runs and a run restored from a snapshot end with the same digest.
// The bg scrolls at three quarters of the camera's speed, so that the
// fixture hero's walk streams plane B's columns in on the right and back
// in on the left.
#include <gtest/gtest.h>

#include "game/engine/collision_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/players/ferrox_routines.h"
#include "game/players/mindra_data.h"
#include "game/players/mindra_routines.h"
#include "game/players/porvine_routines.h"
#include "game/players/tessan_optrel_data.h"
#include "game/players/tessan_optrel_routines.h"
#include "game/players/varko_data.h"
#include "game/players/varko_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/game_engine/collision_fixture.h"
#include "tests/support/game_objects.h"
#include "tests/support/sound_log.h"
#include "tests/support/sprite_art.h"
#include "tests/support/stage_characters.h"

namespace {
namespace world_stage_test {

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
constexpr uint32_t kGlobClass = 0x159B2C, kBombClass = 0x159AB4;  // Ferrox's magnetic glob and flux bomb

int hits = 0;
std::vector<uint32_t> hurt_by;  // the classes of the attackers the walkers' hurt routine was called with
// The attack codes of the hurts that name no attacker object: a card of
// Tessan's or Optrel's beam.
std::vector<uint32_t> shot_codes;

// The level: fg 20 x 8 blocks (640 x 256 pixels), a bg of 24 x 8 at
// three-quarter speed (the camera's 320 at the fg's right end puts the bg
// at 240, 56 pixels past the 184 the window covers beyond the view), a
// floor, a raised platform and four walkers (class 0 of the list) whose
// placement word +6 is their pace.
wk::Stage stage() {
    wk::Stage s{.player1 = kHeroClass, .start_x = 100, .start_y = kFloorY, .objects = 12};
    wk::StageData& d = s.data;
    d.fg_at = 0x250000, d.bg_at = 0x258000, d.segments_at = 0x260000, d.classes_at = 0x25F000;
    d.fg = zt::random_level_map(20, 8, 20, 40, 31);
    for (uint16_t& e : d.fg.entries) e &= 0x87FF;  // no solid or hooked blocks: the segments are the ground
    d.bg = zt::random_level_map(24, 8, 12, 30, 32);
    d.placements = {{.x = 250, .y = kFloorY, .words = {0xFF80}},
                    {.x = 380, .y = kFloorY},
                    {.x = 600, .y = kFloorY, .words = {0x0080}},
                    {.x = 620, .y = kFloorY}};
    d.segments.floor(0, kFloorY, 640, kFloorY).floor(kPlatformLeft, kPlatformY, kPlatformRight, kPlatformY);
    d.classes = {kWalkerClass};
    s.before_run = [] {
        zn::store16(g_BgScrollFactorX, 0xC0);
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
            wk::create_fixture_hero(c, kFrames, kHeroState);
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
        fx.add(kWalkerHurt, 6, [](const zt::RoutineCall& c) {
            hurt_by.push_back(c.args[1] ? u32(c.ptr(1) + kObjClass) : 0);
            if (!c.args[1]) shot_codes.push_back(c.args[2] & 0xFF);
            Snd_PlaySong(kHurtSong);
            return 0u;
        });
    }

    void SetUp() override {
        StageRunner::SetUp();
        hits = 0;
        hurt_by.clear();
        shot_codes.clear();
        et::root_class_record(kHeroCreate).slot(6, ObjBase_Size_addr).slot(kClassHit, kHeroHit).place(kHeroClass);
        wk::level_class_record(kWalkerCreate)
            .slot(6, ObjBase_Size_addr)
            .slot(kClassTakeDamage, kWalkerHurt)
            .place(kWalkerClass);
        zt::FrameTable frames(24);
        frames.reserve(4).frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -64, 8, 0},  // a tall body
                                 .words = zt::hit_box(-12, -16, 12, 0), .hit_box = true});
        frames.place(kFrames);
        zt::put_sprite_tables();
        use_routines({fx.module()});
    }

    // The fixture hero's run: right past the walkers, a wait, then back: a
    // jump onto the platform from its right, a wait on it, and on to the
    // start.
    void start_hero() {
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

    static int player_y() { return static_cast<int32_t>(u32(g_Player1 + kObjY)) >> 8; }
    static bool airborne() { return u16(g_Player1 + kObjStateWord) & kStateAirborne; }
    // Every 10th frame: both planes show their maps, in the windows the
    // streaming keeps and in the view, the camera keeps player 1 in its
    // window, and the objects in play are those the activation windows
    // give.
    void check_frame(int f) {
        if (f % 10 != 9) return;
        SCOPED_TRACE(testing::Message() << "frame " << f << " camera " << s16(g_CameraX) << ", " << s16(g_CameraY));
        ASSERT_EQ(plane_mismatches(false), "");
        ASSERT_EQ(plane_mismatches(true), "");
        ASSERT_EQ(view_mismatches(false), "");
        ASSERT_EQ(view_mismatches(true), "");
        ASSERT_EQ(camera_outside_window(8), "");
        ASSERT_EQ(window_mismatches(), "");
    }

    static int hero_x() { return static_cast<int32_t>(u32(g_Player1 + kObjX)) >> 8; }

    zt::FixtureRoutines fx;
};

// Every 10th frame: both planes show their maps, the camera keeps the hero
// in its window, and the objects in play are those the windows give.  The
// walk right streams plane B's window right by more than a block, the
// walk back returns it to the level's start.
TEST_F(WorldStage, PlaysRightAndBack) {
    start_hero();
    zt::SoundLog sounds;
    int rightmost = 0, bg_window_right = 0, bg_scroll_right = 0;
    std::set<uint32_t> ever_in_play;
    bool on_platform = false;
    run(600, [&](int f) {
        rightmost = std::max(rightmost, hero_x());
        bg_window_right = std::max<int>(bg_window_right, s16(g_BgStreamX));
        bg_scroll_right = std::max<int>(bg_scroll_right, s16(g_BgScrollX));
        if (f == 379) on_platform = player_y() == kPlatformY && !airborne();
        for (uint32_t i : objects_in_play()) ever_in_play.insert(i);
        check_frame(f);
    });
    EXPECT_GT(u16(g_LevelFrame), 500u);
    EXPECT_GT(rightmost, kPlatformLeft);      // went right under the platform
    EXPECT_TRUE(on_platform);                 // jumped onto the platform and stood on it
    EXPECT_LT(hero_x(), 200);                 // and came back
    EXPECT_EQ(bg_scroll_right, 240);          // the bg at three quarters of the camera's 320
    EXPECT_EQ(bg_window_right, 56);           // 7 columns streamed in on the right
    EXPECT_EQ(s16(g_BgStreamX), 0);           // and on the left again on the way back
    EXPECT_GE(ever_in_play.size(), 3u);       // walkers came into play on the way
    EXPECT_GT(hits, 0);                       // the hero's box hit a walker
    EXPECT_NE(sounds.take().find("play 77"), std::string::npos);
}

// Two runs, and a run restored from a snapshot in its middle, end alike.
TEST_F(WorldStage, IsDeterministicAcrossASnapshot) {
    expect_same_digest([this] { start_hero(); }, 400);
}

// A real character on the same stage: its class record names the game's
// own routines in every slot, Level_StartPlayers starts it, the pads drive
// its dispatcher.
class CharacterStage : public WorldStage {
protected:
    // Player 1 as `who` at the stage's start, with the pad masks of the
    // game's default layout and a VRAM block for its art (the masks' set-up
    // also sizes the block by every character's art, which the stage's
    // tables make small).
    void start_character(zt::StageCharacter who, const zt::PadScript& script) {
        wk::Stage s = stage();
        s.player1 = zt::put_stage_character(who);
        s.before_run = [before = s.before_run] {
            before();
            Pad_InitMasks();
            zn::store16(g_PlayerTiles, 0x80);
        };
        zn::store16(g_P1VramTile, 0x100);
        zn::store16(g_PlayerTiles, 0x80);
        pads = script;
        start(s);
    }
};

// Brunok's run: right to the standing walker and a combo at it, on to the
// platform with a jump, a wait on it, back left off its end and home.
zt::PadScript brunok_pads() {
    zt::PadScript p;
    p.hold(1, 20, zt::kPadRight).hold(1, 150, 0);
    p.hold(1, 170, zt::kPadB).hold(1, 172, 0);
    p.hold(1, 200, zt::kPadRight).hold(1, 215, zt::kPadRight | zt::kPadC).hold(1, 220, zt::kPadRight);
    p.hold(1, 260, 0).hold(1, 320, zt::kPadLeft).hold(1, 460, 0);
    return p;
}

TEST_F(CharacterStage, BrunokWalksJumpsRidesAndHits) {
    start_character(zt::StageCharacter::brunok, brunok_pads());
    zt::SoundLog sounds;
    int rightmost = 0;
    bool rode = false;
    run(600, [&](int f) {
        rightmost = std::max(rightmost, hero_x());
        if (f == 300) rode = player_y() == kPlatformY && !airborne();
        check_frame(f);
    });
    EXPECT_GT(rightmost, kPlatformLeft);
    EXPECT_TRUE(rode);
    EXPECT_LT(hero_x(), 200);
    EXPECT_FALSE(airborne());
    EXPECT_NE(std::find(hurt_by.begin(), hurt_by.end(), u32(g_Player1 + kObjClass)), hurt_by.end());
    // The attack's sound (32), the walker's hurt song, the jump's (33).
    const std::string heard = sounds.take();
    EXPECT_NE(heard.find("stop 32, play 32, play 77"), std::string::npos) << heard;
    EXPECT_NE(heard.find("stop 33, play 33"), std::string::npos) << heard;
}

TEST_F(CharacterStage, BrunokEndsAlikeAcrossASnapshot) {
    expect_same_digest([this] { start_character(zt::StageCharacter::brunok, brunok_pads()); }, 600);
}

// The other six: right to the standing walker, B at it, A for the
// character's own move, then a jump onto the platform, 300 frames.
// Tessan's A throws a card and Optrel's fires the beam; either hurts the
// walker with no attacker object and the level attack code facing right.
struct Character {
    const char* name;
    zt::StageCharacter who;
    uint32_t special;     // a state or an animation script of the A move
    std::vector<uint32_t> hitters = {};  // the classes whose attacks hurt a walker (none: the character's)
    bool shoots = false;  // the A move's card or beam hurts the walker
};

class SixCharacters : public CharacterStage, public testing::WithParamInterface<Character> {};

zt::PadScript short_pads() {
    zt::PadScript p;
    p.hold(1, 20, zt::kPadRight).hold(1, 150, 0);
    p.hold(1, 165, zt::kPadB | zt::kPadRight).hold(1, 167, 0);
    p.hold(1, 195, zt::kPadA).hold(1, 197, 0);
    p.hold(1, 240, zt::kPadRight).hold(1, 255, zt::kPadRight | zt::kPadC).hold(1, 260, zt::kPadRight);
    p.hold(1, 290, 0);
    return p;
}

TEST_P(SixCharacters, WalkAttackSpecialAndLand) {
    const Character& c = GetParam();
    start_character(c.who, short_pads());
    std::set<uint32_t> states;
    int rightmost = 0;
    run(300, [&](int f) {
        rightmost = std::max(rightmost, hero_x());
        states.insert(u32(g_Player1 + kObjStateRoutine) & 0xFFFFFF);
        states.insert(u32(g_Player1 + kObjScript) & 0xFFFFFF);
        check_frame(f);
    });
    EXPECT_GT(rightmost, 340);
    EXPECT_EQ(player_y(), kPlatformY);
    EXPECT_FALSE(airborne());
    std::vector<uint32_t> hitters = c.hitters;
    if (hitters.empty()) hitters = {u32(g_Player1 + kObjClass)};
    for (uint32_t hitter : hitters)
        EXPECT_NE(std::find(hurt_by.begin(), hurt_by.end(), hitter), hurt_by.end()) << std::hex << hitter;
    if (c.shoots) {
        EXPECT_GE(std::count(shot_codes.begin(), shot_codes.end(), kAttackLevelRight), 1)
            << shot_codes.size() << " hurts without an attacker object";
    }
    EXPECT_TRUE(states.count(c.special)) << std::hex << c.special;
    expect_same_digest([&] { start_character(c.who, short_pads()); }, 300);
}

INSTANTIATE_TEST_SUITE_P(
    Stage, SixCharacters,
    testing::Values(Character{"Mindra", zt::StageCharacter::mindra, kRomMindraStrikeOneAnim},
                    Character{"Varko", zt::StageCharacter::varko, kRomVarkoAnimLunge},
                    Character{"Porvine", zt::StageCharacter::porvine, Porvine_TeleportArrive_addr},
                    Character{"Ferrox", zt::StageCharacter::ferrox, Ferrox_BombThrow_addr, {kGlobClass, kBombClass}},
                    Character{"Tessan", zt::StageCharacter::tessan, Tessan_StateGroundThrow_addr, {}, true},
                    Character{"Optrel", zt::StageCharacter::optrel, Optrel_StateBeamGround_addr, {}, true}),
    [](const testing::TestParamInfo<Character>& i) { return std::string(i.param.name); });

}  // namespace world_stage_test
}  // namespace
