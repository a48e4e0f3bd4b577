// The FM shadow: the judge's windows and verdicts, its calibration, the
// substitution state machine and its degrade message, the shadow's arming
// and chip kind, and the whole road through the mixer: a shadow chip fed
// the main chip's writes takes over the FM output after its first window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "machine/sound/fm_shadow.h"
#include "machine/sound/mixer.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/sound_chip_unit.h"
#include "tests/machine_mixer/mixer_fixture.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr uint32_t kWindow = kShadowHistory * kShadowDecimation;  // 65,536 frames

class Shadow : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("GENESIS_AUDIO_SHADOW");
        unsetenv("GENESIS_FM_LADDER");
        mixtest::use_applied_log();
        mixtest::fresh_mixer();
        shadow_judge_reset();
    }
    void TearDown() override {
        unsetenv("GENESIS_AUDIO_SHADOW");
        mixtest::fresh_mixer();
    }

    // The main signal at frame n: a 440 Hz tone of amplitude `amp`.
    static float tone(uint64_t n, float amp) {
        return amp * static_cast<float>(std::sin(kTwoPi * 440.0 * static_cast<double>(n) / 53267.0));
    }
    // One whole window of the judge: the shadow is `ratio` times the main.
    void window(float amp, float ratio) {
        for (uint32_t i = 0; i < kWindow; i++, n_++) {
            float m = tone(n_, amp);
            shadow_judge(m, m, m * ratio, m * ratio);
        }
    }
    uint64_t n_ = 0;
};

TEST_F(Shadow, AWindowIs65536FramesAndAGoodFirstWindowSubstitutesAtOnce) {
    const ShadowJudge& j = fm_shadow.judge;
    auto same = [this]() {
        float m = tone(n_++, 0.3f);
        shadow_judge(m, m, m, m);
    };
    for (uint32_t i = 0; i < kWindow - 1; i++) same();
    EXPECT_EQ(j.hist_index, kShadowHistory - 1);
    EXPECT_EQ(j.substituting, 0);
    same();
    EXPECT_EQ(j.substituting, 1) << "one good window is required after a reset";
    EXPECT_EQ(j.hist_index, 0u);
    EXPECT_EQ(j.decimation, 0u);

    // The verdict itself: identical signals correlate fully at level 1.
    double c = 0, r = 0;
    bool verdict = false;
    for (uint32_t i = 0; i < kWindow; i++, n_++) {
        float m = tone(n_, 0.3f);
        verdict = shadow_window(m, m, m, m, &c, &r);
    }
    ASSERT_TRUE(verdict);
    EXPECT_NEAR(c, 1.0, 1e-6);
    EXPECT_NEAR(r, 1.0, 1e-6);
}

TEST_F(Shadow, ASilentPassageGivesNoVerdictAndRestartsTheWindow) {
    // An envelope of 2/pi x 0.002 is below the 0.002 level.
    double c, r;
    bool verdict = false;
    for (uint32_t i = 0; i < kWindow; i++, n_++) {
        float m = tone(n_, 0.002f);
        verdict |= shadow_window(m, m, 0, 0, &c, &r);
    }
    EXPECT_FALSE(verdict);
    EXPECT_EQ(fm_shadow.judge.hist_index, 0u);
    // A loud window after it gives its verdict after a full window again.
    for (uint32_t i = 0; i < kWindow - 1; i++, n_++) {
        float m = tone(n_, 0.3f);
        ASSERT_FALSE(shadow_window(m, m, m, m, &c, &r)) << i;
    }
    float m = tone(n_, 0.3f);
    EXPECT_TRUE(shadow_window(m, m, m, m, &c, &r));
}

TEST_F(Shadow, AShadowRunningAheadIsFoundAmongTheLags) {
    // The main tone is switched on and off every 640 frames (10 history
    // points); the shadow's runs the same pattern 640 frames earlier, so
    // without the lag search the two would look opposite.
    auto gate = [](int64_t n) { return ((n / 640) % 2) ? 0.05f : 0.3f; };
    double c = 0, r = 0;
    bool verdict = false;
    for (uint32_t i = 0; i < kWindow; i++, n_++) {
        const int64_t k = static_cast<int64_t>(n_);
        float m = tone(n_, 1.0f) * gate(k);
        float s = tone(n_, 1.0f) * gate(k + 640);
        verdict = shadow_window(m, m, s, s, &c, &r);
    }
    ASSERT_TRUE(verdict);
    EXPECT_GT(c, 0.95);
    EXPECT_NEAR(r, 1.0, 0.05);
}

TEST_F(Shadow, SubstitutionNeedsGoodWindowsAndThreeNetBadOnesEndIt) {
    const ShadowJudge& j = fm_shadow.judge;
    struct Step {
        char kind;        // G: the shadow follows; B: the shadow is silent
        int substituting;
        uint32_t required;
    };
    const Step steps[] = {
        {'G', 1, 1}, {'B', 1, 1}, {'G', 1, 1}, {'B', 1, 1}, {'B', 1, 1},
        {'B', 0, 2},  // three net bad windows
        {'G', 0, 2}, {'B', 0, 2}, {'G', 0, 2}, {'G', 1, 2},  // two good in a row now
        {'B', 1, 2}, {'B', 1, 2}, {'B', 0, 4},
    };
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        window(0.3f, s.kind == 'G' ? 1.0f : 0.0f);
        EXPECT_EQ(j.substituting, s.substituting);
        EXPECT_EQ(j.required, s.required);
        if (index == 6) {
            EXPECT_TRUE(std::string(j.message).rfind("shadow/canon correlation ", 0) == 0) << j.message;
            EXPECT_NE(std::string(j.message).find(", level ratio 0.00 (driver variant or unsupported feature)"),
                      std::string::npos)
                << j.message;
        }
    }
    // The requirement doubles up to 16.
    fm_shadow.judge.required = 16;
    fm_shadow.judge.substituting = 1;
    for (int i = 0; i < 3; i++) window(0.3f, 0.0f);
    EXPECT_EQ(j.substituting, 0);
    EXPECT_EQ(j.required, 16u);
}

// Through shadow_apply, as the mixer calls it each frame: a shadow at half
// the main level (and of opposite sign, which its envelope does not show)
// is calibrated after three agreeing windows, then substitutes; a shadow
// that falls silent is dropped with one message.
TEST_F(Shadow, ApplyCalibratesSubstitutesAndDegrades) {
    fm_shadow.armed = 1;
    shadow_init();
    const ShadowJudge& j = fm_shadow.judge;
    std::vector<int16_t> main(888 * 2), out(888 * 2);
    float shadow_level = -0.5f;
    int calls = 0, first_substituted = 0;
    auto frame = [&]() {
        for (int i = 0; i < 888; i++, n_++) {
            int16_t v = static_cast<int16_t>(std::lround(tone(n_, 9000.0f)));
            main[2 * i] = main[2 * i + 1] = v;
            fm_shadow.buffer[2 * i] = fm_shadow.buffer[2 * i + 1] = v * shadow_level;
        }
        fm_shadow.count = 888;
        fm_shadow.read_index = 0;
        out = main;
        shadow_apply(out.data(), 888);
        calls++;
        EXPECT_EQ(fm_shadow.count, 0u);
    };
    while (!j.calibrated && calls < 300) frame();
    EXPECT_EQ(calls, 222) << "three windows: 196,608 frames";
    EXPECT_NEAR(j.gain, 2.0f, 1e-4);
    EXPECT_EQ(j.substituting, 0);
    EXPECT_EQ(out, main);

    while (!j.substituting && calls < 400) frame();
    first_substituted = calls;
    EXPECT_EQ(first_substituted, 296) << "the fourth window ends at frame 262,144";
    // The whole frame is the shadow's, times the gain, truncated.
    for (int i = 0; i < 888 * 2; i++) ASSERT_EQ(out[i], -main[i]) << i;

    testing::internal::CaptureStderr();
    shadow_level = 0.0f;
    while (j.substituting && calls < 700) frame();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 517) << "the third bad window ends at frame 458,752";
    EXPECT_EQ(out, main);
    EXPECT_TRUE(err.rfind("[AUDIO-SHADOW] DEGRADED \u2014 reverting to canon FM: shadow/canon correlation ", 0) == 0)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_EQ(j.message[0], 0);

    // Unarmed, the shadow neither judges nor substitutes, but its buffer is
    // still emptied.
    fm_shadow.armed = 0;
    const uint32_t decimation = j.decimation;
    frame();
    EXPECT_EQ(j.decimation, decimation);
    EXPECT_EQ(out, main);
}

// A chip pair: the main unit's, and a shadow chip of the kind the mixer's
// shadow has, with the shadow's light output filter.
struct ShadowReference {
    ShadowIface iface;
    opn2::Ym2612 chip;
    uint32_t remainder = 0;
    int32_t y1[2] = {};
    explicit ShadowReference(opn2::Variant v) : chip(iface, v) {}
    void clock(uint32_t clocks, std::vector<float>& out) {
        uint64_t rest = remainder + static_cast<uint64_t>(clocks);
        for (; rest >= 1008; rest -= 1008) {
            opn2::Output o;
            chip.generate(&o);
            for (int c = 0; c < 2; c++) {
                int32_t x = fm_scale(c ? o.right : o.left);
                int64_t y = (static_cast<int64_t>(x) * 58982 + static_cast<int64_t>(y1[c]) * 6554) / 65536;
                y1[c] = static_cast<int32_t>(y);
                out.push_back(static_cast<float>(y));
            }
        }
        remainder = static_cast<uint32_t>(rest);
    }
};

TEST_F(Shadow, ThroughTheMixerTheShadowTakesOverAfterItsFirstWindow) {
    setenv("GENESIS_AUDIO_SHADOW", "1", 1);
    testing::internal::CaptureStderr();
    mixer_reset();
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(fm_shadow.armed);
    const bool clean = fm_shadow.chip->variant() == opn2::Variant::Ym3438;
    EXPECT_EQ(err, std::string("[AUDIO-SHADOW] FM shadow ARMED (DAC=") +
                       (clean ? "ym3438 ladder-free" : "ym2612 (authentic ladder)") +
                       "). Canon FM remains authoritative + oracle; substitution only after a proven window.\n");

    // Channel 1: one loud operator with tremolo from the LFO, so that the
    // level moves and the windows have something to compare.
    std::vector<std::pair<uint8_t, uint8_t>> regs = {
        {0x22, 0x08}, {0xB0, 0x07}, {0xB4, 0xF0}, {0x3C, 0x01}, {0x4C, 0x00}, {0x5C, 0x1F}, {0x6C, 0x80},
        {0x8C, 0x0F}, {0x40, 0x7F}, {0x44, 0x7F}, {0x48, 0x7F}, {0xA4, 0x1A}, {0xA0, 0x40}, {0x28, 0xF0},
    };
    auto main_ref = std::make_unique<SoundChipUnit>();
    ShadowReference shadow_ref(fm_shadow.chip->variant());
    for (auto [r, v] : regs) {
        ASSERT_TRUE(audio_queue_push(0, 0, r));
        ASSERT_TRUE(audio_queue_push(0, 1, v));
        sound_unit_fm_write(*main_ref, 0, r);
        sound_unit_fm_write(*main_ref, 1, v);
        shadow_ref.chip.write(0, r);
        shadow_ref.chip.write(1, v);
    }

    int first_substituted = 0;
    std::vector<int16_t> want(8192 * 2);
    std::vector<float> shadow_frames;
    for (int frame = 1; frame <= 80; frame++) {
        mixtest::Frame f = mixtest::mix_frame();
        sound_unit_fm_clock(*main_ref, kAudioFrameClocks);
        uint64_t n = sound_unit_fm_read(*main_ref, want.data(), 8192);
        shadow_frames.clear();
        shadow_ref.clock(kAudioFrameClocks, shadow_frames);
        ASSERT_EQ(f.fm_frames, n);
        ASSERT_EQ(shadow_frames.size(), 2 * n);
        if (fm_shadow.judge.substituting && !first_substituted) first_substituted = frame;
        for (uint64_t i = 0; i < 2 * n; i++) {
            int16_t expect = want[i];
            if (fm_shadow.judge.substituting) {
                float v = shadow_frames[i] * fm_shadow.judge.gain;
                expect = static_cast<int16_t>(std::max(-32768.0f, std::min(32767.0f, std::trunc(v))));
            }
            ASSERT_EQ(mixtest::fm_out[i], expect) << "frame " << frame << " value " << i;
        }
    }
    // 74 frames of 895,780 clocks hold the first 65,536 FM frames.
    EXPECT_EQ(first_substituted, 74);
    EXPECT_FALSE(fm_shadow.judge.calibrated) << "the same synthesis needs no level correction";
}

// Arming and the chip's kind, each in a fresh process (the chip is made
// once and keeps its kind).
struct ArmCase {
    const char* shadow;  // GENESIS_AUDIO_SHADOW, null unset
    const char* ladder;  // GENESIS_FM_LADDER, null unset
    bool armed;
    bool clean;          // the chip is the YM3438 form
    const char* dac;     // the message's DAC text, null: no message
};

std::string run_arm_case(const ArmCase& c) {
    if (c.shadow) setenv("GENESIS_AUDIO_SHADOW", c.shadow, 1);
    if (c.ladder) setenv("GENESIS_FM_LADDER", c.ladder, 1);
    testing::internal::CaptureStderr();
    mixer_reset();
    std::string err = testing::internal::GetCapturedStderr();
    std::ostringstream bad;
    if (fm_shadow.armed != (c.armed ? 1 : 0)) bad << "armed " << fm_shadow.armed << "\n";
    if (c.armed && (!fm_shadow.chip || (fm_shadow.chip->variant() == opn2::Variant::Ym3438) != c.clean))
        bad << "chip kind\n";
    if (!c.armed && fm_shadow.chip) bad << "a chip was made\n";
    std::string want = c.dac ? std::string("[AUDIO-SHADOW] FM shadow ARMED (DAC=") + c.dac + ")" : "";
    if (c.dac ? err.rfind(want, 0) != 0 : !err.empty()) bad << "stderr [" << err << "]\n";
    // Unarmed, the shadow takes no clocks.
    shadow_clock(100000);
    if (!c.armed && fm_shadow.count) bad << "clocked while unarmed\n";
    return bad.str();
}

TEST_F(Shadow, ArmingAndTheChipKindComeFromTheEnvironment) {
    const ArmCase cases[] = {
        {nullptr, nullptr, false, false, nullptr},
        {"0", "off", false, false, nullptr},
        {"1", nullptr, true, false, "ym2612 (authentic ladder)"},
        {"1", "on", true, false, "ym2612 (authentic ladder)"},
        {"1", "OFF", true, false, "ym2612 (authentic ladder)"},
        {"yes", "off", true, true, "ym3438 ladder-free"},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const ArmCase& c : cases) {
        SCOPED_TRACE(std::string(c.shadow ? c.shadow : "(unset)") + " / " + (c.ladder ? c.ladder : "(unset)"));
        EXPECT_EXIT(
            {
                std::string bad = run_arm_case(c);
                std::fputs(bad.c_str(), stderr);
                std::exit(bad.empty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
