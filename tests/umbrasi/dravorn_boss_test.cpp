// The Dravorn boss's body: create, the two images, the flight arithmetic
// with its braking and arrival, the orbit, the empty body box, the hits
// with the recoil and the resumed list entry, the death that leaves the
// lift, and the deactivation that gives the second record's tiles back.
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "tests/umbrasi/dravorn_fixture.h"

namespace {
namespace dravorn_boss_test {

using namespace dvt;

class DravornBoss : public DravornTest {
protected:
    static uint8_t* record_of(const uint8_t* b) { return zn::load_ptr(b + kBossSecond); }
    static void tick(uint8_t* b, int frames = 1) {
        for (int i = 0; i < frames; ++i) DravornBoss_Tick(b);
    }
};

TEST_F(DravornBoss, CreateSetsItUpHiddenAboveTheView) {
    const uint16_t tiles_before = static_cast<uint16_t>(u16(g_VramTileCursor));
    uint8_t* b = boss();
    uint8_t* rec = record_of(b);
    EXPECT_EQ(u32(b + kBossSecond), u32(g_SceneVar3B1C));
    EXPECT_EQ(px(b), 246);
    EXPECT_EQ(py(b), -20);
    EXPECT_EQ(s16(b + kObjHealth), 60);
    EXPECT_EQ(u32(b + kObjHealthRoutine), DravornBoss_HitReact_addr);
    EXPECT_EQ(u16(b + kObjKind) & 0x1180u, 0x1180u);
    EXPECT_EQ(u16(b + kObjMaxSpeedX), 0x7000u);
    EXPECT_EQ(s16(b + kBossAngle), 180);
    EXPECT_EQ(s16(b + kBossAngleStep), 2);
    EXPECT_EQ(s16(b + kBossBombSpeed), 352);
    EXPECT_EQ(u32(b + kBossPhaseCursor), kRomPhaseTables[0]);
    EXPECT_EQ(u8(b + kBossChaseExp), 5u);
    EXPECT_EQ(u8(b + kBossLungeExp), 4u);
    EXPECT_EQ(u32(b + kBossWobble), kRomBossWobble);
    EXPECT_EQ(u8(b + kObjFrame), 255u);
    EXPECT_EQ(u8(rec + kRecFrame), 255u);
    EXPECT_EQ(u16(rec + kRecTile), tiles_before);
    EXPECT_EQ(u16(g_VramTileCursor), tiles_before + u16(rec + kRecTiles));
    EXPECT_GT(u16(rec + kRecTiles), 0u);
    EXPECT_EQ(state(b), kRomListFirst + 2);
    EXPECT_EQ(delay(b), 0);
    EXPECT_EQ(u32(b + kBossList), kRomListFirst);
    EXPECT_EQ(u16(b + kBossCursor), 0u);
}

// Frames below 128 show the own sprite with the record's frame 0 in front;
// 128 and up only the record's frame f - 128, the far frames 129-131
// behind; 255 nothing.
TEST_F(DravornBoss, FramesChooseTheImage) {
    uint8_t* b = boss();
    uint8_t* rec = record_of(b);
    struct Case {
        int16_t f;
        uint8_t own, second;
        bool rec_front;
    };
    const Case cases[] = {{3, 3, 0, true}, {129, 255, 1, false}, {130, 255, 2, false}, {131, 255, 3, false},
                          {128, 255, 0, true}, {132, 255, 4, true}, {0, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        DravornBoss_SetFrame(b, c.f);
        EXPECT_EQ(u8(b + kObjFrame), c.own);
        EXPECT_EQ(u8(rec + kRecFrame), c.second);
        EXPECT_EQ(static_cast<bool>(u8(rec + kRecFlags) & kSpriteDrawKey), c.rec_front);
    }
    // A far frame not yet loaded asks for new tiles; one loaded keeps them.
    set8(rec + kRecLoaded, 2);
    set16(b + kObjStateWord, 0);
    DravornBoss_SetFrame(b, 129);
    EXPECT_FALSE(u8(rec + kRecFlags) & kSpriteTilesLoaded);
    EXPECT_TRUE(u16(b + kObjStateWord) & kStateRedoBoxes);
    DravornBoss_SetFrame(b, 130);
    EXPECT_TRUE(u8(rec + kRecFlags) & kSpriteTilesLoaded);
    DravornBoss_SetFrame(b, 255);
    EXPECT_EQ(u8(b + kObjFrame), 255u);
    EXPECT_EQ(u8(rec + kRecFrame), 255u);
}

// The flight's acceleration: (((t - p) >> 1) >> (2c - 1)) - (v >> c), the
// distance shifted as a long, the speed as a word, the result a word.
TEST_F(DravornBoss, AFlightAcceleratesByDistanceAndSpeed) {
    struct Case {
        int32_t from, to;  // positions, pixels x 256
        int16_t speed;
        uint8_t c;
        int16_t accel;
    };
    const Case cases[] = {
        {100 * 256, 256 * 256, 0, 5, 39},         // at rest: distance / 4^c
        {100 * 256, 256 * 256, 0x0300, 5, 15},    // started while moving: less speed / 2^c
        {256 * 256, 100 * 256, -100, 5, -35},     // both shifts round toward minus infinity
        {100 * 256, 256 * 256, 100, 3, 612},
        {0, 0x01000000, 0, 3, 0},                 // 0x40000 kept as a word
        {0, 0x01000000, -32768, 3, 4096},
    };
    uint8_t* b = boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.speed);
        set32(b + kObjX, static_cast<uint32_t>(c.from));
        set32(b + kObjY, static_cast<uint32_t>(c.from));
        set16(b + kObjSpeedX, static_cast<uint16_t>(c.speed));
        set16(b + kObjSpeedY, static_cast<uint16_t>(c.speed));
        set16(b + kBossMotion, 0);
        DravornBoss_MoveTo(b, c.to, c.to, c.c);
        EXPECT_EQ(s16(b + kObjAccelX), c.accel);
        EXPECT_EQ(s16(b + kObjAccelY), c.accel);
        EXPECT_EQ(s16(b + kBossGoalX), static_cast<int16_t>(c.to >> 8));
        EXPECT_EQ(s16(b + kBossAccelFrames), 1 << c.c);
        EXPECT_EQ(u16(b + kBossMotion), kMotionFlying);
    }
}

// The braking: 0 for |2d| < 2, else the signed low word of (vx x vx) >> 8
// over |2d| x 256, truncated toward zero; the vertical one also from vx.
TEST_F(DravornBoss, TheBrakeDividesTheSquaredHorizontalSpeed) {
    struct Case {
        int16_t vx, dx, dy;  // speed and the distances left (goal - position)
        int16_t ax, ay;
    };
    const Case cases[] = {
        {0x0800, 10, 10, 3, 3},       // 16384 / 5120
        {0x0800, -10, 0, 3, 0},       // |2d| < 2 gives 0
        {0x0C00, 10, 20, -5, -2},     // (9437184 >> 8) as a word is -28672
        {0x1000, 10, 10, 0, 0},       // 65536 as a word is 0
        {0x0100, 10, 10, 0, 0},       // a slow flight coasts
    };
    uint8_t* b = boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vx << " " << c.dx << " " << c.dy);
        set32(b + kObjX, 200 * 256);
        set32(b + kObjY, 100 * 256);
        set16(b + kBossGoalX, static_cast<uint16_t>(200 + c.dx));
        set16(b + kBossGoalY, static_cast<uint16_t>(100 + c.dy));
        set16(b + kObjSpeedX, static_cast<uint16_t>(c.vx));
        set16(b + kObjSpeedY, 0x0123);  // not read
        DravornBoss_StartBrake(b);
        EXPECT_EQ(s16(b + kObjAccelX), c.ax);
        EXPECT_EQ(s16(b + kObjAccelY), c.ay);
        EXPECT_EQ(s16(b + kBossAccelFrames), -100);
    }
}

// A flight: 2^c frames of acceleration, then the brake once, and the end
// once |dx| + |dy| <= 16; n steps a call with two steps a frame.
TEST_F(DravornBoss, AFlightAcceleratesBrakesAndArrives) {
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two);
        set8(g_TwoPlayerStep, two);
        uint8_t* b = boss();
        set32(b + kObjX, 0);
        set32(b + kObjY, 0);
        DravornBoss_MoveTo(b, 160 * 256, 0, 3);
        int calls = 0, brake_at = -1;
        while (u16(b + kBossMotion) & kMotionFlying) {
            ASSERT_LT(++calls, 200);
            DravornBoss_Move(b, two ? 2 : 1);
            if (brake_at < 0 && s16(b + kBossAccelFrames) == -100) brake_at = calls;
        }
        EXPECT_EQ(brake_at, two ? 4 : 8);
        EXPECT_LE(std::abs(px(b) - 160), 16 + 1);
        EXPECT_EQ(s16(b + kObjSpeedX), 0);
        EXPECT_EQ(s16(b + kObjAccelX), 0);
        Obj_Delete(b);
    }
    // The arrival test comes before the step: at 16 the flight ends where it is.
    uint8_t* b = boss();
    for (const auto& [dx, dy, ends] : std::vector<std::tuple<int, int, bool>>{{10, 6, true}, {10, 7, false}, {-16, 0, true}}) {
        set32(b + kObjX, 200 * 256);
        set32(b + kObjY, 100 * 256);
        set16(b + kObjSpeedX, 0x100);
        set16(b + kBossGoalX, static_cast<uint16_t>(200 + dx));
        set16(b + kBossGoalY, static_cast<uint16_t>(100 + dy));
        set16(b + kBossAccelFrames, 5);
        set16(b + kBossMotion, kMotionFlying);
        DravornBoss_Move(b, 1);
        EXPECT_EQ(!(u16(b + kBossMotion) & kMotionFlying), ends) << dx << " " << dy;
        EXPECT_EQ(px(b), ends ? 200 : 201);
    }
}

// The orbit: x = (256 - ((sin a x 175) >> 16)) << 8, y = (((cos a x 10) >> 16)
// + 133) << 8 from the angle, which then steps by 2 (4 with two steps a
// frame) and chooses the frame.
TEST_F(DravornBoss, RidesTheOrbit) {
    struct Case {
        int16_t a;
        bool two;
        int32_t x, y;
        int16_t next;
        uint8_t own, second;
    };
    const Case cases[] = {{0, false, 256, 143, 2, 0, 0},       {90, false, 81, 133, 92, 0, 0},
                          {98, false, 83, 131, 100, 255, 1},   {122, false, 108, 127, 124, 255, 1},
                          {123, false, 110, 127, 125, 255, 2}, {180, false, 256, 123, 182, 255, 2},
                          {232, false, 394, 126, 234, 255, 2}, {233, false, 396, 126, 235, 255, 1},
                          {258, false, 428, 130, 260, 0, 0},   {358, false, 263, 142, 0, 0, 0},
                          {358, true, 263, 142, 2, 0, 0},      {96, true, 82, 131, 100, 255, 1}};
    uint8_t* b = boss();
    uint8_t* rec = record_of(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << (c.two ? " two" : ""));
        set8(g_TwoPlayerStep, c.two);
        set16(b + kBossMotion, kMotionOrbit);
        set16(b + kBossAngle, static_cast<uint16_t>(c.a));
        DravornBoss_Move(b, c.two ? 2 : 1);
        EXPECT_EQ(px(b), c.x);
        EXPECT_EQ(py(b), c.y);
        EXPECT_EQ(s16(b + kBossAngle), c.next);
        EXPECT_EQ(u8(b + kObjFrame), c.own);
        if (c.own == 255) {
            EXPECT_EQ(u8(rec + kRecFrame), c.second);
        }
    }
}

// While only the second record shows, the body box B is made empty.
TEST_F(DravornBoss, BoxBIsEmptyWhileOnlyTheSecondRecordShows) {
    uint8_t* b = boss({DravornBoss_StepExit_addr});
    set32(b + kObjX, 300 * 256);
    set32(b + kObjY, 120 * 256);
    DravornBoss_SetFrame(b, 130);
    tick(b);
    const int32_t x = px(b), y = py(b);
    EXPECT_EQ(s16(b + kObjBoxB + kBoxLeft), x);
    EXPECT_EQ(s16(b + kObjBoxB + kBoxRight), x);
    EXPECT_EQ(s16(b + kObjBoxB + kBoxTop), y);
    EXPECT_EQ(s16(b + kObjBoxB + kBoxBottom), y - 100);
    // With the own sprite shown the box is left to the engine.
    DravornBoss_SetFrame(b, 2);
    set16(b + kObjBoxB + kBoxBottom, 0x7777);
    tick(b);
    EXPECT_NE(s16(b + kObjBoxB + kBoxBottom), py(b) - 100);
}

// On the orbit a hit costs nothing and interrupts nothing: frame 7, sound
// 235, hurt timer 60.
TEST_F(DravornBoss, AHitOnTheOrbitOnlyFlashes) {
    uint8_t* b = boss();
    set16(b + kBossMotion, kMotionOrbit);
    const uint32_t before = state(b);
    DravornBoss_Hurt(b, g_Player1, 5, 8, 0, 0);
    EXPECT_EQ(s16(b + kObjHealth), 60);
    EXPECT_EQ(u8(b + kObjFrame), 7u);
    EXPECT_EQ(u16(b + kObjHitCooldown), 60u);
    EXPECT_EQ(state(b), before);
    EXPECT_EQ(u16(b + kBossMotion), kMotionOrbit);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(235), ft::play(235)}));
}

// Elsewhere: the hit reaction with its knock-back away from the facing,
// halved each frame until below 48, no hit landing meanwhile (hurt timer
// 1000); then the hurt timer 60 and, after what is left of the 20 frames,
// the interrupted list entry again from its beginning.
TEST_F(DravornBoss, AHitRecoilsAndRunsTheInterruptedEntryAgain) {
    uint8_t* b = boss({DravornBoss_StepEnter_addr, DravornBoss_StepExit_addr});
    tick(b, 3);  // StepEnter, then its wait
    ASSERT_EQ(state(b), DravornBoss_WaitEntered_addr);
    ASSERT_TRUE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
    DravornBoss_Hurt(b, g_Player1, 5, 8, 0, 0);
    EXPECT_EQ(s16(b + kObjHealth), 52);
    EXPECT_EQ(state(b), DravornBoss_HitReact_addr);
    EXPECT_EQ(u16(b + kObjHitCooldown), 10u);
    tick(b);  // the reaction
    EXPECT_EQ(state(b), DravornBoss_Recoil_addr);
    EXPECT_EQ(s16(b + kObjSpeedX), 0x0800);
    EXPECT_EQ(u16(b + kBossMotion), 0u);
    EXPECT_EQ(u8(b + kObjFrame), 7u);
    std::vector<int16_t> speeds;
    int frames = 1;
    while (state(b) == DravornBoss_Recoil_addr) {
        ASSERT_LT(frames, 40);
        EXPECT_GT(u16(b + kObjHitCooldown), 900u);
        tick(b);
        ++frames;
        speeds.push_back(s16(b + kObjSpeedX));
    }
    EXPECT_EQ(speeds, (std::vector<int16_t>{1024, 512, 256, 128, 64, 32, 0}));
    EXPECT_EQ(u16(b + kObjHitCooldown), 59u);  // 60, counted down by the engine after the state
    EXPECT_EQ(state(b), DravornBoss_ResumeList_addr);
    EXPECT_EQ(delay(b), 20 - (frames - 1));       // what the engine left of the 20 frames
    while (state(b) != DravornBoss_WaitEntered_addr) {
        ASSERT_LT(frames, 60);
        tick(b);
        ++frames;
    }
    // The entry ran again: back above the view, flying in, on the 23rd
    // frame after the reaction (7 of recoil, 13 left, the resume, the entry).
    EXPECT_EQ(frames, 23);
    EXPECT_EQ(u16(b + kBossCursor), 0u);
    EXPECT_EQ(u16(b + kBossMotion), kMotionFlying);
    // Facing right, the knock-back goes left.
    DravornBoss_Hurt(b, g_Player1, 5, 1, 0, 0);
    set8(b + kObjSpriteFlags, u8(b + kObjSpriteFlags) & ~kSpriteFacingLeft);
    tick(b);
    EXPECT_EQ(s16(b + kObjSpeedX), -0x0800);
}

// At zero health: out of the body list, a flight to (256, 96), 120 frames,
// a rise at -32 for 30, then hidden, expired, and the lift at (246, -40).
TEST_F(DravornBoss, DiesAndLeavesTheLift) {
    uint8_t* b = boss({DravornBoss_StepExit_addr});
    zn::store_addr32(b + kObjBodyNode, Coll_HitListAdd(b, g_HitListEnemyBody));
    set32(b + kObjX, 100 * 256);
    set32(b + kObjY, 150 * 256);
    set16(b + kObjHealth, 3);
    DravornBoss_Hurt(b, g_Player1, 5, 3, 0, 0);
    std::vector<std::pair<uint32_t, int>> states;
    for (int f = 0; f < 400 && fx.calls_to(kExpire).empty(); ++f) {
        if (states.empty() || states.back().first != state(b)) states.push_back({state(b), f});
        tick(b);
    }
    ASSERT_EQ(states.size(), 5u);
    EXPECT_EQ(states[0].first, DravornBoss_HitReact_addr);
    EXPECT_EQ(states[1].first, DravornBoss_DeathStart_addr);
    EXPECT_EQ(states[1].second, 1);
    EXPECT_EQ(states[2].first, DravornBoss_DeathWaitArrival_addr);
    EXPECT_EQ(states[2].second, 1 + 21);  // the reaction's 20 frames
    EXPECT_EQ(states[3].first, DravornBoss_DeathRise_addr);
    EXPECT_EQ(states[4].first, DravornBoss_DeathEnd_addr);
    EXPECT_EQ(states[4].second - states[3].second, 121);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(u32(b + kObjBodyNode), 0u);
    EXPECT_TRUE(u16(b + kObjKind) & kKindNoBody);
    uint8_t* lift = last_made();
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(u32(lift + kObjClass), kRomLiftClass);
    EXPECT_EQ(px(lift), 246);
    EXPECT_EQ(py(lift), -40);
}

// The arrival of the death flight is near (256, 96), and the rise accelerates upward.
TEST_F(DravornBoss, TheDeathFlightEndsNearTheCentre) {
    uint8_t* b = boss({DravornBoss_StepExit_addr});
    set32(b + kObjX, 100 * 256);
    set32(b + kObjY, 150 * 256);
    set16(b + kObjHealth, 1);
    DravornBoss_Hurt(b, g_Player1, 5, 1, 0, 0);
    while (state(b) != DravornBoss_DeathRise_addr) {
        ASSERT_TRUE(fx.calls_to(kExpire).empty());
        tick(b);
    }
    EXPECT_LE(std::abs(px(b) - 256) + std::abs(py(b) - 96), 16);
    EXPECT_EQ(u32(b + kObjScript), 0u);
    tick(b, 121);
    EXPECT_EQ(s16(b + kObjAccelY), -32);
    tick(b);
    EXPECT_EQ(s16(b + kObjSpeedY), -32);
}

// The deactivation gives the record's tiles back: objects above them move
// down by its tile count and reload their frames.
TEST_F(DravornBoss, DeactivationGivesTheSecondRecordsTilesBack) {
    uint8_t* b = boss();
    uint8_t* rec = record_of(b);
    const uint16_t base = static_cast<uint16_t>(u16(rec + kRecTile)), tiles = static_cast<uint16_t>(u16(rec + kRecTiles));
    uint8_t* above = bomb();
    uint8_t* below = bomb();
    uint8_t* asleep = bomb();
    for (uint8_t* o : {above, below, asleep}) set16(o + kObjStateWord, 0x9000);
    set16(asleep + kObjStateWord, 0xD000);
    set16(above + kObjTile, base + tiles + 5);
    set16(asleep + kObjTile, base + tiles + 5);
    set16(below + kObjTile, base);
    for (uint8_t* o : {above, below, asleep}) set8(o + kObjSpriteFlags, kSpriteTilesLoaded);
    const uint16_t cursor = static_cast<uint16_t>(u16(g_VramTileCursor));
    set8(rec + kRecFlags, u8(rec + kRecFlags) | kSpriteTilesLoaded);
    kit::call_slot(b, kClassDeactivate);
    EXPECT_EQ(u16(above + kObjTile), base + 5u);
    EXPECT_FALSE(u8(above + kObjSpriteFlags) & kSpriteTilesLoaded);
    EXPECT_EQ(u8(above + kObjLoadedFrame), 255u);
    EXPECT_EQ(u16(below + kObjTile), base);
    EXPECT_TRUE(u8(below + kObjSpriteFlags) & kSpriteTilesLoaded);
    EXPECT_EQ(u16(asleep + kObjTile), base + tiles + 5u);
    EXPECT_EQ(u16(g_VramTileCursor), cursor - tiles);
    EXPECT_FALSE(u8(rec + kRecFlags) & kSpriteTilesLoaded);
    EXPECT_EQ(u8(rec + 12), 255u);
    EXPECT_EQ(u8(rec + 13), 255u);
}

}  // namespace dravorn_boss_test
}  // namespace
