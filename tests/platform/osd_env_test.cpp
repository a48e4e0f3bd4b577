// ZARN2_OSD_TEST "N:TEXT": the N-th present shows TEXT and saves what it
// showed as osd.bmp in ZARN2_DUMP_DIR.  The variable is read once, so this
// test has a program of its own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/host_window.h"
#include "platform/osd.h"
#include "runner/frames/framebuffer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

namespace {

TEST(OsdTestHook, TheThirdPresentShowsTheTextAndSavesIt) {
    ASSERT_FALSE(zt::use_xvfb().empty());
    zt::TempDir dir;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("ZARN2_OSD_TEST", "3:HELLO THERE", 1);
    setenv("ZARN2_DUMP_DIR", dir.path().c_str(), 1);
    ASSERT_EQ(present_open_window("Zarn 2: Vorthane"), 1);
    for (int i = 0; i < 320 * 224; ++i) frame_picture.pixels[i] = 0xFF204060;

    for (int i = 0; i < 2; ++i) present_show(frame_picture.pixels, 512, 320, 224);
    EXPECT_STREQ(osd_message.text, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "osd.bmp"));

    present_show(frame_picture.pixels, 512, 320, 224);
    EXPECT_STREQ(osd_message.text, "HELLO THERE");
    SDL_Surface* bmp = SDL_LoadBMP((dir / "osd.bmp").c_str());
    ASSERT_NE(bmp, nullptr) << SDL_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_EQ(argb->w, 320);
    ASSERT_EQ(argb->h, 224);
    auto at = [&](int x, int y) { return static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x]; };
    // 11 characters: x0 = (320 - 88) / 2 = 116; 'H' row 0 sets its first column.
    EXPECT_EQ(at(116, 8), 0xFFFFFFFFu);
    EXPECT_EQ(at(116, 30), 0xFF204060u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(bmp);

    present_show(frame_picture.pixels, 512, 320, 224);
    SDL_Quit();
}

}  // namespace
