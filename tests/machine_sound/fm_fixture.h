// Small helpers for driving the FM chip in tests: register writes by part,
// operator registers by algorithm slot (S1-S4), a plain tone set-up, and a
// Goertzel filter to find where a signal's energy is.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "machine/fm/opn2.h"

namespace fmt_test {

class TestIface : public opn2::Interface {};

// Output samples per second of the chip in the console: master clock / 1,008.
constexpr double kSampleRate = 53693175.0 / 1008.0;

struct Fm {
    TestIface iface;
    opn2::Ym2612 chip;

    explicit Fm(opn2::Variant v = opn2::Variant::Ym2612) : chip(iface, v) {}

    void reg(int part, uint8_t address, uint8_t value) {
        chip.write(part * 2, address);
        chip.write(part * 2 + 1, value);
    }
    // Channel 0-5; slot 0-3 = S1-S4 (register offsets +0, +8, +4, +12).
    void op(int ch, int slot, uint8_t base, uint8_t value) {
        static const int kOffset[4] = {0, 8, 4, 12};
        reg(ch / 3, static_cast<uint8_t>(base + kOffset[slot] + ch % 3), value);
    }
    void chan(int ch, uint8_t base, uint8_t value) { reg(ch / 3, static_cast<uint8_t>(base + ch % 3), value); }
    void freq(int ch, int fnum, int block) {
        chan(ch, 0xA4, static_cast<uint8_t>(block << 3 | fnum >> 8));
        chan(ch, 0xA0, static_cast<uint8_t>(fnum & 0xFF));
    }
    void key(int ch, unsigned slots) {
        reg(0, 0x28, static_cast<uint8_t>(slots << 4 | (ch < 3 ? ch : ch + 1)));
    }
    // A channel in algorithm `alg` with instant attack, no decay and fastest
    // release; `loud` marks the slots at full level, the others silent (TL 127).
    void setup(int ch, int alg, unsigned loud, int fnum = 1083, int block = 4, int mul = 1) {
        chan(ch, 0xB0, static_cast<uint8_t>(alg));
        for (int s = 0; s < 4; s++) {
            op(ch, s, 0x30, static_cast<uint8_t>(mul));
            op(ch, s, 0x40, (loud >> s) & 1 ? 0 : 127);
            op(ch, s, 0x50, 31);
            op(ch, s, 0x60, 0);
            op(ch, s, 0x70, 0);
            op(ch, s, 0x80, 0x0F);
            op(ch, s, 0x90, 0);
        }
        freq(ch, fnum, block);
    }
    opn2::Output sample() {
        opn2::Output o;
        chip.generate(&o);
        return o;
    }
    std::vector<double> left(int n) {
        std::vector<double> v(n);
        for (int i = 0; i < n; i++) v[i] = sample().left;
        return v;
    }
};

// Power of the signal at frequency f (Hz).
inline double goertzel(const std::vector<double>& x, double f, double rate = kSampleRate) {
    const double pi = std::acos(-1.0);
    double w = 2 * pi * f / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        double s = v + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The frequency of the strongest component between lo and hi, scanned in
// steps of 0.1%.
inline double peak_frequency(const std::vector<double>& x, double lo, double hi) {
    double best = lo, best_p = -1;
    for (double f = lo; f <= hi; f *= 1.001) {
        double p = goertzel(x, f);
        if (p > best_p) {
            best_p = p;
            best = f;
        }
    }
    return best;
}

// Largest absolute value of v[from, to).
inline double peak(const std::vector<double>& v, size_t from, size_t to) {
    double m = 0;
    for (size_t i = from; i < to && i < v.size(); i++) m = std::max(m, std::fabs(v[i]));
    return m;
}

}  // namespace fmt_test
