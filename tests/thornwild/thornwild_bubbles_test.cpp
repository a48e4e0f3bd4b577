// The bubbles on synthetic memory: the float bubble's two starts, its
// growth on the (rising) water line, drift, wobble, leave test, own sprite,
// hits and burst into a pop (no slot left included), the palette line by
// stage; the emitter's three modes with B1's phases, cycles and pauses,
// the burst's random places and the water line's view test.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "game/engine/engine_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "tests/thornwild/hazards_fixture.h"

namespace {
namespace thornwild_bubbles_test {

using namespace twh;

constexpr uint8_t kC1 = 25, kB1 = 27, kA2 = 29;

class Bubbles : public HazardTest {
protected:
    void SetUp() override {
        HazardTest::SetUp();
        set8(g_ScnThornwildC1, kC1);
        set8(g_ScnThornwildB1, kB1);
        scene(kA2);
        set16(g_CameraX, 1000);
        set16(g_CameraY, 400);
        set16(g_FloodLineY, 500);
    }
    static void scene(uint16_t index) {
        set16(g_SceneIndex, index);
        FloatBubble_LevelInit(0);
    }
    // A bubble spawned at (x, y) pixels, in play.
    static uint8_t* bubble(int x, int y, int16_t direction, int16_t speed, int16_t flags) {
        uint8_t* b = FloatBubble_Spawn(x * 256, y * 256, direction, speed, flags);
        EXPECT_NE(b, nullptr);
        if (b) zn::and16(b + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
        return b;
    }
    static std::vector<uint8_t*> bubbles() { return objects_of(kRomFloatBubbleClass); }
};

// Flags 4: drifting at once. Flags 7: on the water line (following it as
// it rises) through the surface start (sound 185) and six growing frames
// of 10 frames each, then 10 px up and drifting.
TEST_F(Bubbles, SurfaceBubblesGrowOnTheLineFreeOnesDriftAtOnce) {
    uint8_t* free_one = bubble(1100, 450, 0, 2, 4);
    EXPECT_EQ(state_of(free_one), FloatBubble_Start_addr);
    EXPECT_EQ(s16(free_one + kObjMaxSpeedX), 768);
    ek::class_frames(free_one, 3);  // the first frame's motion still had the create's speeds
    EXPECT_EQ(u8(free_one + kObjFrame), 6u);
    EXPECT_LT(s32(free_one + kObjY), 450 * 256) << "direction 0 rises";

    uint8_t* b = bubble(1100, 500, 2, 0, 7);
    EXPECT_EQ(state_of(b), FloatBubble_SurfaceStart_addr);
    std::vector<std::pair<int, int>> changes;  // (frame number, picture) at each change of state
    int line = 500, released = -1;
    for (int f = 0; f < 90 && released < 0; ++f) {
        if (f % 7 == 6) set16(g_FloodLineY, static_cast<uint16_t>(--line));  // the water rises
        const uint32_t before = state_of(b);
        ek::class_frames(b);
        if (state_of(b) != before) changes.push_back({f, u8(b + kObjFrame)});
        if (state_of(b) == FloatBubble_Float6_addr) {
            released = f;
            EXPECT_EQ(s32(b + kObjY), (line - 10) * 256);
            EXPECT_FALSE(u16(b + kBubbleFlags) & kBubbleOnLine);
        } else {
            EXPECT_EQ(s32(b + kObjY), line * 256) << f;
        }
    }
    // The surface start, Grow0 to Grow5 (pictures 0 to 5) and the release
    // (picture 8), 10 frames apart after each delay of 10 runs out.
    std::ostringstream seen;
    for (const auto& [f, picture] : changes) seen << f << ":" << picture << " ";
    ASSERT_EQ(changes.size(), 8u) << seen.str();
    EXPECT_EQ(changes[0].first, 0);
    for (int i = 1; i < 7; ++i) EXPECT_EQ(changes[i].second, i - 1);
    EXPECT_EQ(changes[7].second, 8);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(changes[i].first - changes[i - 1].first, 11) << seen.str();
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(185), ft::play(185)}));
}

// Directions 0 and 4 have no horizontal drift: the x anchor follows the
// bubble every frame. The wobble speeds stay within +-100 and turn beyond
// 96 px from the anchor; the two-player step moves twice.
TEST_F(Bubbles, DriftAndWobble) {
    for (int16_t direction : {0, 4}) {
        uint8_t* b = bubble(1100, 450, direction, 1, 4);
        FloatBubble_Start(b);
        for (int f = 0; f < 40; ++f) {
            FloatBubble_Move(b, 1);
            EXPECT_EQ(s32(b + kBubbleAnchorX), s32(b + kObjX) - s16(b + kBubbleWobbleX)) << f;
            EXPECT_EQ(s16(b + kObjSpeedX), 0);
        }
    }
    uint8_t* b = bubble(1100, 450, 2, 4, 4);
    FloatBubble_Start(b);
    int low = 0, high = 0;
    for (int f = 0; f < 400; ++f) {
        FloatBubble_Move(b, 1);
        low = std::min<int>(low, s16(b + kBubbleWobbleX));
        high = std::max<int>(high, s16(b + kBubbleWobbleX));
        EXPECT_LE(std::abs(s16(b + kObjSpeedX)), 1280);
    }
    EXPECT_EQ(low, -100) << "a steady drift right keeps the pull back at its limit";
    EXPECT_LE(high, 100);
    // The anchor's distance (x units, 1/256 px) after the drift step: beyond
    // 96 either way the pull turns back toward it; at 96 it stays.
    for (const auto& [dx, before, accel] :
         std::vector<std::tuple<int, int, int>>{{97, 4, -4}, {96, 4, 4}, {-97, -4, 4}, {-96, -4, -4}}) {
        set16(b + kObjAccelX, 0);
        set32(b + kBubbleAnchorX, u32(b + kObjX) + static_cast<uint32_t>(s16(b + kObjSpeedX) - dx));
        set16(b + kBubbleWobbleAccelX, static_cast<uint16_t>(before));
        FloatBubble_Move(b, 1);
        EXPECT_EQ(s16(b + kBubbleWobbleAccelX), accel) << dx;
    }
    // Two steps a frame in the two-player step.
    for (int steps : {1, 2}) {
        uint8_t* c = bubble(1100, 450, 2, 1, 4);
        FloatBubble_Start(c);
        set16(c + kObjAccelX, 0);
        set16(c + kBubbleWobbleAccelX, 0);
        const int32_t x0 = s32(c + kObjX);
        FloatBubble_Move(c, static_cast<int16_t>(steps));
        EXPECT_EQ(s32(c + kObjX) - x0, steps * 256) << steps;
    }
}

// Out of view beyond 314 px right or below, 100 px left, 16 px above the
// camera; a wide view does not change it.
TEST_F(Bubbles, LeaveTestEdges) {
    uint8_t* b = bubble(1100, 450, 0, 0, 4);
    const std::tuple<int, int, int> cases[] = {{314, 100, 0}, {315, 100, 1}, {-100, 100, 0}, {-101, 100, 1},
                                               {100, 314, 0}, {100, 315, 1}, {100, -16, 0},  {100, -17, 1}};
    for (const bool wide : {false, true}) {
        std::optional<ek::WideView> view;
        if (wide) view.emplace("48");
        for (const auto& [sx, sy, out] : cases) {
            set32(b + kObjX, static_cast<uint32_t>((1000 + sx) * 256));
            set32(b + kObjY, static_cast<uint32_t>((400 + sy) * 256));
            EXPECT_EQ(FloatBubble_OutOfView(b), out) << sx << "," << sy << (wide ? " wide" : "");
        }
    }
    FloatBubble_Leave(b);
    EXPECT_EQ(fx.calls_to(kParentLeave).size(), 1u);
    EXPECT_TRUE(bubbles().empty());
}

// Frames 6-14: one 16 x 16 entry; others through the parent's draw.
TEST_F(Bubbles, DrawsItsDriftingFramesItself) {
    uint8_t* b = bubble(1100, 450, 0, 0, 4);
    const uint16_t base = u16(b + kBubbleAttribute);
    EXPECT_EQ(base, u16(g_SpriteDefs + kSpriteDefBytes * u16(g_FloatBubbleSprDef) + 6) | 0x4000u);
    for (uint8_t frame : {0, 5, 6, 14, 15, 17}) {
        SCOPED_TRACE(int{frame});
        open_frame();
        fx.clear();
        set8(b + kObjFrame, frame);
        FloatBubble_Draw(b);
        const bool own = frame >= 6 && frame <= 14;
        EXPECT_EQ(fx.calls_to(kParentDraw).size(), own ? 0u : 1u);
        const auto w = written();
        ASSERT_EQ(w.size(), own ? 1u : 0u);
        if (!own) continue;
        EXPECT_EQ(w[0].y, 450 - 400 + 112);
        EXPECT_EQ(w[0].size, 5);
        EXPECT_EQ(w[0].attr, base + 4 * frame + 12);
        EXPECT_EQ(w[0].x, 1100 - 1000 + 120);
    }
    // The cull: s = x - camera - 8 within -32 .. 320 (open), y - camera + 15 within 0 .. 254.
    const std::tuple<int, int, bool> edges[] = {{-23, 50, true}, {-24, 50, false}, {327, 50, true},
                                                {328, 50, false}, {100, -15, true}, {100, -16, false},
                                                {100, 239, true}, {100, 240, false}};
    set8(b + kObjFrame, 7);
    for (const auto& [sx, sy, drawn] : edges) {
        open_frame();
        set32(b + kObjX, static_cast<uint32_t>((1000 + sx) * 256));
        set32(b + kObjY, static_cast<uint32_t>((400 + sy) * 256));
        FloatBubble_Draw(b);
        EXPECT_EQ(written().size(), drawn ? 1u : 0u) << sx << "," << sy;
    }
}

// A hit through either slot: the parent's routine with the same
// arguments, then the burst: a pop where the bubble was, the bubble gone;
// with no free slot no pop, the bubble gone all the same.
TEST_F(Bubbles, HitsBurstIntoAPop) {
    for (const bool hurt_slot : {false, true}) {
        SCOPED_TRACE(hurt_slot);
        fx.clear();
        uint8_t* b = bubble(1100, 450, 0, 0, 4);
        if (hurt_slot)
            FloatBubble_Hurt(b, p1, 4, 1, 1100, 450);
        else
            FloatBubble_Hit(b, p1, 2, 3, 1100, 450);
        const auto& calls = fx.calls_to(hurt_slot ? kParentHurt : kParentHit);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].ptr(0), b);
        EXPECT_EQ(calls[0].ptr(1), p1);
        EXPECT_EQ(calls[0].value(2), hurt_slot ? 4 : 2);
        EXPECT_EQ(s16(b + kObjHealth), 1);
        EXPECT_EQ(state_of(b), FloatBubble_Burst_addr);
        FloatBubble_Burst(b);
        EXPECT_TRUE(bubbles().empty());
        const auto pops = objects_of(kRomBubblePopClass);
        ASSERT_EQ(pops.size(), 1u);
        EXPECT_EQ(px(pops[0]), 1100);
        EXPECT_EQ(py(pops[0]), 450);
        EXPECT_EQ(u8(pops[0] + kObjSpriteFlags) & 3u, 2u) << "palette line 2 outside C1 and B1";
        Obj_Remove(pops[0]);
    }
    uint8_t* b = bubble(1100, 450, 0, 0, 4);
    while (Obj_Spawn(0, zn::host(kRomPlainObjectClass), 0, 0, 0)) {
    }
    FloatBubble_Burst(b);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(objects_of(kRomBubblePopClass).empty());
}

// The pop plays its script held, then expires; in C1 and B1 palette line 0.
TEST_F(Bubbles, PopPlaysThenExpiresAndTakesTheStagesPalette) {
    for (const uint16_t index : {uint16_t{kC1}, uint16_t{kB1}}) {
        scene(index);
        uint8_t* b = bubble(1100, 450, 0, 0, 4);
        EXPECT_EQ(u16(b + kBubbleAttribute) & 0x6000u, 0u);
        uint8_t* pop = BubblePop_Spawn(1100 * 256, 450 * 256);
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(u8(pop + kObjSpriteFlags) & 3u, 0u);
        zn::and16(pop + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
        int frames = 0;
        while (!objects_of(kRomBubblePopClass).empty() && frames < 20) {
            ek::class_frames(pop);
            ++frames;
        }
        EXPECT_TRUE(objects_of(kRomBubblePopClass).empty());
        EXPECT_GE(frames, 3);
        Obj_Remove(b);
    }
}

class Emitter : public Bubbles {
protected:
    // The emitter's bubbles made since the last call: their spawn places
    // (the anchors, pixels x 256) and flags; each then removed.
    struct Made {
        int32_t x, y;
        uint32_t flags, direction;
        int32_t limit;
    };
    static std::vector<Made> made() {
        std::vector<Made> out;
        for (uint8_t* b : bubbles()) {
            out.push_back({s32(b + kBubbleAnchorX), s32(b + kBubbleAnchorY), u16(b + kBubbleFlags),
                           u16(b + kBubbleDirection), s16(b + kObjMaxSpeedX)});
            Obj_Remove(b);
        }
        return out;
    }
    static uint8_t* emitter(std::array<int16_t, 5> words) {
        uint8_t* e = spawn(kRomBubbleEmitterClass, 1100, 500, words);
        set16(e + kObjCountdown, 0);
        return e;
    }
};

// Outside B1: placement words of 0 keep the defaults; a burst every
// interval, each bubble at 2 x Rand_Next - 2,048 from the emitter on each
// axis (x's number first); a burst of 0 or fewer emits nothing but reloads.
TEST_F(Emitter, BurstsAroundItselfEveryInterval) {
    uint8_t* e = emitter({0, 0, 0, 0, 0});
    EXPECT_EQ(u16(e + kEmitterInterval), 180u);
    EXPECT_EQ(s16(e + kEmitterBurst), 2);
    EXPECT_EQ(u16(e + kObjKind) & kBubbleEmitterKind, kBubbleEmitterKind);
    uint8_t* set = emitter({5, 3, 40, 3, 0});
    EXPECT_EQ(u16(set + kEmitterDirection), 5u);
    EXPECT_EQ(u16(set + kEmitterSpeed), 3u);
    EXPECT_EQ(u16(set + kEmitterInterval), 40u);
    EXPECT_EQ(s16(set + kEmitterBurst), 3);
    Obj_Remove(set);

    BubbleEmitter_Start(e);
    EXPECT_EQ(state_of(e), BubbleEmitter_BurstWait_addr);
    std::vector<uint8_t> saved(zn::host(0xFFFA40), zn::host(0xFFFA60));
    std::vector<int32_t> r;
    for (int i = 0; i < 4; ++i) r.push_back(Rand_Next());
    std::copy(saved.begin(), saved.end(), zn::host(0xFFFA40));
    BubbleEmitter_BurstWait(e);
    const auto m = made();
    ASSERT_EQ(m.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m[i].x, 1100 * 256 + 2 * r[2 * i] - 2048);
        EXPECT_EQ(m[i].y, 500 * 256 + 2 * r[2 * i + 1] - 2048);
        EXPECT_EQ(m[i].flags, 4u);
        EXPECT_EQ(m[i].limit, 256);
    }
    EXPECT_EQ(u16(e + kObjCountdown), 180u);
    BubbleEmitter_BurstWait(e);
    EXPECT_TRUE(made().empty()) << "the countdown runs";
    for (int16_t burst : {0, -3}) {
        set16(e + kEmitterBurst, static_cast<uint16_t>(burst));
        set16(e + kObjCountdown, 0);
        BubbleEmitter_EmitBurst(e);
        EXPECT_TRUE(made().empty());
        EXPECT_EQ(u16(e + kObjCountdown), 180u);
    }
}

// Surface mode (placement +14): single bubbles on the water line, 32 to
// 287 px right of the view's left edge by the frame counter, only while
// the line is inside the view's 224 lines; the countdown stays 0 till then.
TEST_F(Emitter, SurfaceModeEmitsOnTheLineInView) {
    uint8_t* e = emitter({1, 0, 30, 0, 1});
    EXPECT_EQ(state_of(e), BubbleEmitter_SurfaceStart_addr);
    EXPECT_TRUE(u16(e + kObjKind) & kKindAlwaysInPlay);
    BubbleEmitter_SurfaceStart(e);
    EXPECT_EQ(state_of(e), BubbleEmitter_SurfaceWait_addr);
    const std::pair<int, bool> lines[] = {{400, false}, {401, true}, {623, true}, {624, false}};
    for (const auto& [line, emits] : lines) {
        SCOPED_TRACE(line);
        set16(g_FloodLineY, static_cast<uint16_t>(line));
        set16(e + kObjCountdown, 0);
        set32(g_FrameCounter, 0x1234);
        BubbleEmitter_SurfaceWait(e);
        const auto m = made();
        ASSERT_EQ(m.size(), emits ? 1u : 0u);
        EXPECT_EQ(u16(e + kObjCountdown), emits ? 30u : 0u);
        if (!emits) continue;
        EXPECT_EQ(m[0].x, (0x34 + 1000) * 256 + 8192);
        EXPECT_EQ(m[0].y, line * 256);
        EXPECT_EQ(m[0].flags, 7u);
        EXPECT_EQ(m[0].direction, 1u);
    }
}

// B1: cycles of placement +6 bursts (6 by default), 180 frames apart, then
// a pause of placement +14 frames (100); the burst's size and speed by the
// jungle phase (phase 0 keeps 2, 0, 180).
TEST_F(Emitter, B1BurstsInCyclesByTheJunglePhase) {
    scene(kB1);
    uint8_t* d = emitter({0, 0, 0, 0, 0});
    EXPECT_EQ(u16(d + kEmitterCycle), 6u);
    EXPECT_EQ(s16(d + kEmitterBurstsLeft), 6);
    EXPECT_EQ(u16(d + kEmitterPause), 100u);
    Obj_Remove(d);
    uint8_t* e = emitter({3, 0, 0, 0, 40});
    BubbleEmitter_Start(e);
    EXPECT_EQ(state_of(e), BubbleEmitter_PhaseBursts_addr);
    std::vector<int> sizes;
    std::vector<int> waits;
    int since = 0;
    for (int f = 0; f < 700; ++f) {
        call_routine(state_of(e), e);
        const size_t n = made().size();
        if (n) {
            sizes.push_back(static_cast<int>(n));
            waits.push_back(since);
            since = 0;
        }
        ++since;
        if (u16(e + kObjCountdown)) set16(e + kObjCountdown, static_cast<uint16_t>(u16(e + kObjCountdown) - 1));
    }
    EXPECT_EQ(sizes, (std::vector<int>{2, 2, 2, 2, 2}));
    // Bursts at 0, 180 and 360; the pause's 40 frames, its hand-over, then
    // the next cycle.
    EXPECT_EQ(waits, (std::vector<int>{0, 180, 180, 41, 180}));

    struct Case {
        uint16_t phase;
        int burst, speed;
    };
    const Case cases[] = {{0, 2, 0}, {1, 1, 0}, {2, 2, 0}, {3, 2, 1}, {4, 3, 2}, {5, 4, 3}, {6, 4, 4}, {7, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        set16(e + kEmitterBurst, 2);
        set16(e + kEmitterSpeed, 0);
        set16(e + kEmitterInterval, 77);
        set16(g_JunglePalPhase, c.phase);
        BubbleEmitter_PhaseParams(e);
        EXPECT_EQ(s16(e + kEmitterBurst), c.burst);
        EXPECT_EQ(s16(e + kEmitterSpeed), c.speed);
        EXPECT_EQ(u16(e + kEmitterInterval), c.phase >= 1 && c.phase <= 6 ? 180u : 77u);
    }
}

}  // namespace thornwild_bubbles_test
}  // namespace
