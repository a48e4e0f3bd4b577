// The leash between the players (across, above and below, with three and
// four players), the fall-behind and rejoin sequence with its landing, the
// safe spot, the look-up pose, the run drive and the segment end tests.
#include <gtest/gtest.h>

#include <vector>

#include "runner/options/options.h"
#include "tests/players/player_fixture.h"

namespace pt {
namespace {

constexpr int32_t kPx = 256;

class Leash : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Segment 0: a floor at y = 400 across the level; its type's hook
        // is a fixture that records the events it is told.
        level(zt::SegmentList().floor(0, 400, 1000, 400));
        et::set32(g_SegTypeHooks + 4 * kSegFloor, kSegHook);
    }
    void TearDown() override {
        opt_players = 2;
        PlayerTest::TearDown();
    }
    // The events the floor's hook was told about the object.
    std::vector<uint32_t> events_for(const uint8_t* object) const {
        std::vector<uint32_t> events;
        for (const auto& c : fx.calls_to(kSegHook))
            if (c.args[2] == zn::addr(object)) events.push_back(c.args[0]);
        return events;
    }
    static int32_t x_of(const uint8_t* p) { return static_cast<int32_t>(u32(p + kObjX)); }
    static int32_t y_of(const uint8_t* p) { return static_cast<int32_t>(u32(p + kObjY)); }
};

// Two players 300 px apart on one floor: the one whose leash runs goes back
// to 282 px with its pin bit and is re-seated through its segment's hook
// (event 5); the other is untouched.  A single player is never pulled.
TEST_F(Leash, AcrossOnOneFloor) {
    install();
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        uint8_t* other = standing(1, 0, right ? 100 : 400);
        uint8_t* p = standing(2, 0, right ? 400 : 100);
        et::set32(p + kPlayerFlags, kPFlagPinAbove | kPFlagPinBelow);
        const std::vector<uint8_t> before(other, other + 188);
        fx.clear();
        EXPECT_EQ(Player_KeepNearPartners(p), 0u);
        EXPECT_EQ(x_of(p), (right ? 382 : 118) * kPx);
        EXPECT_EQ(y_of(p), 400 * kPx);
        EXPECT_EQ(u32(p + kPlayerFlags), right ? kPFlagPinRight : kPFlagPinLeft);
        EXPECT_EQ(events_for(p).front(), kHookMeasure);
        EXPECT_EQ(std::vector<uint8_t>(other, other + 188), before);
    }
    // The partner out of play: no pull, and the flags stay.
    uint8_t* p = standing(2, 0, 400);
    et::set32(p + kPlayerFlags, kPFlagPinLeft);
    player(1, 0xC000, 0, 100, 400);
    EXPECT_EQ(Player_KeepNearPartners(p), 0u);
    EXPECT_EQ(x_of(p), 400 * kPx);
    EXPECT_EQ(u32(p + kPlayerFlags), kPFlagPinLeft);
}

// More than 224 px above: y speed 0 and held at 224 px with bit 16, unless
// the partner is itself held up (bit 17).
TEST_F(Leash, TooHigh) {
    install();
    for (bool partner_held : {false, true}) {
        uint8_t* partner = standing(1, 0, 100);
        if (partner_held) et::set32(partner + kPlayerFlags, kPFlagPinBelow);
        uint8_t* p = player(2, 0x9000, 0, 100, 175);
        et::set16(p + kObjSpeedY, 0x300);
        EXPECT_EQ(Player_KeepNearPartners(p), 0u);
        EXPECT_EQ(y_of(p), partner_held ? 175 * kPx : 176 * kPx);
        EXPECT_EQ(s16(p + kObjSpeedY), partner_held ? 0x300 : 0);
        EXPECT_EQ(u32(p + kPlayerFlags), partner_held ? 0u : kPFlagPinAbove);
    }
}

// More than 224 px below while airborne and not climbing: it falls behind
// (result 1), unless it was held up in the frame before, is dead, or the
// partner is itself in mid-air; a climbing player is held at 224 px.
TEST_F(Leash, TooLow) {
    zt::put_climber_class();
    character(zt::climber_class()).place(kRomBrunokClass);
    install();
    struct Case {
        const char* name;
        uint32_t flags_before = 0;
        int16_t health = 0x100;
        bool partner_airborne = false, partner_climbs = false, climbs = false;
        uint8_t result;
        bool fell, held;  // fell behind; held up at 224 px
    };
    const Case cases[] = {
        {.name = "falls", .result = 1, .fell = true, .held = false},
        {.name = "held before", .flags_before = kPFlagPinBelow, .result = 0, .fell = false, .held = false},
        {.name = "dead", .health = 0, .result = 0, .fell = false, .held = false},
        {.name = "partner in the air", .partner_airborne = true, .result = 0, .fell = false, .held = false},
        {.name = "partner climbing",
         .partner_airborne = true,
         .partner_climbs = true,
         .result = 1,
         .fell = true,
         .held = false},
        {.name = "climbing", .climbs = true, .result = 0, .fell = false, .held = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* partner = c.partner_airborne
                               ? player(1, 0x9000, 0, 100, 100, c.partner_climbs ? kRomBrunokClass : zt::kKitCharacter)
                               : player(1, kStateInPlay, 0, 100, 100);
        if (c.partner_climbs) et::set16(partner + kClimberWord, kClimbWallLeft);
        uint8_t* p = player(2, 0x9000, 0, 100, 330, c.climbs ? kRomBrunokClass : zt::kKitCharacter);
        if (c.climbs) et::set16(p + kClimberWord, kClimbWallRight);
        et::set32(p + kPlayerFlags, c.flags_before);
        et::set16(p + kObjHealth, static_cast<uint16_t>(c.health));
        et::set16(p + kObjStateDelay, 7);
        camera->set_flags(0);

        EXPECT_EQ(Player_KeepNearPartners(p), c.result);
        const bool reached = !c.partner_airborne || c.partner_climbs;
        EXPECT_EQ(u32(p + kPlayerFlags), reached ? kPFlagPinBelow : 0u);
        EXPECT_EQ(y_of(p), c.held ? 324 * kPx : 330 * kPx);
        EXPECT_EQ((u16(p + kObjKind) & kKindNoMapCollision) != 0, c.fell);
        EXPECT_EQ(u16(camera->object() + kCamFlags), c.fell ? kCamLockY : 0u);
        if (c.fell) {
            EXPECT_EQ(s16(p + kObjAccelY), kGravity);
            EXPECT_EQ(s16(p + kObjStateDelay), 0);
            EXPECT_EQ(s16(p + kObjHitCooldown), 60);
            EXPECT_EQ(u32(p + kObjStateRoutine), Player_StateFellBehindStart_addr);
        } else {
            EXPECT_EQ(u32(p + kObjStateRoutine), kState);
        }
    }
}

// In the movement step a player that falls behind gets no collision step
// that frame: a wall it overlaps does not push it.
TEST_F(Leash, FallingBehindInTheMoveSkipsTheCollision) {
    level(zt::SegmentList().floor(0, 100, 1000, 100).wall(zt::kWallRight, 110, 300, 400));
    install();
    standing(1, 0, 100);
    for (int32_t y : {320, 330}) {
        SCOPED_TRACE(y);
        uint8_t* p = player(2, 0x9000, 0, 100, y);
        Player_Move(p, 1);
        const bool fell = y > 324;
        EXPECT_EQ(x_of(p), (fell ? 100 : 118) * kPx);
        EXPECT_EQ(u32(p + kObjStateRoutine), fell ? Player_StateFellBehindStart_addr : kState);
    }
}

// With three or four players the reference comes from the others in play:
// the rightmost pulls a player far to the left, and of two lowest players
// the first listed is the reference partner (whose bit 17 spares a player
// above).
TEST_F(Leash, ThreeAndFourPlayers) {
    install();
    opt_players = 4;
    uint8_t* p1 = player(1, 0x9000, 0, 0, 100);
    player(2, 0x9000, 0, 400, 100);
    player(3, 0x9000, 0, 200, 100);
    player(4, 0xC000, 0, 900, 100);  // out of play: not counted
    EXPECT_EQ(Player_KeepNearPartners(p1), 0u);
    EXPECT_EQ(x_of(p1), 118 * kPx);
    EXPECT_EQ(u32(p1 + kPlayerFlags), kPFlagPinLeft);

    for (int held : {3, 4}) {
        SCOPED_TRACE(held);
        uint8_t* p = player(1, 0x9000, 0, 100, 100);
        player(2, 0xC000, 0, 100, 0);
        et::set32(player(3, 0x9000, 0, 100, 400) + kPlayerFlags, held == 3 ? kPFlagPinBelow : 0);
        et::set32(player(4, 0x9000, 0, 120, 400) + kPlayerFlags, held == 4 ? kPFlagPinBelow : 0);
        Player_KeepNearPartners(p);
        EXPECT_EQ(y_of(p), held == 3 ? 100 * kPx : 176 * kPx);
    }
    // Alone in play among four: never pulled.
    player(3, 0xC000);
    player(4, 0xC000);
    uint8_t* p = player(1, 0x9000, 0, 0, 900);
    EXPECT_EQ(Player_KeepNearPartners(p), 0u);
    EXPECT_EQ(y_of(p), 900 * kPx);
}

// The leash answers the pad dispatcher: a player held on one side may not
// walk further that way, and only while a partner is in play.
TEST_F(Leash, PushTowardPartner) {
    install();
    struct Case {
        uint32_t flags;
        uint16_t latch;
        bool partner;
        uint8_t want;
    };
    const Case cases[] = {
        {kPFlagPinRight, 0x0C, true, 0x08}, {kPFlagPinLeft, 0x0C, true, 0x04}, {kPFlagPinLeft, 0x08, true, 0},
        {0, 0x0C, true, 0},                 {kPFlagPinRight, 0x0C, false, 0},
    };
    for (const Case& c : cases) {
        player(1, c.partner ? 0x9000 : 0xC000);
        uint8_t* p = player(2);
        et::set32(p + kPlayerFlags, c.flags);
        zt::set_pads(2, {.latch = c.latch});
        EXPECT_EQ(Player_PushTowardPartner(p), c.want) << c.flags << " " << c.latch << " " << c.partner;
    }
}

// Falling behind to rejoining: protected while it falls through the view,
// then hidden 30 frames, then put on the partner's safe spot and segment
// and landed there with the ready state next.
TEST_F(Leash, FallBehindAndRejoinBesideThePartner) {
    install();
    uint8_t* partner = standing(1, 0, 300);
    Player_SaveSafeSpot(partner);
    EXPECT_EQ(u32(partner + kPlayerSavedSeg), zn::addr(seg(0)));
    uint8_t* p = player(2, 0x9000, 0, 300, 700);
    et::set32(p + kObjStateRoutine, Player_StateFellBehindStart_addr);
    et::set16(p + kObjHitCooldown, 3);
    et::set16(p + kObjStateDelay, 9);
    et::set16(g_CameraY, 500);
    camera->set_flags(kCamLockY | 1);
    Player_StateFellBehindStart(p);
    EXPECT_EQ(s16(p + kObjHitCooldown), 60);
    EXPECT_EQ(s16(p + kObjStateDelay), 0);
    EXPECT_EQ(u32(p + kObjStateRoutine), Player_StateFellBehind_addr);

    // Box A's top is 684: 184 below the camera, then 225.
    et::set16(p + kObjHitCooldown, 10);
    Player_StateFellBehind(p);
    EXPECT_EQ(s16(p + kObjHitCooldown), 60);
    EXPECT_EQ(u32(p + kObjStateRoutine), Player_StateFellBehind_addr);
    EXPECT_TRUE(fx.calls_to(kShowFrame).empty());
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) et::set16(p + field, 0x55);
    et::set16(p + kObjBoxA + kBoxTop, 725);
    Player_StateFellBehind(p);
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) EXPECT_EQ(u16(p + field), 0u);
    ASSERT_EQ(fx.calls_to(kShowFrame).size(), 1u);
    EXPECT_EQ(fx.calls_to(kShowFrame)[0].args[1], 255u);
    EXPECT_EQ(u16(camera->object() + kCamFlags), 1u);
    EXPECT_EQ(s16(p + kObjStateDelay), 30);
    EXPECT_EQ(u32(p + kObjStateRoutine), Player_StateRejoin_addr);

    et::set16(p + kObjKind, kKindNoMapCollision);
    et::set16(p + kObjStateDelay, 0);
    Player_StateRejoin(p);
    EXPECT_EQ(u16(p + kObjKind), 0u);
    EXPECT_EQ(u8(g_CamModeSwitched), 1u);
    EXPECT_EQ(u32(p + kPlayerSavedSeg), zn::addr(seg(0)));
    EXPECT_EQ(x_of(p), 300 * kPx);
    EXPECT_EQ(y_of(p), 400 * kPx);
    EXPECT_EQ(ridden(p), 0u);
    EXPECT_FALSE(u16(p + kObjStateWord) & kStateAirborne);
    EXPECT_EQ(u8(p + kObjParent), kNoIndex);  // a level segment has no owner
    EXPECT_EQ(s16(p + kObjAccelY), kGravity);
    EXPECT_EQ(s16(p + kObjHitCooldown), 60);
    EXPECT_EQ(u32(p + kObjStateRoutine), kReady);
}

// Landing on a saved segment that an object carries attaches the player to
// that object; with no saved segment at all (neither it nor the partner
// ever stood on one) it comes back in the air where the rejoin put it.
TEST_F(Leash, LandingOnACarriedOrNoSegment) {
    install();
    uint8_t* carrier = body(5, 300, 400);
    et::set8(seg(0) + kSegOwner, 5);
    uint8_t* p = player(2, 0x9000, 0, 300, 380);
    et::set32(p + kPlayerSavedSeg, zn::addr(seg(0)));
    Player_LandOnSavedSeg(p);
    EXPECT_EQ(u8(p + kObjParent), 5u);
    EXPECT_EQ(u8(carrier + kObjFirstChild), u8(p + kObjIndex));
    EXPECT_EQ(ridden(p), 0u);
    EXPECT_EQ(u32(p + kObjStateRoutine), kReady);

    // The partner never stood anywhere: its saved spot is where it was made.
    uint8_t* partner = player(1, kStateInPlay, 0, 50, 60);
    et::set16(partner + kPlayerSavedX, 250);
    et::set16(partner + kPlayerSavedY, static_cast<uint16_t>(-20));
    p = player(2, 0x9000, kKindNoMapCollision, 300, 900);
    et::set16(p + kObjHitCooldown, 0);
    Player_StateRejoin(p);
    EXPECT_EQ(x_of(p), 250 * kPx);
    EXPECT_EQ(y_of(p), -20 * kPx);
    EXPECT_TRUE(u16(p + kObjStateWord) & kStateAirborne);
    EXPECT_EQ(u32(p + kObjSegment), 0u);
    EXPECT_EQ(u8(p + kObjParent), kNoIndex);
    EXPECT_EQ(s16(p + kObjAccelY), kGravity);
    EXPECT_EQ(s16(p + kObjHitCooldown), 60);
    EXPECT_EQ(u32(p + kObjStateRoutine), kReady);
}

// The safe spot follows the ridden segment only.
TEST_F(Leash, SafeSpot) {
    install();
    uint8_t* p = player(1, 0x9000, 0, 123, 45);
    et::set32(p + kPlayerSavedSeg, 0x1234);
    et::set16(p + kPlayerSavedX, 7);
    Player_SaveSafeSpot(p);
    EXPECT_EQ(u32(p + kPlayerSavedSeg), 0x1234u);
    EXPECT_EQ(s16(p + kPlayerSavedX), 7);
    p = standing(1, 0, -5);
    Player_SaveSafeSpot(p);
    EXPECT_EQ(u32(p + kPlayerSavedSeg), zn::addr(seg(0)));
    EXPECT_EQ(s16(p + kPlayerSavedX), x_of(p) >> 8);
    EXPECT_EQ(s16(p + kPlayerSavedY), 400);
}

// The look-up pose starts the camera's pan and keeps its animation until a
// button of the seven low bits is pressed or let go, or the player leaves
// the ground.
TEST_F(Leash, LookUp) {
    install();
    uint8_t* p = standing(1, 0, 100);
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY, kPlayerCount166})
        et::set16(p + field, 0x33);
    Player_LookUp(p);
    EXPECT_EQ(fx.calls_to(camera->routine(kCamClassLookUp)).size(), 1u);
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY, kPlayerCount166})
        EXPECT_EQ(u16(p + field), 0u);
    EXPECT_EQ(u32(p + kPlayerFlags), kPFlagLook);
    EXPECT_EQ(u32(p + kObjStateRoutine), Player_StateLookUp_addr);

    struct Case {
        uint16_t pressed, released;
        bool airborne, ends;
    };
    const Case cases[] = {{0, 0, false, false},     {0x80, 0x100, false, false}, {0x40, 0, false, true},
                          {0, 0x01, false, true},   {0, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressed << " " << c.released << " " << c.airborne);
        et::set32(p + kObjStateRoutine, Player_StateLookUp_addr);
        et::set32(p + kObjScript, 0);
        et::set16(p + kObjStateWord, c.airborne ? 0x9000 : 0x8000);
        zt::set_pads(1, {.pressed = c.pressed, .released = c.released});
        fx.clear();
        Player_StateLookUp(p);
        EXPECT_EQ(fx.calls_to(kReady).size(), c.ends ? 1u : 0u);
        EXPECT_EQ(u32(p + kObjScript), c.ends ? 0u : zt::kKitParams + 0x40);
    }
}

// The run drive faces the driven side and stops a speed the other way.
TEST_F(Leash, RunDrive) {
    install();
    struct Case {
        uint16_t right;
        int16_t speed, want_speed;
        uint8_t want_flags;
        int16_t want_accel;
    };
    const Case cases[] = {{1, -5, 0, 0x01, 0x30}, {1, 5, 5, 0x01, 0x30}, {0, 5, 0, 0x11, -0x30}, {0, -5, -5, 0x11, -0x30}};
    for (const Case& c : cases) {
        uint8_t* p = player(1);
        et::set8(p + kObjSpriteFlags, c.right ? 0x11 : 0x01);
        et::set16(p + kObjSpeedX, static_cast<uint16_t>(c.speed));
        Player_SetRunAccel(p, 0x400, 0x30, c.right);
        EXPECT_EQ(s16(p + kObjMaxSpeedX), 0x400);
        EXPECT_EQ(s16(p + kObjAccelX), c.want_accel);
        EXPECT_EQ(s16(p + kObjSpeedX), c.want_speed);
        EXPECT_EQ(u8(p + kObjSpriteFlags), c.want_flags);
    }
}

// The box against a segment's ends, with a margin; no segment answers 0.
TEST_F(Leash, SegmentEndTests) {
    install();
    // Segment 1: from (200, 300) to (100, 100); the box runs 92..108 across, 84..100 down.
    uint8_t* s = seg(1);
    for (auto [field, value] : {std::pair{kSegX1, 200}, {kSegY1, 300}, {kSegX2, 100}, {kSegY2, 100}})
        et::set16(s + field, static_cast<uint16_t>(value));
    uint8_t* p = player(1);
    struct Case {
        int16_t margin;
        uint8_t facing;
        uint8_t above, below, past;
    };
    // above: 84 - m < 100; below: 300 < 100 + m; past (right): 200 < 108 + m, (left): 92 - m < 100.
    const Case cases[] = {{0, 0, 1, 0, 0}, {-16, 0, 0, 0, 0}, {-17, 0, 0, 0, 0}, {-15, 0, 1, 0, 0},
                          {201, 0, 1, 1, 1}, {92, 0, 1, 0, 0}, {93, 0, 1, 0, 1}, {0, 0x10, 1, 0, 1},
                          {-8, 0x10, 1, 0, 0}, {-7, 0x10, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.margin << " " << int{c.facing});
        et::set8(p + kObjSpriteFlags, c.facing);
        EXPECT_EQ(Player_AboveSegTop(p, c.margin, s), c.above);
        EXPECT_EQ(Player_BelowSegBottom(p, c.margin, s), c.below);
        EXPECT_EQ(Player_PastSegEnd(p, c.margin, s), c.past);
    }
    EXPECT_EQ(Player_AboveSegTop(p, 100, nullptr), 0u);
    EXPECT_EQ(Player_BelowSegBottom(p, 500, nullptr), 0u);
    EXPECT_EQ(Player_PastSegEnd(p, 500, nullptr), 0u);
}

}  // namespace
}  // namespace pt
