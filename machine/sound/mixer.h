// The mixer: once per video frame it drains the timed write queue, puts the
// frame's sound-chip writes in time order, keeps back those that belong to
// the next audio frame, and replays the rest into the main sound-chip unit
// (and the FM shadow), advancing the FM chip and the PSG to each write's
// master-clock time.  It then hands out the frame's FM frames and PSG
// samples.
//
// Diagnostic switches, read on the first mixer_run_frame (a switch is on
// when its variable is set, not empty and does not begin with '0'):
//   GENESIS_MIXER_NO_SPREAD     no write is kept back for the next frame
//   GENESIS_MIXER_NO_PAIRGUARD  address writes keep their own times
//   GENESIS_MIXER_NO_LEFTOVER   the PSG keeps its clock remainder between frames
//   GENESIS_MIXER_NO_CLAMP      shown in the toggle line only
// and GENESIS_AUDIO_APPLIEDDUMP, a text file with one line per replayed write.
#pragma once

#include <cstdint>

#include "machine/sound/audio_queue.h"

// One audio frame: the PSG makes 3,732 samples of it (240 clocks each; the
// last 100 clocks are dropped), the FM chip 888 or 889 frames.
constexpr uint32_t kAudioFrameClocks = 895780;
// The capacities the audio pump gives the mixer.
constexpr uint64_t kMixerFmFrames = 8192;
constexpr uint64_t kMixerPsgSamples = 16384;

// One entry of the mixer's work array: a write and its place in the order
// the queue gave it out.
struct MixerWrite {
    TimedWrite write;
    uint32_t arrival;
};

struct MixerSwitches {
    int no_spread;
    int no_pairguard;
    int no_leftover;
    int no_clamp;
};

// Mixes one audio frame of `frame_clocks` master clocks.  Up to fm_capacity
// stereo frames go to `fm` and up to psg_capacity samples to `psg`; the
// counts are stored through fm_frames and psg_samples.  Any pointer may be
// null; output beyond a capacity stays buffered for the next call.
void mixer_run_frame(uint32_t frame_clocks, int16_t* fm, uint64_t fm_capacity, uint64_t* fm_frames, int16_t* psg,
                     uint64_t psg_capacity, uint64_t* psg_samples);
// Resets the main FM chip, the main PSG and the FM shadow.
void mixer_reset();
// The replay order: by clock, then by arrival.
bool mixer_compare_writes(const MixerWrite& a, const MixerWrite& b);
// Puts the first n entries of a work array (arrival i at index i, clocks as
// the pair guard left them) in the replay order by merging the runs of
// writes that are already in time order.
void mixer_order_writes(MixerWrite* work, uint32_t n);
// The switches as the first mixer_run_frame settled them (all 0 before).
const MixerSwitches& mixer_switches();
// An environment switch of the sound path: set, not empty and not
// beginning with '0'.
bool mixer_env_switch(const char* name);
