// The HD picture in the game window: a frame of the fixture game with one
// replacement tile, presented at hd_textures 2 on a virtual X display; the
// window's pixels, read back from the software renderer, hold the art where
// the tile lies.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_targets.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"
#include "platform/host_window.h"
#include "runner/framebuffer.h"
#include "runner/options.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/hd/hd_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

namespace {

TEST(HdWindow, ThePresentedPictureHoldsTheReplacementArt) {
    ASSERT_FALSE(zt::use_xvfb().empty());
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("ZARN2_DISPLAY_TEST", "1280,1024,60", 1);
    setenv("ZARN2_FIBER_ANYWHERE", "1", 1);
    zt::TempDir art;
    setenv("ZARN2_HD_DIR", art.path().c_str(), 1);
    opt_hd_textures = 2;

    // The fixture game, with plane A at $C000 holding tile 1 (palette line 1)
    // at cell (6, 4); its V-int changes only palette line 0.
    zt::reset_game_memory();
    zt::load_rom(zt::RomBuilder().stack_pointer(0xFFFFFE00).game_vectors());
    fixture::behaviour = {};
    fixture::install();
    machine_reset();
    machine_make_fiber();
    hd_bind_framebuffer(&frame_picture);
    VdpState& vdp = machine.vdp;
    vdp.regs[2] = 0x30;
    vdp.regs[4] = 0x07;
    for (int i = 0; i < 32; ++i) vdp.vram[32 + i] = uint8_t(0x11 * (1 + i % 15));
    vdp.vram[0xC000 + (4 * 32 + 6) * 2] = 0x20;  // name word $2001: tile 1, palette line 1
    vdp.vram[0xC000 + (4 * 32 + 6) * 2 + 1] = 0x01;
    const std::vector<uint32_t> tile_art = ht::numbered_art(16, 16);
    ht::write_art(art, ht::art_name(hd_hash_tile_bytes(vdp.vram + 32)), tile_art, 16, 16);

    ASSERT_EQ(present_open_window("Zarn 2: Vorthane"), 1);
    for (int i = 0; i < 3; ++i) machine_run_frame();
    present_show(frame_picture.pixels, 512, 320, 224);

    int w = 0, h = 0;
    SDL_GetRendererOutputSize(host_window.renderer, &w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 448);
    std::vector<uint32_t> px(size_t(w) * h);
    ASSERT_EQ(SDL_RenderReadPixels(host_window.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0)
        << SDL_GetError();
    // The tile's 16 x 16 HD pixels at (96, 64) are the art; the pixels
    // around it are the plain picture, enlarged.
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) wrong += px[size_t(64 + y) * w + 96 + x] != tile_art[y * 16 + x];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(px[size_t(60) * w + 90], frame_picture.row(30)[45]);
    EXPECT_NE(frame_picture.row(34)[50], tile_art[4 * 16 + 4]);
}

}  // namespace
