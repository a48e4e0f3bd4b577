/*
 * Checks present_save_bmp: a picture cut from a wider buffer is saved as a BMP that SDL reads
 * back, once converted to ARGB8888, pixel for pixel. A path that cannot be opened or written makes
 * it return false and print the system's reason.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/host_window.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Screenshot, SavesThePictureAsABmpThatReadsBackTheSame) {
    zt::TempDir dir;
    const int w = 5, h = 3, stride = 8;  // a picture inside a wider buffer
    // Each row's three pixels past w keep 0xDEADBEEF, so a saver that read the padding would show
    // up as a wrong pixel.
    std::vector<uint32_t> px(stride * h, 0xDEADBEEF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[y * stride + x] = 0xFF000000u | (x * 40) << 16 | (y * 90) << 8 | 7;
    std::string path = (dir / "shot.bmp").string();
    present_save_bmp(path.c_str(), px.data(), stride, w, h);

    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    ASSERT_EQ(argb->w, w);
    ASSERT_EQ(argb->h, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // pitch is in bytes; dividing by the 4 bytes of an ARGB8888 pixel gives the row length
            // in pixels.
            uint32_t got = static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x];
            EXPECT_EQ(got, px[y * stride + x]) << x << "," << y;
        }
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
}

// The reason is the system's: of the open, or of the write on a full disk.
TEST(Screenshot, AnUnwritablePathIsReportedWithTheReason) {
    zt::TempDir dir;
    const std::string missing = (dir / "missing" / "shot.bmp").string();
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{missing, "No such file or directory"}, {"/dev/full", "No space left on device"}};
    for (const auto& c : cases) {
        // A zeroed 2x2 picture with stride 2 is enough, since only the failure is checked.
        uint32_t px[4] = {};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(present_save_bmp(c.path.c_str(), px, 2, 2, 2));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[native] screenshot " + c.path + ": " + c.reason + "\n");
    }
}

}  // namespace
