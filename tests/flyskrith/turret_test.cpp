// The turret: its create with the placement's counts or their defaults,
// the watch (the widened box, in front only), the burst timing with its
// -1 cases and the hold bit, the shots from the muzzle and the debris burst.
#include "tests/flyskrith/flyskrith_fixture.h"

namespace fkt {
namespace {

class Turret : public FlyTest {
protected:
    // A turret at (x, y) from a placement: facing (0 left), rest, shots,
    // shot delay, turning.
    static uint8_t* turret(int16_t x, int16_t y, std::array<uint16_t, 5> words = {1, 0, 0, 0, 0}) {
        return spawn(kRomTurret, placement(x, y, words));
    }

    // Frames run; the frames (from 1) at which each shot was fired.
    static std::vector<int> run(uint8_t* t, int frames) {
        std::vector<int> at;
        for (int i = 1; i <= frames; ++i) {
            const size_t before = shots().size();
            frame(t);
            for (size_t n = before; n < shots().size(); ++n) at.push_back(i);
        }
        return at;
    }

    // Frames run until the state is `routine` (at most `limit`); the count.
    static int until(uint8_t* t, uint32_t routine, int limit = 500) {
        int n = 0;
        while (state(t) != routine && n < limit) {
            frame(t);
            ++n;
        }
        return n;
    }
};

// Health from the hit record, the kind bits, palette line 3 and the frame
// table; the placement's counts, or 90, 3, 40 for zeros; a missing record
// reads as zeros (facing left).
TEST_F(Turret, CreateTakesCountsOrDefaults) {
    struct Case {
        const char* what;
        std::optional<std::array<uint16_t, 5>> words;
        bool left;
        uint16_t rest, shots, gap;
        uint8_t turns;
    };
    const Case cases[] = {
        {"no record", std::nullopt, true, 90, 3, 40, 0},
        {"zeros", std::array<uint16_t, 5>{0, 0, 0, 0, 0}, true, 90, 3, 40, 0},
        {"given", std::array<uint16_t, 5>{1, 20, 5, 0xFFFF, 7}, false, 20, 5, 0xFFFF, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* t = c.words ? turret(100, 100, *c.words) : spawn(kRomTurret, nullptr, 100, 100);
        EXPECT_EQ(left(t), c.left);
        EXPECT_EQ(u16(t + kTurRest), c.rest);
        EXPECT_EQ(u16(t + kTurShots), c.shots);
        EXPECT_EQ(u16(t + kTurShotsLeft), c.shots);
        EXPECT_EQ(u16(t + kTurGap), c.gap);
        EXPECT_EQ(u8(t + kTurTurns), c.turns);
        EXPECT_EQ(s16(t + kObjHealth), 5);
        EXPECT_EQ(u32(t + kTurHitRecord), kRomTurretHit);
        EXPECT_EQ(u16(t + kObjKind) & 0x4081, 0x4081u);
        EXPECT_EQ(u8(t + kObjSpriteFlags) & 3, 3u);
        EXPECT_EQ(u32(t + kObjFrameTable), kRomTurretFrames);
        EXPECT_EQ(state(t), Turret_StateStart_addr);
        EXPECT_EQ(u32(t + kObjNormalRoutine), Turret_StateStart_addr);
        EXPECT_EQ(u32(t + kTurTarget), 0u);
        Obj_Delete(t);
    }
}

// The whole cycle with a player in front: start, idle, pick and watch on
// successive frames, then open (the opening script), arm, the aim pose and
// a shot every delay + 4 frames, each a charging silent bullet from the
// muzzle with sound 243; after the last, 15 frames, the shutting script,
// the rest of 90 closed and the pick again.
TEST_F(Turret, FiresABurstAndRests) {
    player(1, 300, 100, {84, 290, 116, 310});
    uint8_t* t = turret(200, 100);
    frame(t, 3);
    EXPECT_EQ(state(t), Turret_StateWatch_addr);
    EXPECT_EQ(u32(t + kTurTarget), zn::addr(g_Player1.host()));
    frame(t);
    EXPECT_EQ(state(t), Turret_StateOpen_addr);
    EXPECT_EQ(run(t, 100), (std::vector<int>{12, 56, 100}));
    EXPECT_EQ(shots()[0], (Shot{230, 73, 30, -27, 0x600A}));
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(243), ft::play(243), ft::stop(243), ft::play(243),
                                              ft::stop(243), ft::play(243)}));
    EXPECT_EQ(state(t), Turret_StateShut_addr);
    EXPECT_EQ(u16(t + kObjStateDelay), 15u);
    EXPECT_EQ(u8(t + kObjFrame), 3u);
    EXPECT_EQ(until(t, Turret_StateRest_addr), 16);
    EXPECT_EQ(until(t, Turret_StateIdle_addr), 4);
    EXPECT_EQ(u8(t + kObjFrame), 0u);
    EXPECT_EQ(u16(t + kObjStateDelay), 90u);
    EXPECT_EQ(until(t, Turret_StatePick_addr), 91);
}

// With no player in play the turret keeps picking.
TEST_F(Turret, WithoutAPlayerItKeepsPicking) {
    player(1, 300, 100, {84, 290, 116, 310}, std::nullopt, 0xD000);
    player(2, 300, 100, {84, 290, 116, 310}, std::nullopt, 0xD000);
    uint8_t* t = turret(200, 100);
    frame(t, 30);
    EXPECT_EQ(state(t), Turret_StatePick_addr);
    EXPECT_EQ(u32(t + kTurTarget), 0u);
}

// The sighting: the turret's box-A centre within the player's box A
// widened by 200 px to the sides and 60 px up and down, and the player
// strictly in front (an equal x never is).  Unsighted, a turning turret
// turns to the player; once the look has run out it picks again.
TEST_F(Turret, SightingUsesTheWidenedPlayerBox) {
    struct Case {
        const char* what;
        std::array<int16_t, 4> box;  // the player's box A
        int32_t player_x;
        bool facing_left;
        bool sighted;
    };
    const Case cases[] = {
        {"narrow, too far", {90, 525, 110, 535}, 530, false, false},
        {"wide, within reach", {90, 515, 110, 545}, 530, false, true},
        {"left reach", {90, 520, 110, 540}, 530, false, true},
        {"past the left reach", {90, 521, 110, 540}, 530, false, false},
        {"60 px below", {40, 300, 40, 340}, 330, false, true},
        {"61 px below", {39, 300, 39, 340}, 330, false, false},
        {"at its x", {90, 300, 110, 340}, 320, false, false},
        {"behind", {90, 300, 110, 340}, 330, true, false},
        {"in front, facing left", {90, 300, 110, 340}, 310, true, true},
    };
    uint8_t* t = turret(320, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player(1, c.player_x, 100, c.box);
        for (auto [field, v] : {std::pair{kBoxTop, 84}, {kBoxLeft, 310}, {kBoxBottom, 116}, {kBoxRight, 330}})
            set16(t + kObjBoxA + field, static_cast<uint16_t>(v));
        set8(t + kObjSpriteFlags, c.facing_left ? kFsFacingLeft | 3 : 3);
        set32(t + kTurTarget, zn::addr(g_Player1.host()));
        set32(t + kObjStateRoutine, Turret_StateWatch_addr);
        set16(t + kObjCountdown, 10);
        Turret_StateWatch(t);
        EXPECT_EQ(state(t), c.sighted ? Turret_StateOpen_addr : Turret_StateWatch_addr);
        EXPECT_EQ(left(t), c.facing_left);  // no turning without the placement's word
    }
    // Turning: a player behind is turned to and sighted the next time.
    set8(t + kTurTurns, 1);
    player(1, 330, 100, {90, 300, 110, 340});
    set8(t + kObjSpriteFlags, kFsFacingLeft | 3);
    set32(t + kObjStateRoutine, Turret_StateWatch_addr);
    Turret_StateWatch(t);
    EXPECT_FALSE(left(t));
    EXPECT_EQ(state(t), Turret_StateWatch_addr);
    Turret_StateWatch(t);
    EXPECT_EQ(state(t), Turret_StateOpen_addr);
    // The look has run out: pick again.
    player(1, 320, 100, {90, 300, 110, 340});
    set32(t + kObjStateRoutine, Turret_StateWatch_addr);
    set16(t + kObjCountdown, 0);
    Turret_StateWatch(t);
    EXPECT_EQ(state(t), Turret_StatePick_addr);
}

// A shot delay of -1: the next shot right after the 2-frame aim pose; a
// rest of -1: the cycle starts again in the same frame (idle runs at once).
TEST_F(Turret, MinusOneMeansNoWait) {
    player(1, 300, 100, {84, 290, 116, 310});
    uint8_t* t = turret(200, 100, {1, 0xFFFF, 3, 0xFFFF, 0});
    EXPECT_EQ(run(t, 22), (std::vector<int>{16, 19, 22}));
    until(t, Turret_StateRest_addr);
    while (state(t) == Turret_StateRest_addr) frame(t);
    EXPECT_EQ(state(t), Turret_StatePick_addr);
    EXPECT_EQ(u8(t + kObjFrame), 0u);
}

// One shot a burst fires once and shuts.
TEST_F(Turret, OneShotABurst) {
    player(1, 300, 100, {84, 290, 116, 310});
    uint8_t* t = turret(200, 100, {1, 0, 1, 0, 0});
    EXPECT_EQ(run(t, 40).size(), 1u);
    EXPECT_EQ(u16(t + kTurShotsLeft), 0u);
}

// Bit 0 of +152 set from outside holds each burst before its first shot.
TEST_F(Turret, HoldBitHoldsTheBurst) {
    player(1, 300, 100, {84, 290, 116, 310});
    uint8_t* t = turret(200, 100);
    set16(t + kTurHold, 1);
    EXPECT_TRUE(run(t, 100).empty());
    EXPECT_EQ(state(t), Turret_StateHold_addr);
    set16(t + kTurHold, 0);
    EXPECT_EQ(run(t, 5), (std::vector<int>{5}));
}

// Shots by the mounting: 30 px ahead, 27 px up or, upside down, down; the
// flags add left and priority.
TEST_F(Turret, MuzzleByFacingAndMounting) {
    struct Case {
        uint8_t flags;
        Shot shot;
    };
    const Case cases[] = {
        {0x03, {230, 73, 30, -27, 0x600A}},
        {0x13, {170, 73, -30, -27, 0x680A}},
        {0x0B, {230, 127, 30, 27, 0x600A}},
        {0x1F, {170, 127, -30, 27, 0xE80A}},
    };
    uint8_t* t = turret(200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        set16(kPool + kGaussLive, 0);
        set8(t + kObjSpriteFlags, c.flags);
        set16(t + kTurShotsLeft, 2);
        Turret_StateFire(t);
        EXPECT_EQ(shots(), std::vector<Shot>{c.shot});
        EXPECT_EQ(u8(t + kObjFrame), 3u);
        EXPECT_EQ(state(t), Turret_StateAimPose_addr);
        EXPECT_EQ(u16(t + kObjStateDelay), 40u);
    }
}

// The burst expires the turret and plays the falling script once, anchored
// at its x on the top of its box A, not hurting, mirrored when it faces
// left.
TEST_F(Turret, BurstExpiresIt) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left);
        fx.clear();
        uint8_t* t = turret(200, 100);
        set16(t + kObjBoxA + kBoxTop, 100 - 24);
        set8(t + kObjSpriteFlags, left ? 0x10 : 0);
        Turret_Burst(t, 0, 0);
        EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
        EXPECT_EQ(ek::debris_kind(t), 'D');
        EXPECT_EQ(ek::debris_run(t), (ek::DebrisRun{kRomTurretDebris, 200, 76, 0, 0, left ? debris::kRunMirrorX : 0u}));
        Debris_Finish(t);
    }
}

}  // namespace
}  // namespace fkt
