// Tessan: the frame setter over three tables, the air pose, the create, the
// standing, crouching and air aims with the timing of their throws, the
// heavy landing and the air dash once per jump.
#include "game/engine/frame_routines.h"
#include "tests/players/tessan_optrel_fixture.h"

namespace tof {
namespace {

class Tessan : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        // A throw table whose cards fly level and slowly from beside the
        // player, so that they stay on the map.
        for (uint32_t kind = 0; kind < 10; ++kind)
            et::rom_put_words(kRomTessanThrows + kThrowBytes * kind, {2, 2, 16, 0, 0, 1});
        install();
        open_frame();
    }
    uint8_t* tessan(bool air = false) { return character(1, kRomTessanClass, air); }
    static uint32_t cards_flying() {
        uint32_t n = 0;
        for (uint32_t i = 0; i < kCardCount; ++i) n += u8(g_TessanCards + kCardBytes * i + kCardKind) != kCardFree;
        return n;
    }
};

// Frames 0-99, 100-149 and from 150 come from three tables; 255 shows
// nothing in the table kept.  A new table drops the loaded frame; the
// tiles count as loaded only for the frame loaded last.
TEST_F(Tessan, SetFrameSpansThreeTables) {
    const struct {
        int16_t n;
        uint32_t table;
        uint8_t frame;
        bool loaded;
    } cases[] = {{99, kRomTessanFrames0, 99, true},     {98, kRomTessanFrames0, 98, false},
                 {100, kRomTessanFrames100, 0, false},  {149, kRomTessanFrames100, 49, false},
                 {150, kRomTessanFrames150, 0, false},  {255, kRomTessanFrames0, 255, false}};
    uint8_t* p = tessan();
    for (const auto& c : cases) {
        et::set32(p + kObjFrameTable, kRomTessanFrames0);
        et::set8(p + kObjLoadedFrame, 99);
        et::set8(p + kObjSpriteFlags, kSpriteTilesLoaded);
        et::set16(p + kObjStateWord, kStateInPlay);
        Tessan_SetFrame(p, c.n);
        EXPECT_EQ(u32(p + kObjFrameTable), c.table) << c.n;
        EXPECT_EQ(u8(p + kObjFrame), c.frame) << c.n;
        EXPECT_EQ((u8(p + kObjSpriteFlags) & kSpriteTilesLoaded) != 0, c.loaded) << c.n;
        EXPECT_EQ((u16(p + kObjStateWord) & kStateRedoBoxes) != 0, !c.loaded) << c.n;
        EXPECT_EQ(u8(p + kObjLoadedFrame), c.table == kRomTessanFrames0 ? 99u : 255u) << c.n;
    }
}

// Frames 28 and 29 up to a y speed of 511, then the falling animations,
// their A-latched forms with A latched; a one-shot animation keeps going.
TEST_F(Tessan, AirPoseBySpeed) {
    const struct {
        int16_t vy;
        bool a;
        int frame;
        uint32_t script;
    } cases[] = {{-513, false, 28, 0},
                 {-512, false, 29, 0},
                 {511, true, 29, 0},
                 {512, false, -1, kRomTessanAirFall},
                 {767, true, -1, kRomTessanAirFallA},
                 {768, false, -1, kRomTessanAirFallFast},
                 {768, true, -1, kRomTessanAirFallFastA}};
    uint8_t* p = tessan(true);
    for (const auto& c : cases) {
        et::set32(p + kObjScript, 0);
        et::set8(p + kObjFrame, 0);
        et::set16(p + kObjSpeedY, static_cast<uint16_t>(c.vy));
        zt::set_pads(1, {.latch = static_cast<uint16_t>(c.a ? kPadA : 0)});
        Tessan_AirPose(p);
        if (c.frame >= 0) {
            EXPECT_EQ(u8(p + kObjFrame), static_cast<uint32_t>(c.frame)) << c.vy;
            EXPECT_EQ(u32(p + kObjScript), 0u) << c.vy;
        } else {
            EXPECT_EQ(u32(p + kObjScript), c.script) << c.vy;
        }
    }
    // A one-shot attack animation is left alone.
    et::set32(p + kObjScript, kRomTessanAirThrowLevel);
    et::set16(p + kObjSpeedY, 0);
    Tessan_AirPose(p);
    EXPECT_EQ(u32(p + kObjScript), kRomTessanAirThrowLevel);
}

// Player 1 takes player 1's meter and tiles, any other record player 2's;
// the card art goes after the player's own tiles.
TEST_F(Tessan, CreateForEitherPlayer) {
    zt::FrameTable art(24);
    art.frame({.pieces = {{.size = 0x0}}});
    art.place(kRomTessanCardDef);
    art.place(kRomTessanTrailDef);
    et::set16(g_PlayerTiles, 60);
    et::set16(g_P1VramTile, 0x100);
    et::set16(g_P2VramTile, 0x180);
    for (int n : {1, 2}) {
        et::set8(g_P1HasMeter, 0);
        et::set8(g_P2HasMeter, 0);
        uint8_t* p = zt::place_player(n, {.object = {.cls = kRomTessanClass}, .flags = kPFlagNoMeter});
        et::set8(g_TessanCards + kCardKind, 2);
        Tessan_Create(p, 0x1000, 0x2000, 0);
        const uint32_t tile = n == 1 ? 0x100 : 0x180;
        EXPECT_EQ(u8(g_P1HasMeter), n == 1 ? 1u : 0u);
        EXPECT_EQ(u8(g_P2HasMeter), n == 1 ? 0u : 1u);
        EXPECT_EQ(u16(p + kObjTile), tile);
        EXPECT_EQ(u16(p + kTessanCardTile), tile + 60 - 13);
        EXPECT_EQ(u32(p + kPlayerFlags) & kPFlagNoMeter, 0u);
        EXPECT_EQ(u32(p + kPlayerParams), kRomTessanParams);
        EXPECT_EQ(state(p), slot_fx(kClassReady));
        EXPECT_EQ(u32(p + kObjNormalRoutine), slot_fx(kClassReady));
        EXPECT_EQ(u32(p + kObjHealthRoutine), 0x4F22u);
        EXPECT_EQ(s16(p + kObjAccelY), 92);
        EXPECT_EQ(s16(p + kObjMaxSpeedX), 0x700);
        EXPECT_EQ(s16(p + kObjMaxSpeedY), 0x700);
        EXPECT_EQ(u32(p + kTessanCardsPtr) & 0xFFFFFF, g_TessanCards.address);
        EXPECT_EQ(cards_flying(), 0u);
        EXPECT_EQ(u32(p + kObjX), 0x1000u);  // the Player's create had the arguments
    }
}

// Releasing A on the frame the standing aim starts throws at once, the
// kind and throw animation by the directions held; Left turns the player.
TEST_F(Tessan, StandingAimKinds) {
    const struct {
        uint16_t held;
        uint8_t kind;
        uint32_t animation;
    } cases[] = {{0, 2, kRomTessanThrowLevel},
                 {kPadUp, 0, kRomTessanThrowUp},
                 {kPadUp | kPadLeft, 1, kRomTessanThrowUpSide},
                 {kPadDown, 3, kRomTessanThrowDown},
                 {kPadDown | kPadRight, 3, kRomTessanThrowDown}};
    for (const auto& c : cases) {
        uint8_t* p = tessan();
        zt::set_pads(1, {.held = c.held});
        Tessan_AttackAimA(p);
        EXPECT_EQ(u8(p + kTessanThrowKind), c.kind) << c.held;
        EXPECT_EQ(u32(p + kObjScript), c.animation) << c.held;
        EXPECT_EQ(state(p), Tessan_StateThrow_addr) << c.held;
        EXPECT_EQ((u8(p + kObjSpriteFlags) & kSpriteFacingLeft) != 0, (c.held & kPadLeft) != 0) << c.held;
        EXPECT_EQ(cards_flying(), 0u);
    }
    // C (without Down) jumps and hands over to the ready state.
    uint8_t* p = tessan();
    zt::set_pads(1, {.held = kPadA | kPadC, .pressed = kPadC, .latch = kPadA | kPadC});
    Tessan_AttackAimB(p);
    EXPECT_EQ(fx.calls_to(slot_fx(kSlotJump)).size(), 1u);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    EXPECT_EQ(zt::pads_of(1).latch, kPadA);
}

// While A is held the hold animation follows the aim, changing at most once
// every five frames.
TEST_F(Tessan, AimHoldChangesOnceInFiveFrames) {
    uint8_t* p = tessan();
    zt::set_pads(1, {.held = kPadA | kPadUp, .latch = kPadA});
    Tessan_AttackAimA(p);
    EXPECT_EQ(u32(p + kObjScript), kRomTessanHoldUp);
    zt::set_pads(1, {.held = kPadA | kPadDown, .latch = kPadA});
    std::vector<uint32_t> seen;
    for (int frame = 0; frame < 6; ++frame) {
        Player_Frame(p);
        seen.push_back(u32(p + kObjScript));
    }
    // The hold-off set at the first pose runs out on the fifth frame.
    EXPECT_EQ(seen, (std::vector<uint32_t>{kRomTessanHoldUp, kRomTessanHoldUp, kRomTessanHoldUp, kRomTessanHoldUp,
                                           kRomTessanHoldDown, kRomTessanHoldDown}));
    EXPECT_EQ(state(p), Tessan_StateAim_addr);
}

// The ground throw: the request on A's release, five state-timer counts,
// then the cards, and the attack's end once the animation releases it.
TEST_F(Tessan, GroundThrowFiveCountsAfterTheRequest) {
    uint8_t* p = tessan();
    zt::set_pads(1, {.held = kPadA, .latch = kPadA});
    Tessan_AttackAimA(p);
    zt::set_pads(1, {});
    sounds->take();
    Player_Frame(p);  // A released: the throw is requested
    EXPECT_EQ(state(p), Tessan_StateThrow_addr);
    Player_Frame(p);  // the request: five counts
    EXPECT_EQ(state(p), Tessan_StateGroundThrow_addr);
    EXPECT_EQ(s16(p + kObjStateDelay), 5);
    for (int count = 0; count < 5; ++count) {
        Player_Frame(p);
        EXPECT_EQ(cards_flying(), 0u) << count;
    }
    Player_Frame(p);
    EXPECT_EQ(cards_flying(), 1u);
    EXPECT_EQ(sounds->take(), "stop 159, stop 160, play 160");
    EXPECT_EQ(state(p), 0x4ECAu);
    EXPECT_EQ(s16(p + kObjStateDelay), 255);

    // The crouching throw ends in the low attack's end.
    p = tessan();
    zt::set_pads(1, {.held = kPadA | kPadDown, .latch = kPadA});
    Tessan_AttackCrouchAim(p);
    EXPECT_EQ(state(p), Tessan_StateCrouchAim_addr);
    zt::set_pads(1, {});
    Tessan_StateCrouchAim(p);
    EXPECT_EQ(u8(p + kTessanThrowKind), kThrowKindCrouch);
    Tessan_StateThrow(p);
    Tessan_StateGroundThrow(p);
    EXPECT_EQ(state(p), 0x4ED2u);
}

// In the air the y speed is braked by 256 a frame toward -768..256 and the
// cards fly on the frame the braking ends, the kind by the directions.
TEST_F(Tessan, AirThrowWhenTheBrakingEnds) {
    uint8_t* p = tessan(true);
    et::set16(p + kObjSpeedY, static_cast<uint16_t>(-1200));
    zt::set_pads(1, {.held = kPadA});
    Tessan_AttackAirA(p);
    EXPECT_EQ(state(p), Tessan_StateAirCharge_addr);
    EXPECT_EQ(fx.calls_to(slot_fx(kSlotAirControl)).size(), 1u);
    zt::set_pads(1, {});
    Tessan_StateAirCharge(p);  // A let go: braking starts at once
    EXPECT_EQ(s16(p + kObjSpeedY), -944);
    Tessan_StateAirBrake(p);
    EXPECT_EQ(s16(p + kObjSpeedY), -688);
    EXPECT_EQ(cards_flying(), 0u);
    Tessan_StateAirBrake(p);
    EXPECT_EQ(cards_flying(), 1u);
    EXPECT_EQ(u8(p + kTessanThrowKind), 7);
    EXPECT_EQ(s16(p + kObjAccelY), kGravity);
    EXPECT_EQ(state(p), Tessan_StateAirThrowEnd_addr);

    // A falling player is braked from above too.
    p = tessan(true);
    et::set16(p + kObjSpeedY, 600);
    et::set32(p + kObjStateRoutine, Tessan_StateAirBrake_addr);
    Tessan_StateAirBrake(p);
    EXPECT_EQ(s16(p + kObjSpeedY), 344);
    EXPECT_EQ(state(p), Tessan_StateAirBrake_addr);

    const struct {
        uint16_t held;
        uint8_t kind;
        uint32_t animation;
    } cases[] = {{kPadUp | kPadRight, 6, kRomTessanAirThrowUpSide},
                 {kPadUp, 5, kRomTessanAirThrowUp},
                 {kPadDown | kPadLeft, 8, kRomTessanAirThrowDownSide},
                 {kPadDown, 9, kRomTessanAirThrowDown},
                 {kPadLeft, 7, kRomTessanAirThrowLevel}};
    for (const auto& c : cases) {
        p = tessan(true);
        zt::set_pads(1, {.held = c.held});
        Tessan_AirAimDirection(p);
        EXPECT_EQ(u8(p + kTessanThrowKind), c.kind) << c.held;
        EXPECT_EQ(u32(p + kObjScript), c.animation) << c.held;
    }
}

// Landing while braking goes to the standing aim without an air throw;
// the standing aim then throws on A's release as usual.
TEST_F(Tessan, LandingWhileBrakingGoesToTheStandingAim) {
    uint8_t* p = tessan(true);
    et::set16(p + kObjSpeedY, static_cast<uint16_t>(-1500));
    et::set32(p + kObjStateRoutine, Tessan_StateAirBrake_addr);
    zt::set_pads(1, {.held = kPadA, .latch = kPadA});  // pressed again meanwhile
    et::set16(p + kObjStateWord, kStateInPlay);
    Tessan_StateAirBrake(p);
    EXPECT_EQ(state(p), Tessan_StateAim_addr);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);
    EXPECT_EQ(cards_flying(), 0u);
    zt::set_pads(1, {});
    Tessan_StateAim(p);
    EXPECT_EQ(state(p), Tessan_StateThrow_addr);
    EXPECT_EQ(u8(p + kTessanThrowKind), 2);

    // The air throw itself, landed in between, goes to the standing aim.
    p = tessan(true);
    et::set16(p + kObjStateWord, kStateInPlay);
    zt::set_pads(1, {.latch = kPadA});
    Tessan_StateAirThrow(p);
    EXPECT_EQ(state(p), Tessan_StateAim_addr);
    EXPECT_EQ(cards_flying(), 0u);
}

// A heavy landing holds the pose (the Player's own landing first); A's
// release throws crouching.
TEST_F(Tessan, HeavyLandingThrowsCrouching) {
    uint8_t* p = tessan();
    et::set16(p + kObjCountdown, 10);
    Tessan_HeavyLanding(p);
    EXPECT_EQ(fx.calls_to(slot_fx(kSlotHeavyLanding)).size(), 1u);
    EXPECT_EQ(state(p), Tessan_StateLandingHold_addr);
    zt::set_pads(1, {.released = kPadA});
    Tessan_StateLandingHold(p);
    EXPECT_EQ(u8(p + kTessanThrowKind), kThrowKindCrouch);
    EXPECT_EQ(u32(p + kObjScript), kRomTessanThrowCrouch);
    EXPECT_EQ(state(p), Tessan_StateThrow_addr);
}

// The air dash: a fast rise is braked first; then twelve frames at 2,048
// to the side held, with the dash sound whatever its value; once per jump.
TEST_F(Tessan, AirDashOncePerJump) {
    et::rom_put(kRomTessanParams + kParDashSound, {255});
    uint8_t* p = tessan(true);
    et::set16(p + kObjSpeedY, static_cast<uint16_t>(-1000));
    zt::set_pads(1, {.held = kPadB | kPadLeft, .latch = kPadB});
    sounds->take();
    Tessan_AttackAirDash(p);
    EXPECT_EQ(s16(p + kObjSpeedY), -744);
    EXPECT_EQ(state(p), 0u);
    Tessan_AttackAirDash(p);
    EXPECT_EQ(state(p), Tessan_StartAirDash_addr);
    Tessan_StartAirDash(p);
    EXPECT_EQ(s16(p + kObjSpeedX), -2048);
    EXPECT_EQ(s16(p + kObjMaxSpeedX), 2048);
    EXPECT_NE(u8(p + kObjSpriteFlags) & kSpriteFacingLeft, 0u);
    EXPECT_EQ(s16(p + kPlayerCount168), 12);
    EXPECT_EQ(u32(p + kObjScript), kRomTessanParams + kDashAnimOffset);
    EXPECT_EQ(zt::pads_of(1).latch, 0);
    EXPECT_EQ(sounds->take(), "stop 255, play 255");
    EXPECT_EQ(state(p), Tessan_StateAirDash_addr);

    int frames = 0;
    while (state(p) == Tessan_StateAirDash_addr && frames < 20) {
        Player_Frame(p);
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    EXPECT_NE(u32(p + kPlayerFlags) & kPFlagDashUsed, 0u);

    // A second B in the same jump only clears the B latch.
    zt::set_pads(1, {.held = kPadB | kPadRight, .latch = kPadB});
    et::set32(p + kObjStateRoutine, 0);
    Tessan_AttackAirDash(p);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    EXPECT_EQ(zt::pads_of(1).latch, 0);
    EXPECT_EQ(s16(p + kObjSpeedX), -2048);
}

TEST_F(Tessan, PortraitGetters) {
    EXPECT_EQ(Tessan_PortraitFrames(), kRomTessanFrames0);
    EXPECT_EQ(Tessan_PortraitFrame(), 19u);
    EXPECT_EQ(Tessan_Size(), 196u);
}

}  // namespace
}  // namespace tof
