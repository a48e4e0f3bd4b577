// The Tarnids D1 barrier gate on the running stage: gates made from
// placement records, their watch run against player 1's box placed by
// hand (player 2 out of play unless a case puts it in), their segments counted in the level's
// segment table.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/collision_data.h"
#include "game/kit/calls.h"
#include "game/kit/scopes.h"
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

// Player 1's box A around centre (cx, cy).
void put_player(int16_t cx, int16_t cy) {
    uint8_t* box = g_Player1 + kObjBoxA;
    zn::store16(box + kBoxTop, static_cast<uint16_t>(cy - 8));
    zn::store16(box + kBoxBottom, static_cast<uint16_t>(cy + 8));
    zn::store16(box + kBoxLeft, static_cast<uint16_t>(cx - 8));
    zn::store16(box + kBoxRight, static_cast<uint16_t>(cx + 8));
}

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

}  // namespace tarnids_d1_gates_test
}  // namespace
