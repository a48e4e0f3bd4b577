// The shared movement states: walking and stopping with both sides held,
// a blocked walk, the look-up and look-down counts, the jump's heavy
// gravity, the air brake, the second jump's bounds, the slow fall, the
// drop through a floor, the landing and the idle animation.
#include "extensions/players34.h"
#include "game/players/player_routines.h"
#include "runner/options/options.h"
#include "tests/players/control_fixture.h"

namespace ctl {
namespace {

class Movement : public ControlTest {
protected:
    void TearDown() override { opt_select_idles = 0; }
    uint8_t* runner(bool air = false) {
        uint8_t* p = player(1, air);
        et::set16(p + kObjKind, kKindNoMapCollision);
        return p;
    }
    static bool faces_left(const uint8_t* p) { return u8(p + kObjSpriteFlags) & kSpriteFacingLeft; }
};

// Both sides held: the walk drives left, Player_Stop and the re-latching
// prefer Right.  A blocked walk clears the facing side's latch.
TEST_F(Movement, WalkAndStop) {
    install();
    uint8_t* p = runner();
    zt::set_pads(1, {.held = kPadRight, .latch = kPadRight | kPadLeft});
    Player_WalkStart(p);
    EXPECT_EQ(zt::pads_of(1).latch, 0);
    EXPECT_EQ(state(p), Player_StateWalk_addr);
    EXPECT_EQ(s16(p + kObjAccelX), 0x30);
    EXPECT_EQ(s16(p + kObjMaxSpeedX), 0x200);
    zt::set_pads(1, {.held = kPadRight | kPadLeft});
    Player_StateWalk(p);
    EXPECT_EQ(s16(p + kObjAccelX), -0x30);
    EXPECT_EQ(u32(p + kObjScript), anim_at(kParAnimStand));  // slow: the standing animation
    et::set16(p + kObjSpeedX, static_cast<uint16_t>(-0x80));
    Player_StateWalk(p);
    EXPECT_EQ(u32(p + kObjScript), anim_at(kParAnimWalk));  // from +32 on
    EXPECT_TRUE(faces_left(p));                               // by the speed
    et::set16(p + kObjSpeedX, static_cast<uint16_t>(-0x7F));
    Player_StateWalk(p);
    EXPECT_EQ(u32(p + kObjScript), anim_at(kParAnimStand));

    Player_Stop(p);
    EXPECT_EQ(zt::pads_of(1).latch, kPadRight);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    zt::set_pads(1, {.latch = kPadB});
    Player_Stop(p);
    EXPECT_EQ(state(p), Player_StateStand_addr);
    EXPECT_EQ(zt::pads_of(1).latch, 0);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);

    // Blocked (a wall) or held back by a partner's leash.
    for (bool leash : {false, true}) {
        SCOPED_TRACE(leash);
        p = runner();
        uint8_t* partner = player(2);
        if (!leash) {
            et::set16(partner + kObjStateWord, 0xC000);
            zn::or16(p + kObjStateWord, kStateBlocked);
        }
        et::set32(p + kPlayerFlags, 1u << 14);
        et::set8(p + kObjSpriteFlags, kSpriteFacingLeft);
        et::set32(p + kObjStateRoutine, Player_StateWalk_addr);
        zt::set_pads(1, {.held = kPadLeft, .latch = kPadLeft | kPadRight});
        Player_StateWalk(p);
        EXPECT_EQ(zt::pads_of(1).latch, kPadRight);
        EXPECT_EQ(state(p), slot_fx(kClassReady));
    }
}

// Up held while standing looks up when the count from 50 is down to 2 (the
// first frame sets the count, 48 more run it down); bit 22 makes it start
// again.
TEST_F(Movement, LookUpCount) {
    install();
    for (bool again : {false, true}) {
        SCOPED_TRACE(again);
        uint8_t* p = runner();
        et::set32(p + kPlayerFlags, kPFlagLanded | (again ? kPFlagLookUpAgain : 0));
        zt::set_pads(1, {.held = kPadUp});
        Player_Stop(p);
        int frames = 0;
        while (state(p) == Player_StateStand_addr && frames < 200) {
            Player_Frame(p);
            ++frames;
        }
        EXPECT_EQ(frames, again ? 200 : 49);
        EXPECT_EQ(state(p), again ? Player_StateStand_addr : Player_LookUp_addr);
    }
}

// The crouch pans the camera down after 60 frames, unless the crouch came
// from a low attack (bit 21) or the player rides a carrier.
TEST_F(Movement, CrouchPansDown) {
    install();
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        uint8_t* p = runner();
        if (variant == 1) et::set32(p + kPlayerFlags, kPFlagLowAttack);
        zt::set_pads(1, {.held = kPadDown | kPadLeft});
        Player_Crouch(p);
        EXPECT_TRUE(faces_left(p));
        EXPECT_EQ(u32(p + kObjScript), anim_at(kParAnimCrouch));
        fx.clear();
        int frames = 0;
        while (state(p) == Player_StateCrouch_addr && frames < 100) {
            Player_Frame(p);
            ++frames;
        }
        EXPECT_EQ(frames, variant == 0 ? 60 : 100);
        EXPECT_EQ(fx.calls_to(camera->routine(kCamClassLookDown)).size(), variant == 0 ? 1u : 0u);
        if (variant == 0) {
            EXPECT_EQ(state(p), Player_StateLookDown_addr);
            EXPECT_NE(u32(p + kPlayerFlags) & kPFlagLook, 0u);
        }
    }
    // A carrier (+58) keeps the camera still too.
    {
        uint8_t* p = runner();
        zt::set_pads(1, {.held = kPadDown});
        Player_Crouch(p);
        et::set8(p + kObjParent, 3);
        et::set16(p + kPlayerCount166, 0);
        fx.clear();
        Player_StateCrouch(p);
        EXPECT_TRUE(fx.calls_to(camera->routine(kCamClassLookDown)).empty());
        EXPECT_EQ(state(p), Player_StateCrouch_addr);
    }
    // Letting go of Down stands up, clearing the side latches and bit 21.
    uint8_t* p = runner();
    et::set32(p + kPlayerFlags, kPFlagLowAttack);
    zt::set_pads(1, {.latch = kPadLeft});
    Player_Crouch(p);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    EXPECT_EQ(zt::pads_of(1).latch, 0);
    EXPECT_EQ(u32(p + kPlayerFlags), 0u);
}

// Air control: the heavy gravity from -900 with C up; the brake of 64
// (128 with the two-player step) down to 256.
TEST_F(Movement, AirStep) {
    install();
    struct Case {
        int16_t speed_y;
        uint16_t held;
        int16_t gravity;
    };
    for (const Case& c : {Case{-900, 0, kHeavyGravity}, Case{-899, 0, kGravity}, Case{-900, kPadC, kGravity}}) {
        uint8_t* p = runner(true);
        et::set16(p + kObjSpeedY, static_cast<uint16_t>(c.speed_y));
        zt::set_pads(1, {.held = c.held});
        fx.clear();
        Player_AirStep(p);
        EXPECT_EQ(s16(p + kObjAccelY), c.gravity) << c.speed_y << " " << c.held;
        EXPECT_EQ(fx.calls_to(slot_fx(kSlotAirPose)).size(), 1u);
    }
    struct Brake {
        bool left;
        int16_t speed;
        uint8_t two_step;
        int16_t after;
    };
    for (const Brake& b : {Brake{false, 0x200, 0, 0x1C0}, Brake{false, 0x200, 1, 0x180}, Brake{false, 0x100, 0, 0},
                           Brake{true, -0x101, 0, -0xC1}, Brake{true, 0x200, 0, 0}}) {
        uint8_t* p = runner(true);
        et::set8(p + kObjSpriteFlags, b.left ? kSpriteFacingLeft : 0);
        et::set16(p + kObjSpeedX, static_cast<uint16_t>(b.speed));
        et::set16(p + kObjAccelX, 7);
        et::set8(g_TwoPlayerStep, b.two_step);
        zt::set_pads(1, {});
        Player_AirStep(p);
        EXPECT_EQ(s16(p + kObjSpeedX), b.after) << b.speed;
        EXPECT_EQ(s16(p + kObjAccelX), 0);
    }
    // A side held drives and faces that side.
    uint8_t* p = runner(true);
    zt::set_pads(1, {.held = kPadLeft});
    Player_AirStep(p);
    EXPECT_EQ(s16(p + kObjAccelX), -0x20);
    EXPECT_TRUE(faces_left(p));
}

// The second jump: strictly between +78 and +80, once until the landing.
TEST_F(Movement, SecondJump) {
    install();
    for (const auto& [speed, ok] : {std::pair<int16_t, bool>{-0x400, false}, {-0x3FF, true}, {0xFF, true},
                                     {0x100, false}}) {
        uint8_t* p = runner(true);
        et::set16(p + kObjSpeedY, static_cast<uint16_t>(speed));
        EXPECT_EQ(Player_CanDoubleJump(p), ok ? 1 : 0) << speed;
    }
    uint8_t* p = runner(true);
    et::set16(p + kObjSpeedY, 0);
    zt::set_pads(1, {.held = kPadC, .latch = kPadC});
    sounds->take();
    Player_DoubleJump(p);
    EXPECT_EQ(s16(p + kObjSpeedY), -0x300);
    EXPECT_EQ(zt::pads_of(1).latch, 0);
    EXPECT_EQ(sounds->take(), "stop 35, play 35");
    EXPECT_EQ(state(p), Player_StateDoubleJump_addr);
    // A side let go: the drift speed with the sign of the motion.
    et::set16(p + kObjSpeedX, static_cast<uint16_t>(-5));
    zt::set_pads(1, {.released = kPadLeft});
    Player_StateDoubleJump(p);
    EXPECT_EQ(s16(p + kObjSpeedX), -0x80);
    EXPECT_EQ(state(p), Player_StateDoubleJump_addr);
    // B latched ends it: the second jump is used.
    zt::set_pads(1, {.latch = kPadB});
    Player_StateDoubleJump(p);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    et::set16(p + kObjSpeedY, 0);
    EXPECT_EQ(Player_CanDoubleJump(p), 0);
    et::set16(p + kObjStateWord, 0x8000);
    Player_Land(p);
    EXPECT_EQ(Player_CanDoubleJump(p), 1);
}

// The slow fall never turns the player: the back-drift animation shows;
// letting go brakes with an acceleration growing by 64 a frame.
TEST_F(Movement, FloatFall) {
    install();
    uint8_t* p = runner(true);
    et::set16(g_FloatFallSpeed, 0x80);
    zt::set_pads(1, {.held = kPadLeft});
    Player_EnterFloatFall(p);
    EXPECT_EQ(s16(p + kObjMaxSpeedY), 0x80);
    EXPECT_EQ(state(p), Player_StateFloatFall_addr);
    EXPECT_EQ(u32(p + kObjScript), anim_at(kParAnimFloatBack));
    EXPECT_FALSE(faces_left(p));
    EXPECT_EQ(s16(p + kObjAccelX), -0x20);
    et::set16(p + kObjSpeedX, 0x300);
    zt::set_pads(1, {});
    for (int16_t accel : {-0x60, -0xA0, -0xE0}) {  // from the drive's -0x20
        Player_StateFloatFall(p);
        EXPECT_EQ(s16(p + kObjAccelX), accel);
    }
    et::set16(p + kObjSpeedX, 0x100);
    Player_StateFloatFall(p);
    EXPECT_EQ(s16(p + kObjAccelX), 0);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);
    et::set16(p + kObjStateWord, 0x8000);
    Player_StateFloatFall(p);
    EXPECT_EQ(u16(g_FloatFallSpeed), 0u);
    EXPECT_EQ(s16(p + kObjMaxSpeedY), 0x700);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
}

// Dropping through: 37 pixels lower and one layer down, nothing from layer 0.
TEST_F(Movement, DropThrough) {
    install();
    for (uint8_t layer : {0, 2}) {
        uint8_t* p = runner();
        et::set8(p + kObjLayer, layer);
        const uint32_t y = u32(p + kObjY);
        sounds->take();
        fx.clear();
        Player_DropThrough(p);
        EXPECT_EQ(u8(p + kObjLayer), layer ? layer - 1u : 0u);
        EXPECT_EQ(u32(p + kObjY), layer ? y + 9472 : y);
        EXPECT_NE(u16(p + kObjStateWord) & kStateAirborne, 0u);
        EXPECT_EQ(fx.calls_to(slot_fx(kClassFrame)).back().args[1], 8u);
        EXPECT_EQ(sounds->take(), "stop 33, play 33");
        EXPECT_EQ(u8(g_CamModeSwitched), 1u);
    }
}

// The landing: the soft sound while +28 + 592 is at most -(jump speed),
// else the hard one (none for 255); both sides latched when one is held;
// 1 when slow enough to stop.
TEST_F(Movement, Land) {
    install();
    struct Case {
        int16_t landing, speed_x;
        uint8_t hard;
        uint16_t held;
        const char* sound;
        uint8_t stops;
    };
    const Case cases[] = {{944, 0xFF, 34, 0, "stop 31, play 31", 1},
                          {945, -0x100, 34, kPadLeft, "stop 34, play 34", 0},
                          {945, -0xFF, 255, kPadRight, "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.landing);
        et::rom_put(zt::kKitParams + kParHardLandSound, {c.hard});
        uint8_t* p = runner();
        et::set32(p + kPlayerFlags, 0x80000E);
        et::set16(p + kObjLastSpeedY, static_cast<uint16_t>(c.landing));
        et::set16(p + kObjSpeedX, static_cast<uint16_t>(c.speed_x));
        et::set16(g_FloatFallSpeed, 5);
        zt::set_pads(1, {.held = c.held});
        sounds->take();
        EXPECT_EQ(Player_Land(p), c.stops);
        EXPECT_EQ(sounds->take(), c.sound);
        EXPECT_EQ(u32(p + kPlayerFlags), kPFlagLanded | kPFlagJumped);
        EXPECT_EQ(zt::pads_of(1).latch, c.held ? kPadLeft | kPadRight : 0);
        EXPECT_EQ(u16(g_FloatFallSpeed), 0u);
    }
}

// The idle animation: by the character's chance word, or, with the option
// select_idles and Tessan's record, from Rand_Next() 3,798 on.  (The
// synthetic cartridge's random tables are zero, so Rand_Next answers the
// word two draws back.)
TEST_F(Movement, IdleChance) {
    install();
    zt::PlayerParams tessan;
    tessan.word(kParIdleChance, 4000);
    tessan.word(kParAnimStand, 0x100).word(kParAnimIdle, 0x120).place(kRomTessanParams);
    for (uint32_t entry : {66u, 68u})
        zt::AnimScript{.flags = 2, .step = 4, .entries = {zt::AnimEntry::frame(1)}}.place(kRomTessanParams + 0x100 +
                                                                                         (entry - 66) * 16);
    struct Case {
        bool select, is_tessan;
        uint16_t rand;
        bool idle;
    };
    const Case cases[] = {{false, false, 4000, false}, {false, false, 4001, true}, {true, false, 3900, false},
                          {false, true, 3900, false},  {true, true, 3797, false},  {true, true, 3798, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.select << c.is_tessan << " " << c.rand);
        opt_select_idles = c.select;
        uint8_t* p = runner();
        if (c.is_tessan) et::set32(p + kPlayerParams, kRomTessanParams);
        et::set16(g_RandPrev2, c.rand);
        zt::set_pads(1, {});
        Player_StateStand(p);
        if (c.is_tessan)
            EXPECT_EQ(u32(p + kObjScript), kRomTessanParams + (c.idle ? 0x120u : 0x100u));
        else
            EXPECT_EQ(u32(p + kObjScript), anim_at(c.idle ? kParAnimIdle : kParAnimStand));
        EXPECT_EQ(state(p), Player_StateStand_addr);
    }
}

}  // namespace
}  // namespace ctl
