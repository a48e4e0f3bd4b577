// The BigZealant's body: its create, the glide with braking and arrival,
// the hover, the hits and the defeat, and its drawing.
#include <gtest/gtest.h>

#include "game/enemies/debris_data.h"
#include "game/engine/sprite_routines.h"
#include "tests/effects/enemy_kit.h"
#include "tests/halcyra/halcyra_fixture.h"

namespace {

using namespace hct;
using namespace halcyra;

class BigZealant : public ClassTest {};

TEST_F(BigZealant, CreateSetsItsFieldsAndStartsTheEntranceList) {
    put_entrance({BigZealant_SetUpImage_addr, BigZealant_WaitPlayers_addr});
    player(1, 100, 100, 0x8000, kSpriteDrawKey);
    uint8_t* b = boss();
    EXPECT_EQ(s16(b + kObjHealth), 24);
    EXPECT_EQ(u8(b + kObjAttackB), 1u);
    EXPECT_EQ(u32(b + kObjFrameTable), kRomBigZealantFrames);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & 7, 1u | kSpriteDrawKey);  // palette 1, player 1's priority
    EXPECT_EQ(u16(b + kObjKind) & 0x1082, 0x1082u);
    EXPECT_EQ(state(b), entrance(0));
    EXPECT_EQ(u32(b + kZlList), kRomEntranceList);
    EXPECT_EQ(s16(b + kObjMaxSpeedY), 640);
    EXPECT_EQ(s16(b + kObjMinMoveY), -640);
    EXPECT_EQ(s16(b + kObjCountdown), 1000);
    EXPECT_EQ(u8(b + kZlArrivedX), 1u);
    EXPECT_EQ(u8(b + kZlArrivedY), 1u);
    // The start hides it: no frame and nothing loaded, the frame table kept.
    BigZealant_Start(b);
    EXPECT_EQ(u32(b + kObjFrameTable), kRomBigZealantFrames);
    EXPECT_EQ(u8(b + kObjFrame), 255u);
    EXPECT_EQ(u8(b + kObjLoadedFrame), 255u);
    EXPECT_EQ(fx.calls_to(kParentStart).size(), 1u);

    // No player in play: the priority comes from player 1 all the same;
    // with only player 3 in play, from player 3.
    for (int n : {1, 2}) set16(zt::player_record(n) + kObjStateWord, 0);
    set8(g_Player1 + kObjSpriteFlags, kSpriteDrawKey);
    EXPECT_TRUE(u8(boss() + kObjSpriteFlags) & kSpriteDrawKey);
    opt_players = 3;
    player(3, 100, 100, 0x8000, 0);
    EXPECT_FALSE(u8(boss() + kObjSpriteFlags) & kSpriteDrawKey);
}

// A glide from x 6800 to 6900: pushes of 96 up to the limit, the brake
// once the pixel six steps ahead reaches the target, then the arrival at
// the target pixel's centre with 9 frames of settling.
TEST_F(BigZealant, GlidesBrakesAndArrivesAtThePixelCentre) {
    uint8_t* b = boss(6800, 960);
    BigZealant_GoToX(b, 6900);
    EXPECT_EQ(s16(b + kObjAccelX), 96);
    EXPECT_EQ(u8(b + kZlArrivedX), 0u);
    // A model of the axis as the routine describes it.
    int32_t x = 6800 * 256, speed = 0, push = 96;
    bool braked = false;
    for (int step = 0; step < 400 && !u8(b + kZlArrivedX); ++step) {
        if (push != 0) {
            speed += push;
            if (speed > 640) speed = 640, push = 0;
        } else if ((x + 6 * speed) >> 8 >= 6900) {
            push = -speed >> 3;
            braked = true;
        }
        x += speed;
        BigZealant_Move(b, 1);
        if (u8(b + kZlArrivedX)) break;
        ASSERT_EQ(static_cast<int32_t>(u32(b + kObjX)), x) << "step " << step;
        ASSERT_EQ(s16(b + kObjSpeedX), speed) << "step " << step;
        ASSERT_EQ(s16(b + kObjAccelX), push) << "step " << step;
    }
    EXPECT_TRUE(braked);
    EXPECT_EQ(u8(b + kZlArrivedX), 1u);
    EXPECT_EQ(u32(b + kObjX), 6900u * 256 + 128);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(s16(b + kObjAccelX), 0);
    EXPECT_EQ(s16(b + kObjCountdown), 9);
}

// The brake starts on the step whose pixel six steps ahead is the target
// itself, from either side, and not a pixel short of it.
TEST_F(BigZealant, TheBrakeStartsWhenThePixelAheadIsTheTarget) {
    struct Case {
        int32_t x;
        int16_t speed, push;
    };
    for (const Case& c : {Case{6906, -256, 32}, Case{6907, -256, 0}, Case{6894, 256, -32}, Case{6893, 256, 0}}) {
        SCOPED_TRACE(c.x);
        uint8_t* b = boss(6800, 960);
        BigZealant_GoToX(b, 6900);
        set32(b + kObjX, static_cast<uint32_t>(c.x * 256));
        set16(b + kObjSpeedX, static_cast<uint16_t>(c.speed));
        set16(b + kObjAccelX, 0);
        BigZealant_Move(b, 1);
        EXPECT_EQ(u8(b + kZlArrivedX), 0u);
        EXPECT_EQ(s16(b + kObjAccelX), c.push);
    }
}

TEST_F(BigZealant, AGlideToItsOwnPixelArrivesAtOnceAndTheHoverFollowsTheSettle) {
    uint8_t* b = boss(6900, 960);
    set8(b + kZlArrivedX, 0);
    BigZealant_GoToX(b, 6900);
    EXPECT_EQ(u8(b + kZlArrivedX), 1u);
    EXPECT_EQ(s16(b + kObjCountdown), 9);
    EXPECT_EQ(s16(b + kObjAccelX), 0);
    // Settling: no hover yet.
    BigZealant_Move(b, 1);
    EXPECT_EQ(u8(b + kZlHovering), 0u);
    set16(b + kObjCountdown, 0);
    BigZealant_Move(b, 1);
    ASSERT_EQ(u8(b + kZlHovering), 1u);
    // Each hover step adds sin(angle) >> 10 and turns 2 degrees; two steps
    // a frame with the double step.
    set16(b + kZlAngle, 86);
    const int32_t y = static_cast<int32_t>(u32(b + kObjY));
    BigZealant_Move(b, 2);
    EXPECT_EQ(static_cast<int32_t>(u32(b + kObjY)), y + (Math_SinDeg(86) >> 10) + (Math_SinDeg(88) >> 10));
    EXPECT_EQ(u16(b + kZlAngle), 90u);
    set16(b + kZlAngle, 358);
    BigZealant_Move(b, 1);
    EXPECT_EQ(u16(b + kZlAngle), 0u);
    // A new glide ends the hover; a scaled boss never starts one.
    BigZealant_GoToY(b, 900);
    EXPECT_EQ(u8(b + kZlHovering), 0u);
    EXPECT_EQ(s16(b + kObjAccelY), -96);
}

// The target is read unsigned: a target of -16 (word $FFF0) is never
// reached from above -16 going down... from -20 going up it is passed by.
TEST_F(BigZealant, ASignedPositionMeetsAnUnsignedTarget) {
    uint8_t* b = boss(6900, 0);
    set32(b + kObjY, static_cast<uint32_t>(-20 * 256));
    BigZealant_GoToY(b, -16);
    EXPECT_EQ(s16(b + kObjAccelY), 96);
    for (int i = 0; i < 40; ++i) BigZealant_Move(b, 1);
    EXPECT_EQ(u8(b + kZlArrivedY), 0u);
    EXPECT_GT(py(b), -16);
}

// Hits: a table of the boss's state before the hit and what follows.
TEST_F(BigZealant, HitsBlinkSpeedItUpAndPassSomeKindsOn) {
    struct Case {
        const char* what;
        int16_t health;
        uint16_t cooldown;
        int8_t kind, damage;
        uint8_t scaled;
        int16_t health_after, limit;
        uint16_t cooldown_after;
        bool sound, passed_on;
    } cases[] = {
        {"full health", 24, 0, 4, 2, 0, 22, 640, 40, true, false},
        {"health 1 before", 1, 0, 4, 0, 0, 1, 1284, 40, true, false},
        {"while blinking", 20, 12, 4, 2, 0, 20, 640, 12, false, false},
        {"kind 13 unscaled", 20, 0, 13, 1, 0, 19, 752, 0, true, true},
        {"kind 15 scaled", 20, 0, 15, 1, 1, 19, 752, 40, true, false},
        {"kind 14 to zero", 1, 0, 14, 1, 0, 0, 1284, 0x7FFF, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* b = boss();
        set16(b + kObjHealth, c.health);
        set16(b + kObjHitCooldown, c.cooldown);
        set8(b + kZlScaled, c.scaled);
        fx.clear();
        const size_t heard = songs().size();
        BigZealant_Hurt(b, g_Player1, c.kind, c.damage, 0, 0);
        EXPECT_EQ(s16(b + kObjHealth), c.health_after);
        EXPECT_EQ(u16(b + kObjHitCooldown), c.cooldown_after);
        EXPECT_EQ(s16(b + kObjMaxSpeedY), c.cooldown ? 640 : c.limit);
        EXPECT_EQ(s16(b + kObjMinMoveY), c.cooldown ? -640 : -c.limit);
        EXPECT_EQ(songs().size() - heard, c.sound ? 2u : 0u);
        EXPECT_EQ(fx.calls_to(kParentHurt).size(), c.passed_on ? 1u : 0u);
        if (c.health_after > 0) { EXPECT_EQ((u16(b + kObjKind) & kKindBlink) != 0, c.cooldown_after == 40); }
        set16(b + kObjStateWord, 0);
    }
    EXPECT_EQ(songs().back(), ft::play(216));
}

// A hit that takes the health to 0: the defeat state at once, the stage's
// exit timer and a kind-D burst of the boss's slot on its box A's top.
TEST_F(BigZealant, TheDefeatEndsTheStageInABurst) {
    ek::put_debris_script(kRomDefeatDebris, {{0, 0, 4}});
    uint8_t* b = boss(6985, 950);
    set16(b + kObjHealth, 2);
    BigZealant_Hurt(b, g_Player1, 4, 5, 0, 0);
    EXPECT_EQ(s16(b + kObjHealth), 0);
    EXPECT_EQ(u16(b + kObjHitCooldown), 0x7FFFu);
    EXPECT_EQ(state(b), BigZealant_Defeated_addr);
    EXPECT_EQ(u32(b + kObjNormalRoutine), BigZealant_Defeated_addr);
    EXPECT_EQ(delay(b), 0);
    EXPECT_EQ(BigZealant_TestAlive(b), 0u);  // the defeat is pending
    // Further hits change nothing.
    BigZealant_Hurt(b, g_Player1, 4, 5, 0, 0);
    EXPECT_EQ(u16(b + kObjHitCooldown), 0x7FFFu);
    set16(b + kObjBoxA + kBoxTop, 910);
    fx.clear();
    run_state(b);
    EXPECT_EQ(u16(g_SceneExitTimer), 200u);
    ASSERT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(ek::debris_kind(b), 'D');
    EXPECT_EQ(ek::debris_run(b), (ek::DebrisRun{kRomDefeatDebris, 6985, 910, 0, 0, 0}));
}

TEST_F(BigZealant, TestAliveAnswersZeroWhileItLives) {
    uint8_t* b = boss();
    EXPECT_EQ(BigZealant_TestAlive(b), 0u);
    set16(b + kObjHealth, 0);
    EXPECT_EQ(BigZealant_TestAlive(b), 1u);
    set32(b + kObjStateRoutine, BigZealant_Defeated_addr);
    EXPECT_EQ(BigZealant_TestAlive(b), 0u);
}

// Leaving the view ends the camera's pan after the parent's routine.
TEST_F(BigZealant, LeavingEndsThePan) {
    uint8_t* b = boss();
    fx.clear();
    BigZealant_Leave(b);
    EXPECT_EQ(fx.calls_to(kParentLeave).size(), 1u);
    EXPECT_EQ(fx.calls_to(camera->routine(kCamClassUnlock)).size(), 1u);
}

// The drawing: hidden on even level frames while blinking, nothing at
// frame 255, the scaled image at box A's corner, the sprite moved back by
// the script's offset for script modes 2 and 3.
TEST_F(BigZealant, DrawsTheScaledImageOrTheSpriteWithItsScriptOffset) {
    uint8_t* b = boss(6800, 900);
    // Each look opens a frame with one entry of its own before the boss's.
    const auto entries = [] { return written().size() - 1; };
    open_frame(1);
    BigZealant_Draw(b);  // frame 255, not scaled
    EXPECT_EQ(entries(), 0u);

    zt::put_sprite_tables();
    zt::FrameTable frames(24);
    frames.frame({.pieces = {{.dx = 0, .dy = 0, .size = 0x5}}});
    frames.place(kRomBigZealantFrames);
    set8(b + kObjFrame, 0);
    set16(b + kObjTile, kImageTile);
    const struct {
        uint8_t mode;
        int dx, dy;
    } modes[] = {{0x00, 0, 0}, {0x20, -3, 0}, {0x30, 0, -3}, {0x10, 0, 0}};
    for (const auto& m : modes) {
        const uint32_t script = 0x241000 + m.mode;
        et::rom_put(script, {m.mode, 4, 0, 0, 0, 0});
        set32(b + kObjScript, script);
        set16(b + kObjScriptOffset, 3 * 256);
        open_frame(1);
        BigZealant_Draw(b);
        const auto w = written();
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[1].x - 128, 6800 - 6700 + m.dx) << int{m.mode};
        EXPECT_EQ(w[1].y - 128, 900 - 800 + m.dy) << int{m.mode};
    }
    // Blinking: nothing on even level frames; the blink ends with the timer.
    zn::or16(b + kObjKind, kKindBlink);
    set16(b + kObjHitCooldown, 5);
    set16(g_LevelFrame, 2);
    open_frame(1);
    BigZealant_Draw(b);
    EXPECT_EQ(entries(), 0u);
    set16(b + kObjHitCooldown, 0);
    BigZealant_Draw(b);
    EXPECT_EQ(entries(), 1u);
    EXPECT_FALSE(u16(b + kObjKind) & kKindBlink);
}

}  // namespace
