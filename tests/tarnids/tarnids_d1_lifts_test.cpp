// The Tarnids D1 link lift on the running stage: lifts made from
// placement records at chosen frames and moved by the engine's own update,
// their link words set around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "game/kit/calls.h"
#include "tests/tarnids/d1_fixture.h"

namespace {
namespace tarnids_d1_lifts_test {

using namespace d1t;

inline constexpr int16_t kLiftX = 300, kLiftY = 200;

// A lift's placement: link, rise and fall in 32-pixel blocks, kind.
uint8_t* lift_record(uint16_t link, uint16_t rise, uint16_t fall, uint16_t kind = 0) {
    return TarnidsD1Stage::record(
        {0, static_cast<uint16_t>(kLiftX), static_cast<uint16_t>(kLiftY), link, rise, fall, 0, kind});
}

int32_t s32_at(const uint8_t* p) { return static_cast<int32_t>(u32(p)); }
int16_t lift_y(const uint8_t* lift) { return static_cast<int16_t>(s32_at(lift + kObjY) >> 8); }
bool travelling(const uint8_t* lift) { return !(u16(lift + kObjKind) & kKindNoMotion); }

// Each update's height, and the runs of updates spent at each height.
struct Track {
    std::vector<int16_t> y;
    // Lengths of the runs of updates on `height` after the first move.
    std::vector<int> stays_at(int16_t height) const {
        std::vector<int> runs;
        int run = 0;
        for (size_t i = 1; i < y.size(); ++i) {
            if (y[i] == height) {
                ++run;
            } else if (run) {
                runs.push_back(run);
                run = 0;
            }
        }
        return runs;
    }
    void sample(const uint8_t* lift) { y.push_back(lift_y(lift)); }
};

// An ordinary lift rests until bit 0, then shuttles between y - 64 and
// y + 32 for ever with the same pause at both ends, the link word cleared
// again changing nothing; kind bit 14 is clear only in the travelling
// states.  The timed one starts by itself on an all-zero link word, on
// layer 0 without kind bit 12, and pauses 40 updates longer at the top and
// 100 longer at the bottom than the ordinary one.
TEST_F(TarnidsD1Stage, LiftsShuttleWithTheirPauses) {
    start(stage());
    uint8_t *ordinary = nullptr, *timed = nullptr;
    Track o, t;
    int first_move = -1;
    bool bit14_right = true;
    play(760, 700, [&](int level) {
        if (level == 5) {
            ordinary = spawn(kRomLinkLiftClass, lift_record(8, 2, 1));
            timed = spawn(kRomLinkLiftClass, lift_record(9, 2, 1, kTimedLift));
        }
        if (level == 40) set_word(8, kLinkDestroyed);
        if (level == 60) set_word(8, 0);
        if (!ordinary) return;
        if (level < 40) { EXPECT_EQ(lift_y(ordinary), kLiftY) << level; }
        if (first_move < 0 && lift_y(ordinary) != kLiftY) first_move = level;
        for (const uint8_t* lift : {ordinary, timed}) {
            const uint32_t state = u32(lift + kObjStateRoutine);
            const bool moving_state = state == LinkLift_Rise_addr || state == LinkLift_Sink_addr;
            if (travelling(lift) != moving_state) bit14_right = false;
        }
        o.sample(ordinary);
        t.sample(timed);
    });
    EXPECT_TRUE(bit14_right);
    // Bit set after level 40: Wait sees it at 41, GoUp at 42, and the
    // engine moves the lift before its state runs, so it first moves at 43.
    EXPECT_EQ(first_move, 43);
    EXPECT_EQ(u16(ordinary + kLiftTop), kLiftY - 64);
    EXPECT_EQ(u16(ordinary + kLiftBottom), kLiftY + 32);
    EXPECT_EQ(*std::min_element(o.y.begin(), o.y.end()), kLiftY - 64);
    EXPECT_EQ(*std::max_element(o.y.begin(), o.y.end()), kLiftY + 32);
    EXPECT_EQ(*std::min_element(t.y.begin(), t.y.end()), kLiftY - 64);
    EXPECT_EQ(*std::max_element(t.y.begin(), t.y.end()), kLiftY + 32);
    const std::vector<int> o_top = o.stays_at(kLiftY - 64), o_bottom = o.stays_at(kLiftY + 32);
    const std::vector<int> t_top = t.stays_at(kLiftY - 64), t_bottom = t.stays_at(kLiftY + 32);
    ASSERT_GE(o_top.size(), 3u);
    ASSERT_GE(o_bottom.size(), 2u);
    ASSERT_GE(t_top.size(), 2u);
    ASSERT_GE(t_bottom.size(), 1u);
    EXPECT_EQ(o_top[0], o_bottom[0]);
    EXPECT_EQ(o_top[1], o_top[0]);
    EXPECT_EQ(t_top[0] - o_top[0], 40);
    EXPECT_EQ(t_bottom[0] - o_bottom[0], 100);
    EXPECT_EQ(u8(timed + kObjLayer), kTimedLiftLayer);
    EXPECT_EQ(u16(timed + kObjKind) & kKindAlwaysInPlay, 0u);
    EXPECT_EQ(u8(ordinary + kObjLayer), kLiftLayer);
    EXPECT_NE(u16(ordinary + kObjKind) & kKindAlwaysInPlay, 0u);
}

// One made after bit 0 was set leaves its wait at once; the timed one
// first moves 11 updates after it (its start holds 12); top equal to
// bottom gives one step out and back each time, never waiting again.
TEST_F(TarnidsD1Stage, LiftStartsAndEqualEnds) {
    start(stage());
    uint8_t *ready = nullptr, *timed = nullptr, *flat = nullptr;
    int ready_move = -1, timed_move = -1;
    std::map<int16_t, int> flat_heights;
    std::map<uint32_t, int> flat_states;
    play(160, 100, [&](int level) {
        if (level == 5) {
            set_word(3, kLinkDestroyed);
            ready = spawn(kRomLinkLiftClass, lift_record(3, 1, 1));
            timed = spawn(kRomLinkLiftClass, lift_record(3, 1, 1, kTimedLift));
            flat = spawn(kRomLinkLiftClass, lift_record(3, 0, 0));
        }
        if (!ready) return;
        if (ready_move < 0 && lift_y(ready) != kLiftY) ready_move = level;
        if (timed_move < 0 && lift_y(timed) != kLiftY) timed_move = level;
        ++flat_heights[lift_y(flat)];
        ++flat_states[u32(flat + kObjStateRoutine)];
    });
    // Made after level 5's update: start at 7, wait at 8, on its way at 9,
    // moved at 10.
    EXPECT_EQ(ready_move, 10);
    EXPECT_EQ(timed_move - ready_move, 11);
    // The flat one's step out is put back within the same update: it is
    // always on its height at the end of an update, pausing 20 at each
    // "end" in turn.
    ASSERT_EQ(flat_heights.size(), 1u);
    EXPECT_EQ(flat_heights.begin()->first, kLiftY);
    EXPECT_GE(flat_states[LinkLift_GoDown_addr], 2 * kLiftPause);
    EXPECT_GE(flat_states[LinkLift_GoUp_addr], 2 * kLiftPause);
    EXPECT_EQ(flat_states[LinkLift_Wait_addr], 1);
}

// Passing an end by less than one step: put exactly on it before the
// pause.  A lift made without a placement takes the default record: link
// 0, both ends at its own height, the ordinary kind.
TEST_F(TarnidsD1Stage, LiftSnapsAndDefaultRecord) {
    start(stage());
    play(60, 20, [&](int level) {
        if (level != 5) return;
        uint8_t* lift = spawn(kRomLinkLiftClass, lift_record(4, 1, 1));
        zn::store32(lift + kObjY, static_cast<uint32_t>((kLiftY - 32) * 256 - 100));
        zn::store16(lift + kObjKind, u16(lift + kObjKind) & ~kKindNoMotion);
        EXPECT_EQ(LinkLift_Rise(lift), 0u);
        EXPECT_EQ(s32_at(lift + kObjY), (kLiftY - 32) * 256);
        EXPECT_EQ(u32(lift + kObjStateRoutine), LinkLift_GoDown_addr);
        EXPECT_EQ(u16(lift + kObjStateDelay), kLiftPause);
        EXPECT_FALSE(travelling(lift));
        zn::store32(lift + kObjY, static_cast<uint32_t>((kLiftY + 32) * 256 + 1));
        LinkLift_Sink(lift);
        EXPECT_EQ(s32_at(lift + kObjY), (kLiftY + 32) * 256);
        EXPECT_EQ(u32(lift + kObjStateRoutine), LinkLift_GoUp_addr);

        uint8_t* bare = kit::spawn_object(kRomLinkLiftClass, 120 * 256, 90 * 256);
        ASSERT_NE(bare, nullptr);
        EXPECT_EQ(u16(bare + kLiftLinkIndex), 0u);
        EXPECT_EQ(u32(bare + kLiftLinkWord), u32(g_TarnidsD1Flags));
        EXPECT_EQ(s16(bare + kLiftTop), 90);
        EXPECT_EQ(s16(bare + kLiftBottom), 90);
        EXPECT_EQ(u32(bare + kObjStateRoutine), LinkLift_Start_addr);
        EXPECT_EQ(u8(bare + kObjLayer), kLiftLayer);
    });
}

}  // namespace tarnids_d1_lifts_test
}  // namespace
