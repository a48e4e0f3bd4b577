/*
 * Turns what the window reports about its display into the "auto" values of high_fps and
 * widescreen, and runs the F9 and F10 hotkeys. options_set_display snaps the refresh rate, records
 * it and the wide test, then writes opt_high_fps and opt_widescreen directly while their texts are
 * "auto", so a later options_apply gives the same values.
 */
#include "runner/options/options_display.h"

#include <cstdio>

#include "extensions/widescreen.h"
#include "netplay/netplay_options.h"
#include "platform/osd.h"
#include "platform/present.h"
#include "runner/options/options.h"

int32_t opt_display_hz = 0;
int32_t opt_display_wide = 0;
int32_t opt_high_fps_last = 0;

namespace {

// The refresh rates displays commonly report, some of them one below.
constexpr int kRateSteps[13] = {60, 75, 90, 100, 120, 144, 165, 180, 200, 240, 280, 360, 480};

}  // namespace

// Moves a rate one below a listed step up to it: 59 gives 60 and 143 gives 144; 61 and 144 stay.
int options_snap_rate(int hz) {
    for (int step : kRateSteps)
        if (hz == step - 1) hz = step;  // (hz + 1 would overflow at INT_MAX)
    return hz;
}

// Wider than 3:2, computed in 64 bits: 1920x1080 gives 3840 > 3240, wide; 1440x960 is exactly 3:2,
// not wide.
bool options_display_is_wide(int width, int height) {
    return width > 0 && height > 0 && 2LL * width > 3LL * height;
}

// Without size_told the earlier wide result stays. A 59 Hz display snaps to 60 and counts as no
// high rate.
void options_set_display(int width, int height, int hz, bool size_told) {
    int rate = options_snap_rate(hz);
    // 61 Hz counts as no high rate: in-between pictures need a real step up.
    opt_display_hz = rate >= 62 && rate <= 1000 ? rate : 0;
    if (size_told) opt_display_wide = options_display_is_wide(width, height) ? 1 : 0;
    if (options_high_fps_auto()) opt_high_fps = opt_display_hz;
    if (size_told && options_find("widescreen")->value == "auto") opt_widescreen = opt_display_wide;
    std::fprintf(stderr, "[native] display %dx%d at %d Hz: high_fps %s, widescreen %s\n", width, height, rate,
                 options_effective_value(*options_find("high_fps")).c_str(),
                 options_effective_value(*options_find("widescreen")).c_str());
}

bool options_high_fps_auto() { return options_find("high_fps")->value == "auto"; }

// The first call seeds the remembered rate from the display, or 144. On turns off and remembers
// its rate; off restores it. The stored text becomes the number, so "auto" is lost.
std::string options_flip_high_fps() {
    if (opt_high_fps_last == 0) opt_high_fps_last = opt_display_hz ? opt_display_hz : 144;
    int32_t rate = 0;
    if (opt_high_fps != 0) {
        opt_high_fps_last = opt_high_fps;
    } else {
        rate = opt_high_fps_last;
    }
    opt_high_fps = rate;
    options_find("high_fps")->value = std::to_string(rate);
    return rate ? "HIGH FPS: " + std::to_string(rate) : std::string("HIGH FPS: OFF");
}

void options_toggle_high_fps() {
    std::string text = options_flip_high_fps();
    present_reset();
    osd_show(text.c_str());
}

bool options_view_is_own(bool netplay_session, int32_t widescreen_gameplay) {
    return !(netplay_session && widescreen_gameplay != 0);
}

const char* options_view_message(int pending_view) {
    return pending_view ? "16:9 FROM THE NEXT SCREEN" : "4:3 FROM THE NEXT SCREEN";
}

void options_toggle_widescreen() {
    if (!options_view_is_own(netplay_active(), opt_widescreen_gameplay)) {
        std::fputs("[native] F10: the 16:9 view is the host's in a netplay session with widescreen_gameplay=1\n",
                   stderr);
        osd_show("16:9 GAMEPLAY SET BY HOST");
        return;
    }
    osd_show(options_view_message(ws_toggle_view()));
}

// Stores the text and the effective value together.
void options_set_widescreen(int32_t on) {
    options_find("widescreen")->value = on ? "16:9" : "0";
    opt_widescreen = on;
}
