// Thornwild A2's routines on synthetic memory: the flood's gates and steps
// (one and two steps a frame, A2's and A3's timings, the stop at the top),
// the camera's set-up and position routine (limits, the 16:9 clamp against
// the engine's, the scroll values and the streaming hooks), the tile
// animations, and the tile hooks (the breakable walls and the door hook).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "extensions/widescreen.h"
#include "game/enemies/effects_data.h"
#include "game/engine/collision_data.h"
#include "game/engine/level_objects.h"
#include "game/engine/object_data.h"
#include "game/engine/tilemap_data.h"
#include "game/kit/camera_record.h"
#include "game/thornwild/thornwild_a2_data.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_water_data.h"
#include "game/thornwild/thornwild_water_routines.h"
#include "game/engine/collision_routines.h"
#include "game/kit/calls.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/segment_list.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace {
namespace thornwild_a2_test {

using namespace thornwild;
using et::s16;
using et::set16;
using et::set32;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kCamera = 0xFF9800;  // a camera record in work RAM
constexpr uint32_t kColHook = et::fixture(1), kRowHook = et::fixture(2), kDoorHit = et::fixture(3);
constexpr uint32_t kDoorClass = 0x240800, kDoor = 0xFF9900;

class ThornwildA2 : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        fx.add(kColHook, 0).add(kRowHook, 0).add(kDoorHit, 6);
        fx.install();
        zt::FrameTable art(24);
        for (int f = 0; f < 9; ++f) art.frame({.pieces = {{.size = 0x5}}});
        art.place(kRomSplashDef);
        set16(g_VramTileCursor, 0x300);
        for (uint32_t i = 0; i < kCameraBytes; ++i) zn::store8(zn::host(kCamera + i), 0);
        set16(g_SceneIndex, 29);
        zn::store8(g_ScnThornwildA2, 29);
    }
    static uint8_t* camera() { return zn::host(kCamera); }

    // The water line after each of `frames` game frames of the flood mode,
    // the frame counter moving as the frame hook moves it.
    static std::vector<int32_t> flood(int frames, bool two_step, int32_t start_line = 1000) {
        set32(g_FloodY88, static_cast<uint32_t>(start_line * 256));
        set16(g_FloodLineY, static_cast<uint16_t>(start_line));
        set32(g_FrameCounter, 0);
        zn::store8(g_TwoPlayerStep, two_step ? 1 : 0);
        std::vector<int32_t> lines;
        for (int f = 0; f < frames; ++f) {
            zn::add32(g_FrameCounter, two_step ? 2 : 1);
            ThornwildA2_CamFloodMode(camera());
            lines.push_back(static_cast<int32_t>(u32(g_FloodY88)));
        }
        zn::store8(g_TwoPlayerStep, 0);
        return lines;
    }

    zt::FixtureRoutines fx;
};

// The line starts one screen below the lowest camera position; the
// surface and splash line one pixel below it; the draw hook is the water's.
TEST_F(ThornwildA2, InitWaterStartsOneScreenBelowTheLowestCamera) {
    set16(g_CamMaxY, 400);
    ThornwildA2_InitWater();
    EXPECT_EQ(u32(g_FloodY88), (400u + 224u) * 256u);
    EXPECT_EQ(s16(g_FloodLineY), 624);
    EXPECT_EQ(s16(g_WaterSurfaceY), 625);
    EXPECT_EQ(s16(g_WaterSplashY), 625);
    EXPECT_EQ(u32(g_SceneDrawHook), ThornwildWater_DrawHook_addr);
    EXPECT_EQ(u8(g_WaterHurts), 1u);
}

// Still until counter 121; then on two counter values of every eight: 2
// pixels until 199 and half a pixel after.  In two-player step mode the
// counter moves by 2, one game frame in four passes and the step doubles,
// so the rise per video frame is the same.
TEST_F(ThornwildA2, FloodRisesInFastAndSlowStepsAtTheSameSpeedInBothStepModes) {
    const std::vector<int32_t> one = flood(400, false);
    const auto rise_by = [](const std::vector<int32_t>& lines, int f) { return 1000 * 256 - lines[f - 1]; };
    // Counter 126 and 127 are the first that pass (> 120, bits 1-2 set).
    EXPECT_EQ(rise_by(one, 125), 0);
    EXPECT_EQ(rise_by(one, 126), 512);
    EXPECT_EQ(rise_by(one, 127), 1024);
    // Up to 199: the passing values 126/127, 134/135, ..., 198/199 (10 pairs).
    EXPECT_EQ(rise_by(one, 199), 20 * 512);
    // 200 on: 128 a passing value (206/207 the next pair).
    EXPECT_EQ(rise_by(one, 207), 20 * 512 + 2 * 128);
    EXPECT_EQ(s16(g_WaterSurfaceY), s16(g_FloodLineY) + 1);
    EXPECT_EQ(s16(g_WaterSplashY), s16(g_FloodLineY) + 1);

    const std::vector<int32_t> two = flood(200, true);
    // Game frame f of the two-step mode is video frame 2f; they agree
    // at the end of every eight counter values.
    for (int f : {60, 64, 100, 152, 200})
        EXPECT_EQ(rise_by(two, f), rise_by(one, 2 * f)) << f;
}

// A3 (any other scene): still until 481, fast until 560, slow steps of one pixel.
TEST_F(ThornwildA2, OtherScenesTakeA3Timings) {
    set16(g_SceneIndex, 31);
    const std::vector<int32_t> a3 = flood(600, false);
    const auto rise_by = [&](int f) { return 1000 * 256 - a3[f - 1]; };
    EXPECT_EQ(rise_by(485), 0);
    EXPECT_EQ(rise_by(486), 512);
    // 486/487 ... 558/559: 10 pairs fast, then 566/567 slow at 256.
    EXPECT_EQ(rise_by(559), 20 * 512);
    EXPECT_EQ(rise_by(567), 20 * 512 + 2 * 256);
}

// The water stops once the line is at 0 or above the top; the long may
// then be up to one step below 0.
TEST_F(ThornwildA2, FloodStopsAtTheTop) {
    const std::vector<int32_t> lines = flood(300, false, 3);
    EXPECT_EQ(s16(g_FloodLineY), -1);  // 3 px: 512, 512 (1 px), 512 (-1 px): stops
    EXPECT_EQ(lines.back(), -256);
    EXPECT_GT(lines.back(), -512);
}

// The set-up installs the flood mode and the position routine and the
// follow routine's dead zone.
TEST_F(ThornwildA2, CamSetupInstallsTheModeAndPosition) {
    ThornwildA2_CamSetup(camera());
    EXPECT_EQ(u32(camera() + kCamFrame), ThornwildA2_CamFloodMode_addr);
    EXPECT_EQ(u32(camera() + kCamApply), ThornwildA2_CamPosition_addr);
    EXPECT_EQ(s16(camera() + kCamWinTop), 100);
    EXPECT_EQ(s16(camera() + kCamWinBottom), 160);
}

// The view from the position and offsets, the limits (x narrowed by the
// 16:9 margin as the engine narrows it, the middle when the margin is wider
// than half the range), the scroll values and wraps, the streaming hooks.
TEST_F(ThornwildA2, CamPositionClampsScrollsAndStreams) {
    set16(g_CamMinY, 0);
    set16(g_CamMaxY, 600);
    set16(g_FgScrollFactorX, 256);
    set16(g_FgScrollFactorY, 256);
    set16(g_FgScrollBaseX, 3);
    set16(g_FgScrollBaseY, 5);
    set16(g_BgScrollFactorX, 320);
    set16(g_FloodLineY, 700);
    set32(g_MapColHook, kColHook);
    set32(g_MapRowHook, kRowHook);
    zn::store8(g_BgMapPresent, 1);
    const auto place = [&](int16_t x, int16_t y) {
        set16(camera() + kCamX, static_cast<uint16_t>(x - 4));
        set16(camera() + kCamSettleX, 4);
        set16(camera() + kCamY, static_cast<uint16_t>(y - 3));
        set16(camera() + kCamSettleY, 1);
        set16(camera() + kCamPendingShiftY, 2);
        ThornwildA2_CamPosition(camera());
    };
    struct Range {
        int16_t min, max;
    };
    for (const char* margin : {"", "40"}) {
        SCOPED_TRACE(margin);
        std::optional<ek::WideView> wide;
        if (*margin) wide.emplace(margin);
        for (const Range r : {Range{0, 1000}, Range{100, 160}}) {
            set16(g_CamMinX, static_cast<uint16_t>(r.min));
            set16(g_CamMaxX, static_cast<uint16_t>(r.max));
            place(-500, 300);
            EXPECT_EQ(s16(g_CameraX), cam_wide_min_x());
            place(5000, 300);
            EXPECT_EQ(s16(g_CameraX), cam_wide_max_x());
            if (*margin && r.max - r.min < 2 * ws_gameplay_margin()) {
                EXPECT_EQ(s16(g_CameraX), (r.min + r.max) / 2);
            }
            if (*margin && r.max == 1000) {
                EXPECT_EQ(s16(g_CameraX), 1000 - ws_gameplay_margin());
            }
        }
    }
    set16(g_CamMinX, 0);
    set16(g_CamMaxX, 1000);
    place(400, 900);
    EXPECT_EQ(s16(g_CameraY), 600);
    place(400, -20);
    EXPECT_EQ(s16(g_CameraY), 0);
    const size_t cols = fx.calls_to(kColHook).size(), rows = fx.calls_to(kRowHook).size();
    place(400, 250);
    EXPECT_EQ(s16(g_CameraX), 400);
    EXPECT_EQ(s16(g_CameraY), 250);
    EXPECT_EQ(s16(g_FgScrollX), 403);
    EXPECT_EQ(s16(g_FgScrollY), 255);
    EXPECT_EQ(u16(g_BgScrollX), 500u);  // 400 x 320 / 256
    EXPECT_EQ(s16(g_BgScrollY), 250 - 700 + 256);
    EXPECT_EQ(fx.calls_to(kColHook).size(), cols + 1);
    EXPECT_EQ(fx.calls_to(kRowHook).size(), rows + 1);
    EXPECT_EQ(u8(g_FgScrollDirty), 1u);
    EXPECT_EQ(u8(g_BgScrollDirty), 1u);
    zn::store8(g_BgWrapX, 1);
    zn::store8(g_BgWrapY, 1);
    zn::store8(g_BgMapPresent, 0);
    set16(g_FloodLineY, 10);
    place(1000, 250);
    EXPECT_EQ(u16(g_BgScrollX), 1250u & 511u);
    EXPECT_EQ(u16(g_BgScrollY), (250u - 10u + 256u) & 255u);
    EXPECT_EQ(u8(g_BgScrollDirty), 0u);
}

// The first step only opens the gate; then every step takes the next
// entry of the 32-step cycle, counting down from 31, for both sets.
TEST_F(ThornwildA2, TileAnimationsStepThroughTheCycle) {
    zt::FrameTable art(24);
    for (int f = 0; f < 20; ++f) art.frame({.pieces = {{.size = 0x5}}});
    art.place(kRomTileAnimArt);
    std::vector<uint8_t> cycle0(32), cycle1(32);
    for (int i = 0; i < 32; ++i) {
        cycle0[i] = static_cast<uint8_t>(1 + i % 8);
        cycle1[i] = static_cast<uint8_t>(9 + (31 - i) % 8);
    }
    et::rom_put(kRomTileAnimCycle0, cycle0);
    et::rom_put(kRomTileAnimCycle1, cycle1);
    set16(g_BgTilesEnd, 0x200);
    ThornwildA2_InitTileAnims();
    const uint8_t* set0 = g_SceneSprites.host();
    const uint8_t* set1 = g_SceneSprites + kSpriteRecordBytes;
    EXPECT_EQ(u16(set1 + kObjTile - kObjSprite), 0x210u);
    ThornwildA2_StepTileAnims();
    EXPECT_EQ(u16(kTileAnimCountdown), 0u);
    for (int step = 0; step < 34; ++step) {
        ThornwildA2_StepTileAnims();
        const int c = 31 - step % 32;
        ASSERT_EQ(u16(kTileAnimCountdown), static_cast<uint32_t>(c)) << step;
        EXPECT_EQ(u8(set0 + 1), cycle0[c] - 1u) << step;
        EXPECT_EQ(u8(set1 + 1), cycle1[c] - 1u) << step;
    }
    // The frame hook: one count and one step, both twice in two-player step mode.
    set32(g_FrameCounter, 10);
    ThornwildA2_FrameHook();
    EXPECT_EQ(u32(g_FrameCounter), 11u);
    EXPECT_EQ(u16(kTileAnimCountdown), 29u);
    zn::store8(g_TwoPlayerStep, 1);
    ThornwildA2_FrameHook();
    zn::store8(g_TwoPlayerStep, 0);
    EXPECT_EQ(u32(g_FrameCounter), 13u);
    EXPECT_EQ(u16(kTileAnimCountdown), 27u);
}

class BreakableWall : public ThornwildA2 {
protected:
    void SetUp() override {
        ThornwildA2::SetUp();
        set16(g_CameraX, 20000);  // the redraws leave the planes alone
        zt::object_table(8);
        wk::put_fg_map(8, 8, 0);
        ThornwildA2_InstallTileHooks();
    }
    // A wall of blocks (c0..c1, r0..r1) of block word `block` under a
    // type-20 segment (none when `segment` is false).
    static void put_wall(int c0, int r0, int c1, int r1, uint16_t block, bool segment = true, uint8_t type = 20) {
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) zn::store16(wk::fg_place(c, r), block);
        zt::SegmentList list;
        if (segment) list.block(type, static_cast<int16_t>(32 * c0), static_cast<int16_t>(32 * r0),
                                static_cast<int16_t>(32 * c1 + 32), static_cast<int16_t>(32 * r1 + 32));
        list.floor(0, 250, 256, 250);
        zt::SegmentLevel{.first = list.place(0x238000), .width = 256, .height = 256}.load();
    }
    static uint16_t block(int c, int r) { return zn::load16(wk::fg_place(c, r)); }
    static std::vector<std::pair<int, int>> explosions() { return ek::explosion_centres(); }
};

TEST_F(BreakableWall, InstallSetsClassesTwoAndThree) {
    EXPECT_EQ(u32(g_TileHooks + 8), ThornwildA2_BreakBlockHook_addr);
    EXPECT_EQ(u32(g_TileHooks + 12), ThornwildA2_DoorTileHook_addr);
    for (int n : {0, 1, 4, 5, 6, 7}) EXPECT_EQ(u32(g_TileHooks + 4 * n), 0u) << n;
    EXPECT_EQ(u8(g_TileHooksOn), 1u);
}

// 131 -> 136 -> 137 keeping the flips, class and priority; the third hit
// breaks the wall: 39 with 173 on the first row, classes and priority
// cleared, the segment gone, one explosion at each block's centre.
TEST_F(BreakableWall, ThreeHitsBreakTheWall) {
    const uint16_t keep = 0x8000 | (2 << 11) | 0x0200;  // priority, class 2, h-flip
    put_wall(2, 1, 3, 3, keep | 131);
    EXPECT_EQ(ThornwildA2_BreakBlockHook(3, 2), 0u);
    for (int c = 2; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(block(c, r), keep | 136u);
    ThornwildA2_BreakBlockHook(2, 1);
    EXPECT_EQ(block(3, 3), keep | 137u);
    EXPECT_TRUE(explosions().empty());
    ThornwildA2_BreakBlockHook(2, 3);
    const uint16_t cleared = keep & 0x47FF;
    for (int c = 2; c <= 3; ++c) {
        EXPECT_EQ(block(c, 1), cleared | 173u) << c;
        EXPECT_EQ(block(c, 2), cleared | 39u) << c;
        EXPECT_EQ(block(c, 3), cleared | 39u) << c;
    }
    EXPECT_EQ(block(4, 2), 0u);
    EXPECT_EQ(explosions().size(), 6u);
    EXPECT_EQ(explosions().front(), (std::pair<int, int>{80, 48}));
    EXPECT_EQ(Seg_FindInBlock(kWallSegType, 2, 2), nullptr);
}

// Another number breaks at once; a one-row wall shows 173 everywhere; a
// block under no type-20 segment (or a segment of another type) stays.
TEST_F(BreakableWall, OtherNumbersOneRowAndMissingSegments) {
    put_wall(1, 4, 3, 4, (2 << 11) | 50);
    ThornwildA2_BreakBlockHook(2, 4);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(block(c, 4), 173u);
    for (const bool segment : {false, true}) {
        put_wall(1, 4, 3, 4, (2 << 11) | 131, segment, 19);
        const size_t before = explosions().size();
        ThornwildA2_BreakBlockHook(2, 4);
        EXPECT_EQ(block(2, 4), (2u << 11) | 131u);
        EXPECT_EQ(explosions().size(), before);
    }
}

// A wall whose edges are off the block lines takes the blocks whose
// centres lie within it (an edge plus half a block, in blocks): from x 50
// to 110 the column centred at 80, not those at 48 and 112; from y 20 to
// 80 the rows centred at 48 and 80, not the one at 16.
TEST_F(BreakableWall, AWallTakesTheBlocksWhoseCentresItCovers) {
    struct Case {
        int16_t left, top, right, bottom;
        int c0, r0, c1, r1;  // the blocks it takes
    };
    const Case cases[] = {{50, 20, 110, 80, 2, 1, 2, 2}, {40, 10, 120, 50, 1, 0, 3, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.left << "," << k.top << " to " << k.right << "," << k.bottom);
        put_wall(0, 0, 4, 3, (2 << 11) | 131, false);
        zt::SegmentList list;
        list.block(20, k.left, k.top, k.right, k.bottom).floor(0, 250, 256, 250);
        zt::SegmentLevel{.first = list.place(0x238000), .width = 256, .height = 256}.load();
        ThornwildA2_BreakBlockHook(static_cast<int16_t>(k.c0), static_cast<int16_t>(k.r0));
        for (int c = 0; c <= 4; ++c)
            for (int r = 0; r <= 3; ++r) {
                const bool taken = c >= k.c0 && c <= k.c1 && r >= k.r0 && r <= k.r1;
                EXPECT_EQ(block(c, r), (2u << 11) | (taken ? 136u : 131u)) << c << "," << r;
            }
    }
}

// Objects riding the wall's segment are detached before it is freed.
TEST_F(BreakableWall, RidersAreDetachedFirst) {
    put_wall(2, 2, 3, 2, (2 << 11) | 137);
    uint8_t* seg = Seg_FindInBlock(kWallSegType, 2, 2);
    ASSERT_NE(seg, nullptr);
    uint8_t* rider = zt::object_slot(4);
    uint8_t* idle = zt::object_slot(5);
    zt::GameObject{.cls = 0x240000, .state = 0x8000, .x = 80, .y = 64}.place(rider);
    zt::GameObject{.cls = 0x240000, .state = 0xC000, .x = 80, .y = 64}.place(idle);
    for (uint8_t* o : {rider, idle}) set32(o + kObjSegment, zn::addr(seg));
    ThornwildA2_BreakBlockHook(2, 2);
    EXPECT_EQ(u32(rider + kObjSegment), 0u);
    EXPECT_TRUE(u16(rider + kObjStateWord) & kStateAirborne);
    EXPECT_EQ(u32(idle + kObjSegment), zn::addr(seg));  // not in play: left alone
}

// The door hook passes its five arguments to the door's slot +110, and
// does nothing without a door.
TEST_F(BreakableWall, DoorHookCallsTheDoor) {
    zt::ClassRecord().slot(kDoorClassHit, kDoorHit).place(kDoorClass);
    zt::GameObject{.cls = kDoorClass, .state = 0x8000}.place(zn::host(kDoor));
    set32(g_PerimeterDoorObj, 0);
    EXPECT_EQ(ThornwildA2_DoorTileHook(3, 4, g_Player1, -1, 2), 0u);
    EXPECT_TRUE(fx.calls_to(kDoorHit).empty());
    set32(g_PerimeterDoorObj, kDoor);
    ThornwildA2_DoorTileHook(3, 4, g_Player1, -1, 2);
    ASSERT_EQ(fx.calls_to(kDoorHit).size(), 1u);
    EXPECT_EQ(fx.calls_to(kDoorHit)[0].args,
              (std::vector<uint32_t>{kDoor, 3, 4, zn::addr(g_Player1.host()), 0xFFFFFFFF, 2}));
}

}  // namespace thornwild_a2_test
}  // namespace
