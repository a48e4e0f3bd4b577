// The rate bridge ("DRC bridge") between the console's internal sample rate
// (master clock / 240 = 223,721 Hz) and the audio device's rate.  The sound
// frames of each video frame are pushed into a ring; the device thread pulls
// them through a polyphase windowed-sinc resampler whose step is trimmed a
// little each pull so that the ring stays near a target fill (dynamic rate
// control: the host's audio clock and the emulated clock never agree
// exactly).  When the ring runs dry the bridge loops the last pitch period of
// what it played instead of dropping to silence.
//
// Concurrency: the push and the pull each run under the audio device's lock;
// only `underruns` is read outside it, so it is atomic.
#pragma once

#include <atomic>
#include <cstdint>

struct RabConfig {
    int channels;            // 1 or 2
    double in_rate;          // frames per second pushed
    double out_rate;         // device frames per second
    int taps;                // filter length, even, at least 4
    int phases;              // filter phases, at least 16
    double target_ms;        // fill the rate control aims at
    double headroom_ms;      // lower bound of the ring's length
    double gain;             // proportional gain of the rate control
    double max_correction;   // largest rate correction, +/-
    double smoothing;        // time constant of the error smoothing, in pulls
    double slew;             // correction change per pull, in units of 0.012 / 100
    double deadband_ms;      // fill error ignored
    double preroll_ms;       // fill required before output starts
    int conceal;             // non-zero: loop the last period when the ring runs dry
    double min_period_ms;    // shortest loop period (and the compared window)
    double max_period_ms;    // longest loop period
    double crossfade_ms;     // cross-fade at the loop's seam
};

// The configuration the audio device uses, for the given rates.
RabConfig rab_default_config(double in_rate, double out_rate);

struct RabState {
    RabConfig cfg;
    int half;                    // taps / 2
    float* bank;                 // phases x taps coefficients
    float* ring;                 // capacity x channels samples
    float* scratch;              // the period search's contiguous copy (same block as ring)
    int64_t scratch_frames;
    uint64_t capacity;           // ring length in frames
    uint64_t write_count;        // frames ever written; frame k sits in slot k % capacity
    double read_pos;             // in the same numbering as write_count
    double step;                 // input frames per output frame
    double smoothed_error;
    double correction;
    double out_gain;             // fade gain, 0..1
    bool started;
    double start_threshold_ms;
    float last[2];               // the last output frame, before the fade gain
    bool concealing;
    double loop_start, loop_period, loop_pos;
    std::atomic<uint64_t> underruns;  // output frames that found the ring dry
    uint64_t overflow_drops;          // frames skipped because the ring was full
};

// Error codes of rab_init.
enum {
    RAB_OK = 0,
    RAB_ERR_NULL = 1,
    RAB_ERR_CHANNELS = 2,
    RAB_ERR_TAPS = 3,
    RAB_ERR_PHASES = 4,
    RAB_ERR_RATE = 5,
    RAB_ERR_BANK = 6,
    RAB_ERR_RING = 7,
};

int rab_init(RabState* st, const RabConfig* cfg);
void rab_reset(RabState* st);
// Frees the filter bank and the ring (the state can be initialised again).
void rab_free(RabState* st);
// Appends n frames of interleaved s16 (channels values each).  A full ring
// (capacity - half frames ahead of the read position, so that the frames the
// filter reads behind it stay in place) gives up its oldest frame for each
// new one (counted in overflow_drops).
void rab_push(RabState* st, const int16_t* frames, uint64_t n);
// Fills `out` with `frames` interleaved output frames; returns `frames`.
int rab_pull(RabState* st, int16_t* out, int frames);
// The pitch period (in frames) of the audio that ends at frame `end`.
double rab_find_period(RabState* st, int64_t end);
// The filtered frame at a fractional position of the ring.
void rab_interp_at(RabState* st, double pos, float* left, float* right);
// Frames buffered ahead of the read position, in ms (0 when none).
double rab_fill_ms(const RabState* st);
