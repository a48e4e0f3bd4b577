#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "machine/audio/audio_device.h"
#include "machine/audio/wav_capture.h"
#include "oslayer/signal_stack.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The audio device opened on SDL's dummy driver (or another one named).
class DeviceTest : public ::testing::Test {
protected:
    void open_device(const char* driver = "dummy") {
        setenv("SDL_AUDIODRIVER", driver, 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(audio_open(kAudioInternalRate), 0);
        ASSERT_NE(audio_dev.id, 0u);
    }
    void TearDown() override {
        audio_wav_stop();
        audio_wav_set_limit(0);
        audio_close();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

uint32_t le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}
uint16_t le16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// Checks the 44-byte header of a finished WAV file and returns its frames.
std::vector<int16_t> wav_frames(const std::filesystem::path& path) {
    std::string f = zt::read_file(path);
    EXPECT_GE(f.size(), 44u) << path;
    if (f.size() < 44) return {};
    EXPECT_EQ(f.substr(0, 4), "RIFF");
    EXPECT_EQ(f.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(f, 16), 16u);
    EXPECT_EQ(le16(f, 20), 1);            // PCM
    EXPECT_EQ(le16(f, 22), 2);            // stereo
    EXPECT_EQ(le32(f, 24), 223721u);
    EXPECT_EQ(le32(f, 28), 223721u * 4);
    EXPECT_EQ(le16(f, 32), 4);
    EXPECT_EQ(le16(f, 34), 16);
    EXPECT_EQ(f.substr(36, 4), "data");
    uint32_t data = le32(f, 40);
    EXPECT_EQ(data, f.size() - 44) << path;
    EXPECT_EQ(le32(f, 4), data + 36) << path;
    std::vector<int16_t> frames((f.size() - 44) / 2);
    if (!frames.empty()) std::memcpy(frames.data(), f.data() + 44, frames.size() * 2);
    return frames;
}

TEST_F(DeviceTest, MixHoldsEachFmFrameOverItsPsgSamplesAndClamps) {
    open_device();
    // One video frame: 3,732 PSG samples and 889 FM frames.
    std::vector<int16_t> psg(3732), fm(889 * 2);
    for (int i = 0; i < 3732; i++) psg[i] = static_cast<int16_t>((i % 200) * 80 - 8000);
    for (int k = 0; k < 889; k++) {
        fm[2 * k] = static_cast<int16_t>(k * 7);
        fm[2 * k + 1] = static_cast<int16_t>(-k * 5);
    }
    psg[0] = -7;                                   // -7 / 8 is 0, not -1
    fm[0] = fm[1] = 0;
    psg[3731] = 800;                               // +100 on top of full scale
    fm[2 * 888] = 32767;
    psg[3728] = -800;                              // -100 below full scale
    fm[2 * 888 + 1] = -32768;

    audio_deliver(1, fm.data(), 889, psg.data(), 3732);
    const int16_t* out = audio_delivery_frames();
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    // PSG sample i holds FM frame floor(i * 889 / 3732): samples 0..4 frame 0,
    // sample 5 frame 1, sample 3731 frame 888.
    EXPECT_EQ(out[2 * 4], psg[4] / 8 + 0);
    EXPECT_EQ(out[2 * 5], psg[5] / 8 + 7);
    EXPECT_EQ(out[2 * 5 + 1], psg[5] / 8 - 5);
    EXPECT_EQ(out[2 * 3731], 32767);
    EXPECT_EQ(out[2 * 3728 + 1], -32768);
    for (int i = 1; i < 3732; i++) {
        int k = static_cast<int>(static_cast<uint64_t>(i) * 889 / 3732);
        int l = std::clamp(psg[i] / 8 + fm[2 * k], -32768, 32767);
        int r = std::clamp(psg[i] / 8 + fm[2 * k + 1], -32768, 32767);
        ASSERT_EQ(out[2 * i], l) << i;
        ASSERT_EQ(out[2 * i + 1], r) << i;
    }

    // Without FM frames both channels carry the PSG alone.
    audio_deliver(2, nullptr, 0, psg.data(), 100);
    for (int i = 0; i < 100; i++) {
        ASSERT_EQ(out[2 * i], psg[i] / 8);
        ASSERT_EQ(out[2 * i + 1], psg[i] / 8);
    }
}

TEST_F(DeviceTest, DeliveryFillsTheBridgeUnlessPaused) {
    open_device();
    std::vector<int16_t> psg(1000), fm{1000, -2000};
    for (int i = 0; i < 1000; i++) psg[i] = static_cast<int16_t>(i * 16);

    audio_deliver(1, fm.data(), 1, psg.data(), 1000);
    audio_device_lock();
    EXPECT_EQ(audio_bridge.write_count, 1000u);
    EXPECT_FLOAT_EQ(audio_bridge.ring[2 * 999], (999 * 16 / 8 + 1000) / 32768.0f);
    EXPECT_FLOAT_EQ(audio_bridge.ring[2 * 999 + 1], (999 * 16 / 8 - 2000) / 32768.0f);
    audio_device_unlock();

    // Pausing empties the bridge, and nothing reaches it while paused.
    audio_set_running(0);
    EXPECT_EQ(audio_bridge.write_count, 0u);
    audio_deliver(2, fm.data(), 1, psg.data(), 1000);
    EXPECT_EQ(audio_bridge.write_count, 0u);
    audio_set_running(1);
    audio_deliver(3, fm.data(), 1, psg.data(), 1000);
    audio_device_lock();
    EXPECT_EQ(audio_bridge.write_count, 1000u);
    audio_device_unlock();

    // A delivery takes at most 16,384 frames; an empty one does nothing.
    std::vector<int16_t> big(20000, 8);
    audio_deliver(4, nullptr, 0, big.data(), big.size());
    audio_deliver(5, nullptr, 0, big.data(), 0);
    audio_device_lock();
    EXPECT_EQ(audio_bridge.write_count, 1000u + 16384u);
    audio_device_unlock();
    EXPECT_EQ(audio_dev.deliveries, 4u);
}

TEST_F(DeviceTest, UnderrunEventsAreReportedAfter30DeliveriesThenThinnedOut) {
    open_device();
    int16_t one = 0;
    auto bump = [] {
        audio_device_lock();
        audio_bridge.underruns.fetch_add(1);
        audio_device_unlock();
    };
    ::testing::internal::CaptureStderr();
    for (uint32_t f = 0; f < 30; f++) {
        bump();
        audio_deliver(f, nullptr, 0, &one, 1);
    }
    audio_deliver(30, nullptr, 0, &one, 1);   // no change: no event
    for (uint32_t f = 31; f < 131; f++) {
        bump();
        audio_deliver(f, nullptr, 0, &one, 1);
    }
    std::string err = ::testing::internal::GetCapturedStderr();

    std::vector<std::string> lines;
    for (size_t at = 0; (at = err.find("[AUDIO-DELIVERY] ", at)) != std::string::npos; at++)
        lines.push_back(err.substr(at, err.find('\n', at) - at));
    ASSERT_EQ(lines.size(), 21u) << err;
    EXPECT_EQ(lines[0].rfind("[AUDIO-DELIVERY] UNDERRUN frame=31 flush=31 dt_us=", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(event 1)"), std::string::npos);
    EXPECT_NE(lines[19].find("frame=50 flush=50"), std::string::npos) << lines[19];
    EXPECT_NE(lines[19].find("(event 20)"), std::string::npos);
    EXPECT_NE(lines[20].find("frame=130 flush=130"), std::string::npos) << lines[20];
    EXPECT_NE(lines[20].find("(event 100)"), std::string::npos);
}

TEST_F(DeviceTest, WavRecordsTheDeliveredFrames) {
    open_device();
    zt::TempDir dir;
    std::string path = (dir / "rec.wav").string();
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(audio_wav_start(path.c_str()), 0);
    std::vector<int16_t> psg(3732), fm(889 * 2, 300);
    for (int i = 0; i < 3732; i++) psg[i] = static_cast<int16_t>(i * 8 - 15000);
    std::vector<int16_t> expected;
    for (uint32_t f = 1; f <= 3; f++) {
        audio_deliver(f, fm.data(), 889, psg.data(), 3732);
        expected.insert(expected.end(), audio_delivery_frames(), audio_delivery_frames() + 2 * 3732);
    }
    audio_wav_stop();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[audio] WAV capture started: " + path + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[audio] WAV capture stopped: 44784 bytes\n"), std::string::npos) << err;
    EXPECT_EQ(wav_frames(path), expected);

    // An unwritable path fails quietly.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(audio_wav_start((dir / "no/such/folder.wav").c_str()), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(audio_wav_active());
}

TEST_F(DeviceTest, AWavWriteThatFailsEndsTheCaptureAndSaysSo) {
    // /dev/full takes the open and then refuses every byte, as a full disk does.
    open_device();
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(audio_wav_start("/dev/full"), 0);
    std::vector<int16_t> psg(3732, 100);
    for (uint32_t f = 1; f <= 4 && audio_wav_active(); f++) audio_deliver(f, nullptr, 0, psg.data(), 3732);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(audio_wav_active());
    EXPECT_NE(err.find("[audio] WAV capture stopped: cannot write /dev/full (No space left on device) after "),
              std::string::npos) << err;
    EXPECT_NE(err.find("[audio] WAV capture: cannot finish /dev/full: "), std::string::npos) << err;
}

TEST_F(DeviceTest, LongWavRecordingGoesOnInNumberedFilesWithCorrectHeaders) {
    open_device();
    zt::TempDir dir;
    audio_wav_set_limit(4000);   // 1,000 frames per file
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(audio_wav_start((dir / "rec.wav").c_str()), 0);
    std::vector<int16_t> psg(700), expected;
    for (uint32_t f = 0; f < 3; f++) {
        for (int i = 0; i < 700; i++) psg[i] = static_cast<int16_t>((f * 700 + i) * 8);
        audio_deliver(f, nullptr, 0, psg.data(), 700);
        expected.insert(expected.end(), audio_delivery_frames(), audio_delivery_frames() + 2 * 700);
    }
    audio_wav_stop();
    std::string err = ::testing::internal::GetCapturedStderr();

    std::vector<int16_t> joined;
    for (const char* name : {"rec.wav", "rec.2.wav", "rec.3.wav"}) {
        auto part = wav_frames(dir / name);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(wav_frames(dir / "rec.wav").size(), 2000u);
    EXPECT_EQ(wav_frames(dir / "rec.3.wav").size(), 200u);
    EXPECT_EQ(joined, expected);
    EXPECT_NE(err.find("rec.wav is full at 4000 bytes; continuing in " + (dir / "rec.2.wav").string()),
              std::string::npos) << err;
    EXPECT_NE(err.find("[audio] WAV capture stopped: 400 bytes\n"), std::string::npos) << err;

    // When the next part cannot be made, the capture ends with a correct
    // header on the full file and says so.
    std::filesystem::create_directory(dir / "cut.2.wav");
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(audio_wav_start((dir / "cut.wav").c_str()), 0);
    audio_deliver(9, nullptr, 0, psg.data(), 700);
    audio_deliver(10, nullptr, 0, psg.data(), 700);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(audio_wav_active());
    EXPECT_EQ(wav_frames(dir / "cut.wav").size(), 2000u);
    EXPECT_NE(err.find("cut.2.wav cannot be written"), std::string::npos) << err;
}

// The run's end asks whether the whole recording is in its files: not
// when a write failed, a numbered file could not be made or a header could
// not be finished, however long before; a new capture starts whole.  The
// end reports only what it finds itself.
TEST_F(DeviceTest, FinishingTellsWhetherTheRecordingIsWhole) {
    open_device();
    zt::TempDir dir;
    std::filesystem::create_directory(dir / "cut.2.wav");
    struct Case {
        const char* name;
        std::string path;
        uint32_t limit;       // per file (0: the real one)
        uint64_t frames;      // per delivery, three deliveries
        bool whole;
        std::string at_end;   // what finishing prints
    };
    const Case cases[] = {
        {"full disk", "/dev/full", 0, 700, false, ""},
        {"writable", (dir / "rec.wav").string(), 0, 700, true, "[audio] WAV capture stopped: 8400 bytes\n"},
        {"full disk at the end", "/dev/full", 0, 10, false,
         "[audio] WAV capture: cannot finish /dev/full: No space left on device\n"},
        {"numbered files", (dir / "parts.wav").string(), 4000, 700, true, "[audio] WAV capture stopped: 400 bytes\n"},
        {"next file refused", (dir / "cut.wav").string(), 4000, 700, false, ""},
    };
    std::vector<int16_t> psg(700, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio_wav_set_limit(c.limit);
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(audio_wav_start(c.path.c_str()), 0);
        for (uint32_t f = 1; f <= 3; f++) audio_deliver(f, nullptr, 0, psg.data(), c.frames);
        ::testing::internal::GetCapturedStderr();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(audio_wav_finish(), c.whole);
        EXPECT_FALSE(audio_wav_active());
        EXPECT_EQ(audio_wav_finish(), c.whole) << "asked again";
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.at_end);
    }
}

TEST(WavPartName, NumbersBeforeTheExtension) {
    struct Case {
        const char* path;
        const char* second;
    };
    for (const Case& c : {Case{"rec.wav", "rec.2.wav"}, Case{"/tmp/a/rec.wav", "/tmp/a/rec.2.wav"},
                          Case{"rec", "rec.2"}, Case{"/tmp/a.b/rec", "/tmp/a.b/rec.2"},
                          Case{"/tmp/.wav", "/tmp/.wav.2"}})
        EXPECT_EQ(audio_wav_part_name(c.path, 2), c.second) << c.path;
}

// The device's thread is SDL's: it takes a signal stack of its own at its
// first callback (so that a crash on it is reported) and gives it back when
// the device closes and the thread ends.
TEST_F(DeviceTest, TheDeviceThreadHasItsOwnSignalStack) {
    int before = os_thread_signal_stacks();
    open_device();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (os_thread_signal_stacks() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(os_thread_signal_stacks(), before + 1);
    audio_close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_EQ(os_thread_signal_stacks(), before);
}

TEST(NoDevice, OpenFailsAndEverythingElseDoesNothing) {
    // Without the host's audio subsystem there is no device to open.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(audio_open(kAudioInternalRate), -1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("audio: SDL_OpenAudioDevice failed: ", 0), 0u) << err;
    EXPECT_EQ(audio_dev.id, 0u);

    zt::TempDir dir;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(audio_wav_start((dir / "silent.wav").c_str()), 0);
    int16_t psg[4] = {800, 800, 800, 800};
    uint64_t before = audio_dev.deliveries;
    audio_deliver(1, nullptr, 0, psg, 4);
    audio_set_running(0);
    audio_set_running(1);
    audio_close();
    audio_wav_stop();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(audio_dev.deliveries, before);
    EXPECT_TRUE(wav_frames(dir / "silent.wav").empty());
}

TEST_F(DeviceTest, DevicePlaysTheDeliveredToneAfterThePreroll) {
    // SDL's disk driver writes what the device thread pulled to a file, in
    // real time.  How many buffers that thread pulls while the test runs
    // depends on how busy the machine is, so the preroll is checked on the
    // bridge itself and the device is given time to play what it holds.
    zt::TempDir dir;
    std::string raw = (dir / "device.raw").string();
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    open_device("disk");
    ASSERT_EQ(audio_dev.device_rate, 48000);
    const auto bridge = [](auto read) {
        audio_device_lock();
        const auto value = read(audio_bridge);
        audio_device_unlock();
        return value;
    };

    // 0.7 s of a 1 kHz tone, one video frame at a time at the game's pace.
    const double frame_s = 896040.0 / 53693175.0;
    const uint64_t preroll = kAudioInternalRate / 5;  // 200 ms
    std::vector<int16_t> psg(3734);
    uint64_t made = 0;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < 42; f++) {
        uint64_t due = static_cast<uint64_t>(std::floor((f + 1) * frame_s * kAudioInternalRate)) - made;
        for (uint64_t i = 0; i < due; i++)
            psg[i] = static_cast<int16_t>(std::lrint(32000 * std::sin(2 * kPi * 1000 * (made + i) / kAudioInternalRate)));
        audio_deliver(f, nullptr, 0, psg.data(), due);
        made += due;
        // Silence until the 200 ms preroll was buffered, however often the
        // device thread asked.
        if (made < preroll) {
            EXPECT_FALSE(bridge([](const RabState& b) { return b.started; })) << "started after " << made << " frames";
        }
        std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>((f + 1) * frame_s * 1e6)));
    }
    // The device plays what the bridge still holds before it closes (at
    // once on a quiet machine, later on a busy one).
    const auto caught_up = [](const RabState& b) {
        return b.started && std::floor(b.read_pos) + b.half >= static_cast<double>(b.write_count);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!bridge(caught_up) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(bridge(caught_up)) << "the device did not play what was delivered within 30 s";
    audio_close();
    unsetenv("SDL_DISKAUDIOFILE");

    std::string bytes = zt::read_file(raw);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    size_t frames = out.size() / 2, first = 0;
    while (first < frames && out[2 * first] == 0) first++;
    ASSERT_LT(first + 4800, frames) << "the device played less than 0.1 s of the tone";
    // Past the 3 ms fade-in, all the device played: 4,000 / 1 kHz with the
    // PSG scaled by 1/8.  How the device's pulls fell between the deliveries
    // depends on the machine's load: a pull may find the ring full (the read
    // position moves on) or empty (the last period loops, also once the
    // deliveries ended), and the phase jumps there.  What plays is still the
    // tone resampled: its peak is the tone's and the usual gap between rising
    // zero crossings is 48 frames, however the pulls fell.
    size_t from = first + 200;
    int peak = 0;
    std::vector<size_t> rises;
    for (size_t i = from; i < frames; i++) {
        peak = std::max(peak, std::abs(static_cast<int>(out[2 * i])));
        if (i > from && out[2 * (i - 1)] < 0 && out[2 * i] >= 0) rises.push_back(i);
        ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    }
    EXPECT_GE(peak, 3990);
    EXPECT_LE(peak, 4002);
    ASSERT_GE(rises.size(), 90u);   // at least 100 ms of 1 kHz
    std::vector<size_t> gaps;
    for (size_t k = 1; k < rises.size(); k++) gaps.push_back(rises[k] - rises[k - 1]);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    EXPECT_EQ(gaps[gaps.size() / 2], 48u);
}

}  // namespace
