// Pacing: when each picture is shown.
//
// - Timer pacing: one picture per console frame period (262 lines x 3,420
//   master clocks at 53,693,175 Hz = 16,688.15 us), counted from the previous
//   deadline.
// - Content-time pacing (high_fps on): a picture of content time c us is
//   shown when the clock reaches base + c.
// - Display pacing (pacing "display", vsync on, display timing known): a
//   picture goes to the display refresh nearest its content time, at most one
//   picture per refresh.
//
// Display timing on Linux: there is no compositor query for the last vblank,
// so with vsync on, the moment a vsync'd present returns is taken as a vblank
// and the desktop mode's refresh rate gives the period.  Without a known
// refresh rate (or without vsync) no timing exists and the timer or
// content-time pacing applies.
#pragma once

#include <cstdint>

struct PacingClock {
    double frame_period = 0;       // counter ticks per console frame
    uint64_t deadline = 0;         // timer pacing's next deadline
    double base = 0;               // counter value of content time 0
    uint8_t base_set = 0;
    double fake_period = 0;        // ticks per display refresh (0 unknown)
    uint64_t last_present = 0;     // counter after the last display-paced present
    uint64_t vsync_present = 0;    // counter after the last present made with vsync on
    double prev_vblank = 0;        // vblank the previous display-paced picture aimed at
    uint64_t vsync_retry_at = 0;   // when to switch vsync on again (0 none)
    uint64_t held_presents = 0;    // presents the display held > 2 frame periods
    double trace_content_us = 0;   // content time of the picture being shown
    uint64_t trace_due = 0;        // tick it was due
    uint64_t timer_frames = 0;     // pictures shown by timer pacing
};

extern PacingClock pacing;

// How pacing shows a picture (present_show by default) and where the
// display's vblank timing comes from (the vsync estimate above by default);
// both replaceable for tests.
extern void (*pacing_show)(const uint32_t* pixels, int stride, int width, int height);
extern bool (*pacing_display_timing)(double* vblank, double* period);

// Sets the clock up for a display of the given refresh rate (0 unknown).
void pacing_init(int refresh_rate);
// Waits until the counter reaches `tick`: sleeps in whole milliseconds while
// more than 2 ms remain (the remaining time less 1.5 ms), then spins.
void present_wait_until(double tick);

void present_pace_timer(const uint32_t* pixels, int stride, int width, int height);
void present_pace_at(const uint32_t* pixels, int stride, int width, int height, double content_us);
void present_pace_display(const uint32_t* pixels, int stride, int width, int height,
                          double content_us);
bool present_display_pacing_ok();
// The display's last vblank and refresh period, in counter ticks.
bool present_dwm_timing(double* vblank, double* period);
// Sets base on first use (so that content_us is due now); returns the counter
// frequency.
double present_content_target(double content_us);
double present_refresh_period_us();
// Content times (us) of the vblanks from the first at or after from_us to the
// last before to_us, at most max; returns the count.
int present_vblank_times(double from_us, double to_us, double* out, int max);
// Moves the deadline and base later by that many microseconds.
void present_shift_clock(double microseconds);
// The vsync estimate (see above).
bool present_vsync_timing(double* vblank, double* period);
