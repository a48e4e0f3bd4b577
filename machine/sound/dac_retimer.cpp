#include "machine/sound/dac_retimer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/machine_settings.h"

DacRetimer dac_retimer_m1 = snd_dac_retimer_default();
std::vector<TimedWrite> m1_pending_writes;

namespace {

constexpr double kDelay = 107386.35;      // 2 ms of master clocks
constexpr double kMaxDelay = 214772.7;    // 4 ms
constexpr double kSilence = 30000.0;      // a longer gap starts a new history and ends a ramp
constexpr double kFmSample = 1008.0;
constexpr double kNever = -1e18;
constexpr uint64_t kM1BlobFixed = sizeof(DacRetimer) + 4;

// ZARN2_DAC_LOG: one line per queued DAC write; decided at the run's first
// queued write.
bool g_log_decided = false;
FILE* g_log = nullptr;

void dac_log(const char* name, double t, double out, uint8_t value) {
    if (!g_log_decided) {
        g_log_decided = true;
        const char* path = std::getenv("ZARN2_DAC_LOG");
        if (path && *path) {
            g_log = std::fopen(path, "w");
            if (!g_log) {
                std::fprintf(stderr, "[sound] cannot write %s\n", path);
                std::fflush(stderr);
                std::exit(2);
            }
        }
    }
    if (g_log) std::fprintf(g_log, "%s,%.0f,%.0f,%u\n", name, t, out, static_cast<unsigned>(value));
}

inline void emit(std::vector<TimedWrite>* out, uint32_t clock, uint8_t port, uint8_t value) {
    TimedWrite w{};
    w.clock = clock;
    w.port = port;
    w.value = value;
    out->push_back(w);
}

}  // namespace

void snd_dac_retimer_init(DacRetimer* r) {
    uint64_t retimed = r->retimed, dropped = r->dropped, ramp_steps = r->ramp_steps;
    uint32_t pending_max = r->pending_max;
    std::memset(r, 0, sizeof *r);
    r->spacing = 10155.0;
    r->last_in = r->last_out = r->ramp_start_time = kNever;
    r->ramp_step = 1;
    r->ramp_start_value = 128;
    r->retimed = retimed;
    r->dropped = dropped;
    r->pending_max = pending_max;
    r->ramp_steps = ramp_steps;
}

DacRetimer snd_dac_retimer_default() {
    DacRetimer r;
    std::memset(&r, 0, sizeof r);
    snd_dac_retimer_init(&r);
    return r;
}

bool snd_dac_retime_write(DacRetimer* r, const char* name, uint32_t clock, uint8_t port, uint8_t value) {
    if (port == 0 || port == 2) r->latch_in = static_cast<uint16_t>(port * 128 + value);
    if (port != 1 || r->latch_in != 0x2A) return false;

    double t = static_cast<double>(r->frames) * kVideoFrameClocks + clock;
    if (t - r->last_in > kSilence) r->history_count = r->history_index = 0;
    r->history[r->history_index] = t;
    r->history_index = (r->history_index + 1) % 128;
    if (r->history_count < 128) r->history_count++;

    // The target: 2 ms late, and after a run of writes one average spacing
    // after the previous output, pulled slowly back toward 2 ms late and
    // never more than 4 ms late.
    double g = t;
    if (machine_settings.sample_retime) {
        g = t + kDelay;
        if (r->history_count > 1) {
            int oldest = (r->history_index - r->history_count + 128) % 128;
            r->spacing = (t - r->history[oldest]) / (r->history_count - 1);
            double h = r->last_out + r->spacing;
            h += (t + kDelay - h) / 256.0;
            h = std::min(h, t + kMaxDelay);
            g = std::max(t, h);
        }
    }
    double out = std::max(g, r->last_out);
    r->last_in = t;
    r->last_out = out;

    if (r->queue_count >= kDacQueueSize) {
        // The write stays in the stream at its own time rather than being
        // lost while the caller believes it was taken.
        r->dropped++;
        return false;
    }
    uint32_t slot = (r->queue_head + r->queue_count) % kDacQueueSize;
    r->queue_time[slot] = out;
    r->queue_value[slot] = value;
    r->queue_count++;
    r->pending_max = std::max(r->pending_max, r->queue_count);
    r->retimed++;
    dac_log(name, t, out, value);
    return true;
}

void snd_dac_replay(DacReplayFrame& frame, double limit) {
    DacRetimer* r = frame.retimer;
    while (r->queue_count > 0) {
        const double head = r->queue_time[r->queue_head];
        const uint8_t g = r->queue_value[r->queue_head];
        // With smoothing, the in-between values from the last value played
        // up to this one, one per FM sample: u steps in all.
        int u = 0;
        if (machine_settings.sample_smooth && head - r->ramp_start_time < kSilence)
            u = static_cast<int>(std::floor((head - r->ramp_start_time) / kFmSample));
        for (;;) {
            double f = head;
            int m = g;
            const bool between = r->ramp_step < u;
            if (between) {
                m = r->ramp_start_value + r->ramp_step * (g - r->ramp_start_value) / u;
                f = r->ramp_start_time + kFmSample * r->ramp_step;
            }
            if (f >= frame.end) return;
            double c = std::floor(std::max(0.0, f - frame.start));
            if (c >= limit) return;
            uint32_t clock = static_cast<uint32_t>(c);
            emit(frame.out, clock, 0, 0x2A);
            emit(frame.out, clock, 1, static_cast<uint8_t>(m));
            // Give the stream back the address it had selected.
            if (r->latch_out != 0x2A)
                emit(frame.out, clock, (r->latch_out & 0x100) ? 2 : 0, static_cast<uint8_t>(r->latch_out));
            if (!between) {
                r->ramp_start_time = f;
                r->ramp_start_value = g;
                r->ramp_step = 1;
                r->queue_head = (r->queue_head + 1) % kDacQueueSize;
                r->queue_count--;
                break;
            }
            r->ramp_step++;
            r->ramp_steps++;
        }
    }
}

void snd_dac_retime_frame(DacRetimer* r, const TimedWrite* writes, size_t n, std::vector<TimedWrite>* out) {
    DacReplayFrame frame;
    frame.retimer = r;
    frame.start = static_cast<double>(r->frames) * kVideoFrameClocks;
    frame.end = frame.start + kVideoFrameClocks;
    frame.out = out;
    for (size_t i = 0; i < n; i++) {
        const TimedWrite& w = writes[i];
        if (w.port <= 3) snd_dac_replay(frame, w.clock);
        out->push_back(w);
        if (w.port == 0 || w.port == 2) r->latch_out = static_cast<uint16_t>(w.port * 128 + w.value);
    }
    snd_dac_replay(frame, 1e30);
    r->frames++;
}

uint64_t snd_dac_m1_save(uint8_t* dst, uint64_t capacity) {
    uint64_t n = m1_pending_writes.size();
    uint64_t size = kM1BlobFixed + 8 * n;
    if (!dst) return size;
    if (capacity < size) return 0;
    std::memcpy(dst, &dac_retimer_m1, sizeof dac_retimer_m1);
    uint32_t n32 = static_cast<uint32_t>(n);
    std::memcpy(dst + sizeof dac_retimer_m1, &n32, 4);
    if (n) std::memcpy(dst + kM1BlobFixed, m1_pending_writes.data(), 8 * n);
    return size;
}

namespace {

// Every one of n times is finite: t - t is 0 for a finite t and not a
// number for an infinite one or one that is not a number, and a sum holds
// on to a value that is not a number; sixteen times at a time (the checks
// of a snapshot go through every retimer's rings), then two.
bool all_finite(const double* t, uint32_t n) {
    __m128d sum = _mm_setzero_pd();
    uint32_t i = 0;
    auto zeros = [](const double* p) __attribute__((always_inline)) {
        const __m128d a = _mm_loadu_pd(p), b = _mm_loadu_pd(p + 2);
        const __m128d c = _mm_loadu_pd(p + 4), d = _mm_loadu_pd(p + 6);
        return _mm_add_pd(_mm_add_pd(_mm_sub_pd(a, a), _mm_sub_pd(b, b)),
                          _mm_add_pd(_mm_sub_pd(c, c), _mm_sub_pd(d, d)));
    };
    for (; i + 16 <= n; i += 16) sum = _mm_add_pd(sum, _mm_add_pd(zeros(t + i), zeros(t + i + 8)));
    for (; i + 2 <= n; i += 2) {
        const __m128d v = _mm_loadu_pd(t + i);
        sum = _mm_add_pd(sum, _mm_sub_pd(v, v));
    }
    double total[2];
    _mm_storeu_pd(total, sum);
    for (; i < n; i++) total[0] += t[i] - t[i];
    return total[0] == 0.0 && total[1] == 0.0;
}

}  // namespace

bool snd_dac_retimer_ok(const DacRetimer& r) {
    // Indexes and counts the retimer uses to address its rings, the address
    // latches, and the ramp step it multiplies by: only what it can hold.
    if (r.history_count < 0 || r.history_count > 128 || r.history_index < 0 || r.history_index > 127 ||
        r.queue_head >= kDacQueueSize || r.queue_count > kDacQueueSize || r.latch_in > 0x1FF ||
        r.latch_out > 0x1FF || r.ramp_step < 0 || r.ramp_step > 32)
        return false;
    // Times: a replay turns the distance from the last value played to the
    // next queued one into a whole step count.  Queued times never fall
    // (each is at least the output time before it), so in a real run that
    // distance is never negative.
    auto finite = [](double t) { return std::isfinite(t); };
    if (!finite(r.spacing) || !finite(r.last_in) || !finite(r.last_out) || !finite(r.ramp_start_time)) return false;
    if (!all_finite(r.history, 128) || !all_finite(r.queue_time, kDacQueueSize)) return false;
    double before = r.ramp_start_time;
    for (uint32_t i = 0; i < r.queue_count; i++) {
        double t = r.queue_time[(r.queue_head + i) % kDacQueueSize];
        if (t < before) return false;
        before = t;
    }
    return before <= r.last_out;
}

int snd_dac_m1_check(const uint8_t* src, uint64_t size) {
    if (!src || size < kM1BlobFixed) return 0;
    uint32_t n;
    std::memcpy(&n, src + sizeof(DacRetimer), 4);
    if (size != kM1BlobFixed + 8 * static_cast<uint64_t>(n)) return 0;
    DacRetimer r;
    std::memcpy(&r, src, sizeof r);
    if (!snd_dac_retimer_ok(r)) return 0;
    const uint8_t* w = src + kM1BlobFixed;
    for (uint32_t i = 0; i < n; i++)
        if (w[8 * i + 4] > 4) return 0;
    return 1;
}

int snd_dac_m1_load(const uint8_t* src, uint64_t size) {
    if (!snd_dac_m1_check(src, size)) return 0;
    uint32_t n;
    std::memcpy(&n, src + sizeof(DacRetimer), 4);
    std::memcpy(&dac_retimer_m1, src, sizeof dac_retimer_m1);
    m1_pending_writes.resize(n);
    if (n) std::memcpy(m1_pending_writes.data(), src + kM1BlobFixed, 8 * static_cast<uint64_t>(n));
    return 1;
}
