#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/host_window.h"
#include "platform/pacing.h"
#include "tests/platform/fake_clock.h"

namespace {

// 262 x 3,420 master clocks at 53,693,175 Hz, in 10 MHz ticks.
constexpr double kPeriod = 10e6 * 262 * 3420 / 53693175.0;  // 166,881.5
constexpr uint64_t kPeriodTicks = 166881;
// The content step of one frame, 16,688.9 us, in ticks.
constexpr double kContentTicks = 166889.0;

struct Shown {
    uint64_t at;
    uint64_t due;
};

std::vector<Shown> shown;
uint64_t stall_next_show = 0;  // ticks the next show takes (a held present)

void record_show(const uint32_t*, int, int, int) {
    shown.push_back({fake_clock::now, pacing.trace_due});
    fake_clock::now += stall_next_show;
    stall_next_show = 0;
}

bool no_timing(double*, double*) { return false; }

double timing_vblank = 0, timing_period = 0;
bool fixed_timing(double* v, double* r) {
    *v = timing_vblank;
    *r = timing_period;
    return true;
}

class Pacing : public ::testing::Test {
protected:
    fake_clock::Use clock{1'000'000};
    void SetUp() override {
        shown.clear();
        stall_next_show = 0;
        pacing_show = record_show;
        pacing_display_timing = no_timing;
        pacing_init(0);
    }
    void TearDown() override {
        pacing_show = present_show;
        pacing_display_timing = present_vsync_timing;
    }
    static void show_at(double content_us) { present_pace_at(nullptr, 512, 320, 224, content_us); }
};

TEST_F(Pacing, WaitSleepsWholeMillisecondsThenSpinsTheLastTwo) {
    struct Case {
        double ms;
        std::vector<uint32_t> sleeps;
    };
    for (const Case& c : {Case{16.6881, {15}}, Case{50.0, {48}}, Case{2.5, {1}}, Case{1.9, {}}}) {
        fake_clock::now = 0;
        fake_clock::sleeps.clear();
        double target = c.ms * 10000.0;
        present_wait_until(target);
        EXPECT_EQ(fake_clock::sleeps, c.sleeps) << c.ms << " ms";
        EXPECT_GE(double(fake_clock::now), target);
        EXPECT_LT(double(fake_clock::now), target + 3);  // a few spin reads past it, no more
    }
}

TEST_F(Pacing, TimerPacesByTheExactPeriodAndResynchronisesAfterFourPeriodsLate) {
    EXPECT_DOUBLE_EQ(pacing.frame_period, kPeriod);
    uint64_t start = pacing.deadline;
    for (int i = 0; i < 3; ++i) present_pace_timer(nullptr, 512, 320, 224);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(pacing.deadline, start + 3 * kPeriodTicks);
    for (int i = 1; i < 3; ++i) EXPECT_NEAR(double(shown[i].at - shown[i - 1].at), double(kPeriodTicks), 3);

    // The fourth picture is held six periods: the pace starts again from
    // there instead of showing a burst of pictures to catch up.
    stall_next_show = 6 * kPeriodTicks;
    for (int i = 0; i < 3; ++i) present_pace_timer(nullptr, 512, 320, 224);
    ASSERT_EQ(shown.size(), 6u);
    uint64_t stall_end = shown[3].at + 6 * kPeriodTicks;
    EXPECT_NEAR(double(shown[4].at), double(stall_end), 5);
    EXPECT_NEAR(double(shown[5].at - shown[4].at), double(kPeriodTicks), 3);
    EXPECT_EQ(pacing.timer_frames, 6u);
}

TEST_F(Pacing, ContentTimeShowsAtBasePlusContentAndMovesBaseWhenFarBehind) {
    for (int frame = 1; frame <= 3; ++frame) show_at(frame * 16688.9);
    ASSERT_EQ(shown.size(), 3u);
    // The first picture is due at once; the others at their content times,
    // 8 ticks (0.75 us) a frame slower than the console period.
    EXPECT_NEAR(double(shown[0].at), 1'000'000.0, 10);
    EXPECT_NEAR(double(shown[1].at - shown[0].at), kContentTicks, 3);
    EXPECT_NEAR(double(shown[2].at - shown[1].at), kContentTicks, 3);

    // Three and a half periods late is not enough to move the base.
    stall_next_show = 4 * kPeriodTicks + kPeriodTicks / 2;
    show_at(4 * 16688.9);
    double base = pacing.base;
    show_at(5 * 16688.9);
    EXPECT_EQ(pacing.base, base);

    // Six periods late: base moves forward by the lateness, this picture is
    // shown at once and the next one a content step later.
    stall_next_show = 7 * kPeriodTicks;
    show_at(6 * 16688.9);
    uint64_t late_at = fake_clock::now;
    show_at(7 * 16688.9);
    EXPECT_GT(pacing.base, base);
    EXPECT_NEAR(double(shown[6].at), double(late_at), 3);
    show_at(8 * 16688.9);
    EXPECT_NEAR(double(shown[7].at - shown[6].at), kContentTicks, 3);
}

TEST_F(Pacing, DisplayPacingAimsAtTheNearestRefreshAndNeverTwoOnOne) {
    pacing_display_timing = fixed_timing;
    timing_vblank = 1000;
    timing_period = 69444.4;  // 144 Hz
    present_pace_display(nullptr, 512, 320, 224, 16688.9);
    // Two pictures 2 ms apart (less than half a refresh): consecutive refreshes.
    present_pace_display(nullptr, 512, 320, 224, 16688.9 + 2000);
    present_pace_display(nullptr, 512, 320, 224, 16688.9 + 4000);
    ASSERT_EQ(shown.size(), 3u);
    for (const Shown& s : shown) {
        double k = (double(s.due) - timing_vblank) / timing_period;
        EXPECT_NEAR(k, std::round(k), 1e-4) << "due on a refresh";
        EXPECT_GE(double(s.at) + 3, double(s.due) - timing_period / 2) << "handed over early";
    }
    EXPECT_NEAR(double(shown[1].due - shown[0].due), timing_period, 1);
    EXPECT_NEAR(double(shown[2].due - shown[1].due), timing_period, 1);
    EXPECT_EQ(pacing.held_presents, 0u);
}

TEST_F(Pacing, AHeldPresentFallsBackToTheTimerWithOneMessagePerRun) {
    pacing_display_timing = fixed_timing;
    timing_vblank = 1000;
    timing_period = 166666.7;
    testing::internal::CaptureStderr();
    stall_next_show = 3 * kPeriodTicks;
    present_pace_display(nullptr, 512, 320, 224, 16688.9);
    uint64_t t1 = fake_clock::now - 1;  // the read after the held present
    EXPECT_EQ(pacing.held_presents, 1u);
    EXPECT_EQ(pacing.vsync_retry_at, t1 + 5 * fake_clock::kFreq);
    EXPECT_EQ(pacing.deadline, t1 + kPeriodTicks);
    stall_next_show = 3 * kPeriodTicks;
    present_pace_display(nullptr, 512, 320, 224, 2 * 16688.9);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pacing.held_presents, 2u);
    const std::string msg = "[native] pacing=display: the display held a present 50 ms";
    ASSERT_NE(err.find(msg), std::string::npos) << err;
    EXPECT_EQ(err.find(msg, err.find(msg) + 1), std::string::npos) << "printed once";
}

TEST_F(Pacing, TimingFallsBackToTheRefreshRateOnlyAfterADisplayPacedPresent) {
    double v, r;
    pacing_init(60);
    EXPECT_FALSE(present_dwm_timing(&v, &r));
    // Without timing, display pacing is content-time pacing.
    present_pace_display(nullptr, 512, 320, 224, 16688.9);
    EXPECT_EQ(pacing.last_present, 0u);
    EXPECT_EQ(present_refresh_period_us(), 0);

    pacing.last_present = 2'000'000;
    ASSERT_TRUE(present_dwm_timing(&v, &r));
    EXPECT_EQ(v, 2'000'000);
    EXPECT_DOUBLE_EQ(r, 10e6 / 60);
    EXPECT_NEAR(present_refresh_period_us(), 16666.67, 0.01);
}

TEST_F(Pacing, VblankTimesListTheRefreshesInsideAWindow) {
    pacing_display_timing = fixed_timing;
    timing_period = 100000;  // 10 ms
    present_content_target(0);  // content time 0 is now
    timing_vblank = pacing.base + 25000;  // refreshes at content 2.5 ms, 12.5 ms, ...
    double out[8];
    ASSERT_EQ(present_vblank_times(0, 40000, out, 8), 4);
    EXPECT_NEAR(out[0], 2500, 1e-6);
    EXPECT_NEAR(out[3], 32500, 1e-6);
    EXPECT_EQ(present_vblank_times(0, 40000, out, 2), 2);
    // A window shorter than a refresh may hold none.
    EXPECT_EQ(present_vblank_times(3000, 12000, out, 8), 0);
}

TEST_F(Pacing, ShiftingTheClockMovesDeadlineAndBaseLater) {
    present_content_target(0);
    double base = pacing.base;
    uint64_t deadline = pacing.deadline;
    present_shift_clock(1500.0);
    EXPECT_EQ(pacing.deadline, deadline + 15000);
    EXPECT_DOUBLE_EQ(pacing.base, base + 15000);
}

}  // namespace
