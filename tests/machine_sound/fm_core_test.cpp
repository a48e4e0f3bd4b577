// The FM chip model: its ROM tables, the phase generator, envelopes, the
// algorithms, LFO, channel 3's special mode, the DAC, the two DAC variants
// and the saved state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "machine/fm/opn2.h"
#include "tests/machine_sound/fm_fixture.h"

using fmt_test::Fm;

namespace {

TEST(Opn2Tables, MatchTheChipsRomsAndDatasheet) {
    const opn2::Tables& t = opn2::tables();
    // The log-sine and exponent ROMs as read from the chip.
    EXPECT_EQ(t.log_sine[0], 0x859);
    EXPECT_EQ(t.log_sine[1], 0x6C3);
    EXPECT_EQ(t.log_sine[2], 0x607);
    EXPECT_EQ(t.log_sine[3], 0x58B);
    EXPECT_EQ(t.log_sine[255], 0);
    EXPECT_EQ(t.exponent[0], 0);
    EXPECT_EQ(t.exponent[1], 3);
    EXPECT_EQ(t.exponent[4], 11);
    EXPECT_EQ(t.exponent[255], 0x3FA);
    // The datasheet's detune table, key codes 0-31.
    const uint8_t dt[3][32] = {
        {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
        {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
        {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
    };
    for (int d = 0; d < 3; d++)
        for (int kc = 0; kc < 32; kc++) EXPECT_EQ(t.detune[d + 1][kc], dt[d][kc]) << "DT" << d + 1 << " kc " << kc;
    const uint8_t pm[8] = {0, 1, 2, 3, 4, 6, 12, 24};
    const uint8_t am[4] = {8, 3, 1, 0};
    for (int i = 0; i < 8; i++) EXPECT_EQ(t.pm_depth[i], pm[i]);
    for (int i = 0; i < 4; i++) EXPECT_EQ(t.am_shift[i], am[i]);
    // The LFO's counter periods: the datasheet's 3.98 Hz ... 72.2 Hz.
    const uint16_t lfo[8] = {109, 78, 72, 68, 63, 45, 9, 6};
    for (int i = 0; i < 8; i++) EXPECT_EQ(t.lfo_period[i], lfo[i]);
}

// A tone's frequency is F-number x 2^block x multiple x rate / 2^21.
TEST(Opn2Phase, ToneHasTheFrequencyOfItsFnumBlockAndMultiple) {
    struct Case {
        int fnum, block, mul;
    } cases[] = {{1083, 4, 1}, {1083, 4, 0}, {1083, 4, 3}, {600, 6, 1}, {2000, 7, 2}, {300, 1, 15}};
    for (const Case& c : cases) {
        Fm fm(opn2::Variant::Ym3438);
        fm.setup(0, 7, 0b1000, c.fnum, c.block, c.mul);
        fm.key(0, 0xF);
        std::vector<double> x = fm.left(16384);
        double mul = c.mul ? c.mul : 0.5;
        double want = c.fnum * std::ldexp(1.0, c.block) * mul * fmt_test::kSampleRate / 2097152.0;
        double got = fmt_test::peak_frequency(x, want / 2.2, std::min(want * 2.2, 26000.0));
        EXPECT_NEAR(got, want, want * 0.01) << "fnum " << c.fnum << " block " << c.block << " mul " << c.mul;
    }
}

// Detune moves the phase step by the datasheet's amount, up for 1-3 and down
// for 5-7: F-number 1083 block 4 has key code 18.
TEST(Opn2Phase, DetuneMovesTheStepByTheTableValue) {
    const int want[8] = {0, 3, 6, 9, 0, -3, -6, -9};
    int base = 0;
    for (int d = 0; d < 8; d++) {
        Fm fm;
        fm.setup(0, 7, 0b1000);
        fm.op(0, 3, 0x30, static_cast<uint8_t>(d << 4 | 1));
        int inc = static_cast<int>(fm.chip.engine().op(0, 3).inc);
        if (d == 0) base = inc;
        EXPECT_EQ(inc - base, want[d]) << "detune " << d;
    }
}

// Attack from silence: each envelope tick (every third sample) moves the
// attenuation a by (~a x inc) / 16 until it reaches 0; the rate chooses inc.
int attack_ticks(int inc_even, int inc_odd) {
    int a = 1023, ticks = 0;
    while (a > 0) {
        int inc = ticks % 2 ? inc_odd : inc_even;
        a += (~a * inc) >> 4;
        if (a < 0) a = 0;
        ticks++;
    }
    return ticks;
}

TEST(Opn2Envelope, AttackReachesFullLevelInTheRatesTime) {
    // Key code 18 with key scale 0 adds 2 to the rate 2 x AR.
    struct Case {
        int ar, inc_a, inc_b;
    } cases[] = {{23, 1, 1}, {25, 2, 2}, {27, 4, 4}, {29, 8, 8}, {21, 0, 1}};
    for (const Case& c : cases) {
        Fm fm;
        fm.setup(0, 7, 0b1000);
        fm.op(0, 3, 0x50, static_cast<uint8_t>(c.ar));
        fm.key(0, 0xF);
        int samples = 0;
        while (fm.chip.engine().op(0, 3).att > 0 && samples < 100000) {
            fm.sample();
            samples++;
        }
        int want = 3 * (c.inc_a == 0 ? 2 * attack_ticks(1, 1) : attack_ticks(c.inc_a, c.inc_b));
        EXPECT_NEAR(samples, want, 6) << "AR " << c.ar;
    }
    // AR 31 is immediate: full level on the first sample after the key-on.
    Fm fm;
    fm.setup(0, 7, 0b1000);
    fm.key(0, 0xF);
    EXPECT_EQ(fm.chip.engine().op(0, 3).att, 0);
}

// Release: attenuation grows by the rate's average step per tick; 48 dB is
// 512 units.
TEST(Opn2Envelope, KeyOffDecaysByTheReleaseRate) {
    struct Case {
        int rr, ks;
        double want;  // samples from key-off to 48 dB down
    } cases[] = {
        {5, 0, 512 * 64 * 3},  // rate 24: 0.5 per 32 ticks
        {10, 0, 512 * 2 * 3},  // rate 44: 0.5 per tick
        {5, 3, 512 * 4 * 3},   // key scale 3 adds 18: rate 40, 0.5 per 2 ticks
        {12, 0, 256 * 3},      // rate 52: 2 per tick
    };
    for (const Case& c : cases) {
        Fm fm(opn2::Variant::Ym3438);
        fm.setup(0, 7, 0b1000);
        fm.op(0, 3, 0x80, static_cast<uint8_t>(c.rr));
        fm.op(0, 3, 0x50, static_cast<uint8_t>(c.ks << 6 | 31));
        fm.key(0, 0xF);
        fm.left(600);
        fm.key(0, 0);
        int samples = 0;
        while (fm.chip.engine().op(0, 3).att < 512 && samples < 400000) {
            fm.sample();
            samples++;
        }
        EXPECT_NEAR(samples, c.want, c.want * 0.02 + 6) << "RR " << c.rr << " KS " << c.ks;
        while (fm.chip.engine().op(0, 3).att < 0x3FF) fm.sample();
        EXPECT_EQ(fm.sample().left, 0) << "silent at the end of the release";
    }
}

TEST(Opn2Envelope, DecayStopsAtTheSustainLevel) {
    Fm fm;
    fm.setup(0, 7, 0b1000);
    fm.op(0, 3, 0x60, 20);    // decay rate
    fm.op(0, 3, 0x80, 0x5F);  // sustain level 5 = 160 units, release 15
    fm.key(0, 0xF);
    fm.left(60000);
    EXPECT_EQ(fm.chip.engine().op(0, 3).att, 160);
    EXPECT_EQ(fm.chip.engine().op(0, 3).state, opn2::kSustain);
}

// Each algorithm as its graph: which slot modulates which (S1-S4 as 0-3).
// A slot that modulates none is a carrier and sounds on its own.  A slot x
// modulating y shows as a change of the output when x is added to y and
// everything y feeds, all at full level (silent slots give 0 and pass no
// modulation on).
TEST(Opn2Algorithms, CarriersAndModulationPathsOfEachAlgorithm) {
    const std::set<std::pair<int, int>> edges[8] = {
        {{0, 1}, {1, 2}, {2, 3}}, {{0, 2}, {1, 2}, {2, 3}}, {{0, 3}, {1, 2}, {2, 3}}, {{0, 1}, {1, 3}, {2, 3}},
        {{0, 1}, {2, 3}},         {{0, 1}, {0, 2}, {0, 3}}, {{0, 1}},                 {},
    };
    const std::set<int> carriers[8] = {{3}, {3}, {3}, {3}, {1, 3}, {1, 2, 3}, {1, 2, 3}, {0, 1, 2, 3}};
    auto run = [](int alg, unsigned loud) {
        Fm fm(opn2::Variant::Ym3438);
        fm.setup(0, alg, loud);
        fm.key(0, 0xF);
        return fm.left(2000);
    };
    for (int alg = 0; alg < 8; alg++) {
        for (int s = 0; s < 4; s++) {
            bool sounds = fmt_test::peak(run(alg, 1u << s), 0, 2000) > 0;
            EXPECT_EQ(sounds, carriers[alg].count(s) == 1) << "alg " << alg << " S" << s + 1;
        }
        for (int y = 0; y < 4; y++) {
            // y and everything it feeds, directly or not.
            unsigned fed = 1u << y;
            for (int pass = 0; pass < 4; pass++)
                for (auto [a, b] : edges[alg])
                    if (fed >> a & 1) fed |= 1u << b;
            std::vector<double> without = run(alg, fed);
            for (int x = 0; x < 4; x++) {
                if ((fed >> x & 1) || carriers[alg].count(x)) continue;
                bool want = false;
                for (auto [a, b] : edges[alg]) want |= a == x && (fed >> b & 1);
                bool changed = run(alg, fed | 1u << x) != without;
                EXPECT_EQ(changed, want) << "alg " << alg << ": S" << x + 1 << " added to the path of S" << y + 1;
            }
        }
    }
}

TEST(Opn2Algorithms, FeedbackAddsHarmonicsToS1) {
    double f = 1083 * 16 * fmt_test::kSampleRate / 2097152.0;
    for (int fb : {0, 6}) {
        Fm fm(opn2::Variant::Ym3438);
        fm.setup(0, 7, 0b0001);
        fm.chan(0, 0xB0, static_cast<uint8_t>(fb << 3 | 7));
        fm.key(0, 0xF);
        std::vector<double> x = fm.left(8192);
        double ratio = fmt_test::goertzel(x, 2 * f) / fmt_test::goertzel(x, f);
        if (fb == 0) EXPECT_LT(ratio, 1e-4);
        else EXPECT_GT(ratio, 1e-2);
    }
}

// Channel 3 special mode gives S1, S2 and S3 the frequencies of $A9, $AA and
// $A8; S4 keeps the channel's ($A2).
TEST(Opn2Channel3, SpecialModeGivesEachOperatorItsOwnFrequency) {
    const int fnums[4] = {700, 900, 1100, 1300};  // $A9, $AA, $A8, $A2
    const int reg_of_slot[4] = {0xA9, 0xAA, 0xA8, 0xA2};
    for (int mode : {0x00, 0x40}) {
        for (int s = 0; s < 4; s++) {
            Fm fm(opn2::Variant::Ym3438);
            fm.setup(2, 7, 1u << s);
            for (int k = 0; k < 4; k++) {
                int r = reg_of_slot[k];
                fm.reg(0, static_cast<uint8_t>(r + 4), static_cast<uint8_t>(4 << 3 | fnums[k] >> 8));
                fm.reg(0, static_cast<uint8_t>(r), static_cast<uint8_t>(fnums[k] & 0xFF));
            }
            fm.reg(0, 0x27, static_cast<uint8_t>(mode));  // the mode change takes effect at once
            fm.key(2, 0xF);
            std::vector<double> x = fm.left(16384);
            int fnum = mode ? fnums[s] : fnums[3];
            double want = fnum * 16 * fmt_test::kSampleRate / 2097152.0;
            EXPECT_NEAR(fmt_test::peak_frequency(x, 150, 700), want, want * 0.01) << "mode " << mode << " S" << s + 1;
        }
    }
}

// Tremolo: AMS 3 swings the level by 11.8 dB at the LFO's rate; AMS 0 not.
TEST(Opn2Lfo, TremoloSwingsTheLevel) {
    for (int ams : {0, 3}) {
        Fm fm(opn2::Variant::Ym3438);
        fm.setup(0, 7, 0b1000, 1083, 7);
        fm.op(0, 3, 0x60, 0x80);  // tremolo on for S4
        fm.chan(0, 0xB4, static_cast<uint8_t>(0xC0 | ams << 4));
        fm.reg(0, 0x22, 0x08 | 7);  // LFO on, 6 samples a step: 768 a cycle
        fm.key(0, 0xF);
        std::vector<double> x = fm.left(768 * 4);
        double lo = 1e9, hi = 0;
        for (int w = 0; w < 768 * 4; w += 32) {
            double p = fmt_test::peak(x, w, w + 32);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        double db = 20 * std::log10(hi / lo);
        if (ams == 0) EXPECT_LT(db, 0.2);
        else EXPECT_NEAR(db, 11.8, 0.8);
    }
}

// The tremolo triangle starts at its deepest attenuation: with AMS 3 a held
// note is quietest at the start of the LFO period and loudest half a period
// (384 samples at 6 samples a step) later.  With the LFO off the counter
// rests at 0, so the note stays at the deepest attenuation.
TEST(Opn2Lfo, TremoloStartsAtItsDeepestAttenuation) {
    auto levels = [](bool lfo_on) {
        Fm fm(opn2::Variant::Ym3438);
        fm.setup(0, 7, 0b1000, 1083, 7);
        fm.op(0, 3, 0x60, 0x80);            // tremolo on for S4
        fm.chan(0, 0xB4, 0xC0 | 3 << 4);    // AMS 3
        fm.reg(0, 0x22, lfo_on ? 0x08 | 7 : 0);
        fm.key(0, 0xF);
        std::vector<double> x = fm.left(768), peaks;
        for (int w = 0; w < 768; w += 32) peaks.push_back(fmt_test::peak(x, w, w + 32));
        return peaks;
    };
    std::vector<double> on = levels(true);
    const double lo = *std::min_element(on.begin(), on.end()), hi = *std::max_element(on.begin(), on.end());
    EXPECT_LT(on[0], lo * 1.05);            // samples 0-31: LFO steps 0-5
    EXPECT_GT(on[12], hi * 0.95);           // samples 384-415: steps 64-69
    EXPECT_NEAR(20 * std::log10(on[12] / on[0]), 11, 1.5);
    std::vector<double> off = levels(false);
    for (double p : off) EXPECT_NEAR(p, off[0], off[0] * 0.05);
    EXPECT_NEAR(off[0], on[0], on[0] * 0.1);
}

// Vibrato: PMS 7 moves the phase step by up to 80 cents at the deepest LFO
// step and back down as far; PMS 0 leaves it alone.
TEST(Opn2Lfo, VibratoMovesThePitch) {
    for (int pms : {0, 7, 4}) {
        Fm fm(opn2::Variant::Ym3438);
        fm.setup(0, 7, 0b1000, 1800, 4);
        fm.chan(0, 0xB4, static_cast<uint8_t>(0xC0 | pms));
        fm.reg(0, 0x22, 0x08 | 7);  // 768 samples a cycle
        fm.key(0, 0xF);
        fm.sample();
        double lo = 1e9, hi = 0, base = fm.chip.engine().op(0, 3).inc;
        uint32_t prev = fm.chip.engine().op(0, 3).phase;
        for (int i = 0; i < 1600; i++) {
            fm.sample();
            uint32_t ph = fm.chip.engine().op(0, 3).phase;
            double step = (ph - prev) & 0xFFFFF;
            prev = ph;
            lo = std::min(lo, step);
            hi = std::max(hi, step);
        }
        double up = 1200 * std::log2(hi / base), down = 1200 * std::log2(base / lo);
        double want = pms == 7 ? 80 : pms == 4 ? 14 : 0;
        EXPECT_NEAR(up, want, want * 0.1 + 0.5) << "PMS " << pms;
        EXPECT_NEAR(down, want, want * 0.1 + 0.5) << "PMS " << pms;
    }
}

// SSG-EG shapes, judged by the level late in the note, window by window (a
// window is about one period of the tone): saw shapes jump back to their
// start, triangles turn without a jump, the held shapes stay loud or silent.
TEST(Opn2Envelope, SsgEgShapes) {
    enum Shape { Saw, Triangle, HeldLoud, HeldSilent };
    struct Case {
        int ssg;
        Shape shape;
    } cases[] = {{0x08, Saw},      {0x09, HeldSilent}, {0x0A, Triangle}, {0x0B, HeldLoud},
                 {0x0C, Saw},      {0x0D, HeldLoud},   {0x0E, Triangle}, {0x0F, HeldSilent}};
    for (const Case& c : cases) {
        Fm fm(opn2::Variant::Ym3438);
        fm.setup(0, 7, 0b1000, 1083, 6);
        fm.op(0, 3, 0x60, 24);  // decay rate: a slope of a few hundred samples
        fm.op(0, 3, 0x80, 0xFF);
        fm.op(0, 3, 0x90, static_cast<uint8_t>(c.ssg));
        fm.key(0, 0xF);
        std::vector<double> x = fm.left(60000);
        std::vector<double> level;
        for (size_t w = 40000; w + 31 <= 60000; w += 31) level.push_back(fmt_test::peak(x, w, w + 31));
        double lo = 1e9, hi = 0, jump = 0;
        for (size_t i = 0; i < level.size(); i++) {
            lo = std::min(lo, level[i]);
            hi = std::max(hi, level[i]);
            if (i) jump = std::max(jump, std::fabs(level[i] - level[i - 1]));
        }
        Shape got = hi - lo < 500 ? (hi > 4000 ? HeldLoud : HeldSilent) : (jump > 0.6 * (hi - lo) ? Saw : Triangle);
        EXPECT_EQ(got, c.shape) << "SSG " << c.ssg << " levels " << lo << ".." << hi << " jump " << jump;
    }
}

// Once the first cycle of a held SSG-EG shape ends, its envelope parks: $09
// and $0F at full attenuation, so the output is exactly 0; $0B and $0D at
// full level.  For 0.5 s nothing moves.  $08 keeps starting again.
TEST(Opn2Envelope, SsgEgHoldParksAndRepeatRestarts) {
    const int half_second = static_cast<int>(fmt_test::kSampleRate / 2);
    struct Case {
        int ssg;
        int parked;   // the envelope output while held; -1: not held
    } cases[] = {{0x09, 0x3FF}, {0x0F, 0x3FF}, {0x0B, 0}, {0x0D, 0}, {0x08, -1}};
    for (const Case& c : cases) {
        Fm fm(opn2::Variant::Ym3438);
        fm.setup(0, 7, 0b1000, 1083, 6);
        fm.op(0, 3, 0x60, 24);  // decay rate: a cycle of about 200 samples
        fm.op(0, 3, 0x80, 0xFF);
        fm.op(0, 3, 0x90, static_cast<uint8_t>(c.ssg));
        fm.key(0, 0xF);
        EXPECT_GT(fmt_test::peak(fm.left(2000), 0, 2000), 4000) << "SSG " << c.ssg << ": first cycle";
        int restarts = 0, nonzero = 0;
        unsigned prev = fm.chip.engine().op(0, 3).eg_out, moved = 0;
        for (int i = 0; i < half_second; i++) {
            if (fm.sample().left != 0) ++nonzero;
            unsigned eg = fm.chip.engine().op(0, 3).eg_out;
            if (eg != prev) ++moved;
            if (eg + 0x100 < prev) ++restarts;
            prev = eg;
        }
        if (c.parked >= 0) {
            EXPECT_EQ(prev, unsigned(c.parked)) << "SSG " << c.ssg;
            EXPECT_EQ(moved, 0u) << "SSG " << c.ssg;
            if (c.parked == 0x3FF) {
                EXPECT_EQ(nonzero, 0) << "SSG " << c.ssg;
            }
        } else {
            EXPECT_GT(restarts, 50) << "SSG " << c.ssg;
        }
    }
}

// DAC mode: channel 6 plays the 8-bit value written to $2A (plus the test
// register's ninth bit), on the sides its stereo bits choose.
TEST(Opn2Dac, Channel6PlaysTheWrittenSample) {
    struct Case {
        uint8_t value, low_bit;
        int want;  // the 9-bit value
    } cases[] = {{0x80, 0, 0}, {0xC0, 0, 128}, {0x00, 0, -256}, {0xFF, 0, 254}, {0x40, 1, -127}};
    for (const Case& c : cases) {
        Fm fm(opn2::Variant::Ym3438);
        fm.reg(0, 0x2B, 0x80);
        fm.reg(0, 0x2C, static_cast<uint8_t>(c.low_bit << 3));
        fm.chan(5, 0xB4, 0x80);  // left only
        fm.reg(0, 0x2A, c.value);
        opn2::Output o = fm.sample();
        EXPECT_EQ(o.left, c.want * 32) << "value " << int(c.value);
        EXPECT_EQ(o.right, 0);
    }
    // DAC off: channel 6 is an FM channel again (silent here).
    Fm fm(opn2::Variant::Ym3438);
    fm.reg(0, 0x2A, 0xC0);
    EXPECT_EQ(fm.sample().left, 0);
}

// The two variants run the same synthesis; the YM2612 moves every channel's
// value 4 steps away from the middle (0 counts as positive).  With one
// channel playing and five silent ones, the YM2612 is 5 x 4 + 4 steps above
// the YM3438 where the tone is at or above 0, and 5 x 4 - 4 where below.
TEST(Opn2Dac, Ym3438DiffersFromYm2612OnlyByTheLadder) {
    Fm a(opn2::Variant::Ym2612), b(opn2::Variant::Ym3438);
    for (Fm* fm : {&a, &b}) {
        fm->setup(0, 4, 0b1111, 900, 4, 2);
        fm->op(0, 3, 0x60, 6);
        fm->op(0, 3, 0x80, 0xF6);
        fm->reg(0, 0x22, 0x0B);
        fm->chan(0, 0xB4, 0xC7);
        fm->key(0, 0xF);
    }
    int below = 0;
    for (int i = 0; i < 20000; i++) {
        if (i == 12000) {
            a.key(0, 0);
            b.key(0, 0);
        }
        opn2::Output x = a.sample(), y = b.sample();
        int32_t want = (y.left >= 0 ? 24 : 16) * 32;
        ASSERT_EQ(x.left - y.left, want) << "sample " << i;
        ASSERT_EQ(x.right - y.right, want) << "sample " << i;
        below += y.left < 0;
    }
    EXPECT_GT(below, 1000);
}

// A busy chip state: four channels in several algorithms, LFO, SSG-EG,
// channel 3 special mode and the DAC.
void busy_program(Fm& fm) {
    fm.reg(0, 0x22, 0x0D);
    fm.setup(0, 0, 0b1111, 700, 4, 3);
    fm.chan(0, 0xB0, 0x38);
    fm.chan(0, 0xB4, 0xF7);
    fm.op(0, 0, 0x60, 0x8A);
    fm.setup(1, 5, 0b1011, 1300, 3, 1);
    fm.op(1, 2, 0x90, 0x0A);
    fm.op(1, 2, 0x60, 20);
    fm.setup(2, 7, 0b0111, 500, 5, 2);
    fm.reg(0, 0x27, 0x40);
    fm.reg(0, 0xAD, 0x22);
    fm.reg(0, 0xA9, 0x10);
    fm.setup(4, 2, 0b1111, 1900, 2, 0);
    fm.op(4, 3, 0x30, 0x75);
    fm.reg(0, 0x2B, 0x80);
    fm.reg(0, 0x2A, 0x9C);
    for (int ch : {0, 1, 2, 4}) fm.key(ch, 0xF);
}

TEST(Opn2State, RestoreContinuesBitIdentically) {
    Fm fm;
    busy_program(fm);
    fm.left(3001);
    fm.reg(0, 0x22, 0x0F);  // 31 samples into a 45-sample LFO step, now a 6-sample rate
    std::vector<uint8_t> saved;
    fm.chip.save_state(saved);
    EXPECT_EQ(saved.size(), opn2::Ym2612::state_size());
    std::vector<opn2::Output> first;
    for (int i = 0; i < 9000; i++) {
        if (i == 4000) fm.key(0, 0);
        first.push_back(fm.sample());
    }
    Fm other;
    ASSERT_TRUE(other.chip.restore_state(saved.data(), saved.size()));
    for (int i = 0; i < 9000; i++) {
        if (i == 4000) other.key(0, 0);
        opn2::Output o = other.sample();
        ASSERT_EQ(o.left, first[i].left) << "sample " << i;
        ASSERT_EQ(o.right, first[i].right) << "sample " << i;
    }
}

// A chip that restores a stream takes every operator's pitch from the
// stream, also where it was itself playing the same frequencies with
// another detune and multiple.
TEST(Opn2State, RestoreTakesThePitchOfTheStream) {
    Fm saved_from, restored;
    for (Fm* fm : {&saved_from, &restored}) {
        const bool other = fm == &restored;
        for (int ch : {0, 3}) {
            fm->setup(ch, 7, 0b1111, 1083, 4, other ? 3 : 1);
            if (other) fm->op(ch, 2, 0x30, 0x53);  // detune 5 as well
            fm->key(ch, 0xF);
        }
        fm->left(50);
    }
    std::vector<uint8_t> saved;
    saved_from.chip.save_state(saved);
    ASSERT_TRUE(restored.chip.restore_state(saved.data(), saved.size()));
    for (int i = 0; i < 3000; i++) {
        const opn2::Output a = saved_from.sample(), b = restored.sample();
        ASSERT_EQ(a.left, b.left) << "sample " << i;
        ASSERT_EQ(a.right, b.right) << "sample " << i;
    }
}

// Once every operator has released to the floor the chip rests: it makes
// its (DC or DAC) sample in stretches up to the next LFO step.  Stretch by
// stretch it must agree, sample for sample and in every saved value, with
// the engine stepped sample by sample: with and without the LFO (vibrato
// and tremolo set, so increments and levels move at LFO steps), the DAC
// on, across the envelope counter's wrap, and on into the next key-on.
TEST(Opn2Rest, RestingChipMovesOnAsItsEngineStepByStep) {
    std::vector<uint8_t> rested, stepped;
    for (int lfo : {0x00, 0x0F, 0x09}) {
        Fm fm(opn2::Variant::Ym3438);  // no ladder: the channels' sum as it stands
        busy_program(fm);
        fm.reg(0, 0x22, static_cast<uint8_t>(lfo));
        fm.left(500);
        for (int ch : {0, 1, 2, 4}) fm.key(ch, 0);
        int waited = 0;
        while (!fm.chip.engine().resting() && waited < 20000) {
            fm.sample();
            ++waited;
        }
        ASSERT_TRUE(fm.chip.engine().resting()) << "lfo " << lfo;
        opn2::Engine engine = fm.chip.engine();
        uint32_t seed = 7;
        opn2::Output out[700];
        for (int done = 0; done < 15000;) {
            seed = seed * 1103515245u + 12345u;
            const int n = int((seed >> 16) % 700) + 1;
            fm.chip.generate(out, size_t(n));
            for (int i = 0; i < n; i++, done++) {
                int16_t v[opn2::Engine::kChannels];
                engine.step(v);
                int32_t left = 0, right = 0;
                for (int c = 0; c < opn2::Engine::kChannels; c++) {
                    left += engine.channel(c).pan_left ? v[c] : 0;
                    right += engine.channel(c).pan_right ? v[c] : 0;
                }
                ASSERT_EQ(out[i].left, left * 32) << "lfo " << lfo << " sample " << done;
                ASSERT_EQ(out[i].right, right * 32) << "lfo " << lfo << " sample " << done;
            }
        }
        rested.clear();
        stepped.clear();
        opn2::SavedState a(rested), b(stepped);
        opn2::Engine rested_engine = fm.chip.engine();
        rested_engine.save_restore(a);
        engine.save_restore(b);
        EXPECT_EQ(rested, stepped) << "lfo " << lfo;
        // A key-on wakes it.
        fm.key(1, 0xF);
        EXPECT_FALSE(fm.chip.engine().resting());
        EXPECT_NE(fm.sample().left, out[0].left);
    }
}

TEST(Opn2State, RefusedStreamLeavesTheChipUnchanged) {
    Fm source;
    busy_program(source);
    source.left(500);
    std::vector<uint8_t> good;
    source.chip.save_state(good);

    auto patched = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    const size_t ops = opn2::Ym2612::state_size() - 24 * 9;  // first operator record
    std::vector<std::vector<uint8_t>> bad = {
        patched(0, 'X'),                                    // magic
        patched(4, 2),                                      // version
        patched(ops + 5, 0x04),                             // attenuation above $3FF
        patched(ops + 6, 4),                                // envelope state
        patched(ops + 7, 2),                                // key flag
        std::vector<uint8_t>(good.begin(), good.end() - 1), // short
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    bad.push_back(longer);

    for (size_t k = 0; k < bad.size(); k++) {
        Fm fm;
        busy_program(fm);
        fm.left(100);
        std::vector<uint8_t> before;
        fm.chip.save_state(before);
        EXPECT_FALSE(fm.chip.restore_state(bad[k].data(), bad[k].size())) << "case " << k;
        std::vector<uint8_t> after;
        fm.chip.save_state(after);
        EXPECT_EQ(before, after) << "case " << k;
    }
}

}  // namespace
