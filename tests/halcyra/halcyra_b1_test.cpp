// Halcyra B1's and B2's routines on synthetic game memory: the camera move
// with its limits (the 16:9 view's included), the fade step, the tile
// hooks, the scaler helper's buffer and jobs, and the intro's camera modes
// with the players' freeze.
#include <gtest/gtest.h>

#include "extensions/players34.h"
#include "game/engine/frame_data.h"
#include "game/engine/sprite_data.h"
#include "tests/effects/enemy_kit.h"
#include "tests/halcyra/halcyra_fixture.h"

namespace {
namespace b1_test {

using namespace hct;
using namespace halcyra;

class StageRoutines : public ClassTest {
protected:
    void SetUp() override {
        ClassTest::SetUp();
        fx.add(kRowHook, 0).add(kColumnHook, 0);
        fx.install();
        set32(g_MapRowHook, kRowHook);
        set32(g_MapColHook, kColumnHook);
    }
    static constexpr uint32_t kRowHook = fixture(20), kColumnHook = fixture(21);

    static void limits(int16_t min_x, int16_t max_x, int16_t min_y, int16_t max_y) {
        set16(g_CamMinX, static_cast<uint16_t>(min_x));
        set16(g_CamMaxX, static_cast<uint16_t>(max_x));
        set16(g_CamMinY, static_cast<uint16_t>(min_y));
        set16(g_CamMaxY, static_cast<uint16_t>(max_y));
    }
    static int16_t cam_x() { return static_cast<int16_t>(s16(g_CameraX)); }
    static int16_t cam_y() { return static_cast<int16_t>(s16(g_CameraY)); }
};

TEST_F(StageRoutines, MoveCameraClampsScrollsAndStreams) {
    limits(0, 960, 16, 600);
    const struct {
        int16_t x, y, cx, cy;
    } cases[] = {{500, 300, 500, 300}, {-5, 10, 0, 16}, {2000, 700, 960, 600}};
    for (const auto& c : cases) {
        fx.clear();
        HalcyraB1_MoveCamera(c.x, c.y);
        EXPECT_EQ(cam_x(), c.cx);
        EXPECT_EQ(cam_y(), c.cy);
        EXPECT_EQ(s16(g_FgScrollX), c.cx);
        EXPECT_EQ(s16(g_FgScrollY), c.cy);
        // The column hook, then the row hook, with interrupts masked.
        const auto calls = fx.calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].routine, kColumnHook);
        EXPECT_EQ(calls[1].routine, kRowHook);
        EXPECT_EQ(u8(g_FgScrollDirty), 1u);
    }
    // A limit pair the wrong way round: the maximum first, then the minimum.
    limits(100, 50, 100, 50);
    HalcyraB1_MoveCamera(70, 70);
    EXPECT_EQ(cam_x(), 100);
    EXPECT_EQ(cam_y(), 100);
    // The resync moves the vertical stream once.
    limits(0, 960, 0, 600);
    set16(g_FgStreamY, 40);
    set8(g_ScrollResync, 1);
    HalcyraB1_MoveCamera(0, 0);
    HalcyraB1_MoveCamera(0, 0);
    EXPECT_EQ(s16(g_FgStreamY), 296);
    EXPECT_EQ(u8(g_ScrollResync), 0u);
    // The background scrolls only when there is a background map.
    set8(g_BgMapPresent, 0);
    HalcyraB1_MoveCamera(0, 0);
    EXPECT_EQ(u8(g_BgScrollDirty), 0u);
}

// With the real 16:9 view at margin 40: limits 0 and 960 act as 40 and
// 920; a level narrower than the view keeps the camera at the middle,
// rounded toward zero.
TEST_F(StageRoutines, MoveCameraKeepsTheWideViewsLimits) {
    ek::WideView wide("40");
    const struct {
        int16_t min_x, max_x, x, cx;
    } cases[] = {{0, 960, 0, 40}, {0, 960, 960, 920}, {0, 60, 0, 30}, {0, 60, 60, 30}, {-5, 0, 100, -2}, {-5, 0, -50, -2}};
    for (const auto& c : cases) {
        limits(c.min_x, c.max_x, 0, 600);
        HalcyraB1_MoveCamera(c.x, 0);
        EXPECT_EQ(cam_x(), c.cx) << c.min_x << ".." << c.max_x << " at " << c.x;
    }
}

// Each channel level v of the saved colour becomes the table's byte at
// 8 x step + v; colours 9 and 15 stay; 6-8 never get darker.
TEST_F(StageRoutines, FadePaletteStepMapsEachChannelThroughTheTable) {
    constexpr uint32_t kTable = 0x241000;
    std::vector<uint8_t> table(16);
    for (int v = 0; v < 8; ++v) table[8 + v] = static_cast<uint8_t>(7 - v);  // entry 1: inverted
    et::rom_put(kTable, table);
    const uint32_t saved = 0xFF9000;
    set32(g_SceneVar3B14, saved);
    const auto colour = [](int r, int g, int b) { return static_cast<uint16_t>(b << 9 | g << 5 | r << 1); };
    for (uint32_t k = 0; k < 16; ++k) {
        set16(saved + 2 * k, colour(k % 8, 1, 6));
        set16(g_PalBase + 2 * k, colour(5, 5, 0));
    }
    set8(g_PalBaseDirty, 0);
    HalcyraB1_FadePaletteStep(1, zn::host(kTable));
    EXPECT_EQ(u8(g_PalBaseDirty), 1u);
    for (uint32_t k = 0; k < 16; ++k) {
        const int r = 7 - static_cast<int>(k % 8), g = 6, b = 1;
        uint16_t want = colour(r, g, b);
        if (k >= 6 && k <= 8) want = colour(std::max(r, 5), std::max(g, 5), std::max(b, 0));
        if (k == 9 || k == 15) want = colour(5, 5, 0);
        EXPECT_EQ(u16(g_PalBase + 2 * k), want) << "colour " << k;
    }
}

// B1 turns blocks 31 and 32 into 30, B2 26 and 27 into 25 (hook class
// cleared); both answer 1 for any block.
TEST_F(StageRoutines, TileHooksReplaceTheirBlocks) {
    put_fg_map(8, 4);
    const struct {
        uint16_t (*hook)(int16_t, int16_t);
        uint16_t block, after;
    } cases[] = {{HalcyraB1_TileHook, 31, 30}, {HalcyraB1_TileHook, 32, 30}, {HalcyraB1_TileHook, 30, 30},
                 {HalcyraB1_TileHook, 26, 26}, {HalcyraB2_TileHook, 26, 25}, {HalcyraB2_TileHook, 27, 25},
                 {HalcyraB2_TileHook, 31, 31}};
    for (const auto& c : cases) {
        set16(fg_place(3, 2), static_cast<uint16_t>(0x8800 | c.block));
        EXPECT_EQ(c.hook(3, 2), 1u);
        const uint16_t e = static_cast<uint16_t>(u16(fg_place(3, 2)));
        EXPECT_EQ(e & 0x1FF, c.after) << c.block;
        EXPECT_EQ(e & 0x3800, c.after == c.block ? 0x0800u : 0u) << c.block;
    }
    HalcyraB1_InstallTileHooks();
    EXPECT_EQ(u32(g_TileHooks + 4), HalcyraB1_TileHook_addr);
    EXPECT_EQ(u8(g_TileHooksOn), 1u);
    for (uint32_t n : {0u, 2u, 3u, 7u}) EXPECT_EQ(u32(g_TileHooks + 4 * n), 0u);
    HalcyraB2_InstallTileHooks();
    EXPECT_EQ(u32(g_TileHooks + 4), HalcyraB2_TileHook_addr);
}

// The first call allocates the tile buffer (+12 x 128 bytes chunked, else
// +12 x +14 x 32) and starts the job twice; only unchunked output is
// queued to VRAM.
TEST_F(StageRoutines, ScaleToVramAllocatesOnceAndQueuesUnchunkedOutput) {
    constexpr uint32_t kImage = 0x241000, kParams = 0xFF9100;
    et::rom_put(kImage + 2, {0, 0, 8, 8});
    set16(g_VdpReg1, u16(g_VdpReg1) | 0x40);  // the display on: DMA goes through the queue
    for (uint8_t chunked : {0, 1}) {
        zt::ScalerParams p = zt::ScalerParams::same_size(8, 8);
        p.tile_cols = 3, p.tile_rows = 2, p.chunked = chunked;
        p.place(kParams);
        const uint32_t queued = u16(g_DmaQueueCount);
        HalcyraB1_ScaleToVram(zn::host(kImage), zn::host(kParams), 0x2000, 1);
        // The buffer's heap block: its header's end long and owner tag.
        const uint32_t block = u32(g_ScaleTileBuf) - 8;
        EXPECT_EQ(u32(block) - block, 8 + (chunked ? 3 * 128u : 3 * 2 * 32u));
        EXPECT_EQ(u32(block + 4), kScaleBufferTag);
        EXPECT_EQ(u16(g_DmaQueueCount) - queued, chunked ? 0u : 1u);
        EXPECT_NE(u32(g_ScaleParamsPtr), 0u);
        const uint32_t top = u32(g_HeapTop);
        HalcyraB1_ScaleToVram(zn::host(kImage), zn::load_ptr(g_ScaleParamsPtr), 0x2000, 0);
        EXPECT_EQ(u32(g_HeapTop), top);  // no new buffer
        EXPECT_EQ(u16(g_DmaQueueCount) - queued, chunked ? 0u : 2u);
        set16(g_DmaQueueCount, 0);
    }
}

// The camera modes clear the pads each frame and freeze every player in
// play, players 3 and 4 inside their contexts, or in the current one while
// the other extra player's is entered.
TEST_F(StageRoutines, IntroModesFreezeEveryPlayer) {
    opt_players = 4;
    limits(0, 8000, 0, 2000);
    for (int n = 1; n <= 4; ++n) {
        uint8_t* p = player(n, 6000, 900);
        for (uint32_t w : {22u, 24u, 30u, 32u}) set16(p + w, 0x123);
    }
    for (bool other_entered : {false, true}) {
        SCOPED_TRACE(other_entered);
        if (other_entered) P34_Enter(4);
        set16(g_Pad1Pressed, 0x10);
        set16(g_Pad1Latch, 0x10);
        set16(g_Pad2Pressed, 0x10);
        set16(g_SceneVar3B32, 0);
        HalcyraB1_CamIntroStart(camera->object());
        if (other_entered) P34_Leave(4);
        EXPECT_EQ(u16(g_Pad1Pressed), 0u);
        EXPECT_EQ(u16(g_Pad1Latch), 0u);
        EXPECT_EQ(u16(g_Pad2Pressed), 0u);
        for (int n = 1; n <= 4; ++n)
            for (uint32_t w : {22u, 24u, 30u, 32u}) EXPECT_EQ(u16(zt::player_record(n) + w), 0u) << n << " +" << w;
        for (int n = 1; n <= 4; ++n)
            for (uint32_t w : {22u, 24u, 30u, 32u}) set16(zt::player_record(n) + w, 0x123);
    }
    EXPECT_EQ(u16(et::kSelector), 0u);
}

// Mode 5 rises to y 96 and then waits while a player is in the air; then
// the sound comes back, song 0, the parallax, line 0 and the fixed mode.
TEST_F(StageRoutines, TheLastModeWaitsForThePlayersToLand) {
    limits(0, 8000, 0, 2000);
    put_halcyra_stubs();
    const uint32_t saved = 0xFF9000;
    set32(g_SceneVar3B14, saved);
    for (uint32_t k = 0; k < 16; ++k) set16(saved + 2 * k, static_cast<uint16_t>(0x100 + k));
    uint8_t* cam = camera->object();
    set16(g_CameraY, 100);
    set8(g_SndMute, 1);
    player(1, 6000, 900, 0x9000);  // in the air
    HalcyraB1_CamIntroLand(cam);
    EXPECT_EQ(s16(g_CameraY), 98);
    EXPECT_EQ(s16(cam + kCamY), 98);
    HalcyraB1_CamIntroLand(cam);
    EXPECT_EQ(s16(g_CameraY), 96);
    HalcyraB1_CamIntroLand(cam);
    EXPECT_EQ(s16(g_CameraY), 96);
    EXPECT_EQ(u8(g_SndMute), 1u);
    player(1, 6000, 900, 0x8000);
    HalcyraB1_CamIntroLand(cam);
    EXPECT_EQ(u8(g_SndMute), 0u);
    EXPECT_EQ(u32(cam + kCamFrame), 0x004412u);
    EXPECT_EQ(u32(g_ParallaxDesc), kRomB1Parallax);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(u16(g_PalBase + 2 * k), 0x100 + k);
    EXPECT_EQ(songs_since(songs().size() - 2), (std::vector<ft::Song>{ft::stop(0), ft::play(0)}));
}

}  // namespace b1_test
}  // namespace
