// Varko: his create and poses, the healing, the dive (once an airtime), the
// lunge that bounces into a leap, the crouch, and his climbing: single
// steps on a wall with their limits, hand over hand under an overhead
// segment with its end marks, the passes between the two, and the grab.
#include <gtest/gtest.h>

#include "game/players/player_control_routines.h"
#include "tests/players/climbers_fixture.h"

namespace vpt {
namespace {

class Varko : public ClimbersTest {};

// The create stores his records and numbers and reserves his art; the poses
// pick a frame of one of his two tables, 255 none.
TEST_F(Varko, CreateAndPoses) {
    install();
    uint8_t* p = zt::player_record(1);
    et::set32(p + kObjClass, kRomVarkoClass);
    const uint16_t next = Varko_Create(p, 100 << 8, 50 << 8, 0);
    EXPECT_EQ(next, 0x200);  // frames without tiles take none
    EXPECT_EQ(fx.calls_to(kCreateHook).size(), 1u);
    EXPECT_EQ(u32(p + kPlayerParams), kRomVarkoParams);
    EXPECT_EQ(state(p), kReady);
    EXPECT_EQ(u32(p + kObjNormalRoutine), kReady);
    EXPECT_EQ(u32(p + kObjHealthRoutine), 0x004F22u);
    EXPECT_EQ(s16(p + kObjAccelY), kGravity);
    EXPECT_EQ(s16(p + kObjMaxSpeedX), kFallLimit);
    EXPECT_EQ(u16(p + kClimberWord) & kClimbMayHang, kClimbMayHang);
    EXPECT_EQ(u16(p + kVarkoHealTimer), 900);
    EXPECT_EQ(u32(p + kObjFrameTable), kRomVarkoFrames);

    struct Case {
        uint16_t pose;
        uint32_t table;
        uint8_t frame;
    };
    for (const Case& c : {Case{5, kRomVarkoFrames, 5}, {127, kRomVarkoFrames, 127}, {128, kRomVarkoFramesB, 0},
                          {131, kRomVarkoFramesB, 3}, {255, kRomVarkoFramesB, 255}}) {
        Varko_SetPose(p, c.pose);
        EXPECT_EQ(u32(p + kObjFrameTable), c.table) << c.pose;
        EXPECT_EQ(u8(p + kObjFrame), c.frame) << c.pose;
    }
    // The frame already loaded: its tiles count as loaded.
    Varko_SetPose(p, 3);
    et::set8(p + kObjLoadedFrame, 3);
    Varko_SetPose(p, 3);
    EXPECT_TRUE(u8(p + kObjSpriteFlags) & kSpriteTilesLoaded);
    EXPECT_EQ(Varko_FrameTable(), kRomVarkoFrames);
    EXPECT_EQ(Varko_SelectFrame(), 8);
}

TEST_F(Varko, AirPoseBySpeed) {
    install();
    uint8_t* p = varko();
    const std::pair<int16_t, uint8_t> cases[] = {{-641, 49}, {-640, 50}, {639, 50}, {640, 51}, {767, 51}, {768, 52}};
    for (auto [speed, pose] : cases) {
        et::set16(p + kObjSpeedY, static_cast<uint16_t>(speed));
        Varko_AirPose(p);
        EXPECT_EQ(u8(p + kObjFrame), pose) << speed;
    }
}

// Healing: each time the 900-count runs out, a health from 1 to 767 rises
// to the next 256 step past its own (with sound 57); 0 and 768 up stay.
TEST_F(Varko, Healing) {
    install();
    const std::pair<int16_t, int16_t> cases[] = {{1, 512}, {256, 512}, {257, 768}, {512, 768},
                                                 {513, 1024}, {767, 1024}, {768, 768}, {0, 0}};
    for (auto [before, after] : cases) {
        uint8_t* p = varko();
        et::set16(p + kObjHealth, static_cast<uint16_t>(before));
        et::set16(p + kVarkoHealTimer, 0);
        et::set8(g_HudDirty, 0);
        sounds->take();
        Varko_Update(p);
        EXPECT_EQ(s16(p + kObjHealth), after) << before;
        EXPECT_EQ(u16(p + kVarkoHealTimer), 900);
        EXPECT_EQ(sounds->take(), before == after ? "" : "stop 57, play 57") << before;
        EXPECT_EQ(u8(g_HudDirty), before == after ? 0 : 1) << before;
    }
    // The count runs out after 900 frames, or 450 with the two-player step.
    for (bool two : {false, true}) {
        et::set8(g_TwoPlayerStep, two);
        uint8_t* p = varko();
        et::set16(p + kObjHealth, 300);
        et::set16(p + kVarkoHealTimer, 900);
        int frames = 0;
        while (s16(p + kObjHealth) == 300 && frames < 1000) {
            Varko_Update(p);
            ++frames;
        }
        EXPECT_EQ(frames, two ? 451 : 901);
    }
    et::set8(g_TwoPlayerStep, 0);
}

// One dive an airtime: a second is refused until a landing or a grab
// clears the mark; a dive ended in the air keeps it.
TEST_F(Varko, DiveOncePerAirtime) {
    install();
    uint8_t* p = varko();
    pads(kPadB);
    Varko_DiveStart(p);
    EXPECT_EQ(state(p), Varko_Dive_addr);
    EXPECT_EQ(s16(p + kObjAccelY), 180);
    EXPECT_EQ(s16(p + kObjMaxSpeedY), 2144);
    EXPECT_TRUE(flags(p) & kVarkoDiveUsed);
    EXPECT_EQ(sounds->take(), "stop 136, play 136");

    // B let go: the dive ends in the air, the mark stays.
    pads(0);
    Varko_Dive(p);
    EXPECT_EQ(state(p), Varko_DiveEnd_addr);
    et::set16(p + kObjCountdown, 0);
    Varko_DiveEnd(p);
    EXPECT_EQ(fx.calls_to(kReady).size(), 1u);  // the default state ran
    EXPECT_TRUE(flags(p) & kVarkoDiveUsed);
    EXPECT_EQ(s16(p + kObjAccelY), kGravity);

    et::set32(p + kObjStateRoutine, 0);
    Varko_DiveStart(p);
    EXPECT_EQ(state(p), kReady);  // refused
    EXPECT_EQ(s16(p + kObjAccelY), kGravity);
    EXPECT_EQ(sounds->take(), "");

    Player_Land(p);
    Varko_DiveStart(p);
    EXPECT_EQ(state(p), Varko_Dive_addr);

    zn::or32(p + kPlayerFlags, kVarkoDiveUsed);
    hold(p, put_seg(3, 1, 90, 0, 90, 200), kClimbWallLeft);
    Varko_Grab(p);
    Varko_DiveStart(p);
    EXPECT_EQ(state(p), Varko_Dive_addr);
}

// Letting go of B, or a wall touched, keeps the dive's physics until the
// 6-frame countdown runs out or he lands.
TEST_F(Varko, DiveEndsByCountdownOrLanding) {
    install();
    struct Case {
        uint16_t held, contact;
        bool lands_at_3;
        int frames;  // frames of Varko_DiveEnd before the default state
    };
    for (const Case& c : {Case{0, 0, false, 6}, {kPadB, kStateWallContact, false, 6}, {0, 0, true, 3}}) {
        uint8_t* p = varko();
        pads(kPadB);
        Varko_DiveStart(p);
        pads(c.held);
        zn::or16(p + kObjStateWord, c.contact);
        Varko_Dive(p);
        ASSERT_EQ(state(p), Varko_DiveEnd_addr);
        fx.clear();
        int frames = 0;
        while (fx.calls_to(kReady).empty() && frames < 20) {
            ++frames;  // the player update counts +110 down before the state runs
            if (s16(p + kObjCountdown) > 0) zn::sub16(p + kObjCountdown, 1);
            if (c.lands_at_3 && frames == 3) zn::and16(p + kObjStateWord, ~kStateAirborne & 0xFFFF);
            Varko_DiveEnd(p);
            if (fx.calls_to(kReady).empty()) {
                EXPECT_EQ(s16(p + kObjAccelY), 180);
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(s16(p + kObjAccelY), kGravity);
        EXPECT_EQ(u32(p + kObjScript), 0u);
    }
}

// A lunge back on the ground early in its script bounces into the leap
// (the script position jumps by 2); later it ends through Varko_LungeEnd,
// which lets the script run up to position 140.
TEST_F(Varko, LungeBounceOrEnd) {
    install();
    for (uint16_t position : {0, 1, 2, 3, 7}) {
        uint8_t* p = varko(false);
        face(p, true);
        Varko_LungeStart(p);
        EXPECT_EQ(s16(p + kObjSpeedX), -1604);
        EXPECT_EQ(state(p), Varko_Lunge_addr);
        et::set16(p + kObjScriptEntry, position);
        Varko_Lunge(p);
        EXPECT_EQ(u16(p + kObjScriptEntry), position + 2);
        EXPECT_EQ(u32(p + kObjScript), kRomVarkoAnimLeap);
        if (position <= 2) {
            EXPECT_EQ(state(p), Varko_Leap_addr) << position;
            EXPECT_EQ(s16(p + kObjSpeedY), -768);
            EXPECT_EQ(s16(p + kObjSpeedX), -918);
            EXPECT_EQ(u16(p + kObjStateDelay), 20);
        } else {
            EXPECT_EQ(state(p), Varko_LungeEnd_addr) << position;
        }
    }
    // The strong lunge above full health; rising in the air slows to -768.
    uint8_t* p = varko(true);
    et::set16(p + kObjHealth, 1793);
    sounds->take();
    Varko_LungeStart(p);
    EXPECT_EQ(sounds->take(), "stop 138, play 138");
    EXPECT_EQ(u32(p + kObjScript), kRomVarkoAnimLungeStrong);
    et::set16(p + kObjSpeedY, static_cast<uint16_t>(-1000));
    EXPECT_EQ(Varko_Lunge(p), 0);
    EXPECT_EQ(s16(p + kObjSpeedY), -744);
    Varko_Lunge(p);
    EXPECT_EQ(s16(p + kObjSpeedY), -744);

    // The end waits while the script runs up to position 140.
    et::set32(p + kObjStateRoutine, Varko_LungeEnd_addr);
    pads(0, kPadA);
    fx.clear();
    for (auto [position, ends] : {std::pair{140, false}, {141, true}}) {
        et::set16(p + kObjScriptEntry, static_cast<uint16_t>(position));
        Varko_LungeEnd(p);
        EXPECT_EQ(!fx.calls_to(kReady).empty(), ends) << position;
    }
    EXPECT_EQ(zt::pads_of(1).latch & kPadA, 0);
}

// The leap leaves him to the shared action end once its animation is over.
TEST_F(Varko, Leap) {
    install();
    uint8_t* p = varko(false);
    Varko_LeapStart(p);
    EXPECT_EQ(s16(p + kObjSpeedX), 918);
    EXPECT_EQ(s16(p + kObjAccelY), 63);
    EXPECT_TRUE(u16(p + kObjStateWord) & kStateAirborne);
    Varko_Leap(p);
    EXPECT_EQ(state(p), 0x004ECAu);
    EXPECT_EQ(u16(p + kObjStateDelay), 255);
}

// Crouched on the ground, C drops through only a platform with a layer
// byte above 0 (never when riding nothing) and only with Left and Right
// let go; the camera looks down once the look delay is over.
TEST_F(Varko, CrouchDropsThroughPlatforms) {
    install();
    struct Case {
        int8_t layer;  // 127: riding nothing
        uint16_t held;
        bool drops;
    };
    for (const Case& c : {Case{1, kPadDown, true}, {0, kPadDown, false}, {-1, kPadDown, false},
                          {127, kPadDown, false}, {1, kPadDown | kPadLeft, false}}) {
        uint8_t* p = varko(false);
        if (c.layer != 127) et::set32(p + kObjSegment, zn::addr(put_seg(5, 5, 0, 120, 300, 120, c.layer)));
        pads(c.held);
        Varko_CrouchStart(p);
        fx.clear();
        pads(c.held, kPadC);
        Varko_Crouch(p);
        EXPECT_EQ(fx.calls_to(kDropSlot).size(), c.drops ? 1u : 0u) << int{c.layer} << " " << c.held;
        EXPECT_EQ(state(p), c.drops ? kReady : Varko_Crouch_addr);
        EXPECT_EQ((zt::pads_of(1).latch & kPadC) == 0, c.drops);
    }
    // Turning, and the look down after the delay.
    uint8_t* p = varko(false);
    pads(kPadDown | kPadLeft);
    Varko_CrouchStart(p);
    EXPECT_TRUE(left(p));
    pads(kPadDown, kPadRight);
    Varko_Crouch(p);
    EXPECT_FALSE(left(p));
    EXPECT_TRUE(fx.calls_to(camera->routine(kCamClassLookDown)).empty());
    et::set16(p + kPlayerCount166, 0);
    Varko_Crouch(p);
    EXPECT_EQ(fx.calls_to(camera->routine(kCamClassLookDown)).size(), 1u);
    EXPECT_TRUE(flags(p) & kVarkoLook);
    // Down let go: back to the default state at once.
    pads(0);
    fx.clear();
    Varko_Crouch(p);
    EXPECT_EQ(fx.calls_to(kReady).size(), 1u);
}

// The grab, by climb mode; mode 0 still does the common part.
TEST_F(Varko, Grab) {
    install();
    put_seg(3, 1, 90, 0, 90, 200);     // a wall on his left
    put_seg(4, 2, 110, 0, 110, 200);   // on his right
    put_seg(5, 4, 0, 70, 300, 70);     // overhead
    struct Case {
        uint32_t seg;
        uint16_t mode;
        uint32_t next;
        bool facing_left;
    };
    for (const Case& c : {Case{3, kClimbWallLeft, Varko_WallHang_addr, true},
                          {4, kClimbWallRight, Varko_WallHang_addr, false},
                          {5, kClimbHang, Varko_BarHang_addr, false},
                          {5, 0, 0x123456, false}}) {
        uint8_t* p = varko();
        et::set32(p + kObjStateRoutine, 0x123456);
        et::set16(p + kObjStateDelay, 9);
        et::set16(p + kObjSpeedX, 300);
        et::set16(p + kObjSpeedY, 300);
        et::set32(p + kObjScript, kRomVarkoAnimDive);
        zn::or32(p + kPlayerFlags, kVarkoDiveUsed | kVarkoAttackHit);
        hold(p, seg(c.seg), c.mode);
        pads(kPadB, kPadB);
        sounds->take();
        Varko_Grab(p);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(state(p), c.next);
        EXPECT_EQ(u16(p + kObjStateDelay), c.mode ? 0 : 9);
        EXPECT_EQ(s16(p + kObjSpeedX), 0);
        EXPECT_EQ(s16(p + kObjSpeedY), 0);
        EXPECT_EQ(u32(p + kObjScript), 0u);
        EXPECT_EQ(zt::pads_of(1).latch & kPadB, 0);
        EXPECT_EQ(flags(p) & (kVarkoDiveUsed | kVarkoAttackHit), 0u);
        EXPECT_EQ(sounds->take(), "stop 40, stop 99, play 99");
        if (c.mode == 0) continue;
        EXPECT_EQ(left(p), c.facing_left);
        if (c.mode == kClimbWallLeft) {
            EXPECT_EQ(box(p, kBoxLeft), 90);
        }
        if (c.mode == kClimbWallRight) {
            EXPECT_EQ(box(p, kBoxRight), 110);
        }
        if (c.mode == kClimbHang) {
            EXPECT_EQ(box(p, kBoxTop), 70);
        }
        EXPECT_EQ(u8(p + kVarkoHand), c.mode == kClimbHang ? 1 : 0);
    }
}

// Up and Down on a wall: refused at the segment's top, and within 40 px of
// its bottom; each step flips the hand.
TEST_F(Varko, WallStepLimits) {
    install();
    put_seg(3, 1, 90, 50, 90, 200);  // a wall on his left from 50 to 200
    struct Case {
        int32_t feet;  // box A runs 16 px up from here
        uint16_t button;
        bool steps;
    };
    for (const Case& c : {Case{66, kPadUp, true}, {65, kPadUp, false}, {160, kPadDown, true},
                          {161, kPadDown, false}}) {
        uint8_t* p = varko(true, 96, c.feet);
        hold(p, seg(3), kClimbWallLeft);
        face(p, true);
        et::set32(p + kObjStateRoutine, Varko_WallHang_addr);
        pads(c.button, c.button);
        Varko_WallHang(p);
        EXPECT_EQ(state(p) == Varko_ClimbStep_addr, c.steps) << c.feet;
        EXPECT_EQ(u8(p + kVarkoHand), c.steps ? 1 : 0);
        if (c.steps) {
            EXPECT_EQ(s16(p + kObjSpeedY), c.button == kPadUp ? -550 : 730);
        }
    }
    // No segment held: a step is allowed.
    uint8_t* p = varko();
    et::set32(p + kObjStateRoutine, Varko_WallHang_addr);
    pads(kPadUp, kPadUp);
    Varko_WallHang(p);
    EXPECT_EQ(state(p), Varko_ClimbStep_addr);
}

// C kicks off the wall upward, or with no upward speed while the distance
// limit holds him at the top.
TEST_F(Varko, WallKick) {
    install();
    put_seg(3, 1, 90, 0, 90, 200);
    for (uint32_t pin : {0u, kPFlagPinAbove}) {
        uint8_t* p = varko(true, 96, 100);
        face(p, true);
        hold(p, seg(3), kClimbWallLeft);
        zn::or16(p + kObjKind, kKindHoldsWall);
        et::set32(p + kPlayerFlags, pin | kVarkoBarLeftEnd);
        pads(kPadC, kPadC);
        Varko_WallHang(p);
        EXPECT_EQ(s16(p + kObjSpeedY), pin ? 0 : -2100);
        EXPECT_EQ(state(p), kReady);
        EXPECT_FALSE(left(p));  // turned away from the wall
        EXPECT_EQ(u16(p + kClimberWord) & kClimbMode, 0);
        EXPECT_EQ(u16(p + kObjKind) & kKindHoldsWall, 0);
        EXPECT_EQ(flags(p) & kVarkoBarLeftEnd, 0u);
        EXPECT_EQ(zt::pads_of(1).latch & kPadC, kPadC);  // not consumed
    }
}

// The distance limit (any of flags 14-17) cancels a wall step and a
// hand-over-hand step at once, flipping the hand.
TEST_F(Varko, DistanceLimitCancelsSteps) {
    install();
    for (uint32_t pin : {kPFlagPinLeft, kPFlagPinRight, kPFlagPinAbove, kPFlagPinBelow}) {
        for (uint32_t step : {Varko_ClimbStep_addr, Varko_BarMove_addr}) {
            uint8_t* p = varko();
            et::set32(p + kObjScript, kRomVarkoAnimHand0);
            et::set32(p + kPlayerFlags, pin);
            et::set32(p + kObjStateRoutine, step);
            pads(kPadUp, kPadUp);
            call_routine(step, p);
            EXPECT_EQ(state(p), step == Varko_ClimbStep_addr ? Varko_WallHang_addr : Varko_BarHang_addr);
            EXPECT_EQ(u32(p + kObjScript), 0u);
            EXPECT_EQ(u8(p + kVarkoHand), 1);
            if (step == Varko_ClimbStep_addr) {
                EXPECT_EQ(zt::pads_of(1).latch & 3, 0);
            }
        }
    }
}

// Hanging: Right at the right end's mark stops while Left still moves and
// clears the mark; the same at the left end; with both held only Right
// counts.
TEST_F(Varko, OverheadEndMarks) {
    install();
    put_seg(5, 4, 0, 70, 300, 70);
    struct Case {
        uint32_t mark;
        uint16_t held;
        int16_t speed;
        uint32_t mark_after;
    };
    for (const Case& c : {Case{kVarkoBarRightEnd, kPadRight, 0, kVarkoBarRightEnd},
                          {kVarkoBarRightEnd, kPadLeft, -520, 0},
                          {kVarkoBarRightEnd, kPadLeft | kPadRight, 0, kVarkoBarRightEnd},
                          {kVarkoBarLeftEnd, kPadLeft, 0, kVarkoBarLeftEnd},
                          {kVarkoBarLeftEnd, kPadRight, 520, 0},
                          {kVarkoBarLeftEnd, kPadLeft | kPadRight, 520, 0},
                          {0, 0, 0, 0}}) {
        uint8_t* p = varko(true, 150, 86);
        hold(p, seg(5), kClimbHang);
        et::set32(p + kPlayerFlags, c.mark);
        et::set32(p + kObjStateRoutine, Varko_BarHang_addr);
        pads(c.held, c.held);
        Varko_BarHang(p);
        SCOPED_TRACE(testing::Message() << c.mark << " " << c.held);
        EXPECT_EQ(s16(p + kObjSpeedX), c.speed);
        EXPECT_EQ(state(p), c.speed ? Varko_BarMove_addr : Varko_BarHang_addr);
        EXPECT_EQ(flags(p) & (kVarkoBarLeftEnd | kVarkoBarRightEnd), c.mark_after);
    }
    // Past the segment's end: no step.
    uint8_t* p = varko(true, 295, 86);
    hold(p, seg(5), kClimbHang);
    et::set32(p + kObjStateRoutine, Varko_BarHang_addr);
    pads(kPadRight);
    Varko_BarHang(p);
    EXPECT_EQ(state(p), Varko_BarHang_addr);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);
}

// A hand-over-hand step that meets a wall it cannot climb marks that end
// and hangs again; one that meets a climbable wall takes it and settles
// with the box's top 10 px lower.
TEST_F(Varko, HandOverHandMeetsWall) {
    install();
    put_seg(5, 4, 0, 70, 300, 70);
    put_seg(6, 2, 160, 0, 160, 40);   // too short to climb, on his right
    put_seg(7, 2, 160, 0, 160, 200);  // a climbable wall on his right
    put_seg(8, 1, 140, 0, 140, 40);   // too short, on his left
    struct Case {
        uint32_t wall;
        bool facing_left;
        uint32_t next, mark;
    };
    for (const Case& c : {Case{6, false, Varko_BarHang_addr, kVarkoBarRightEnd},
                          {8, true, Varko_BarHang_addr, kVarkoBarLeftEnd},
                          {7, false, Varko_WallSettle_addr, 0}}) {
        uint8_t* p = varko(true, 150, 86);
        face(p, c.facing_left);
        hold(p, seg(5), kClimbHang);
        et::set32(p + kObjScript, kRomVarkoAnimHand0);
        et::set32(p + kObjStateRoutine, Varko_BarMove_addr);
        touched(p, c.wall, kStateWallContact);
        const int32_t top = box(p, kBoxTop);
        Varko_BarMove(p);
        SCOPED_TRACE(c.wall);
        EXPECT_EQ(state(p), c.next);
        EXPECT_EQ(flags(p) & (kVarkoBarLeftEnd | kVarkoBarRightEnd), c.mark);
        if (c.next != Varko_WallSettle_addr) {
            EXPECT_EQ(u8(p + kVarkoHand), 1);
            continue;
        }
        Varko_WallSettle(p);
        EXPECT_EQ(state(p), Varko_ClimbStep_addr);
        EXPECT_EQ(u32(p + kClimberSeg), zn::addr(seg(7)));
        EXPECT_EQ(u16(p + kClimberWord) & kClimbMode, kClimbWallRight);
        EXPECT_EQ(box(p, kBoxTop), top + 10);
        EXPECT_EQ(box(p, kBoxRight), 160);
        EXPECT_EQ(s16(p + kObjSpeedY), 730);
        EXPECT_TRUE(u16(p + kObjKind) & kKindHoldsWall);
    }
    // A wall behind him is not met.
    uint8_t* p = varko(true, 150, 86);
    face(p, true);
    hold(p, seg(5), kClimbHang);
    et::set32(p + kObjScript, kRomVarkoAnimHand0);
    et::set32(p + kObjStateRoutine, Varko_BarMove_addr);
    touched(p, 7, kStateWallContact);
    Varko_BarMove(p);
    EXPECT_EQ(state(p), Varko_BarMove_addr);
}

// A wall climb that meets an overhead segment turns under it: the edge that
// touched the wall stays where it was and he moves away along it.
TEST_F(Varko, WallToOverhead) {
    install();
    put_seg(3, 2, 110, 60, 110, 200);  // the wall on his right
    put_seg(5, 4, 0, 60, 110, 60);     // overhead, ending at the wall
    uint8_t* p = varko(true, 100, 80);
    hold(p, seg(3), kClimbWallRight);
    et::set32(p + kObjScript, kRomVarkoAnimClimbUp0);
    et::set32(p + kObjStateRoutine, Varko_ClimbStep_addr);
    touched(p, 5, kStateFloorContact);
    pads(kPadUp, kPadUp);
    Varko_ClimbStep(p);
    EXPECT_EQ(state(p), Varko_BarTurn_addr);
    EXPECT_EQ(u16(p + kObjStateDelay), 6);
    EXPECT_EQ(u16(p + kClimberWord) & kClimbMode, kClimbHang);
    EXPECT_EQ(zt::pads_of(1).latch & 3, 0);
    const int32_t edge = box(p, kBoxRight);
    Varko_BarTurn(p);
    EXPECT_EQ(state(p), Varko_BarMove_addr);
    EXPECT_TRUE(left(p));
    EXPECT_EQ(box(p, kBoxRight), edge);
    EXPECT_EQ(box(p, kBoxTop), 60);
    EXPECT_EQ(s16(p + kObjSpeedX), -520);

    // Any other floor or ceiling just ends the step.
    put_seg(6, 3, 0, 60, 300, 60);
    p = varko(true, 100, 80);
    hold(p, seg(3), kClimbWallRight);
    et::set32(p + kObjScript, kRomVarkoAnimClimbUp0);
    et::set16(p + kObjSpeedY, static_cast<uint16_t>(-550));
    touched(p, 6, kStateFloorContact);
    Varko_ClimbStep(p);
    EXPECT_EQ(state(p), Varko_WallHang_addr);
    EXPECT_EQ(s16(p + kObjSpeedY), 0);
}

}  // namespace
}  // namespace vpt
