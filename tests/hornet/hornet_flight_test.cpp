// The Hornet's flight routines: the swing's arch to the 1/256 pixel, the
// path wobble's scaling and cursor, the bounce limits, the two-step frames,
// the leave and the climb out, and the hand-overs of the routes.
#include "tests/hornet/hornet_fixture.h"

namespace {

using namespace hnt;

class Flight : public HornetTest {
protected:
    // A Hornet at (x, y) pixels with the given speeds, no wobble unless a
    // cursor is given.
    static uint8_t* at(int32_t x, int32_t y, int16_t vx = 0, int16_t vy = 0, uint32_t cursor = 0) {
        uint8_t* h = placed(nullptr, x, y);
        set16(h + kObjSpeedX, static_cast<uint16_t>(vx));
        set16(h + kObjSpeedY, static_cast<uint16_t>(vy));
        set32(h + kHornetPathCursor, cursor);
        return h;
    }
    static int32_t x256(const uint8_t* h) { return static_cast<int32_t>(u32(h + kObjX)); }
    static int32_t y256(const uint8_t* h) { return static_cast<int32_t>(u32(h + kObjY)); }
};

// From home (100, 200): the Hornet swings between home and the point 2r
// beside it (right for a positive step, left for a negative one), r/2 px
// higher halfway, and turns round at -180 and 0 degrees.
TEST_F(Flight, SwingArch) {
    struct Case {
        int16_t radius, step;
        int calls;
        int32_t x, y;  // 1/256 px; y -1: not checked
        int32_t angle, step_after;
    };
    const Case cases[] = {
        {64, 2, 45, 164 * 256, 168 * 256, -90, 2},
        {64, 2, 90, 228 * 256, 200 * 256, 0, 2},
        {64, 2, 91, 228 * 256, 200 * 256, 0, -2},
        {64, 2, 92, 0, -1, -2, -2},  // (position not checked)
        {64, 2, 181, 100 * 256, 200 * 256, -180, -2},
        {64, 2, 182, 100 * 256, 200 * 256, -180, 2},
        {65, 2, 45, 165 * 256, 200 * 256 - 8320, -90, 2},
        {64, -3, 30, 36 * 256, 168 * 256, -90, -3},
        {64, -3, 60, -28 * 256, 200 * 256, -180, -3},
        {64, -3, 61, -28 * 256, 200 * 256, -180, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.step << " " << c.calls);
        uint8_t* h = placed(placement(100, 200, {c.radius, c.step, 0, 0, 0}));
        for (int i = 0; i < c.calls; ++i) Hornet_MoveSwing(h);
        EXPECT_EQ(s16(h + kHornetAngle), c.angle);
        EXPECT_EQ(s16(h + kHornetAngleStep), c.step_after);
        if (c.y >= 0) {
            EXPECT_EQ(x256(h), c.x);
            EXPECT_EQ(y256(h), c.y);
        }
        Obj_Delete(h);
    }
}

// A placed Hornet's first flight only switches to the swing; the swing then
// moves once a frame even while objects take two steps.
TEST_F(Flight, StartThenSwingOncePerFrame) {
    uint8_t* h = placed(nullptr, 100, 200);
    set8(g_TwoPlayerStep, 1);
    Hornet_Move(h);
    EXPECT_EQ(flight(h), Hornet_MoveSwing_addr);
    EXPECT_EQ(px(h), 100);
    EXPECT_EQ(py(h), 200);
    EXPECT_EQ(s16(h + kHornetAngle), -180);
    Hornet_Move(h);
    EXPECT_EQ(s16(h + kHornetAngle), -178);
}

// The wobble adds sign(d) x ((|d| x 256) >> s): exact for the game's shifts
// 4 and 3, truncated toward zero past 8 (an arithmetic shift of the signed
// value would round -17 down to -2); the cursor moves 4 bytes and returns
// to the table's start at a dx of 127.
TEST_F(Flight, PathStepScalesAndWraps) {
    path({{17, -17}, {-7, 7}});
    struct Case {
        uint16_t shift;
        std::array<int32_t, 4> moved;  // x and y after the first and the second step, 1/256 px
    };
    const Case cases[] = {
        {4, {272, -272, 160, -160}},
        {3, {544, -544, 320, -320}},
        {12, {1, -1, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        uint8_t* h = at(100, 100, 0, 0, kRomHornetPath);
        set16(h + kHornetPathShift, c.shift);
        Hornet_PathStep(h);
        EXPECT_EQ(u32(h + kHornetPathCursor), kRomHornetPath + 4);
        std::array<int32_t, 4> moved{};
        moved[0] = x256(h) - 100 * 256, moved[1] = y256(h) - 100 * 256;
        Hornet_PathStep(h);
        EXPECT_EQ(u32(h + kHornetPathCursor), kRomHornetPath);
        moved[2] = x256(h) - 100 * 256, moved[3] = y256(h) - 100 * 256;
        EXPECT_EQ(moved, c.moved);
        Obj_Delete(h);
    }
}

// A cursor of 0 stops the wobble, not the motion.
TEST_F(Flight, NoCursorNoWobble) {
    uint8_t* h = at(200, 300, 256, -128);
    Hornet_MoveBounce(h);
    EXPECT_EQ(x256(h), 201 * 256);
    EXPECT_EQ(y256(h), 300 * 256 - 128);
    EXPECT_EQ(u32(h + kHornetPathCursor), 0u);
}

// With two steps a frame every routine but the swing and the start moves
// twice: the motion routines by speed and wobble, the pauses and the
// start of the leave by the wobble alone, the free fall by speed alone.
TEST_F(Flight, TwoStepsMoveTwice) {
    path({{16, 16}});
    struct Case {
        const char* what;
        uint32_t routine;
        int32_t dx, dy;  // one step, 1/256 px
    };
    const Case cases[] = {
        {"free", Hornet_MoveFree_addr, 256, 512},         {"bounce", Hornet_MoveBounce_addr, 512, 768},
        {"away", Hornet_MoveAway_addr, 512, 768},         {"start leave", Hornet_StartLeave_addr, 256, 256},
        {"rise A", Hornet_RiseA_addr, 512, 768},          {"rise B", Hornet_RiseB_addr, 512, 768},
        {"pause A", Hornet_PauseA_addr, 256, 256},        {"pause B", Hornet_PauseB_addr, 256, 256},
        {"pause low B", Hornet_PauseLowB_addr, 256, 256}, {"dive A", Hornet_DiveA_addr, 512, 768},
        {"dive B", Hornet_DiveB_addr, 512, 768},          {"dive again B", Hornet_DiveAgainB_addr, 512, 768},
    };
    for (const Case& c : cases) {
        for (const int two : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << (two ? " two steps" : ""));
            set8(g_TwoPlayerStep, two);
            uint8_t* h = at(200, 320, 256, 512, kRomHornetPath);
            set16(h + kObjCountdown, 5);
            call_routine(c.routine, h);
            EXPECT_EQ(x256(h) - 200 * 256, c.dx * (two + 1));
            EXPECT_EQ(y256(h) - 320 * 256, c.dy * (two + 1));
            EXPECT_EQ(flight(h), Hornet_MoveStart_addr);  // no hand-over
            Obj_Delete(h);
        }
    }
    set8(g_TwoPlayerStep, 0);
    uint8_t* h = at(200, 320, 256, 512);
    set16(h + kObjAccelX, 10);
    Hornet_MoveFree(h);
    EXPECT_EQ(x256(h), 200 * 256 + 256);
    EXPECT_EQ(s16(h + kObjSpeedX), 266);
}

// Past a limit of a flagged axis the Hornet is put exactly on it and that
// speed turns round; the test runs once, after both steps; a Hornet on a
// limit is not past it; an axis without its flag has no limits.
TEST_F(Flight, BounceLimits) {
    struct Case {
        const char* what;
        uint16_t flags;
        bool two;
        int32_t x, y, vx, vy;
        int32_t want_x, want_y, want_vx, want_vy;  // pixels, speeds
    };
    const Case cases[] = {
        {"right", kFlyBounceX, false, 419, 300, 512, 0, 420, 300, -512, 0},
        {"right, two steps", kFlyBounceX, true, 419, 300, 512, 0, 420, 300, -512, 0},
        {"left", kFlyBounceX, false, 61, 300, -512, 0, 60, 300, 512, 0},
        {"onto the right limit", kFlyBounceX, false, 418, 300, 512, 0, 420, 300, 512, 0},
        {"bottom", kFlyBounceY, false, 200, 369, 0, 768, 200, 370, 0, -768},
        {"top", kFlyBounceY, false, 200, 261, 0, -768, 200, 260, 0, 768},
        {"top, two steps", kFlyBounceY, true, 200, 262, 0, -768, 200, 260, 0, 768},
        {"x unflagged", kFlyBounceY, false, 500, 300, 0, 0, 500, 300, 0, 0},
        {"y unflagged", kFlyBounceX, false, 200, 400, 0, 0, 200, 400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set8(g_TwoPlayerStep, c.two ? 1 : 0);
        uint8_t* h = at(c.x, c.y, static_cast<int16_t>(c.vx), static_cast<int16_t>(c.vy));
        set16(h + kHornetFlags, c.flags);
        Hornet_MoveBounce(h);
        EXPECT_EQ(x256(h), c.want_x * 256);
        EXPECT_EQ(y256(h), c.want_y * 256);
        EXPECT_EQ(s16(h + kObjSpeedX), c.want_vx);
        EXPECT_EQ(s16(h + kObjSpeedY), c.want_vy);
        Obj_Delete(h);
    }
}

// The leave flag ends the countdown and starts the leave (the flag stays);
// the leave waits for the countdown, then flies up and the way it faces.
TEST_F(Flight, LeaveFlagAndStart) {
    uint8_t* h = at(200, 300);
    set16(h + kHornetFlags, kFlyLeave | kFlyBounceX);
    set16(h + kObjCountdown, 9);
    Hornet_MoveBounce(h);
    EXPECT_EQ(flight(h), Hornet_StartLeave_addr);
    EXPECT_EQ(u16(h + kObjCountdown), 0u);
    EXPECT_EQ(u16(h + kHornetFlags), kFlyLeave | kFlyBounceX);
    for (const bool facing_left : {false, true}) {
        set8(h + kObjSpriteFlags, facing_left ? kFacingLeft : 0);
        set16(h + kObjSpeedX, 0);
        set16(h + kObjSpeedY, 0);
        set32(h + kHornetFlight, Hornet_StartLeave_addr);
        set16(h + kObjCountdown, 1);
        Hornet_StartLeave(h);
        EXPECT_EQ(flight(h), Hornet_StartLeave_addr);
        EXPECT_EQ(s16(h + kObjSpeedY), 0);
        set16(h + kObjCountdown, 0);
        Hornet_StartLeave(h);
        EXPECT_EQ(flight(h), Hornet_MoveAway_addr);
        EXPECT_EQ(s16(h + kObjSpeedX), facing_left ? -1280 : 1280);
        EXPECT_EQ(s16(h + kObjSpeedY), -1280);
        EXPECT_EQ(px(h), 200);
    }
}

// The climb out ends 40 px above the height that the camera's x gives (the
// cartridge compares y with the horizontal camera word; the vertical one
// plays no part): with the camera's x at 300 a Hornet at y 259 is
// expired although it is in the view.
TEST_F(Flight, AwayComparesYWithTheCamerasX) {
    struct Case {
        int16_t camera_x, camera_y;
        int32_t y;  // before a 5-px climb
        bool expired;
    };
    const Case cases[] = {
        {0, 1000, -35, false}, {0, 1000, -36, true}, {300, 0, 264, true}, {300, 0, 265, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camera_x << " " << c.y);
        fx.clear();
        set16(g_CameraX, static_cast<uint16_t>(c.camera_x));
        set16(g_CameraY, static_cast<uint16_t>(c.camera_y));
        uint8_t* h = at(200, c.y, 0, -1280);
        Hornet_MoveAway(h);
        EXPECT_EQ(fx.calls_to(kExpire).size(), c.expired ? 1u : 0u);
        if (!c.expired) Obj_Delete(h);
    }
}

// The routes' hand-overs: a dive ends at the bottom limit (the bounce puts
// it there) in the low pause, replacing a leave chosen in the same frame;
// a pause ends with the climb toward the middle (x 241 counts as right of
// it) or the dive forward; a climb ends at y 278 in the high pause.
TEST_F(Flight, RouteHandOvers) {
    struct Case {
        const char* what;
        uint32_t routine;
        bool facing_left;
        int32_t x, y, vx, vy;
        uint16_t countdown, flags;
        uint32_t want_flight;
        int32_t want_countdown, want_vx, want_vy, want_y;
    };
    constexpr uint32_t kDiveA = Hornet_DiveA_addr, kPauseA = Hornet_PauseA_addr, kRiseA = Hornet_RiseA_addr,
                       kDiveB = Hornet_DiveB_addr, kDiveAgainB = Hornet_DiveAgainB_addr, kPauseB = Hornet_PauseB_addr,
                       kRiseB = Hornet_RiseB_addr, kPauseLowB = Hornet_PauseLowB_addr,
                       kStartLeave = Hornet_StartLeave_addr;
    const uint16_t y = kFlyBounceY, leave = kFlyBounceY | kFlyLeave;
    const Case cases[] = {
        {"dive A at the bottom", kDiveA, false, 200, 368, 0, 768, 0, y, kPauseA, 20, 0, -768, 370},
        {"dive A onto the bottom", kDiveA, false, 200, 367, 0, 768, 0, y, kPauseA, 20, 0, 768, 370},
        {"dive A above it", kDiveA, false, 200, 300, 0, 768, 0, y, kDiveA, 0, 0, 768, 303},
        {"dive A leaving", kDiveA, false, 200, 300, 0, 768, 7, leave, kStartLeave, 0, 0, 768, 303},
        {"dive A leaving at the bottom", kDiveA, false, 200, 368, 0, 768, 7, leave, kPauseA, 20, 0, -768, 370},
        {"pause A waiting", kPauseA, false, 200, 370, 5, 6, 3, y, kPauseA, 3, 5, 6, 370},
        {"pause A left of the middle", kPauseA, false, 240, 370, 0, 0, 0, y, kRiseA, 0, 896, -896, 370},
        {"pause A at the middle", kPauseA, false, 241, 370, 0, 0, 0, y, kRiseA, 0, -896, -896, 370},
        {"rise A to the end", kRiseA, false, 200, 282, 0, -896, 0, y, kStartLeave, 30, 0, -896, 278},
        {"rise A short of it", kRiseA, false, 200, 283, 0, -896, 0, y, kRiseA, 0, 0, -896, 279},
        {"dive B", kDiveB, false, 200, 368, 0, 768, 0, y, kPauseB, 10, 0, -768, 370},
        {"dive again B", kDiveAgainB, false, 200, 368, 0, 768, 0, y, kPauseB, 10, 0, -768, 370},
        {"dive again B leaving", kDiveAgainB, false, 200, 300, 0, 768, 0, leave, kStartLeave, 0, 0, 768, 303},
        {"pause B", kPauseB, false, 300, 370, 0, 0, 0, y, kRiseB, 0, -896, -896, 370},
        {"rise B", kRiseB, false, 200, 282, 0, -896, 0, y, kPauseLowB, 20, 0, -896, 278},
        {"pause low B waiting", kPauseLowB, false, 200, 278, 0, 0, 2, y, kPauseLowB, 2, 0, 0, 278},
        {"pause low B right", kPauseLowB, false, 200, 278, 0, 0, 0, y, kDiveAgainB, 0, 896, 768, 278},
        {"pause low B left", kPauseLowB, true, 200, 278, 0, 0, 0, y, kDiveAgainB, 0, -896, 768, 278},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* h = at(c.x, c.y, static_cast<int16_t>(c.vx), static_cast<int16_t>(c.vy));
        set8(h + kObjSpriteFlags, c.facing_left ? kFacingLeft : 0);
        set16(h + kObjCountdown, c.countdown);
        set16(h + kHornetFlags, c.flags);
        set32(h + kHornetFlight, c.routine);
        call_routine(c.routine, h);
        EXPECT_EQ(flight(h), c.want_flight);
        EXPECT_EQ(s16(h + kObjCountdown), c.want_countdown);
        EXPECT_EQ(s16(h + kObjSpeedX), c.want_vx);
        EXPECT_EQ(s16(h + kObjSpeedY), c.want_vy);
        EXPECT_EQ(py(h), c.want_y);
        Obj_Delete(h);
    }
}

}  // namespace
