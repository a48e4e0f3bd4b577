// The HD picture in the game window, on a virtual X display with the
// software renderer, whose presented pixels are read back: a frame of the
// fixture game with one replacement tile at hd_textures 2; and position art
// that loads in the background while the window shows the loading screen.
#include <algorithm>
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_position.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_targets.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"
#include "platform/host_window.h"
#include "platform/pads.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_position_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

namespace {

// The window, opened once for the program.
void open_window() {
    static int opened = -1;
    if (opened < 0) {
        ASSERT_FALSE(zt::use_xvfb().empty());
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("ZARN2_DISPLAY_TEST", "1280,1024,60", 1);
        opened = present_open_window("Zarn 2: Vorthane");
    }
    ASSERT_EQ(opened, 1);
    hd_enable_output();
}

// The fixture game at hd_textures 2 with the art folder `art`, plane A at
// $C000 and plane B at $E000; its V-int changes only palette line 0.
void start_game(const zt::TempDir& art) {
    setenv("ZARN2_FIBER_ANYWHERE", "1", 1);
    setenv("ZARN2_HD_DIR", art.path().c_str(), 1);
    hd_reset_for_tests();
    opt_hd_textures = 2;
    zt::reset_game_memory();
    zt::load_rom(zt::RomBuilder().stack_pointer(0xFFFFFE00).game_vectors());
    fixture::behaviour = {};
    fixture::install();
    machine_reset();
    machine_make_fiber();
    hd_bind_framebuffer(&frame_picture);
    machine.vdp.regs[2] = 0x30;
    machine.vdp.regs[4] = 0x07;
}

// The window's pixels as last presented.
std::vector<uint32_t> window_pixels(int* w, int* h) {
    SDL_GetRendererOutputSize(host_window.renderer, w, h);
    std::vector<uint32_t> px(size_t(*w) * *h);
    EXPECT_EQ(SDL_RenderReadPixels(host_window.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), *w * 4), 0)
        << SDL_GetError();
    return px;
}

TEST(HdWindow, ThePresentedPictureHoldsTheReplacementArt) {
    zt::TempDir art;
    start_game(art);
    // Tile 1 (palette line 1) at cell (6, 4) of a 32-cell plane A.
    VdpState& vdp = machine.vdp;
    for (int i = 0; i < 32; ++i) vdp.vram[32 + i] = uint8_t(0x11 * (1 + i % 15));
    vdp.vram[0xC000 + (4 * 32 + 6) * 2] = 0x20;  // name word $2001: tile 1, palette line 1
    vdp.vram[0xC000 + (4 * 32 + 6) * 2 + 1] = 0x01;
    const std::vector<uint32_t> tile_art = ht::numbered_art(16, 16);
    ht::write_art(art, ht::art_name(hd_hash_tile_bytes(vdp.vram + 32)), tile_art, 16, 16);

    open_window();
    for (int i = 0; i < 3; ++i) machine_run_frame();
    present_show(frame_picture.pixels, 512, 320, 224);

    int w = 0, h = 0;
    const std::vector<uint32_t> px = window_pixels(&w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 448);
    // The tile's 16 x 16 HD pixels at (96, 64) are the art; the pixels
    // around it are the plain picture, enlarged.
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) wrong += px[size_t(64 + y) * w + 96 + x] != tile_art[y * 16 + x];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(px[size_t(60) * w + 90], frame_picture.row(30)[45]);
    EXPECT_NE(frame_picture.row(34)[50], tile_art[4 * 16 + 4]);
}

// While a slow folder of position art loads in the background, the event
// pump holds the game and the window shows the loading screen; once it has
// loaded, the next frame shows the art.
std::chrono::steady_clock::time_point wait_began;
std::vector<uint32_t> loading_screen;
bool holding_art = false;

// The event pump's loading test: from 600 ms on (the fade is over) the window
// is read until it shows the loading word, and then the folder is let go.  A
// loaded machine may present late, so the last reading is kept after 10 s.
bool loading_probe() {
    const auto waited = std::chrono::steady_clock::now() - wait_began;
    if (holding_art && waited > std::chrono::milliseconds(600)) {
        int w = 0, h = 0;
        loading_screen = window_pixels(&w, &h);
        const bool word = std::find(loading_screen.begin(), loading_screen.end(), 0xFFF0F4FFu) != loading_screen.end();
        if (word || waited > std::chrono::seconds(10)) {
            hd_position_hold_loading(false);
            holding_art = false;
        }
    }
    return hd_art_loading();
}

TEST(HdWindow, TheLoadingScreenShowsWhileTheStagesArtLoads) {
    zt::TempDir art;
    start_game(art);
    unsetenv("ZARN2_HD_TEST");
    machine.vdp.regs[16] = 0x01;  // 64 x 32 cells
    vt::distinct_palette();
    ht::set_screen(0, 0x200000, "Factory");
    ht::StageMap map;  // 4 x 2 blocks of plane A
    map.install();
    // Art at the map's own resolution, its reference what the console draws.
    const std::vector<uint32_t> pixels = ht::numbered_art(128, 64);
    std::vector<uint32_t> reference(128 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) reference[size_t(y) * 128 + x] = map.colour_at(x, y);
    ht::write_pair(art, "_position/Factory" + ht::map_suffix(map.words, 1), 0, 0, 1, pixels, 128, 64, reference, 128,
                   64);

    open_window();
    hd_position_hold_loading(true);
    for (int i = 0; i < 3; ++i) machine_run_frame();  // the first frame is not drawn
    ASSERT_TRUE(hd_art_loading());
    wait_began = std::chrono::steady_clock::now();
    loading_screen.clear();
    holding_art = true;
    pad_wait_for_art(loading_probe);
    EXPECT_FALSE(hd_art_loading());
    ASSERT_FALSE(loading_screen.empty());

    // The loading screen: black, the spinner's warm dots and the word.
    int black = 0, warm = 0, text = 0;
    for (uint32_t c : loading_screen) {
        black += c == 0xFF000000u;
        warm += ((c >> 16) & 0xFF) > 200 && (c & 0xFF) < 100 && c != 0xFF000000u;
        text += c == 0xFFF0F4FFu;
    }
    EXPECT_GT(black, int(loading_screen.size() * 9 / 10));
    EXPECT_GT(warm, 0);
    EXPECT_GT(text, 0);
    EXPECT_EQ(loading_screen[size_t(20) * 640 + 40], 0xFF000000u);

    // The next frame takes the loaded art and shows it.
    machine_run_frame();
    ASSERT_EQ(hd_plane_art(1).patches.size(), 1u);
    present_show(frame_picture.pixels, 512, 320, 224);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = window_pixels(&w, &h);
    ASSERT_EQ(w, 640);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) wrong += px[size_t(2 * y) * w + 2 * x] != pixels[size_t(y) * 128 + x];
    EXPECT_EQ(wrong, 0);
}

}  // namespace
