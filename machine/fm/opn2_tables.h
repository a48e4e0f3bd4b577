// The OPN2's constant tables, all computed once at start from the chip's
// public description: the quarter-wave log-sine ROM and the exponent ROM that
// every operator output goes through, and the tables the chip derives from
// them or from its datasheet figures (detune offsets, envelope step patterns,
// LFO rates and vibrato depths).
#pragma once

#include <cstdint>

namespace opn2 {

struct Tables {
    // -log2(sin(x)) over the first quarter of the wave in 256 steps, as 4.8
    // fixed point (units of 1/256 of a halving).  Entry i samples the middle
    // of step i: x = (i + 0.5) * pi / 512.
    uint16_t log_sine[256];
    // (2^(i/256) - 1) * 1024: the fraction bits of the chip's power-of-two
    // ROM; 1024 + exponent[i] is the mantissa of 2^(i/256) in 10 bits.
    uint16_t exponent[256];
    // Phase-increment offset per detune magnitude (DT1 bits 0-1) and key
    // code (0-31).  Detune 4-7 subtract the same values.
    uint8_t detune[4][32];
    // Envelope increment per effective rate (0-63) and position in the
    // 8-step cycle of the envelope counter.
    uint8_t eg_step[64][8];
    // LFO: output samples per LFO step for each frequency select (0-7).
    uint16_t lfo_period[8];
    // Vibrato depth per PMS (0-7): numerator over 512 of the F-number at the
    // deepest step.
    uint8_t pm_depth[8];
    // Tremolo: right shift of the 0-126 LFO level per AMS (0-3).
    uint8_t am_shift[4];

    // The two ROMs unfolded for the operator's inner loop, which then needs
    // no branch.  wave_log: the whole wave by the 10-bit phase, log_sine of
    // the quarter it mirrors, bit 15 set in the negative half.  power: the
    // 13-bit-or-shorter output for a log-domain attenuation (log-sine plus
    // envelope x 4, at most $859 + $47D x 4), the exponent's mantissa
    // shifted right by the attenuation's integer part: 0 from 13 on.
    static constexpr int kPowerSize = 8192;
    // From this attenuation on the output is 0 (a shift of 13 or more).
    static constexpr int kPowerSilent = 13 << 8;
    uint16_t wave_log[1024];
    int16_t power[kPowerSize];
    // The same two with the sign folded in: wave_signed holds log_sine plus
    // kPowerSize in the negative half, and power_signed's upper half is the
    // negated power table, so that one lookup gives the signed output.
    uint16_t wave_signed[1024];
    int16_t power_signed[2 * kPowerSize];
};

// The tables, computed on first use (thread-safe).
const Tables& tables();

}  // namespace opn2
