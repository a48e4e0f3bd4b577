// Kind-D debris: the cluster's record from the hurting bursts, the script's
// delays, repeats and pause, the mirroring, the end marker, a script that
// repeats for ever, a full set of pieces, the double step, the sound, and
// the pieces that hurt what their box touches.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "extensions/players34.h"
#include "tests/debris/debris_fixture.h"
#include "tests/support/player_kit.h"

namespace {
namespace debris_script_test {

using namespace dbt;

constexpr uint32_t kScript = 0x240000;

class Script : public DebrisTest {
protected:
    // Pieces in play.
    static uint32_t pieces(uint8_t* cluster) {
        uint32_t n = 0;
        for (uint32_t i = 0; i < kPieceDCount; ++i) n += u8(piece_d(cluster, i) + kBitState) != 0;
        return n;
    }
    static std::pair<int32_t, int32_t> at(uint8_t* cluster, uint32_t i) {
        return {s16(piece_d(cluster, i) + kBitX), s16(piece_d(cluster, i) + kBitY)};
    }
    // The updates (from the first) in which pieces were placed, once for
    // each piece, over `updates` updates in which none ends.
    static std::vector<int> placements(uint8_t* cluster, int updates) {
        std::vector<int> out;
        uint32_t before = pieces(cluster);
        for (int u = 1; u <= updates; ++u) {
            update();
            for (uint32_t now = pieces(cluster); before < now; ++before) out.push_back(u);
        }
        return out;
    }
};

// Repeat word $0A01: the script twice, a pause of 10 updates before the
// repeat; entries of delay 0 come in the same update as the one before.
// The header holds the anchor (the object's place plus dx, dy), the
// repeats and pause, the script twice; the cluster ends when the script is
// done and the last piece has run its 42 updates.
TEST_F(Script, TheScriptRepeatsAfterItsPause) {
    put_debris_script(kScript, {{0, 0, 3}, {32, 0, 0}, {64, 0, 2}});
    uint8_t* obj = breakable(2, 100, 80);
    Debris_BurstHurtEx(obj, kScript, 0, -16, -32, 0x0A01);
    EXPECT_EQ(s16(obj + kAnchorX), kViewX + 100 - 16);
    EXPECT_EQ(s16(obj + kAnchorY), kViewY + 80 - 32);
    EXPECT_EQ(s16(obj + kRunDelay), 0);
    EXPECT_EQ(s8(obj + kRepeatsLeft), 1);
    EXPECT_EQ(u8(obj + kRepeatPause), 10u);
    EXPECT_EQ(u32(obj + kRunCursor), kScript);
    EXPECT_EQ(u32(obj + kRunStart), kScript);
    EXPECT_EQ(u32(zn::load_ptr(obj + kClusterTimer) + kTimerRoutine), Debris_UpdateD_addr);
    start();
    EXPECT_EQ(placements(obj, 21), (std::vector<int>{1, 4, 4, 16, 19, 19}));
    EXPECT_EQ(u32(obj + kRunCursor), 0u);
    EXPECT_EQ(at(obj, 1), std::make_pair(kViewX + 84 + 32, kViewY + 48));
    EXPECT_EQ(at(obj, 2), std::make_pair(kViewX + 84 + 64, kViewY + 48));
    update(38);
    EXPECT_TRUE(live(obj));
    update();  // the 60th: the pieces of update 19 end
    EXPECT_FALSE(live(obj));
}

// An entry of delay 0 just before the end marker: the repeat starts in the
// same update without a pause, and waits for its pause with one.
TEST_F(Script, ARepeatAfterAnEntryOfDelay0WaitsOnlyForThePause) {
    put_debris_script(kScript, {{0, 0, 2}, {32, 0, 0}});
    for (const auto& [repeat, expected] : {std::pair<uint16_t, std::vector<int>>{0x0301, {1, 3, 6, 8}},
                                           {0x0001, {1, 3, 3, 5}}}) {
        SCOPED_TRACE(repeat);
        Timer_InitAll();
        Draw_InitList();
        uint8_t* obj = breakable(2, 100, 80);
        Debris_BurstHurtEx(obj, kScript, 0, 0, 0, repeat);
        start();
        EXPECT_EQ(placements(obj, 10), expected);
        EXPECT_EQ(u32(obj + kRunCursor), 0u);
    }
}

// dx is mirrored for an object flipped in x, dy is upward and never
// mirrored; the flags keep the hurt flag and both flips.
TEST_F(Script, TheScriptIsMirroredAcrossOnly) {
    put_debris_script(kScript, {{10, 20, 0}, {-30, -5, 0}, {0, 0, 5}});
    struct Case {
        uint8_t sprite_flags;
        uint8_t hurts;
        uint32_t flags;
        int sign;
    };
    const Case cases[] = {{0, 0, 0, 1}, {kFlagFlipX, 1, 3, -1}, {kFlagFlipY, 0, 4, 1}, {kFlagFlipX | kFlagFlipY, 7, 7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sprite_flags));
        Timer_InitAll();
        Draw_InitList();
        uint8_t* obj = breakable(2, 100, 80, c.sprite_flags);
        Debris_BurstHurt(obj, kScript, c.hurts, 3, -4);
        EXPECT_EQ(u8(obj + kRunFlags), c.flags);
        start();
        update();
        const int32_t ax = kViewX + 103, ay = kViewY + 76;
        EXPECT_EQ(pieces(obj), 3u);
        EXPECT_EQ(at(obj, 0), std::make_pair(ax + 10 * c.sign, ay - 20));
        EXPECT_EQ(at(obj, 1), std::make_pair(ax - 30 * c.sign, ay + 5));
        EXPECT_EQ(at(obj, 2), std::make_pair(ax, ay));
    }
}

// An end marker alone with no repeats places nothing and the cluster ends
// at its first update; a negative repeat count plays the script for ever,
// until its anchor and pieces are outside the deactivation window.
TEST_F(Script, AnEmptyScriptEndsAtOnceAndAnEndlessOneWhenItsAnchorLeaves) {
    put_debris_script(kScript, {});
    uint8_t* empty = breakable(2, 100, 80);
    Debris_BurstHurt(empty, kScript, 0, 0, 0);
    start();
    update();
    EXPECT_FALSE(live(empty));
    EXPECT_EQ(pieces(empty), 0u);

    put_debris_script(kScript + 0x100, {{0, 0, 2}});
    uint8_t* endless = breakable(3, 100, 80);
    Debris_BurstHurtEx(endless, kScript + 0x100, 0, 0, 0, 0x00FF);
    start();
    update(100);
    EXPECT_TRUE(live(endless));
    EXPECT_EQ(pieces(endless), 20u);
    EXPECT_EQ(s8(endless + kRepeatsLeft), -1);
    EXPECT_NE(u32(endless + kRunCursor), 0u);
    camera(kViewX + 2000, kViewY);
    update();
    EXPECT_FALSE(live(endless));
}

// With all 27 pieces live the step waits, its cursor kept, and places the
// next entry once a piece is free.
TEST_F(Script, WithEveryPieceLiveTheStepWaits) {
    std::vector<Step> steps = {{0, 0, 1}};
    for (int16_t i = 1; i <= 26; ++i) steps.push_back({i, 0, 0});
    steps.push_back({99, 0, 5});
    put_debris_script(kScript, steps);
    uint8_t* obj = breakable(2, 100, 80);
    Debris_BurstHurt(obj, kScript, 0, 0, 0);
    start();
    update(2);
    EXPECT_EQ(pieces(obj), 27u);
    EXPECT_EQ(u32(obj + kRunCursor), kScript + 27 * 8);
    update(40);  // the 42nd: piece 0 ends, after the step
    EXPECT_EQ(pieces(obj), 26u);
    EXPECT_EQ(u32(obj + kRunCursor), kScript + 27 * 8);
    update();
    EXPECT_EQ(pieces(obj), 1u);
    EXPECT_EQ(at(obj, 0).first, kViewX + 100 + 99);
    EXPECT_EQ(u32(obj + kRunCursor), kScript + 28 * 8);
}

// The delay counts down by 2 an update with the two-player step.  Placing
// is heard only once the countdown from the burst has run out, and not in
// a step that ends the script.
TEST_F(Script, DelaysFollowTheStepAndPlacingIsHeardSparingly) {
    struct Case {
        bool two_step;
        int32_t second_delay;
        std::vector<int> placed;
        size_t songs;
    };
    const Case cases[] = {{false, 3, {1, 8}, 4}, {true, 3, {1, 5}, 2}, {false, 0, {1, 8}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.two_step << c.second_delay);
        Timer_InitAll();
        Draw_InitList();
        et::set8(g_TwoPlayerStep, c.two_step);
        put_debris_script(kScript, {{0, 0, 7}, {32, 0, c.second_delay}});
        const size_t before = songs().size();
        uint8_t* obj = breakable(2, 100, 80);
        Debris_BurstHurt(obj, kScript, 0, 0, 0);
        start();
        EXPECT_EQ(placements(obj, 9), c.placed);
        EXPECT_EQ(songs().size() - before, c.songs);
    }
}

class Hurting : public Script {
protected:
    void SetUp() override {
        Script::SetUp();
        put_debris_script(kScript, {{0, 0, 100}});
    }
    // An object of the breakable class in slot n with box B on a body list.
    uint8_t* body(uint32_t n, std::array<int16_t, 4> box, uint8_t* list, uint16_t cooldown = 0) {
        zt::GameObject{.cls = kBroken, .cooldown = cooldown, .box_b = box}.place(slot(n));
        Coll_HitListAdd(slot(n), list);
        return slot(n);
    }
    // A hurting piece at (ax, ay) after its first update.
    static uint8_t* hurting_piece(uint8_t hurts = 1) {
        uint8_t* obj = breakable(2, 100, 80);
        Debris_BurstHurt(obj, kScript, hurts, 0, 0);
        start();
        update();
        return obj;
    }
    static constexpr int16_t kX = kViewX + 100, kY = kViewY + 80;
};

// The box (x, y)-(x + 32, y + 32), edges included, against the enemy
// bodies first and then the player bodies; a running hurt countdown is left
// out; enemies take kind 12, players kind 4, damage 1, no attacker, at the
// piece's corner.  Without the hurt flag nothing is tested.
TEST_F(Hurting, APieceHurtsWhatItsBoxTouches) {
    uint8_t* cooling = body(5, {kY, kX, kY + 32, kX + 32}, g_HitListEnemyBody, 5);
    uint8_t* beside = body(6, {kY, kX + 33, kY + 32, kX + 60}, g_HitListEnemyBody);
    uint8_t* corner = body(7, {kY + 32, kX + 32, kY + 40, kX + 40}, g_HitListEnemyBody);
    uint8_t* p1 = zt::place_player(1, {.object = {.cls = kBroken, .box_b = {kY - 10, kX - 10, kY, kX}}});
    Coll_HitListAdd(p1, g_HitListPlayerBody);
    (void)cooling;
    (void)beside;
    hurting_piece();
    EXPECT_EQ(hurts, (std::vector<Hurt>{{corner, 0, 12, 1, kX, kY, 0}, {p1, 0, 4, 1, kX, kY, 0}}));

    hurts.clear();
    Timer_InitAll();
    Draw_InitList();
    hurting_piece(0);
    EXPECT_TRUE(hurts.empty());
}

// A hurt answered with a nonzero low byte ends the test of that list; the
// player list is still tested.
TEST_F(Hurting, AnAnsweredHurtEndsTheListsTest) {
    uint8_t* second = body(5, {kY, kX, kY + 32, kX + 32}, g_HitListEnemyBody);
    uint8_t* first = body(6, {kY, kX, kY + 32, kX + 32}, g_HitListEnemyBody);
    uint8_t* p2 = zt::place_player(2, {.object = {.cls = kBroken, .box_b = {kY, kX, kY + 32, kX + 32}}});
    Coll_HitListAdd(p2, g_HitListPlayerBody);
    (void)second;
    hurt_answer = 0x100;  // only the low byte counts
    hurting_piece();
    ASSERT_EQ(hurts.size(), 3u);
    hurts.clear();
    Timer_InitAll();
    Draw_InitList();
    hurt_answer = 1;
    hurting_piece();
    EXPECT_EQ(hurts, (std::vector<Hurt>{{first, 0, 12, 1, kX, kY, 0}, {p2, 0, 4, 1, kX, kY, 0}}));
}

// The hit routine: entries 0 and 1 of the object table (players 1 and 2,
// by their own index) and players 3 and 4 (inside their own context unless
// the other one's is in) take kind 4, any other object kind 12; its answer
// is the hurt routine's.
TEST_F(Hurting, TheHitRoutineHurtsEachPlayerInItsContext) {
    opt_players = 4;
    uint8_t* p[5] = {nullptr};
    for (int n = 1; n <= 4; ++n) p[n] = zt::place_player(n, {.object = {.cls = kBroken}});
    uint8_t* enemy = breakable(5, 0, 0);
    uint8_t* indexed_one = breakable(6, 0, 0);
    et::set8(indexed_one + kObjIndex, 1);
    hurt_answer = 0x1234;
    for (uint8_t* victim : {p[1], p[2], p[3], p[4], enemy, indexed_one}) EXPECT_EQ(Debris_HitD(victim, 7, -8), 0x1234u);
    P34_Enter(4);
    Debris_HitD(p[3], 7, -8);
    P34_Leave(4);
    EXPECT_EQ(hurts, (std::vector<Hurt>{{p[1], 0, 4, 1, 7, -8, 0},
                                        {p[2], 0, 4, 1, 7, -8, 0},
                                        {p[3], 0, 4, 1, 7, -8, 3},
                                        {p[4], 0, 4, 1, 7, -8, 4},
                                        {enemy, 0, 12, 1, 7, -8, 0},
                                        {indexed_one, 0, 4, 1, 7, -8, 0},
                                        {p[3], 0, 4, 1, 7, -8, 4}}));
    EXPECT_EQ(u16(et::kSelector), 0u);
}

}  // namespace debris_script_test
}  // namespace
