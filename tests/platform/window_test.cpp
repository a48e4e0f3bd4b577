// The game window on a virtual X display: what the window shows is read
// back from the renderer and compared with the framebuffer it was given.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host_window.h"
#include "platform/osd.h"
#include "platform/pacing.h"
#include "platform/pads.h"
#include "platform/platform_clock.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb.h"

namespace {

// Created once in SetUpTestSuite; EachPresentWritesATraceRow reads trace.csv from this folder.
zt::TempDir* trace_dir = nullptr;
// Holds the result of present_open_window. It also keeps the window from being opened a second
// time.
int opened = 0;

// Red comes from x*13, green from y*7 and blue from x^y, each masked to 8 bits, so neighbouring
// pixels differ and any shift or wrong scale shows up as mismatches. For example, pattern(1, 0) =
// 0xFF0D0001.
uint32_t pattern(int x, int y) { return 0xFF000000u | (x * 13 & 0xFF) << 16 | (y * 7 & 0xFF) << 8 | ((x ^ y) & 0xFF); }

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (opened) return;
        // If this fails, opened stays 0, and the ASSERT in SetUp then fails every test.
        ASSERT_FALSE(zt::use_xvfb().empty());
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The software renderer keeps what it presented readable.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        // A 5:4 display, so that widescreen "auto" stays 4:3.
        setenv("ZARN2_DISPLAY_TEST", "1280,1024,60", 1);
        trace_dir = new zt::TempDir;
        // Set before the window opens, so the present code finds the trace path when it starts.
        setenv("ZARN2_PRESENT_TRACE", (*trace_dir / "trace.csv").c_str(), 1);
        opt_pacing_display = 1;
        opened = present_open_window("Zarn 2: Vorthane");
        // Only 320 of each row's pixels are filled; show() passes a stride of 512 pixels.
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < 320; ++x) frame_picture.row(y)[x] = pattern(x, y);
    }
    void SetUp() override {
        ASSERT_EQ(opened, 1);
        // Clears any message an earlier test left, such as the one F11 shows, so it does not draw
        // over the pixels being compared.
        osd_message = {};
    }
    static std::vector<uint32_t> screen(int* w, int* h) {
        SDL_GetRendererOutputSize(host_window.renderer, w, h);
        std::vector<uint32_t> px(size_t(*w) * *h);
        // The pitch is w * 4 bytes because each ARGB8888 pixel takes 4 bytes.
        EXPECT_EQ(SDL_RenderReadPixels(host_window.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       px.data(), *w * 4),
                  0)
            << SDL_GetError();
        return px;
    }
    static void show() { present_show(frame_picture.pixels, 512, 320, 224); }
    static void pump() {
        SDL_Event e;
        // Takes events for about 200 ms (20 rounds of 10 ms), so the focus change is handled
        // before keys are faked.
        for (int i = 0; i < 20; ++i) {
            while (SDL_PollEvent(&e)) {
            }
            SDL_Delay(10);
        }
    }
    // Sizes the window and takes its events until the renderer draws at that
    // size (the X server may answer late on a busy machine).
    static void resize(int w, int h) {
        SDL_SetWindowSize(host_window.window, w, h);
        EXPECT_TRUE(zt::wait_until([&] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            int now_w = 0, now_h = 0;
            SDL_GetRendererOutputSize(host_window.renderer, &now_w, &now_h);
            return now_w == w && now_h == h;
        })) << w << " x " << h;
    }
};

TEST_F(Window, OpensAtTheLargestScaleThatFitsTheDisplay) {
    int w = 0, h = 0;
    SDL_GetWindowSize(host_window.window, &w, &h);
    // 640 x 448 is the 320 x 224 picture at scale 2.
    EXPECT_EQ(w, 640);  // Xvfb's 1280 x 720: scale 3 needs 672 + 50 lines
    EXPECT_EQ(h, 448);
    EXPECT_STREQ(SDL_GetWindowTitle(host_window.window), "Zarn 2: Vorthane");
    EXPECT_NE(host_window.texture, nullptr);
    EXPECT_EQ(host_window.display_hz, 60);
    EXPECT_DOUBLE_EQ(pacing.fake_period, double(platform_clock.frequency()) / 60);
}

TEST_F(Window, ThePresentedPictureIsTheFramebufferScaledAndLetterboxed) {
    show();
    int w, h;
    std::vector<uint32_t> px = screen(&w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 448);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) wrong += px[y * w + x] != pattern(x / 2, y / 2);
    EXPECT_EQ(wrong, 0);

    // A wider window: the picture keeps its shape between black bars.
    resize(700, 448);
    show();
    px = screen(&w, &h);
    ASSERT_EQ(w, 700);
    PresentRect d = present_letterbox(w, h, 320, 224);
    // At a height of 448 the scale is still 2, so the picture is 640 wide, leaving (700 - 640) / 2
    // = 30 columns of black on each side.
    EXPECT_EQ(d.x, 30);
    EXPECT_EQ(d.w, 640);
    wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool inside = x >= 30 && x < 670;
            wrong += px[y * w + x] != (inside ? pattern((x - 30) / 2, y / 2) : 0xFF000000u);
        }
    EXPECT_EQ(wrong, 0);
    // Puts the size back, since the other tests expect 640 x 448.
    resize(640, 448);
}

TEST_F(Window, TheMessageIsDrawnIntoThePresentedPicture) {
    osd_show("FULLSCREEN");  // x0 = (320 - 80) / 2 = 120
    show();
    int w, h;
    std::vector<uint32_t> px = screen(&w, &h);
    ASSERT_EQ(w, 640);
    auto at = [&](int x, int y) { return px[size_t(y) * w + x]; };
    // 'F' row 0 is $7F: picture columns 120-126 of row 8 are white, 127 is band.
    EXPECT_EQ(at(2 * 120, 2 * 8), 0xFFFFFFFFu);
    EXPECT_EQ(at(2 * 126 + 1, 2 * 8 + 1), 0xFFFFFFFFu);
    uint32_t p = pattern(127, 8);
    // Each channel of the covered pixel is divided by 3, which darkens the band behind the text.
    uint32_t dark = 0xFF000000u | (((p >> 16) & 0xFF) / 3) << 16 | (((p >> 8) & 0xFF) / 3) << 8 | (p & 0xFF) / 3;
    EXPECT_EQ(at(2 * 127, 2 * 8), dark);
    // Picture row 30 lies below the band, so the pixel there must be unchanged.
    EXPECT_EQ(at(2 * 127, 2 * 30), pattern(127, 30)) << "below the band";
    // The framebuffer itself is untouched.
    EXPECT_EQ(frame_picture.row(8)[120], pattern(120, 8));
}

TEST_F(Window, TheLoadingScreenFadesTheLastPictureAndWritesItsWord) {
    show();
    osd_loading_fade = 0.0f;  // the last picture still fully visible
    present_loading_screen();
    int w, h;
    std::vector<uint32_t> px = screen(&w, &h);
    // Screen pixel (100, 100) comes from picture pixel (50, 50) at scale 2.
    EXPECT_EQ(px[100 * w + 100], pattern(50, 50));

    osd_loading_fade = 1.0f;
    present_loading_screen();
    px = screen(&w, &h);
    EXPECT_EQ(px[10 * w + 10], 0xFF000000u);
    // The word: 2-pixel squares starting at (640 / 2 - 2 x 40, radius + 0.46 H
    // + 0.07 H) = (240, 271.04); 'C' has its leftmost pixels in rows 2-4.
    int min_x = w, min_y = h, text = 0, spinner = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = px[y * w + x];
            // The word is the only colour counted as text. Any other non-black pixel above row 250
            // cannot belong to the word, which starts near row 271.
            if (c == 0xFFF0F4FFu) {
                ++text;
                min_x = std::min(min_x, x);
                min_y = std::min(min_y, y);
            } else if (c != 0xFF000000u && y < 250) {
                ++spinner;  // the dots, blended over black
            }
        }
    EXPECT_GT(text, 0);
    EXPECT_GT(spinner, 0);
    // The tolerance of 1 covers rounding the start (240, 271.04) to whole pixels.
    EXPECT_NEAR(min_x, 240, 1);
    EXPECT_NEAR(min_y, 271, 1);
}

TEST_F(Window, F11SwitchesFullScreenAndSaysSo) {
    // F11 is pushed into SDL's queue and takes effect only when pad_poll_input reads the queue.
    auto press = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
        PadWords p{};
        pad_poll_input(&p);
    };
    press();
    EXPECT_STREQ(osd_message.text, "FULLSCREEN");
    EXPECT_TRUE(SDL_GetWindowFlags(host_window.window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    press();
    EXPECT_STREQ(osd_message.text, "WINDOWED");
    // The plain FULLSCREEN bit is part of FULLSCREEN_DESKTOP, so this checks that both kinds of
    // full screen are off.
    EXPECT_FALSE(SDL_GetWindowFlags(host_window.window) & SDL_WINDOW_FULLSCREEN);
    // Brings the window back to the size the other tests expect.
    resize(640, 448);
}

TEST_F(Window, TheRendererIsRemadeAfterThirtyFailuresOrADeviceReset) {
    uint64_t makes = host_window.renderer_makes;
    host_window.present_failures = 29;
    // 29 earlier failures followed by a good present leave the renderer as it is and reset the
    // count to zero.
    show();
    EXPECT_EQ(host_window.renderer_makes, makes) << "29 in a row are not enough";
    EXPECT_EQ(host_window.present_failures, 0) << "a good present resets the count";
    host_window.present_failures = 30;
    show();
    EXPECT_EQ(host_window.renderer_makes, makes + 1);
    // A device reset forces a new renderer on the next present, without any failures, and the flag
    // is then cleared.
    host_window.device_reset = 1;
    show();
    EXPECT_EQ(host_window.renderer_makes, makes + 2);
    EXPECT_EQ(host_window.device_reset, 0);
    int w, h;
    std::vector<uint32_t> px = screen(&w, &h);
    PresentRect d = present_letterbox(w, h, 320, 224);
    // The centre of the letterboxed area maps to picture pixel (160, 112).
    EXPECT_EQ(px[(d.y + d.h / 2) * w + d.x + d.w / 2], pattern(160, 112)) << "the new renderer shows the picture";
}

TEST_F(Window, EachPresentWritesATraceRow) {
    // These two values come back as the first two columns of the row this present writes.
    pacing.trace_content_us = 33377.8;
    pacing.trace_due = 4242;
    show();
    // The row may still be in the FILE buffer until it is flushed.
    std::fflush(host_window.trace);
    std::ifstream in(*trace_dir / "trace.csv");
    std::string line, last;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("# freq ", 0), 0u) << line;
    EXPECT_NE(line.find(" display_hz "), std::string::npos);
    EXPECT_NE(line.find(" renderer software "), std::string::npos) << line;
    std::getline(in, line);
    EXPECT_EQ(line, "content_us,due,pre,post,vblank,period,fullscreen,high_fps");
    while (std::getline(in, line)) last = line;
    EXPECT_EQ(last.rfind("33377.8,4242,", 0), 0u) << last;
}

TEST_F(Window, DisplayPacingUsesTheVsyncEstimateAndRetriesVsyncAfterAHold) {
    if (!host_window.vsync_ok) GTEST_SKIP() << "this renderer has no vsync";
    show();  // a present with vsync on times a refresh
    EXPECT_TRUE(present_display_pacing_ok());
    // 16666.7 microseconds is one refresh at 60 Hz (1e6 / 60).
    EXPECT_NEAR(present_refresh_period_us(), 16666.7, 0.1);

    present_set_vsync(0);
    // A retry 10 seconds ahead keeps the timer pacing for now.
    pacing.vsync_retry_at = platform_clock.counter() + 10 * platform_clock.frequency();
    EXPECT_FALSE(present_display_pacing_ok()) << "the timer paces until the retry";
    // Counter value 1 has long passed, so the next check turns vsync back on and clears both the
    // retry time and the previous vblank.
    pacing.vsync_retry_at = 1;
    pacing.prev_vblank = 1234;
    EXPECT_TRUE(present_display_pacing_ok());
    EXPECT_EQ(pacing.vsync_retry_at, 0u);
    EXPECT_EQ(pacing.prev_vblank, 0);
    EXPECT_EQ(host_window.vsync_on, 1);
}

TEST_F(Window, TheFrameEndPresentsOnlyUnderDisplayOrContentPacing) {
    uint8_t vsync_ok = host_window.vsync_ok;
    // With no vsync there is no display pacing, and with opt_high_fps at 0 there is no content
    // pacing either, so nothing is presented.
    host_window.vsync_ok = 0;
    opt_high_fps = 0;
    EXPECT_FALSE(present_frame_end(5, frame_picture.pixels, 512, 320, 224, true));

    opt_high_fps = 120;
    EXPECT_TRUE(present_frame_end(5, frame_picture.pixels, 512, 320, 224, true));
    // The first argument, 5, multiplied by 16688.9 microseconds.
    EXPECT_DOUBLE_EQ(pacing.trace_content_us, 5 * 16688.9);
    EXPECT_FALSE(present_frame_end(6, frame_picture.pixels, 512, 320, 224, false)) << "no window";
    opt_high_fps = 0;

    host_window.vsync_ok = vsync_ok;
    if (vsync_ok) {
        show();
        uint64_t before = pacing.last_present;
        EXPECT_TRUE(present_frame_end(7, frame_picture.pixels, 512, 320, 224, true));
        EXPECT_GT(pacing.last_present, before) << "display-paced";
    }
}

// Keys pressed on the X server itself (through its XTEST extension, as a
// keyboard would) reach pad 1 by their position.
TEST_F(Window, RealKeyPressesReachPadOne) {
    // The XTEST library is opened at run time, so the test skips, rather than failing, when the
    // library is missing.
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst) GTEST_SKIP() << "no XTEST client library: " << dlerror();
    using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
    auto fake_key = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
    ASSERT_NE(fake_key, nullptr);
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version field filled in first.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(host_window.window, &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* d = info.info.x11.display;
    // The X server sends key events only to the window that has the input focus.
    XSetInputFocus(d, info.info.x11.window, RevertToParent, CurrentTime);
    XSync(d, False);
    pump();

    // Polls until pad 1 reads `want` (the key's events take a moment, and
    // longer on a busy machine).
    auto pad1_becomes = [](uint16_t want) {
        PadWords p{};
        zt::wait_until([&] {
            pad_poll_input(&p);
            return p.pad[0] == want;
        });
        return p.pad[0];
    };
    const struct {
        KeySym key;
        uint16_t bit;
    } keys[] = {{XK_Up, kPadUp}, {XK_Right, kPadRight}, {XK_z, kPadA}, {XK_x, kPadB},
                {XK_Return, kPadStart}, {XK_a, kPadX}, {XK_q, kPadMode}};
    for (const auto& k : keys) {
        // Each keysym is turned into the server's keycode, so the key is pressed by its position,
        // as on a real keyboard.
        const unsigned code = XKeysymToKeycode(d, k.key);
        ASSERT_NE(code, 0u) << k.key;
        fake_key(d, code, True, 0);
        XSync(d, False);
        EXPECT_EQ(pad1_becomes(k.bit), k.bit) << XKeysymToString(k.key);
        fake_key(d, code, False, 0);
        XSync(d, False);
        EXPECT_EQ(pad1_becomes(0), 0) << XKeysymToString(k.key) << " released";
    }
    // Two keys at once, and a key that is no button.
    const unsigned left = XKeysymToKeycode(d, XK_Left), c = XKeysymToKeycode(d, XK_c),
                   w = XKeysymToKeycode(d, XK_w);
    for (unsigned code : {left, c, w}) fake_key(d, code, True, 0);
    XSync(d, False);
    // W is pressed too, but it is no button, so only Left and C appear on pad 1.
    EXPECT_EQ(pad1_becomes(kPadLeft | kPadC), kPadLeft | kPadC);
    for (unsigned code : {left, c, w}) fake_key(d, code, False, 0);
    XSync(d, False);
    EXPECT_EQ(pad1_becomes(0), 0);
    dlclose(xtst);
}

TEST(WindowLayout, ScaleAndLetterboxTables) {
    struct Scale {
        int w, h;
        bool wide;
        int want;
    };
    for (const Scale& s : {Scale{1300, 740, false, 3}, Scale{1000, 600, false, 2}, Scale{600, 400, false, 1},
                           Scale{1300, 740, true, 3}, Scale{1219, 740, true, 2}, Scale{1300, 721, false, 2}})
        EXPECT_EQ(present_window_scale(s.w, s.h, s.wide), s.want) << s.w << "x" << s.h << " " << s.wide;

    struct Box {
        int ow, oh, w, h;
        PresentRect want;
    };
    for (const Box& b : {Box{1920, 1080, 320, 224, {188, 0, 1542, 1080}},
                         Box{1280, 1024, 320, 224, {0, 64, 1280, 896}},
                         Box{640, 448, 320, 224, {0, 0, 640, 448}},
                         Box{1000, 1000, 256, 448, {214, 0, 571, 1000}}}) {
        PresentRect r = present_letterbox(b.ow, b.oh, b.w, b.h);
        EXPECT_EQ(r.x, b.want.x);
        EXPECT_EQ(r.y, b.want.y);
        EXPECT_EQ(r.w, b.want.w);
        EXPECT_EQ(r.h, b.want.h);
    }

    int w, h, hz;
    EXPECT_TRUE(present_parse_display_test("2560,1440,144", &w, &h, &hz));
    EXPECT_EQ(w, 2560);
    EXPECT_EQ(h, 1440);
    EXPECT_EQ(hz, 144);
    for (const char* bad : {"1920,1080", "", "a,b,c", "1920x1080x60"}) {
        EXPECT_FALSE(present_parse_display_test(bad, &w, &h, &hz)) << bad;
        EXPECT_EQ(w | h | hz, 0) << bad;
    }
}

}  // namespace
