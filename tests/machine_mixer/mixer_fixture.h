// Helpers for driving the mixer in tests: a clean main sound unit and queue,
// one audio frame at a time, and the writes each frame replayed, read back
// from the mixer's applied-write log.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "machine/sound/mixer.h"

namespace mixtest {

// One line of the applied-write log.
struct Applied {
    bool psg;
    unsigned port;     // 0-3 for the FM chip, 4 for the PSG
    unsigned value;
    uint32_t t;        // the clock the write was replayed at
    uint32_t arrival;  // its place in the frame's drain order
    bool operator==(const Applied&) const = default;
};
std::string to_string(const std::vector<Applied>& writes);
void PrintTo(const Applied& a, std::ostream* os);

// An FM write (port 0-3) or a PSG write (port 4) as the log shows it.
Applied fm(unsigned port, unsigned value, uint32_t t, uint32_t arrival);
Applied psg(unsigned value, uint32_t t, uint32_t arrival);

// Points GENESIS_AUDIO_APPLIEDDUMP at a file of this process; the mixer
// settles it on the process's first frame, so a test environment calls
// this before any test runs.
void use_applied_log();

// Empties the queue and resets the main FM chip, PSG and shadow.
void fresh_mixer();

struct Frame {
    std::vector<Applied> applied;
    uint64_t fm_frames = 0;
    uint64_t psg_samples = 0;
};
// One mixer frame into the static buffers below.
Frame mix_frame(uint32_t clocks = kAudioFrameClocks);
extern int16_t fm_out[kMixerFmFrames * 2];
extern int16_t psg_out[kMixerPsgSamples];

}  // namespace mixtest
