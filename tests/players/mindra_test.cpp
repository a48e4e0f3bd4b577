// Mindra: her create, poses and attack rule, the slash combo's timing, the
// wall moves she shares with Brunok, the slide with its kick, and the
// strikes and air dash by health.
#include "game/engine/sprite_data.h"
#include "tests/players/brunok_fixture.h"

namespace bkf {
namespace {

class Mindra : public CharacterTest {};

TEST_F(Mindra, CreateArtPosesAndAirPoses) {
    install();
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        uint8_t* m = zt::player_record(n);
        et::set32(m, kMindraClass);
        Mindra_Create(m, 50 << 8, 60 << 8, 0);
        EXPECT_EQ(u32(m + kPlayerParams), kRomMindraParams);
        EXPECT_EQ(u32(m + kObjStateRoutine), kReady);
        EXPECT_EQ(u32(m + kObjNormalRoutine), kReady);
        EXPECT_EQ(u32(m + kObjHealthRoutine), kLandState);
        EXPECT_EQ(u16(m + kClimberWord), 0x100);
        const uint16_t base = n == 1 ? 0x100 : 0x180;
        EXPECT_EQ(u16(m + kObjTile), base);
        // The effect art in the last 16 tiles of the block; the newest
        // Mindra's is the one the effects draw.
        EXPECT_GE(u32(m + kMindraFxSpr + kRecTable), 0xFF0000u);  // loaded: a resident copy
        EXPECT_EQ(u16(m + kMindraFxSpr + kRecTile), base + 0x80 - 16);
        EXPECT_EQ(u32(g_MindraFxSpr), zn::addr(m + kMindraFxSpr));
    }
    EXPECT_EQ(Mindra_FrameTable(), kRomMindraFrames);
    EXPECT_EQ(Mindra_SelectFrame(), 3);

    struct Pose {
        uint16_t pose;
        uint32_t table;
        uint8_t frame;
    };
    const Pose poses[] = {{63, kRomMindraFrames, 63},      {64, kRomMindraFramesMid, 0},
                          {199, kRomMindraFramesMid, 135}, {200, kRomMindraFramesHigh, 0},
                          {254, kRomMindraFramesHigh, 54}, {255, kRomMindraFramesHigh, 255}};
    uint8_t* m = mindra();
    for (const Pose& p : poses) {
        Mindra_SetPose(m, p.pose);
        EXPECT_EQ(u32(m + kObjFrameTable), p.table) << p.pose;
        EXPECT_EQ(u8(m + kObjFrame), p.frame) << p.pose;
    }
    const std::pair<int16_t, uint8_t> air[] = {{-867, 17}, {-866, 18}, {429, 18}, {430, 20}};
    for (const auto& [speed, pose] : air) {
        et::set16(m + kObjSpeedY, static_cast<uint16_t>(speed));
        Mindra_AirPose(m);
        EXPECT_EQ(u8(m + kObjFrame), pose) << speed;
    }
}

// Kinds 13 to 15 set the strength and reach only the victims her effects
// mark (kind flags bit 8); every hit passed on carries the strength +112.
TEST_F(Mindra, AttackKindsForTheEffects) {
    install();
    struct Case {
        uint8_t kind;
        bool marked;
        uint8_t strength;
        bool passed;
    };
    const Case cases[] = {{9, false, 0x33, true},  {12, false, 0x33, true}, {13, false, 2, false}, {14, false, 2, false},
                          {15, false, 4, false},   {13, true, 2, true},     {15, true, 4, true},   {16, false, 0x33, true}};
    constexpr uint32_t kVictim = 0xFF9800;
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        uint8_t* m = mindra();
        et::set8(m + kObjAttackB, 0x33);
        et::set16(kVictim + kObjKind, c.marked ? 0x0100 : 0xFEFF);
        fx.clear();
        Mindra_AttackHit(m, zn::host(kVictim), c.kind, 7, 30, 40);
        EXPECT_EQ(u8(m + kObjAttackB), c.strength);
        const auto calls = fx.calls_to(kParentHit);
        ASSERT_EQ(calls.size(), c.passed ? 1u : 0u);
        if (c.passed) {
            EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zn::addr(m), kVictim, c.kind, c.strength, 30, 40}));
        }
    }
    uint8_t* m = mindra();
    fx.clear();
    Mindra_FrameExtras(m);
    EXPECT_EQ(fx.calls_to(kParentExtras).size(), 1u);
    EXPECT_EQ(Mindra_EnterSlot222(m), 0);
    EXPECT_EQ(u32(m + kObjStateRoutine), ctl::slot_fx(kSlotGroundA));
    EXPECT_EQ(fx.calls_to(ctl::slot_fx(kSlotGroundA)).size(), 1u);
}

// A second B during the first slash: the second slash waits for the
// 24-frame count (pressed on frame 3, it comes on frame 25), comes at once
// when the count holds -1, and never once the first slash has ended.
TEST_F(Mindra, SlashComboTiming) {
    install();
    script(kRomMindraSlashAnim, 40);
    uint8_t* m = mindra();
    zt::set_pads(1, {.held = kPadB, .latch = kPadB});
    sounds->take();
    Mindra_SlashStart(m);
    EXPECT_EQ(sounds->take(), "stop 146, play 146");
    EXPECT_EQ(zt::pads_of(1).latch, 0);
    EXPECT_EQ(u32(m + kObjStateRoutine), Mindra_SlashWindow_addr);
    int second = 0;
    for (int frame = 1; frame <= 40 && !second; ++frame) {
        zt::set_pads(1, {.held = kPadB, .latch = static_cast<uint16_t>(frame == 3 ? kPadB : 0)});
        Player_Frame(m);
        if (u32(m + kObjScript) == kRomMindraSlashTwoAnim) second = frame;
        if (frame == 3) {
            EXPECT_EQ(u16(m + kObjStateDelay), 21);
        }
    }
    EXPECT_EQ(second, 25);
    EXPECT_EQ(u32(m + kObjStateRoutine), kEndActionCrouch);
    EXPECT_EQ(u16(m + kObjStateDelay), 255);
    EXPECT_EQ(u16(m + kObjCountdown), 0);

    // The count holding -1: at once, turned by the side held.
    m = mindra();
    Mindra_SlashStart(m);
    et::set16(m + kObjCountdown, 0xFFFF);
    zt::set_pads(1, {.held = kPadLeft, .latch = kPadB});
    sounds->take();
    EXPECT_EQ(Mindra_SlashWindow(m), 0);
    EXPECT_EQ(sounds->take(), "stop 146, play 146");
    EXPECT_EQ(u32(m + kObjScript), kRomMindraSlashTwoAnim);
    EXPECT_TRUE(u8(m + kObjSpriteFlags) & kSpriteFacingLeft);

    // The first slash over: the shared end, B left latched.
    m = mindra();
    Mindra_SlashStart(m);
    et::set32(m + kObjScript, 0);
    zt::set_pads(1, {.latch = kPadB});
    EXPECT_EQ(Mindra_SlashWindow(m), 0);
    EXPECT_EQ(u32(m + kObjStateRoutine), kEndActionCrouch);
    EXPECT_EQ(zt::pads_of(1).latch, kPadB);
}

// Her wall moves: the grab always sounds, poses 200 and waits 8 frames
// before a kick; held B slashes again whenever the slash has ended.
TEST_F(Mindra, WallGrabAndRepeatedWallSlash) {
    install();
    constexpr uint32_t kWall = 0xFF9400;
    et::set16(kWall + kSegX1, 150);
    et::set16(kWall + kSegX2, 90);
    struct Case {
        uint16_t climb;
        uint32_t state;
        uint16_t wait;
        int32_t x;
    };
    const Case cases[] = {{kClimbWallLeft, Mindra_WallHang_addr, 0, 98},
                          {kClimbWallRight | kClimbByC, Mindra_WallKick_addr, 8, 142},
                          {0, kReady, 5, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.climb);
        uint8_t* m = mindra(1, true);
        et::set32(m + kClimberSeg, kWall);
        et::set16(m + kClimberWord, c.climb);
        et::set16(m + kObjStateDelay, 5);
        zt::set_pads(1, {.latch = kPadB});
        sounds->take();
        Mindra_WallGrab(m);
        EXPECT_EQ(sounds->take(), "stop 129, play 129");
        EXPECT_EQ(zt::pads_of(1).latch, 0);
        EXPECT_EQ(u32(m + kObjStateRoutine), c.state);
        EXPECT_EQ(u16(m + kObjStateDelay), c.wait);
        EXPECT_EQ(u32(m + kObjX), static_cast<uint32_t>(c.x << 8));
        if (c.climb) {
            EXPECT_EQ(u32(m + kObjFrameTable), kRomMindraFramesHigh);
        }
    }

    uint8_t* m = mindra(1, true);
    et::set32(m + kObjStateRoutine, Mindra_WallHang_addr);
    et::set16(m + kClimberWord, kClimbWallRight);
    et::set8(m + kObjSpriteFlags, kSpriteFacingLeft);
    zt::set_pads(1, {.held = kPadB, .latch = kPadB});
    sounds->take();
    int slashes = 0;
    for (int frame = 0; frame < 20; ++frame) {
        Player_Frame(m);
        if (sounds->take() == "stop 146, play 146") ++slashes;
    }
    // Frames 0, 4, 8, 12 and 16: the frame the 4-frame slash ends runs the hang again.
    EXPECT_EQ(slashes, 5);
    EXPECT_EQ(zt::pads_of(1).latch, kPadB);
    EXPECT_EQ(u8(m + kObjAttackB), 0x14);
    EXPECT_EQ(u8(m + kObjAttackA), kMindraKindLeft);
    // Let go: the hang animation; C: off the wall in pose 17.
    zt::set_pads(1, {});
    et::set16(m + kObjStateDelay, 0);
    Mindra_WallHang(m);
    EXPECT_EQ(u32(m + kObjScript), kRomMindraHangAnim);
    zt::set_pads(1, {.held = kPadC, .pressed = kPadC});
    Mindra_WallHang(m);
    EXPECT_EQ(u32(m + kObjStateRoutine), kReady);
    EXPECT_EQ(u8(m + kObjFrame), kMindraPoseRise);
    EXPECT_EQ(s16(m + kObjSpeedY), -2100);
}

// The slide out of the crouch: 1888 each way braking by 59, stopped dead
// at 48, braked by a sixteenth once C is let go; B asks for the kick,
// which waits for the slide's count and comes once.
TEST_F(Mindra, SlideBrakesStopsAndKicksOnce) {
    install();
    for (const bool right : {true, false}) {
        uint8_t* m = mindra();
        et::set32(m + kObjStateRoutine, Mindra_Crouch_addr);
        et::set32(m + kPlayerFlags, kMFlagKickAsked);
        et::set16(m + kPlayerCount166, 30);
        zt::set_pads(1, {.held = static_cast<uint16_t>(kPadDown | kPadC | (right ? kPadRight : kPadLeft)), .latch = kPadC});
        Mindra_Crouch(m);
        EXPECT_EQ(u32(m + kObjStateRoutine), Mindra_Slide_addr);
        EXPECT_EQ(s16(m + kObjSpeedX), right ? 1888 : -1888);
        EXPECT_EQ(s16(m + kObjAccelX), right ? -59 : 59);
        EXPECT_EQ(s16(m + kObjMaxSpeedX), 1888);
        EXPECT_EQ(s16(m + kObjCountdown), 18);
        EXPECT_EQ(u32(m + kObjScript), kRomMindraSlideAnim);
        EXPECT_EQ(u32(m + kPlayerFlags), kPFlagLowAttack);
        EXPECT_EQ((u8(m + kObjSpriteFlags) & kSpriteFacingLeft) != 0, !right);
    }

    struct Brake {
        bool left;
        int16_t speed;
        bool released;
        int16_t speed_after, accel_after;
    };
    const Brake brakes[] = {{false, 48, false, 0, 0},     {false, 49, false, 49, -59},  {true, -48, false, 0, 0},
                            {true, -49, false, -49, -59}, {false, 1000, true, 1000, -62}, {true, -1000, true, -1000, 63},
                            {false, 40, true, 0, 0}};
    for (const Brake& b : brakes) {
        SCOPED_TRACE(b.speed);
        uint8_t* m = mindra();
        et::set32(m + kObjScript, kRomMindraSlideAnim);
        et::set8(m + kObjSpriteFlags, b.left ? kSpriteFacingLeft : 0);
        et::set16(m + kObjSpeedX, static_cast<uint16_t>(b.speed));
        et::set16(m + kObjAccelX, static_cast<uint16_t>(-59));
        zt::set_pads(1, {.held = kPadDown, .released = static_cast<uint16_t>(b.released ? kPadC : 0)});
        Mindra_Slide(m);
        EXPECT_EQ(s16(m + kObjSpeedX), b.speed_after);
        EXPECT_EQ(s16(m + kObjAccelX), b.accel_after);
    }

    // The kick: asked for at frame 2, it comes when the count (18) is out.
    uint8_t* m = mindra();
    script(kRomMindraSlideAnim, 60);
    zt::set_pads(1, {.held = kPadDown | kPadRight | kPadC, .latch = kPadC});
    Mindra_Crouch(m);
    sounds->take();
    int kicks = 0, first = 0;
    for (int frame = 1; frame <= 21; ++frame) {
        zt::set_pads(1, {.held = kPadDown, .latch = static_cast<uint16_t>(frame == 2 || frame == 20 ? kPadB : 0)});
        Player_Frame(m);
        if (sounds->take() == "stop 146, play 146") {
            ++kicks;
            if (!first) first = frame;
        }
    }
    EXPECT_EQ(kicks, 1);
    EXPECT_EQ(first, 18);
    EXPECT_EQ(u8(m + kObjAttackA), kMindraKindRight);
    EXPECT_EQ(u32(m + kObjScript), entry_script(m, kParAnimLow));
    EXPECT_EQ(s16(m + kObjCountdown), 10000 - 3);
    EXPECT_EQ(u32(m + kObjStateRoutine), Mindra_Slide_addr);

    // The slide's end: crouching again; in the air: the crouch hands over.
    for (const bool air : {false, true}) {
        m = mindra(1, air);
        et::set32(m + kObjStateRoutine, Mindra_Slide_addr);
        et::set16(m + kObjSpeedX, 500);
        zt::set_pads(1, {.held = kPadDown, .latch = kPadC});
        fx.clear();
        EXPECT_EQ(Mindra_Slide(m), 0);
        EXPECT_EQ(zt::pads_of(1).latch, 0);
        EXPECT_EQ(u32(m + kObjStateRoutine), air ? kReady : Mindra_Crouch_addr);
        EXPECT_EQ(s16(m + kObjSpeedX), air ? 500 : 0);
    }
}

// Health 1792 gives the normal strikes and dash, 1793 the strong ones.
TEST_F(Mindra, StrikesAndDashByHealth) {
    install();
    for (const int16_t health : {int16_t{0x700}, int16_t{0x701}}) {
        SCOPED_TRACE(health);
        const bool strong = health == 0x701;
        const uint8_t kind = strong ? 15 : 13;
        uint8_t* m = mindra();
        et::set16(m + kObjHealth, static_cast<uint16_t>(health));
        zt::set_pads(1, {.latch = kPadA | kPadB});
        Mindra_StrikeOne(m);
        EXPECT_EQ(u8(m + kObjAttackA), kind);
        EXPECT_EQ(u32(m + kObjScript), strong ? kRomMindraStrikeOneStrongAnim : kRomMindraStrikeOneAnim);
        EXPECT_EQ(u32(m + kObjStateRoutine), kEndAction);
        EXPECT_EQ(u16(m + kObjStateDelay), 255);
        EXPECT_EQ(zt::pads_of(1).latch, kPadB);
        Mindra_StrikeTwo(m);
        EXPECT_EQ(u32(m + kObjScript), strong ? kRomMindraStrikeTwoStrongAnim : kRomMindraStrikeTwoAnim);
        EXPECT_EQ(u32(m + kObjStateRoutine), kEndActionCrouch);

        m = mindra(1, true);
        et::set16(m + kObjHealth, static_cast<uint16_t>(health));
        et::set16(m + kObjAccelX, 0x20);
        zt::set_pads(1, {.held = kPadLeft, .latch = kPadA});
        Mindra_AirDashStart(m);
        EXPECT_EQ(u8(m + kObjAttackA), kind);
        EXPECT_EQ(u32(m + kObjScript), strong ? kRomMindraDashStrongAnim : kRomMindraDashAnim);
        EXPECT_EQ(s16(m + kObjSpeedX), -1800);
        EXPECT_EQ(s16(m + kObjMaxSpeedX), 1800);
        EXPECT_EQ(s16(m + kObjAccelX), 0);
        EXPECT_TRUE(u8(m + kObjSpriteFlags) & kSpriteFacingLeft);
        EXPECT_EQ(u32(m + kObjStateRoutine), Mindra_AirDash_addr);
        Mindra_AirDash(m);
        EXPECT_EQ(u32(m + kObjStateRoutine), Mindra_AirDash_addr);
        et::set16(m + kObjStateWord, 0x8000);  // landed
        fx.clear();
        EXPECT_EQ(Mindra_AirDash(m), 0);
        EXPECT_EQ(zt::pads_of(1).latch, 0);
        EXPECT_EQ(fx.calls_to(kReady).size(), 1u);
    }
    // Without a side held the dash keeps the speeds.
    uint8_t* m = mindra(1, true);
    et::set16(m + kObjSpeedX, 300);
    zt::set_pads(1, {});
    Mindra_AirDashStart(m);
    EXPECT_EQ(s16(m + kObjSpeedX), 300);
}

}  // namespace
}  // namespace bkf
