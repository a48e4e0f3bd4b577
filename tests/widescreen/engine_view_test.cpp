// The engine's routines with the real view: the camera's wide limits, the
// map loader's camera start, the clip window of the drawers and the
// scaler's sprite grid; and a stage streamed and rendered wide for 300
// frames through the real renderer, checked by the view's own checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "extensions/widescreen_state.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects.h"
#include "game/engine/sprite_frames.h"
#include "game/engine/tilemap_routines.h"
#include "game/engine/object_routines.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "runner/options/options.h"
#include "runtime/arg_record.h"
#include "tests/game_engine/sprite_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/level_maps.h"
#include "tests/widescreen/ws_fixture.h"

namespace {

using et::s16;
using et::set16;

constexpr uint32_t kFgMap = 0x100000, kBgMap = 0x110000;

// The view on (gameplay mode unless a test says otherwise), a wide stage.
class WsEngine : public et::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        for (const char* name : {"ZARN2_WS_MARGIN", "ZARN2_WS_ALLWIDE", "ZARN2_WS_CHECK_ALL"}) unsetenv(name);
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = 1;
        opt_widescreen_gameplay = 1;
        wt::enter_screen(1, "Stage 1");
    }
    void TearDown() override {
        opt_widescreen = 0;
        opt_widescreen_gameplay = 0;
        ws_reset_state();
        vdp_set_min_width(0);
        vdp_set_side_margin(0);
        vdp_set_bar_fill(0);
        vdp_set_unlimited_sprites(0);
        SpriteTest::TearDown();
    }
    // Map_Setup of a fg map `blocks` wide and a bg of one plane (64 x 32
    // tiles), repeating when asked: a bg that ends shows what lies beyond it
    // once the wide view reaches past its end.  The camera is asked to
    // start at x.
    static void load_level(int blocks, int start_x, bool bg_wrap = false) {
        et::rom_put(kFgMap, zt::map_descriptor(zt::random_level_map(blocks, 12, 60, 200, 21)));
        et::rom_put(kBgMap, zt::map_descriptor(zt::random_level_map(16, 8, 30, 90, 22)));
        et::set32(g_HeapTop, 0x00FF0000);
        Map_Setup(zn::host(kFgMap), nullptr, zn::host(kBgMap), nullptr, static_cast<int16_t>(start_x), 0, 0, 0, 0,
                  bg_wrap ? 1 : 0);
    }
};

TEST_F(WsEngine, CameraLimitsHoldTheWideView) {
    struct Case {
        int min_x, max_x, wide_min, wide_max;
    };
    for (const Case& c : {Case{0, 960, 40, 920}, Case{0, 60, 30, 30}, Case{100, 300, 140, 260}}) {
        set16(g_CamMinX, static_cast<uint32_t>(c.min_x));
        set16(g_CamMaxX, static_cast<uint32_t>(c.max_x));
        EXPECT_EQ(cam_wide_min_x(), c.wide_min) << c.max_x;
        EXPECT_EQ(cam_wide_max_x(), c.wide_max) << c.max_x;
    }
    // Presentation only: the game keeps its 4:3 limits.
    opt_widescreen_gameplay = 0;
    EXPECT_EQ(cam_wide_min_x(), 100);
    EXPECT_EQ(cam_wide_max_x(), 300);
}

TEST_F(WsEngine, MapSetupStartsTheCameraInsideTheWideView) {
    load_level(40, 10);  // limits 0..960
    EXPECT_EQ(s16(g_CameraX), 40);
    load_level(40, 950);
    EXPECT_EQ(s16(g_CameraX), 920);
    load_level(11, 0);   // limits 0..32: narrower than the view
    EXPECT_EQ(s16(g_CamMaxX), 32);
    EXPECT_EQ(s16(g_CameraX), 16);
}

// An explosion is drawn while -32 - left extent < sx < 320 + right extent:
// with the real view 40 pixels further on each side.
TEST_F(WsEngine, ExplosionsAreDrawnOutToTheWideView) {
    ASSERT_EQ(ws_left_extent(), 40);
    ASSERT_EQ(ws_right_extent(), 40);
    et::start_sound_driver();
    Timer_InitAll();
    for (const auto& [sx, drawn] : {std::pair{-71, true}, {-72, false}, {359, true}, {360, false}}) {
        Explosion_ResetPool();
        uint8_t* slot = Explosion_Start((s16(g_CameraX) + sx + 16) * 256, (s16(g_CameraY) + 16) * 256, 0, 0);
        ASSERT_NE(slot, nullptr);
        open_frame();
        Explosion_Step(slot);
        EXPECT_EQ(et::u16(g_SprIndex) == 0, drawn) << sx;
    }
}

// The drawers' clip window and the scaler's grid reach 40 pixels further
// left (sprite x 56 = screen -72).
TEST_F(WsEngine, ClippedDrawingReachesTheWideView) {
    ASSERT_EQ(ws_left_extent(), 40);
    EXPECT_TRUE(spr::in_clip_window(60, 200));
    EXPECT_TRUE(spr::in_clip_window(56, 200));
    EXPECT_FALSE(spr::in_clip_window(55, 200));
    EXPECT_TRUE(spr::in_clip_window(488, 200));
    EXPECT_FALSE(spr::in_clip_window(489, 200));

    zt::ScalerParams p;
    p.tile_cols = 6;
    p.tile_rows = 6;
    p.place(g_ScalerParams.address);
    et::set16(g_ScalerVram, 0x2000);
    open_frame(1);
    EXPECT_EQ(Scaler_EmitSprites(-72, 30, 0, 0), 4u);
    EXPECT_EQ(zt::sprite_entry(et::kMainList, 1).x, 56u);
    open_frame(1);
    EXPECT_EQ(Scaler_EmitSprites(-73, 30, 0, 0), 2u);  // the 4-cell column left out, the 2-cell one kept
    EXPECT_EQ(zt::sprite_entry(et::kMainList, 1).x, 87u);
}

// --- A stage run wide -----------------------------------------------------------------

// The game's VDP layout: plane A at $E000, plane B at $0000, sprites at
// $F000, h-scroll at $F400; 40 cells, 64 x 32-cell planes.
void game_vdp_layout() {
    for (uint16_t command : {0x8174, 0x8238, 0x8400, 0x8578, 0x8B00, 0x8C81, 0x8D3D, 0x8F02, 0x9001, 0x9100, 0x9200})
        vdp_control_write_word(command);
    vt::distinct_palette();
}

// One frame of the stage: the camera at (x, 0) with the bg at half speed,
// the streaming hooks, the scroll upload, then the picture step's view
// steps around the render.
vt::Picture stage_frame(int x) {
    set16(g_CameraX, static_cast<uint32_t>(x));
    set16(g_FgScrollX, static_cast<uint32_t>(x));
    set16(g_BgScrollX, static_cast<uint32_t>(x / 2));
    call_native(et::u32(g_MapColHook), nullptr, 0);
    call_native(et::u32(g_MapRowHook), nullptr, 0);
    et::set8(g_FgScrollDirty, 1);
    et::set8(g_BgScrollDirty, 1);
    Scroll_FrameUpload();
    ws_before_render();
    vt::Picture p = vt::render_picture();
    ws_after_render();
    return p;
}

class WsStage : public WsEngine {
protected:
    void SetUp() override {
        WsEngine::SetUp();
        opt_widescreen_gameplay = 0;
        game_vdp_layout();
        et::set8(g_InLevelLoop, 1);
    }
};

// 300 frames over a 1,280-pixel stage, there and back at up to 8 pixels a
// frame: the wide columns always hold the map, the view stays inside the
// level (no bars), and the last picture is the golden one.
TEST_F(WsStage, ThreeHundredWideFramesMatchTheMap) {
    load_level(40, 0, true);
    const int max_x = s16(g_CamMaxX);
    int x = 0, direction = 1;
    vt::Picture last;
    for (int frame = 0; frame < 300; ++frame) {
        x = std::clamp(x + direction * 8, 0, max_x);
        if (x == max_x) direction = -1;
        last = stage_frame(x);
        ASSERT_EQ(ws.counters.terrain_errors, 0u) << "frame " << frame << ": " << ws.first_terrain_error;
        ASSERT_EQ(ws.left_bar + ws.right_bar, 0) << frame;
    }
    EXPECT_EQ(ws.counters.gameplay_frames, 300u);
    EXPECT_GT(ws.counters.terrain_checks, 300u * 2 * 280);  // both planes, 80 columns of 28 rows
    EXPECT_EQ(ws.counters.bars_unneeded, 0u);
    EXPECT_EQ(ws.screens, "\"Stage 1\": \"wide\"");
    ASSERT_EQ(last.width, 400);
    EXPECT_TRUE(vt::matches_golden(last, "stage_wide_frame_300"));
}

// A 352-pixel stage is narrower than the view: it is centred, and black
// bars cover the 24 pixels beyond each end.
TEST_F(WsStage, BarsWhereTheLevelEnds) {
    load_level(11, 0, true);
    vt::Picture p;
    for (int x : {0, 8, 16, 24, 32}) p = stage_frame(x);
    EXPECT_EQ(ws.counters.terrain_errors, 0u) << ws.first_terrain_error;
    EXPECT_EQ(ws.left_bar, 24);
    EXPECT_EQ(ws.right_bar, 24);
    for (int y : {0, 111, 223}) {
        EXPECT_EQ(p.at(23, y), 0xFF000000u);
        EXPECT_NE(p.at(24, y), 0xFF000000u);
        EXPECT_EQ(p.at(376, y), 0xFF000000u);
    }
    EXPECT_TRUE(vt::matches_golden(p, "stage_narrow_bars"));
}

}  // namespace
