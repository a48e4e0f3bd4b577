#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "tests/machine_audio/bridge_fixture.h"

using namespace audio_test;

namespace {

// A waveform with two harmonics and an exact integer period.
std::pair<int16_t, int16_t> periodic(uint64_t n, int period) {
    double ph = 2 * kPi * static_cast<double>(n % period) / period;
    int16_t v = s16(9000 * std::sin(ph) + 3000 * std::sin(3 * ph + 0.5));
    return {v, static_cast<int16_t>(-v)};
}

TEST(RateBridgePeriod, FindsThePeriodOfTheLastFrames) {
    struct Case {
        uint64_t history;
        int period;
        double expected;
    };
    const Case cases[] = {
        {20000, 1200, 1200},
        {20000, 2500, 2500},
        {20000, 5000, 5000},
        // Too little history for even the shortest period and its window:
        // the shortest period (5 ms) is the answer.
        {2000, 1500, 1118},
    };
    for (const Case& c : cases) {
        Bridge b;
        b.push(c.history, [&](uint64_t n) { return periodic(n, c.period); });
        int64_t end = static_cast<int64_t>(b.st.write_count) - b.st.half - 1;
        EXPECT_EQ(rab_find_period(&b.st, end), c.expected) << c.period;
    }
}

// Plays the periodic waveform at nominal pace until the bridge has played
// for a second, then stops delivering.
void play_then_stop(Bridge& b, int period) {
    for (int pull = 0; pull < 60 || !b.st.started; pull++) {
        while (rab_fill_ms(&b.st) < 210) b.push(3732, [&](uint64_t n) { return periodic(n, period); });
        b.pull(1024);
    }
    // Play frame by frame until the ring runs dry.
    for (int i = 0; i < 100000 && b.st.underruns == 0; i++) b.pull(1);
}

double rms_left(const std::vector<int16_t>& v) {
    double s = 0;
    for (size_t i = 0; i < v.size(); i += 2) s += double(v[i]) * v[i];
    return std::sqrt(s / (v.size() / 2));
}

TEST(RateBridgeConcealment, LoopsTheLastPeriodWhenDeliveriesStop) {
    Bridge b;
    const int period = 2000;
    play_then_stop(b, period);
    // A quarter second after the ring ran dry the output is still the
    // waveform, at its level: the last period looped, not silence.
    for (int i = 0; i < 12; i++) b.pull(1024);
    auto out = b.pull(1024);
    EXPECT_TRUE(b.st.concealing);
    EXPECT_DOUBLE_EQ(b.st.loop_period, period);
    const double expected_rms = std::sqrt((9000.0 * 9000.0 + 3000.0 * 3000.0) / 2);
    EXPECT_NEAR(rms_left(out), expected_rms, expected_rms * 0.05);
    for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i + 1], -out[i]);
    // The gap is counted, so the delivery step can report it.
    EXPECT_GT(b.st.underruns.load(), 0u);

    // Deliveries resume: the bridge plays the ring again.
    uint64_t read_before = static_cast<uint64_t>(b.st.read_pos);
    b.push(20000, [&](uint64_t n) { return periodic(n, period); });
    b.pull(1024);
    EXPECT_FALSE(b.st.concealing);
    EXPECT_GT(static_cast<uint64_t>(b.st.read_pos), read_before);
}

TEST(RateBridgeConcealment, WithoutConcealmentHoldsLastFrameAndFadesOutIn3ms) {
    RabConfig cfg = rab_default_config(kInRate, kOutRate);
    cfg.conceal = 0;
    Bridge b(cfg);
    play_then_stop(b, 2000);
    ASSERT_GT(b.st.underruns.load(), 0u);
    const float held = b.st.last[0];
    ASSERT_GT(std::fabs(held), 0.01f);
    // The first dry frame was already held at 143/144; the fade goes on by
    // 1/144 per frame and is silent 3 ms (144 frames) after the ring ran dry.
    auto out = b.pull(400);
    EXPECT_NEAR(out[0], held * 32768.0 * (1 - 2 / 144.0), 1.0);
    EXPECT_NEAR(out[2 * 100], held * 32768.0 * (1 - 102 / 144.0), 1.0);
    for (int k = 143; k < 400; k++) ASSERT_EQ(out[2 * k], 0) << k;
    EXPECT_GE(b.st.underruns.load(), 400u);
    EXPECT_FALSE(b.st.concealing);
}

}  // namespace
