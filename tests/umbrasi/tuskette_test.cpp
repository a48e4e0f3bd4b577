// The Tuskette: the placement's defaults and pacing limits (also with no
// segment below), the first state of each kind, the priority by scene, and
// each behaviour's distances and waits: the walker, the hopper, the pair
// (with and without a partner), the pacer and the boss's runners.
#include <vector>

#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runner/options/options.h"
#include "tests/support/player_kit.h"
#include "tests/umbrasi/boulder_fixture.h"

namespace {
namespace tuskette_test {

using namespace bdt;
namespace tk = tuskette;

constexpr uint32_t kRecord = 0xFF9200;  // a placement record in work RAM
constexpr int kFloorY = 200, kFloorLeft = 100, kFloorRight = 500;

class Tuskette : public BoulderTest {
protected:
    void SetUp() override {
        BoulderTest::SetUp();
        segments(zt::SegmentList().floor(kFloorLeft, kFloorY, kFloorRight, kFloorY).floor(600, 400, 900, 400));
        floor = Seg_FindBelow(300, 0, 1000);
        // Both players far away on no segment.
        player(1, 2000, 2000);
        player(2, 2000, 2000);
        // Not Umbrasi A1: drawn in front of the foreground.
        zn::store8(g_ScnUmbraSiA1, 21);
        zn::store16(g_SceneIndex, 19);
    }
    void TearDown() override {
        zn::store16(g_SceneIndex, 0);
        zn::store8(g_ScnUmbraSiA1, 0);
        BoulderTest::TearDown();
    }

    // A Tuskette made from a placement record with these words.
    static uint8_t* place(int x, int y, int kind, int range = 0, int speed = 0, int half = 0) {
        const int words[8] = {0, x, y, kind, range, speed, half, 0};
        for (int i = 0; i < 8; ++i) set16(kRecord + 2 * i, static_cast<uint16_t>(words[i]));
        uint8_t* t = kit::spawn_object(tk::kRomTusketteClass, x << 8, y << 8, kRecord);
        EXPECT_NE(t, nullptr);
        return t;
    }
    static uint8_t* player(int n, int32_t x, int32_t y, const uint8_t* seg = nullptr) {
        uint8_t* p = zt::place_player(n, {.object = {.state = 0x9000, .x = x, .y = y}});
        set32(p + kObjSegment, seg ? zn::addr(seg) : 0);
        return p;
    }
    static void set_x(uint8_t* t, int32_t x256) { set32(t + kObjX, static_cast<uint32_t>(x256)); }
    static void set_y(uint8_t* t, int32_t y256) { set32(t + kObjY, static_cast<uint32_t>(y256)); }
    static int32_t x_of(const uint8_t* t) { return static_cast<int32_t>(u32(t + kObjX)); }
    static int32_t y_of(const uint8_t* t) { return static_cast<int32_t>(u32(t + kObjY)); }
    static uint32_t script(const uint8_t* t) { return u32(t + kObjScript); }
    static uint32_t state_of(const uint8_t* t) { return u32(t + kObjStateRoutine); }
    // Runs the state routine the object holds.
    static void step(uint8_t* t) { call_routine(u32(t + kObjStateRoutine), t); }
    // Frames through the engine's update (motion, countdowns, state) until
    // the object holds `state`; answers the frames taken (or -1).
    static int frames_until(uint8_t* t, uint32_t state, int limit = 2000) {
        for (int f = 1; f <= limit; ++f) {
            Obj_Update(t);
            if (state_of(t) == state) return f;
        }
        return -1;
    }

    uint8_t* floor = nullptr;
};

// Zeros give a sight range of 128, a speed of 512 and the segment's ends
// as limits; given words give range, whole pixels and x -+ half-width.
// With no segment below the Tuskette stays unattached and its limits read
// as 0 (the cartridge read them from the vector table).
TEST_F(Tuskette, TakesItsPlacementOrItsDefaults) {
    struct Case {
        int x, y, range, speed, half;
        int want_range, want_speed, want_left, want_right;
        bool on_floor;
    };
    const Case cases[] = {
        {300, kFloorY, 0, 0, 0, 128, 512, kFloorLeft, kFloorRight, true},
        {300, kFloorY, 40, 3, 50, 40, 768, 250, 350, true},
        {50, 100, 0, 0, 0, 128, 512, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x + c.range);
        uint8_t* t = place(c.x, c.y, tk::kWalker, c.range, c.speed, c.half);
        EXPECT_EQ(u16(t + tk::kTusRange), c.want_range);
        EXPECT_EQ(s16(t + tk::kTusSpeed), c.want_speed);
        EXPECT_EQ(s16(t + tk::kTusLeftLimit), c.want_left);
        EXPECT_EQ(s16(t + tk::kTusRightLimit), c.want_right);
        EXPECT_EQ(u32(t + kObjSegment), c.on_floor ? zn::addr(floor) : 0u);
        EXPECT_EQ(s16(t + kObjHealth), 1);
        EXPECT_EQ(u8(t + kObjAttackB), 1u);
        EXPECT_EQ(u8(t + kObjSpriteFlags) & 3u, 3u);
        EXPECT_TRUE(u16(t + kObjKind) & tk::kTusketteKind);
        EXPECT_EQ(u32(t + tk::kTusPartner), 0u);
        Obj_Delete(t);
    }
}

// The first state by the kind, with the runners' layer, kind and priority
// set-up and the kind-4 pacer's stillness.
TEST_F(Tuskette, StartsByItsKind) {
    struct Case {
        int kind;
        uint32_t first;
    };
    const Case cases[] = {{0, Tuskette_StateRest_addr},      {5, Tuskette_StateRest_addr},
                          {1, Tuskette_StateHopStart_addr},  {2, Tuskette_StateRunLeft_addr},
                          {3, Tuskette_StateRunRight_addr},  {4, Tuskette_StatePaceRest_addr},
                          {8, Tuskette_StatePaceRest_addr},  {255, Tuskette_StatePaceRest_addr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        uint8_t* t = place(300, kFloorY, c.kind);
        EXPECT_EQ(state_of(t), c.first);
        EXPECT_EQ(u32(t + kObjNormalRoutine), c.first);
        const bool runner = c.kind == 2 || c.kind == 3;
        EXPECT_EQ(u8(t + kObjLayer), runner ? 2u : 0u);
        EXPECT_EQ((u16(t + kObjKind) & kKindNoMotion) != 0, c.kind == 4);
        EXPECT_EQ((u8(t + kObjSpriteFlags) & kSpriteDrawKey) != 0, !runner);
        if (runner) {
            EXPECT_EQ(u16(t + kObjKind) & tk::kKindLayerBit, 0u);
        }
        Obj_Delete(t);
    }
}

// In Umbrasi A1 every Tuskette is drawn behind the foreground until a
// runner drops in front; elsewhere in front.
TEST_F(Tuskette, IsBehindTheForegroundInUmbrasiA1) {
    zn::store8(g_ScnUmbraSiA1, 21);
    zn::store16(g_SceneIndex, 21);
    uint8_t* walker = place(300, kFloorY, tk::kWalker);
    uint8_t* runner = place(300, kFloorY, tk::kRunnerLeft);
    EXPECT_EQ(u8(walker + kObjSpriteFlags) & kSpriteDrawKey, 0u);
    EXPECT_EQ(u8(runner + kObjSpriteFlags) & kSpriteDrawKey, 0u);
    Tuskette_StateDrop(runner);
    EXPECT_EQ(u8(runner + kObjSpriteFlags) & kSpriteDrawKey, kSpriteDrawKey);
    zn::store16(g_SceneIndex, 19);
    EXPECT_EQ(u8(place(300, kFloorY, tk::kWalker) + kObjSpriteFlags) & kSpriteDrawKey, kSpriteDrawKey);
}

// The walker keeps watching a player in range but 64 px above; wakes for
// one 63 px above, walks toward him for 300 frames and rests 120; near the
// segment's end it turns back, stops and rests.
TEST_F(Tuskette, WalkerWakesWalksAndTurnsAtTheEnd) {
    uint8_t* t = place(300, kFloorY, tk::kWalker);
    step(t);
    EXPECT_EQ(script(t), tk::kRomRestScript);
    player(1, 200, kFloorY - 64);
    step(t);
    EXPECT_EQ(state_of(t), Tuskette_StateWatch_addr);
    player(1, 173, kFloorY - 63);  // 127 px across: in range
    step(t);
    EXPECT_EQ(state_of(t), Tuskette_StateSetOff_addr);
    step(t);
    EXPECT_TRUE(kit::facing_left(t));
    EXPECT_EQ(s16(t + kObjSpeedX), -512);
    EXPECT_EQ(u16(t + kObjCountdown), tk::kWalkFrames);
    EXPECT_EQ(script(t), tk::kRomWalkScript);
    EXPECT_EQ(state_of(t), Tuskette_StateWalk_addr);
    set16(t + kObjCountdown, 1);
    step(t);
    EXPECT_EQ(state_of(t), Tuskette_StateWalk_addr);
    set16(t + kObjCountdown, 0);
    step(t);
    EXPECT_EQ(s16(t + kObjSpeedX), 0);
    EXPECT_EQ(script(t), tk::kRomRestScript);
    EXPECT_EQ(state_of(t), Tuskette_StateSetOff_addr);
    EXPECT_EQ(u16(t + kObjStateDelay), tk::kWalkRest);

    // 50 px from the left end facing left: it turns back instead of
    // facing the player, and a walk that gets there turns and stops.
    set32(t + kObjSegmentPos, 40 << 8);  // 50 px ahead lies past the start
    step(t);
    EXPECT_FALSE(kit::facing_left(t));
    EXPECT_EQ(s16(t + kObjSpeedX), 512);
    kit::face_left(t);
    step(t);
    EXPECT_FALSE(kit::facing_left(t));
    EXPECT_EQ(s16(t + kObjSpeedX), 0);
    EXPECT_EQ(u16(t + kObjStateDelay), tk::kWalkRest);
}

// With two steps a frame every wait takes half the frames: the walker's
// rest of 120 and the hopper's 25.
TEST_F(Tuskette, WaitsTakeHalfTheFramesWithTwoSteps) {
    for (int two : {0, 1}) {
        SCOPED_TRACE(two);
        set8(g_TwoPlayerStep, two);
        uint8_t* walker = place(300, kFloorY, tk::kWalker);
        set32(walker + kObjStateRoutine, Tuskette_StateWalk_addr);
        Tuskette_StateWalk(walker);  // the walk timer is out: it rests
        EXPECT_EQ(frames_until(walker, Tuskette_StateWalk_addr), two ? 61 : 121);
        uint8_t* hopper = place(300, kFloorY, tk::kHopper);
        set32(hopper + kObjStateRoutine, Tuskette_StateHopLanded_addr);
        EXPECT_EQ(frames_until(hopper, Tuskette_StateHopRiseBack_addr), two ? 1 + 13 + 1 : 1 + 25 + 1);
        Obj_Delete(walker);
        Obj_Delete(hopper);
    }
}

// The hopper leaps at a player in range whatever his height: 25 frames,
// then -2000 with gravity 100 at the walking speed, landing at the home
// height; 25 frames and back home.
TEST_F(Tuskette, HopperLeapsOutAndBack) {
    uint8_t* t = place(300, kFloorY, tk::kHopper, 0, 1);
    step(t);
    step(t);
    player(1, 400, kFloorY - 150);
    step(t);
    EXPECT_EQ(state_of(t), Tuskette_StateHopLeap_addr);
    EXPECT_EQ(u16(t + kObjStateDelay), tk::kHopWait);
    EXPECT_FALSE(kit::facing_left(t));
    set16(t + kObjStateDelay, 0);
    EXPECT_EQ(frames_until(t, Tuskette_StateHopRise_addr), 1);
    EXPECT_EQ(s16(t + kObjSpeedX), 256);
    EXPECT_EQ(s16(t + kObjSpeedY), tk::kLeapSpeed);
    EXPECT_EQ(s16(t + kObjAccelY), tk::kLeapGravity);
    EXPECT_TRUE(u16(t + kObjKind) & kKindAlwaysInPlay);
    EXPECT_EQ(script(t), tk::kRomLeapScript);
    // Rises 20 frames, falls to the home height.
    EXPECT_GT(frames_until(t, Tuskette_StateHopLanded_addr), 20);
    EXPECT_EQ(y_of(t), kFloorY << 8);
    EXPECT_TRUE(u16(t + kObjKind) & kKindNoMotion);
    const int32_t out = x_of(t);
    EXPECT_GT(out, 300 << 8);
    EXPECT_EQ(frames_until(t, Tuskette_StateHopLeapBack_addr), 1);
    EXPECT_EQ(frames_until(t, Tuskette_StateHopRiseBack_addr), tk::kHopWait + 1);
    EXPECT_TRUE(kit::facing_left(t));
    EXPECT_EQ(s16(t + kObjSpeedX), -256);
    EXPECT_GT(frames_until(t, Tuskette_StateHopHome_addr), 20);
    EXPECT_EQ(x_of(t), 300 << 8);  // the same flight back
    step(t);
    EXPECT_EQ(u16(t + kObjKind) & kKindAlwaysInPlay, 0u);
    EXPECT_EQ(state_of(t), Tuskette_StateHopRest_addr);
}

// A kind-6 placement makes its kind-7 partner: both 128 px from the home
// x, at -+100 with -+40, facing each other, each the other's partner; the
// charge starts 20 frames after the nearest player rides their segment,
// and the two burst where they meet.  The second reads the first after it
// burst, as the cartridge does.
TEST_F(Tuskette, PairChargesAndCrashes) {
    uint8_t* a = place(300, kFloorY, tk::kPairLeft);
    uint8_t* b = zn::load_ptr(a + tk::kTusPartner);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(zn::load_ptr(b + tk::kTusPartner), a);
    EXPECT_EQ(u8(b + tk::kTusKind), tk::kPairRight);
    EXPECT_EQ(x_of(a), 172 << 8);
    EXPECT_EQ(x_of(b), 428 << 8);
    EXPECT_EQ(s16(a + kObjStartX), 300);
    EXPECT_EQ(s16(b + kObjStartX), 300);
    EXPECT_EQ(s16(a + kObjSpeedX), 100);
    EXPECT_EQ(s16(a + kObjAccelX), 40);
    EXPECT_EQ(s16(b + kObjSpeedX), -100);
    EXPECT_EQ(s16(b + kObjAccelX), -40);
    EXPECT_FALSE(kit::facing_left(a));
    EXPECT_TRUE(kit::facing_left(b));
    for (uint8_t* t : {a, b}) EXPECT_EQ(u16(t + kObjKind) & (kKindNoMotion | kKindAlwaysInPlay), kKindNoMotion | kKindAlwaysInPlay);

    step(a);
    EXPECT_EQ(state_of(a), Tuskette_StatePairWait_addr);
    player(1, 300, kFloorY, floor);
    step(a);
    EXPECT_EQ(state_of(a), Tuskette_StatePairCharge_addr);
    EXPECT_EQ(u16(a + kObjStateDelay), tk::kPairWait);
    step(b);
    set16(a + kObjStateDelay, 0);
    set16(b + kObjStateDelay, 0);
    step(a);
    step(b);
    EXPECT_EQ(u16(a + kObjKind) & kKindNoMotion, 0u);
    EXPECT_EQ(script(a), tk::kRomWalkScript);
    // 3 px apart the first turns to its crash and bursts on its next run.
    umt::expired.clear();
    set_x(a, 298 << 8);
    set_x(b, 301 << 8);
    step(a);
    EXPECT_EQ(state_of(a), Tuskette_StatePairCrash_addr);
    EXPECT_TRUE(umt::expired.empty());
    step(a);
    EXPECT_EQ(umt::expired, std::vector<uint32_t>{zn::addr(a)});
    // The partner is read whether or not it is still active: a partner
    // that expired earlier in the frame, its record left as it was, still
    // makes the second crash.
    uint8_t* c = place(300, kFloorY, tk::kPairLeft);
    uint8_t* d = zn::load_ptr(c + tk::kTusPartner);
    set_x(c, 298 << 8);
    set_x(d, 301 << 8);
    set16(c + kObjStateWord, 0);  // no longer in use
    set32(d + kObjStateRoutine, Tuskette_StatePairClose_addr);
    step(d);
    EXPECT_EQ(state_of(d), Tuskette_StatePairCrash_addr);
}

// A pair without a partner (none could be made, or a kind 7 alone) runs on
// to 128 px past home and halts for good; a partner whose health is gone
// leaves the other alone in the same way.
TEST_F(Tuskette, PairWithoutAPartnerHaltsPastHome) {
    uint8_t* lone = place(300, kFloorY, tk::kPairRight);
    EXPECT_EQ(u32(lone + tk::kTusPartner), 0u);
    EXPECT_EQ(x_of(lone), 428 << 8);
    set32(lone + kObjStateRoutine, Tuskette_StatePairClose_addr);
    step(lone);
    EXPECT_EQ(state_of(lone), Tuskette_StatePairPass_addr);
    set_x(lone, (300 - 128) << 8);
    step(lone);
    EXPECT_EQ(state_of(lone), Tuskette_StatePairPass_addr);
    set_x(lone, ((300 - 128) << 8) - 1);
    step(lone);
    step(lone);
    EXPECT_EQ(state_of(lone), Tuskette_StatePaceRest_addr);
    EXPECT_EQ(u16(lone + kObjStateDelay), 255u);
    EXPECT_TRUE(u16(lone + kObjKind) & kKindNoMotion);

    uint8_t* a = place(300, kFloorY, tk::kPairLeft);
    uint8_t* b = zn::load_ptr(a + tk::kTusPartner);
    set16(b + kObjHealth, 0);
    set32(a + kObjStateRoutine, Tuskette_StatePairClose_addr);
    step(a);
    EXPECT_EQ(state_of(a), Tuskette_StatePairAlone_addr);
    step(a);
    EXPECT_EQ(state_of(a), Tuskette_StatePairPass_addr);

    // No free slot for the partner: the kind 6 stands alone.
    while (kit::spawn_object(tk::kRomTusketteClass, 0, 0, kRecord) != nullptr) {}
    Obj_Delete(lone);
    uint8_t* single = place(300, kFloorY, tk::kPairLeft);
    EXPECT_EQ(u32(single + tk::kTusPartner), 0u);
    EXPECT_EQ(x_of(single), 172 << 8);
}

// A Tuskette with no floor below rides segment 0, as does a player in the
// air: no segment is nobody's segment, so neither the pair nor the pacer
// wakes for a jumping player.
TEST_F(Tuskette, WithoutAFloorAPlayerInTheAirWakesNothing) {
    for (int kind : {tk::kPairLeft, tk::kPacer}) {
        SCOPED_TRACE(kind);
        uint8_t* t = place(50, 100, kind);
        ASSERT_EQ(u32(t + kObjSegment), 0u);
        player(1, 60, 80);  // near, in range, in the air
        const uint32_t waiting = kind == tk::kPacer ? Tuskette_StatePaceWatch_addr : Tuskette_StatePairWait_addr;
        for (int i = 0; i < 3 && state_of(t) != waiting; ++i) step(t);
        ASSERT_EQ(state_of(t), waiting);
        step(t);
        step(t);
        EXPECT_EQ(state_of(t), waiting);
        player(1, 2000, 2000);
        if (uint8_t* partner = zn::load_ptr(t + tk::kTusPartner)) Obj_Delete(partner);
        Obj_Delete(t);
    }
}

// Sharing a segment is sharing its place: a player whose segment long
// spells the Tuskette's floor the other way of work RAM ($FFFFxxxx for
// $00FFxxxx, or back) wakes the pair and the pacer.
TEST_F(Tuskette, APlayerOnItsFloorInTheOtherSpellingWakesIt) {
    struct Case {
        int kind;
        uint32_t waiting, woken;
    };
    const Case cases[] = {
        {tk::kPairLeft, Tuskette_StatePairWait_addr, Tuskette_StatePairCharge_addr},
        {tk::kPacer, Tuskette_StatePaceWatch_addr, Tuskette_StatePaceRight_addr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        uint8_t* t = place(300, kFloorY, c.kind);
        for (int i = 0; i < 3 && state_of(t) != c.waiting; ++i) step(t);
        ASSERT_EQ(state_of(t), c.waiting);
        ASSERT_EQ(u32(t + kObjSegment) & 0xFFFFFF, zn::addr(floor) & 0xFFFFFF);
        uint8_t* p = player(1, 350, kFloorY);
        set32(p + kObjSegment, u32(t + kObjSegment) ^ 0xFF000000);
        step(t);
        EXPECT_EQ(state_of(t), c.woken);
        player(1, 2000, 2000);
        if (uint8_t* partner = zn::load_ptr(t + tk::kTusPartner)) Obj_Delete(partner);
        Obj_Delete(t);
    }
}

// The pacer sleeps while the nearest player in range rides another
// segment; woken, it paces at a quarter of its speed with +-40 up to the
// speed, turning at the limits with 30-frame rests and its facing kept.
TEST_F(Tuskette, PacerPacesBetweenItsLimits) {
    uint8_t* t = place(300, kFloorY, tk::kPacer, 0, 0, 60);
    step(t);
    uint8_t* other = Seg_FindBelow(700, 300, 1000);
    player(1, 350, kFloorY, other);
    step(t);
    EXPECT_EQ(state_of(t), Tuskette_StatePaceWatch_addr);
    uint8_t* p = player(1, 350, kFloorY, floor);
    step(t);
    EXPECT_EQ(u32(t + tk::kTusWaker), zn::addr(p));
    EXPECT_EQ(state_of(t), Tuskette_StatePaceRight_addr);
    step(t);
    EXPECT_EQ(s16(t + kObjSpeedX), 128);
    EXPECT_EQ(s16(t + kObjAccelX), 40);
    EXPECT_EQ(s16(t + kObjMaxSpeedX), 512);
    EXPECT_EQ(u16(t + kObjKind) & kKindNoMotion, 0u);
    const int to_right = frames_until(t, Tuskette_StatePaceTurnLeft_addr);
    EXPECT_GT(to_right, 1);
    EXPECT_GE(x_of(t), 360 << 8);
    step(t);
    EXPECT_EQ(u16(t + kObjStateDelay), tk::kPaceTurnWait);
    EXPECT_TRUE(u16(t + kObjKind) & kKindNoMotion);
    EXPECT_FALSE(kit::facing_left(t));
    set16(t + kObjStateDelay, 0);
    step(t);
    EXPECT_EQ(s16(t + kObjSpeedX), -128);
    EXPECT_EQ(s16(t + kObjAccelX), -40);
    EXPECT_GT(frames_until(t, Tuskette_StatePaceTurnRight_addr), 1);
    EXPECT_LE(x_of(t), 240 << 8);
    EXPECT_FALSE(kit::facing_left(t));
}

// A runner runs out 100 px, drops 119 px in front, runs back past home to
// 200 px and falls until 250 px below the camera's top; then it expires and
// parks.  With two steps a frame it takes about half the frames.
TEST_F(Tuskette, RunnerRunsDropsAndFallsAway) {
    for (int two : {0, 1}) {
        SCOPED_TRACE(two);
        set8(g_TwoPlayerStep, two);
        umt::expired.clear();
        set16(g_CameraY, 100);
        uint8_t* t = place(300, kFloorY, tk::kRunnerLeft);
        struct Leg {
            uint32_t state;
            int x, y;  // where the runner is when the state takes over
        };
        std::vector<int> took;
        const Leg legs[] = {{Tuskette_StateDrop_addr, 300 - 100, kFloorY},
                            {Tuskette_StateRunBack_addr, 300 - 100, kFloorY + 119},
                            {Tuskette_StateFallOff_addr, 300 + 200, kFloorY + 119},
                            {Tuskette_StateGone_addr, 300 + 200, 100 + 250}};
        for (const Leg& leg : legs) {
            took.push_back(frames_until(t, leg.state));
            EXPECT_NEAR(x_of(t) >> 8, leg.x, 4) << leg.state;
            EXPECT_NEAR(y_of(t) >> 8, leg.y, 10) << leg.state;
        }
        EXPECT_EQ(took[0], two ? 27 : 52);  // 2 px a step from the second frame on
        EXPECT_TRUE(u8(t + kObjSpriteFlags) & kSpriteDrawKey);
        Obj_Update(t);
        EXPECT_EQ(umt::expired, std::vector<uint32_t>{zn::addr(t)});
        EXPECT_EQ(state_of(t), Tuskette_StateGone_addr);
        EXPECT_EQ(u16(t + kObjStateDelay), 255u);
    }
}

}  // namespace tuskette_test
}  // namespace
