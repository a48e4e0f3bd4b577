// Space A1's routines on synthetic memory: the elevator's start, step
// (speed limit, whole-pixel moves, shake) and reverse, the lever's rules,
// the camera frame's scroll, top and crash, the camera apply's clamps, the
// frame hook's two steps and the shadow/highlight switch.
#include <gtest/gtest.h>

#include <vector>

#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/engine/level_objects.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/camera_record.h"
#include "game/kit/scopes.h"
#include "game/tarnids/space_a1_data.h"
#include "game/tarnids/space_a1_routines.h"
#include "machine/machine_block.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/world_kit.h"
#include "tests/tarnids/space_fixture.h"

namespace {
namespace space_a1_test {

using namespace space;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kRec = 0xFF9800;
constexpr uint32_t kCameraAt = 0xFF9900;
constexpr uint32_t kCamModeFx = 0x3F0100, kCamSettleFx = 0x3F0110, kCamShakeFx = 0x3F0120;
constexpr uint32_t kColHookFx = 0x3F0130, kRowHookFx = 0x3F0140, kApplyFx = 0x3F0150;
constexpr uint32_t kPlayerClass = 0x3F2000;

class SpaceA1 : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        fx.add(kCamModeFx, 1).add(kCamSettleFx, 1).add(kCamShakeFx, 1).add(kColHookFx, 0).add(kRowHookFx, 0);
        fx.add(kApplyFx, 1);
        fx.install();
        spt::put_mover_class();
        zn::store32(rec(), kRomMoverClass);
        zn::store32(g_Elevator, kRec);
        Elevator_Start(rec(), 0, 0, kElevStartAccel);
        for (uint32_t i = 0; i < 100; ++i) zn::store8(camera() + i, 0);
        zn::store32(g_MapColHook, kColHookFx);
        zn::store32(g_MapRowHook, kRowHookFx);
    }
    void TearDown() override {
        opt_players = 2;
        EffectsTest::TearDown();
    }
    static uint8_t* rec() { return zn::host(kRec); }
    static uint8_t* camera() { return zn::host(kCameraAt); }
    static int16_t speed() { return s16(rec() + kElevSpeed); }
    static int32_t position() { return zn::s32(rec() + kElevPosition); }
    static void set(int32_t position, int16_t speed, int16_t accel, uint8_t climbing) {
        zn::store32(rec() + kElevPosition, static_cast<uint32_t>(position));
        zn::store16(rec() + kElevSpeed, static_cast<uint16_t>(speed));
        zn::store16(rec() + kElevAccel, static_cast<uint16_t>(accel));
        zn::store8(rec() + kElevClimbing, climbing);
    }
};

// The start's record; the speed grows by 64 a step and the height by its
// whole pixels; the limit of $0900 ends the acceleration, except while the
// exit timer runs.
TEST_F(SpaceA1, ElevatorClimbsWithinItsSpeedLimit) {
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(speed(), 0);
    EXPECT_EQ(s16(rec() + kElevAccel), 64);
    EXPECT_EQ(u8(rec() + kElevClimbing), 1u);
    EXPECT_EQ(u16(rec() + kElevMinusOne), 0xFFFFu);
    int32_t want = 0;
    for (int i = 1; i <= 40; ++i) {
        Elevator_Step(rec());
        const int16_t s = static_cast<int16_t>(std::min(64 * i, 0x900));
        want += s >> 8;
        ASSERT_EQ(speed(), s) << i;
        ASSERT_EQ(position(), want) << i;
    }
    EXPECT_EQ(s16(rec() + kElevAccel), 0) << "the limit ends the acceleration";
    EXPECT_EQ(s16(rec() + kElevLastSpeed), 0x900);

    set(100, -0x8F0, -64, 0);
    Elevator_Step(rec());
    EXPECT_EQ(speed(), -0x900);
    EXPECT_EQ(s16(rec() + kElevAccel), 0);
    EXPECT_EQ(position(), 100 - 9);

    // Toward minus infinity: -1/256 px a step is a whole pixel down.
    set(100, -64, 63, 0);
    Elevator_Step(rec());
    EXPECT_EQ(speed(), -1);
    EXPECT_EQ(position(), 99);

    // While the stage ends the speed has no limit.
    zn::store16(g_SceneExitTimer, 30);
    set(100, 0x900, 120, 1);
    Elevator_Step(rec());
    EXPECT_EQ(speed(), 0x900 + 120);
    EXPECT_EQ(s16(rec() + kElevAccel), 120);

    // A halted elevator stays.
    zn::store8(rec() + kElevHalted, 1);
    Elevator_Step(rec());
    EXPECT_EQ(speed(), 0x900 + 120);
    EXPECT_EQ(position(), 109);
}

// While the stage ends the speed has no limit but the word's own: the ride
// after the boss's death (+120 a step), stretched by a restarted exit count,
// stops at 32767 instead of turning into a fall, and the same below.
TEST_F(SpaceA1, WhileTheStageEndsTheSpeedStopsAtTheWordsEnds) {
    struct Case {
        int16_t speed, accel, want;
    };
    for (const Case& c : {Case{32700, 120, 32767}, Case{32647, 120, 32767}, Case{32646, 120, 32766},
                          Case{-32700, -120, -32768}, Case{-32700, 120, -32580}}) {
        SCOPED_TRACE(c.speed);
        zn::store16(g_SceneExitTimer, 240);
        set(1000, c.speed, c.accel, 1);
        Elevator_Step(rec());
        EXPECT_EQ(speed(), c.want);
        EXPECT_EQ(s16(rec() + kElevAccel), c.accel);
        EXPECT_EQ(position(), 1000 + (c.want >> 8));
    }
    // 400 steps from the death's 120: the speed only grows, the elevator
    // only climbs.
    set(70000, 120, 120, 1);
    for (int i = 0; i < 400; ++i) {
        const int32_t before = position();
        const int16_t was = speed();
        Elevator_Step(rec());
        ASSERT_GE(speed(), was) << i;
        ASSERT_GE(position(), before) << i;
    }
    EXPECT_EQ(speed(), 32767);
}

// A reversal keeps the speed and its sign, the new acceleration brakes
// it; the next one waits 26 steps.
TEST_F(SpaceA1, ReversalBrakesAndCoolsDownFor26Steps) {
    set(5000, 0x400, 64, 1);
    Elevator_Reverse(rec());
    EXPECT_EQ(u8(rec() + kElevClimbing), 0u);
    EXPECT_EQ(s16(rec() + kElevAccel), -64);
    EXPECT_EQ(speed(), 0x400);
    EXPECT_EQ(s16(rec() + kElevCooldown), 26);
    Elevator_Reverse(rec());
    EXPECT_EQ(u8(rec() + kElevClimbing), 0u) << "refused while cooling down";
    for (int i = 0; i < 25; ++i) Elevator_Step(rec());
    EXPECT_EQ(s16(rec() + kElevCooldown), 1);
    EXPECT_EQ(speed(), 0x400 - 25 * 64);
    Elevator_Reverse(rec());
    EXPECT_EQ(u8(rec() + kElevClimbing), 0u);
    Elevator_Step(rec());
    EXPECT_EQ(s16(rec() + kElevCooldown), 0);
    Elevator_Step(rec());
    EXPECT_EQ(s16(rec() + kElevCooldown), 0) << "not below 0";
    Elevator_Reverse(rec());
    EXPECT_EQ(u8(rec() + kElevClimbing), 1u);
    EXPECT_EQ(s16(rec() + kElevAccel), 64);
}

// Falling below 3,072 starts the shake (a running one is left alone);
// climbing or above it, no shake.
TEST_F(SpaceA1, ShakesOnlyWhileFallingNearTheBottom) {
    struct Case {
        int32_t position;
        uint8_t climbing;
        uint32_t shake_before, shake_after;
    } cases[] = {{3000, 0, 0, kRomElevatorShake}, {3000, 0, 0x123456, 0x123456}, {3072, 0, kRomElevatorShake, 0},
                 {3000, 1, kRomElevatorShake, 0},  {-5, 0, 0, kRomElevatorShake}};
    for (const Case& c : cases) {
        set(c.position, 0, 0, c.climbing);
        zn::store32(g_CamShake, c.shake_before);
        Elevator_Step(rec());
        EXPECT_EQ(u32(g_CamShake), c.shake_after) << c.position << " " << int(c.climbing);
    }
}

// The lever: a player's touch does nothing while the elevator climbs and
// sends it up while it falls; the boss throws it either way; nothing
// during the cool-down.  A throw flips the block and plays 56.
TEST_F(SpaceA1, LeverRules) {
    wk::put_fg_map(8, 8, 7);
    zn::store32(g_Player1 + kObjClass, kPlayerClass);
    uint8_t* boss = zn::host(0xFF9A00);
    zn::store32(boss + kObjClass, kRomSkarrowClass);
    struct Case {
        uint8_t climbing;
        uint8_t* obj;
        int16_t cooldown;
        bool thrown;
    } cases[] = {{1, g_Player1, 0, false}, {1, nullptr, 0, false}, {1, boss, 0, true}, {0, g_Player1, 0, true},
                 {0, boss, 0, true},       {0, g_Player1, 3, false}, {1, boss, 1, false}};
    for (const Case& c : cases) {
        set(5000, 0x100, 0, c.climbing);
        zn::store16(rec() + kElevCooldown, static_cast<uint16_t>(c.cooldown));
        zn::store16(wk::fg_place(2, 3), 7);
        const size_t songs_before = songs().size();
        EXPECT_EQ(SpaceA1_LeverHook(2, 3, c.obj), 0u);
        EXPECT_EQ(u16(wk::fg_place(2, 3)), c.thrown ? 7u | 0x200 : 7u);
        EXPECT_EQ(u8(rec() + kElevClimbing), c.thrown ? 1u - c.climbing : c.climbing);
        EXPECT_EQ(songs().size() - songs_before, c.thrown ? 2u : 0u);
        if (c.thrown) {
            EXPECT_EQ(songs().back(), ft::play(kLeverSound));
        }
    }
}

// The camera frame: the camera's routines, the background scroll by the
// speed's whole pixels, the top (exit timer 30) and the crash below 0
// (sound 53, every player's health 0, players 3 and 4 included), then the
// apply routine; g_CamActive from the players and the background lock.
TEST_F(SpaceA1, CameraFrameScrollsEndsTheRideAndKillsOnTheCrash) {
    zn::store32(camera() + kCamMode, kCamModeFx);
    zn::store32(camera() + kCamSettle, kCamSettleFx);
    zn::store32(camera() + kCamApply, kApplyFx);
    zn::store16(g_Player1 + kObjStateWord, 0x8000);
    zn::store16(g_BgScrollY, 100);
    set(5000, -0x280, 0, 0);
    SpaceA1_CamFrame(camera());
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{kCamModeFx, kCamSettleFx, kApplyFx}));
    EXPECT_EQ(s16(g_BgScrollY), 103);
    EXPECT_EQ(u8(g_CamActive), 1u);

    set(0x20001, 0x900, 64, 1);
    SpaceA1_CamFrame(camera());
    EXPECT_EQ(u8(rec() + kElevHalted), 1u);
    EXPECT_EQ(speed(), 0);
    EXPECT_EQ(s16(rec() + kElevAccel), 0);
    EXPECT_EQ(u16(g_SceneExitTimer), kA1ExitFrames);
    const int16_t scroll = s16(g_BgScrollY);
    SpaceA1_CamFrame(camera());
    EXPECT_EQ(s16(g_BgScrollY), scroll) << "no scroll once halted";

    // The crash.
    opt_players = 3;
    zn::store16(g_SceneExitTimer, 0);
    zn::store8(rec() + kElevHalted, 0);
    set(-1, -0x300, -64, 0);
    uint8_t* p3 = P34_PlayerRecord(3);
    zn::store16(p3 + kObjStateWord, 0x8000);
    zn::store16(p3 + kObjHealth, 5);
    zn::store16(g_Player1 + kObjHealth, 5);
    zn::store16(g_Player2 + kObjStateWord, 0);
    zn::store16(g_Player2 + kObjHealth, 5);
    const size_t before = songs().size();
    SpaceA1_CamFrame(camera());
    EXPECT_EQ(u8(rec() + kElevHalted), 1u);
    EXPECT_EQ(u16(g_SceneExitTimer), kA1ExitFrames);
    EXPECT_EQ(s16(g_Player1 + kObjHealth), 0);
    EXPECT_EQ(s16(g_Player2 + kObjHealth), 5) << "not in play";
    EXPECT_EQ(s16(p3 + kObjHealth), 0);
    ASSERT_EQ(songs().size() - before, 2u);
    EXPECT_EQ(songs().back(), ft::play(kCrashSound));

    // Nobody in play: active only with the background lock or player 3.
    zn::store16(g_Player1 + kObjStateWord, 0);
    SpaceA1_CamFrame(camera());
    EXPECT_EQ(u8(g_CamActive), 1u) << "player 3 in play";
    zn::store16(p3 + kObjStateWord, 0);
    SpaceA1_CamFrame(camera());
    EXPECT_EQ(u8(g_CamActive), 0u);
    zn::store8(g_BgLockToObj, 1);
    SpaceA1_CamFrame(camera());
    EXPECT_EQ(u8(g_CamActive), 1u);
}

// The apply: the view within the limits, both planes with it, the map
// streamed with interrupts masked; a map narrower than the 16:9 view keeps
// the camera centred.
TEST_F(SpaceA1, CameraApplyClampsAndCentresANarrowMapInTheWideView) {
    zn::store16(g_CamMinX, 0), zn::store16(g_CamMaxX, 100), zn::store16(g_CamMinY, 0), zn::store16(g_CamMaxY, 500);
    zn::store8(g_BgMapPresent, 1);
    struct Case {
        int16_t x, y, want_x, want_y;
    } cases[] = {{40, 30, 40, 30}, {300, 600, 100, 500}, {-20, -4, 0, 0}};
    for (const Case& c : cases) {
        zn::store16(camera() + kCamX, static_cast<uint16_t>(c.x));
        zn::store16(camera() + kCamY, static_cast<uint16_t>(c.y));
        fx.clear();
        SpaceA1_CamApply(camera());
        EXPECT_EQ(s16(g_CameraX), c.want_x);
        EXPECT_EQ(s16(g_CameraY), c.want_y);
        EXPECT_EQ(s16(g_FgScrollX), c.want_x);
        EXPECT_EQ(s16(g_BgScrollX), c.want_x);
        EXPECT_EQ(s16(g_FgScrollY), c.want_y);
        EXPECT_EQ(fx.order(), (std::vector<uint32_t>{kColHookFx, kRowHookFx}));
        EXPECT_EQ(u8(g_FgScrollDirty), 1u);
        EXPECT_EQ(u8(g_BgScrollDirty), 1u);
    }
    ek::WideView wide("80");
    ASSERT_GT(ws_gameplay_margin(), 50);
    for (int16_t x : {int16_t{-30}, int16_t{50}, int16_t{400}}) {
        zn::store16(camera() + kCamX, static_cast<uint16_t>(x));
        SpaceA1_CamApply(camera());
        EXPECT_EQ(s16(g_CameraX), 50) << x;
    }
}

// Two steps a frame with the two-player step; the frame counter with them.
TEST_F(SpaceA1, FrameHookStepsTwiceWithTheTwoPlayerStep) {
    SpaceA1_FrameHook();
    EXPECT_EQ(speed(), 64);
    EXPECT_EQ(u32(g_FrameCounter), 1u);
    zn::store8(g_TwoPlayerStep, 1);
    SpaceA1_FrameHook();
    EXPECT_EQ(speed(), 192);
    EXPECT_EQ(u32(g_FrameCounter), 3u);
}

TEST_F(SpaceA1, ShadowHighlightSwitchesRegister12) {
    et::vdp_mode5();
    SpaceA1_ShadowHighlight(1);
    EXPECT_EQ(machine.vdp.regs[12], 0x89);
    SpaceA1_ShadowHighlight(0);
    EXPECT_EQ(machine.vdp.regs[12], 0x81);
}

// --- The Skarrow boss's swoop and feathers -----------------------------------------------------

constexpr uint32_t kSwoop = 0xFF9C00;  // the swoop's fields, 4 bytes apart
enum SwoopField : uint32_t { kSpeed, kAccel, kLimit, kHeading, kTurn, kTurnAccel, kX, kY, kStepX, kStepY, kPrevX, kPrevY };
uint8_t* field(SwoopField f) { return zn::host(kSwoop + 4 * f); }

void swoop(int16_t speed, int16_t accel, int16_t limit, int32_t heading, int32_t turn, int32_t turn_accel, int16_t n) {
    zn::store16(field(kSpeed), static_cast<uint16_t>(speed));
    zn::store16(field(kAccel), static_cast<uint16_t>(accel));
    zn::store16(field(kLimit), static_cast<uint16_t>(limit));
    zn::store32(field(kHeading), static_cast<uint32_t>(heading));
    zn::store32(field(kTurn), static_cast<uint32_t>(turn));
    zn::store32(field(kTurnAccel), static_cast<uint32_t>(turn_accel));
    SkarrowBoss_ChainMove(field(kSpeed), field(kAccel), field(kLimit), field(kHeading), field(kTurn), field(kTurnAccel),
                          field(kX), field(kY), field(kStepX), field(kStepY), field(kPrevX), field(kPrevY), n);
}

// Units of the heading vector a step by the speed's bits: the whole units
// (16 for a negative speed) and a half and a quarter for bits 7 and 6.
TEST_F(SpaceA1, SwoopStepsByTheSpeedsUnitsAndFractions) {
    struct Case {
        int16_t speed;
        int32_t heading;
        int16_t step_x, step_y;
    } cases[] = {{0x03C0, 0, 960, 0},     {0x0380, 0, 896, 0},       {-0x0100, 0, 4096, 0},
                 {-0x0040, 0, 4288, 0},   {0x03C0, 90 << 8, 0, -960}, {0x0200, 180 << 8, -512, 0},
                 {0x1100, 270 << 8, 0, 4096}};
    for (const Case& c : cases) {
        zn::store32(field(kX), 0x10000), zn::store32(field(kY), 0x20000);
        zn::store16(field(kStepX), 11), zn::store16(field(kStepY), 22);
        swoop(c.speed, 0, 0x7FFF, c.heading, 0, 0, 1);
        EXPECT_EQ(s16(field(kStepX)), c.step_x) << c.speed << " " << c.heading;
        EXPECT_EQ(s16(field(kStepY)), c.step_y) << c.speed << " " << c.heading;
        EXPECT_EQ(s16(field(kPrevX)), 11);
        EXPECT_EQ(s16(field(kPrevY)), 22);
        EXPECT_EQ(zn::s32(field(kX)), 0x10000 + c.step_x);
        EXPECT_EQ(zn::s32(field(kY)), 0x20000 + c.step_y);
    }
    // Three steps accelerating into the limit.
    zn::store32(field(kX), 0);
    swoop(0x0100, 0x0100, 0x0280, 0, 0, 0, 3);
    EXPECT_EQ(s16(field(kSpeed)), 0x0280);
    EXPECT_EQ(zn::s32(field(kX)), 512 + 640 + 640);
    EXPECT_EQ(s16(field(kPrevX)), 640);
    swoop(-0x0200, -0x0100, 0x0280, 0, 0, 0, 1);
    EXPECT_EQ(s16(field(kSpeed)), -0x0280);
}

// A turn rate of 359 degrees turns by -1 degree a step; heading and turn
// rate stay within 0 ... $167FF.
TEST_F(SpaceA1, SwoopTurnsWithinAFullTurn) {
    swoop(0, 0, 0x100, 90 << 8, 0x16700, 0, 3);
    EXPECT_EQ(zn::s32(field(kHeading)), 87 << 8);
    swoop(0, 0, 0x100, 0x100, 0x16700, 0x200, 1);
    EXPECT_EQ(zn::s32(field(kTurn)), 0x100);
    EXPECT_EQ(zn::s32(field(kHeading)), 0x200);
    swoop(0, 0, 0x100, 0x100, 0x100, -0x300, 1);
    EXPECT_EQ(zn::s32(field(kTurn)), 0x16600);
    EXPECT_EQ(zn::s32(field(kHeading)), 0x16700);
}

constexpr uint32_t kBoss = 0xFF9A00, kArea = 0xFF9D00, kBossClass = 0x3F4000, kHitFx = 0x3F0160;

class SkarrowFeathers : public SpaceA1 {
protected:
    void SetUp() override {
        SpaceA1::SetUp();
        fx.add(kHitFx, 6, [this](const zt::RoutineCall&) {
            contexts.push_back(kit::p34_active_player());
            return 0u;
        });
        fx.install();
        zt::ClassRecord().slot(kClassHit, kHitFx).place(kBossClass);
        zt::GameObject{.cls = kBossClass, .x = 1000, .y = 500}.place(boss());
        zn::store8(boss() + kObjAttackB, 3);
        zn::store8(boss() + kObjAttackA, 0xFE);
        zn::store32(boss() + kBossArea, kArea);
        zn::store16(kSkarrowFeatherDef, 2);
        zn::store16(g_SpriteDefs + kSpriteDefBytes * 2 + kSpriteDefTile, 0x340);
        zn::store16(g_CameraX, 900);
        zn::store16(g_CameraY, 400);
    }
    std::vector<uint16_t> contexts;  // the extra player entered at each hit
    static uint8_t* boss() { return zn::host(kBoss); }
    static uint8_t* feather(uint32_t n) { return zn::host(kArea + kFeathers + kFeatherBytes * n); }
};

TEST_F(SkarrowFeathers, ThrownFromAboveTheBossMirroredFacingLeft) {
    for (bool left : {false, true}) {
        zn::store8(boss() + kObjSpriteFlags, left ? kSpriteFacingLeft : 0);
        SkarrowBoss_ThrowFeathers(boss());
        for (uint32_t n = 0; n < kFeatherCount; ++n) {
            const FeatherLaunch& l = kFeatherLaunch[n];
            EXPECT_EQ(zn::s32(feather(n) + kFeatherX), (1000 - 20) << 8);
            EXPECT_EQ(zn::s32(feather(n) + kFeatherY), (500 - 50) << 8);
            EXPECT_EQ(s16(feather(n) + kFeatherSpeedX), left ? -l.speed_x : l.speed_x) << n;
            EXPECT_EQ(s16(feather(n) + kFeatherSpeedY), l.speed_y) << n;
            EXPECT_EQ(s16(feather(n) + kFeatherAccelX), left ? -l.accel_x : l.accel_x) << n;
            EXPECT_EQ(s16(feather(n) + kFeatherAccelY), l.accel_y) << n;
        }
    }
    zn::store32(boss() + kBossArea, 0);
    zn::store32(feather(0) + kFeatherX, 7);
    zn::store32(zn::host(kArea + kFeathers), 7);
    SkarrowBoss_ThrowFeathers(boss());
    EXPECT_EQ(u32(zn::host(kArea + kFeathers)), 7u) << "no area: nothing";
}

// A frame: each feather flies, is drawn with its octant frame while inside
// the view, and hits a player in play (not recovering) whose box B holds
// its point, player 3 included.
TEST_F(SkarrowFeathers, FlyDrawAndHitPlayers) {
    struct F {
        int32_t x, y;
        int16_t vx, vy;
        uint16_t frame;
    } fs[] = {{1000, 500, 0x300, -0x100, 0}, {1000, 500, 0x100, -0x300, 1}, {1000, 500, -0x100, -0x300, 2},
              {1000, 500, -0x300, -0x100, 3}, {1000, 500, -0x300, 0x100, 4},  {1000, 500, -0x100, 0x300, 5},
              {1000, 500, 0x100, 0x300, 6},   {3000, 500, 0x300, 0x100, 7}};
    for (uint32_t n = 0; n < kFeatherCount; ++n) {
        zn::store32(feather(n) + kFeatherX, static_cast<uint32_t>(fs[n].x << 8));
        zn::store32(feather(n) + kFeatherY, static_cast<uint32_t>(fs[n].y << 8));
        zn::store16(feather(n) + kFeatherSpeedX, static_cast<uint16_t>(fs[n].vx));
        zn::store16(feather(n) + kFeatherSpeedY, static_cast<uint16_t>(fs[n].vy));
        zn::store16(feather(n) + kFeatherAccelX, 0);
        zn::store16(feather(n) + kFeatherAccelY, 0);
    }
    // Player 1 holds feather 0's next point (1003, 499); player 2 holds
    // feather 4's but recovers from a hit; player 3 (in the second frame)
    // holds feather 6's point then, (1002, 506).
    auto place = [](uint8_t* p, int16_t l, int16_t t, int16_t r, int16_t b, uint16_t cooldown) {
        zn::store16(p + kObjStateWord, 0x8000);
        zn::store16(p + kObjHitCooldown, cooldown);
        zn::store16(p + kObjBoxB + kBoxLeft, static_cast<uint16_t>(l));
        zn::store16(p + kObjBoxB + kBoxTop, static_cast<uint16_t>(t));
        zn::store16(p + kObjBoxB + kBoxRight, static_cast<uint16_t>(r));
        zn::store16(p + kObjBoxB + kBoxBottom, static_cast<uint16_t>(b));
    };
    place(g_Player1, 1003, 499, 1003, 499, 0);
    place(g_Player2, 997, 500, 997, 500, 5);
    uint8_t* p3 = P34_PlayerRecord(3);
    place(p3, 1002, 506, 1002, 506, 0);
    fx.clear();
    SkarrowBoss_FeatherTimer(boss());
    for (uint32_t n = 0; n < kFeatherCount; ++n) {
        EXPECT_EQ(zn::s32(feather(n) + kFeatherX), (fs[n].x << 8) + fs[n].vx) << n;
        EXPECT_EQ(zn::s32(feather(n) + kFeatherY), (fs[n].y << 8) + fs[n].vy) << n;
    }
    const auto drawn = written();
    ASSERT_EQ(drawn.size(), 7u) << "feather 7 is outside the view";
    for (uint32_t n = 0; n < 7; ++n) {
        EXPECT_EQ(drawn[n].attr, 0xA340 + static_cast<int>(fs[n].frame)) << n;
        EXPECT_EQ(drawn[n].size, 0);
        EXPECT_EQ(drawn[n].x, ((fs[n].x << 8) + fs[n].vx) / 256 - 900 + 128) << n;
    }
    const auto hits = fx.calls_to(kHitFx);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].args[0], kBoss);
    EXPECT_EQ(hits[0].ptr(1), g_Player1.host());
    EXPECT_EQ(hits[0].value(2), 3);
    EXPECT_EQ(hits[0].value(3), -2);
    EXPECT_EQ(hits[0].value(4), 1003);
    EXPECT_EQ(hits[0].value(5), 499);

    // With three players, player 3 is hit inside its own context.
    opt_players = 3;
    contexts.clear();
    fx.clear();
    SkarrowBoss_FeatherTimer(boss());
    const auto hits3 = fx.calls_to(kHitFx);
    ASSERT_EQ(hits3.size(), 1u);
    EXPECT_EQ(hits3[0].ptr(1), p3);
    EXPECT_EQ(contexts, std::vector<uint16_t>{3});

    // No area: nothing moves.
    zn::store32(boss() + kBossArea, 0);
    const int32_t x0 = zn::s32(feather(0) + kFeatherX);
    SkarrowBoss_FeatherTimer(boss());
    EXPECT_EQ(zn::s32(feather(0) + kFeatherX), x0);
}

}  // namespace space_a1_test
}  // namespace
