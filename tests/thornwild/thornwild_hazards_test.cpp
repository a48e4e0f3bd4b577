// The Thornwild hazards on synthetic memory: the spike ball's cycle and
// its own sprite (cull edges, flips, the 16:9 view, an extra player's
// list), the hazard strip's rows, boxes and leaving, the swamp platform's
// wave, ceiling and two culled halves, and the path flyer's steps,
// facing, delays and frames.
#include <set>
#include <vector>

#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "tests/support/segment_list.h"
#include "tests/thornwild/hazards_fixture.h"

namespace {
namespace thornwild_hazards_test {

using namespace twh;

class Hazards : public HazardTest {
protected:
    void SetUp() override {
        HazardTest::SetUp();
        SpikeBall_LevelInit(0);
        SwampPlatform_LevelInit();
    }
    // The spike ball's frame at each frame counter value from 0 on.
    static std::vector<int> frames_of(uint8_t* ball, int n) {
        std::vector<int> out;
        for (int f = 0; f < n; ++f) {
            set32(g_FrameCounter, static_cast<uint32_t>(f));
            SpikeBall_Cycle(ball);
            out.push_back(u8(ball + kObjFrame));
        }
        return out;
    }
    static int count_out(const std::vector<int>& frames) {
        int n = 0;
        for (int f : frames) n += f == 1;
        return n;
    }
};

// The cycle's length, time out and phase from the placement.
TEST_F(Hazards, SpikeBallShowsItsSpikesForTheTimeOutOfEachCycle) {
    uint8_t* ball = spawn(kRomSpikeBallClass, 100, 100);
    EXPECT_EQ(u16(ball + kObjKind) & kSpikeBallKind, kSpikeBallKind);
    EXPECT_EQ(u8(ball + kObjAttackB), 1u);
    EXPECT_EQ(state_of(ball), SpikeBall_Cycle_addr);
    const std::vector<int> f = frames_of(ball, 128);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(f[i], i % 64 < 15 ? 1 : 0) << i;

    struct Case {
        int16_t n, time_out;
        int out_of_64;
    };
    const Case cases[] = {{4, 0, 3 * 4},     // 16 frames, a quarter (3) out, four cycles
                          {4, 16, 64},       // a time out of the whole cycle: always out
                          {4, 200, 64},      // and beyond it
                          {5, 3, 2 * 3},     // 32 frames, 3 out
                          {6, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.time_out);
        uint8_t* b = spawn(kRomSpikeBallClass, 100, 100, {c.n, c.time_out, 0});
        EXPECT_EQ(count_out(frames_of(b, 64)), c.out_of_64);
    }
    // Two balls of one phase switch together; a phase of 10 starts 10 frames later.
    uint8_t* a = spawn(kRomSpikeBallClass, 10, 10, {0, 0, 10});
    uint8_t* b = spawn(kRomSpikeBallClass, 900, 300, {0, 0, 10});
    const std::vector<int> fa = frames_of(a, 64), fb = frames_of(b, 64);
    EXPECT_EQ(fa, fb);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(fa[i], (i - 10 + 64) % 64 < 15 ? 1 : 0) << i;
}

// One 32 x 32 entry centred on the ball: tiles +16 for frame 1, flips from
// +46, palette line 3; written only while -32 < sx < 320 and -15 <= sy <= 239.
TEST_F(Hazards, SpikeBallDrawsOneEntryInsideTheViewOnly) {
    uint8_t* ball = spawn(kRomSpikeBallClass, 100, 100);
    set16(g_CameraX, 1000);
    set16(g_CameraY, 500);
    const uint16_t tile = u16(ball + kObjTile);
    struct Case {
        int sx, sy;  // the entry's screen place (its left edge, its centre)
        uint8_t frame, flags;
        bool drawn;
    };
    const Case cases[] = {{50, 60, 0, 0, true},       {50, 60, 1, kSpriteFacingLeft, true},
                          {50, 60, 1, kSpriteUpsideDown, true}, {-31, 60, 0, 0, true},
                          {-32, 60, 0, 0, false},     {319, 60, 0, 0, true},
                          {320, 60, 0, 0, false},     {50, -15, 0, 0, true},
                          {50, -16, 0, 0, false},     {50, 239, 0, 0, true},
                          {50, 240, 0, 0, false},     {50, 60, 255, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " frame " << int{c.frame});
        open_frame();
        set32(ball + kObjX, static_cast<uint32_t>((1000 + c.sx + 16) * 256));
        set32(ball + kObjY, static_cast<uint32_t>((500 + c.sy) * 256));
        set8(ball + kObjFrame, c.frame);
        set8(ball + kObjSpriteFlags, c.flags);
        SpikeBall_Draw(ball);
        const auto w = written();
        ASSERT_EQ(w.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        int attr = (tile + (c.frame == 1 ? 16 : 0)) | 0x6000;
        if (c.flags & kSpriteFacingLeft) attr |= 0x0800;
        if (c.flags & kSpriteUpsideDown) attr |= 0x1000;
        EXPECT_EQ(w[0].y, c.sy + 112);
        EXPECT_EQ(w[0].size, 15);
        EXPECT_EQ(w[0].attr, attr);
        EXPECT_EQ(w[0].x, c.sx + 128);
    }
    // In 16:9 the band widens by the extents on both sides.
    ek::WideView wide("48");
    const int l = ws_left_extent(), r = ws_right_extent();
    ASSERT_GT(l, 0);
    for (const auto& [sx, drawn] : std::vector<std::pair<int, bool>>{
             {-31 - l, true}, {-32 - l, false}, {319 + r, true}, {320 + r, false}}) {
        SCOPED_TRACE(sx);
        open_frame();
        set8(ball + kObjFrame, 0);
        set32(ball + kObjX, static_cast<uint32_t>((1000 + sx + 16) * 256));
        set32(ball + kObjY, static_cast<uint32_t>((500 + 60) * 256));
        SpikeBall_Draw(ball);
        EXPECT_EQ(written().size(), drawn ? 1u : 0u);
    }
}

// Inside player 3's context the entry goes to that player's own list.
TEST_F(Hazards, SpikeBallDrawsIntoTheActiveExtraPlayersList) {
    opt_players = 3;
    uint8_t* ball = spawn(kRomSpikeBallClass, 100, 100);
    set8(ball + kObjFrame, 0);
    set16(et::kSelector, 3);
    open_frame();
    SpikeBall_Draw(ball);
    const uint32_t own = kP34ListBase + kP34ListStride * 3;
    EXPECT_EQ(write_address(), own);
    EXPECT_EQ(u16(own + 6), 100u - 16u + 128u);
}

// Counts 1 to 5 draw at the row's places (5: three copies); frame 255
// draws nothing whatever the count; the boxes are frame 0's.
TEST_F(Hazards, HazardStripRowsBoxesAndLeaving) {
    zt::FrameTable art(24);
    art.frame({.box_a = {-30, -4, 30, 4}, .box_b = {-30, -4, 30, 4}, .pieces = {{.size = 0x0}}});
    art.frame({.box_a = {-2, -2, 2, 2}, .box_b = {-2, -2, 2, 2}, .pieces = {{.size = 0x0}}});
    art.place(kRomHazardStripFrames);
    uint8_t* strip = spawn(kRomHazardStripClass, 200, 120);
    give_vram(strip);
    EXPECT_EQ(u16(strip + kObjKind) & kHazardStripKind, kHazardStripKind);
    EXPECT_EQ(u32(strip + kObjFrameTable), kRomHazardStripFrames);
    EXPECT_EQ(u8(strip + kStripCount), 1u);
    HazardStrip_Hold(strip);
    EXPECT_EQ(u8(strip + kObjFrame), 255u);
    EXPECT_EQ(s16(strip + kObjStateDelay), 255);
    EXPECT_EQ(state_of(strip), HazardStrip_Hold_addr);
    Obj_UpdateBoxes(strip);
    EXPECT_EQ(s16(strip + kObjBoxB + kBoxLeft), 170);
    EXPECT_EQ(s16(strip + kObjBoxB + kBoxRight), 230);

    const std::vector<std::vector<int>> rows = {{}, {0}, {-16, 16}, {0, -32, 32}, {-16, 16, -48, 48}, {0, -64, 64}, {}};
    // (The engine's drawers append after an entry: one marker first.)
    open_frame(1);
    set8(strip + kObjFrame, 0);
    HazardStrip_Draw(strip);
    ASSERT_EQ(written().size(), 2u);
    const int base = written()[1].x;  // the one copy, at the object's x
    for (uint8_t count = 0; count <= 6; ++count) {
        SCOPED_TRACE(int{count});
        set8(strip + kStripCount, count);
        for (uint8_t frame : {uint8_t{0}, uint8_t{255}}) {
            open_frame(1);
            kit::show_frame(strip, frame);
            HazardStrip_Draw(strip);
            std::vector<int> xs;
            const auto w = written();
            for (size_t i = 1; i < w.size(); ++i) xs.push_back(w[i].x - base);
            EXPECT_EQ(xs, frame == 255 ? std::vector<int>{} : rows[count]);
        }
    }
    // Leaving play: the parent's leave-play, then the expiry.
    HazardStrip_LeavePlay(strip);
    EXPECT_EQ(fx.calls_to(kParentLeave).size(), 1u);
    EXPECT_TRUE(objects_of(kRomHazardStripClass).empty());
}

// The wave from the phase: 128 px up and back in 256 frames with shift 0,
// 16 px with shift 3; held at the ceiling line (descriptor word +4 x 8 - 26).
TEST_F(Hazards, SwampPlatformBobsUnderItsCeiling) {
    const uint32_t desc = 0xFF8900;
    set32(g_LevelFgMap, desc);
    set16(desc + kFgDescCeilingRow, 4);  // the line at y 6
    uint8_t* p = spawn(kRomSwampPlatformClass, 300, 400, {40, 0, 0});
    EXPECT_EQ(s16(p + kObjStartY), 400);
    EXPECT_EQ(u16(p + kSwampAttribute), u16(g_SpriteDefs + kSpriteDefBytes * u16(g_SwampPlatformSprDef) + 6) | 0x6000u);
    EXPECT_EQ(s16(p + kSwampPhase), 40);
    SwampPlatform_Hold(p);
    EXPECT_EQ(s32(p + kObjY), 400 * 256);
    EXPECT_EQ(s16(p + kObjStateDelay), 255);
    struct Case {
        int16_t shift;
        uint32_t counter;
        int y;
    };
    const Case cases[] = {{0, 40, 400},       {0, 40 + 64, 336},  {0, 40 + 128, 272}, {0, 40 + 192, 336},
                          {0, 40 + 256, 400}, {3, 40 + 128, 384}, {3, 40 + 64, 392},  {0, 39, 399}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shift << " " << c.counter);
        set8(p + kSwampShift, static_cast<uint8_t>(c.shift));
        set32(g_FrameCounter, c.counter);
        SwampPlatform_Bob(p);
        EXPECT_EQ(s32(p + kObjY), c.y * 256);
    }
    // A ceiling at 300: the platform rests on it while the wave would
    // carry it higher.
    set16(desc + kFgDescCeilingRow, 40);  // 40 x 8 - 26 = 294
    set8(p + kSwampShift, 0);
    set32(g_FrameCounter, 40 + 128);
    SwampPlatform_Bob(p);
    EXPECT_EQ(s32(p + kObjY), 294 * 256);
    set32(g_FrameCounter, 40 + 10);
    SwampPlatform_Bob(p);
    EXPECT_EQ(s32(p + kObjY), 390 * 256);
    // The compare is unsigned: a start height above the top of the level
    // (negative) is never held.
    set16(p + kObjStartY, static_cast<uint16_t>(-20));
    SwampPlatform_Bob(p);
    EXPECT_EQ(s32(p + kObjY), (-30) * 256);
}

// In play the platform owns a platform segment built from its box A; as
// it bobs the segment moves with it and a player standing on it rides it.
TEST_F(Hazards, SwampPlatformCarriesItsRider) {
    zt::SegmentLevel{.first = zt::SegmentList().floor(0, 500, 100, 500).place(0x238000), .width = 1280, .height = 512}
        .load();
    const uint32_t desc = 0xFF8900;
    set32(g_LevelFgMap, desc);
    set16(desc + kFgDescCeilingRow, 4);
    uint8_t* p = spawn(kRomSwampPlatformClass, 300, 200, {0, 0, 0});
    zn::or16(p + kObjStateWord, kStateOutOfPlay);
    Obj_Activate(p);
    ASSERT_NE(u8(p + kObjOwnSegment), kNoIndex);
    const uint8_t* seg = g_Segs + kSegBytes * u8(p + kObjOwnSegment);
    EXPECT_TRUE(u16(p + kObjKind) & kKindPlatform);
    zt::place_player(1, {.object = {.cls = twh::kPlayerClass, .state = 0x8000, .x = 300, .y = 192}});
    set32(g_Player1 + kObjSegment, zn::addr(seg));
    set32(g_Player1 + kObjSegmentPos, 8 * 256);
    std::set<int> rider_ys;
    for (uint32_t f = 0; f < 130; f += 8) {
        set32(g_FrameCounter, f);
        ek::class_frames(p);
        Seg_PlaceRider(g_Player1);
        const int top = s16(p + kObjBoxA + kBoxTop);
        EXPECT_EQ(s16(seg + kSegY1), top + 1) << f;
        EXPECT_EQ(s32(g_Player1 + kObjY) >> 8, s16(seg + kSegY1)) << f;
        rider_ys.insert(s32(g_Player1 + kObjY) >> 8);
    }
    EXPECT_GT(rider_ys.size(), 10u) << "the rider went up with the platform";
}

// Two entries, left then right, each culled on its own; nothing when the
// bottom is outside lines 1 to 255.
TEST_F(Hazards, SwampPlatformDrawsTwoHalvesCulledEachOnItsOwn) {
    uint8_t* p = spawn(kRomSwampPlatformClass, 300, 400, {400, 0, 0});
    const uint16_t attr = u16(p + kSwampAttribute);
    struct Case {
        int sx, sy;
        std::vector<int> xs;  // the entries' x, in order
    };
    const Case cases[] = {{100, 100, {196, 228}}, {0, 100, {128}},    {-1, 100, {127}},  {31, 100, {127, 159}},
                          {319, 100, {415, 447}},      {351, 100, {447}},      {352, 100, {}},    {100, 0, {}},
                          {100, 1, {196, 228}},   {100, 255, {196, 228}}, {100, 256, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
        open_frame();
        set32(p + kObjX, static_cast<uint32_t>(c.sx * 256));
        set32(p + kObjY, static_cast<uint32_t>(c.sy * 256));
        SwampPlatform_Draw(p);
        std::vector<int> xs;
        for (const auto& e : written()) {
            xs.push_back(e.x);
            EXPECT_EQ(e.y, c.sy + 96);
            EXPECT_EQ(e.size, 15);
            EXPECT_EQ(e.attr, attr + (e.x == c.sx + 128 ? 16 : 0));
        }
        EXPECT_EQ(xs, c.xs);
    }
}

// The path: table + 4 first, n / 2 - 1 as the limit, offsets shifted by
// the placement's scales plus 8 from the start point; the delay twice the
// placement's word, the word itself in the two-player step.
TEST_F(Hazards, PathFlyerStepsAlongItsPathAndRestarts) {
    const uint32_t path = kRomFlyerPaths[2];
    et::rom_put(path, {0, 8, 0x7F, 0x7F, 1, 2, 3, 0xFC, 0x7F, 0x7F, 0x7F, 0x7F});  // n = 8: steps 1 and 2
    uint8_t* f = spawn(kRomPathFlyerClass, 200, 100, {2, 3, 0, 1, 0});
    EXPECT_EQ(s16(f + kObjHealth), 3);
    EXPECT_EQ(u8(f + kFlyerShiftX), 8u);
    EXPECT_EQ(u8(f + kFlyerShiftY), 9u);
    EXPECT_EQ(u8(f + kObjSpriteFlags) & 7u, 5u);
    PathFlyer_Start(f);
    EXPECT_EQ(u8(f + kObjFrame), 1u);
    PathFlyer_PickPath(f);
    EXPECT_EQ(u32(f + kFlyerPath), path);
    EXPECT_EQ(s16(f + kFlyerStep), 1);
    EXPECT_EQ(s16(f + kFlyerLimit), 3);
    EXPECT_EQ(u32(f + kFlyerTarget) & 0xFFFFFF, kPlayer1);
    PathFlyer_Step(f);
    EXPECT_EQ(s32(f + kObjX), (200 + 1) * 256);
    EXPECT_EQ(s32(f + kObjY), (100 + 2 * 2) * 256);
    EXPECT_EQ(s16(f + kObjStateDelay), 6);
    set8(g_TwoPlayerStep, 1);
    PathFlyer_Step(f);
    EXPECT_EQ(s32(f + kObjX), (200 + 3) * 256);
    EXPECT_EQ(s32(f + kObjY), (100 - 4 * 2) * 256);
    EXPECT_EQ(s16(f + kObjStateDelay), 3);
    EXPECT_EQ(state_of(f), PathFlyer_Step_addr);
    PathFlyer_Step(f);  // step 3 is the limit: the path starts again
    EXPECT_EQ(state_of(f), PathFlyer_PickPath_addr);
    EXPECT_EQ(s16(f + kObjStateDelay), 0);
    EXPECT_EQ(s32(f + kObjX), (200 + 3) * 256);

    // A table of 5 or less gives no step: a new path every frame.
    for (uint8_t n : {5, 4, 0}) {
        et::rom_put(path, {0, n, 9, 9, 9, 9});
        PathFlyer_PickPath(f);
        PathFlyer_Step(f);
        EXPECT_EQ(state_of(f), PathFlyer_PickPath_addr) << int{n};
    }
    // Selectors outside 1-5 take the first table.
    set8(f + kFlyerSelector, 9);
    PathFlyer_PickPath(f);
    EXPECT_EQ(u32(f + kFlyerPath), kRomFlyerPaths[0]);
}

// The facing follows the target of the path only beyond 20 px either side.
TEST_F(Hazards, PathFlyerFacesItsTargetOutsideADeadZone) {
    et::rom_put(kRomFlyerPaths[1], {0, 8, 0, 0, 0, 0, 0, 0});
    uint8_t* f = spawn(kRomPathFlyerClass, 200, 100, {1, 0, 0, 0, 0});
    player(1, 150, 100);
    PathFlyer_PickPath(f);
    struct Case {
        int player_x;
        bool left_before, left_after;
    };
    const Case steps[] = {{221, true, false}, {220, true, true},  {200, false, false},
                          {180, false, false}, {179, false, true}, {179, true, true}};
    for (const Case& c : steps) {
        SCOPED_TRACE(c.player_x);
        kit::set_facing_left(f, c.left_before);
        set32(g_Player1 + kObjX, static_cast<uint32_t>(c.player_x * 256));
        set16(f + kFlyerStep, 1);
        PathFlyer_Step(f);
        EXPECT_EQ(kit::facing_left(f), c.left_after);
    }
    // The target stays the one taken when the path started.
    player(2, 201, 100);
    PathFlyer_Step(f);
    EXPECT_EQ(u32(f + kFlyerTarget) & 0xFFFFFF, kPlayer1);
}

// The frame alternates by bit 2 of the frame counter.
TEST_F(Hazards, PathFlyerAlternatesItsFrameEveryFourFrames) {
    uint8_t* f = spawn(kRomPathFlyerClass, 200, 100);
    give_vram(f);
    std::vector<int> frames;
    for (uint32_t c = 0; c < 12; ++c) {
        set32(g_FrameCounter, c);
        open_frame(1);
        PathFlyer_Draw(f);
        frames.push_back(u8(f + kObjFrame));
        EXPECT_EQ(written().size(), 2u);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}));
}

}  // namespace thornwild_hazards_test
}  // namespace
