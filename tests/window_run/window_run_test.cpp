// The fixture game run as a whole program: in a real window on a virtual
// display it leaves the same last picture as a run without a window, and a
// run's input recording, played back as an input script, gives the same
// per-sync digests as the run that recorded it; with four players in play
// the extra players, the 16:9 view and the extra sound machines run in the
// real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/fixture_game/fixture_game.h"
#include "tests/support/json.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"
#include "tests/window_run/fixture_program.h"

namespace {

class FixtureRun : public ::testing::Test {
protected:
    // Runs the fixture program; `display` empty means no display at all.
    zt::RunResult run(std::vector<std::string> words, const std::string& display = "",
                      const char* audio_driver = "dummy") {
        zt::RunOptions o = game_.options(display, audio_driver);
        for (const auto& [name, value] : extra_env_) o.env[name] = value;
        o.file_size_limit = file_size_limit_;
        words.insert(words.begin(), {game_.rom_path, "--no-launcher", "--options", options_});
        return zt::run_program(words, o);
    }

    std::string path(const char* name) const { return game_.path(name); }

    window_run::FixtureProgram game_;
    std::string options_ = "high_fps=0,widescreen=0";
    std::map<std::string, std::string> extra_env_;
    uint64_t file_size_limit_ = 0;  // RunOptions::file_size_limit: a disk that fills
};

// A 32-bit BMP as the program saves its screenshots.
struct Bitmap {
    int width = 0, height = 0;
    std::string bytes;
    size_t pixels = 0;
    bool bottom_up = false;

    explicit Bitmap(std::string file) : bytes(std::move(file)) {
        if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || uint8_t(bytes[28]) != 32) return;
        pixels = le32(10);
        width = int32_t(le32(18));
        const int32_t h = int32_t(le32(22));
        bottom_up = h > 0;
        height = h < 0 ? -h : h;
        if (pixels + size_t(width) * size_t(height) * 4 > bytes.size()) width = height = 0;
    }
    uint32_t le32(size_t at) const {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    }
    // Red, green and blue of a pixel (alpha left out).
    uint32_t at(int x, int y) const {
        const size_t row = size_t(bottom_up ? height - 1 - y : y);
        return le32(pixels + (row * size_t(width) + size_t(x)) * 4) & 0xFFFFFF;
    }
};

// The exit report's object.
zt::JsonValue counters(const std::string& err) {
    const std::string tag = "[zarn2] counters ";
    const size_t at = err.find(tag);
    zt::JsonValue v;
    if (at == std::string::npos) return v;
    const size_t end = err.find('\n', at);
    EXPECT_TRUE(zt::json_parse(err.substr(at + tag.size(), end - at - tag.size()), &v));
    return v;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// The present log's rows and the pictures shown of a windowed run at
// high_fps 144: every frame N its final picture, and from frame 3 on one
// in-between picture half a frame before it, each presented at its content
// time.  (The game starts in frame 1 and first waits for a frame at its
// end, so the first picture is drawn in frame 2, and the first in-between
// picture comes with the second.)
TEST_F(FixtureRun, HighFpsWindowedRunLogsAndShowsEveryInBetweenPicture) {
    std::string display = zt::use_xvfb();
    ASSERT_FALSE(display.empty()) << "no virtual display could be started";
    options_ = "high_fps=144,widescreen=0";
    extra_env_["ZARN2_PRESENT_TRACE"] = path("trace.csv");
    zt::RunResult r = run({"--quit-after", "120", "--present-log", path("present.csv")}, display);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    std::vector<std::string> rows = lines_of(zt::read_file(path("present.csv")));
    ASSERT_EQ(rows.size(), 1u + 120 + 118) << zt::read_file(path("present.csv")).substr(0, 600);
    EXPECT_EQ(rows[0], "sync,t_us,whole,gameplay,fb_fnv1a64");
    std::vector<double> times;
    size_t row = 1;
    for (int n = 1; n <= 120; ++n) {
        char expect[64];
        if (n > 2) {
            times.push_back((n - 1) * 16688.9 + 16688.9 / 2);
            std::snprintf(expect, sizeof expect, "%d,%.1f,0,0,", n, times.back());
            EXPECT_EQ(rows[row++].rfind(expect, 0), 0u) << rows[row - 1];
        }
        times.push_back(n * 16688.9);
        std::snprintf(expect, sizeof expect, "%d,%.1f,1,0,", n, times.back());
        EXPECT_EQ(rows[row++].rfind(expect, 0), 0u) << rows[row - 1];
    }
    // Every one of them was shown, in order, by content-time pacing.
    std::vector<std::string> trace = lines_of(zt::read_file(path("trace.csv")));
    ASSERT_GE(trace.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        const std::string& line = trace[trace.size() - times.size() + i];
        EXPECT_NEAR(std::stod(line), times[i], 0.06) << line;
        EXPECT_EQ(line.substr(line.rfind(',') + 1), "144") << line;
    }
}

// The render-time file is one of the run's outputs: one that cannot be
// written ends the run with code 2, said once with the system's reason, and
// leaves no file cut short (a device is only written to); otherwise it
// holds one word per render.
TEST_F(FixtureRun, RenderTimeFileThatCannotBeWrittenEndsTheRunWithTwo) {
    options_ = "high_fps=144,widescreen=0";
    struct Case {
        const char* name;
        std::string path;
        uint64_t file_size_limit;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", game_.dir.path().string(), 0, "Is a directory"},
        {"a full device", "/dev/full", 0, "No space left on device"},
        // 10,000 frames time about 19,000 renders, some 75 KiB: the disk
        // fills at 64 KiB (the least the game memory's own file needs).
        {"a disk that fills", path("cut.bin"), 65536, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        extra_env_["ZARN2_RENDER_US"] = c.path;
        file_size_limit_ = c.file_size_limit;
        const zt::RunResult bad = run({"--benchmark", c.file_size_limit ? "10000" : "100"});
        EXPECT_EQ(bad.exit_code, 2) << bad.err;
        const std::string message = "[native] cannot write ZARN2_RENDER_US ";
        EXPECT_NE(bad.err.find(message + c.path + ": " + c.reason + "\n"), std::string::npos) << bad.err;
        EXPECT_EQ(bad.err.find(message), bad.err.rfind(message)) << "said once\n" << bad.err;
    }
    file_size_limit_ = 0;
    EXPECT_FALSE(std::filesystem::exists(path("cut.bin")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

    extra_env_["ZARN2_RENDER_US"] = path("render.bin");
    zt::RunResult good = run({"--benchmark", "10"});
    ASSERT_EQ(good.exit_code, 0) << good.err;
    // The pictures of frames 2 to 10 and the in-between pictures of frames 3 to 10.
    EXPECT_EQ(zt::read_file(path("render.bin")).size(), 4u * (9 + 8));
}

TEST_F(FixtureRun, WindowedRunLeavesTheSamePictureAsAHeadlessRun) {
    std::string display = zt::use_xvfb();
    ASSERT_FALSE(display.empty()) << "no virtual display could be started";

    zt::RunResult windowed = run({"--quit-after", "120", "--screenshot", path("window.bmp")}, display);
    ASSERT_EQ(windowed.exit_code, 0) << windowed.err;
    zt::RunResult headless =
        run({"--benchmark", "120", "--quit-after", "120", "--screenshot", path("headless.bmp")});
    ASSERT_EQ(headless.exit_code, 0) << headless.err;

    std::string a = zt::read_file(path("window.bmp"));
    std::string b = zt::read_file(path("headless.bmp"));
    ASSERT_GT(a.size(), 320u * 224u * 3u);
    EXPECT_EQ(a.substr(0, 2), "BM");
    EXPECT_TRUE(a == b) << "the windowed run's picture differs from the headless run's";
    // The VDP's whole 40-cell picture, and one the game drew: its backdrop
    // is a CRAM colour, not black.
    auto le32 = [&a](size_t at) {
        return uint32_t(uint8_t(a[at])) | uint32_t(uint8_t(a[at + 1])) << 8 | uint32_t(uint8_t(a[at + 2])) << 16 |
               uint32_t(uint8_t(a[at + 3])) << 24;
    };
    EXPECT_EQ(le32(18), 320u);
    EXPECT_EQ(int32_t(le32(22)) < 0 ? -int32_t(le32(22)) : int32_t(le32(22)), 224);
    ASSERT_EQ(uint8_t(a[28]), 32) << "32 bits a pixel";
    const size_t pixels = le32(10);
    ASSERT_LE(pixels + 320u * 224u * 4u, a.size());
    bool coloured = false;
    for (size_t i = pixels; i < pixels + 320u * 224u * 4u && !coloured; i += 4)
        coloured = a[i] != 0 || a[i + 1] != 0 || a[i + 2] != 0;   // blue, green, red
    EXPECT_TRUE(coloured) << "an all-black picture";
}

// A window whose host cannot give it sound (here an audio driver that does
// not exist) still opens, and the game runs silent.
TEST_F(FixtureRun, AWindowWithoutSoundPlaysSilent) {
    std::string display = zt::use_xvfb();
    ASSERT_FALSE(display.empty()) << "no virtual display could be started";

    zt::RunResult silent =
        run({"--quit-after", "30", "--screenshot", path("silent.bmp")}, display, "no-such-audio-driver");
    ASSERT_EQ(silent.exit_code, 0) << silent.err;
    EXPECT_NE(silent.err.find("[native] no audio device: playing silent\n"), std::string::npos) << silent.err;
    EXPECT_EQ(zt::read_file(path("silent.bmp")).substr(0, 2), "BM");

    zt::RunResult sound = run({"--quit-after", "30"}, display);
    ASSERT_EQ(sound.exit_code, 0) << sound.err;
    EXPECT_EQ(sound.err.find("no audio device"), std::string::npos) << sound.err;
    EXPECT_NE(sound.err.find("[audio] DRC bridge: 223721 Hz internal -> "), std::string::npos) << sound.err;
}

// Four players in a window with the 16:9 view and music_voices full: pads
// 3 and 4 move players 3 and 4, whose sprites come from their own lists
// with their own art (both players use player 2's tile numbers, so with
// VRAM's tiles they would look alike), and "snd2" and "snd_parts34" run.
TEST_F(FixtureRun, FourPlayersPlayInAWideWindowWithTheirSoundMachines) {
    std::string display = zt::use_xvfb();
    ASSERT_FALSE(display.empty()) << "no virtual display could be started";
    options_ = "high_fps=0,widescreen=16:9,players=4,music_voices=full";
    extra_env_["ZARN2_FIXTURE_PLAYERS"] = "4";
    // Pad 3 holds right and pad 4 left for 20 frames.
    game_.dir.write("script.txt", "PADS 0 0 8 4\nWAIT 20\nPADS 0\nWAIT 100\n");
    zt::RunResult r = run({"--quit-after", "60", "--input-script", path("script.txt"), "--screenshot",
                           path("four.bmp")},
                          display);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    const Bitmap shot(zt::read_file(path("four.bmp")));
    ASSERT_EQ(shot.width, 400) << "the 16:9 view's line";
    ASSERT_EQ(shot.height, 224);
    constexpr int kMargin = 40;
    const int moved[2] = {20, -20};
    uint32_t colours[2] = {};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k + 3);
        const int x = kMargin + fixture::kExtraPlayerStart[k][0] + moved[k], y = fixture::kExtraPlayerStart[k][1];
        const uint32_t c = colours[k] = shot.at(x, y);
        int same = 0;
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx) same += shot.at(x + dx, y + dy) == c;
        EXPECT_EQ(same, 256) << "a 16 x 16 sprite of one colour at (" << x << ", " << y << ")";
        EXPECT_NE(shot.at(x - 1, y + 8), c);
        EXPECT_NE(shot.at(x + 16, y + 8), c);
        EXPECT_NE(shot.at(x + 8, y - 1), c);
        EXPECT_NE(shot.at(x + 8, y + 16), c);
    }
    EXPECT_NE(colours[0], colours[1]) << "each extra player's own art";

    const zt::JsonValue report = counters(r.err);
    const zt::JsonValue* mp = report.find("mp");
    ASSERT_NE(mp, nullptr) << r.err;
    for (int n : {2, 3}) {
        SCOPED_TRACE(n + 1);
        const int in_play = std::stoi(mp->find("in_play")->items.at(size_t(n)).text);
        EXPECT_GT(in_play, 50);
        EXPECT_EQ(mp->find("drawn")->items.at(size_t(n)).text, std::to_string(in_play));
    }
    const zt::JsonValue* sound = report.find("sound");
    ASSERT_NE(sound, nullptr) << r.err;
    for (const char* machine : {"snd2", "parts34"}) {
        SCOPED_TRACE(machine);
        EXPECT_GT(std::stoi(sound->find(machine)->find("frames")->text), 50);
    }
    const zt::JsonValue* ws = report.find("enhance")->find("ws");
    ASSERT_NE(ws, nullptr) << r.err;
    EXPECT_GT(std::stoi(ws->find("gameplay_frames")->text), 50);
}

TEST_F(FixtureRun, RecordedInputsReplayToTheSameDigests) {
    game_.dir.write("script.txt", "PADS 0001\nWAIT 10\nPADS 0080 0002\nWAIT 5\nPADS 0040\nWAIT 3\nPADS 0\nWAIT 30\n");

    // The recording is made by a windowed run (pads from the script, events
    // still pumped), then played back without a window.
    std::string display = zt::use_xvfb();
    ASSERT_FALSE(display.empty()) << "no virtual display could be started";
    zt::RunResult recorded = run({"--quit-after", "48", "--input-script", path("script.txt"), "--record-inputs",
                                  path("rec.txt"), "--digest", path("a.csv")},
                                 display);
    ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
    std::string rec = zt::read_file(path("rec.txt"));
    ASSERT_NE(rec.find("PADS 80 2 0 0\nWAIT 5\n"), std::string::npos) << rec;

    zt::RunResult replayed =
        run({"--benchmark", "48", "--input-script", path("rec.txt"), "--digest", path("b.csv")});
    ASSERT_EQ(replayed.exit_code, 0) << replayed.err;

    std::string a = zt::read_file(path("a.csv"));
    std::string b = zt::read_file(path("b.csv"));
    ASSERT_EQ(a.rfind("sync,digest\n", 0), 0u) << a;
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 49);
    EXPECT_EQ(a, b);

    // A different input gives a different digest row somewhere: the digests
    // really follow the pads.
    game_.dir.write("other.txt", "PADS 0002\nWAIT 48\n");
    zt::RunResult other =
        run({"--benchmark", "48", "--input-script", path("other.txt"), "--digest", path("c.csv")});
    ASSERT_EQ(other.exit_code, 0) << other.err;
    EXPECT_NE(zt::read_file(path("c.csv")), a);
}

}  // namespace
