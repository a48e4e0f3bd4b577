#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "tests/machine_audio/bridge_fixture.h"

using namespace audio_test;

namespace {

TEST(RateBridgeInit, RefusesBadConfigurations) {
    struct Case {
        const char* what;
        void (*change)(RabConfig&);
        int expected;
    };
    const Case cases[] = {
        {"3 channels", [](RabConfig& c) { c.channels = 3; }, RAB_ERR_CHANNELS},
        {"0 channels", [](RabConfig& c) { c.channels = 0; }, RAB_ERR_CHANNELS},
        {"31 taps", [](RabConfig& c) { c.taps = 31; }, RAB_ERR_TAPS},
        {"2 taps", [](RabConfig& c) { c.taps = 2; }, RAB_ERR_TAPS},
        {"15 phases", [](RabConfig& c) { c.phases = 15; }, RAB_ERR_PHASES},
        {"out rate 0", [](RabConfig& c) { c.out_rate = 0; }, RAB_ERR_RATE},
        {"negative in rate", [](RabConfig& c) { c.in_rate = -1; }, RAB_ERR_RATE},
        {"NaN out rate", [](RabConfig& c) { c.out_rate = std::nan(""); }, RAB_ERR_RATE},
    };
    for (const Case& c : cases) {
        RabConfig cfg = rab_default_config(kInRate, kOutRate);
        c.change(cfg);
        RabState st{};
        EXPECT_EQ(rab_init(&st, &cfg), c.expected) << c.what;
    }
    RabConfig cfg = rab_default_config(kInRate, kOutRate);
    RabState st{};
    EXPECT_EQ(rab_init(nullptr, &cfg), RAB_ERR_NULL);
    EXPECT_EQ(rab_init(&st, nullptr), RAB_ERR_NULL);
}

TEST(RateBridgeInit, SizesRingAndNormalisesEveryFilterPhase) {
    Bridge b;
    ASSERT_EQ(b.init_result, RAB_OK);
    // 240 ms of frames plus the taps and two.
    EXPECT_EQ(b.st.capacity, 53727u);
    EXPECT_NEAR(b.st.step, 4.660854, 1e-6);
    EXPECT_DOUBLE_EQ(b.st.read_pos, 15.0);
    EXPECT_DOUBLE_EQ(b.st.start_threshold_ms, 200.0);
    for (int p = 0; p < b.st.cfg.phases; p++) {
        double sum = 0;
        for (int k = 0; k < b.st.cfg.taps; k++) sum += b.st.bank[p * b.st.cfg.taps + k];
        ASSERT_NEAR(sum, 1.0, 1e-5) << "phase " << p;
    }
    // Phase 0 is centred on tap half - 1: the largest coefficient.
    const float* row = b.st.bank;
    EXPECT_EQ(std::max_element(row, row + b.st.cfg.taps) - row, b.st.half - 1);
}

// Pretends `ms` of frames are buffered without touching the ring (the read
// position does not move before the bridge has started).
void set_fill(RabState& st, double ms) {
    st.write_count = static_cast<uint64_t>(st.read_pos + ms * kInRate / 1000.0 + 0.5);
}

TEST(RateBridgeControl, DeadbandSmoothingSlewAndLimit) {
    Bridge b;
    const double ratio = kInRate / kOutRate;
    // Within target +/- 1 ms the fill error counts as zero: the smoothed
    // error decays by 75/87 per pull.
    set_fill(b.st, 50.5);
    b.st.smoothed_error = 0.1;
    b.pull(64);
    EXPECT_NEAR(b.st.smoothed_error, 0.1 * 75.0 / 87.0, 1e-12);

    // 100 ms is twice the target: error 1.  The correction moves at most
    // 0.00009 per pull toward 0.02 x the smoothed error, and stops at 0.5%.
    b.st.smoothed_error = 0;
    b.st.correction = 0;
    set_fill(b.st, 100.0);
    b.pull(64);
    EXPECT_NEAR(b.st.smoothed_error, 12.0 / 87.0, 1e-3);
    EXPECT_NEAR(b.st.correction, 0.00009, 1e-12);
    EXPECT_NEAR(b.st.step, ratio * 1.00009, 1e-9);
    for (int i = 0; i < 100; i++) b.pull(64);
    EXPECT_DOUBLE_EQ(b.st.correction, 0.005);
    EXPECT_NEAR(b.st.step, ratio * 1.005, 1e-9);

    // Below the target the correction turns negative just as far.
    set_fill(b.st, 0.0);
    for (int i = 0; i < 300; i++) b.pull(64);
    EXPECT_DOUBLE_EQ(b.st.correction, -0.005);
}

TEST(RateBridgeOutput, SilentUntilPrerollThenFadesInOver3ms) {
    Bridge b;
    auto half_scale = [](uint64_t) { return std::pair<int16_t, int16_t>{16384, -16384}; };
    b.push(static_cast<uint64_t>(0.199 * kInRate), half_scale);
    for (int16_t v : b.pull(1024)) ASSERT_EQ(v, 0);
    EXPECT_FALSE(b.st.started);

    b.push(static_cast<uint64_t>(0.002 * kInRate), half_scale);
    auto out = b.pull(1024);
    EXPECT_TRUE(b.st.started);
    // A constant 0.5 passes the unity-gain filter unchanged; the fade gain
    // climbs by 1/144 per output frame (3 ms at 48 kHz).
    for (int k = 0; k < 200; k++) {
        double gain = std::min(1.0, (k + 1) / 144.0);
        ASSERT_NEAR(out[2 * k], 16384 * gain, 1.0) << k;
        ASSERT_NEAR(out[2 * k + 1], -16384 * gain, 1.0) << k;
    }
}

TEST(RateBridgeOutput, FullRingDropsOldestFramesButKeepsThoseTheFilterReads) {
    {
        Bridge b;
        const uint64_t cap = b.st.capacity;
        b.push(cap + 100, [](uint64_t n) { return std::pair<int16_t, int16_t>{s16(n % 1000), 0}; });
        // The ring holds capacity - 16 frames ahead of the read position,
        // which started at frame 15; the first drop came at frame cap - 1.
        EXPECT_EQ(b.st.overflow_drops, 101u);
        EXPECT_DOUBLE_EQ(static_cast<double>(b.st.write_count) - b.st.read_pos, static_cast<double>(cap - 16));
        // Every frame the filter takes at the read position, the newest
        // frame too, is still in its slot.
        const int64_t a = static_cast<int64_t>(b.st.read_pos);
        for (int64_t k = a - b.st.half + 1; k <= a + b.st.half; k++)
            ASSERT_FLOAT_EQ(b.st.ring[(k % cap) * 2], static_cast<float>(k % 1000) / 32768.0f) << "frame " << k;
        uint64_t last = b.st.write_count - 1;
        EXPECT_FLOAT_EQ(b.st.ring[(last % cap) * 2], static_cast<float>(last % 1000) / 32768.0f);
    }

    // A playing bridge whose device stalled: the ring fills with 8,000 and
    // then takes 1,000 frames of -8,000 into the slots of the oldest.  The
    // frames at the read position are all 8,000, and so is what plays next.
    Bridge b;
    auto level = [](int16_t v) { return [v](uint64_t) { return std::pair<int16_t, int16_t>{v, v}; }; };
    b.push(static_cast<uint64_t>(0.21 * kInRate), level(8000));
    b.pull(1024);  // started, past the fade-in
    b.push(b.st.capacity, level(8000));
    b.push(1000, level(-8000));
    for (int16_t v : b.pull(1024)) ASSERT_NEAR(v, 8000, 1);
}

// Plays a tone through the bridge at nominal clocks and fits the output of
// the left channel against the ideal tone at the positions actually read.
struct ToneResult {
    double gain_db;
    double residual_snr_db;
    double right_peak;
};

ToneResult play_tone(double freq) {
    Bridge b;
    const double amp = 16000;
    const double w = 2 * kPi * freq / kInRate;
    double sss = 0, scc = 0, ssc = 0, sys = 0, syc = 0;
    std::vector<double> ys, phases;
    double right_peak = 0;
    for (int pull = 0; pull < 250; pull++) {
        while (rab_fill_ms(&b.st) < 210)
            b.push(3732, [&](uint64_t n) { return std::pair<int16_t, int16_t>{s16(amp * std::sin(w * n)), 0}; });
        double p0 = b.st.read_pos;
        bool playing = b.st.started;
        auto out = b.pull(1024);
        double step = (b.st.read_pos - p0) / 1024;
        if (!playing || pull < 10) continue;  // past the fade-in
        for (int i = 0; i < 1024; i++) {
            ys.push_back(out[2 * i]);
            phases.push_back(w * (p0 + i * step));
            right_peak = std::max(right_peak, std::fabs(static_cast<double>(out[2 * i + 1])));
        }
    }
    for (size_t i = 0; i < ys.size(); i++) {
        double s = std::sin(phases[i]), c = std::cos(phases[i]);
        sss += s * s, scc += c * c, ssc += s * c, sys += ys[i] * s, syc += ys[i] * c;
    }
    double det = sss * scc - ssc * ssc;
    double a = (sys * scc - syc * ssc) / det, bc = (syc * sss - sys * ssc) / det;
    double err = 0, sig = 0;
    for (size_t i = 0; i < ys.size(); i++) {
        double fit = a * std::sin(phases[i]) + bc * std::cos(phases[i]);
        err += (ys[i] - fit) * (ys[i] - fit);
        sig += fit * fit;
    }
    return {20 * std::log10(std::hypot(a, bc) / amp), 10 * std::log10(sig / err), right_peak};
}

TEST(RateBridgeOutput, ResamplesSineWithoutAudibleError) {
    struct Case {
        double freq, min_snr_db, max_loss_db;
    };
    // The residual is what is left after the tone's own level and phase: the
    // noise and distortion of resampling.  The level loss is the filter's
    // pass band, which rolls off toward its cut-off at 22 kHz.
    const Case cases[] = {{440, 85, 0.01}, {1000, 85, 0.01}, {5000, 78, 0.05}, {10000, 72, 0.3}};
    for (const Case& c : cases) {
        ToneResult r = play_tone(c.freq);
        std::printf("[ tone ] %5.0f Hz: level %+.3f dB, residual SNR %.1f dB\n", c.freq, r.gain_db, r.residual_snr_db);
        EXPECT_GT(r.residual_snr_db, c.min_snr_db) << c.freq << " Hz";
        EXPECT_LT(std::fabs(r.gain_db), c.max_loss_db) << c.freq << " Hz";
        EXPECT_EQ(r.right_peak, 0) << "the silent channel picked up the tone at " << c.freq << " Hz";
    }
}

TEST(RateBridgeOutput, RejectsTonesThatWouldFoldIntoTheAudibleBand) {
    for (auto [freq, min_atten_db] : {std::pair{40000.0, 60.0}, std::pair{60000.0, 80.0}}) {
        Bridge b;
        const double w = 2 * kPi * freq / kInRate, amp = 16000;
        double power = 0;
        long n = 0;
        for (int pull = 0; pull < 100; pull++) {
            while (rab_fill_ms(&b.st) < 210)
                b.push(3732, [&](uint64_t k) { return std::pair<int16_t, int16_t>{s16(amp * std::sin(w * k)), 0}; });
            bool playing = b.st.started;
            auto out = b.pull(1024);
            if (!playing) continue;
            for (int i = 0; i < 1024; i++) power += double(out[2 * i]) * out[2 * i], n++;
        }
        double level_db = 10 * std::log10(power / n / (amp * amp / 2));
        EXPECT_LT(level_db, -min_atten_db) << freq << " Hz";
    }
}

// Simulated play: the game delivers one video frame of sound every
// 16.688 ms at the internal rate; the device asks for 1,024 frames at
// 48 kHz x (1 + drift) by its own clock, the drift starting at `drift_from`.
// Fill figures are taken before each pull from `measure_from` on.
struct DriftRun {
    double started_at = -1;                                // s
    double fill_min = 1e9, fill_max = -1, fill_mean = 0;   // ms, measured span
    double fill_max_playing = -1;                          // ms, from the start of output
    uint64_t underruns = 0;                                // after the start of output
    uint64_t drops = 0;
};

DriftRun simulate(double drift, double drift_from, double measure_from, double end) {
    Bridge b;
    const double frame_s = 896040.0 / 53693175.0;
    const double w = 2 * kPi * 440 / kInRate;
    double t_game = 0, t_dev = 0, sum = 0;
    long count = 0;
    uint64_t pushed = 0, frame = 0, underruns_at_start = 0;
    DriftRun r;
    while (t_dev < end) {
        if (t_game <= t_dev) {
            // Frames of 3,733 or 3,734 so that the average is exactly the
            // internal rate.
            uint64_t due = static_cast<uint64_t>(std::floor((frame + 1) * frame_s * kInRate)) - pushed;
            b.push(due, [&](uint64_t n) { return std::pair<int16_t, int16_t>{s16(12000 * std::sin(w * n)), 0}; });
            pushed += due;
            t_game = ++frame * frame_s;
            continue;
        }
        double fill = rab_fill_ms(&b.st);
        bool was_started = b.st.started;
        b.pull(1024);
        if (!was_started && b.st.started) {
            r.started_at = t_dev;
            underruns_at_start = b.st.underruns;
        }
        if (b.st.started) r.fill_max_playing = std::max(r.fill_max_playing, fill);
        if (t_dev >= measure_from && b.st.started) {
            r.fill_min = std::min(r.fill_min, fill);
            r.fill_max = std::max(r.fill_max, fill);
            sum += fill, count++;
        }
        t_dev += 1024 / (kOutRate * (1 + (t_dev >= drift_from ? drift : 0.0)));
    }
    r.fill_mean = sum / count;
    r.underruns = b.st.underruns - underruns_at_start;
    r.drops = b.st.overflow_drops;
    return r;
}

void print_run(const char* what, double drift, const DriftRun& r) {
    std::printf("[ drift ] %s, device %+.1f%%: started %.3f s, fill %.1f..%.1f ms (mean %.1f), "
                "max while playing %.1f ms, underruns %llu, drops %llu\n",
                what, drift * 100, r.started_at, r.fill_min, r.fill_max, r.fill_mean, r.fill_max_playing,
                (unsigned long long)r.underruns, (unsigned long long)r.drops);
}

TEST(RateBridgeDrift, SettledBridgeHoldsFillNearTargetForAMinuteOfDeviceDrift) {
    // 40 s at matching clocks bring the fill down from the 200 ms preroll to
    // the 50 ms target; then the device runs 0.5% slow or fast for a minute.
    // The controller is proportional, so it settles about 12.5 ms off the
    // target for a 0.5% error; each pull swings the fill by a further 21 ms.
    for (double drift : {-0.005, 0.0, 0.005}) {
        DriftRun r = simulate(drift, 40.0, 40.0, 100.0);
        print_run("settled", drift, r);
        EXPECT_EQ(r.underruns, 0u) << drift;
        EXPECT_EQ(r.drops, 0u) << drift;
        EXPECT_NEAR(r.fill_mean, 50.0 - drift / 0.005 * 12.5, 4.0) << drift;
        EXPECT_GT(r.fill_min, 25.0) << drift;
        EXPECT_LT(r.fill_max, 80.0) << drift;
    }
}

TEST(RateBridgeDrift, ColdStartUnderDeviceDriftNeverRunsDry) {
    // From an empty ring with the device already off: output starts at the
    // 200 ms preroll and never runs dry or overflows.  The correction drains
    // the preroll at most 0.5% of real time; a device 0.5% slow uses up that
    // whole range, so its fill stays near the preroll level.
    struct Case {
        double drift, last30_lo, last30_hi;
    };
    for (const Case& c : {Case{-0.005, 150, 230}, Case{0.0, 30, 75}, Case{0.005, 22, 65}}) {
        DriftRun r = simulate(c.drift, 0.0, 30.0, 60.0);
        print_run("cold start", c.drift, r);
        EXPECT_NEAR(r.started_at, 0.2, 0.02) << c.drift;
        EXPECT_EQ(r.underruns, 0u) << c.drift;
        EXPECT_EQ(r.drops, 0u) << c.drift;
        EXPECT_LT(r.fill_max_playing, 230.0) << c.drift;
        EXPECT_GT(r.fill_min, c.last30_lo) << c.drift;
        EXPECT_LT(r.fill_max, c.last30_hi) << c.drift;
    }
}

}  // namespace
