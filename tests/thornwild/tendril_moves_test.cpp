// The tendril boss's moves on synthetic memory: every dash start in an
// arena of no width and at either edge, the dash run to the speed cap and
// the far edge, the chase's reach and brake, the half and past dashes'
// targets, the approach and the brake; the change of line with and without
// a formation and the formation's carry, wave and gather; the walk to the
// centre, the death with and without a formation, the ball bursts' order in
// one- and two-step frames, and the formation that becomes a new boss.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "game/enemies/bio_balls_list.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/debris_data.h"
#include "game/engine/levels_routines.h"
#include "tests/effects/enemy_kit.h"
#include "tests/thornwild/tendril_fixture.h"

namespace tbt {
namespace tendril_moves {

constexpr uint32_t kDeathList = kRomTbDeathList;
constexpr uint32_t kBallsList = 0x0B8176;      // the formation's death list
constexpr uint32_t kTransferList = 0x0B815C;  // and its transfer list

class TendrilMoves : public TendrilTest {
protected:
    void SetUp() override {
        TendrilTest::SetUp();
        // The debris carrier is a plain object of the engine's.
        root(zt::ClassRecord().parent(kRoot)).place(kRomPlainObjectClass);
        list(kTransferList, {kStateA});
        list(kBallsList, {kStateB});
        // The layout: three balls 16 px apart to the right of the owner.
        et::rom_put_words(kRomTbBallsLayout, {0, 0, 0, 0, 16, 0, 0, 0, 32, 0, 0, 0, 1000, 0, 0, 0});
    }

    // The boss at (x, y) facing right, its list at its first state.
    uint8_t* boss_at(int16_t x, int16_t y = 320, uint8_t flags = 3) {
        uint8_t* b = boss(x, y);
        set8(b + kObjSpriteFlags, flags);
        set8(b + kObjSpawnRecord, kNoIndex);  // placed by no spawn record (its expire deletes it)
        return b;
    }
    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static uint32_t second_state() { return wk::JumpLists::entry(kFirstList, 1); }
    static bool facing_left_of(const uint8_t* obj) { return u8(obj + kObjSpriteFlags) & kSpriteFacingLeft; }
    static int16_t px(const uint8_t* obj) { return static_cast<int16_t>(s32(obj + kObjX) >> 8); }
    bool heard(uint8_t song) const {
        for (const ft::Song& s : songs())
            if (s == ft::play(song)) return true;
        return false;
    }
};

using Dash = uint16_t (*)(uint8_t*);
const std::pair<const char*, Dash> kDashes[] = {{"to edge", TendrilBoss_DashToEdge},
                                                {"start", TendrilBoss_DashStart},
                                                {"chase", TendrilBoss_DashChase},
                                                {"past", TendrilBoss_DashPastPlayer},
                                                {"halfway", TendrilBoss_DashHalfway}};

// No width: every dash start stops the boss and takes the next listed
// state 60 frames on, silently.
TEST_F(TendrilMoves, AnArenaOfNoWidthHasNoDash) {
    for (const auto& [name, dash] : kDashes) {
        uint8_t* b = boss_at(300);
        set16(b + kBioArenaLeft, 300);
        set16(b + kBioArenaRight, 300);
        set16(b + kObjSpeedX, 500);
        set16(b + kObjAccelY, 20);
        dash(b);
        EXPECT_EQ(state(b), second_state()) << name;
        EXPECT_EQ(s16(b + kObjStateDelay), 60) << name;
        EXPECT_EQ(s16(b + kObjSpeedX), 0) << name;
        EXPECT_EQ(s16(b + kObjAccelY), 0) << name;
        EXPECT_EQ(s32(b + kObjX), 300 * 256) << name;
    }
    EXPECT_FALSE(heard(234));
}

// At the left edge a dash first steps one pixel right facing right, at the
// right edge one pixel left facing left, then runs at 544 growing by 86.
TEST_F(TendrilMoves, ADashFromAnEdgeStepsOffItFirst) {
    struct Case {
        int16_t x;
        uint8_t flags;
        int16_t stepped, speed, accel;
    };
    for (const Case& c : {Case{112, 3 | kSpriteFacingLeft, 113, 544, 86}, Case{528, 3, 527, -544, -86}}) {
        uint8_t* b = boss_at(c.x, 320, c.flags);
        TendrilBoss_DashToEdge(b);
        EXPECT_EQ(s32(b + kObjX), c.stepped * 256) << c.x;
        EXPECT_EQ(facing_left_of(b), c.speed < 0) << c.x;
        EXPECT_EQ(s16(b + kObjSpeedX), c.speed) << c.x;
        EXPECT_EQ(s16(b + kObjAccelX), c.accel) << c.x;
        EXPECT_EQ(state(b), TendrilBoss_WaitEdge_addr) << c.x;
    }
    EXPECT_TRUE(heard(234));
}

// The run: 86 more a frame up to the stage's cap, then the arena clamp at
// the far edge ends the dash with the next listed state.
TEST_F(TendrilMoves, ADashRunsToTheCapAndTheFarEdge) {
    uint8_t* b = boss_at(112, 320, 3 | kSpriteFacingLeft);
    TendrilBoss_DashToEdge(b);
    std::vector<int32_t> steps;
    for (int f = 0; f < 200 && state(b) == TendrilBoss_WaitEdge_addr; ++f) {
        const int32_t x = s32(b + kObjX);
        ek::class_frames(b);
        steps.push_back(s32(b + kObjX) - x);
    }
    ASSERT_GE(steps.size(), 13u);
    for (size_t i = 0; i <= 10; ++i) EXPECT_EQ(steps[i], 544 + 86 * static_cast<int>(i)) << i;
    EXPECT_EQ(steps[11], 1408);  // the stage's cap
    EXPECT_EQ(steps[12], 1408);
    EXPECT_EQ(state(b), second_state());
    EXPECT_EQ(px(b), 528);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
}

// The chase goes on at exactly 130 px and stops at 129; a player behind
// brakes the boss by 24 until |speed| <= 7, then it turns to the player.
TEST_F(TendrilMoves, ChaseReachAndBrake) {
    uint8_t* b = boss_at(300);
    TendrilBoss_DashChase(b);
    ASSERT_EQ(state(b), TendrilBoss_Chase_addr);
    player(1, 430, 320);
    TendrilBoss_Chase(b);
    EXPECT_EQ(state(b), TendrilBoss_Chase_addr);
    EXPECT_EQ(s16(b + kObjSpeedX), 544);
    player(1, 429, 320);
    TendrilBoss_Chase(b);
    EXPECT_EQ(state(b), second_state());
    EXPECT_EQ(s16(b + kObjSpeedX), 0);

    set32(b + kObjStateRoutine, TendrilBoss_Chase_addr);
    player(1, 100, 320);
    set16(b + kObjSpeedX, 300);
    set16(b + kObjAccelX, 86);
    TendrilBoss_Chase(b);
    EXPECT_EQ(s16(b + kObjAccelX), -24);
    EXPECT_FALSE(facing_left_of(b));
    set16(b + kObjSpeedX, 7);
    TendrilBoss_Chase(b);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(s16(b + kObjAccelX), 0);
    EXPECT_TRUE(facing_left_of(b));
    EXPECT_EQ(state(b), TendrilBoss_Chase_addr);
}

// Half way: a player 32 px away gives the point 16 px away and the player
// as the stop; 31 px away the boss faces the player 60 frames on.  Past
// the player: the stop 130 px beyond it, on either side.
TEST_F(TendrilMoves, HalfwayAndPastTargets) {
    struct Case {
        Dash dash;
        int16_t player;
        int16_t target, stop;
        bool left;
    };
    const Case cases[] = {{TendrilBoss_DashHalfway, 332, 316, 332, false},
                          {TendrilBoss_DashHalfway, 268, 284, 268, true},
                          {TendrilBoss_DashPastPlayer, 400, 400, 530, false},
                          {TendrilBoss_DashPastPlayer, 250, 250, 120, true}};
    for (const Case& c : cases) {
        uint8_t* b = boss_at(300);
        player(1, c.player, 320);
        c.dash(b);
        EXPECT_EQ(state(b), TendrilBoss_Approach_addr) << c.player;
        EXPECT_EQ(s16(b + kTbDashTarget), c.target) << c.player;
        EXPECT_EQ(s16(b + kTbDashStop), c.stop) << c.player;
        EXPECT_EQ(facing_left_of(b), c.left) << c.player;
        EXPECT_EQ(s16(b + kObjAccelX), c.left ? -86 : 86) << c.player;
    }
    uint8_t* b = boss_at(300);
    player(1, 331, 320);
    TendrilBoss_DashHalfway(b);
    EXPECT_EQ(state(b), TendrilBoss_StopAndFace_addr);
    EXPECT_EQ(s16(b + kObjStateDelay), 60);
}

// Approach: an edge met more than 14 px short of the target ends the dash
// there without braking; within 14 px it brakes.  The brake ends within
// 14 px of the stop point or once |speed| <= 7.
TEST_F(TendrilMoves, ApproachAndBrake) {
    uint8_t* b = boss_at(528);
    set16(b + kTbDashTarget, 600);
    set16(b + kObjSpeedX, 900);
    TendrilBoss_Approach(b);
    EXPECT_EQ(state(b), second_state());
    EXPECT_EQ(s16(b + kObjSpeedX), 0);

    b = boss_at(300);
    set32(b + kObjStateRoutine, TendrilBoss_Approach_addr);
    set16(b + kTbDashTarget, 315);
    TendrilBoss_Approach(b);
    EXPECT_EQ(state(b), TendrilBoss_Approach_addr);
    set16(b + kTbDashTarget, 314);
    TendrilBoss_Approach(b);
    EXPECT_EQ(state(b), TendrilBoss_Brake_addr);
    EXPECT_EQ(s16(b + kObjAccelX), -24);

    for (const auto& [stop, speed, ends] : {std::tuple{315, 100, false}, {314, 100, true}, {400, 7, true}, {400, -8, false}}) {
        set32(b + kObjStateRoutine, TendrilBoss_Brake_addr);
        set16(b + kBioCursor, 0);
        set16(b + kTbDashStop, static_cast<uint16_t>(stop));
        set16(b + kObjSpeedX, static_cast<uint16_t>(speed));
        TendrilBoss_Brake(b);
        EXPECT_EQ(state(b) == second_state(), ends) << stop << " " << speed;
    }
}

// A whole half dash on the per-frame routine: it stops near the player.
TEST_F(TendrilMoves, AHalfDashEndsNearThePlayer) {
    uint8_t* b = boss_at(200);
    player(1, 400, 320);
    TendrilBoss_DashHalfway(b);
    int frames = 0;
    while (state(b) != second_state() && frames++ < 200) ek::class_frames(b);
    ASSERT_LT(frames, 200);
    EXPECT_TRUE(std::abs(px(b) - 400) <= 14 || std::abs(s16(b + kObjSpeedX)) <= 7) << px(b);
    EXPECT_GT(px(b), 300);
}

// On the floor line the list goes on; above it the boss hides and its
// formation, laid out at its place with its flip bits, runs the transfer
// list; once the formation is done the boss is on the other line, flipped.
TEST_F(TendrilMoves, TransferThroughTheFormation) {
    BioBalls_InitList(4);
    uint8_t* b = boss_at(300, 320);
    TendrilBoss_ReturnToFloor(b);
    EXPECT_EQ(state(b), second_state());

    b = boss_at(300, 96, 3 | kSpriteUpsideDown | kSpriteFacingLeft);
    uint8_t* balls = zn::load_ptr(b + kTbBalls);
    ASSERT_NE(balls, nullptr);
    set32(b + kObjStateRoutine, kStateA);
    TendrilBoss_ReturnToFloor(b);
    EXPECT_EQ(state(b), TendrilBoss_Dissolve_addr);
    TendrilBoss_Dissolve(b);
    EXPECT_EQ(state(b), TendrilBoss_WaitTransfer_addr);
    EXPECT_EQ(u8(b + kObjFrame), 255u);
    EXPECT_EQ(s32(balls + kObjX), 300 * 256);
    EXPECT_EQ(s32(balls + kObjY), 96 * 256);
    EXPECT_EQ(u8(balls + kObjSpriteFlags) & (kSpriteUpsideDown | kSpriteFacingLeft), kSpriteUpsideDown | kSpriteFacingLeft);
    EXPECT_EQ(u32(balls + kBallsStateList), kTransferList);
    EXPECT_EQ(u32(balls + kObjStateRoutine), wk::JumpLists::entry(kTransferList, 0));
    uint8_t* chain = bio::chain(balls);
    EXPECT_EQ((std::pair<int16_t, int16_t>{s16(bio::ball(chain, 1) + kBallX), s16(bio::ball(chain, 1) + kBallY)}),
              (std::pair<int16_t, int16_t>{284, 96}));  // mirrored: facing left

    TendrilBoss_WaitTransfer(b);
    EXPECT_EQ(state(b), TendrilBoss_WaitTransfer_addr);
    set8(balls + kBallsDone, 1);
    set8(balls + kObjFrame, 7);
    TendrilBoss_WaitTransfer(b);
    EXPECT_EQ(s32(b + kObjY), 320 * 256);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & kSpriteUpsideDown, 0u);
    EXPECT_EQ(u8(balls + kObjFrame), 255u);
    EXPECT_EQ(state(b), second_state());
}

// Without a formation the boss still hides, changes line and flips, at
// once.
TEST_F(TendrilMoves, TransferWithoutAFormation) {
    spawns_fail = true;
    uint8_t* b = boss_at(300, 200);
    ASSERT_EQ(u32(b + kTbBalls), 0u);
    TendrilBoss_ReturnToFloor(b);
    TendrilBoss_Dissolve(b);
    EXPECT_EQ(u8(b + kObjFrame), 255u);
    TendrilBoss_WaitTransfer(b);
    EXPECT_EQ(s32(b + kObjY), 96 * 256);
    EXPECT_TRUE(u8(b + kObjSpriteFlags) & kSpriteUpsideDown);
    EXPECT_EQ(state(b), second_state());
}

// The formation's carry: 224 px up from the floor, down when hanging, the
// path flags by the line and the facing; the wave's words; the gather.
TEST_F(TendrilMoves, FormationStates) {
    uint8_t* balls = bare(kRomBioBalls, 3);
    struct Case {
        uint8_t flags;
        uint16_t path;
        int16_t dy;
    };
    for (const Case& c : {Case{0, 4, -224}, Case{kSpriteFacingLeft, 6, -224}, Case{kSpriteUpsideDown, 0, 224},
                          Case{kSpriteUpsideDown | kSpriteFacingLeft, 2, 224}}) {
        set8(balls + kObjSpriteFlags, c.flags);
        set16(balls + kBallsMode, 0x100);
        TendrilBalls_StartCarry(balls);
        EXPECT_EQ(u32(balls + kBallsPath), kRomTbBallsLayout);
        EXPECT_EQ(u16(balls + kBallsMode), 0x100 | c.path) << int{c.flags};
        EXPECT_EQ(s16(balls + kBallsOffsetX), 0);
        EXPECT_EQ(s16(balls + kBallsOffsetY), c.dy) << int{c.flags};
        EXPECT_EQ(u32(balls + kObjStateRoutine), BioBalls_WaitPath_addr);
    }
    EXPECT_TRUE(heard(239));

    TendrilBalls_StartWave(balls);
    EXPECT_EQ(s16(balls + kBallsOffsetY), -32);
    EXPECT_EQ(u32(balls + kBallsArrangement), BioBalls_Wave_addr);
    EXPECT_EQ(s16(balls + kBallsParamA), 0);
    EXPECT_EQ(s16(balls + kBallsParamB), 1536);
    EXPECT_TRUE(u16(balls + kBallsMode) & kBallsGlide);
    EXPECT_EQ(s16(balls + kObjCountdown), 150);
    EXPECT_EQ(u32(balls + kObjStateRoutine), TendrilBalls_WaitWave_addr);
    Obj_StartScript(balls + kBallsStateIndex, zn::host(kBallsList));
    TendrilBalls_WaitWave(balls);
    EXPECT_EQ(u32(balls + kObjStateRoutine), TendrilBalls_WaitWave_addr);
    set16(balls + kObjCountdown, 0);
    TendrilBalls_WaitWave(balls);
    EXPECT_EQ(u32(balls + kObjStateRoutine), wk::JumpLists::entry(kBallsList, 0));

    TendrilBalls_StartGather(balls);
    EXPECT_EQ(u16(balls + kBallsMode) & kBallsPathBits, 0u);
    EXPECT_EQ(s16(balls + kBallsOffsetY), 0);
    EXPECT_EQ(u32(balls + kObjStateRoutine), BioBalls_WaitPath_addr);
}

// A formation becomes a boss at its place with its facing, hurt time 20
// and the stage's health; the formation goes.
TEST_F(TendrilMoves, AFormationBecomesABoss) {
    set16(kA4BossHealth, 17);
    uint8_t* balls = bare(kRomBioBalls, 3);
    set8(balls + kObjSpawnRecord, kNoIndex);
    set32(balls + kObjX, 250 * 256);
    set32(balls + kObjY, 96 * 256);
    set8(balls + kObjSpriteFlags, kSpriteFacingLeft);
    const uint32_t balls_at = zn::addr(balls) & 0xFFFFFF;
    TendrilBalls_BecomeBoss(balls);
    ASSERT_EQ(umt::expired.size(), 1u);
    EXPECT_EQ(umt::expired[0] & 0xFFFFFF, balls_at);
    const uint8_t* b = zn::load_ptr(kA4FocusCreature);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(u32(b + kObjClass), kRomTendrilBossClass);
    EXPECT_EQ(s32(b + kObjX), 250 * 256);
    EXPECT_EQ(s32(b + kObjY), 96 * 256);
    EXPECT_TRUE(facing_left_of(b));
    EXPECT_EQ(s16(b + kObjHitCooldown), 20);
    EXPECT_EQ(s16(b + kObjHealth), 17);
}

// The death list, the walk to within 14 px of the view's centre, and the
// hand-over to the formation's death list.
TEST_F(TendrilMoves, DeathWalksToTheCentreAndHandsOver) {
    list(kDeathList, {kStateA});
    uint8_t* b = boss_at(300);
    TendrilBoss_StartDeath(b);
    EXPECT_EQ(u32(b + kBioCursorList), kDeathList);
    EXPECT_EQ(state(b), wk::JumpLists::entry(kDeathList, 0));
    TendrilBoss_WalkCentreBegin(b);
    EXPECT_EQ(u32(b + kObjScript), kRomTbWalkAnim);
    EXPECT_EQ(state(b), TendrilBoss_WalkToCentre_addr);
    set16(g_CameraX, 20);
    TendrilBoss_WalkToCentre(b);
    EXPECT_EQ(s16(b + kObjSpeedX), -544);
    EXPECT_TRUE(facing_left_of(b));
    set32(b + kObjX, 195 * 256);
    TendrilBoss_WalkToCentre(b);
    EXPECT_EQ(state(b), TendrilBoss_WalkToCentre_addr);
    set32(b + kObjX, 165 * 256);
    TendrilBoss_WalkToCentre(b);
    EXPECT_EQ(state(b), TendrilBoss_WalkToCentre_addr);
    EXPECT_FALSE(facing_left_of(b));
    set32(b + kObjX, 194 * 256);
    TendrilBoss_WalkToCentre(b);
    EXPECT_EQ(state(b), wk::JumpLists::entry(kDeathList, 0));  // a list of one wraps
    EXPECT_EQ(s16(b + kObjSpeedX), 0);

    BioBalls_InitList(4);
    uint8_t* balls = zn::load_ptr(b + kTbBalls);
    TendrilBoss_Die(b);
    EXPECT_EQ(state(b), TendrilBoss_WaitBallsDone_addr);
    EXPECT_EQ(u8(b + kObjFrame), 255u);
    EXPECT_EQ(s32(balls + kObjX), 194 * 256);
    EXPECT_EQ(u32(balls + kObjStateRoutine), wk::JumpLists::entry(kBallsList, 0));
    TendrilBoss_WaitBallsDone(b);
    EXPECT_EQ(state(b), TendrilBoss_WaitBallsDone_addr);
    set8(balls + kBallsDone, 1);
    TendrilBoss_WaitBallsDone(b);
    EXPECT_EQ(state(b), TendrilBoss_BurstBalls_addr);
    EXPECT_EQ(s16(b + kObjCountdown), 240);
    EXPECT_EQ(u16(g_SceneExitTimer), 0);
}

// Without a formation the stage ends at once: the exit timer, no focus,
// and a hurting burst from the boss's x at its box top takes the boss.
TEST_F(TendrilMoves, DeathWithoutAFormationEndsTheStageAtOnce) {
    spawns_fail = true;
    uint8_t* b = boss_at(300, 200);
    set16(b + kObjBoxA + kBoxTop, 150);
    TendrilBoss_Die(b);
    EXPECT_EQ(u16(g_SceneExitTimer), 240);
    EXPECT_EQ(u32(kA4FocusCreature), 0u);
    EXPECT_EQ(ek::debris_kind(b), 'D');
    EXPECT_EQ(ek::debris_run(b).script, kRomTbDeathDebris);
    EXPECT_EQ(ek::debris_run(b).y, 150);
}

// The bursts: with the boss waiting on a done formation, the balls count -
// 14 to count - 1 burst one every 16 frames in order, each into a debris
// cluster at its place, and the exit timer starts 240 frames after the
// wait; two-step frames meet every multiple of 16 in half the frames; a
// list of five bursts only its five.
TEST_F(TendrilMoves, BallsBurstOneEvery16Frames) {
    struct Case {
        int balls;
        bool two_steps;
    };
    for (const Case& c : {Case{16, false}, Case{16, true}, Case{5, false}}) {
        set8(g_TwoPlayerStep, c.two_steps ? 1 : 0);
        set16(g_SceneExitTimer, 0);
        zt::object_table(24);  // room for every carrier
        uint8_t* list = BioBalls_InitList(static_cast<uint16_t>(c.balls));
        for (int i = 0; i < c.balls; ++i) bio::put_ball(bio::ball(list, i), 100 + 10 * i, 200);
        uint8_t* b = boss_at(300);
        uint8_t* balls = zn::load_ptr(b + kTbBalls);
        set32(balls + kBallsChain, zn::addr(list));
        set8(balls + kBallsDone, 1);
        set32(b + kObjStateRoutine, TendrilBoss_WaitBallsDone_addr);
        ek::class_frames(b);
        ASSERT_EQ(state(b), TendrilBoss_BurstBalls_addr);
        umt::expired.clear();
        std::vector<std::pair<int, int>> bursts;  // frame, ball
        int frame = 0;
        while (u16(g_SceneExitTimer) == 0 && frame < 300) {
            ++frame;
            ek::class_frames(b);
            for (int i = 0; i < c.balls; ++i)
                if (s16(bio::ball(list, i) + kBallX) == -1 &&
                    std::none_of(bursts.begin(), bursts.end(), [i](auto p) { return p.second == i; }))
                    bursts.push_back({frame, i});
        }
        const int step = c.two_steps ? 2 : 1;
        std::vector<std::pair<int, int>> expected;
        for (int k = 1; k <= 14; ++k)
            if (c.balls - 15 + k >= 0) expected.push_back({16 * k / step, c.balls - 15 + k});
        EXPECT_EQ(bursts, expected) << c.balls << " " << c.two_steps;
        EXPECT_EQ(frame, 240 / step) << c.balls;
        EXPECT_EQ(u32(kA4FocusCreature), 0u);
        // Every burst carrier expired into debris, then the boss.
        ASSERT_EQ(umt::expired.size(), expected.size() + 1);
        EXPECT_EQ(umt::expired.back() & 0xFFFFFF, zn::addr(b) & 0xFFFFFF);
    }
}

}  // namespace tendril_moves
}  // namespace tbt
