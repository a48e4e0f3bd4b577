// The mixer: writes replayed in time order into chips clocked to each
// write, the pair guard, the spread of late writes into the next frame, the
// PSG's leftover, the output counts and capacities, and the GENESIS_MIXER_*
// switches (each run in a fresh process, since they are read once).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "machine/sound/mixer.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/sound_chip_unit.h"
#include "tests/machine_mixer/mixer_fixture.h"

namespace {

using mixtest::Applied;
using mixtest::fm;
using mixtest::psg;

constexpr uint32_t F = kAudioFrameClocks;

struct Push {
    uint32_t clock;
    uint8_t port;
    uint8_t value;
};

void push_all(const std::vector<Push>& writes) {
    for (const Push& p : writes) ASSERT_TRUE(audio_queue_push(p.clock, p.port, p.value));
}

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        mixtest::use_applied_log();
        mixtest::fresh_mixer();
    }
    void TearDown() override { mixtest::fresh_mixer(); }
};

// A chip pair driven by hand: the same writes, each after clocking the
// chip to its time, must give the mixer's output sample for sample.
TEST_F(Mixer, ReplaysInTimeOrderIntoChipsClockedToEachWrite) {
    push_all({
        {9000, 4, 0x9F},              // tone 0 off
        {100, 4, 0x8E}, {100, 4, 0x0F},  // tone 0 period $0FE (latch then data: same clock, arrival order)
        {4000, 0, 0x2B}, {4000, 1, 0x80},  // DAC on
        {20, 4, 0x90},                // tone 0 loud
        {6000, 0, 0x2A}, {6000, 1, 0xF0},  // DAC sample
        {3000, 0, 0x2A}, {3000, 1, 0x20},
    });
    mixtest::Frame f = mixtest::mix_frame();
    const std::vector<Applied> want = {
        psg(0x90, 20, 5),       psg(0x8E, 100, 1),      psg(0x0F, 100, 2),      fm(0, 0x2A, 3000, 8),
        fm(1, 0x20, 3000, 9),   fm(0, 0x2B, 4000, 3),   fm(1, 0x80, 4000, 4),   fm(0, 0x2A, 6000, 6),
        fm(1, 0xF0, 6000, 7),   psg(0x9F, 9000, 0),
    };
    EXPECT_EQ(f.applied, want) << mixtest::to_string(f.applied);
    EXPECT_EQ(sound_unit(0).psg.period[0], 0x0FE);

    auto ref = std::make_unique<SoundChipUnit>();
    SoundChipUnit& r = *ref;
    sound_unit_psg_clock(r, 20);
    sound_unit_psg_write(r, 0x90);
    sound_unit_psg_clock(r, 80);
    sound_unit_psg_write(r, 0x8E);
    sound_unit_psg_write(r, 0x0F);
    sound_unit_psg_clock(r, 8900);
    sound_unit_psg_write(r, 0x9F);
    sound_unit_psg_clock(r, F - 9000);
    sound_unit_fm_clock(r, 3000);
    for (auto [port, value] : {std::pair{0, 0x2A}, {1, 0x20}}) sound_unit_fm_write(r, port, value);
    sound_unit_fm_clock(r, 1000);
    for (auto [port, value] : {std::pair{0, 0x2B}, {1, 0x80}}) sound_unit_fm_write(r, port, value);
    sound_unit_fm_clock(r, 2000);
    for (auto [port, value] : {std::pair{0, 0x2A}, {1, 0xF0}}) sound_unit_fm_write(r, port, value);
    sound_unit_fm_clock(r, F - 6000);

    ASSERT_EQ(f.fm_frames, 888u);
    ASSERT_EQ(f.psg_samples, 3732u);
    std::vector<int16_t> want_fm(888 * 2), want_psg(3732);
    ASSERT_EQ(sound_unit_fm_read(r, want_fm.data(), 8192), 888u);
    ASSERT_EQ(sound_unit_psg_read(r, want_psg.data(), 16384), 3732u);
    EXPECT_EQ(std::vector<int16_t>(mixtest::fm_out, mixtest::fm_out + 888 * 2), want_fm);
    EXPECT_EQ(std::vector<int16_t>(mixtest::psg_out, mixtest::psg_out + 3732), want_psg);
    // The DAC sample of clock 6,000 is what the chip holds now.
    EXPECT_EQ(sound_unit(0).fm->engine().reg(0, 0x2A), 0xF0);
}

struct GuardCase {
    const char* name;
    std::vector<Push> writes;
    std::vector<Applied> want;
    int dac;  // the DAC sample register ($2A) afterwards; -1 not looked at
};

TEST_F(Mixer, PairGuardMovesAnAddressWriteToItsDataWrite) {
    const GuardCase cases[] = {
        {"the data write comes later",
         {{100, 0, 0x28}, {5000, 1, 0xF0}},
         {fm(0, 0x28, 5000, 0), fm(1, 0xF0, 5000, 1)},
         -1},
        {"a retimed DAC pair between them no longer takes the key-on",
         {{100, 0, 0x28}, {3000, 2, 0x30}, {5000, 1, 0xF0}, {2000, 0, 0x2A}, {2000, 1, 0x80}},
         {fm(0, 0x2A, 2000, 3), fm(1, 0x80, 2000, 4), fm(2, 0x30, 3000, 1), fm(0, 0x28, 5000, 0),
          fm(1, 0xF0, 5000, 2)},
         0x80},
        {"another address write to the same port stops the search",
         {{100, 0, 0x28}, {300, 0, 0x2A}, {400, 1, 0x80}, {5000, 1, 0xF0}},
         {fm(0, 0x28, 100, 0), fm(0, 0x2A, 400, 1), fm(1, 0x80, 400, 2), fm(1, 0xF0, 5000, 3)},
         -1},
        {"the other half's ports do not count",
         {{100, 2, 0x30}, {200, 1, 0x01}, {300, 0, 0x40}, {900, 3, 0x7F}, {950, 1, 0x02}},
         {fm(1, 0x01, 200, 1), fm(2, 0x30, 900, 0), fm(3, 0x7F, 900, 3), fm(0, 0x40, 950, 2),
          fm(1, 0x02, 950, 4)},
         -1},
        {"an address write without data keeps its time",
         {{700, 0, 0x22}, {800, 4, 0x9F}},
         {fm(0, 0x22, 700, 0), psg(0x9F, 800, 1)},
         -1},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        push_all(c.writes);
        mixtest::Frame f = mixtest::mix_frame();
        EXPECT_EQ(f.applied, c.want) << mixtest::to_string(f.applied);
        if (c.dac >= 0) {
            EXPECT_EQ(sound_unit(0).fm->engine().reg(0, 0x2A), c.dac);
        }
    }
}

TEST_F(Mixer, WritesPastTheFrameAndItsLastAddressWriteGoToTheNextFrame) {
    // The address write is pulled to its data write's clock, past the frame.
    push_all({{895700, 0, 0x2A}, {895900, 1, 0x80}, {F, 4, 0x9F}});
    mixtest::Frame f1 = mixtest::mix_frame();
    EXPECT_EQ(f1.applied, (std::vector<Applied>{psg(0x9F, F, 2)})) << "a write at the frame's last clock is in it";
    EXPECT_EQ(audio_queue_size(), 2u);

    // Kept writes come back re-based and ahead of the next frame's writes in
    // arrival order; the new one is earlier in time.
    push_all({{50, 4, 0x90}});
    mixtest::Frame f2 = mixtest::mix_frame();
    EXPECT_EQ(f2.applied, (std::vector<Applied>{psg(0x90, 50, 2), fm(0, 0x2A, 120, 0), fm(1, 0x80, 120, 1)}))
        << mixtest::to_string(f2.applied);

    // The last write inside the frame selects a register: it waits too (as
    // long as it stays the last), and plays at the next frame's first clock.
    push_all({{1000, 0, 0x2B}, {1000, 1, 0x80}, {895000, 2, 0xB4}});
    mixtest::Frame f3 = mixtest::mix_frame();
    EXPECT_EQ(f3.applied, (std::vector<Applied>{fm(0, 0x2B, 1000, 0), fm(1, 0x80, 1000, 1)}));
    EXPECT_TRUE(mixtest::mix_frame().applied.empty());
    push_all({{10, 4, 0x9F}});
    mixtest::Frame f4 = mixtest::mix_frame();
    EXPECT_EQ(f4.applied, (std::vector<Applied>{fm(2, 0xB4, 0, 0), psg(0x9F, 10, 1)}));

    // Nothing inside the frame: everything waits.
    push_all({{900000, 4, 0x9F}, {896000, 4, 0xBF}});
    EXPECT_TRUE(mixtest::mix_frame().applied.empty());
    EXPECT_EQ(mixtest::mix_frame().applied, (std::vector<Applied>{psg(0xBF, 220, 0), psg(0x9F, 4220, 1)}));
}

TEST_F(Mixer, EachFrameClocksTheChipsByItsLength) {
    // 895,780 clocks: 888 FM frames with 676 clocks carried, then 889; the
    // PSG starts every frame on its first clock: 3,732 samples each time.
    mixtest::Frame f1 = mixtest::mix_frame();
    mixtest::Frame f2 = mixtest::mix_frame();
    EXPECT_EQ(f1.fm_frames, 888u);
    EXPECT_EQ(f2.fm_frames, 889u);
    EXPECT_EQ(f1.psg_samples, 3732u);
    EXPECT_EQ(f2.psg_samples, 3732u);
    EXPECT_EQ(sound_unit(0).psg_remainder, 0u);

    // A shorter frame: the chips are clocked to its end around the writes.
    push_all({{500, 4, 0x90}});
    EXPECT_EQ(mixtest::mix_frame(1000).psg_samples, 4u);

    // Smaller capacities: the rest stays buffered for the next call; null
    // outputs take nothing.
    uint64_t m = 0, n = 0;
    mixer_run_frame(F, mixtest::fm_out, 100, &m, mixtest::psg_out, 1000, &n);
    EXPECT_EQ(m, 100u);
    EXPECT_EQ(n, 1000u);
    EXPECT_EQ(fm_avail(), 789u) << "889 made, 100 read";
    EXPECT_EQ(psg_avail(), 2732u);
    mixer_run_frame(F, nullptr, 0, nullptr, nullptr, 0, nullptr);
    EXPECT_GT(fm_avail(), 1500u);
}

// The switches, each in a fresh process: the same two frames of writes (an
// address write at 895,700 and its data at 895,900) under each setting.
struct SwitchCase {
    const char* variable;  // null: none set
    const char* value;
    const char* toggle;    // the expected toggle line, "" for none
    std::vector<Applied> frame1, frame2;
    uint32_t fm_remainder;  // after frame 1
    uint64_t psg3;          // PSG samples of frame 3
};

std::string run_switch_case(const SwitchCase& c) {
    for (const char* v : {"GENESIS_MIXER_NO_SPREAD", "GENESIS_MIXER_NO_PAIRGUARD", "GENESIS_MIXER_NO_LEFTOVER",
                          "GENESIS_MIXER_NO_CLAMP"})
        unsetenv(v);
    if (c.variable) setenv(c.variable, c.value, 1);
    std::ostringstream bad;
    testing::internal::CaptureStderr();
    push_all({{895700, 0, 0x2A}, {895900, 1, 0x80}});
    mixtest::Frame f1 = mixtest::mix_frame();
    std::string err = testing::internal::GetCapturedStderr();
    const uint32_t remainder = sound_unit(0).fm_remainder;
    mixtest::Frame f2 = mixtest::mix_frame();
    mixtest::Frame f3 = mixtest::mix_frame();
    if (err != c.toggle) bad << "stderr [" << err << "] expected [" << c.toggle << "]\n";
    if (f1.applied != c.frame1) bad << "frame 1: " << mixtest::to_string(f1.applied) << "\n";
    if (f2.applied != c.frame2) bad << "frame 2: " << mixtest::to_string(f2.applied) << "\n";
    if (remainder != c.fm_remainder) bad << "FM remainder " << remainder << "\n";
    if (f1.psg_samples != 3732 || f2.psg_samples != 3732 || f3.psg_samples != c.psg3)
        bad << "PSG samples " << f1.psg_samples << " " << f2.psg_samples << " " << f3.psg_samples << "\n";
    return bad.str();
}

TEST_F(Mixer, SwitchesReadOnTheFirstFrame) {
    const std::vector<Applied> kept = {fm(0, 0x2A, 120, 0), fm(1, 0x80, 120, 1)};
    const SwitchCase cases[] = {
        {nullptr, nullptr, "", {}, kept, 676, 3732},
        {"GENESIS_MIXER_NO_SPREAD", "0", "", {}, kept, 676, 3732},
        {"GENESIS_MIXER_NO_SPREAD", "", "", {}, kept, 676, 3732},
        // Both writes play in this frame, the FM chip clocked to 895,900.
        {"GENESIS_MIXER_NO_SPREAD", "1",
         "[MIXER-TOGGLE] no_spread=1 no_pairguard=0 no_leftover=0 no_clamp=0\n",
         {fm(0, 0x2A, 895900, 0), fm(1, 0x80, 895900, 1)}, {}, 796, 3732},
        // The address write keeps its own time: the frame's last write, it
        // waits for the next frame's first clock.
        {"GENESIS_MIXER_NO_PAIRGUARD", "yes",
         "[MIXER-TOGGLE] no_spread=0 no_pairguard=1 no_leftover=0 no_clamp=0\n",
         {}, {fm(0, 0x2A, 0, 0), fm(1, 0x80, 120, 1)}, 676, 3732},
        // The PSG's 100 clocks a frame add up: 300 + 895,780 in frame 3.
        {"GENESIS_MIXER_NO_LEFTOVER", "1",
         "[MIXER-TOGGLE] no_spread=0 no_pairguard=0 no_leftover=1 no_clamp=0\n",
         {}, kept, 676, 3733},
        {"GENESIS_MIXER_NO_CLAMP", "1",
         "[MIXER-TOGGLE] no_spread=0 no_pairguard=0 no_leftover=0 no_clamp=1\n",
         {}, kept, 676, 3732},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.variable ? c.variable : "(none)") + "=" + (c.value ? c.value : ""));
        EXPECT_EXIT(
            {
                std::string bad = run_switch_case(c);
                std::fputs(bad.c_str(), stderr);
                std::exit(bad.empty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST_F(Mixer, ComparesByClockThenArrival) {
    MixerWrite a{{100, 1, 0, {}}, 5}, b{{100, 0, 0, {}}, 6}, c{{99, 4, 0, {}}, 9};
    EXPECT_TRUE(mixer_compare_writes(a, b));
    EXPECT_FALSE(mixer_compare_writes(b, a));
    EXPECT_TRUE(mixer_compare_writes(c, a));
    EXPECT_FALSE(mixer_compare_writes(a, a));
    // Clocks compare unsigned.
    MixerWrite high{{0x80000000u, 4, 0, {}}, 0};
    EXPECT_TRUE(mixer_compare_writes(a, high));
}

}  // namespace
