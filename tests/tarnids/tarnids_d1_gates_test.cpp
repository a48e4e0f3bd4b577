// The Tarnids D1 barrier gate on the running stage: gates made from
// placement records, their watch run against player 1's box placed by
// hand (player 2 out of play unless a case puts it in), their segments counted in the level's
// segment table.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/collision_data.h"
#include "game/kit/calls.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"
#include "tests/tarnids/d1_fixture.h"

namespace {
namespace tarnids_d1_gates_test {

using namespace d1t;

inline constexpr int16_t kGateX = 400, kGateY = 300;

uint8_t* gate_record(uint16_t starts_open, uint16_t blocks) {
    return TarnidsD1Stage::record(
        {0, static_cast<uint16_t>(kGateX), static_cast<uint16_t>(kGateY), starts_open, blocks, 0, 0, 0});
}

std::vector<const uint8_t*> gate_segments() {
    std::vector<const uint8_t*> out;
    for (uint32_t i = 0; i < kSegCount; ++i) {
        const uint8_t* seg = g_Segs + kSegBytes * i;
        if ((u8(seg + kSegFlags) & kSegInUse) && u8(seg + kSegType) == kGateSegType) out.push_back(seg);
    }
    return out;
}

// A player's box A around centre (cx, cy).
void put_box(uint8_t* player, int16_t cx, int16_t cy) {
    uint8_t* box = player + kObjBoxA;
    zn::store16(box + kBoxTop, static_cast<uint16_t>(cy - 8));
    zn::store16(box + kBoxBottom, static_cast<uint16_t>(cy + 8));
    zn::store16(box + kBoxLeft, static_cast<uint16_t>(cx - 8));
    zn::store16(box + kBoxRight, static_cast<uint16_t>(cx + 8));
}
void put_player(int16_t cx, int16_t cy) { put_box(g_Player1, cx, cy); }

// A gate arms only when the nearest player's centre is strictly within
// its height (a height word of 0 is 128 px), with side -1 for a centre
// level with its x; it then closes only when the player is 64 px past on
// the far side, whatever the height, adding one type-21 segment 32 px
// across from top to bottom.  Leaving play closed turns the spawn record
// into a Barrier's, and the Barrier adds no segment.
TEST_F(TarnidsD1Stage, GateArmsClosesAndComesBackAsBarrier) {
    start(stage());
    play(60, 20, [&](int level) {
        if (level != 5) return;
        const uint16_t p2_state = u16(g_Player2 + kObjStateWord);
        zn::store16(g_Player2 + kObjStateWord, 0);
        uint8_t* gate = spawn(kRomBarrierGateClass, gate_record(1, 0));
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(s16(gate + kGateTop), kGateY - 128);
        EXPECT_EQ(u8(gate + kObjFrame), kNoIndex);
        EXPECT_EQ(u16(gate + kObjKind) & kGateKind, kGateKind);
        BarrierGate_Start(gate);
        ASSERT_EQ(u32(gate + kObjStateRoutine), BarrierGate_Watch_addr);
        const size_t before = gate_segments().size();

        struct Step {
            int16_t cx, cy, side;
            bool closed;
        };
        const Step steps[] = {
            {kGateX + 40, kGateY - 128, 0, false},  // on the top: not armed
            {kGateX + 40, kGateY, 0, false},        // on the bottom
            {kGateX, kGateY - 50, -1, false},       // level with the gate: from the left
            {kGateX + 63, kGateY - 50, -1, false},  // not yet 64 past
        };
        for (size_t i = 0; i < std::size(steps); ++i) {
            put_player(steps[i].cx, steps[i].cy);
            BarrierGate_Watch(gate);
            EXPECT_EQ(s16(gate + kGateSide), steps[i].side) << i;
            EXPECT_EQ(u8(gate + kGateClosed), steps[i].closed) << i;
            EXPECT_EQ(gate_segments().size(), before) << i;
        }
        // Player 1 64 past, far below the gate's height, but player 2 in
        // play on the near side holds it open; out of play it holds nothing.
        put_player(kGateX + 64, kGateY + 500);
        uint8_t* box2 = g_Player2 + kObjBoxA;
        zn::store16(box2 + kBoxLeft, kGateX);
        zn::store16(box2 + kBoxRight, kGateX + 20);
        zn::store16(g_Player2 + kObjStateWord, kStateInPlay);
        BarrierGate_Watch(gate);
        EXPECT_EQ(u8(gate + kGateClosed), 0u);
        zn::store16(g_Player2 + kObjStateWord, kStateUse);
        BarrierGate_Watch(gate);
        EXPECT_EQ(u8(gate + kGateClosed), 1u);
        EXPECT_EQ(u32(gate + kObjStateRoutine), BarrierGate_Closed_addr);
        const std::vector<const uint8_t*> segs = gate_segments();
        ASSERT_EQ(segs.size(), before + 1);
        const uint8_t* seg = segs.back();
        EXPECT_EQ(s16(seg + kSegX1), kGateX - 16);
        EXPECT_EQ(s16(seg + kSegY1), kGateY - 128);
        EXPECT_EQ(s16(seg + kSegX2), kGateX + 16);
        EXPECT_EQ(s16(seg + kSegY2), kGateY);

        // Leaving play: the spawn record becomes a Barrier's.
        kit::StackRecord spawn_rec(16);
        uint8_t* r = spawn_rec.host();
        for (uint32_t i = 0; i < 16; ++i) zn::store8(r + i, 0);
        call_routine(class_routine(gate, kClassDespawn), gate, r);
        EXPECT_EQ(u32(r + kSpawnClass), kRomBarrierClass);
        EXPECT_EQ(u8(r + kSpawnFlags), kSpawnPending | kSpawnDespawned);
        EXPECT_EQ(u8(r + kSpawnObject), kNoIndex);
        EXPECT_EQ(s16(r + kSpawnX), kGateX);
        EXPECT_EQ(s16(r + kSpawnY), kGateY);
        EXPECT_EQ(u16(gate + kObjStateWord), 0u);

        uint8_t* barrier = spawn(kRomBarrierClass, gate_record(0, 0));
        ASSERT_NE(barrier, nullptr);
        EXPECT_EQ(gate_segments().size(), before + 1);
        EXPECT_EQ(et::u32(barrier + kObjX), static_cast<uint32_t>(kGateX * 256));

        // Placed closed: closed and blocking from its first state.  Made
        // without a placement: all zeros (closed, 128 px above y 0).
        uint8_t* shut = spawn(kRomBarrierGateClass, gate_record(0, 2));
        EXPECT_EQ(s16(shut + kGateTop), kGateY - 64);
        BarrierGate_Start(shut);
        EXPECT_EQ(u8(shut + kGateClosed), 1u);
        EXPECT_EQ(gate_segments().size(), before + 2);
        uint8_t* bare = kit::spawn_object(kRomBarrierGateClass, 100 * 256, 90 * 256);
        EXPECT_EQ(u16(bare + kGateStartsOpen), 0u);
        EXPECT_EQ(u16(bare + kGateBlocks), kDefaultGateBlocks);
        EXPECT_EQ(s16(bare + kGateBottom), 0);
        EXPECT_EQ(s16(bare + kGateTop), -128);
        zn::store16(g_Player2 + kObjStateWord, p2_state);
    });
}


// An armed gate that leaves play open keeps its class in its spawn record
// (the engine's own leave steps) and comes back unarmed, open and unseen.
TEST_F(TarnidsD1Stage, OpenGateComesBackUnarmed) {
    start(stage());
    play(60, 20, [&](int level) {
        if (level != 5) return;
        const uint16_t p2_state = u16(g_Player2 + kObjStateWord);
        zn::store16(g_Player2 + kObjStateWord, 0);
        uint8_t* gate = spawn(kRomBarrierGateClass, gate_record(1, 0));
        ASSERT_NE(gate, nullptr);
        BarrierGate_Start(gate);
        put_player(kGateX + 10, kGateY - 50);
        BarrierGate_Watch(gate);
        ASSERT_EQ(s16(gate + kGateSide), kFromRight);
        kit::StackRecord spawn_rec(16);
        uint8_t* r = spawn_rec.host();
        for (uint32_t i = 0; i < 16; ++i) zn::store8(r + i, 0);
        zn::store32(r + kSpawnClass, kRomBarrierGateClass);
        call_routine(class_routine(gate, kClassDespawn), gate, r);
        EXPECT_EQ(u32(r + kSpawnClass), kRomBarrierGateClass);
        EXPECT_EQ(u8(r + kSpawnFlags), kSpawnPending | kSpawnDespawned);
        uint8_t* again = spawn(kRomBarrierGateClass, gate_record(1, 0));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(s16(again + kGateSide), 0);
        EXPECT_EQ(u8(again + kGateClosed), 0u);
        EXPECT_EQ(u8(again + kObjFrame), kNoIndex);
        zn::store16(again + kObjStateWord, 0);
        zn::store16(g_Player2 + kObjStateWord, p2_state);
    });
}

// Player n (any of the four) with the state word given, centred at (cx, cy).
void put_player_n(int n, int16_t cx, int16_t cy, uint16_t state) {
    zn::store16(P34_PlayerRecord(n) + kObjStateWord, state);
    put_box(P34_PlayerRecord(n), cx, cy);
}

// A gate armed from the right closes only once every player in play is at
// or left of its x - 64; one player short of that holds it open.
TEST_F(TarnidsD1Stage, GateArmedFromTheRightClosesAt64PastOnTheLeft) {
    start(stage());
    play(60, 20, [&](int level) {
        if (level != 5) return;
        uint16_t saved[3];
        for (int n = 1; n <= 2; ++n) saved[n] = u16(P34_PlayerRecord(n) + kObjStateWord);
        struct Case {
            int16_t p1, p2;  // the players' centre x; p2 0 = player 2 out of play
            bool closes;
        };
        const Case cases[] = {
            {kGateX - 63, 0, false},
            {kGateX - 64, 0, true},
            {kGateX - 200, 0, true},
            {kGateX - 64, kGateX - 63, false},  // player 2 not yet past
            {kGateX - 64, kGateX + 30, false},  // player 2 still on the near side
            {kGateX - 64, kGateX - 64, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "p1 " << c.p1 << " p2 " << c.p2);
            put_player_n(2, kGateX + 500, kGateY + 500, 0);
            uint8_t* gate = spawn(kRomBarrierGateClass, gate_record(1, 0));
            ASSERT_NE(gate, nullptr);
            BarrierGate_Start(gate);
            put_player_n(1, kGateX + 10, kGateY - 50, kStateInPlay);  // arms it from the right
            BarrierGate_Watch(gate);
            ASSERT_EQ(s16(gate + kGateSide), kFromRight);
            put_player_n(1, c.p1, kGateY - 50, kStateInPlay);
            if (c.p2) put_player_n(2, c.p2, kGateY - 50, kStateInPlay);
            BarrierGate_Watch(gate);
            EXPECT_EQ(u8(gate + kGateClosed), c.closes ? 1u : 0u);
            EXPECT_EQ(u32(gate + kObjStateRoutine), c.closes ? BarrierGate_Closed_addr : BarrierGate_Watch_addr);
            zn::store16(gate + kObjStateWord, 0);
        }
        for (int n = 1; n <= 2; ++n) zn::store16(P34_PlayerRecord(n) + kObjStateWord, saved[n]);
    });
}

// Players 3 and 4 in play hold an armed gate open like players 1 and 2, up
// to the option `players` (each read in its own context); a gate made
// while players 1 and 2 are out of play takes its priority bit from the
// first extra player in play, else from player 1.
TEST_F(TarnidsD1Stage, ExtraPlayersHoldTheGateOpen) {
    start(stage());
    play(60, 20, [&](int level) {
        if (level != 5) return;
        uint16_t saved[5];
        for (int n = 1; n <= 4; ++n) saved[n] = u16(P34_PlayerRecord(n) + kObjStateWord);
        struct Case {
            const char* name;
            int players;
            int n;            // the extra player on the near side
            uint16_t state;   // its state word
            bool closes;
        };
        const Case cases[] = {
            {"player 3 in play", 3, 3, kStateInPlay, false},
            {"player 3 out of play", 3, 3, kStateUse, true},
            {"player 4 in play", 4, 4, kStateInPlay, false},
            {"player 4 beyond players", 3, 4, kStateInPlay, true},
        };
        for (const Case& c : cases) {
            opt_players = c.players;
            for (int n = 1; n <= 4; ++n) put_player_n(n, kGateX + 500, kGateY + 500, 0);
            uint8_t* gate = spawn(kRomBarrierGateClass, gate_record(1, 0));
            ASSERT_NE(gate, nullptr);
            BarrierGate_Start(gate);
            put_player_n(1, kGateX - 10, kGateY - 50, kStateInPlay);  // arms it from the left
            BarrierGate_Watch(gate);
            ASSERT_EQ(s16(gate + kGateSide), -1) << c.name;
            put_player_n(1, kGateX + 64, kGateY - 50, kStateInPlay);
            put_player_n(c.n, kGateX, kGateY - 50, c.state);
            BarrierGate_Watch(gate);
            EXPECT_EQ(u8(gate + kGateClosed), c.closes ? 1u : 0u) << c.name;
            EXPECT_EQ(kit::p34_active_player(), 0u) << c.name;
            zn::store16(gate + kObjStateWord, 0);
        }
        // The priority bit: player 3 in play with it set, players 1 and 2 out.
        opt_players = 4;
        for (int n = 1; n <= 4; ++n) put_player_n(n, kGateX + 500, kGateY + 500, 0);
        put_player_n(3, kGateX + 500, kGateY + 500, kStateInPlay);
        zn::store8(P34_PlayerRecord(3) + kObjSpriteFlags, kPriorityBit);
        uint8_t* front = spawn(kRomBarrierGateClass, gate_record(1, 0));
        EXPECT_EQ(u8(front + kObjSpriteFlags) & kPriorityBit, kPriorityBit);
        zn::store16(front + kObjStateWord, 0);
        put_player_n(3, kGateX + 500, kGateY + 500, 0);
        zn::store8(g_Player1 + kObjSpriteFlags, 0);
        uint8_t* behind = spawn(kRomBarrierGateClass, gate_record(1, 0));
        EXPECT_EQ(u8(behind + kObjSpriteFlags) & kPriorityBit, 0u);
        zn::store16(behind + kObjStateWord, 0);
        opt_players = 2;
        for (int n = 1; n <= 4; ++n) zn::store16(P34_PlayerRecord(n) + kObjStateWord, saved[n]);
    });
}

// The barrier asks its class's leave test (slot +66) every frame: a nonzero
// byte calls the leave routine (slot +70) with it and ends the frame when
// that cleared bit 15 of its state word; otherwise the animation steps 1
// (2 at the two-player half rate).
class BarrierUpdate : public TarnidsD1Stage {
protected:
    static constexpr uint32_t kLeaveTest = 0x3F0400, kLeave = 0x3F0410;
    BarrierUpdate() {
        fx.add(kLeaveTest, 1, [this](const zt::RoutineCall&) { return leave_answer; });
        fx.add(kLeave, 1, [this](const zt::RoutineCall& c) {
            left.push_back(c.args[0]);
            zn::store16(c.ptr(0) + kObjStateWord, state_after_leave);
            return 0u;
        });
    }
    uint32_t leave_answer = 0;
    uint16_t state_after_leave = 0;
    std::vector<uint32_t> left;
};

TEST_F(BarrierUpdate, LeavesOrAnimates) {
    start(stage());
    play(60, 20, [&](int level) {
        if (level != 5) return;
        et::rom_put_words(kRomBarrierClass + kBarrierLeaveTest, {0x003F, 0x0400});
        et::rom_put_words(kRomBarrierClass + kBarrierLeave, {0x003F, 0x0410});
        struct Case {
            uint32_t answer;
            uint16_t state_after;
            uint8_t two_player;
            size_t leaves;
            int16_t steps;
        };
        const Case cases[] = {
            {0, 0, 0, 0, 1},
            {0, 0, 1, 0, 2},
            {0x100, 0, 0, 0, 1},  // only the low byte counts
            {1, 0, 0, 1, 0},
            {1, kStateUse, 0, 1, 1},      // bit 15 still set: it goes on
            {0x80, kStateInPlay, 0, 1, 1},
        };
        const uint8_t step_was = u8(g_TwoPlayerStep);
        for (const Case& c : cases) {
            uint8_t* barrier = spawn(kRomBarrierClass, gate_record(0, 0));
            ASSERT_NE(barrier, nullptr);
            EXPECT_EQ(u32(barrier + kObjScript), kRomBarrierAnim);
            zn::store16(barrier + kObjScriptAccum, 0);
            leave_answer = c.answer;
            state_after_leave = c.state_after;
            left.clear();
            zn::store8(g_TwoPlayerStep, c.two_player);
            Barrier_Update(barrier);
            EXPECT_EQ(left.size(), c.leaves) << c.answer;
            if (!left.empty()) { EXPECT_EQ(left[0], zn::addr(barrier)); }
            EXPECT_EQ(s16(barrier + kObjScriptAccum), c.steps) << c.answer;
            zn::store16(barrier + kObjStateWord, 0);
        }
        zn::store8(g_TwoPlayerStep, step_was);
    });
}

}  // namespace tarnids_d1_gates_test
}  // namespace
