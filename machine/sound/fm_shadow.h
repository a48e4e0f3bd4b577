// The FM shadow: an optional second FM chip that gets the same writes and
// clocks as the main FM chip.  A judge compares the envelopes of the two
// outputs window by window; once the shadow has shown that it follows the
// main chip, its output takes the main FM output's place, and it is dropped
// again when it stops agreeing.  The main chip always runs and stays the
// reference.
//
// Armed by GENESIS_AUDIO_SHADOW (read at every shadow_reset); with
// GENESIS_FM_LADDER exactly "off" a newly made shadow chip is the YM3438
// form, whose DAC has no ladder distortion.  The shadow is not part of any
// saved state: a loaded state keeps whatever the shadow had.
#pragma once

#include <cstdint>
#include <memory>

#include "machine/fm/opn2.h"
#include "machine/sound/sound_chip_unit.h"

// Points of the judge's envelope history: one point per 64 FM frames, one
// verdict per full history (65,536 frames, about 1.2 s).
constexpr uint32_t kShadowHistory = 1024;
constexpr uint32_t kShadowDecimation = 64;

struct ShadowJudge {
    float env[4];                       // envelope followers: main L, main R, shadow L, shadow R
    float main_hist[kShadowHistory][2]; // main (left, right) envelopes
    float shadow_hist[kShadowHistory][2];
    uint32_t hist_index;
    uint32_t decimation;
    float gain;                         // applied to the shadow's output; 1.0 after a reset
    int calibrated;
    float ratios[3];                    // level ratios taken for the calibration
    uint32_t ratio_count;
    int substituting;                   // the shadow's output replaces the main FM output
    uint32_t good;                      // good windows in a row (while judging)
    uint32_t bad;                       // net bad windows (while substituting)
    uint32_t required;                  // good windows in a row needed to substitute; 1 after a reset
    char message[160];                  // pending degrade message; empty when none
};

struct FmShadow {
    int armed = 0;
    int ladder_free = 0;                // a chip made from now on is the YM3438 form
    int initialised = 0;
    ShadowIface iface;                  // outlives the chip made with it
    std::unique_ptr<opn2::Ym2612> chip; // made once; its kind is fixed then
    uint32_t remainder = 0;             // master clocks not yet turned into a frame
    float buffer[kFmBufferFrames * 2] = {};
    uint64_t count = 0;
    uint64_t read_index = 0;
    int32_t y1[2] = {};                 // output filter, previous value per channel
    ShadowJudge judge = {};
};

extern FmShadow fm_shadow;

// Arms the shadow from the environment; an armed shadow is initialised and
// announced on stderr.
void shadow_reset();
// Makes the chip if there is none, resets it, empties the buffer and resets
// the judge.
void shadow_init();
// Advances an armed shadow by `clocks` master clocks.
void shadow_clock(uint32_t clocks);
// One write to an armed shadow (ports 0-3; others are ignored).
void shadow_write(uint8_t port, uint8_t value);
// Judges the frame's m main FM frames against the shadow's and, while the
// shadow substitutes, replaces them by the shadow's; empties the shadow's
// buffer.
void shadow_apply(int16_t* frames, uint64_t m);
// One frame of the judge (values as fractions of full scale).
void shadow_judge(float main_left, float main_right, float shadow_left, float shadow_right);
// One frame of the window: true with a verdict (correlation, level ratio)
// when the frame completes a window that is not silent.
bool shadow_window(float main_left, float main_right, float shadow_left, float shadow_right,
                   double* correlation, double* ratio);
void shadow_judge_reset();
