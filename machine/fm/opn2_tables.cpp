#include "machine/fm/opn2_tables.h"

#include <cmath>

namespace opn2 {

namespace {

// Datasheet figures, quoted for a chip clock of 8 MHz (one output sample
// per 144 clocks): the eight LFO frequencies in Hz, the vibrato depths in
// cents per PMS and the tremolo depths in dB per AMS.
constexpr double kDatasheetClock = 8000000.0;
constexpr double kLfoHz[8] = {3.98, 5.56, 6.02, 6.37, 6.88, 9.63, 48.1, 72.2};
constexpr double kPmCents[8] = {0, 3.4, 6.7, 10, 14, 20, 40, 80};
constexpr double kAmDb[4] = {0, 1.4, 5.9, 11.8};

// The envelope generator's step patterns.  Below rate 48 an update adds 0 or
// 1 in a pattern with 4 to 7 ones in 8 steps (the low two rate bits choose
// the pattern); from rate 48 the patterns add 1 or 2 and double every four
// rates; rates 60-63 add 8 every time.
constexpr uint8_t kSlowPattern[4][8] = {
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
};
constexpr uint8_t kFastPattern[4][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2},
    {1, 2, 1, 2, 1, 2, 1, 2},
    {1, 2, 2, 2, 1, 2, 2, 2},
};

Tables build() {
    Tables t{};
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 256; i++) {
        double s = std::sin((2 * i + 1) * pi / 1024.0);
        t.log_sine[i] = static_cast<uint16_t>(std::lround(-std::log2(s) * 256.0));
        t.exponent[i] = static_cast<uint16_t>(std::lround((std::exp2(i / 256.0) - 1.0) * 1024.0));
    }

    for (int p = 0; p < 1024; p++) {
        const int i = (p & 0x100) ? (p & 0xFF) ^ 0xFF : p & 0xFF;
        t.wave_log[p] = static_cast<uint16_t>(t.log_sine[i] | ((p & 0x200) ? 0x8000 : 0));
    }
    for (int a = 0; a < Tables::kPowerSize; a++)
        t.power[a] = static_cast<int16_t>(a >= Tables::kPowerSilent ? 0 : ((t.exponent[(a & 0xFF) ^ 0xFF] | 0x400) << 2) >> (a >> 8));
    for (int p = 0; p < 1024; p++)
        t.wave_signed[p] = static_cast<uint16_t>((t.wave_log[p] & 0x7FFF) + ((t.wave_log[p] & 0x8000) ? Tables::kPowerSize : 0));
    for (int a = 0; a < Tables::kPowerSize; a++) {
        t.power_signed[a] = t.power[a];
        t.power_signed[Tables::kPowerSize + a] = static_cast<int16_t>(-t.power[a]);
    }

    // Detune grows by a factor of two every 8 key codes: the chip reads it
    // from its exponent ROM as 2^(n/8) cut to an integer, n being the key
    // code moved by -4, +4 or +8 for detune 1, 2 and 3.  Key codes above 28
    // take the value of 28.
    auto grow = [&t](int n) -> int {
        if (n < 0) return 0;
        return ((1024 + t.exponent[(n * 32) & 255]) << (n >> 3)) >> 10;
    };
    constexpr int kShift[4] = {0, -4, 4, 8};
    for (int kc = 0; kc < 32; kc++) {
        int k = kc > 28 ? 28 : kc;
        t.detune[0][kc] = 0;
        for (int d = 1; d < 4; d++) t.detune[d][kc] = static_cast<uint8_t>(grow(k + kShift[d]));
    }

    for (int rate = 0; rate < 64; rate++) {
        for (int step = 0; step < 8; step++) {
            uint8_t inc;
            if (rate < 2) inc = 0;
            else if (rate < 48) inc = kSlowPattern[rate & 3][step];
            else if (rate < 60) inc = static_cast<uint8_t>(kFastPattern[rate & 3][step] << ((rate >> 2) - 12));
            else inc = 8;
            t.eg_step[rate][step] = inc;
        }
    }

    // 128 LFO steps make one cycle.
    const double sample_rate = kDatasheetClock / 144.0;
    for (int i = 0; i < 8; i++)
        t.lfo_period[i] = static_cast<uint16_t>(std::lround(sample_rate / (128.0 * kLfoHz[i])));
    for (int i = 0; i < 8; i++)
        t.pm_depth[i] = static_cast<uint8_t>(std::lround((std::exp2(kPmCents[i] / 1200.0) - 1.0) * 512.0));
    // The LFO level runs 0-126 in envelope units of 96/1024 dB.
    const double full_am_db = 126 * 96.0 / 1024.0;
    for (int i = 0; i < 4; i++)
        t.am_shift[i] = kAmDb[i] == 0 ? 8 : static_cast<uint8_t>(std::lround(std::log2(full_am_db / kAmDb[i])));
    return t;
}

}  // namespace

const Tables& tables() {
    static const Tables t = build();
    return t;
}

}  // namespace opn2
