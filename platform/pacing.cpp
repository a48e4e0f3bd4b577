/*
 * Decides when each picture is handed to pacing_show, in ticks of platform_clock's counter, under
 * three schemes sharing the global PacingClock. Timer pacing advances a deadline by one console
 * frame per picture; content-time pacing maps a picture's content time onto the counter through
 * base, set on first use; display pacing snaps that target to a vblank from present_dwm_timing and
 * waits until half a refresh before it. Display pacing falls back to content-time pacing when no
 * timing is known and turns vsync off for 5 s when a present blocks, which
 * present_display_pacing_ok later undoes. pacing_init must run first, as the periods start at
 * zero.
 */
#include "platform/pacing.h"

#include <cmath>
#include <cstdio>

#include "platform/host_window.h"
#include "platform/platform_clock.h"

PacingClock pacing;

void (*pacing_show)(const uint32_t*, int, int, int) = present_show;
bool (*pacing_display_timing)(double*, double*) = present_vsync_timing;

namespace {

// One console frame: 262 lines of 3,420 master clocks at 53,693,175 Hz.
constexpr double kFrameClocks = 262.0 * 3420.0;
constexpr double kMasterClock = 53693175.0;

uint64_t now() { return platform_clock.counter(); }
double freq() { return static_cast<double>(platform_clock.frequency()); }

}  // namespace

void pacing_init(int refresh_rate) {
    double f = freq();
    pacing = PacingClock{};
    // E.g. a 1,000,000 Hz counter gives 1,000,000 * 896,040 / 53,693,175, about 16,688 ticks.
    pacing.frame_period = f * kFrameClocks / kMasterClock;
    // Zero when the rate is unknown, which disables both refresh-rate estimates below.
    pacing.fake_period = refresh_rate >= 1 ? f / refresh_rate : 0.0;
    pacing.deadline = now();
}

void present_wait_until(double tick) {
    for (;;) {
        uint64_t n = now();
        if (static_cast<double>(n) >= tick) return;
        // E.g. 10 ms left: sleeps 8 ms, then about 2 ms remain, which is not over 2, so the loop
        // spins.
        double ms = (tick - static_cast<double>(n)) * 1000.0 / freq();
        if (ms > 2.0) platform_clock.sleep_ms(static_cast<uint32_t>(ms - 1.5));
    }
}

void present_pace_timer(const uint32_t* pixels, int stride, int width, int height) {
    // trace_content_us counts timer pictures from 0, e.g. the fourth (n = 3) is at about 50,064
    // us; trace_due is the deadline before it advances.
    uint64_t n = pacing.timer_frames++;
    pacing.trace_due = pacing.deadline;
    pacing.trace_content_us = static_cast<double>(n) * 1000000.0 * kFrameClocks / kMasterClock;
    pacing_show(pixels, stride, width, height);
    uint64_t period = static_cast<uint64_t>(pacing.frame_period);
    pacing.deadline += period;
    // More than four periods late: start again from now rather than show a
    // burst of pictures to catch up.
    uint64_t t = now();
    // E.g. period 16,688 and the deadline 70,000 ticks behind now: 70,000 > 66,752, so the
    // deadline becomes now and the wait returns at once.
    if (pacing.deadline + 4 * period < t) pacing.deadline = t;
    present_wait_until(static_cast<double>(pacing.deadline));
}

double present_content_target(double content_us) {
    double f = freq();
    if (!pacing.base_set) {
        // base makes this first content time due now: base + f * content_us / 1,000,000 equals the
        // current counter.
        pacing.base = static_cast<double>(now()) - f * content_us / 1000000.0;
        pacing.base_set = 1;
    }
    return f;
}

void present_pace_at(const uint32_t* pixels, int stride, int width, int height, double content_us) {
    double f = present_content_target(content_us);
    double t = static_cast<double>(now());
    double target = f * content_us / 1000000.0 + pacing.base;
    // Far behind: later pictures keep their pace from here; this one now.
    if (t > target + 4.0 * pacing.frame_period) pacing.base += t - target;
    present_wait_until(target);
    pacing.trace_content_us = content_us;
    pacing.trace_due = target > 0 ? static_cast<uint64_t>(target) : 0;
    pacing_show(pixels, stride, width, height);
}

void present_pace_display(const uint32_t* pixels, int stride, int width, int height,
                          double content_us) {
    double f = present_content_target(content_us);
    double v, r;
    if (!present_dwm_timing(&v, &r)) {
        present_pace_at(pixels, stride, width, height, content_us);
        return;
    }
    double target = f * content_us / 1000000.0 + pacing.base;
    double t = static_cast<double>(now());
    if (t > target + 4.0 * pacing.frame_period) {
        pacing.base += t - target;
        target = t;
    }
    // The refresh nearest the target, but never the refresh of the previous
    // picture nor one before it.
    double w = v + r * std::floor((target - v) / r + 0.5);
    // A refresh within half a period of the previous picture's counts as the same one, so the
    // picture goes to the refresh after it.
    if (w < pacing.prev_vblank + r / 2) w = pacing.prev_vblank + r;
    pacing.prev_vblank = w;
    // Hand the picture over half a refresh early; vsync holds it until then.
    present_wait_until(w - r / 2);
    pacing.trace_content_us = content_us;
    pacing.trace_due = w > 0 ? static_cast<uint64_t>(w) : 0;
    uint64_t t0 = now();
    pacing_show(pixels, stride, width, height);
    uint64_t t1 = now();
    pacing.last_present = t1;
    // A present taking over two frame periods counts as held; only the first such present is
    // logged, and every one restarts the 5 s hold.
    if (static_cast<double>(t1 - t0) > 2.0 * pacing.frame_period) {
        // A hidden, minimised or locked window blocks vsync: the timer paces
        // for the next 5 s, then vsync is tried again.
        if (++pacing.held_presents == 1)
            std::fprintf(stderr,
                         "[native] pacing=display: the display held a present %.0f ms (a locked, "
                         "hidden or minimized window?): the timer paces, vsync tried again every "
                         "5 s\n",
                         static_cast<double>(t1 - t0) * 1000.0 / f);
        present_set_vsync(0);
        pacing.vsync_retry_at = t1 + static_cast<uint64_t>(5.0 * f);
        // Timer pacing, if it takes over, starts one frame after this present.
        pacing.deadline = t1 + static_cast<uint64_t>(pacing.frame_period);
    }
}

bool present_display_pacing_ok() {
    if (!host_window.vsync_ok || !host_window.renderer) return false;
    // Once the hold ends, vsync goes back on and prev_vblank is cleared so the next picture is not
    // pushed past a stale vblank.
    if (pacing.vsync_retry_at) {
        if (now() < pacing.vsync_retry_at) return false;
        pacing.vsync_retry_at = 0;
        present_set_vsync(1);
        pacing.prev_vblank = 0;
    }
    double v, r;
    return present_dwm_timing(&v, &r);
}

bool present_vsync_timing(double* vblank, double* period) {
    // False until a vsync'd present has been recorded, and without a refresh rate.
    if (!host_window.vsync_on || !pacing.vsync_present || pacing.fake_period <= 0) return false;
    *vblank = static_cast<double>(pacing.vsync_present);
    *period = pacing.fake_period;
    return true;
}

bool present_dwm_timing(double* vblank, double* period) {
    double v = 0, r = 0;
    // A zero vblank or period counts as no timing; the fallback takes the last display-paced
    // present as a vblank.
    if (pacing_display_timing(&v, &r) && v != 0 && r != 0) {
        *vblank = v;
        *period = r;
        return true;
    }
    if (pacing.fake_period != 0 && pacing.last_present != 0) {
        *vblank = static_cast<double>(pacing.last_present);
        *period = pacing.fake_period;
        return true;
    }
    return false;
}

double present_refresh_period_us() {
    double v, r;
    if (!present_dwm_timing(&v, &r)) return 0;
    return r * 1000000.0 / freq();
}

int present_vblank_times(double from_us, double to_us, double* out, int max) {
    double f = present_content_target(from_us);
    double v, r;
    if (!present_dwm_timing(&v, &r)) return 0;
    // First vblank at or after from_us, e.g. v = 1,000, r = 10,000 and a from-tick of 25,000:
    // ceil(2.4) = 3, so m = 31,000.
    double m = v + r * std::ceil((f * from_us / 1000000.0 + pacing.base - v) / r);
    double end = f * to_us / 1000000.0 + pacing.base;
    int n = 0;
    while (m < end && n < max) {
        out[n++] = (m - pacing.base) * 1000000.0 / f;
        m += r;
    }
    return n;
}

void present_shift_clock(double microseconds) {
    double d = freq() * microseconds / 1000000.0;
    // Through int64, so a negative shift moves both earlier, the unsigned deadline by modular
    // addition.
    pacing.deadline += static_cast<uint64_t>(static_cast<int64_t>(d));
    pacing.base += d;
}
