#include "machine/audio/rate_bridge.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Correction change per pull is slew / 100 of this.
constexpr double kSlewUnit = 0.012;
// Fade in and out over 3 ms of output.
constexpr double kFadeSeconds = 0.003;
// Each pull moves the smoothed error by 12 / (smoothing + 12) of the gap.
constexpr double kSmoothingStep = 12.0;

inline float ring_at(const RabState* st, int64_t pos, int ch) {
    uint64_t slot = static_cast<uint64_t>(pos) % st->capacity;
    return st->ring[slot * st->cfg.channels + ch];
}

// One filtered frame: the taps of `phase` around frame `a`.
inline void filter_frame(const RabState* st, int64_t a, int phase, float* out) {
    const int taps = st->cfg.taps;
    const float* coef = st->bank + static_cast<size_t>(phase) * taps;
    int64_t first = a - st->half + 1;
    float acc[2] = {0.0f, 0.0f};
    if (first >= 0 && static_cast<uint64_t>(first) % st->capacity + taps <= st->capacity) {
        // The usual case: the taps lie in one run of the ring.
        if (st->cfg.channels == 2) {
            const float* frame = st->ring + (static_cast<uint64_t>(first) % st->capacity) * 2;
            for (int k = 0; k < taps; k++) {
                acc[0] += coef[k] * frame[2 * k];
                acc[1] += coef[k] * frame[2 * k + 1];
            }
        } else {
            const float* frame = st->ring + static_cast<uint64_t>(first) % st->capacity;
            for (int k = 0; k < taps; k++) acc[0] += coef[k] * frame[k];
        }
    } else {
        for (int k = 0; k < taps; k++) {
            int64_t pos = first + k;
            if (pos < 0) pos = 0;
            acc[0] += coef[k] * ring_at(st, pos, 0);
            if (st->cfg.channels == 2) acc[1] += coef[k] * ring_at(st, pos, 1);
        }
    }
    out[0] = acc[0];
    out[1] = acc[1];
}

// Shortest and longest loop periods in frames; the shortest is also the
// length of the compared window.
void period_limits(const RabConfig& cfg, int64_t* shortest, int64_t* longest) {
    int64_t d = static_cast<int64_t>(std::floor(cfg.in_rate * cfg.min_period_ms / 1000.0));
    if (d < 1) d = 1;
    int64_t p = static_cast<int64_t>(std::floor(cfg.in_rate * cfg.max_period_ms / 1000.0));
    if (p < d) p = d;
    *shortest = d;
    *longest = p;
}

int phase_of(const RabState* st, double pos, int64_t a) {
    int phase = static_cast<int>(std::floor((pos - static_cast<double>(a)) * st->cfg.phases));
    if (phase < 0) phase = 0;
    if (phase > st->cfg.phases - 1) phase = st->cfg.phases - 1;
    return phase;
}

}  // namespace

RabConfig rab_default_config(double in_rate, double out_rate) {
    RabConfig c{};
    c.channels = 2;
    c.in_rate = in_rate;
    c.out_rate = out_rate;
    c.taps = 32;
    c.phases = 512;
    c.target_ms = 50;
    c.headroom_ms = 150;
    c.gain = 0.02;
    c.max_correction = 0.005;
    c.smoothing = 75;
    c.slew = 0.75;
    c.deadband_ms = 1;
    c.preroll_ms = 200;
    c.conceal = 1;
    c.min_period_ms = 5;
    c.max_period_ms = 25;
    c.crossfade_ms = 4;
    return c;
}

int rab_init(RabState* st, const RabConfig* cfg) {
    if (!st || !cfg) return RAB_ERR_NULL;
    if (cfg->channels != 1 && cfg->channels != 2) return RAB_ERR_CHANNELS;
    if (cfg->taps < 4 || (cfg->taps & 1)) return RAB_ERR_TAPS;
    if (cfg->phases < 16) return RAB_ERR_PHASES;
    if (!(cfg->in_rate > 0) || !(cfg->out_rate > 0)) return RAB_ERR_RATE;

    st->cfg = *cfg;
    st->half = cfg->taps / 2;
    st->bank = nullptr;
    st->ring = nullptr;
    st->scratch = nullptr;
    st->capacity = 0;

    const int taps = cfg->taps, phases = cfg->phases, half = st->half;
    st->bank = static_cast<float*>(std::malloc(sizeof(float) * static_cast<size_t>(taps) * phases));
    if (!st->bank) return RAB_ERR_BANK;

    // Blackman-windowed sinc, one row per fractional phase.  The cut-off sits
    // at 92% of the lower Nyquist frequency so that downsampling does not
    // fold the band above the device's Nyquist back into the audible range.
    double cutoff = 0.92 * (cfg->in_rate > cfg->out_rate ? cfg->out_rate / cfg->in_rate : 1.0);
    for (int i = 0; i < phases; i++) {
        float* row = st->bank + static_cast<size_t>(i) * taps;
        double sum = 0.0;
        for (int j = 0; j < taps; j++) {
            double x = j - half + 1 - static_cast<double>(i) / phases;
            double w = 0.0;
            double r = x / half;
            if (r > -1.0 && r < 1.0) {
                double u = kPi * (r + 1.0);
                w = 0.42 - 0.5 * std::cos(u) + 0.08 * std::cos(2.0 * u);
            }
            double y = cutoff * x;
            double s = std::fabs(y) < 1e-9 ? 1.0 : std::sin(kPi * y) / (kPi * y);
            row[j] = static_cast<float>(s * cutoff * w);
            sum += row[j];
        }
        if (sum > 1e-12)
            for (int j = 0; j < taps; j++) row[j] = static_cast<float>(row[j] / sum);
    }

    double length_ms = cfg->preroll_ms + 40.0;
    if (cfg->target_ms + 40.0 > length_ms) length_ms = cfg->target_ms + 40.0;
    if (cfg->headroom_ms > length_ms) length_ms = cfg->headroom_ms;
    st->capacity = static_cast<uint64_t>(taps + 2) +
                   static_cast<uint64_t>(std::floor(length_ms * cfg->in_rate / 1000.0));
    // The period search copies its span of the first channel here, so that
    // the device thread never allocates.
    int64_t shortest, longest;
    period_limits(*cfg, &shortest, &longest);
    st->scratch_frames = shortest + longest;
    size_t ring_floats = static_cast<size_t>(st->capacity) * cfg->channels;
    st->ring = static_cast<float*>(
        std::malloc(sizeof(float) * (ring_floats + static_cast<size_t>(st->scratch_frames))));
    if (!st->ring) {
        std::free(st->bank);
        st->bank = nullptr;
        st->capacity = 0;
        return RAB_ERR_RING;
    }
    st->scratch = st->ring + ring_floats;
    rab_reset(st);
    return RAB_OK;
}

void rab_reset(RabState* st) {
    std::memset(st->ring, 0, sizeof(float) * static_cast<size_t>(st->capacity) * st->cfg.channels);
    st->write_count = 0;
    st->smoothed_error = 0;
    st->correction = 0;
    st->out_gain = 0;
    st->started = false;
    st->concealing = false;
    st->loop_start = st->loop_period = st->loop_pos = 0;
    st->step = st->cfg.in_rate / st->cfg.out_rate;
    st->read_pos = st->half - 1;
    st->start_threshold_ms = st->cfg.preroll_ms > st->cfg.target_ms ? st->cfg.preroll_ms : st->cfg.target_ms;
    st->last[0] = st->last[1] = 0.0f;
    st->underruns.store(0, std::memory_order_relaxed);
    st->overflow_drops = 0;
}

void rab_free(RabState* st) {
    std::free(st->bank);
    std::free(st->ring);
    st->bank = nullptr;
    st->ring = nullptr;
    st->scratch = nullptr;
    st->capacity = 0;
}

double rab_fill_ms(const RabState* st) {
    double ahead = static_cast<double>(st->write_count) - st->read_pos;
    if (ahead < 0) ahead = 0;
    return ahead * 1000.0 / st->cfg.in_rate;
}

void rab_push(RabState* st, const int16_t* frames, uint64_t n) {
    const int channels = st->cfg.channels;
    // The filter also reads the half - 1 frames behind the read position:
    // the ring is full once it holds capacity - half frames ahead of it, so
    // that no new frame takes the slot of one the filter still reads.
    const double full = static_cast<double>(st->capacity - static_cast<uint64_t>(st->half));
    for (uint64_t i = 0; i < n; i++) {
        if (static_cast<double>(st->write_count) - st->read_pos >= full) {
            st->read_pos += 1.0;
            st->overflow_drops++;
        }
        float* slot = st->ring + (st->write_count % st->capacity) * channels;
        for (int c = 0; c < channels; c++) slot[c] = frames[i * channels + c] / 32768.0f;
        st->write_count++;
    }
}

void rab_interp_at(RabState* st, double pos, float* left, float* right) {
    int64_t a = static_cast<int64_t>(std::floor(pos));
    float v[2];
    filter_frame(st, a, phase_of(st, pos, a), v);
    *left = v[0];
    *right = st->cfg.channels == 2 ? v[1] : 0.0f;
}

namespace {

// Sum of x[i] * y[i] and of y[i]^2 over n values, in independent partial
// sums so that the loop is not one long chain of dependent additions.
void dot_and_energy(const float* x, const float* y, int64_t n, double* xy, double* yy) {
    double a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        for (int k = 0; k < 4; k++) {
            a[k] += static_cast<double>(x[i + k]) * y[i + k];
            b[k] += static_cast<double>(y[i + k]) * y[i + k];
        }
    }
    for (; i < n; i++) {
        a[0] += static_cast<double>(x[i]) * y[i];
        b[0] += static_cast<double>(y[i]) * y[i];
    }
    *xy = (a[0] + a[1]) + (a[2] + a[3]);
    *yy = (b[0] + b[1]) + (b[2] + b[3]);
}

}  // namespace

double rab_find_period(RabState* st, int64_t end) {
    int64_t d, longest;
    period_limits(st->cfg, &d, &longest);

    int64_t oldest = static_cast<int64_t>(st->write_count) - static_cast<int64_t>(st->capacity) + st->half + 2;
    if (oldest < st->half) oldest = st->half;
    while (longest > d && end - d - longest < oldest) longest--;
    if (end - d - longest < oldest) return static_cast<double>(d);

    // Copy frames end - d - longest + 1 ... end of the first channel, so that
    // frame t sits at scratch[t - base].
    const int64_t base = end - d - longest + 1;
    const int64_t span = d + longest;
    for (int64_t i = 0; i < span; i++) st->scratch[i] = ring_at(st, base + i, 0);

    // The reference window is the d frames ending at `end`; period j
    // compares it with the d frames ending j frames earlier.
    const float* x = st->scratch + (end - d + 1 - base);
    double sxx, unused;
    dot_and_energy(x, x, d, &unused, &sxx);
    double best_corr = 0;
    int64_t best = d;
    for (int64_t j = d; j <= longest; j++) {
        double sxy, syy;
        dot_and_energy(x, x - j, d, &sxy, &syy);
        double corr = sxy / (std::sqrt(sxx * syy) + 1e-9);
        if (j == d || corr > best_corr) {
            best_corr = corr;
            best = j;
        }
    }
    return static_cast<double>(best);
}

int rab_pull(RabState* st, int16_t* out, int frames) {
    const RabConfig& cfg = st->cfg;
    const int channels = cfg.channels;

    // Rate control: a proportional controller on the smoothed fill error,
    // limited in size and in how fast it may change.
    double fill = rab_fill_ms(st);
    if (!st->started && fill >= st->start_threshold_ms) st->started = true;
    double e = (fill - cfg.target_ms) / cfg.target_ms;
    if (fill > cfg.target_ms - cfg.deadband_ms && fill < cfg.target_ms + cfg.deadband_ms) e = 0.0;
    st->smoothed_error += kSmoothingStep / (cfg.smoothing + kSmoothingStep) * (e - st->smoothed_error);
    double wanted = st->smoothed_error * cfg.gain;
    if (wanted > cfg.max_correction) wanted = cfg.max_correction;
    if (wanted < -cfg.max_correction) wanted = -cfg.max_correction;
    double slew = cfg.slew / 100.0 * kSlewUnit;
    double delta = wanted - st->correction;
    if (delta > slew) delta = slew;
    if (delta < -slew) delta = -slew;
    st->correction += delta;

    st->step = cfg.in_rate / cfg.out_rate * (1.0 + st->correction);
    const double fade = 1.0 / (cfg.out_rate * kFadeSeconds);
    double xfade = std::floor(cfg.in_rate * cfg.crossfade_ms / 1000.0);
    if (xfade < 1) xfade = 1;
    const uint64_t tiny = static_cast<uint64_t>(2 * st->half + 4);

    for (int i = 0; i < frames; i++) {
        int64_t a = static_cast<int64_t>(std::floor(st->read_pos));
        bool ahead = a + st->half < static_cast<int64_t>(st->write_count);
        float v[2] = {0.0f, 0.0f};
        double fade_target;
        if (st->started && ahead && a - st->half + 1 >= 0) {
            st->concealing = false;
            filter_frame(st, a, phase_of(st, st->read_pos, a), v);
            st->read_pos += st->step;
            fade_target = 1.0;
        } else if (!st->started || !cfg.conceal || st->write_count <= tiny) {
            v[0] = st->last[0];
            v[1] = st->last[1];
            if (st->started && !ahead) st->underruns.fetch_add(1, std::memory_order_relaxed);
            fade_target = 0.0;
        } else {
            // The ring ran dry: loop the last pitch period of what was
            // written, cross-fading across the seam, until frames arrive.
            // Concealed frames are gaps as well, so they count as underruns.
            st->underruns.fetch_add(1, std::memory_order_relaxed);
            if (!st->concealing) {
                int64_t end = static_cast<int64_t>(st->write_count) - st->half - 1;
                if (end < st->half + 2) end = st->half + 2;
                st->loop_period = rab_find_period(st, end);
                st->loop_start = static_cast<double>(end) - st->loop_period;
                if (st->loop_start < st->half) st->loop_start = st->half;
                st->loop_pos = st->loop_start;
                st->concealing = true;
            }
            const double L = st->loop_start, K = st->loop_period, M = st->loop_pos;
            rab_interp_at(st, M, &v[0], &v[1]);
            if (M > L + K - xfade && K > xfade) {
                float w2[2];
                rab_interp_at(st, M - K, &w2[0], &w2[1]);
                float w = static_cast<float>((M - (L + K - xfade)) / xfade);
                if (w > 1.0f) w = 1.0f;
                v[0] = v[0] * (1.0f - w) + w2[0] * w;
                v[1] = v[1] * (1.0f - w) + w2[1] * w;
            }
            st->loop_pos += st->step;
            if (st->loop_pos >= L + K) st->loop_pos -= K;
            fade_target = 1.0;
        }
        st->last[0] = v[0];
        st->last[1] = v[1];

        if (st->out_gain < fade_target) {
            st->out_gain += fade;
            if (st->out_gain > fade_target) st->out_gain = fade_target;
        } else if (st->out_gain > fade_target) {
            st->out_gain -= fade;
            if (st->out_gain < fade_target) st->out_gain = fade_target;
        }
        for (int c = 0; c < channels; c++) {
            double s = v[c] * st->out_gain * 32768.0;
            if (s > 32767.0) s = 32767.0;
            if (s < -32768.0) s = -32768.0;
            out[i * channels + c] = static_cast<int16_t>(std::lrint(s));
        }
    }
    return frames;
}
