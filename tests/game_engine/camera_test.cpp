// The camera: its limits, the stepping follow, the shake script, applying a
// position (and when the map streaming is not asked), the vertical shift's
// refusal, and the set-up's choice of the one- or two-player window.
#include <gtest/gtest.h>

#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/players/player_data.h"
#include "tests/game_engine/collision_fixture.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/game_engine/object_fixture.h"
#include "tests/support/sprite_art.h"

namespace {

using et::s16;
using et::u32;

constexpr uint32_t kColHook = et::fixture(0);
constexpr uint32_t kRowHook = et::fixture(1);
constexpr uint32_t kShakeScript = 0xFF8000;

class Camera : public et::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        fx.add(kColHook, 0).add(kRowHook, 0);
        for (uint32_t n = 2; n < 8; ++n) fx.add(et::fixture(n), 1);
        fx.install();
        zn::store32(g_MapColHook, kColHook);
        zn::store32(g_MapRowHook, kRowHook);
        zn::store16(g_CamMaxX, 2000);
        zn::store16(g_CamMaxY, 2000);
        zn::store32(g_HeapTop, 0xFF0000);
    }
};

TEST_F(Camera, LimitsAndStepToward) {
    Cam_SetMaxX(40);
    EXPECT_EQ(s16(g_CamMaxX), 960);
    EXPECT_EQ(s16(g_CamMaxXTarget), 960);
    Cam_SetMinX(2);
    EXPECT_EQ(s16(g_CamMinX), 64);
    EXPECT_EQ(s16(g_CamMinXTarget), 64);
    EXPECT_EQ(Cam_StepToward(96, 0, 2, 150, 146), 6);   // the object moved 4: at most 6
    EXPECT_EQ(Cam_StepToward(96, 50, 2, 150, 150), 52);  // still object: at most the step
    EXPECT_EQ(Cam_StepToward(96, 60, 2, 150, 150), 58);
    EXPECT_EQ(Cam_StepToward(96, 54, 2, 150, 150), 54);
}

// Same position and no flags: nothing streamed; a move streams both hooks
// and asks for the scroll uploads.
TEST_F(Camera, MoveToStreamsOnlyOnAChange) {
    zn::store16(g_CameraX, 100);
    zn::store16(g_CameraY, 50);
    Cam_MoveTo(100, 50);
    EXPECT_TRUE(fx.calls().empty());
    Cam_MoveTo(3000, -5);
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{kColHook, kRowHook}));
    EXPECT_EQ(s16(g_CameraX), 2000);
    EXPECT_EQ(s16(g_CameraY), 0);
    EXPECT_EQ(s16(g_FgScrollX), 2000);
    EXPECT_EQ(et::u8(g_FgScrollDirty), 1u);
}

// 3, -3, 101, 2: (3, -3) added on every second frame; 100 ends a script.
TEST_F(Camera, ShakeScript) {
    uint8_t c[kCameraBytes] = {};
    const uint8_t script[] = {3, 0xFD, 101, 2, 100};
    for (uint32_t i = 0; i < sizeof script; ++i) zn::store8(zn::host(kShakeScript + i), script[i]);
    zn::store32(g_CamShake, kShakeScript);
    for (int frame = 1; frame <= 6; ++frame) {
        Cam_Shake(c);
        const int shakes = (frame + 1) / 2;
        EXPECT_EQ(s16(c + kCamX), 3 * shakes) << frame;
        EXPECT_EQ(s16(c + kCamY), -3 * shakes) << frame;
    }
    zn::store32(g_CamShake, kShakeScript + 4);
    Cam_Shake(c);
    EXPECT_EQ(u32(g_CamShake), 0u);
}

TEST_F(Camera, ShiftUpRefusedWhileShiftingDown) {
    uint8_t c[kCameraBytes] = {};
    EXPECT_EQ(Cam_StartShiftDown(c), 1);
    const std::vector<uint8_t> before(c, c + kCameraBytes);
    EXPECT_EQ(Cam_StartShiftUp(c), 0);
    EXPECT_EQ(std::vector<uint8_t>(c, c + kCameraBytes), before);
}

// The set-up picks the two-player window with both players in play, the
// one-player window (following the player) with one.
TEST_F(Camera, InitPicksTheWindowByPlayers) {
    et::place_camera_class();
    for (bool two : {false, true}) {
        SCOPED_TRACE(two);
        zn::store32(g_HeapTop, 0xFF0000);
        zt::GameObject{.x = 400, .y = 300}.place(g_Player1);
        zt::GameObject{.state = static_cast<uint16_t>(two ? 0x9000 : 0), .x = 500, .y = 300}.place(g_Player2);
        uint8_t* c = Cam_Create(zn::host(et::kCameraClass), nullptr);
        const int16_t expect[4] = {two ? int16_t{150} : int16_t{96}, two ? int16_t{170} : int16_t{224},
                                   two ? int16_t{64} : int16_t{90}, 192};
        EXPECT_EQ(s16(c + kCamWinLeft), expect[0]);
        EXPECT_EQ(s16(c + kCamWinRight), expect[1]);
        EXPECT_EQ(s16(c + kCamWinTop), expect[2]);
        EXPECT_EQ(s16(c + kCamWinBottom), expect[3]);
        EXPECT_EQ(u32(c + kCamMode), two ? Cam_FollowTwo_addr : Cam_FollowOne_addr);
        EXPECT_EQ(u32(c + kCamTarget) & 0xFFFFFF, two ? 0u : g_Player1.address & 0xFFFFFF);
        if (!two) {
            EXPECT_EQ(s16(c + kCamX), 240);  // the player 160 pixels in
            EXPECT_EQ(s16(g_CameraX), 240);
        }
    }
}

}  // namespace

namespace {

using et::u16;
using et::u8;

// A camera record of the accelerating follow's four words.
struct Axis {
    int16_t pos, vel, acc, step;
};

// One axis of the accelerating follow, from the object's move and the
// state of the axis; the last three cases reverse or stop a running follow.
TEST(CameraAccelerate, MovesOneAxis) {
    struct Case {
        int16_t a, b;
        Axis before, after;
    };
    const Case cases[] = {
        {110, 108, {0, 0, 0, 16}, {0, 16, 16, 16}},             // speeding up, under a pixel yet
        {110, 108, {0, 0x400, 0, 16}, {4, 0x410, 16, 16}},      // 4 pixels a frame
        {110, 108, {0, 0x800, 0, 16}, {5, 0x500, 16, 16}},      // at most the move plus 3
        {110, 108, {10, 0x800, 0, 16}, {14, 0x400, 16, 16}},    // not past the window's left edge
        {110, 108, {0, 0, 330, 16}, {1, 336, 336, 16}},         // the acceleration's limit
        {100, 104, {0, 0, 0, -16}, {-1, -16, -16, -16}},        // moving left (the right edge)
        {100, 104, {0, -0x800, 0, -16}, {-7, -0x700, -16, -16}},
        {110, 110, {3, 0x100, 5, 16}, {3, 0x100, 5, 16}},       // the object did not move
        {91, 90, {0, 0, 0, 16}, {0, 0, 0, 16}},                 // inside the window: nothing
        {110, 108, {20, 0x100, 40, 16}, {20, 0, 0, -16}},       // past the edge while moving: stop
        {110, 108, {0, -0x100, 40, -16}, {0, 0, 0, 16}},        // turned round: stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " from " << c.b << " camera " << c.before.pos << " v "
                                        << c.before.vel);
        uint8_t cam[8];
        const int16_t in[4] = {c.before.pos, c.before.vel, c.before.acc, c.before.step};
        for (int i = 0; i < 4; ++i) zn::store16(cam + 2 * i, static_cast<uint16_t>(in[i]));
        Cam_Accelerate(c.a, c.b, 96, 224, 3, 336, cam, cam + 2, cam + 4, cam + 6);
        EXPECT_EQ(s16(cam), c.after.pos);
        EXPECT_EQ(s16(cam + 2), c.after.vel);
        EXPECT_EQ(s16(cam + 4), c.after.acc);
        EXPECT_EQ(s16(cam + 6), c.after.step);
    }
}

// The settle offsets take up the jump of a mode change and decay by the
// step; with two players the vertical one decays twice as fast.
TEST_F(Camera, SettleAbsorbsTheJumpAndDecays) {
    uint8_t c[kCameraBytes] = {};
    zn::store16(c + kCamStep, 2);
    zn::store16(c + kCamPrevX, 100);
    zn::store16(c + kCamX, 80);
    zn::store16(c + kCamPrevY, 50);
    zn::store16(c + kCamY, 60);
    zn::store8(g_CamModeSwitched, 1);
    Cam_Settle(c);
    EXPECT_EQ(u8(g_CamModeSwitched), 0u);
    EXPECT_EQ(s16(c + kCamSettleX), 18);
    EXPECT_EQ(s16(c + kCamSettleY), -8);
    zn::store8(g_PlayersAlive, 2);
    Cam_Settle(c);
    EXPECT_EQ(s16(c + kCamSettleX), 16);
    EXPECT_EQ(s16(c + kCamSettleY), -4);
    zn::store16(c + kCamSettleX, static_cast<uint16_t>(-2));
    zn::store16(c + kCamSettleY, 3);
    Cam_Settle(c);  // within a step of 0: 0
    EXPECT_EQ(s16(c + kCamSettleX), 0);
    EXPECT_EQ(s16(c + kCamSettleY), 0);
}

// A pan starts from the applied position, moves at its speeds (a distance
// under the speed at once) and gives the saved mode back on arrival.
TEST_F(Camera, PanMovesToItsPointAndRestoresTheMode) {
    uint8_t c[kCameraBytes] = {};
    zn::store16(g_CameraX, 90);
    zn::store16(g_CameraY, 50);
    zn::store32(c + kCamMode, Cam_FollowOne_addr);
    zn::store32(c + kCamSettle, Cam_Settle_addr);
    zn::store32(c + kCamShift, Cam_ShiftUpStep_addr);
    zn::store16(c + kCamSettleX, 7);
    zn::store16(c + kCamPendingShiftY, 5);
    Cam_StartPan(c, 100, 40, -3, 5, 1, 0);
    EXPECT_EQ(u32(c + kCamMode), Cam_PanStep_addr);
    EXPECT_EQ(u32(c + kCamSavedMode), Cam_FollowOne_addr);
    EXPECT_EQ(u32(c + kCamSettle), 0u);
    EXPECT_EQ(u32(c + kCamShift), 0u);
    EXPECT_EQ(u16(c + kCamFlags), kCamLockX);
    EXPECT_EQ(Cam_IsPanning(c), 1);
    const int16_t xs[] = {93, 96, 99, 100}, ys[] = {45, 40, 40, 40};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        zn::store8(g_CamModeSwitched, 1);
        Cam_PanStep(c);
        EXPECT_EQ(s16(c + kCamX), xs[i]);
        EXPECT_EQ(s16(c + kCamY), ys[i]);
        EXPECT_EQ(u32(c + kCamMode), i < 3 ? Cam_PanStep_addr : Cam_FollowOne_addr);
    }
    EXPECT_EQ(Cam_IsPanning(c), 0);
    EXPECT_EQ(u32(c + kCamSettle), Cam_Settle_addr);
    EXPECT_EQ(s16(c + kCamSettleX), 0);
    EXPECT_EQ(s16(c + kCamPendingShiftY), 0);
    EXPECT_EQ(u8(g_CamModeSwitched), 0u);
    zn::store16(c + kCamFlags, 0x0F);
    Cam_Unlock(c);
    EXPECT_EQ(u16(c + kCamFlags), 0x0Cu);
}

// Shifting down: the shift grows by its speed until the topmost player is
// the margin below the view's top; stopped, it returns and the routine
// removes itself.  Up likewise with the lowest player.
TEST_F(Camera, ShiftStepsGrowToTheirLimitAndReturn) {
    uint8_t c[kCameraBytes] = {};
    zn::store16(c + kCamY, 100);
    zn::store16(c + kCamShiftDownMargin, 64);
    zn::store16(c + kCamShiftUpMargin, 224);
    zt::GameObject{.x = 0, .y = 200}.place(g_Player1);
    zt::GameObject{.x = 0, .y = 180}.place(g_Player2);
    ASSERT_EQ(Cam_StartShiftDown(c), 1);
    EXPECT_EQ(u32(c + kCamShift), Cam_ShiftDownStep_addr);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        Cam_ShiftDownStep(c);
        seen.push_back(s16(c + kCamPendingShiftY));
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 10, 15, 16, 16}));  // 180 - 100 - 64
    zn::or16(c + kCamFlags, kCamShiftClamped);
    Cam_ShiftDownStep(c);
    EXPECT_EQ(s16(c + kCamPendingShiftY), 16);  // held
    zn::and16(c + kCamFlags, static_cast<uint16_t>(~kCamShiftClamped));
    Cam_StopShiftDown(c);
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        Cam_ShiftDownStep(c);
        seen.push_back(s16(c + kCamPendingShiftY));
    }
    EXPECT_EQ(seen, (std::vector<int>{11, 6, 1, 0}));
    EXPECT_EQ(u32(c + kCamShift), 0u);

    zt::GameObject{.x = 0, .y = 310}.place(g_Player2);
    ASSERT_EQ(Cam_StartShiftUp(c), 1);
    EXPECT_EQ(Cam_StartShiftDown(c), 0);
    seen.clear();
    for (int i = 0; i < 9; ++i) {
        Cam_ShiftUpStep(c);
        seen.push_back(s16(c + kCamPendingShiftY));
    }
    EXPECT_EQ(seen, (std::vector<int>{-2, -4, -6, -8, -10, -12, -14, -14, -14}));  // 310 - 100 - 224
    zn::or16(c + kCamFlags, kCamLockY);
    zn::store16(c + kCamPendingShiftY, static_cast<uint16_t>(-4));
    Cam_ShiftUpStep(c);
    EXPECT_EQ(s16(c + kCamPendingShiftY), -4);  // y locked: held
    Cam_StopShiftUp(c);
    Cam_ShiftUpStep(c);
    Cam_ShiftUpStep(c);
    EXPECT_EQ(s16(c + kCamPendingShiftY), 0);
    EXPECT_EQ(u32(c + kCamShift), Cam_ShiftUpStep_addr);  // back at 0, not above it yet
    Cam_ShiftUpStep(c);
    EXPECT_EQ(s16(c + kCamPendingShiftY), 0);
    EXPECT_EQ(u32(c + kCamShift), 0u);
}

// The scaled form: the foreground by its own factors and bases, the
// background's y from the camera alone (signed products).
TEST_F(Camera, MoveToScaledScalesTheForeground) {
    zn::store16(g_CamMinY, static_cast<uint16_t>(-100));
    zn::store16(g_FgScrollBaseX, 10);
    zn::store16(g_FgScrollBaseY, static_cast<uint16_t>(-5));
    zn::store16(g_FgScrollFactorX, 0x80);
    zn::store16(g_FgScrollFactorY, 0x40);
    zn::store16(g_BgScrollFactorX, 0x40);
    zn::store16(g_BgScrollFactorY, 0x80);
    zn::store16(g_BgScrollBaseY, 3);
    zn::store8(g_BgMapPresent, 1);
    Cam_MoveToScaled(200, -30);
    EXPECT_EQ(s16(g_FgScrollX), 110);
    EXPECT_EQ(s16(g_FgScrollY), -13);  // -30 x 64 / 256 rounds down to -8
    EXPECT_EQ(s16(g_BgScrollX), 50);
    EXPECT_EQ(s16(g_BgScrollY), -12);
    EXPECT_EQ(u8(g_BgScrollDirty), 1u);
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{kColHook, kRowHook}));
    // The unscaled form measures the background's y from the fg base.
    Cam_MoveTo(200, 100);
    EXPECT_EQ(s16(g_FgScrollY), 100);
    EXPECT_EQ(s16(g_BgScrollY), 3 + ((105 * 0x80) >> 8));
    // A resync moves the fg row stream a plane down and streams even
    // without a move.
    fx.clear();
    zn::store16(g_FgStreamY, 8);
    zn::store8(g_ScrollResync, 1);
    Cam_MoveToScaled(200, 100);
    EXPECT_EQ(s16(g_FgStreamY), 264);
    EXPECT_EQ(u8(g_ScrollResync), 0u);
    EXPECT_EQ(fx.calls().size(), 2u);
}

// The frame routine saves the last position, then runs the mode, settle,
// shake, shift and apply routines in that order, each only when set.
TEST_F(Camera, UpdateRunsTheSlotsInOrder) {
    uint8_t* c = zn::host(0xFF9000);
    const uint32_t slots[] = {kCamMode, kCamSettle, kCamShake, kCamShift, kCamApply};
    const uint32_t routines[] = {et::fixture(2), et::fixture(3), 0, et::fixture(4), et::fixture(5)};
    for (int i = 0; i < 5; ++i) zn::store32(c + slots[i], routines[i]);
    zn::store16(c + kCamX, 12);
    zn::store16(c + kCamY, 34);
    zn::store8(g_CamActive, 1);
    Cam_Update(c);
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{et::fixture(2), et::fixture(3), et::fixture(4), et::fixture(5)}));
    EXPECT_EQ(s16(c + kCamPrevX), 12);
    EXPECT_EQ(s16(c + kCamPrevY), 34);
    EXPECT_EQ(u8(g_CamActive), 0u);  // no player in play
    zn::store8(g_BgLockToObj, 1);
    Cam_Update(c);
    EXPECT_EQ(u8(g_CamActive), 1u);
}

}  // namespace

namespace {

using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kAfterSetup = et::fixture(2);

// The follow modes against players and objects of an object table (player
// 1 in entry 0), the camera made by its class as the level loop makes it.
class CameraFollow : public et::CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        fx.add(kColHook, 0).add(kRowHook, 0).add(kAfterSetup, 1, [this](const zt::RoutineCall& call) {
            mode_at_setup = u32(call.ptr(0) + kCamMode);
            x_at_setup = s16(call.ptr(0) + kCamX);
            return 0u;
        });
        fx.install();
        zn::store32(g_MapColHook, kColHook);
        zn::store32(g_MapRowHook, kRowHook);
        zn::store16(g_CamMaxX, 2000);
        zn::store16(g_CamMaxY, 2000);
        et::place_camera_class();
    }
    // Player 1 in play at (x, y), then the camera following it.
    uint8_t* camera_on_player(int x, int y, uint16_t state = 0x9000) {
        body(0, x, y, {.state = state});
        zn::store8(g_PlayersAlive, 1);
        return Cam_Create(zn::host(et::kCameraClass), nullptr);
    }
    // What the set-up routine saw of the camera when it last ran.
    uint32_t mode_at_setup = 0;
    int32_t x_at_setup = 0;
    static void move_player(int dx, int dy) {
        zn::add32(g_Player1 + kObjX, static_cast<uint32_t>(dx * 256));
        zn::add32(g_Player1 + kObjY, static_cast<uint32_t>(dy * 256));
    }
};

// Walking right, the camera speeds up (never more than the walk plus 3 a
// frame) until the player is on the window's left edge, then moves with
// it; at the level's right limit it stops.
TEST_F(CameraFollow, OnePlayerAcceleratesUntilThePlayerIsOnTheLeftEdge) {
    uint8_t* c = camera_on_player(400, 300);
    ASSERT_EQ(s16(g_CameraX), 240);
    int last = 240;
    for (int frame = 0; frame < 60; ++frame) {
        move_player(2, 0);
        Cam_Run(c);
        const int cx = s16(g_CameraX), screen = px(g_Player1) - cx;
        SCOPED_TRACE(frame);
        ASSERT_GE(cx - last, 0);
        ASSERT_LE(cx - last, 5);
        ASSERT_GE(screen, 96);
        ASSERT_LE(screen, 224);
        last = cx;
    }
    EXPECT_EQ(px(g_Player1) - s16(g_CameraX), 96);
    EXPECT_EQ(s16(c + kCamLastX), px(g_Player1));
    zn::store16(g_CamMaxX, s16(g_CameraX) + 3);
    for (int frame = 0; frame < 5; ++frame) {
        move_player(2, 0);
        Cam_Run(c);
    }
    EXPECT_EQ(s16(c + kCamX), s16(g_CamMaxX));
    EXPECT_EQ(s16(g_CameraX), s16(g_CamMaxX));
}

// Vertically: on the ground the camera steps (2 a frame) toward the
// window's bottom; in the air it only keeps the player between the
// window's top and bottom; hanging on a carrier that moves more up or down
// than across it steps toward 112.
TEST_F(CameraFollow, OnePlayerVertically) {
    uint8_t* c = camera_on_player(400, 300, 0x8000);
    ASSERT_EQ(s16(c + kCamY), 108);  // the player 192 down
    zn::store16(c + kCamY, 100);
    zn::store16(c + kCamVelY, 77);
    std::vector<int> ys;
    for (int i = 0; i < 5; ++i) {
        Cam_FollowOne(c);
        ys.push_back(s16(c + kCamY));
    }
    EXPECT_EQ(ys, (std::vector<int>{102, 104, 106, 108, 108}));
    EXPECT_EQ(s16(c + kCamVelY), 0);

    zn::or16(g_Player1 + kObjStateWord, kStateAirborne);
    move_player(0, -120);  // 180: above the window's top (108 + 90)
    Cam_FollowOne(c);
    EXPECT_EQ(s16(c + kCamY), 90);
    move_player(0, 100);  // 280: inside
    Cam_FollowOne(c);
    EXPECT_EQ(s16(c + kCamY), 90);
    move_player(0, 120);  // 400: below the bottom
    Cam_FollowOne(c);
    EXPECT_EQ(s16(c + kCamY), 208);

    // Hanging on entry 3, which rises faster than it moves across.
    body(3, 400, 380, {.speed_x = 100, .speed_y = -300});
    zn::store8(g_Player1 + kObjParent, 3);
    Cam_FollowOne(c);
    EXPECT_EQ(s16(c + kCamY), 210);  // toward 400 - 112, 2 a frame
    zn::store16(slot(3) + kObjSpeedX, 300);
    Cam_FollowOne(c);
    EXPECT_EQ(s16(c + kCamY), 210);  // no carrier: inside the window, kept
}

// Near the end of its whole chain the player is looked ahead of: the
// camera steps (twice the step) toward the window edge behind it.
TEST_F(CameraFollow, OnePlayerLooksAheadAtTheChainEnd) {
    load(zt::SegmentList().chain(3, {{200, 300}, {500, 300}}));
    struct Case {
        int x;
        bool facing_start;
        int camera_after;
    };
    for (const Case& k : {Case{490, false, 334}, Case{205, true, 41}, Case{300, false, 140}}) {
        SCOPED_TRACE(k.x);
        uint8_t* c = camera_on_player(k.x, 300, 0x8000);
        Seg_Attach(g_Player1, seg(0));
        if (k.facing_start) zn::or8(g_Player1 + kObjSpriteFlags, kFlagFlipX);
        zn::store16(c + kCamVelX, 0x300);
        zn::store16(c + kCamVelY, 55);
        Cam_FollowOne(c);
        EXPECT_EQ(s16(c + kCamX), k.camera_after);
        // Looking ahead clears the vertical follow's speed, as the
        // accelerating follow does; the horizontal one is kept.
        EXPECT_EQ(s16(c + kCamVelY), 0);
        EXPECT_EQ(s16(c + kCamVelX), 0x300);
    }
}

// A climbing player (Porvine or Varko, holding a ceiling segment) from
// (600, 400), the camera at (440, 272) (the player 160 across and 128 down)
// and 90 frames of the climb.  On a wall the camera steps toward keeping
// the player the climb margin (96) from the view's side the wall is on: 96
// from the left on a wall to its left, 320 - 96 = 224 on one to its right.
// Climbing up or down a wall it accelerates until the player is on the
// trailing edge of the window 64 to 192 from the top: at 192 when climbing
// up (the view shows what is above), at 64 when climbing down.  Hanging, it
// steps toward the player's climb height (86 from the top), Varko 32
// lower than Porvine.
TEST_F(CameraFollow, OnePlayerClimbing) {
    load(zt::SegmentList().ceiling(500, 330, 700, 330));
    constexpr int margin = 96, view_width = 320, hang_y = 86, varko_lower = 32, window_top = 64, window_bottom = 192;
    struct Case {
        const char* what;
        uint32_t cls;
        uint16_t mode;
        int dy;  // the climb, a frame
        int camera_x, camera_y;
    };
    const Case cases[] = {
        {"Porvine on a wall to its left, still", kRomPorvineClass, kClimbWallLeft, 0, 600 - margin, 272},
        {"Porvine climbing up a wall to its right", kRomPorvineClass, kClimbWallRight, -2,
         600 - (view_width - margin), 220 - window_bottom},
        {"Varko climbing down a wall to its right", kRomVarkoClass, kClimbWallRight, 2,
         600 - (view_width - margin), 580 - window_top},
        {"Porvine hanging", kRomPorvineClass, kClimbHang, 0, 440, 400 - hang_y},
        {"Varko hanging", kRomVarkoClass, kClimbHang, 0, 440, 400 - (hang_y + varko_lower)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        uint8_t* c = camera_on_player(600, 400, 0x8000);
        zn::store_addr32(g_Camera, c);
        zn::store32(g_Player1 + kObjClass, k.cls);
        zn::store16(g_Player1 + kClimberWord, k.mode);
        zn::store_addr32(g_Player1 + kClimberSeg, seg(0));
        ASSERT_EQ(s16(c + kCamX), 440);
        zn::store16(c + kCamY, 272);
        for (int frame = 0; frame < 90; ++frame) {
            move_player(0, k.dy);
            Cam_FollowOne(c);
        }
        EXPECT_EQ(s16(c + kCamX), k.camera_x);
        EXPECT_EQ(s16(c + kCamY), k.camera_y);
    }
}

// A stage's set-up routine, passed in a cell, runs last in the set-up
// (the one-player window already chosen); with a second player in play the
// one-player mode hands over to the two-player window, and back; each
// change is marked for the settle and runs the set-up routine again.
TEST_F(CameraFollow, ModesSwitchWithThePlayersInPlay) {
    body(0, 400, 300, {.state = 0x9000});
    zn::store8(g_PlayersAlive, 1);
    zn::RoutineCell setup;
    zn::store32(setup.bytes, kAfterSetup);
    uint8_t* c = Cam_Create(zn::host(et::kCameraClass), &setup);
    EXPECT_EQ(u32(c + kCamAfterSetup), kAfterSetup);
    ASSERT_EQ(fx.calls_to(kAfterSetup).size(), 1u);
    EXPECT_EQ(fx.calls_to(kAfterSetup)[0].ptr(0), c);
    EXPECT_EQ(mode_at_setup, Cam_FollowOne_addr);
    EXPECT_EQ(x_at_setup, 240);

    zn::store8(g_PlayersAlive, 2);
    Cam_FollowOne(c);
    EXPECT_EQ(u32(c + kCamMode), Cam_FollowTwo_addr);
    EXPECT_EQ(s16(c + kCamWinLeft), 150);
    EXPECT_EQ(s16(c + kCamWinRight), 170);
    EXPECT_EQ(u8(g_CamModeSwitched), 1u);
    ASSERT_EQ(fx.calls_to(kAfterSetup).size(), 2u);
    EXPECT_EQ(fx.calls_to(kAfterSetup)[1].ptr(0), c);
    zn::store8(g_CamModeSwitched, 0);
    zn::store8(g_PlayersAlive, 1);
    Cam_FollowTwo(c);
    EXPECT_EQ(u32(c + kCamMode), Cam_FollowOne_addr);
    EXPECT_EQ(s16(c + kCamWinLeft), 96);
    EXPECT_EQ(u32(c + kCamTarget) & 0xFFFFFF, g_Player1.address & 0xFFFFFF);
    EXPECT_EQ(u8(g_CamModeSwitched), 1u);
    EXPECT_EQ(fx.calls_to(kAfterSetup).size(), 3u);
}

// Two players: the midpoint across is kept inside the window; down, the
// lower player is kept on the window's bottom unless that loses the upper
// one above its top.  A locked axis stays.
TEST_F(CameraFollow, TwoPlayersKeepBothInView) {
    body(0, 300, 200);
    body(1, 500, 260);
    uint8_t c[kCameraBytes] = {};
    Cam_SetTwoPlayerMode(c, 150, 64, 170, 192);
    zn::store8(g_PlayersAlive, 2);
    Cam_FollowTwo(c);
    EXPECT_EQ(s16(c + kCamX), 230);  // midpoint 400 on the right edge
    EXPECT_EQ(s16(c + kCamY), 68);   // 260 on the bottom
    zn::store32(g_Player1 + kObjX, 100 << 8);
    zn::store32(g_Player1 + kObjY, 100 << 8);
    Cam_FollowTwo(c);
    EXPECT_EQ(s16(c + kCamX), 150);  // midpoint 300 on the left edge
    EXPECT_EQ(s16(c + kCamY), 36);   // the upper player wins
    zn::store16(c + kCamFlags, kCamLockX | kCamLockY);
    zn::store32(g_Player2 + kObjX, 900 << 8);
    Cam_FollowTwo(c);
    EXPECT_EQ(s16(c + kCamX), 150);
    EXPECT_EQ(s16(c + kCamY), 36);
}

// An object followed inside the window, each axis unless locked.
TEST_F(CameraFollow, ObjectModeKeepsTheObjectInsideTheWindow) {
    uint8_t c[kCameraBytes] = {};
    uint8_t* o = body(4, 250, 40);
    Cam_SetObjectMode(c, o, 100, 60, 200, 150);
    EXPECT_EQ(u32(c + kCamMode), Cam_FollowObject_addr);
    EXPECT_EQ(s16(c + kCamShiftDownMargin), 64);
    EXPECT_EQ(s16(c + kCamShiftUpMargin), 224);
    Cam_FollowObject(c);
    EXPECT_EQ(s16(c + kCamX), 50);
    EXPECT_EQ(s16(c + kCamY), -20);
    zn::store32(o + kObjX, 120 << 8);
    zn::store32(o + kObjY, 131 << 8);
    Cam_FollowObject(c);
    EXPECT_EQ(s16(c + kCamX), 20);
    EXPECT_EQ(s16(c + kCamY), -19);
    zn::store16(c + kCamFlags, kCamLockY);
    zn::store32(o + kObjX, 500 << 8);
    zn::store32(o + kObjY, 900 << 8);
    Cam_FollowObject(c);
    EXPECT_EQ(s16(c + kCamX), 300);
    EXPECT_EQ(s16(c + kCamY), -19);
}

// The object a player hangs on counts as a carrier when it moves more up
// or down than across in the air, or rides a segment of type 35 or 36.
TEST_F(CameraFollow, CarrierForCamera) {
    uint8_t* p = body(0, 100, 100);
    EXPECT_EQ(Player_CarrierForCamera(p), nullptr);  // hanging on nothing
    zn::store8(p + kObjParent, 5);
    struct Case {
        uint16_t state;
        int16_t vx, vy;
        uint8_t seg_type;
        bool carrier;
    };
    const Case cases[] = {
        {0x9000, 100, -300, 0, true},  {0x9000, -300, 300, 0, false}, {0x9000, 0, 0, 0, false},
        {0x8000, 900, 0, 35, true},    {0x8000, 0, 900, 36, true},    {0x8000, 0, 900, 34, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.state << std::dec << " " << k.vx << " " << k.vy << " "
                                        << int{k.seg_type});
        uint8_t* o = body(5, 100, 120, {.state = k.state, .speed_x = k.vx, .speed_y = k.vy});
        zn::store8(seg(7) + kSegType, k.seg_type);
        zn::store_addr32(o + kObjSegment, k.state & kStateAirborne ? nullptr : seg(7));
        EXPECT_EQ(Player_CarrierForCamera(p), k.carrier ? o : nullptr);
    }
}

}  // namespace
