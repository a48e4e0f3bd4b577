// The audio pump: its frame's three steps in order (mix, extra machines,
// delivery) with what each hands on, the mute flag and the missing device;
// the real steps reaching the device; and ZARN2_WAV, which opens the device
// itself when there is no window and records what is delivered, finished at
// exit (each case in a fresh process, since the variable is read once).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "machine/audio/audio_device.h"
#include "machine/audio/wav_capture.h"
#include "machine/sound/mixer.h"
#include "machine/sound/audio_queue.h"
#include "platform/audio_pump.h"
#include "platform/host_window.h"
#include "tests/machine_mixer/mixer_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/temp_dir.h"

namespace {

class Pump : public ::testing::Test {
protected:
    // Each test starts with ZARN2_WAV unset, so a value left in the environment cannot switch on
    // recording for tests that don't ask for it; the mixer is reset both before and after.
    void SetUp() override {
        unsetenv("ZARN2_WAV");
        // audio_pump_steps is a global table of function pointers that tests replace with fakes;
        // it is saved here and restored in TearDown so later tests get the real steps back.
        saved_ = audio_pump_steps;
        saved_ready_ = host_window.audio_ready;
        mixtest::fresh_mixer();
    }
    void TearDown() override {
        audio_pump_steps = saved_;
        host_window.audio_ready = saved_ready_;
        mixtest::fresh_mixer();
    }
    AudioPumpSteps saved_{};
    int saved_ready_ = 0;
};

// What the fake steps saw.
struct Seen {
    // Filled in by the three fake steps and reset to defaults at the start of each case.
    std::vector<std::string> calls;
    uint32_t clocks = 0;
    uint64_t fm_capacity = 0, psg_capacity = 0;
    uint64_t machines_fm = 0, machines_psg = 0;
    int machines_mute = -1;
    uint32_t frame = 0;
    uint64_t delivered_fm = 0, delivered_psg = 0;
    int16_t delivered_first_fm = 0, delivered_first_psg = 0;
};
// Global because the steps are plain function pointers with no context argument.
Seen seen;

// Writes 100 and 200 into the first FM and PSG slots and reports 889 FM frames and 3,732 PSG
// samples, so the later steps' inputs can be traced back to this call.
void fake_mix(uint32_t clocks, int16_t* fm, uint64_t fm_capacity, uint64_t* fm_frames, int16_t* psg,
              uint64_t psg_capacity, uint64_t* psg_samples) {
    seen.calls.push_back("mix");
    seen.clocks = clocks;
    seen.fm_capacity = fm_capacity;
    seen.psg_capacity = psg_capacity;
    fm[0] = 100;
    psg[0] = 200;
    *fm_frames = 889;
    *psg_samples = 3732;
}
// Adds 1 to each first slot. If delivery then sees 101 and 201, it ran after this step and on the
// same buffers.
void fake_machines(int16_t* fm, uint64_t fm_frames, int16_t* psg, uint64_t psg_samples, int mute) {
    seen.calls.push_back("machines");
    seen.machines_fm = fm_frames;
    seen.machines_psg = psg_samples;
    seen.machines_mute = mute;
    fm[0] += 1;
    psg[0] += 1;
}
void fake_deliver(uint32_t frame, const int16_t* fm, uint64_t fm_frames, const int16_t* psg, uint64_t psg_samples) {
    seen.calls.push_back("deliver");
    seen.frame = frame;
    seen.delivered_fm = fm_frames;
    seen.delivered_psg = psg_samples;
    seen.delivered_first_fm = fm[0];
    seen.delivered_first_psg = psg[0];
}

TEST_F(Pump, MixesAddsTheMachinesThenDeliversUnlessMutedOrWithoutDevice) {
    audio_pump_steps = {fake_mix, fake_machines, fake_deliver};
    struct Case {
        int ready, mute;
        std::vector<std::string> calls;
    };
    // Delivery happens only with a ready device and no mute; mix and machines run in all four
    // cases.
    const Case cases[] = {
        {1, 0, {"mix", "machines", "deliver"}},
        {1, 1, {"mix", "machines"}},
        {0, 0, {"mix", "machines"}},
        {0, 1, {"mix", "machines"}},
    };
    // The counter is pre-incremented, so the cases pump frames 41 to 44, and the delivered frame
    // number must match.
    uint64_t frame = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.ready << " mute " << c.mute);
        seen = Seen{};
        host_window.audio_ready = c.ready;
        audio_pump_frame(++frame, c.mute != 0);
        EXPECT_EQ(seen.calls, c.calls);
        // Clocks per frame and both buffer capacities are the same whatever the device or mute
        // state.
        EXPECT_EQ(seen.clocks, 895780u);
        EXPECT_EQ(seen.fm_capacity, 8192u);
        EXPECT_EQ(seen.psg_capacity, 16384u);
        EXPECT_EQ(seen.machines_fm, 889u);
        EXPECT_EQ(seen.machines_psg, 3732u);
        EXPECT_EQ(seen.machines_mute, c.mute) << "muted frames leave the machines out";
        if (c.calls.size() == 3) {
            EXPECT_EQ(seen.frame, frame);
            EXPECT_EQ(seen.delivered_fm, 889u);
            EXPECT_EQ(seen.delivered_psg, 3732u);
            EXPECT_EQ(seen.delivered_first_fm, 101) << "delivered after the machines were added";
            EXPECT_EQ(seen.delivered_first_psg, 201);
        }
    }
}

TEST_F(Pump, TheRealStepsReachTheDevice) {
    // The dummy SDL driver gives an openable device without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(audio_open(kAudioInternalRate), 0);
    host_window.audio_ready = 1;
    const uint64_t before = audio_dev.deliveries;
    // Tone 0 at full volume, period 254.
    for (uint8_t b : {0x8E, 0x0F, 0x90}) ASSERT_TRUE(audio_queue_push(0, 4, b));
    audio_pump_frame(1, false);
    EXPECT_EQ(audio_dev.deliveries, before + 1);
    // The pump's mix drains the queued writes.
    EXPECT_EQ(audio_queue_size(), 0u);
    const int16_t* out = audio_delivery_frames();
    int16_t lo = 0, hi = 0;
    // 3,732 interleaved stereo frames make 7,464 int16 values.
    for (int i = 0; i < 3732 * 2; i++) {
        lo = std::min(lo, out[i]);
        hi = std::max(hi, out[i]);
    }
    EXPECT_GT(hi - lo, 1000) << "the PSG tone, scaled down by 8, is in the delivered frames";

    audio_pump_frame(2, true);
    EXPECT_EQ(audio_dev.deliveries, before + 1) << "a muted frame is not delivered";
    audio_close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ZARN2_WAV, in a fresh process each: 5 frames delivered and 2 muted ones,
// then the process ends and its exit work finishes the file.
struct WavCase {
    const char* name;
    const char* driver;  // SDL_AUDIODRIVER
    bool window;         // the device is open before the first frame
    bool writable;       // the WAV's folder exists
    bool recorded;
};

constexpr uint64_t kFrames = 5;

// Runs in the child process and reports through its exit code: 3 if the device could not be
// opened, 4 if a frame left the queue undrained, 6 if the ready flag differs from what the driver
// implies, and 0 otherwise. With the dummy driver the device must end up ready even without a
// window.
void run_wav_case(const WavCase& c, const std::string& path) {
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    setenv("ZARN2_WAV", path.c_str(), 1);
    host_window.audio_ready = 0;
    if (c.window) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || audio_open(kAudioInternalRate) != 0) std::exit(3);
        host_window.audio_ready = 1;
    }
    for (uint8_t b : {0x8E, 0x0F, 0x90}) audio_queue_push(0, 4, b);
    for (uint64_t f = 1; f <= kFrames + 2; f++) {
        // Frames 1 to 5 are delivered; frames 6 and 7 are muted.
        audio_pump_frame(f, f > kFrames);
        // Mixed in every case: the queue is drained.
        if (audio_queue_size() != 0) std::exit(4);
    }
    std::exit(host_window.audio_ready == (c.driver[0] == 'd' ? 1 : 0) ? 0 : 6);
}

// Builds a little-endian 32-bit value from bytes at..at+3, starting with the highest byte.
uint32_t le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

TEST_F(Pump, WavRecordingOpensTheDeviceWhenHeadlessAndIsFinishedAtExit) {
    // The child process re-runs this body: it takes the parent's folder.
    zt::TempDir own;
    // The child inherits the environment. Only the parent, which finds the variable unset, creates
    // the folder, so the child writes where the parent will read.
    if (!std::getenv("ZARN2_PUMP_TEST_DIR")) setenv("ZARN2_PUMP_TEST_DIR", own.path().c_str(), 1);
    const std::filesystem::path dir = std::getenv("ZARN2_PUMP_TEST_DIR");

    const WavCase cases[] = {
        {"headless", "dummy", false, true, true},
        {"window", "dummy", true, true, true},
        {"no device", "nosuchdriver", false, true, false},
        {"unwritable", "dummy", false, false, false},
    };
    // The threadsafe style re-executes the test binary for each child, which is why the folder is
    // passed through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.name);
        // In the unwritable case the path goes through a "missing" folder that is never created.
        const std::string path = (dir / (c.writable ? "" : "missing") / (std::string(c.name) + ".wav")).string();
        const std::string message = c.recorded
                                        ? "[audio] WAV capture started: " + path
                                        : "[native] ZARN2_WAV: no audio device or can't write " + path + "\n";
        EXPECT_EXIT(run_wav_case(c, path), testing::ExitedWithCode(0), zt::literal(message));
        if (!c.recorded) {
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        const std::string f = zt::read_file(path);
        // Each delivered frame is 3,732 frames × 2 channels × 2 bytes = 14,928 bytes, so 5 frames
        // give 74,640 bytes.
        const uint32_t data = kFrames * 3732 * 4;
        ASSERT_EQ(f.size(), 44u + data) << "the muted frames are not recorded";
        EXPECT_EQ(f.substr(0, 4), "RIFF");
        // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
        EXPECT_EQ(le32(f, 4), data + 36);
        EXPECT_EQ(f.substr(36, 4), "data");
        EXPECT_EQ(le32(f, 40), data);
        // The sample rate at offset 24 is the internal rate, so the file is recorded before any
        // resampling.
        EXPECT_EQ(le32(f, 24), 223721u);
        bool sound = false;
        // Steps through the samples two bytes at a time and looks for any nonzero byte.
        for (size_t i = 44; i + 1 < f.size(); i += 2) sound |= f[i] != 0 || f[i + 1] != 0;
        EXPECT_TRUE(sound);
    }
    // Unset so that later tests in the parent don't inherit this folder.
    unsetenv("ZARN2_PUMP_TEST_DIR");
}

}  // namespace
