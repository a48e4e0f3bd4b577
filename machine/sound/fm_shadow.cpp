/*
 * Runs a second FM chip beside the main one. shadow_write and shadow_clock give it the same writes
 * and master clocks, filling a stereo buffer of filtered frames. shadow_apply walks the frame's
 * main FM output against that buffer and hands each pair to shadow_judge. shadow_window builds
 * decimated envelope histories and yields a correlation and level ratio once per full history. The
 * judge calibrates a gain and counts good and bad windows to start or stop substitution, and
 * shadow_apply overwrites the main frames while substituting. All state sits in the global
 * fm_shadow, and shadow_apply empties the buffer, so clocking and applying alternate frame by
 * frame.
 */
#include "machine/sound/fm_shadow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/sound/mixer.h"

FmShadow fm_shadow;

namespace {

// The judge's rules.
constexpr float kEnvelopeRate = 0.0075f;     // envelope follower step per FM frame
constexpr double kSilentLevel = 0.002;       // a quieter main output gives no verdict
constexpr double kFlatVariance = 1e-10;      // a main envelope this flat counts as fully correlated
constexpr uint32_t kMaxLag = 56;             // history points the shadow may run ahead
constexpr double kCalibrateCorrelation = 0.7;
constexpr double kGoodCorrelation = 0.5;
constexpr double kGoodRatioLow = 0.55, kGoodRatioHigh = 1.6;
constexpr uint32_t kBadToDegrade = 3;
constexpr uint32_t kMostRequired = 16;

int16_t clamp16(int64_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}

// The shadow's own output filter: a light one-pole low-pass, no clamp.
float shadow_filter(int32_t x, int32_t& y1) {
    // About 0.9 of the input plus 0.1 of the previous output; the weights sum to 65,536. For
    // example, x = 1000 with y1 = 0 gives 899, since integer division truncates.
    int64_t y = (static_cast<int64_t>(x) * 58982 + static_cast<int64_t>(y1) * 6554) / 65536;
    y1 = static_cast<int32_t>(y);
    return static_cast<float>(y);
}

inline void lazy_init() {
    if (!fm_shadow.initialised) shadow_init();
}

// Mean-free correlation of one channel's main envelope (the points from
// kMaxLag on) with the shadow's `lag` points earlier.  False when either
// series is flat.
bool channel_correlation(const ShadowJudge& j, int ch, uint32_t lag, double* out) {
    // 968 points are compared; shadow points are read from index 56 - lag, so any lag up to
    // kMaxLag stays inside the history.
    constexpr uint32_t n = kShadowHistory - kMaxLag;
    double main_mean = 0, shadow_mean = 0;
    for (uint32_t p = kMaxLag; p < kShadowHistory; p++) {
        main_mean += j.main_hist[p][ch];
        shadow_mean += j.shadow_hist[p - lag][ch];
    }
    main_mean /= n;
    shadow_mean /= n;
    double f = 0, g = 0, h = 0;
    for (uint32_t p = kMaxLag; p < kShadowHistory; p++) {
        double m = j.main_hist[p][ch] - main_mean;
        double s = j.shadow_hist[p - lag][ch] - shadow_mean;
        f += s * s;
        g += m * s;
        h += m * m;
    }
    // A flat series has no defined correlation; the caller then leaves this channel out of the
    // lag's average.
    if (!(h > 1e-12 && f > 1e-12)) return false;
    *out = g / std::sqrt(f * h);
    return true;
}

}  // namespace

void shadow_judge_reset() {
    // required starts at 1, so after a reset a single good window is enough to start substituting.
    ShadowJudge& j = fm_shadow.judge;
    std::memset(&j, 0, sizeof j);
    j.gain = 1.0f;
    j.required = 1;
}

void shadow_init() {
    FmShadow& s = fm_shadow;
    // An existing chip is kept, so a later change of ladder_free does not change its variant until
    // a new chip is made.
    if (!s.chip)
        s.chip = std::make_unique<opn2::Ym2612>(s.iface, s.ladder_free ? opn2::Variant::Ym3438 : opn2::Variant::Ym2612);
    s.chip->reset();
    s.count = s.read_index = 0;
    s.remainder = 0;
    s.y1[0] = s.y1[1] = 0;
    shadow_judge_reset();
    s.initialised = 1;
}

void shadow_reset() {
    FmShadow& s = fm_shadow;
    // Read again at every reset, so a reset can disarm the shadow; the chip and its buffer are
    // then left as they were.
    s.armed = mixer_env_switch("GENESIS_AUDIO_SHADOW") ? 1 : 0;
    const char* ladder = std::getenv("GENESIS_FM_LADDER");
    s.ladder_free = ladder && std::strcmp(ladder, "off") == 0;
    if (!s.armed) return;
    shadow_init();
    // The chip's kind was fixed when it was made; name the one in use.
    const bool clean = s.chip->variant() == opn2::Variant::Ym3438;
    std::fprintf(stderr,
                 "[AUDIO-SHADOW] FM shadow ARMED (DAC=%s). Canon FM remains authoritative + oracle; substitution "
                 "only after a proven window.\n",
                 clean ? "ym3438 ladder-free" : "ym2612 (authentic ladder)");
}

// As the main unit's FM clock: one frame per 1,008 master clocks, the rest
// carried, nothing made while the buffer is full.
void shadow_clock(uint32_t clocks) {
    FmShadow& s = fm_shadow;
    if (!s.armed) return;
    lazy_init();
    // Leftover clocks carry over. For example, remainder 500 plus 2,000 clocks makes two frames
    // (2,016 clocks) and carries 484.
    uint64_t rest = static_cast<uint64_t>(s.remainder) + clocks;
    while (rest >= kFmClocksPerFrame) {
        rest -= kFmClocksPerFrame;
        // With the buffer full the clocks are still consumed, so timing stays aligned, but those
        // frames are lost.
        if (s.count >= kFmBufferFrames) continue;
        opn2::Output out;
        s.chip->generate(&out);
        float* dst = s.buffer + s.count * 2;
        dst[0] = shadow_filter(fm_scale(out.left), s.y1[0]);
        dst[1] = shadow_filter(fm_scale(out.right), s.y1[1]);
        s.count++;
    }
    s.remainder = static_cast<uint32_t>(rest);
}

void shadow_write(uint8_t port, uint8_t value) {
    FmShadow& s = fm_shadow;
    if (!s.armed) return;
    lazy_init();
    // Port 4, the PSG, has no place on an FM chip and is skipped.
    if (port <= 3) s.chip->write(port, value);
}

bool shadow_window(float main_left, float main_right, float shadow_left, float shadow_right, double* correlation,
                   double* ratio) {
    ShadowJudge& j = fm_shadow.judge;
    const float in[4] = {main_left, main_right, shadow_left, shadow_right};
    // Each follower moves 0.75% of the way toward the new magnitude every frame.
    for (int i = 0; i < 4; i++) j.env[i] += (std::fabs(in[i]) - j.env[i]) * kEnvelopeRate;

    // Only every 64th frame records a history point; a window is complete after 1,024 points.
    if (++j.decimation < kShadowDecimation) return false;
    j.decimation = 0;
    j.main_hist[j.hist_index][0] = j.env[0];
    j.main_hist[j.hist_index][1] = j.env[1];
    j.shadow_hist[j.hist_index][0] = j.env[2];
    j.shadow_hist[j.hist_index][1] = j.env[3];
    if (++j.hist_index < kShadowHistory) return false;

    double mean[4] = {};
    for (uint32_t p = 0; p < kShadowHistory; p++) {
        mean[0] += j.main_hist[p][0];
        mean[1] += j.main_hist[p][1];
        mean[2] += j.shadow_hist[p][0];
        mean[3] += j.shadow_hist[p][1];
    }
    for (double& m : mean) m /= kShadowHistory;
    const double main_level = (mean[0] + mean[1]) / 2;
    // A quiet window is thrown away with no verdict, so silence never counts as good or bad.
    if (main_level < kSilentLevel) {
        j.hist_index = 0;
        return false;
    }
    // Shadow level over main level. For example, main 0.1 and shadow 0.12 give 1.2.
    const double level_ratio = (mean[2] + mean[3]) / 2 / main_level;

    double variance = 0;
    for (uint32_t p = 0; p < kShadowHistory; p++) {
        double l = j.main_hist[p][0] - mean[0], r = j.main_hist[p][1] - mean[1];
        variance += l * l + r * r;
    }
    variance /= kShadowHistory;

    double best = 0;
    // With no movement in the main envelope there is nothing to correlate, so the window scores as
    // fully correlated.
    if (variance <= kFlatVariance) {
        best = 1;
    } else {
        // The shadow's envelope may run up to kMaxLag points ahead.
        bool scored = false;
        // Tries lags 0, 2, …, 56 and keeps the best two-channel average; if no lag can be scored,
        // best stays 0.
        for (uint32_t lag = 0; lag <= kMaxLag; lag += 2) {
            double sum = 0;
            int counted = 0;
            for (int ch = 0; ch < 2; ch++) {
                double c;
                if (channel_correlation(j, ch, lag, &c)) {
                    sum += c;
                    counted++;
                }
            }
            if (!counted) continue;
            double score = sum / counted;
            if (!scored || score > best) best = score;
            scored = true;
        }
    }
    // Starts a fresh window; histories are not overlapped between verdicts.
    j.hist_index = 0;
    *correlation = best;
    *ratio = level_ratio;
    return true;
}

void shadow_judge(float main_left, float main_right, float shadow_left, float shadow_right) {
    double c, r;
    if (!shadow_window(main_left, main_right, shadow_left, shadow_right, &c, &r)) return;
    ShadowJudge& j = fm_shadow.judge;

    // A shadow that follows well but at another level is first brought to
    // the main chip's level, once three such windows agree on the ratio.
    if (!j.calibrated && c >= kCalibrateCorrelation && (r < 0.85 || r > 1.15) && r >= 0.2 && r <= 5.0 &&
        j.ratio_count < 6) {
        // A calibration window returns without judging good or bad. Since ratio_count stops below
        // 6, at most six windows are taken into the three-slot ring. The ratios agree when each
        // lies within 10% of their mean; gain is then divided by that mean and clamped to 0.25–4.
        // For example, three ratios of 1.3 give a gain of about 0.77.
        j.ratios[j.ratio_count % 3] = static_cast<float>(r);
        j.ratio_count++;
        if (j.ratio_count >= 3) {
            double mean = (static_cast<double>(j.ratios[0]) + j.ratios[1] + j.ratios[2]) / 3;
            bool agree = true;
            for (float slot : j.ratios)
                if (!(std::fabs(slot / mean - 1) < 0.1)) agree = false;
            if (agree) {
                double g = j.gain / mean;
                j.gain = static_cast<float>(g < 0.25 ? 0.25 : g > 4.0 ? 4.0 : g);
                j.calibrated = 1;
                j.bad = 0;
            }
        }
        return;
    }

    const bool good = c >= kGoodCorrelation && r >= kGoodRatioLow && r <= kGoodRatioHigh;
    // While substituting, each good window cancels one bad one. Three net bad windows stop
    // substitution, queue the message, and double required (1, 2, 4, 8, up to 16), so each relapse
    // needs a longer good run.
    if (j.substituting) {
        if (good) {
            if (j.bad > 0) j.bad--;
        } else if (++j.bad >= kBadToDegrade) {
            j.substituting = 0;
            std::snprintf(j.message, sizeof j.message,
                          "shadow/canon correlation %.2f, level ratio %.2f (driver variant or unsupported feature)", c,
                          r);
            j.good = j.bad = 0;
            j.required = j.required * 2 > kMostRequired ? kMostRequired : j.required * 2;
        }
    } else if (good) {
        // good resets to 0 on any bad window, so these must be consecutive windows.
        if (++j.good >= j.required) {
            j.substituting = 1;
            j.bad = 0;
        }
    } else {
        j.good = 0;
    }
}

void shadow_apply(int16_t* frames, uint64_t m) {
    FmShadow& s = fm_shadow;
    if (s.armed && frames && m > 0) {
        ShadowJudge& j = s.judge;
        // Only frames both sides have are judged and replaced; if the shadow made fewer than m,
        // the rest of the main frames stay as they are.
        uint64_t k = s.count - s.read_index;
        if (k > m) k = m;
        const float* sh = s.buffer + s.read_index * 2;
        for (uint64_t i = 0; i < k; i++)
            shadow_judge(frames[2 * i] / 32768.0f, frames[2 * i + 1] / 32768.0f, sh[2 * i] / 32768.0f * j.gain,
                         sh[2 * i + 1] / 32768.0f * j.gain);
        // Printed once, then cleared so the next call does not repeat it.
        if (j.message[0]) {
            std::fprintf(stderr, "[AUDIO-SHADOW] DEGRADED \u2014 reverting to canon FM: %s\n", j.message);
            j.message[0] = 0;
        }
        // The shadow's samples are scaled by the calibrated gain and clamped to 16 bits.
        if (j.substituting)
            for (uint64_t i = 0; i < 2 * k; i++) frames[i] = clamp16(static_cast<int64_t>(sh[i] * j.gain));
    }
    // Runs even when disarmed or given no frames, so unread shadow frames never carry into the
    // next frame.
    s.count = s.read_index = 0;
}
