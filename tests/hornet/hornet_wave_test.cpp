// A scripted Skarrow wave: Hornets of types 0 to 3 spawned together over
// one fixture player and run by their engine timers for 1,000 frames.
// Each flies the route of its type, seen in the frames where its flight
// routine changes; two runs and a run restored from a snapshot taken at
// frame 500 end with the same game memory.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/arena.h"
#include "tests/hornet/hornet_fixture.h"
#include "tests/support/game_memory_copy.h"

namespace {

using namespace hnt;

constexpr int kFrames = 1000;
constexpr int16_t kStartX[4] = {100, 180, 300, 380};
constexpr int16_t kStartY = 200;

class Wave : public HornetTest {
protected:
    // A change of flight routine: the frame, the new routine and where the
    // Hornet was at the end of that frame.
    struct Change {
        int frame;
        uint32_t flight;
        int32_t x, y;
    };
    struct Track {
        std::vector<Change> changes;
        int gone = -1;  // the frame it was expired in
        int32_t min_x = 1 << 30, max_x = -(1 << 30), min_y = 1 << 30, max_y = -(1 << 30);
    };

    std::array<uint8_t*, 4> hornets{};

    void spawn_wave() {
        for (uint16_t type = 0; type < 4; ++type) {
            hornets[type] = spawned(type, kStartX[type], kStartY);
            ASSERT_NE(hornets[type], nullptr);
        }
    }

    // One frame: every engine timer (the Hornets' updates); the bullets fly
    // off at once, so the pool never fills.
    static void frame() {
        Timer_RunAll();
        set16(kPool + kGaussLive, 0);
    }

    void observe(int f, std::array<Track, 4>& tracks) const {
        for (int t = 0; t < 4; ++t) {
            const uint8_t* h = hornets[t];
            Track& k = tracks[t];
            if (k.gone >= 0) continue;
            if (u32(h + kObjClass) != kRomHornet || !(u16(h + kObjStateWord) & kStateInPlay)) {
                k.gone = f;
                continue;
            }
            if (k.changes.empty() || k.changes.back().flight != flight(h))
                k.changes.push_back({f, flight(h), px(h), py(h)});
            const uint32_t fl = flight(h);
            if (fl == Hornet_MoveBounce_addr || fl == Hornet_DiveA_addr || fl == Hornet_DiveB_addr) {
                k.min_x = std::min(k.min_x, px(h)), k.max_x = std::max(k.max_x, px(h));
                k.min_y = std::min(k.min_y, py(h)), k.max_y = std::max(k.max_y, py(h));
            }
        }
    }

    using Memory = zt::GameMemoryCopy;
    static Memory save() { return zt::save_game_memory(); }
    static void restore(const Memory& m) { zt::restore_game_memory(m); }
    static uint64_t digest() { return zt::game_ram_digest(); }

    static std::vector<uint32_t> flights(const Track& k) {
        std::vector<uint32_t> out;
        for (const Change& c : k.changes) out.push_back(c.flight);
        return out;
    }
};

TEST_F(Wave, RoutesByTypeAndReplay) {
    const Memory at_start = save();
    spawn_wave();
    std::array<Track, 4> tracks;
    Memory at_500;
    for (int f = 1; f <= kFrames; ++f) {
        if (f == 500) at_500 = save();
        frame();
        observe(f, tracks);
    }
    const uint64_t first = digest();

    // Every Hornet dropped from y 200 at 4 px a step and stopped at 280
    // (the first height past 278) before its route.
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        ASSERT_GE(tracks[t].changes.size(), 2u);
        EXPECT_EQ(tracks[t].changes[0].flight, Hornet_MoveFree_addr);
        const Change& route = tracks[t].changes[1];
        EXPECT_EQ(route.y, 280);
        EXPECT_EQ(route.x, kStartX[t]);
    }

    // Type 0 patrols from x 60 to 420 at y 280 until its 480 frames are up,
    // then leaves upward and is expired above the view.
    const Track& t0 = tracks[0];
    EXPECT_EQ(flights(t0), (std::vector<uint32_t>{Hornet_MoveFree_addr, Hornet_MoveBounce_addr,
                                                  Hornet_StartLeave_addr, Hornet_MoveAway_addr}));
    EXPECT_EQ(t0.min_x, 60);
    EXPECT_EQ(t0.max_x, 420);
    EXPECT_GE(t0.min_y, 279);
    EXPECT_LE(t0.max_y, 281);
    const int leave0 = t0.changes[2].frame;
    EXPECT_EQ(t0.changes[3].frame, leave0 + 1);
    EXPECT_GT(t0.gone, leave0);

    // Type 1 bobs from y 260 to 370 over its start x, the same lifetime.
    const Track& t1 = tracks[1];
    EXPECT_EQ(flights(t1), flights(t0));
    EXPECT_EQ(t1.min_y, 260);
    EXPECT_EQ(t1.max_y, 370);
    EXPECT_GE(t1.min_x, kStartX[1] - 1);
    EXPECT_LE(t1.max_x, kStartX[1] + 1);
    EXPECT_EQ(t1.changes[2].frame, leave0);

    // Type 2 (from x 300): one dive to 370, a pause of 20, a climb to the
    // left (toward the middle) up to 278, a pause of 30, away.
    const Track& t2 = tracks[2];
    EXPECT_EQ(flights(t2), (std::vector<uint32_t>{Hornet_MoveFree_addr, Hornet_DiveA_addr, Hornet_PauseA_addr,
                                                  Hornet_RiseA_addr, Hornet_StartLeave_addr, Hornet_MoveAway_addr}));
    EXPECT_EQ(t2.changes[2].y, 370);
    EXPECT_EQ(t2.changes[3].frame - t2.changes[2].frame, 20);
    EXPECT_LT(t2.changes[4].x, t2.changes[3].x);
    EXPECT_LE(t2.changes[4].y, 278);
    EXPECT_GT(t2.changes[4].y, 278 - 5);
    EXPECT_EQ(t2.changes[5].frame - t2.changes[4].frame, 30);
    EXPECT_GT(t2.gone, 0);
    EXPECT_LT(t2.gone, leave0);

    // Type 3 repeats its dive (to 370), pause of 10, climb (to 278), pause of
    // 20 and forward dive until its 900 frames are up; it leaves at the start
    // of its next dive.
    const Track& t3 = tracks[3];
    ASSERT_GE(t3.changes.size(), 6u);
    EXPECT_EQ(t3.changes[1].flight, Hornet_DiveB_addr);
    bool left = false;
    for (size_t i = 2; i < t3.changes.size(); ++i) {
        const Change& c = t3.changes[i];
        const Change& before = t3.changes[i - 1];
        SCOPED_TRACE(i);
        if (c.flight == Hornet_PauseB_addr) {
            EXPECT_TRUE(before.flight == Hornet_DiveB_addr || before.flight == Hornet_DiveAgainB_addr);
            EXPECT_EQ(c.y, 370);
        } else if (c.flight == Hornet_RiseB_addr) {
            EXPECT_EQ(before.flight, Hornet_PauseB_addr);
            EXPECT_EQ(c.frame - before.frame, 10);
        } else if (c.flight == Hornet_PauseLowB_addr) {
            EXPECT_EQ(before.flight, Hornet_RiseB_addr);
            EXPECT_LE(c.y, 278);
        } else if (c.flight == Hornet_DiveAgainB_addr) {
            EXPECT_EQ(before.flight, Hornet_PauseLowB_addr);
            EXPECT_EQ(c.frame - before.frame, 20);
        } else if (c.flight == Hornet_StartLeave_addr) {
            EXPECT_EQ(before.flight, Hornet_DiveAgainB_addr);
            EXPECT_GT(c.frame, 900);
            left = true;
        } else {
            EXPECT_EQ(c.flight, Hornet_MoveAway_addr);
            EXPECT_TRUE(left);
        }
    }
    EXPECT_TRUE(left);

    // The second half again from the snapshot, over memory wiped first.
    restore(at_500);
    for (int f = 500; f <= kFrames; ++f) frame();
    EXPECT_EQ(digest(), first);

    // A second run from the start.
    restore(at_start);
    spawn_wave();
    for (int f = 1; f <= kFrames; ++f) frame();
    EXPECT_EQ(digest(), first);
}

}  // namespace
