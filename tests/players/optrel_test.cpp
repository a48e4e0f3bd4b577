// Optrel: the create, the static air pose, the standing, crouching and air
// aims with the beams they fire and how the beam states end, the hit and
// the fall behind that end a beam, and the air dash.
#include "game/engine/frame_routines.h"
#include "tests/players/optrel_beam_fixture.h"

namespace obt {
namespace {

class Optrel : public BeamTest {
protected:
    uint32_t shown_frames() const { return static_cast<uint32_t>(fx.calls_to(slot_fx(kClassFrame)).size()); }
    uint32_t last_shown() const { return fx.calls_to(slot_fx(kClassFrame)).back().args[1] & 0xFF; }
};

TEST_F(Optrel, CreateForEitherPlayer) {
    et::set16(g_P1VramTile, 0x100);
    et::set16(g_P2VramTile, 0x180);
    for (int n : {1, 2}) {
        et::set8(g_P1HasMeter, 0);
        et::set8(g_P2HasMeter, 0);
        uint8_t* p = zt::place_player(n, {.object = {.cls = kRomOptrelClass}, .flags = kPFlagNoMeter});
        for (uint32_t i = 188; i < 226; ++i) et::set8(p + i, 0x5A);
        Optrel_Create(p, 0x1000, 0x2000, 0);
        EXPECT_EQ(u8(g_P1HasMeter), n == 1 ? 1u : 0u);
        EXPECT_EQ(u8(g_P2HasMeter), n == 1 ? 0u : 1u);
        EXPECT_EQ(u16(p + kObjTile), n == 1 ? 0x100u : 0x180u);
        EXPECT_EQ(u32(p + kObjFrameTable), kRomOptrelFrames);
        EXPECT_EQ(u32(p + kPlayerParams), kRomOptrelParams);
        EXPECT_EQ(u32(p + kObjHealthRoutine), 0x4F22u);
        EXPECT_EQ(state(p), slot_fx(kClassReady));
        EXPECT_EQ(s16(p + kObjAccelY), kGravity);
        EXPECT_EQ(s16(p + kObjMaxSpeedY), 0x700);
        for (uint32_t i = 188; i < 226; ++i) {
            const uint32_t want = i == kBeamLoadedFrame ? 255 : i == kBeamTile || i == kBeamTile + 1 ? 0xFF : 0;
            EXPECT_EQ(u8(p + i), want) << "+" << i;
        }
    }
}

// A fixed frame by the y speed, whatever animation runs.
TEST_F(Optrel, AirPoseBySpeed) {
    const std::pair<int16_t, uint8_t> cases[] = {{-511, 15}, {-510, 16}, {339, 16}, {340, 17},
                                                 {511, 17},  {512, 18},  {767, 18}, {768, 19}};
    uint8_t* p = optrel(true);
    et::set32(p + kObjScript, kRomOptrelAirUp);
    for (const auto& [vy, frame] : cases) {
        et::set16(p + kObjSpeedY, static_cast<uint16_t>(vy));
        Optrel_AirPose(p);
        EXPECT_EQ(last_shown(), frame) << vy;
    }
}

// A's release fires the beam of the directions held; Down fires its set
// flipped.
TEST_F(Optrel, StandingAimFires) {
    const struct {
        uint16_t held;
        uint32_t set, animation;
        bool flip;
    } cases[] = {{0, kRomBeamLevel, kRomOptrelFireLevel, false},
                 {kPadUp, kRomBeamUp, kRomOptrelFireUp, false},
                 {kPadUp | kPadRight, kRomBeamUpSide, kRomOptrelFireUpSide, false},
                 {kPadDown, kRomBeamDown, kRomOptrelFireDown, true}};
    for (const auto& c : cases) {
        BeamShape{.list1 = {{0, 0, 0, 0, 0}}}.place(shape(3));
        put_beam_set(c.set, shape(3), shape(3), shape(3));
        uint8_t* p = optrel();
        zt::set_pads(1, {.held = c.held});
        Optrel_AttackAimA(p);
        EXPECT_EQ(u32(p + kBeamShape), shape(3)) << c.held;
        EXPECT_EQ((u8(p + kBeamFlags) & kBeamFlagFlip) != 0, c.flip) << c.held;
        EXPECT_EQ(u32(p + kObjScript), c.animation) << c.held;
        EXPECT_EQ(state(p), Optrel_StateBeamGround_addr) << c.held;
        put_beam_set(c.set, shape(0), shape(1), shape(2));
    }
    // C jumps instead.
    uint8_t* p = optrel();
    zt::set_pads(1, {.held = kPadA | kPadC, .pressed = kPadC, .latch = kPadA | kPadC});
    Optrel_AttackAimB(p);
    EXPECT_EQ(fx.calls_to(slot_fx(kSlotJump)).size(), 1u);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    EXPECT_FALSE(has_beam(p));
}

// While A is held the hold frame follows the aim: shown at most once every
// five frames, and not again while it shows.
TEST_F(Optrel, AimFrameOnceInFiveFrames) {
    uint8_t* p = optrel();
    zt::set_pads(1, {.held = kPadA | kPadUp, .latch = kPadA});
    Optrel_AttackAimA(p);
    EXPECT_EQ(shown_frames(), 1u);
    EXPECT_EQ(last_shown(), kOptrelHoldUp);
    zt::set_pads(1, {.held = kPadA | kPadDown, .latch = kPadA});
    std::vector<uint32_t> shown;
    for (int frame = 0; frame < 6; ++frame) {
        Player_Frame(p);
        shown.push_back(shown_frames());
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(last_shown(), kOptrelHoldDown);
    // The frame already showing is not shown again, whatever the hold-off.
    et::set8(p + kObjFrame, kOptrelHoldDown);
    et::set16(p + kPlayerCount168, 0);
    Optrel_StateAim(p);
    EXPECT_EQ(shown_frames(), 2u);
    EXPECT_EQ(s16(p + kPlayerCount168), 0);
}

// A ground beam lasts 14 frames, then the attack's end takes over; the
// crouching and heavy-landing beams end in the low attack's end.
TEST_F(Optrel, GroundBeamsEnd) {
    uint8_t* p = optrel();
    zt::set_pads(1, {});
    Optrel_AttackAimA(p);
    int frames = 0;
    while (state(p) == Optrel_StateBeamGround_addr && frames < 30) {
        EXPECT_TRUE(has_beam(p));
        Player_Frame(p);
        ++frames;
    }
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(state(p), 0x4ECAu);
    EXPECT_FALSE(has_beam(p));
    EXPECT_EQ(u8(p + kObjAttackB), 2u);

    p = optrel();
    zt::set_pads(1, {.held = kPadA | kPadDown, .latch = kPadA});
    Optrel_AttackCrouchAim(p);
    EXPECT_EQ(u32(p + kObjScript), kRomOptrelCrouchAim);
    EXPECT_FALSE(has_beam(p));
    zt::set_pads(1, {});
    Optrel_StateCrouchAim(p);
    EXPECT_EQ(u32(p + kBeamShape), shape(0));
    EXPECT_EQ(u32(p + kObjScript), kRomOptrelFireCrouch);
    EXPECT_EQ(state(p), Optrel_StateBeamCrouch_addr);
    et::set16(p + kPlayerCount168, 0);
    Optrel_StateBeamCrouch(p);
    EXPECT_EQ(state(p), 0x4ED2u);

    p = optrel();
    et::set16(p + kObjCountdown, 10);
    Optrel_HeavyLanding(p);
    EXPECT_EQ(fx.calls_to(slot_fx(kSlotHeavyLanding)).size(), 1u);
    EXPECT_EQ(state(p), Optrel_StateLandingHold_addr);
    zt::set_pads(1, {.released = kPadA});
    Optrel_StateLandingHold(p);
    EXPECT_EQ(state(p), Optrel_StateBeamCrouch_addr);
    EXPECT_TRUE(has_beam(p));
}

// The air beam: braked like the air throw, fired by the directions held;
// landing during it clears the beam at once and enters the standing aim.
TEST_F(Optrel, AirBeam) {
    const struct {
        uint16_t held;
        uint32_t set, animation;
    } cases[] = {{kPadUp | kPadLeft, kRomBeamAirUpSide, kRomOptrelAirUpSide},
                 {kPadUp, kRomBeamAirUp, kRomOptrelAirUp},
                 {kPadDown | kPadRight, kRomBeamAirDownSide, kRomOptrelAirDownSide},
                 {kPadDown, kRomBeamAirDown, kRomOptrelAirDown},
                 {0, kRomBeamAirLevel, kRomOptrelAirLevel}};
    for (const auto& c : cases) {
        BeamShape{.list1 = {{0, 0, 0, 0, 0}}}.place(shape(3));
        put_beam_set(c.set, shape(3), shape(3), shape(3));
        uint8_t* p = optrel(true);
        et::set16(p + kObjSpeedY, static_cast<uint16_t>(-900));
        zt::set_pads(1, {.held = static_cast<uint16_t>(c.held | kPadA)});
        Optrel_AttackAirB(p);
        EXPECT_EQ(state(p), Optrel_StateAirCharge_addr);
        zt::set_pads(1, {.held = c.held});
        Optrel_StateAirCharge(p);
        EXPECT_EQ(s16(p + kObjSpeedY), -644);
        EXPECT_FALSE(has_beam(p));
        Optrel_StateAirBrake(p);
        EXPECT_EQ(u32(p + kBeamShape), shape(3)) << c.held;
        EXPECT_EQ(u32(p + kObjScript), c.animation) << c.held;
        EXPECT_EQ(state(p), Optrel_StateBeamAir_addr);
        put_beam_set(c.set, shape(0), shape(1), shape(2));
    }
    // Time up in the air: the ready state.
    uint8_t* p = optrel(true);
    zt::set_pads(1, {});
    Optrel_AirAimDirection(p);
    et::set16(p + kPlayerCount168, 0);
    Optrel_StateBeamAir(p);
    EXPECT_FALSE(has_beam(p));
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    // Landing with A held again: beam gone, standing aim.
    p = optrel(true);
    Optrel_AirAimDirection(p);
    et::set16(p + kObjStateWord, kStateInPlay);
    zt::set_pads(1, {.held = kPadA, .latch = kPadA});
    Optrel_StateBeamAir(p);
    EXPECT_FALSE(has_beam(p));
    EXPECT_EQ(u8(p + kBeamActive), 0u);
    EXPECT_EQ(state(p), Optrel_StateAim_addr);
}

// A hit ends a beam after the Player's own hurt routine has had the hit.
TEST_F(Optrel, HitClearsTheBeam) {
    uint8_t* p = optrel();
    zt::set_pads(1, {});
    Optrel_AttackAimA(p);
    ASSERT_TRUE(has_beam(p));
    uint8_t* attacker = zt::object_slot(3);
    Optrel_Hurt(p, attacker, 5, 2, 100, -1);
    const auto calls = fx.calls_to(kParentHurt);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[2], 5u);
    EXPECT_EQ(calls[0].args[3], 2u);
    EXPECT_EQ(calls[0].args[4], 100u);
    EXPECT_EQ(calls[0].args[5], 0xFFFFFFFFu);
    EXPECT_FALSE(has_beam(p));
    EXPECT_EQ(u8(p + kObjAttackB), 2u);

    // Without a beam nothing else changes.
    et::set8(p + kObjAttackB, 7);
    Optrel_Hurt(p, attacker, 5, 2, 100, -1);
    EXPECT_EQ(u8(p + kObjAttackB), 7u);
}

// An Optrel that falls behind loses its beam.
TEST_F(Optrel, FallingBehindClearsTheBeam) {
    uint8_t* p = optrel();
    zt::set_pads(1, {});
    Optrel_AttackAimA(p);
    ASSERT_TRUE(has_beam(p));
    Player_StateFellBehindStart(p);
    EXPECT_FALSE(has_beam(p));
    EXPECT_EQ(u8(p + kBeamActive), 0u);
    EXPECT_EQ(state(p), Player_StateFellBehind_addr);
}

// The air dash: 1,300 to the side held with the y speed stopped, the dash
// sound whatever its value, then the air attack state until the animation
// ends; on the ground too and as often as asked.
TEST_F(Optrel, AirDash) {
    et::rom_put(kRomOptrelParams + kParDashSound, {255});
    for (bool air : {true, false}) {
        uint8_t* p = optrel(air);
        et::set16(p + kObjSpeedY, 300);
        for (int time = 0; time < 2; ++time) {
            zt::set_pads(1, {.held = static_cast<uint16_t>(time == 0 ? kPadRight : kPadLeft)});
            sounds->take();
            Optrel_StartAirDash(p);
            EXPECT_EQ(sounds->take(), "stop 255, play 255");
            EXPECT_EQ(s16(p + kObjSpeedX), time == 0 ? 1300 : -1300);
            EXPECT_EQ(s16(p + kObjMaxSpeedX), 1300);
            EXPECT_EQ(s16(p + kObjSpeedY), 0);
            EXPECT_EQ((u8(p + kObjSpriteFlags) & kSpriteFacingLeft) != 0, time == 1);
            EXPECT_EQ(u32(p + kObjScript), kRomOptrelParams + kDashAnimOffset);
            EXPECT_EQ(state(p), 0x4E9Au);
            EXPECT_EQ(u16(p + kObjStateDelay), 255u);
        }
    }
    // Neither side held: the speeds stay.
    uint8_t* p = optrel(true);
    et::set16(p + kObjSpeedX, 77);
    et::set16(p + kObjSpeedY, 300);
    zt::set_pads(1, {});
    Optrel_StartAirDash(p);
    EXPECT_EQ(s16(p + kObjSpeedX), 77);
    EXPECT_EQ(s16(p + kObjSpeedY), 300);
    // The redirect takes the slot of B in the air.
    Optrel_AttackRedirect(p);
    EXPECT_EQ(state(p), slot_fx(kClassSlotB194));
}

}  // namespace
}  // namespace obt
