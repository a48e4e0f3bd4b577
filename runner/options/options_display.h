// Options that depend on the display the window is on: "auto" in high_fps
// (the display's refresh rate when it is 62-1000 Hz) and in widescreen (16:9
// on a display wider than 3:2), and the F9/F10 toggles that change them while
// the game runs.
#pragma once

#include <cstdint>
#include <string>

// Display state: 0 until the window tells the display (and for good in runs
// without a window).
extern int32_t opt_display_hz;      // snapped refresh rate when 62-1000, else 0
extern int32_t opt_display_wide;    // 1 when the display is wider than 3:2
extern int32_t opt_high_fps_last;   // the rate F9 turns high_fps back on to

// A reported rate one below a common step is taken as the step (59 -> 60).
int options_snap_rate(int hz);
// Wider than 3:2, with both sides known.
bool options_display_is_wide(int width, int height);

// The window calls this when it opens (size told) and when it moves to another
// display while high_fps is "auto" (size not told).  Logs one line.
void options_set_display(int width, int height, int hz, bool size_told);
bool options_high_fps_auto();

// F9: switches high_fps off or back on, tells the presenter and shows the
// on-screen message.
void options_toggle_high_fps();
// The option change of F9 alone; returns the on-screen text.
std::string options_flip_high_fps();

// F10: flips the pending 16:9 view from the next screen, unless a netplay
// session with widescreen_gameplay makes the view the host's.
void options_toggle_widescreen();
// True when F10 may flip this seat's view.
bool options_view_is_own(bool netplay_session, int32_t widescreen_gameplay);
// The on-screen text after F10 set the pending view (1 = 16:9).
const char* options_view_message(int pending_view);

// The 16:9 view puts a pending view into effect (at a new screen).
void options_set_widescreen(int32_t on);
