// The view in the picture: the renderer's 400-pixel line, the side bars
// with their HUD windows, and the presentation-only shift of sprites and
// scroll that VRAM never keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "extensions/players34_video.h"
#include "extensions/widescreen_state.h"
#include "game/engine/sprite_data.h"
#include "machine/vdp/vdp_render_internal.h"
#include "runner/options/options.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/widescreen/ws_fixture.h"

namespace {
namespace render_test {

using wt::set_level;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr int kPlaneTile = 1, kSpriteTile = 2;

// Plane B shows pen 1 of palette 0 everywhere; sprites use tile 2 (pen 5).
class WsRender : public wt::WsTest {
protected:
    void SetUp() override {
        WsTest::SetUp();
        vt::distinct_palette();
        vt::fill_tile(kPlaneTile, 1);
        vt::fill_tile(kSpriteTile, 5);
        for (int cy = 0; cy < 32; ++cy)
            for (int cx = 0; cx < 64; ++cx) vt::put_name(0xE000, 64, cx, cy, vt::name(kPlaneTile, 0));
    }
};

// An entry of the game's own sprite list: screen coordinates.
void put_game_sprite(int entry, int x, int y, int size, int link, uint16_t attribute) {
    uint8_t* e = g_SpriteTable + 8 * entry;
    zn::store16(e, static_cast<uint32_t>(y + 128));
    zn::store8(e + 2, static_cast<uint32_t>(size));
    zn::store8(e + 3, static_cast<uint32_t>(link));
    zn::store16(e + 4, attribute);
    zn::store16(e + 6, static_cast<uint32_t>(x + 128));
}

uint16_t vram_word(uint32_t a) { return static_cast<uint16_t>((vt::vdp().vram[a] << 8) | vt::vdp().vram[a + 1]); }

TEST_F(WsRender, FourThreeScreenIsFilledNotBarred) {
    wt::enter_screen(2, "CognaraScreen Brief");
    set_level(0, 0, 1000);
    ws_before_render();
    const vt::Picture p = vt::render_picture();
    ws_after_render();
    ASSERT_EQ(p.width, 400);
    EXPECT_EQ(ws.left_bar + ws.right_bar, 0);
    EXPECT_EQ(ws_current_shift(), 0);
    for (int y : {0, 100, 223}) {
        EXPECT_EQ(p.at(0, y), vt::colour(192));
        EXPECT_EQ(p.at(39, y), vt::colour(192));
        EXPECT_EQ(p.at(40, y), vt::colour(1));
        EXPECT_EQ(p.at(359, y), vt::colour(1));
        EXPECT_EQ(p.at(360, y), vt::colour(192));
    }
}

// Gameplay mode: no shift; bars only where the camera limits leave less
// than the 400-pixel view (a 380-pixel level: 10 pixels each side).
TEST_F(WsRender, GameplayBarsOnlyWhereTheLevelEnds) {
    opt_widescreen_gameplay = 1;
    set_level(500, 0, 1000);
    ws_before_render();
    vt::Picture p = vt::render_picture();
    ws_after_render();
    EXPECT_EQ(ws.left_bar + ws.right_bar, 0);
    EXPECT_EQ(p.at(0, 50), vt::colour(1));

    set_level(30, 0, 60);
    ws_before_render();
    p = vt::render_picture();
    ws_after_render();
    EXPECT_EQ(ws_current_shift(), 0);
    EXPECT_EQ(ws.left_bar, 10);
    EXPECT_EQ(ws.right_bar, 10);
    for (int y : {0, 223}) {
        EXPECT_EQ(p.at(9, y), kBlack);
        EXPECT_EQ(p.at(10, y), vt::colour(1));
        EXPECT_EQ(p.at(389, y), vt::colour(1));
        EXPECT_EQ(p.at(390, y), kBlack);
    }
}

// Presentation only, at the level's left limit: the view moves 40 pixels
// right; other sprites and both planes move left by as much for the render,
// HUD sprites stay, a sprite pushed out of 0..511 is hidden, and VRAM and
// the VDP's sprite copy are byte for byte as before afterwards.
TEST_F(WsRender, ShiftIsForTheRenderOnly) {
    set_level(0, 0, 1000);
    vt::put_sprite(0, 100, 50, 1, 1, 1, kSpriteTile);
    vt::put_sprite(1, 37, 180, 4, 4, 2, 0xA7E8 | 0x0800);  // HUD, flipped
    vt::put_sprite(2, -98, 60, 1, 1, 3, kSpriteTile);      // x word 30: out after the shift
    vt::put_sprite(3, 412, 60, 1, 1, 0, kSpriteTile);      // x word 540: into 0..511
    for (int line = 0; line < 224; ++line) vt::put_hscroll(line, 0xFC05, 0x0010);
    std::vector<uint8_t> vram(vt::vdp().vram, vt::vdp().vram + sizeof vt::vdp().vram);
    std::vector<uint8_t> copy(vt::vdp().sat_mirror, vt::vdp().sat_mirror + sizeof vt::vdp().sat_mirror);

    ws_before_render();
    EXPECT_EQ(ws_current_shift(), 40);
    EXPECT_EQ(vram_word(0xF800 + 6), 228 - 40);
    EXPECT_EQ(vram_word(0xF808 + 6), 165);
    EXPECT_EQ(vram_word(0xF810), 0);
    EXPECT_EQ(vt::vdp().sat_mirror[0x10] | vt::vdp().sat_mirror[0x11], 0);
    EXPECT_EQ(vram_word(0xF818 + 6), 500);
    EXPECT_EQ(vram_word(0xFC00), 0xFC00 | ((5 - 40) & 0x3FF));
    EXPECT_EQ(vram_word(0xFC02), (0x10 - 40) & 0x3FF);
    const vt::Picture p = vt::render_picture();
    // The sprite at screen x 100 shows at 100 - 40 + 40 in the output line.
    EXPECT_EQ(p.at(100, 50), vt::colour(5));
    EXPECT_EQ(p.at(140, 50), vt::colour(1));
    ws_after_render();

    EXPECT_EQ(ws_current_shift(), 0);
    EXPECT_TRUE(std::memcmp(vram.data(), vt::vdp().vram, vram.size()) == 0);
    EXPECT_TRUE(std::memcmp(copy.data(), vt::vdp().sat_mirror, copy.size()) == 0);
}

// Links that come back to an entry (0 -> 1 -> 2 -> 1 -> 2 ...) visit it
// again, moved further each time until it is hidden: afterwards VRAM and the
// VDP's sprite copy are still byte for byte as before the picture.
TEST_F(WsRender, LinksThatComeBackLeaveVramAsItWas) {
    set_level(0, 0, 1000);
    vt::put_sprite(0, 100, 50, 1, 1, 1, kSpriteTile);
    vt::put_sprite(1, 150, 60, 1, 1, 2, kSpriteTile);  // x word 278, y word 188
    vt::put_sprite(2, 20, 70, 1, 1, 1, kSpriteTile);
    std::vector<uint8_t> vram(vt::vdp().vram, vt::vdp().vram + sizeof vt::vdp().vram);
    std::vector<uint8_t> copy(vt::vdp().sat_mirror, vt::vdp().sat_mirror + sizeof vt::vdp().sat_mirror);
    ws_before_render();
    ASSERT_EQ(ws_current_shift(), 40);
    vt::render_picture();
    ws_after_render();
    EXPECT_EQ(vram_word(0xF808), 188);
    EXPECT_EQ(vram_word(0xF808 + 6), 278);
    EXPECT_TRUE(std::memcmp(vram.data(), vt::vdp().vram, vram.size()) == 0);
    EXPECT_TRUE(std::memcmp(copy.data(), vt::vdp().sat_mirror, copy.size()) == 0);
}

// Bars leave the HUD's sprites uncovered: eight windows from the game's own
// list; a ninth HUD sprite gets none.
TEST_F(WsRender, HudWindowsInTheBars) {
    opt_widescreen_gameplay = 1;
    set_level(30, 0, 60);  // 10-pixel bars
    for (int i = 0; i < 9; ++i) put_game_sprite(i, -38, 20 * i, 0x0F, i + 1, 0xA7E8);  // output columns 2..33
    put_game_sprite(9, -38, 200, 0x0F, 0, 0x8001);                                       // not the HUD's
    ws_before_render();
    ws_after_render();
    ASSERT_EQ(ws.left_bar, 10);
    EXPECT_EQ(ws.hud_window_count, 8);
    for (int row : {0, 150, 170, 180, 205}) {
        std::vector<uint32_t> line(400, 0x12345678u);
        ws_paint_bars(row, line.data(), 400);
        const bool in_window = row < 172;  // the first eight cover rows 0..171
        SCOPED_TRACE(row);
        EXPECT_EQ(line[1], kBlack);
        EXPECT_EQ(line[2], in_window ? 0x12345678u : kBlack);
        EXPECT_EQ(line[9], in_window ? 0x12345678u : kBlack);
        EXPECT_EQ(line[10], 0x12345678u);
        EXPECT_EQ(line[389], 0x12345678u);
        EXPECT_EQ(line[390], kBlack);
    }
}

// With three or four players the extra players' HUD panels are drawn from
// their own lists by the line hook: the bars spare them too, while the
// four-player HUD is up.
TEST_F(WsRender, TheExtraPlayersPanelsAreHudWindowsToo) {
    opt_players = 4;
    opt_widescreen_gameplay = 1;
    wt::set_env("ZARN2_WS_MARGIN", "96");
    set_level(0, 0, 0);
    // Player 4's list: its portrait (tile 2000) at x word 474, y word 306,
    // the list's last-written entry its first.
    uint8_t* portrait = zn::host(kP34ListBase + 4 * kP34ListStride);
    zn::store16(portrait, 306);
    zn::store8(portrait + 2, 0x0F);
    zn::store8(portrait + 3, 0);
    zn::store16(portrait + 4, 0xA7D0);
    zn::store16(portrait + 6, 474);
    zn::store16(zn::host(kP34Context3 + kP34ContextBytes + kP34CtxSprLast), 0);
    constexpr int kWidth = 320 + 2 * 96, kPanel = 474 - 128 + 96, kRow = 306 - 128 + 8;
    for (bool hud_up : {true, false}) {
        SCOPED_TRACE(hud_up);
        zn::store8(g_InLevelLoop, hud_up ? 1 : 0);
        ws_before_render();
        ws_after_render();
        ASSERT_GE(kPanel - 2, kWidth - ws.right_bar) << "the panel lies in the right bar";
        std::vector<uint32_t> line(kWidth, 0x12345678u);
        ws_paint_bars(kRow, line.data(), kWidth);
        EXPECT_EQ(line[kPanel - 1], kBlack);
        EXPECT_EQ(line[kPanel], hud_up ? 0x12345678u : kBlack);
        EXPECT_EQ(line[kPanel + 31], hud_up ? 0x12345678u : kBlack);
        EXPECT_EQ(line[kPanel + 32], kBlack);
    }
}

TEST_F(WsRender, TurningTheViewOffRestoresTheLine) {
    ws_before_render();
    ws_after_render();
    EXPECT_EQ(vdp_picture_width(), 400);
    EXPECT_EQ(vdp_settings.unlimited_sprites, 1);
    opt_widescreen = 0;
    ws_before_render();
    ws_after_render();
    EXPECT_EQ(vdp_picture_width(), 320);
    EXPECT_EQ(vdp_settings.min_width, 0);
    EXPECT_EQ(vdp_settings.side_margin, 0);
    EXPECT_EQ(vdp_settings.unlimited_sprites, 0);
    EXPECT_EQ(ws.left_bar + ws.right_bar, 0);
}

}  // namespace render_test
}  // namespace
