// Porvine: his create and poses, the smooth wall climb with its turns
// head-down and head-up and its limits, hanging and turning under an
// overhead segment, the passes between the two, the grab, the dive with its
// bounce and the air dash (one of them an airtime), and the teleport: the
// charge, the budget, the travel and its limits, the arrival and its flash.
#include <gtest/gtest.h>

#include "game/engine/level_objects_data.h"
#include "game/players/player_control_routines.h"
#include "tests/players/climbers_fixture.h"

namespace vpt {
namespace {

class Porvine : public ClimbersTest {
protected:
    // On a wall on his left from y 50 to 250 at x 90 (segment 3), facing left.
    uint8_t* on_wall(int32_t feet = 150, bool head_down = false) {
        put_seg(3, 1, 90, 50, 90, 250);
        uint8_t* p = porvine(true, 100, feet);
        face(p, true);
        if (head_down) zn::or8(p + kObjSpriteFlags, kSpriteUpsideDown);
        hold(p, seg(3), kClimbWallLeft);
        zn::or16(p + kObjKind, kPorvineHoldsWall);
        et::set32(p + kObjStateRoutine, Porvine_WallHang_addr);
        return p;
    }
    // Under an overhead segment from x 0 to 300 at y 70 (segment 5).
    uint8_t* under_bar(int32_t x = 150, bool facing_left = false) {
        put_seg(5, 4, 0, 70, 300, 70);
        uint8_t* p = porvine(true, x, 86);
        face(p, facing_left);
        hold(p, seg(5), kClimbHang);
        et::set32(p + kObjStateRoutine, Porvine_BarHang_addr);
        return p;
    }
    static bool head_down(const uint8_t* p) { return u8(p + kObjSpriteFlags) & kSpriteUpsideDown; }
};

TEST_F(Porvine, CreateAndPoses) {
    install();
    uint8_t* p = zt::player_record(1);
    et::set32(p + kObjClass, kRomPorvineClass);
    et::set8(g_P1HasMeter, 0);
    Porvine_Create(p, 100 << 8, 50 << 8, 0);
    EXPECT_EQ(u8(g_P1HasMeter), 1);
    EXPECT_EQ(fx.calls_to(kCreateHook).size(), 1u);
    EXPECT_EQ(u32(p + kPlayerParams), kRomPorvineParams);
    EXPECT_EQ(state(p), kReady);
    EXPECT_EQ(u32(p + kObjHealthRoutine), 0x004F22u);
    EXPECT_EQ(flags(p) & (kPorvineAOnRelease | kPorvineFlag13), kPorvineAOnRelease);
    EXPECT_EQ(u16(p + kClimberWord) & kClimbMayHang, kClimbMayHang);

    struct Case {
        uint16_t pose;
        uint32_t table;
        uint8_t frame;
    };
    for (const Case& c : {Case{127, kRomPorvineFrames, 127}, {128, kRomPorvineFramesB, 0},
                          {199, kRomPorvineFramesB, 71}, {200, kRomPorvineFramesC, 0},
                          {255, kRomPorvineFramesC, 255}}) {
        Porvine_SetPose(p, c.pose);
        EXPECT_EQ(u32(p + kObjFrameTable), c.table) << c.pose;
        EXPECT_EQ(u8(p + kObjFrame), c.frame) << c.pose;
    }
    for (auto [speed, pose] : {std::pair{-439, 33}, {-438, 200}, {329, 200}, {330, 34}}) {
        et::set16(p + kObjSpeedY, static_cast<uint16_t>(speed));
        Porvine_AirPose(p);
        EXPECT_EQ(u32(p + kObjFrameTable), pose == 200 ? kRomPorvineFramesC : kRomPorvineFrames) << speed;
        EXPECT_EQ(u8(p + kObjFrame), pose == 200 ? 0 : pose) << speed;
    }
    EXPECT_EQ(Porvine_FrameTable(), kRomPorvineFrames);
    EXPECT_EQ(Porvine_SelectFrame(), 6);
}

// Down turns him head-down at once and Up head-up, each mirroring y about
// box A's middle; kicking off head-down puts him upright first.
TEST_F(Porvine, WallTurnsAndKick) {
    install();
    uint8_t* p = on_wall(150);  // box A from 134 to 150
    pads(kPadDown);
    Porvine_WallHang(p);
    EXPECT_TRUE(head_down(p));
    EXPECT_EQ(ypx(p), 134);  // 2 x 142 - 150
    EXPECT_EQ(s16(p + kObjSpeedY), 700);
    EXPECT_EQ(state(p), Porvine_WallFlip_addr);
    EXPECT_EQ(u32(p + kObjScript), kRomPorvineAnimFlip);
    // Head-down, Down just climbs on; Up turns him back.
    et::set32(p + kObjStateRoutine, Porvine_WallHang_addr);
    Porvine_WallHang(p);
    EXPECT_EQ(state(p), Porvine_WallHang_addr);
    pads(kPadUp);
    Obj_UpdateBoxes(p);
    Porvine_WallHang(p);
    EXPECT_FALSE(head_down(p));
    EXPECT_EQ(s16(p + kObjSpeedY), -700);
    EXPECT_EQ(state(p), Porvine_WallFlip_addr);

    for (uint32_t pin : {0u, kPFlagPinAbove}) {
        p = on_wall(150, true);
        Obj_UpdateBoxes(p);  // head-down: the box runs from 150 to 166
        et::set32(p + kPlayerFlags, pin);
        pads(kPadC, kPadC);
        Porvine_WallHang(p);
        EXPECT_FALSE(head_down(p));
        EXPECT_EQ(ypx(p), 166);  // 150 + 166 - 150
        EXPECT_EQ(s16(p + kObjSpeedY), pin ? 0 : -2100);
        EXPECT_EQ(state(p), kReady);
        EXPECT_EQ(u16(p + kObjKind) & kPorvineHoldsWall, 0);
        EXPECT_EQ(u16(p + kClimberWord) & kClimbMode, 0);
    }
}

// The climb's limits: Up while box A's top is no more than 5 px above the
// segment's top, Down while its bottom is at least 5 px above the
// segment's bottom, neither while the distance limit holds him that way.
TEST_F(Porvine, ClimbLimits) {
    install();
    struct Case {
        int32_t feet;
        uint16_t button;
        uint32_t pin;
        bool climbs;
    };
    for (const Case& c : {Case{61, kPadUp, 0, true}, {60, kPadUp, 0, false}, {245, kPadDown, 0, true},
                          {246, kPadDown, 0, false}, {150, kPadUp, kPFlagPinAbove, false},
                          {150, kPadDown, kPFlagPinBelow, false}, {150, kPadUp, kPFlagPinBelow, true}}) {
        uint8_t* p = on_wall(c.feet, c.button == kPadDown);
        et::set32(p + kPlayerFlags, c.pin);
        pads(c.button);
        Porvine_WallHang(p);
        EXPECT_EQ(s16(p + kObjSpeedY), c.climbs ? (c.button == kPadUp ? -700 : 700) : 0)
            << c.feet << " " << c.button << " " << c.pin;
    }
    // While turning over, the limit sends him back to hanging.
    uint8_t* p = on_wall(61);
    et::set32(p + kObjStateRoutine, Porvine_WallFlip_addr);
    et::set16(p + kObjSpeedY, static_cast<uint16_t>(-700));
    et::set32(p + kObjScript, kRomPorvineAnimFlip);
    Porvine_WallFlip(p);
    EXPECT_EQ(state(p), Porvine_WallFlip_addr);
    et::set32(p + kObjY, 60 << 8);
    Obj_UpdateBoxes(p);
    Porvine_WallFlip(p);
    EXPECT_EQ(state(p), Porvine_WallHang_addr);
    EXPECT_EQ(s16(p + kObjSpeedY), 0);
}

// A climb stopped without a contact is marked as a floor contact, which the
// hang then only stops at (there is no segment to look at); a contact with
// an overhead segment passes him under it, any other just stops him.
TEST_F(Porvine, WallClimbMeetsSegment) {
    install();
    uint8_t* p = on_wall(150);
    et::set32(p + kObjStateRoutine, Porvine_WallFlip_addr);
    et::set16(p + kObjSpeedY, 0);
    Porvine_WallFlip(p);
    EXPECT_TRUE(u16(p + kObjStateWord) & kPorvineFloorContact);
    EXPECT_EQ(state(p), Porvine_WallHang_addr);
    pads(kPadUp);
    et::set16(p + kObjSpeedY, static_cast<uint16_t>(-700));
    Porvine_WallHang(p);
    EXPECT_EQ(state(p), Porvine_WallHang_addr);
    EXPECT_EQ(s16(p + kObjSpeedY), 0);

    put_seg(6, 3, 0, 80, 90, 80);  // a floor: not climbable
    p = on_wall(150);
    touched(p, 6, kPorvineFloorContact);
    et::set16(p + kObjSpeedY, static_cast<uint16_t>(-700));
    Porvine_WallHang(p);
    EXPECT_EQ(state(p), Porvine_WallHang_addr);
    EXPECT_EQ(s16(p + kObjSpeedY), 0);

    put_seg(5, 4, 0, 80, 90, 80);  // overhead, ending at the wall
    p = on_wall(100);
    const int32_t edge = box(p, kBoxLeft);
    touched(p, 5, kPorvineFloorContact);
    Porvine_WallHang(p);
    EXPECT_EQ(state(p), Porvine_WallToBar_addr);
    EXPECT_EQ(u16(p + kObjStateDelay), 7);
    EXPECT_EQ(u32(p + kClimberSeg), zn::addr(seg(5)));
    EXPECT_EQ(u16(p + kClimberWord) & kClimbMode, kClimbHang);
    EXPECT_FALSE(left(p));
    EXPECT_EQ(box(p, kBoxLeft), edge);
    EXPECT_EQ(box(p, kBoxTop), 80);
    EXPECT_EQ(u16(p + kObjKind) & kPorvineHoldsWall, 0);
}

// Settled under the overhead segment, the direction that pushed him up the
// wall does not send him back until it is let go.
TEST_F(Porvine, WallToBarWaitsForTheDirection) {
    install();
    struct Case {
        bool facing_left;
        uint16_t held;
        uint32_t next;
    };
    for (const Case& c : {Case{true, kPadRight, Porvine_BarHoldRight_addr}, {false, kPadLeft, Porvine_BarHoldLeft_addr},
                          {true, kPadLeft, Porvine_BarHang_addr}, {false, 0, Porvine_BarHang_addr}}) {
        uint8_t* p = under_bar(150, c.facing_left);
        pads(c.held);
        Porvine_WallToBar(p);
        EXPECT_EQ(state(p), c.next);
        EXPECT_EQ(box(p, kBoxTop), 70);
        if (c.next == Porvine_BarHang_addr) continue;
        call_routine(c.next, p);
        EXPECT_EQ(state(p), c.next);
        pads(0);
        call_routine(c.next, p);
        EXPECT_EQ(state(p), Porvine_BarHang_addr);
    }
}

// Under an overhead segment: Right, also with Left, moves right; Left moves
// left; each stops once box A's edge is 5 px past the end; the other way
// turns him about, unless box A's far edge is within 27 px of the end.
TEST_F(Porvine, OverheadMovesAndTurns) {
    install();
    struct Case {
        int32_t x;
        bool facing_left;
        uint16_t held;
        int16_t speed;
        uint32_t next;
    };
    for (const Case& c : {Case{150, false, kPadRight | kPadLeft, 520, Porvine_BarHang_addr},
                          {150, true, kPadLeft, -520, Porvine_BarHang_addr},
                          {295, false, kPadRight, 520, Porvine_BarHang_addr},  // box A's right edge 305
                          {296, false, kPadRight, 0, Porvine_BarHang_addr},
                          {150, true, kPadRight, 520, Porvine_BarTurn_addr},
                          {150, false, kPadLeft, -520, Porvine_BarTurn_addr},
                          {33, false, kPadLeft, -520, Porvine_BarTurn_addr},  // box A's left edge 27
                          {32, false, kPadLeft, 0, Porvine_BarHang_addr},
                          {150, false, 0, 0, Porvine_BarHang_addr}}) {
        uint8_t* p = under_bar(c.x, c.facing_left);
        pads(c.held);
        Porvine_BarHang(p);
        EXPECT_EQ(s16(p + kObjSpeedX), c.speed) << c.x << " " << c.held;
        EXPECT_EQ(state(p), c.next) << c.x << " " << c.held;
        EXPECT_EQ(box(p, kBoxTop), 70);
    }
}

// Letting go drops him with the top of his box where it was; a climbable
// wall met passes him onto it (7 frames later, head-down).
TEST_F(Porvine, OverheadToWall) {
    install();
    uint8_t* p = under_bar();
    pads(kPadC, kPadC);
    Porvine_BarHang(p);
    EXPECT_EQ(state(p), kReady);
    EXPECT_EQ(box(p, kBoxTop), 70);
    EXPECT_EQ(u16(p + kClimberWord) & kClimbMode, 0);

    put_seg(7, 2, 160, 60, 160, 250);  // a climbable wall on his right
    p = under_bar(150);
    touched(p, 7, kPorvineWallContact);
    pads(kPadUp);
    Porvine_BarHang(p);
    EXPECT_EQ(state(p), Porvine_BarToWall_addr);
    EXPECT_EQ(u16(p + kObjStateDelay), 7);
    EXPECT_EQ(box(p, kBoxRight), 160);
    EXPECT_EQ(u16(p + kClimberWord) & kClimbMode, kClimbWallRight);
    Porvine_BarToWall(p);
    EXPECT_TRUE(head_down(p));
    EXPECT_TRUE(u16(p + kObjKind) & kPorvineHoldsWall);
    EXPECT_EQ(box(p, kBoxRight), 160);
    EXPECT_EQ(state(p), Porvine_WallHoldUp_addr);  // Up still held

    // A wall that cannot be climbed only stops him.
    put_seg(8, 2, 160, 60, 160, 90);
    p = under_bar(150);
    touched(p, 8, kPorvineWallContact);
    et::set16(p + kObjSpeedX, 520);
    pads(0);
    Porvine_BarHang(p);
    EXPECT_EQ(state(p), Porvine_BarHang_addr);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);
}

TEST_F(Porvine, Grab) {
    install();
    put_seg(3, 1, 90, 0, 90, 200);
    put_seg(5, 4, 0, 70, 300, 70);
    struct Case {
        uint32_t seg;
        uint16_t mode;
        uint32_t next;
    };
    for (const Case& c : {Case{3, kClimbWallLeft, Porvine_WallHang_addr}, {5, kClimbHang, Porvine_BarHang_addr},
                          {5, 0, 0x123456}}) {
        uint8_t* p = porvine();
        et::set32(p + kObjStateRoutine, 0x123456);
        et::set16(p + kObjStateDelay, 9);
        et::set16(p + kObjSpeedX, 300);
        et::set32(p + kObjScript, kRomPorvineAnimDive);
        zn::or32(p + kPlayerFlags, kPorvineAirMoveUsed);
        hold(p, seg(c.seg), c.mode);
        pads(kPadB, kPadB);
        sounds->take();
        Porvine_Grab(p);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(state(p), c.next);
        EXPECT_EQ(u16(p + kObjStateDelay), c.mode ? 0 : 9);
        EXPECT_EQ(s16(p + kObjSpeedX), 0);
        EXPECT_EQ(zt::pads_of(1).latch & kPadB, 0);
        EXPECT_EQ(flags(p) & kPorvineAirMoveUsed, 0u);
        EXPECT_EQ(sounds->take(), "stop 129, play 129");
        if (c.mode == kClimbWallLeft) {
            EXPECT_EQ(box(p, kBoxLeft), 90);
        }
        if (c.mode == kClimbHang) {
            EXPECT_EQ(box(p, kBoxTop), 70);
        }
        if (c.mode == 0) {
            EXPECT_EQ(u32(p + kObjScript), 0u);
        }
    }
}

// One dive or air dash an airtime: a dive that lands gives it back, one
// let go in the air keeps it used, and so does a dash; a dive whose attack
// lands bounces and gives it back.
TEST_F(Porvine, DiveDashAndBounce) {
    install();
    uint8_t* p = porvine();
    pads(kPadB | kPadRight);
    Porvine_DiveStart(p);
    EXPECT_EQ(state(p), Porvine_Dive_addr);
    EXPECT_EQ(s16(p + kObjAccelX), 150);  // slanting
    EXPECT_EQ(s16(p + kObjMaxSpeedX), 1840);
    zn::and16(p + kObjStateWord, ~kStateAirborne & 0xFFFF);
    Porvine_Dive(p);
    EXPECT_EQ(flags(p) & (kPorvineAirMoveUsed | kPorvineDiving), 0u);
    EXPECT_EQ(s16(p + kObjAccelY), kGravity);

    p = porvine();
    pads(kPadB);
    Porvine_DiveStart(p);
    EXPECT_EQ(u32(p + kObjScript), kRomPorvineAnimDive);
    pads(0);
    Porvine_Dive(p);
    EXPECT_EQ(state(p), Porvine_DiveEnd_addr);
    et::set16(p + kObjCountdown, 0);
    Porvine_DiveEnd(p);
    EXPECT_EQ(flags(p) & (kPorvineAirMoveUsed | kPorvineDiving), kPorvineAirMoveUsed);
    et::set32(p + kObjStateRoutine, 0);
    Porvine_AirDash(p);
    EXPECT_EQ(state(p), kReady);  // refused

    p = porvine();
    pads(kPadLeft);
    sounds->take();
    EXPECT_EQ(Porvine_AirDash(p), 0);
    EXPECT_EQ(s16(p + kObjSpeedX), -2300);
    EXPECT_TRUE(left(p));
    EXPECT_EQ(state(p), 0x004E9Au);
    EXPECT_EQ(u16(p + kObjStateDelay), 255);
    EXPECT_EQ(u32(p + kObjScript), kPorvineDashScript);
    EXPECT_EQ(sounds->take(), "stop 40, play 40");
    et::set32(p + kObjStateRoutine, 0);
    Porvine_DiveStart(p);
    EXPECT_EQ(state(p), kReady);  // refused

    // The bounce: only a dive's attack, only in the air.
    for (bool diving : {true, false}) {
        p = porvine();
        pads(kPadB);
        if (diving) Porvine_DiveStart(p);
        sounds->take();
        fx.clear();
        pads(kPadB, kPadB);
        et::set16(p + kObjSpeedX, 100);
        Porvine_AttackHit(p, zt::player_record(2), 9, 0x21, 5, 6);
        ASSERT_EQ(fx.calls_to(kHitSlot).size(), 1u);
        EXPECT_EQ(fx.calls_to(kHitSlot)[0].args[2], 9u);
        EXPECT_EQ(s16(p + kObjSpeedY), diving ? -1792 : 0);
        EXPECT_EQ(sounds->take(), diving ? "stop 132, stop 135, play 135" : "");
        if (!diving) continue;
        EXPECT_EQ(flags(p) & (kPorvineAirMoveUsed | kPorvineDiving), 0u);
        EXPECT_EQ(s16(p + kObjSpeedX), 0);
        EXPECT_EQ(u16(p + kObjStateDelay), 2);
        EXPECT_EQ(state(p), kReady);
        EXPECT_EQ(zt::pads_of(1).latch & kPadB, 0);
    }
}

// The charge: 2 a frame (4 with the two-player step) up to 32 while A is
// held and no teleport is used; letting go of A empties it.
TEST_F(Porvine, TeleportCharge) {
    install();
    uint8_t* p = porvine(false);
    for (bool two : {false, true}) {
        et::set8(g_TwoPlayerStep, two);
        et::set16(p + kPlayerMeter, 0);
        pads(kPadA);
        int frames = 0;
        for (; frames < 30 && s16(p + kPlayerMeter) < 32; ++frames) Porvine_TeleportCharge(p);
        EXPECT_EQ(frames, two ? 8 : 16);
        Porvine_TeleportCharge(p);
        EXPECT_EQ(s16(p + kPlayerMeter), 32);
    }
    et::set8(g_TwoPlayerStep, 0);
    et::set16(p + kPlayerMeter, 10);
    zn::or32(p + kPlayerFlags, kPorvineTeleportUsed);
    Porvine_TeleportCharge(p);
    EXPECT_EQ(s16(p + kPlayerMeter), 10);
    pads(0, 0, kPadA);
    Porvine_TeleportCharge(p);
    EXPECT_EQ(s16(p + kPlayerMeter), 0);
}

// The start: the budget is the charge, at least 14; through a platform
// (on the ground, Down held, a layer byte above 0) 8 of the charge go
// first; no direction arrives on the spot.
TEST_F(Porvine, TeleportStart) {
    install();
    struct Case {
        int16_t charge;
        uint16_t held;
        int8_t layer;  // 127: riding nothing
        int16_t budget;
        uint32_t next;
    };
    for (const Case& c : {Case{0, kPadRight, 127, 14, Porvine_TeleportVanish_addr},
                          {32, kPadUp, 127, 32, Porvine_TeleportVanish_addr},
                          {32, kPadDown, 1, 24, Porvine_TeleportDown_addr},
                          {20, kPadDown, 1, 14, Porvine_TeleportDown_addr},
                          {32, kPadDown, 0, 32, Porvine_TeleportVanish_addr},
                          {32, kPadDown, 127, 32, Porvine_TeleportVanish_addr},
                          {16, 0, 127, 16, Porvine_TeleportArrive_addr}}) {
        uint8_t* p = porvine(false);
        if (c.layer != 127) et::set32(p + kObjSegment, zn::addr(put_seg(4, 5, 0, 100, 300, 100, c.layer)));
        et::set16(p + kPlayerMeter, static_cast<uint16_t>(c.charge));
        pads(c.held);
        sounds->take();
        Porvine_TeleportStart(p);
        SCOPED_TRACE(testing::Message() << c.charge << " " << c.held << " " << int{c.layer});
        EXPECT_EQ(s16(p + kPorvineTeleportBudget), c.budget);
        EXPECT_EQ(u16(p + kPorvineTeleportDir), c.held);
        EXPECT_EQ(state(p), c.next);
        EXPECT_EQ(u16(p + kObjStateDelay), 255);
        EXPECT_EQ(u16(p + kObjHitCooldown), 60);
        EXPECT_TRUE(flags(p) & kPorvineTeleportUsed);
        EXPECT_EQ((flags(p) & kPorvineDirected) != 0, c.held != 0);
        EXPECT_EQ(sounds->take(), "stop 133, play 133");
    }
    // Used: refused until it ends on the ground.
    uint8_t* p = porvine(false);
    zn::or32(p + kPlayerFlags, kPorvineTeleportUsed);
    pads(kPadRight);
    Porvine_TeleportStart(p);
    EXPECT_EQ(state(p), kReady);
}

// Down through a platform: 40 px lower and one layer down, then unseen and
// unhurt, travelling down; the player-number byte loses bits 2 and 3, as on
// the cartridge.
TEST_F(Porvine, TeleportDownThroughPlatform) {
    install();
    uint8_t* p = porvine(false, 300, 250);
    et::set32(p + kObjSegment, zn::addr(put_seg(4, 5, 200, 250, 400, 250, 1)));
    et::set8(p + kObjLayer, 3);
    et::set8(p + kPlayerNumber, 0x0C);
    et::set16(p + kPlayerMeter, 30);
    zt::set_pads(1, {.held = kPadDown});  // read once the byte is cleared
    zt::set_pads(2, {.held = kPadDown});
    Porvine_TeleportStart(p);
    EXPECT_EQ(state(p), Porvine_TeleportDown_addr);
    EXPECT_EQ(u8(p + kPlayerNumber), 0);
    EXPECT_EQ(s16(p + kPorvineTeleportBudget), 22);
    Porvine_TeleportDown(p);
    EXPECT_EQ(ypx(p), 290);
    EXPECT_EQ(u8(p + kObjLayer), 2);
    EXPECT_EQ(state(p), Porvine_TeleportTravel_addr);
    EXPECT_EQ(u8(p + kObjFrame), 255);
    EXPECT_EQ(u16(p + kObjHitCooldown), 60);
    EXPECT_EQ(s16(p + kObjSpeedY), 2560);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);
}

// 2560 straight, 1792 on each axis diagonally; Left before Right, Up
// before Down; a sideways travel pans the camera unless it is panning.
TEST_F(Porvine, TeleportVelocity) {
    install();
    struct Case {
        uint16_t dir;
        int16_t vx, vy;
    };
    for (const Case& c : {Case{kPadRight, 2560, 0}, {kPadLeft | kPadRight, -2560, 0}, {kPadUp, 0, -2560},
                          {kPadUp | kPadDown, 0, -2560}, {kPadDown | kPadLeft, -1792, 1792},
                          {kPadUp | kPadRight, 1792, -1792}}) {
        uint8_t* p = porvine();
        uint8_t* cam = camera->object();
        et::set16(cam + kCamAccelLimitX, 12);
        et::set16(cam + kCamVelX, 0);
        et::set16(p + kPorvineTeleportDir, c.dir);
        Porvine_TeleportVelocity(p);
        EXPECT_EQ(s16(p + kObjSpeedX), c.vx) << c.dir;
        EXPECT_EQ(s16(p + kObjSpeedY), c.vy) << c.dir;
        EXPECT_EQ(s16(p + kObjMaxSpeedX), c.vx && c.vy ? 1792 : 2560);
        EXPECT_EQ(s16(cam + kCamVelX), c.vx);
        if (c.vx) {
            EXPECT_EQ(s16(cam + kCamAccelX), c.vx < 0 ? -12 : 12);
        }
    }
}

// The travel ends at the first contact, more than 175 px from the height
// where he last stood, or when the budget is spent (7 frames for 14).
TEST_F(Porvine, TeleportTravelLimits) {
    install();
    struct Case {
        int16_t budget;
        uint8_t contact;
        int32_t saved_y;
        int frames;
    };
    for (const Case& c : {Case{14, kNoIndex, 100, 7}, {32, kNoIndex, 100, 16}, {32, 4, 100, 1},
                          {32, kNoIndex, 275, 16}, {32, kNoIndex, 276, 1}, {32, kNoIndex, -76, 1}}) {
        uint8_t* p = porvine();
        et::set16(p + kPlayerSavedY, static_cast<uint16_t>(c.saved_y));
        et::set16(p + kPorvineTeleportBudget, static_cast<uint16_t>(c.budget));
        et::set8(p + kObjCollisionMark, c.contact);
        et::set16(p + kObjSpeedX, 2560);
        et::set32(p + kObjStateRoutine, Porvine_TeleportTravel_addr);
        int frames = 0;
        while (state(p) == Porvine_TeleportTravel_addr && frames < 40) {
            Porvine_TeleportTravel(p);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.budget << " " << int{c.contact} << " " << c.saved_y;
        EXPECT_EQ(state(p), Porvine_TeleportEnd_addr);
        EXPECT_EQ(s16(p + kObjSpeedX), 0);
        EXPECT_EQ(u8(p + kObjAttackB), kArrive);
    }
}

// The end: a teleport that ends in the air stays used until the landing;
// on the ground it can be used again at once.
TEST_F(Porvine, TeleportEnd) {
    install();
    for (bool air : {true, false}) {
        uint8_t* p = porvine(air);
        pads(0);
        Porvine_TeleportStart(p);  // on the spot
        EXPECT_EQ(state(p), Porvine_TeleportArrive_addr);
        Porvine_TeleportArrive(p);
        EXPECT_EQ(state(p), Porvine_TeleportEnd_addr);
        // The start detached him; the arrival finds him in the air or back
        // on the ground.
        EXPECT_TRUE(u16(p + kObjStateWord) & kStateAirborne);
        if (!air) zn::and16(p + kObjStateWord, ~kStateAirborne & 0xFFFF);
        camera->set_flags(kCamShiftClamped | 1);
        Porvine_TeleportEnd(p);
        EXPECT_EQ(u16(camera->object() + kCamFlags), 1);
        EXPECT_EQ(u16(p + kObjHitCooldown), 0);
        EXPECT_EQ((flags(p) & kPorvineTeleportUsed) != 0, air);
        et::set32(p + kObjStateRoutine, 0);
        Porvine_TeleportStart(p);
        EXPECT_EQ(state(p) == kReady, air);
    }
}

// Above full health the arrival flashes the palette: it waits for a
// running fade, runs steps 0 to 5 (two a frame with the two-player step)
// and then has the working colours restored.
TEST_F(Porvine, StrongArrivalFlash) {
    install();
    for (uint32_t i = 0; i < 64; ++i) et::set16(g_PalBase + 2 * i, static_cast<uint16_t>(i == 1 ? 0x0642 : 0x0E0E));
    uint8_t* p = porvine();
    et::set16(p + kObjHealth, 1793);
    sounds->take();
    Porvine_TeleportArrive(p);
    EXPECT_EQ(u8(p + kObjAttackB), kArriveStrong);
    EXPECT_EQ(sounds->take(), "stop 202, play 202");
    EXPECT_EQ(state(p), Porvine_TeleportFlash_addr);
    EXPECT_EQ(u16(p + kObjStateDelay), 2);

    et::set8(g_PalFadeActive, 1);
    et::set8(g_PalBaseDirty, 0);
    et::set32(p + kObjScript, 0);
    Porvine_TeleportFlash(p);  // a fade runs: no flash, the colours restored
    EXPECT_EQ(state(p), Porvine_TeleportEnd_addr);
    EXPECT_EQ(u8(g_PalBaseDirty), 1);
    EXPECT_EQ(u16(p + kPorvineFlashStep), 0);

    for (bool two : {false, true}) {
        et::set8(g_PalFadeActive, 0);
        et::set8(g_TwoPlayerStep, two);
        et::set8(g_PalBaseDirty, 0);
        et::set16(p + kPorvineFlashStep, 0);
        et::set32(p + kObjStateRoutine, Porvine_TeleportFlash_addr);
        et::set32(p + kObjScript, kRomPorvineAnimArrive);
        std::vector<uint16_t> seen;
        while (state(p) == Porvine_TeleportFlash_addr && seen.size() < 10) {
            Porvine_TeleportFlash(p);
            seen.push_back(u16(g_PalWork + 2));
        }
        // Colour 1 (blue 3, green 2, red 1) by step: + 3/4/5, + 1/2/3, + 0/0/1.
        const std::vector<uint16_t> expected =
            two ? std::vector<uint16_t>{0x0CCC, 0x0888, 0x0644, 0x0644} : std::vector<uint16_t>{
                      0x0CCC, 0x0888, 0x0888, 0x0644, 0x0644, 0x0644, 0x0644};
        EXPECT_EQ(seen, expected) << two;
        EXPECT_EQ(u16(g_PalWork), 0x0E0E);  // blue and red capped at 7, nothing carried
        EXPECT_EQ(u8(g_PalBaseDirty), 1);
        EXPECT_EQ(state(p), Porvine_TeleportEnd_addr);
        EXPECT_EQ(u16(p + kObjStateDelay), 255);  // the arrival animation still runs
    }
    et::set8(g_TwoPlayerStep, 0);
    EXPECT_EQ(Porvine_FlashPalette(6), 1);
    EXPECT_EQ(Porvine_FlashPalette(-3), 0);
}

}  // namespace
}  // namespace vpt
