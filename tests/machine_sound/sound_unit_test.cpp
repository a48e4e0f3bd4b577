// The sound-chip unit: FM and PSG clocking and buffers, the FM output's
// scaling and low-pass, the PSG's port protocol and synthesis, the two blobs
// and the chip-kind switch.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "machine/fm/opn2.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"
#include "machine/sound/sound_chip_unit.h"

namespace {

std::unique_ptr<SoundChipUnit> make_unit() { return std::make_unique<SoundChipUnit>(); }

void fm_reg(SoundChipUnit& u, int part, uint8_t reg, uint8_t value) {
    sound_unit_fm_write(u, static_cast<uint8_t>(part * 2), reg);
    sound_unit_fm_write(u, static_cast<uint8_t>(part * 2 + 1), value);
}

// Channel 1 plays a plain tone on S4; channel 6 plays the DAC.
void tone(SoundChipUnit& u) {
    fm_reg(u, 0, 0xB0, 7);
    for (int off : {0, 4, 8, 12}) {
        fm_reg(u, 0, static_cast<uint8_t>(0x30 + off), 1);
        fm_reg(u, 0, static_cast<uint8_t>(0x40 + off), off == 12 ? 0 : 127);
        fm_reg(u, 0, static_cast<uint8_t>(0x50 + off), 31);
        fm_reg(u, 0, static_cast<uint8_t>(0x80 + off), 0x0F);
    }
    fm_reg(u, 0, 0xA4, 0x22);
    fm_reg(u, 0, 0xA0, 0x69);
    fm_reg(u, 0, 0x28, 0xF0);
    fm_reg(u, 0, 0x2B, 0x80);
    fm_reg(u, 0, 0x2A, 0xA0);
}

std::vector<uint8_t> fm_blob(SoundChipUnit& u) {
    std::vector<uint8_t> b(sound_unit_fm_save(u, nullptr, 0));
    EXPECT_EQ(sound_unit_fm_save(u, b.data(), b.size()), b.size());
    return b;
}

std::vector<uint8_t> psg_blob(SoundChipUnit& u) {
    std::vector<uint8_t> b(sound_unit_psg_save(u, nullptr, 0));
    EXPECT_EQ(sound_unit_psg_save(u, b.data(), b.size()), b.size());
    return b;
}

TEST(SoundUnitFm, OneFramePer1008ClocksWithTheRemainderCarried) {
    auto u = make_unit();
    sound_unit_fm_clock(*u, 1007);
    EXPECT_EQ(sound_unit_fm_avail(*u), 0u);
    sound_unit_fm_clock(*u, 1);
    EXPECT_EQ(sound_unit_fm_avail(*u), 1u);
    EXPECT_EQ(u->fm_remainder, 0u);

    // An audio frame of 895,780 clocks: 888 frames and 676 clocks carried,
    // then 889 frames with 344 carried.
    auto v = make_unit();
    int16_t out[8192 * 2];
    sound_unit_fm_clock(*v, 895780);
    EXPECT_EQ(sound_unit_fm_read(*v, out, 8192), 888u);
    EXPECT_EQ(v->fm_remainder, 676u);
    sound_unit_fm_clock(*v, 895780);
    EXPECT_EQ(sound_unit_fm_read(*v, out, 8192), 889u);
    EXPECT_EQ(v->fm_remainder, 344u);
}

// A resting chip (nothing keyed: only the DAC or silence) is advanced over a
// whole clocking at once.  Its samples must still be the low-pass of its
// output sample by sample, from a filter far from its resting value, through
// a DAC change and a key-on that wakes the chip, as a chip of its own
// clocked sample by sample and filtered here gives them.
TEST(SoundUnitFm, RestingChipFiltersLikeEverySample) {
    auto u = make_unit();
    opn2::Interface iface;
    opn2::Ym2612 ref(iface);
    auto both = [&](int part, uint8_t reg, uint8_t value) {
        fm_reg(*u, part, reg, value);
        ref.write(uint32_t(part * 2), reg);
        ref.write(uint32_t(part * 2 + 1), value);
    };
    int32_t x1[2] = {}, y1[2] = {};
    std::vector<int16_t> got(8192 * 2);
    auto check = [&](uint64_t frames, const char* what) {
        sound_unit_fm_clock(*u, uint32_t(frames * 1008));
        ASSERT_EQ(sound_unit_fm_read(*u, got.data(), 8192), frames) << what;
        for (uint64_t i = 0; i < frames; i++) {
            opn2::Output o;
            ref.generate(&o);
            ASSERT_EQ(got[2 * i], fm_lowpass(fm_scale(o.left), x1[0], y1[0])) << what << " frame " << i;
            ASSERT_EQ(got[2 * i + 1], fm_lowpass(fm_scale(o.right), x1[1], y1[1])) << what << " frame " << i;
        }
    };
    both(0, 0x22, 0x0B);  // the LFO runs while the chip rests
    both(0, 0x2B, 0x80);
    both(0, 0x2A, 0xFF);
    check(700, "DAC high");
    both(0, 0x2A, 0x00);
    check(700, "DAC low");
    both(1, 0xB6, 0x40);  // channel 6 on the right alone
    check(300, "DAC right");
    both(0, 0x2B, 0x00);
    check(500, "DAC off");
    for (int off : {0, 4, 8, 12}) {
        both(0, uint8_t(0x40 + off), 0);
        both(0, uint8_t(0x50 + off), 31);
    }
    both(0, 0xA4, 0x22);
    both(0, 0xA0, 0x69);
    both(0, 0x28, 0xF0);
    check(400, "keyed");
}

TEST(SoundUnitFm, FullBufferConsumesClocksWithoutAdvancingTheChip) {
    auto a = make_unit(), b = make_unit();
    for (auto* u : {a.get(), b.get()}) {
        tone(*u);
        sound_unit_fm_clock(*u, 8192 * 1008);
    }
    ASSERT_EQ(sound_unit_fm_avail(*a), 8192u);
    // a gets five frames' clocks more while full: nothing is made, the chip
    // stays where b's is, and the loss is counted.
    sound_unit_fm_clock(*a, 5 * 1008 + 10);
    EXPECT_EQ(sound_unit_fm_avail(*a), 8192u);
    EXPECT_EQ(a->fm_frames_dropped, 5u);
    EXPECT_EQ(a->fm_remainder, 10u);

    std::vector<int16_t> sink(8192 * 2);
    EXPECT_EQ(sound_unit_fm_read(*a, sink.data(), 5000), 5000u);
    EXPECT_EQ(sound_unit_fm_read(*a, sink.data(), 8192), 3192u);
    EXPECT_EQ(a->fm_count, 0u);
    EXPECT_EQ(a->fm_read_index, 0u);
    EXPECT_EQ(sound_unit_fm_read(*a, sink.data(), 8192), 0u);
    EXPECT_EQ(sound_unit_fm_read(*a, nullptr, 8192), 0u);

    sound_unit_fm_read(*b, sink.data(), 8192);
    sound_unit_fm_clock(*a, 1008 - 10);
    sound_unit_fm_clock(*b, 1008);
    int16_t fa[2], fb[2];
    ASSERT_EQ(sound_unit_fm_read(*a, fa, 1), 1u);
    ASSERT_EQ(sound_unit_fm_read(*b, fb, 1), 1u);
    EXPECT_EQ(std::memcmp(fa, fb, sizeof fa), 0);
}

TEST(SoundUnitFm, ScaleRoundsTowardZeroAndLowPassClamps) {
    struct Case {
        int32_t in, out;
    } scale[] = {{-1, 0}, {1, 0}, {256, 195}, {-256, -195}, {255, 194}, {-49152, -37440}};
    for (auto c : scale) EXPECT_EQ(fm_scale(c.in), c.out) << c.in;

    int32_t x1 = 0, y1 = 0;
    EXPECT_EQ(fm_lowpass(1000, x1, y1), 144);  // (1000 + 0) x 9,484 / 65,536
    EXPECT_EQ(x1, 1000);
    for (int i = 0; i < 200; i++) fm_lowpass(1000, x1, y1);
    EXPECT_NEAR(y1, 1000, 4);  // unity gain at DC, less the truncation
    x1 = 40000;
    y1 = 32000;
    EXPECT_EQ(fm_lowpass(40000, x1, y1), 32767);
    EXPECT_EQ(x1, 40000);  // the unclamped input is kept
    EXPECT_EQ(y1, 32767);
}

TEST(SoundUnitFm, BlobRestoresBufferFiltersAndChip) {
    auto a = make_unit();
    tone(*a);
    sound_unit_fm_clock(*a, 300 * 1008 + 77);
    std::vector<int16_t> sink(200 * 2);
    sound_unit_fm_read(*a, sink.data(), 200);
    std::vector<uint8_t> blob = fm_blob(*a);
    EXPECT_EQ(blob.size(), 28 + opn2::Ym2612::state_size() + 4 * 100);

    auto b = make_unit();
    ASSERT_EQ(sound_unit_fm_load(*b, blob.data(), blob.size()), 1);
    EXPECT_EQ(sound_unit_fm_avail(*b), 100u);
    EXPECT_EQ(b->fm_remainder, 77u);
    for (auto* u : {a.get(), b.get()}) sound_unit_fm_clock(*u, 500 * 1008);
    std::vector<int16_t> fa(600 * 2), fb(600 * 2);
    ASSERT_EQ(sound_unit_fm_read(*a, fa.data(), 600), 600u);
    ASSERT_EQ(sound_unit_fm_read(*b, fb.data(), 600), 600u);
    EXPECT_EQ(fa, fb);
}

TEST(SoundUnitFm, RefusedBlobsLeaveTheUnitAsItWas) {
    auto src = make_unit();
    tone(*src);
    sound_unit_fm_clock(*src, 40 * 1008);
    std::vector<uint8_t> good = fm_blob(*src);
    const size_t L = opn2::Ym2612::state_size();

    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));  // one byte short
    bad.push_back(good);
    bad.back().push_back(0);                                             // one byte long
    bad.push_back(good);
    put32(bad.back(), 0, 1048577);                                       // L above 1 MiB
    std::vector<uint8_t> many(28 + L + 4 * 8193, 0);                     // n above 8,192
    std::memcpy(many.data(), good.data(), 4 + L);
    put32(many, 4 + L + 20, 8193);
    bad.push_back(many);
    bad.push_back(good);
    bad.back()[4] = 'X';                                                 // chip state refused
    bad.push_back(good);
    put32(bad.back(), 4 + L, 1008);                                      // remainder out of range
    bad.push_back(std::vector<uint8_t>(3, 0));                           // shorter than L itself

    for (size_t k = 0; k < bad.size(); k++) {
        auto u = make_unit();
        tone(*u);
        sound_unit_fm_clock(*u, 12 * 1008 + 5);
        std::vector<uint8_t> before = fm_blob(*u);
        EXPECT_EQ(sound_unit_fm_load(*u, bad[k].data(), bad[k].size()), 0) << "case " << k;
        EXPECT_EQ(fm_blob(*u), before) << "case " << k;
    }
    auto u = make_unit();
    EXPECT_EQ(sound_unit_fm_load(*u, nullptr, good.size()), 0);
}

TEST(SoundUnitFm, SwitchingTheChipKindRemakesTheChip) {
    auto u = make_unit();
    sound_unit_fm_set_ym3438(*u, 1);  // before first use: only the choice
    EXPECT_EQ(u->fm, nullptr);
    sound_unit_fm_reset(*u);
    EXPECT_EQ(u->fm->variant(), opn2::Variant::Ym3438);

    tone(*u);
    sound_unit_fm_clock(*u, 10 * 1008 + 3);
    sound_unit_fm_set_ym3438(*u, 1);  // the same kind: nothing changes
    EXPECT_EQ(sound_unit_fm_avail(*u), 10u);

    sound_unit_fm_set_ym3438(*u, 0);
    EXPECT_EQ(u->fm->variant(), opn2::Variant::Ym2612);
    EXPECT_EQ(sound_unit_fm_avail(*u), 0u);
    EXPECT_EQ(u->fm_remainder, 0u);
    EXPECT_EQ(u->fm->engine().op(0, 3).keyed, 0);  // registers are lost too
}

TEST(SoundUnitPsg, PortBytesSetTheRegisters) {
    struct Case {
        std::vector<uint8_t> bytes;
        int period0, period2, atten0, atten3, noise;
    } cases[] = {
        {{0x8E, 0x3F}, 0x3FE, 1, 15, 15, 0},     // latch tone 0 low bits, data high bits
        {{0x8E, 0x3F, 0x83}, 0x3F3, 1, 15, 15, 0},  // a later latch keeps the high bits
        {{0x90}, 1, 1, 0, 15, 0},                // tone 0 loudest
        {{0x90, 0x9F}, 1, 1, 15, 15, 0},         // $9F silences tone 0
        {{0x90, 0x05}, 1, 1, 5, 15, 0},          // a data byte after an attenuation latch
        {{0xC5, 0x12}, 1, 0x125, 15, 15, 0},     // tone 2 period
        {{0xF3}, 1, 1, 15, 3, 0},                // noise attenuation
        {{0xE4}, 1, 1, 15, 15, 4},               // white noise at rate 0
        {{0xE0, 0x07}, 1, 1, 15, 15, 7},         // data byte to the noise control
    };
    for (const Case& c : cases) {
        auto u = make_unit();
        for (uint8_t b : c.bytes) sound_unit_psg_write(*u, b);
        EXPECT_EQ(u->psg.period[0], c.period0);
        EXPECT_EQ(u->psg.period[2], c.period2);
        EXPECT_EQ(u->psg.atten[0], c.atten0);
        EXPECT_EQ(u->psg.atten[3], c.atten3);
        EXPECT_EQ(u->psg.noise_control, c.noise);
    }
    // A noise control write restarts the shift register.
    auto u = make_unit();
    sound_unit_psg_write(*u, 0xE4);
    sound_unit_psg_clock(*u, 240 * 500);
    EXPECT_NE(u->psg.noise_shift, 0x8000);
    sound_unit_psg_write(*u, 0xE4);
    EXPECT_EQ(u->psg.noise_shift, 0x8000);
}

// A tone of period N holds each half-wave for N samples; periods 0 and 1 are
// the same, a flip every sample.
TEST(SoundUnitPsg, TonePeriods) {
    auto run = [](int period) {
        auto u = make_unit();
        sound_unit_psg_write(*u, 0x90);
        sound_unit_psg_write(*u, static_cast<uint8_t>(0x80 | (period & 15)));
        sound_unit_psg_write(*u, static_cast<uint8_t>(period >> 4));
        std::vector<int> flips;
        for (int i = 0; i < 64; i++) {
            psg_sample(*u);
            flips.push_back(u->psg.flipflop[0]);
        }
        return flips;
    };
    EXPECT_EQ(run(0), run(1));
    std::vector<int> f5 = run(5);
    int changes = 0;
    for (size_t i = 1; i < f5.size(); i++) changes += f5[i] != f5[i - 1];
    EXPECT_EQ(changes, 12);  // 64 samples / 5
    std::vector<int> f1 = run(1);
    for (size_t i = 1; i < f1.size(); i++) EXPECT_NE(f1[i], f1[i - 1]);
}

TEST(SoundUnitPsg, NoiseModesAndRates) {
    // Periodic noise at rate 0: a shift every 32 samples, the single set bit
    // coming out once every 16 shifts.
    auto u = make_unit();
    sound_unit_psg_write(*u, 0xE0);
    int ones = 0;
    for (int i = 0; i < 512 * 4; i++) {
        psg_sample(*u);
        ones += u->psg.noise_out;
    }
    EXPECT_EQ(ones, 4 * 32);

    // White noise: bit 15 takes bit 0 XOR bit 3.
    auto w = make_unit();
    sound_unit_psg_write(*w, 0xE4);
    uint16_t lfsr = 0x8000;
    for (int shift = 0; shift < 200; shift++) {
        lfsr = static_cast<uint16_t>(lfsr >> 1 | ((lfsr ^ lfsr >> 3) & 1) << 15);
        for (int i = 0; i < 32; i++) psg_sample(*w);
        ASSERT_EQ(w->psg.noise_shift, lfsr) << "shift " << shift;
    }

    // Rate 3 follows tone 2's period: period 10 shifts every 20 samples.
    auto r = make_unit();
    sound_unit_psg_write(*r, 0xCA);
    sound_unit_psg_write(*r, 0x00);
    sound_unit_psg_write(*r, 0xE3);
    int shifts = 0;
    uint16_t last = r->psg.noise_shift;
    for (int i = 0; i < 400; i++) {
        psg_sample(*r);
        shifts += r->psg.noise_shift != last;
        last = r->psg.noise_shift;
    }
    EXPECT_EQ(shifts, 20);
}

TEST(SoundUnitPsg, SamplesPerAudioFrameAndFullBuffer) {
    auto u = make_unit();
    sound_unit_psg_clock(*u, 240 * 3732);
    EXPECT_EQ(sound_unit_psg_avail(*u), 3732u);
    EXPECT_EQ(u->psg_remainder, 0u);
    std::vector<int16_t> sink(16384);
    sound_unit_psg_read(*u, sink.data(), 16384);

    sound_unit_psg_clock(*u, 895780);
    EXPECT_EQ(sound_unit_psg_avail(*u), 3732u);
    EXPECT_EQ(u->psg_remainder, 100u);
    sound_unit_psg_clear_phase(*u);
    EXPECT_EQ(u->psg_remainder, 0u);

    sound_unit_psg_clock(*u, 240 * 5000);
    EXPECT_EQ(sound_unit_psg_avail(*u), 8192u);
    EXPECT_EQ(u->psg_samples_dropped, 3732u + 5000u - 8192u);
    EXPECT_EQ(sound_unit_psg_read(*u, sink.data(), 16384), 8192u);
    EXPECT_EQ(u->psg_count, 0u);
}

// The PSG as its description steps it, one sample at a time, every voice
// worked out whether it is heard or not.
struct ReferencePsg {
    PsgRegisters r;
    int16_t step(const int16_t* volume) {
        int32_t x = 0;
        for (int i = 0; i < 3; i++) {
            if (--r.counter[i] < 1) {
                r.counter[i] = r.period[i] ? r.period[i] : 1;
                r.flipflop[i] ^= 1;
            }
            x += r.flipflop[i] ? volume[r.atten[i]] : -volume[r.atten[i]];
        }
        if (--r.noise_counter < 1) {
            const int rate = r.noise_control & 3;
            r.noise_counter = rate == 3 ? (r.period[2] ? r.period[2] : 1) : 16 << rate;
            r.noise_toggle ^= 1;
            if (r.noise_toggle) {
                const unsigned bit = (r.noise_control & 4) ? (r.noise_shift ^ r.noise_shift >> 3) & 1 : r.noise_shift & 1;
                r.noise_shift = static_cast<uint16_t>(r.noise_shift >> 1 | bit << 15);
                r.noise_out = r.noise_shift & 1;
            }
        }
        x += r.noise_out ? volume[r.atten[3]] : -volume[r.atten[3]];
        const int64_t y = (int64_t{r.filter_y1} * 60504 + (int64_t{x} + r.filter_x1) * 2517) / 65536;
        r.filter_x1 = x;
        r.filter_y1 = static_cast<int16_t>(y > 32767 ? 32767 : y < -32768 ? -32768 : y);
        return static_cast<int16_t>(r.filter_y1);
    }
};

// Voices at attenuation 15 are moved on a run at a time and a settled
// filter holds its output: long silent stretches, tones that start and
// stop, both noise kinds at every rate and short periods all give the
// samples and the registers of the sample-by-sample PSG.
TEST(SoundUnitPsg, QuietVoicesAndSettledOutputStepLikeEverySample) {
    auto u = make_unit();
    sound_unit_psg_reset(*u);
    ReferencePsg ref{u->psg};
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    std::vector<int16_t> got(8192);
    for (int round = 0; round < 400; round++) {
        for (int w = int(next() % 5); w > 0; w--) {
            uint8_t byte;
            switch (next() % 5) {
                case 0: byte = uint8_t(0x90 | (next() % 4) << 5 | (next() % 3 ? 15 : next() % 16)); break;
                case 1: byte = uint8_t(0x80 | (next() % 3) << 5 | (next() % 16)); break;
                case 2: byte = uint8_t(next() % 4 ? next() % 4 : next() % 64); break;  // short periods mostly
                case 3: byte = uint8_t(0xE0 | (next() % 8)); break;
                default: byte = uint8_t(next()); break;
            }
            sound_unit_psg_write(*u, byte);
            // The reference takes the registers the port wrote.
            const PsgRegisters written = u->psg;
            std::memcpy(ref.r.period, written.period, sizeof written.period);
            std::memcpy(ref.r.atten, written.atten, sizeof written.atten);
            ref.r.noise_control = written.noise_control;
            ref.r.noise_shift = written.noise_shift;
            ref.r.latch = written.latch;
        }
        const uint32_t samples = next() % 3 ? next() % 4000 : next() % 20;
        sound_unit_psg_clock(*u, samples * 240);
        ASSERT_EQ(sound_unit_psg_read(*u, got.data(), got.size()), samples);
        for (uint32_t i = 0; i < samples; i++)
            ASSERT_EQ(got[i], ref.step(u->psg_volume)) << "round " << round << " sample " << i;
        ASSERT_EQ(std::memcmp(&u->psg, &ref.r, sizeof ref.r), 0) << "round " << round;
    }
}

TEST(SoundUnitPsg, BlobLayout) {
    auto u = make_unit();
    for (uint8_t b : {0xAE, 0x3F, 0xF3, 0xE5, 0xD0}) sound_unit_psg_write(*u, b);
    sound_unit_psg_clock(*u, 240 * 7 + 33);
    std::vector<uint8_t> b = psg_blob(*u);
    ASSERT_EQ(b.size(), 56u + 2 * 7);
    auto u16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
    auto u32 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
    EXPECT_EQ(u16(2), 0x3FE);      // tone 1 period
    EXPECT_EQ(u16(0), 1);
    EXPECT_EQ(b[6] | b[7], 0);     // reserved
    EXPECT_EQ(b[25], 0);           // tone 2 attenuation
    EXPECT_EQ(b[26], 3);           // noise attenuation
    EXPECT_EQ(b[27], 5);           // noise control
    EXPECT_EQ(b[36], 5);           // latched register: tone 2 attenuation (2 x 2 + 1)
    EXPECT_EQ(u16(32), u->psg.noise_shift);
    EXPECT_EQ(u32(40), uint32_t(u->psg.filter_y1));
    EXPECT_EQ(u32(48), 33u);       // remainder
    EXPECT_EQ(u32(52), 7u);        // samples
    EXPECT_EQ(static_cast<int16_t>(u16(56)), u->psg_buffer[0]);

    auto v = make_unit();
    ASSERT_EQ(sound_unit_psg_load(*v, b.data(), b.size()), 1);
    EXPECT_EQ(psg_blob(*v), b);
}

TEST(SoundUnitPsg, RefusedBlobsLeaveTheUnitAsItWas) {
    auto src = make_unit();
    sound_unit_psg_write(*src, 0x90);
    sound_unit_psg_clock(*src, 240 * 10);
    std::vector<uint8_t> good = psg_blob(*src);

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 55));
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));
    bad.push_back(good);
    bad.back().push_back(0);
    std::vector<uint8_t> many(56 + 2 * 8193, 0);
    std::memcpy(many.data(), good.data(), 52);
    uint32_t n = 8193;
    std::memcpy(&many[52], &n, 4);
    bad.push_back(many);
    bad.push_back(good);
    bad.back()[23] = 16;  // attenuation beyond the table
    bad.push_back(good);
    bad.back()[48] = 240;  // remainder
    // Down-counters the PSG never holds: between samples each lies in
    // 1 ... 1,023, since a counter below 1 is reloaded with its period.
    const int32_t counters[] = {0, -5, INT32_MIN, 1024, INT32_MAX};
    for (int32_t c : counters) {
        bad.push_back(good);
        std::memcpy(&bad.back()[8 + 4 * (bad.size() % 3)], &c, 4);  // a tone counter
        bad.push_back(good);
        std::memcpy(&bad.back()[28], &c, 4);  // the noise counter
    }

    for (size_t k = 0; k < bad.size(); k++) {
        auto u = make_unit();
        sound_unit_psg_write(*u, 0xB4);
        sound_unit_psg_clock(*u, 240 * 3 + 7);
        std::vector<uint8_t> before = psg_blob(*u);
        EXPECT_EQ(sound_unit_psg_load(*u, bad[k].data(), bad[k].size()), 0) << "case " << k;
        EXPECT_EQ(psg_blob(*u), before) << "case " << k;
    }
}

TEST(SoundUnits, EachTableDrivesItsOwnUnit) {
    for (int i = 0; i < 5; i++) sound_unit_psg_reset(sound_unit(i));
    sound_chip_ops[2].psg_write(0x90);
    sound_chip_ops[2].psg_clock(240 * 3);
    EXPECT_EQ(sound_unit(3).psg.atten[0], 0);
    EXPECT_EQ(sound_chip_ops[2].psg_avail(), 3u);
    for (int i : {0, 1, 2, 4}) {
        EXPECT_EQ(sound_unit(i).psg.atten[0], 15) << "unit " << i;
        EXPECT_EQ(sound_unit_psg_avail(sound_unit(i)), 0u) << "unit " << i;
    }
    sound_units_set_ym3438(1);
    for (int i = 0; i < 5; i++) EXPECT_EQ(sound_unit(i).ym3438, 1);
    fm_reset();
    EXPECT_EQ(sound_unit(0).fm->variant(), opn2::Variant::Ym3438);
}

// Losses are counted where they happen and reported together.
TEST(SoundUnits, LossesReachTheStatistics) {
    for (int i = 0; i < 5; i++) sound_unit(i).fm_frames_dropped = sound_unit(i).psg_samples_dropped = 0;
    sound_unit_fm_reset(sound_unit(2));
    sound_unit_psg_reset(sound_unit(4));
    sound_chip_ops[1].fm_clock(1008 * (8192 + 3));
    sound_chip_ops[3].psg_clock(240 * (8192 + 7));
    std::string want = "{\"queue_overflow\": " + std::to_string(audio_queue_overflows()) +
                       ", \"dac_dropped\": " + std::to_string(dac_retimer_m1.dropped) +
                       ", \"fm_dropped\": [0, 0, 3, 0, 0], \"psg_dropped\": [0, 0, 0, 0, 7]}";
    EXPECT_EQ(sound_chip_stats_json(), want);
    EXPECT_TRUE(sound_chip_losses());
}

}  // namespace
