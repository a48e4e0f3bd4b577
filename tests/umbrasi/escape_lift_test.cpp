// The escape lift: its create and fall, the stop at 156 px, the boarding
// rule (every player in play with health must stand on something), the
// leave calls in order with players 3 and 4 inside their contexts, the
// accelerations and the exit timer of 180.
#include "tests/umbrasi/dravorn_fixture.h"

namespace {
namespace escape_lift_test {

using namespace dvt;

class EscapeLift : public DravornTest {
protected:
    uint8_t* lift() {
        EscapeLift_Spawn(kLiftX, kLiftY);
        uint8_t* l = last_made();
        EXPECT_EQ(u32(l + kObjClass), kRomLiftClass);
        return l;
    }
    // The lift on its boarding state.
    uint8_t* boarding() {
        uint8_t* l = lift();
        set32(l + kObjStateRoutine, EscapeLift_StateBoard_addr);
        return l;
    }
    static void stand(int n, bool on) { set8(zt::player_record(n) + kObjParent, on ? 3 : 255); }
};

TEST_F(EscapeLift, FallsTwoPixelsAFrameAndStopsAt156) {
    uint8_t* l = lift();
    EXPECT_EQ(px(l), 246);
    EXPECT_EQ(py(l), -40);
    EXPECT_EQ(u32(l + kObjFrameTable), kRomBossFrames);
    EXPECT_EQ(u8(l + kObjSpriteFlags) & 7u, 7u);
    EXPECT_EQ(u16(l + kObjKind) & 0x1283u, 0x1283u);
    EXPECT_EQ(u8(l + kObjLayer), 2u);
    EXPECT_EQ(state(l), EscapeLift_StateStart_addr);
    run(l);
    EXPECT_EQ(s16(l + kObjSpeedY), 512);
    EXPECT_EQ(u8(l + kObjFrame), 0u);
    EXPECT_FALSE(u8(l + kObjSpriteFlags) & kSpriteTilesLoaded);
    EXPECT_EQ(state(l), EscapeLift_StateDescend_addr);
    // Stops at the first check with y at 156 px or more.
    for (const auto& [y, stops] : std::vector<std::pair<int32_t, bool>>{{0x9BFF, false}, {0x9C00, true}, {0x9D80, true}}) {
        set32(l + kObjStateRoutine, EscapeLift_StateDescend_addr);
        set32(l + kObjY, static_cast<uint32_t>(y));
        set16(l + kObjSpeedY, 512);
        run(l);
        EXPECT_EQ(state(l), stops ? EscapeLift_StateBoard_addr : EscapeLift_StateDescend_addr) << y;
        EXPECT_EQ(s16(l + kObjSpeedY), stops ? 0 : 512);
        EXPECT_EQ(delay(l), 0);
    }
    // Run by the engine: the start, then 98 frames of motion from -40 to
    // 156, the last of which also sees it there.
    uint8_t* m = lift();
    int frames = 0;
    while (state(m) != EscapeLift_StateBoard_addr) {
        ASSERT_LT(++frames, 200);
        Obj_Update(m);
    }
    EXPECT_EQ(py(m), 156);
    EXPECT_EQ(frames, 1 + 98);
}

// A player counts while in play with health above 0; the lift waits while
// a counting player stands on nothing.  Then each counting player's +122
// gets (player, 1) in order 1, 2, 3, 4, players 3 and 4 in their contexts,
// and the lift accelerates away with the exit timer at 180.
TEST_F(EscapeLift, WaitsForEveryLivingPlayerThenLeaves) {
    struct Case {
        const char* name;
        int players;
        std::array<bool, 4> in_play, alive, aboard;
        bool leaves;
        std::vector<uint32_t> order;  // players called, in order
    };
    const Case cases[] = {
        {"all aboard", 2, {true, true}, {true, true}, {true, true}, true, {1, 2}},
        {"player 2 beside it", 2, {true, true}, {true, true}, {true, false}, false, {}},
        {"player 2 dead beside it", 2, {true, true}, {true, false}, {true, false}, true, {1}},
        {"player 2 out of play", 2, {true, false}, {true, true}, {true, false}, true, {1}},
        {"nobody counts", 2, {false, false}, {true, true}, {false, false}, true, {}},
        {"player 3 beside it", 4, {true, true, true, false}, {true, true, true, true}, {true, true, false}, false, {}},
        {"four aboard", 4, {true, true, true, true}, {true, true, true, true}, {true, true, true, true}, true, {1, 2, 3, 4}},
        {"player 4 not playing", 3, {true, true, true, true}, {true, true, true, true}, {true, true, true, false}, true,
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        opt_players = c.players;
        set16(g_SceneExitTimer, 0);
        for (int n = 1; n <= 4; ++n) {
            player(n, 240, 156, c.alive[n - 1] ? 50 : 0, c.in_play[n - 1] ? 0x9000 : 0xC000);
            stand(n, c.aboard[n - 1]);
        }
        uint8_t* l = boarding();
        for (int frame = 0; frame < 3; ++frame)
            if (delay(l) == 0) run(l);
        std::vector<uint32_t> order;
        for (const Call& call : calls) {
            const uint32_t who = call.args[0];
            const int n = who == zn::addr(g_Player1) ? 1 : who == zn::addr(g_Player2) ? 2 : who == 0xFE0000 ? 3 : 4;
            order.push_back(static_cast<uint32_t>(n));
            EXPECT_EQ(call.args[1], 1u);
            EXPECT_EQ(call.context, n >= 3 ? static_cast<uint32_t>(n) : 0u);
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(u16(g_SceneExitTimer), c.leaves ? 180u : 0u);
        EXPECT_EQ(delay(l), c.leaves ? 255 : 0);
        EXPECT_EQ(s16(l + kObjAccelX), c.leaves ? -16 : 0);
        EXPECT_EQ(s16(l + kObjAccelY), c.leaves ? -32 : 0);
        EXPECT_EQ(u16(et::kSelector), 0u);
        Obj_Delete(l);
    }
}

// Players 1 and 2 are judged once, before anyone leaves: what player 1's
// leave does to player 2 does not change whether player 2 leaves too.
TEST_F(EscapeLift, JudgesPlayers1And2BeforeAnyoneLeaves) {
    struct Case {
        const char* name;
        bool two_in_play;       // at the check
        uint16_t two_after;     // player 2's state word once player 1 has left
        std::vector<int> order;
    };
    const Case cases[] = {
        {"player 1's leave takes player 2 out of play", true, 0xC000, {1, 2}},
        {"player 1's leave brings player 2 into play", false, 0x9000, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        for (int n = 1; n <= 2; ++n) {
            player(n, 240, 156, 50, n == 1 || c.two_in_play ? 0x9000 : 0xC000);
            stand(n, true);
        }
        leave_effect = [&c](uint8_t* player) {
            if (player == g_Player1.host()) set16(zt::player_record(2) + kObjStateWord, c.two_after);
        };
        uint8_t* l = boarding();
        run(l);
        std::vector<int> order;
        for (const Call& call : calls) order.push_back(call.args[0] == zn::addr(g_Player1) ? 1 : 2);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(delay(l), 255);
        Obj_Delete(l);
    }
    leave_effect = nullptr;
}

}  // namespace escape_lift_test
}  // namespace
