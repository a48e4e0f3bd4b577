// The DAC sample retimer: retimed grid, smoothing ramps, merging with the
// frame's other writes, the full queue, the main retimer's blob and the DAC
// log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "machine/sound/dac_retimer.h"
#include "machine/machine_settings.h"
#include "tests/support/temp_dir.h"

namespace {

struct Played {
    double time;  // frame x 896,040 + clock
    int value;
};

// One machine's write path as the runner drives it: writes the retimer does
// not take wait in the frame's list; each frame merges them.
struct Machine {
    DacRetimer r = snd_dac_retimer_default();
    std::vector<TimedWrite> pending;
    std::vector<std::vector<TimedWrite>> frames;

    void write(uint32_t clock, uint8_t port, uint8_t value) {
        if (!snd_dac_retime_write(&r, "m1", clock, port, value)) pending.push_back({clock, port, value, {0, 0}});
    }
    void dac(uint32_t clock, uint8_t value) {
        write(clock, 0, 0x2A);
        write(clock, 1, value);
    }
    const std::vector<TimedWrite>& frame() {
        frames.emplace_back();
        snd_dac_retime_frame(&r, pending.data(), pending.size(), &frames.back());
        pending.clear();
        return frames.back();
    }
    // Every DAC value played: a data write to port 1 right after $2A on port 0.
    std::vector<Played> played() const {
        std::vector<Played> out;
        for (size_t f = 0; f < frames.size(); f++)
            for (size_t i = 1; i < frames[f].size(); i++)
                if (frames[f][i].port == 1 && frames[f][i - 1].port == 0 && frames[f][i - 1].value == 0x2A)
                    out.push_back({f * 896040.0 + frames[f][i].clock, frames[f][i].value});
        return out;
    }
};

void options(int retime, int smooth) {
    machine_settings.sample_retime = retime;
    machine_settings.sample_smooth = smooth;
}

TEST(DacRetimer, SteadyStreamKeepsItsSpacingTwoMillisecondsLate) {
    options(1, 0);
    Machine m;
    std::vector<double> in;
    double t = 20000;
    for (int f = 0; f < 6; f++) {
        for (; t < (f + 1) * 896040.0; t += 10155) {
            m.dac(static_cast<uint32_t>(t - f * 896040.0), static_cast<uint8_t>(in.size()));
            in.push_back(t);
        }
        m.frame();
    }
    std::vector<Played> out = m.played();
    ASSERT_GT(out.size(), 400u);
    for (size_t i = 0; i < out.size(); i++) {
        EXPECT_EQ(out[i].value, static_cast<int>(i & 255));
        EXPECT_EQ(out[i].time, std::floor(in[i] + 107386.35)) << "write " << i;
    }
    EXPECT_EQ(m.r.retimed, in.size());
    EXPECT_DOUBLE_EQ(m.r.spacing, 10155.0);
}

TEST(DacRetimer, FirstWriteAfterSilenceAndWritesDueNextFrame) {
    options(1, 0);
    Machine m;
    m.dac(500000, 0x11);
    m.dac(850000, 0x22);  // more than 30,000 clocks later: a new run
    m.frame();
    m.frame();
    std::vector<Played> out = m.played();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].time, 607386.0);           // 500,000 + 107,386.35, cut to a whole clock
    EXPECT_EQ(out[1].time, 896040.0 + 61346);   // 957,386.35 falls in the next frame
    EXPECT_EQ(m.frames[1][1].clock, 61346u);
}

TEST(DacRetimer, BurstIsSpreadAtTheAverageSpacingAndNeverEarly) {
    options(1, 0);
    Machine m;
    std::vector<double> in;
    double t = 1000;
    for (int i = 0; i < 150; i++, t += 10155) in.push_back(t);
    for (int i = 0; i < 20; i++, t += 1000) in.push_back(t);  // the burst
    for (int i = 0; i < 1500; i++, t += 10155) in.push_back(t);
    size_t k = 0;
    for (int f = 0; k < in.size() || f < 4; f++) {
        for (; k < in.size() && in[k] < (f + 1) * 896040.0; k++)
            m.dac(static_cast<uint32_t>(in[k] - f * 896040.0), static_cast<uint8_t>(k));
        m.frame();
    }
    std::vector<Played> out = m.played();
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < out.size(); i++) {
        EXPECT_GE(out[i].time, std::floor(in[i])) << "write " << i;
        EXPECT_LE(out[i].time, in[i] + 214772.7) << "write " << i;
        if (i) {
            EXPECT_GE(out[i].time, out[i - 1].time);
        }
    }
    for (size_t i = 151; i < 160; i++) {
        double gap = out[i].time - out[i - 1].time;
        EXPECT_GT(gap, 8000) << "burst write " << i - 150;
        EXPECT_LT(gap, 10200) << "burst write " << i - 150;
    }
    // Back on a steady stream the delay is pulled back toward 2 ms.
    EXPECT_NEAR(out.back().time - in.back(), 107386, 500);
}

TEST(DacRetimer, SmoothingRampsInFmSampleSteps) {
    options(0, 1);
    Machine m;
    m.dac(100000, 0x80);
    m.dac(105040, 0xD0);  // u = 5: four values between
    m.dac(200000, 0x10);  // 94,960 later: held, no ramp
    m.frame();
    std::vector<Played> out = m.played();
    const Played want[] = {{100000, 0x80}, {101008, 0x90}, {102016, 0xA0}, {103024, 0xB0},
                           {104032, 0xC0}, {105040, 0xD0}, {200000, 0x10}};
    ASSERT_EQ(out.size(), std::size(want));
    for (size_t i = 0; i < out.size(); i++) {
        EXPECT_EQ(out[i].time, want[i].time) << i;
        EXPECT_EQ(out[i].value, want[i].value) << i;
    }
    EXPECT_EQ(m.r.ramp_steps, 4u);
    EXPECT_EQ(m.r.ramp_start_value, 0x10);

    // A downward ramp rounds toward zero.
    Machine d;
    d.dac(100000, 0xD0);
    d.dac(103024, 0x80);  // u = 3: 0xD0 - 0x50/3, 0xD0 - 2 x 0x50/3
    d.frame();
    out = d.played();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].value, 0xD0 - 26);
    EXPECT_EQ(out[2].value, 0xD0 - 53);
}

// A DAC value played between another register's address and data write
// gives the stream its address back; other writes pass unchanged and in
// order.  A value due at the very clock of a write comes after it.
TEST(DacRetimer, OtherWritesPassAndTheStreamAddressIsRestored) {
    options(1, 0);
    struct Case {
        uint8_t address_port, address;
        uint32_t data_clock;
    } cases[] = {{0, 0x28, 108000}, {2, 0x30, 108000}, {0, 0x28, 107446}};
    for (const Case& c : cases) {
        Machine m;
        m.dac(60, 0x90);  // due at 107,446
        m.write(300, 4, 0x9F);
        m.write(107000, c.address_port, c.address);
        m.write(c.data_clock, static_cast<uint8_t>(c.address_port + 1), 0xF0);
        std::vector<TimedWrite> out = m.frame();
        const TimedWrite head[] = {{60, 0, 0x2A, {0, 0}}, {300, 4, 0x9F, {0, 0}},
                                   {107000, c.address_port, c.address, {0, 0}}};
        const TimedWrite dac[] = {{107446, 0, 0x2A, {0, 0}}, {107446, 1, 0x90, {0, 0}},
                                  {107446, c.address_port, c.address, {0, 0}}};
        const TimedWrite data = {c.data_clock, static_cast<uint8_t>(c.address_port + 1), 0xF0, {0, 0}};
        std::vector<TimedWrite> want(std::begin(head), std::end(head));
        if (c.data_clock > 107446) want.insert(want.end(), std::begin(dac), std::end(dac));
        want.push_back(data);
        if (c.data_clock <= 107446) want.insert(want.end(), std::begin(dac), std::end(dac));
        ASSERT_EQ(out.size(), want.size());
        for (size_t i = 0; i < out.size(); i++) {
            EXPECT_EQ(out[i].clock, want[i].clock) << i;
            EXPECT_EQ(out[i].port, want[i].port) << i;
            EXPECT_EQ(out[i].value, want[i].value) << i;
        }
    }
    // Data written to other registers, to part II's $2A and to the PSG is
    // never taken.
    Machine m;
    m.write(10, 0, 0x2B);
    EXPECT_FALSE(snd_dac_retime_write(&m.r, "m1", 20, 1, 0x80));
    m.write(30, 2, 0x2A);
    EXPECT_FALSE(snd_dac_retime_write(&m.r, "m1", 40, 3, 0x80));
    EXPECT_FALSE(snd_dac_retime_write(&m.r, "m1", 50, 4, 0x9F));
}

// A DAC write that finds 1,024 values queued is counted and passed on, so
// it still reaches the chip.
TEST(DacRetimer, FullQueuePassesTheWriteOnAndCountsIt) {
    options(1, 0);
    Machine m;
    for (uint32_t i = 0; i < 1024; i++) m.dac(i * 100, static_cast<uint8_t>(i));
    EXPECT_EQ(m.r.queue_count, 1024u);
    m.write(102400, 0, 0x2A);
    EXPECT_FALSE(snd_dac_retime_write(&m.r, "m1", 102400, 1, 0x77));
    EXPECT_EQ(m.r.dropped, 1u);
    EXPECT_EQ(m.r.retimed, 1024u);
    EXPECT_EQ(m.r.pending_max, 1024u);

    // A reset keeps the four counters and clears the rest.
    snd_dac_retimer_init(&m.r);
    EXPECT_EQ(m.r.queue_count, 0u);
    EXPECT_EQ(m.r.history_count, 0);
    EXPECT_EQ(m.r.last_in, -1e18);
    EXPECT_EQ(m.r.ramp_start_value, 128);
    EXPECT_EQ(m.r.dropped, 1u);
    EXPECT_EQ(m.r.retimed, 1024u);
    EXPECT_EQ(m.r.pending_max, 1024u);
}

std::vector<uint8_t> m1_blob() {
    std::vector<uint8_t> b(snd_dac_m1_save(nullptr, 0));
    EXPECT_EQ(snd_dac_m1_save(b.data(), b.size()), b.size());
    return b;
}

TEST(DacRetimer, MainRetimerBlobAndItsRefusals) {
    options(1, 1);
    dac_retimer_m1 = snd_dac_retimer_default();
    snd_dac_retime_write(&dac_retimer_m1, "m1", 100, 0, 0x2A);
    snd_dac_retime_write(&dac_retimer_m1, "m1", 100, 1, 0x44);
    m1_pending_writes = {{100, 0, 0x2A, {0, 0}}, {900, 2, 0xB4, {0, 0}}};
    std::vector<uint8_t> good = m1_blob();
    ASSERT_EQ(good.size(), 10348u + 16);
    EXPECT_EQ(snd_dac_m1_save(good.data(), good.size() - 1), 0u);

    dac_retimer_m1 = snd_dac_retimer_default();
    m1_pending_writes.clear();
    ASSERT_EQ(snd_dac_m1_load(good.data(), good.size()), 1);
    EXPECT_EQ(dac_retimer_m1.queue_count, 1u);
    ASSERT_EQ(m1_pending_writes.size(), 2u);
    EXPECT_EQ(m1_pending_writes[1].clock, 900u);
    EXPECT_EQ(m1_blob(), good);

    auto patched32 = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(good.begin(), good.begin() + 10347),
        std::vector<uint8_t>(good.begin(), good.end() - 1),
        patched32(10344, 3),                                  // n says three writes
        patched32(offsetof(DacRetimer, history_count), 129),
        patched32(offsetof(DacRetimer, queue_head), 1024),
        patched32(offsetof(DacRetimer, queue_count), 1025),
    };
    bad.push_back(good);
    bad.back()[10348 + 8 + 4] = 5;  // the second pending write on port 5
    dac_retimer_m1 = snd_dac_retimer_default();
    snd_dac_retime_write(&dac_retimer_m1, "m1", 7, 0, 0x2A);
    m1_pending_writes = {{5, 1, 1, {0, 0}}};
    std::vector<uint8_t> before = m1_blob();
    for (size_t k = 0; k < bad.size(); k++) {
        EXPECT_EQ(snd_dac_m1_load(bad[k].data(), bad[k].size()), 0) << "case " << k;
        EXPECT_EQ(m1_blob(), before) << "case " << k;
    }
}

// The log is decided at the run's first queued DAC write, so it is tried in
// freshly started copies of this program, which inherit the variable.
TEST(DacRetimer, DacLogLinesAndAnUnwritableLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<zt::TempDir> dir;
    std::string path;
    if (const char* given = std::getenv("ZARN2_DAC_LOG")) {
        path = given;  // a child
    } else {
        dir.emplace();
        path = (dir->path() / "dac.csv").string();
        setenv("ZARN2_DAC_LOG", path.c_str(), 1);
    }
    EXPECT_EXIT(
        {
            options(1, 0);
            DacRetimer r = snd_dac_retimer_default();
            snd_dac_retime_write(&r, "snd2", 500000, 0, 0x2A);
            snd_dac_retime_write(&r, "snd2", 500000, 1, 0x90);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(zt::read_file(path), "snd2,500000,607386,144\n");
    if (dir) setenv("ZARN2_DAC_LOG", (dir->path() / "no" / "such" / "dir.csv").string().c_str(), 1);
    EXPECT_EXIT(
        {
            DacRetimer r = snd_dac_retimer_default();
            snd_dac_retime_write(&r, "m1", 1, 0, 0x2A);
            snd_dac_retime_write(&r, "m1", 1, 1, 0x90);
            std::exit(0);
        },
        testing::ExitedWithCode(2), "\\[sound\\] cannot write .*dir.csv");
    unsetenv("ZARN2_DAC_LOG");
}

}  // namespace
