// The video capture with the real encoder (ffmpeg and ffprobe from the
// system): the picture's place on the canvas, a windowless run of the
// fixture game captured whole, an encoder that stops taking frames (and
// what it said of why, however it wrote it), one that does not end, one
// that is slow to start, one that takes nothing while keeping its input
// open and a slow one (also at the run's end), one that cannot be started,
// and a canvas width that cannot be.  Also a live run with music_voices:
// the extra machine's notes reach the recording.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture.h"
#include "runner/startup/sha1.h"
#include "tests/support/json.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/sound_driver_image.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCanvasHeight = 224;

// A program on the search path.
fs::path on_path(const std::string& name) {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(path, folder, ':');)
        if (!folder.empty() && fs::exists(fs::path(folder) / name)) return fs::path(folder) / name;
    return {};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "" when the canvases are equal, else the first pixel that differs.
std::string first_difference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    if (got.size() != want.size()) return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            char text[80];
            std::snprintf(text, sizeof text, "pixel %zu: %08X, not %08X", i, got[i], want[i]);
            return text;
        }
    return "";
}

// Every frame of a video as BGRA pixels.
std::vector<std::vector<uint32_t>> decode(const fs::path& video, int width) {
    zt::RunOptions o;
    o.program = on_path("ffmpeg");
    zt::RunResult r = zt::run_program({"-v", "error", "-i", video.string(), "-f", "rawvideo", "-pix_fmt", "bgra", "-"}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const size_t frame_bytes = size_t(width) * kCanvasHeight * 4;
    std::vector<std::vector<uint32_t>> frames;
    for (size_t at = 0; at + frame_bytes <= r.out.size(); at += frame_bytes) {
        frames.emplace_back(frame_bytes / 4);
        std::memcpy(frames.back().data(), r.out.data() + at, frame_bytes);
    }
    EXPECT_EQ(r.out.size() % frame_bytes, 0u);
    return frames;
}

// What ffprobe says of the video's stream, one "key=value" per line.
std::string probe(const fs::path& video) {
    zt::RunOptions o;
    o.program = on_path("ffprobe");
    zt::RunResult r = zt::run_program({"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                       "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames", "-of",
                                       "default=noprint_wrappers=1", video.string()},
                                      o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
}

class CaptureVideo : public ::testing::Test {
protected:
    void SetUp() override {
        if (on_path("ffmpeg").empty() || on_path("ffprobe").empty())
            GTEST_FAIL() << "ffmpeg and ffprobe are needed (Debian package ffmpeg, scripts/install-deps.sh)";
    }
};

TEST_F(CaptureVideo, ThePictureIsCentredOnTheCanvas) {
    zt::TempDir dir;
    const fs::path video = dir / "canvas.avi";
    setenv("ZARN2_CAPTURE", video.c_str(), 1);
    setenv("ZARN2_CAPTURE_W", "320", 1);
    // Pictures whose every pixel names its column and row.
    std::vector<uint32_t> picture(512 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 512; ++x) picture[size_t(y) * 512 + x] = 0xFF000000u | uint32_t(x) << 12 | uint32_t(y);
    capture_frame(picture.data(), 512, 256, 224);
    capture_frame(picture.data(), 512, 400, 224);
    capture_frame(picture.data(), 512, 320, 240);
    capture_repeat_frame();
    capture_close_pipe();
    unsetenv("ZARN2_CAPTURE");
    unsetenv("ZARN2_CAPTURE_W");

    const auto frames = decode(video, 320);
    ASSERT_EQ(frames.size(), 4u);
    auto source = [](int x, int y) { return 0xFF000000u | uint32_t(x) << 12 | uint32_t(y); };
    std::vector<uint32_t> narrow(320 * kCanvasHeight), wide(narrow.size()), tall(narrow.size());
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < 320; ++x) {
            const size_t at = size_t(y) * 320 + x;
            narrow[at] = x >= 32 && x < 288 ? source(x - 32, y) : 0xFF000000u;  // 256 wide: columns 32-287
            wide[at] = source(x + 40, y);                                       // 400 wide: 40 lost on each side
            tall[at] = source(x, y);                                            // 240 lines: the bottom 16 lost
        }
    }
    EXPECT_EQ(first_difference(frames[0], narrow), "");
    EXPECT_EQ(first_difference(frames[1], wide), "");
    EXPECT_EQ(first_difference(frames[2], tall), "");
    EXPECT_EQ(frames[3], frames[2]) << "a repeated frame";
}

struct FixtureRun {
    zt::TempDir dir;
    std::string rom_path, sha1;

    explicit FixtureRun(const zt::SoundDriverImage* driver = nullptr) {
        zt::RomBuilder rom;
        rom.game_vectors().stack_pointer(0xFFFFFE00);
        if (driver) driver->place(rom);
        uint8_t d[20];
        sha1_digest(rom.image().data(), rom.image().size(), d);
        sha1 = sha1_hex(d);
        rom_path = rom.write(dir / "game.bin").string();
    }
    // on_report, when given, is called when the program's stderr first holds
    // a "[capture]" line.
    zt::RunResult run(std::vector<std::string> words, std::map<std::string, std::string> env,
                      double timeout_seconds = 60, std::function<void()> on_report = {}) const {
        zt::RunOptions o;
        o.timeout_seconds = timeout_seconds;
        if (on_report) {
            o.kill_on_err = "[capture]";
            o.err_action = std::move(on_report);
        }
        o.program = zt::zarn2_fixture_path();
        o.cwd = dir.path();
        o.env = std::move(env);
        o.env["ZARN2_TEST_ROM_SHA1"] = sha1;
        o.env.emplace("SDL_AUDIODRIVER", "dummy");
        o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        words.insert(words.begin(), rom_path);
        return zt::run_program(words, o);
    }
};

// A run of the fixture game captured through a stand-in for the encoder: a
// shell script named ffmpeg, first on the search path.
struct StandIn {
    const char* encoder;  // the script after its "#!/bin/sh" line
    int frames;           // --benchmark
    std::string report;   // the "[capture]" report expected, with VIDEO for the video's path ("" none)
    std::map<std::string, std::string> env = {};  // more of the run's environment
};
struct StandInRun {
    zt::RunResult result;
    std::string report;          // the expected report with the path
    std::string video;           // what the encoder left at its output path
    double seconds = 0;          // the run's wall time
    double report_seconds = -1;  // when its "[capture]" report came, from the run's start; -1 none
};

// The runs side by side, each with its own folder and time limit.  Every
// script is written before the first run starts.
std::vector<StandInRun> run_with_stand_ins(const std::vector<StandIn>& stand_ins, double timeout_seconds) {
    std::vector<FixtureRun> fixtures(stand_ins.size());
    std::vector<StandInRun> runs(stand_ins.size());
    std::vector<std::map<std::string, std::string>> envs;
    for (size_t i = 0; i < stand_ins.size(); ++i) {
        const fs::path bin = fixtures[i].dir / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "ffmpeg") << "#!/bin/sh\n" << stand_ins[i].encoder;
        fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
        const std::string video = (fixtures[i].dir / "out.avi").string();
        runs[i].report = stand_ins[i].report;
        if (!runs[i].report.empty()) runs[i].report.replace(runs[i].report.find("VIDEO"), 5, video);
        envs.push_back(stand_ins[i].env);
        envs.back()["ZARN2_CAPTURE"] = video;
        envs.back()["PATH"] = bin.string() + ":" + std::getenv("PATH");
    }
    std::vector<std::thread> threads;
    for (size_t i = 0; i < stand_ins.size(); ++i) {
        threads.emplace_back([&, i] {
            const auto start = std::chrono::steady_clock::now();
            auto since_start = [start] {
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            };
            runs[i].result = fixtures[i].run({"--benchmark", std::to_string(stand_ins[i].frames)}, envs[i],
                                             timeout_seconds, [&, i] { runs[i].report_seconds = since_start(); });
            runs[i].seconds = since_start();
            const std::string& video = envs[i].at("ZARN2_CAPTURE");
            if (fs::exists(video)) runs[i].video = zt::read_file(video);
        });
    }
    for (std::thread& t : threads) t.join();
    return runs;
}

// A run that ended by itself with code 2 and the one "[capture]" report
// expected.
void expect_one_report(const StandInRun& run) {
    const zt::RunResult& r = run.result;
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_TRUE(has(r.err, run.report)) << r.err;
    EXPECT_EQ(r.err.find("[capture]"), r.err.rfind("[capture]")) << "reported once: " << r.err;
}

// The exit report's members.
zt::JsonValue counters(const std::string& err) {
    const std::string tag = "[zarn2] counters ";
    size_t at = err.find(tag);
    zt::JsonValue v;
    if (at == std::string::npos) return v;
    size_t end = err.find('\n', at);
    EXPECT_TRUE(zt::json_parse(err.substr(at + tag.size(), end - at - tag.size()), &v));
    return v;
}

TEST_F(CaptureVideo, AWindowlessRunIsCapturedFrameByFrame) {
    FixtureRun fixture;
    // A path that begins with "-" is still the output file, not an option.
    zt::RunResult r = fixture.run({"--benchmark", "10"}, {{"ZARN2_CAPTURE", "-run.avi"},
                                                          {"ZARN2_CAPTURE_W", "400"},
                                                          {"ZARN2_SHOTS", "1"},
                                                          {"ZARN2_DUMP_DIR", fixture.dir.path().string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const fs::path video = fixture.dir / "-run.avi";
    ASSERT_TRUE(fs::exists(video)) << r.err;
    const std::string stream = probe(video);
    EXPECT_TRUE(has(stream, "codec_name=ffv1\nwidth=400\nheight=224\npix_fmt=bgr0\n")) << stream;
    EXPECT_TRUE(has(stream, "nb_read_frames=10\n")) << stream;
    // ffmpeg keeps a rate as a fraction of terms up to 1,001,000, so the
    // console's 53,693,175/896,040 (3,579,545/59,736) is stored as the
    // nearest such fraction.
    const size_t at = stream.find("r_frame_rate=");
    ASSERT_NE(at, std::string::npos) << stream;
    const double num = std::stod(stream.substr(at + 13));
    const double den = std::stod(stream.substr(stream.find('/', at) + 1));
    EXPECT_NEAR(num / den, 53693175.0 / 896040.0, 1e-7) << stream;

    // The first frame is the framebuffer's picture centred on the canvas.
    SDL_Surface* shot = SDL_LoadBMP((fixture.dir / "f000001.bmp").c_str());
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_EQ(argb->w, 320);
    ASSERT_EQ(argb->h, 224);
    const auto frames = decode(video, 400);
    ASSERT_EQ(frames.size(), 10u);
    std::vector<uint32_t> want(400 * kCanvasHeight, 0xFF000000u);
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < 320; ++x)  // the picture's colours, opaque (the BMP keeps no alpha)
            want[size_t(y) * 400 + 40 + x] |= static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x];
    EXPECT_EQ(first_difference(frames[0], want), "");
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
    EXPECT_NE(frames[0], frames[1]) << "the fixture's picture changes every frame";

    // Frame ticks of a live session repeat the last picture: one video
    // frame per frame period.
    r = fixture.run({"--benchmark", "10", "--session", "3"},
                    {{"ZARN2_CAPTURE", (fixture.dir / "ticks.avi").string()}, {"ZARN2_FIXTURE_TICKS", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const zt::JsonValue report = counters(r.err);
    ASSERT_NE(report.find("enhance"), nullptr) << r.err;
    const int ticks = std::stoi(report.find("enhance")->find("frame_tick_waits")->text);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(has(probe(fixture.dir / "ticks.avi"), "nb_read_frames=" + std::to_string(10 + ticks) + "\n"));
}

TEST_F(CaptureVideo, AnEncoderThatStopsTakingFramesIsReportedAndTheRunEndsWithCode2) {
    FixtureRun fixture;
    const fs::path bin = fixture.dir / "bin";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "ffmpeg");
        script << "#!/bin/sh\nexit 0\n";
    }
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const std::string video = (fixture.dir / "out.avi").string();
    zt::RunResult r = fixture.run({"--benchmark", "30"},
                                  {{"ZARN2_CAPTURE", video}, {"PATH", bin.string() + ":" + std::getenv("PATH")}});
    EXPECT_EQ(r.exit_code, 2) << r.err;
    const std::string report = "[capture] cannot write to ffmpeg for " + video + ": Broken pipe; capture stopped\n";
    EXPECT_TRUE(has(r.err, report)) << r.err;
    EXPECT_EQ(r.err.find("[capture]"), r.err.rfind("[capture]")) << "reported once: " << r.err;
    EXPECT_TRUE(has(r.out, "\"frames\":30,")) << "the game went on to its end: " << r.out;
}

// A write that fails reports once, and the report carries why the encoder
// stopped: its own lines, also those it prints after losing its input and
// before it ends.
TEST_F(CaptureVideo, AFailedWriteShowsWhatTheEncoderSaid) {
    FixtureRun fixture;
    const fs::path bin = fixture.dir / "bin";
    fs::create_directories(bin);
    const std::string video = (fixture.dir / "out.avi").string();
    const std::string report = "[capture] cannot write to ffmpeg for " + video + ": Broken pipe; capture stopped\n";
    struct Case {
        const char* encoder;  // a shell script standing in for ffmpeg
        std::string lines;    // what follows the report
    };
    const Case cases[] = {
        {"echo \"Could not open output: No such file or directory\" >&2\nexit 1\n",
         "  ffmpeg: Could not open output: No such file or directory\n"},
        // The input closed first, the reason printed a moment later.
        {"exec 0<&-\nsleep 1\necho \"Error writing trailer: File too large\" >&2\nexit 1\n",
         "  ffmpeg: Error writing trailer: File too large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder);
        std::ofstream(bin / "ffmpeg") << "#!/bin/sh\n" << c.encoder;
        fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
        zt::RunResult r = fixture.run({"--benchmark", "30"},
                                      {{"ZARN2_CAPTURE", video}, {"PATH", bin.string() + ":" + std::getenv("PATH")}});
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_TRUE(has(r.err, report + c.lines)) << r.err;
        EXPECT_EQ(r.err.find("[capture]"), r.err.rfind("[capture]")) << "reported once: " << r.err;
        EXPECT_EQ(r.err.find("  ffmpeg: "), r.err.rfind("  ffmpeg: ")) << "its lines once: " << r.err;
        EXPECT_TRUE(has(r.out, "\"frames\":30,")) << "the game went on to its end: " << r.out;
    }
}

// The encoder's end is part of the run: one that fails there (an output
// folder that does not exist), says it succeeded but left no video, or
// ends with 0 after an error of its own (a full disk), ends the run with
// code 2 and says why.
TEST_F(CaptureVideo, AnEncoderThatFailsAtTheEndFailsTheRun) {
    FixtureRun fixture;
    const fs::path bin = fixture.dir / "bin";
    fs::create_directories(bin);
    const std::string nowhere = (fixture.dir / "no-such-folder" / "out.avi").string();
    const std::string video = (fixture.dir / "out.avi").string();
    const std::string full_disk_encoder =
        "trap '' XFSZ\nulimit -f 1\nexec '" + on_path("ffmpeg").string() + "' \"$@\"\n";
    struct Case {
        const char* encoder;  // a shell script standing in for ffmpeg; null: the real one
        std::string path, message;
    };
    const Case cases[] = {
        {nullptr, nowhere, "[capture] ffmpeg did not finish " + nowhere + " (exit code "},
        {"cat >/dev/null\n", video, "[capture] ffmpeg ended without writing " + video + "\n"},
        // An empty file at the output path, the last argument.
        {"for last; do :; done\ncat >/dev/null\n: >\"$last\"\n", video,
         "[capture] ffmpeg ended without writing " + video + "\n"},
        // A cut file and an error, and still the code 0, as the encoder does
        // when the disk fills before its trailer.
        {"for last; do :; done\nhead -c 5000 >\"$last\"\ncat >/dev/null\n"
         "echo \"Error writing trailer of $last: No space left on device\" >&2\n",
         video,
         "[capture] ffmpeg reported errors for " + video + "; the video may be cut\n"
         "  ffmpeg: Error writing trailer of " + video + ": No space left on device\n"},
        // The real encoder on a full file system: a file-size limit of one
        // block makes its writes fail with EFBIG.
        {full_disk_encoder.c_str(), video, "File too large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder ? c.encoder : "ffmpeg");
        std::map<std::string, std::string> env = {{"ZARN2_CAPTURE", c.path}};
        if (c.encoder) {
            std::ofstream(bin / "ffmpeg") << "#!/bin/sh\n" << c.encoder;
            fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
            env["PATH"] = bin.string() + ":" + std::getenv("PATH");
        }
        zt::RunResult r = fixture.run({"--benchmark", "1"}, env);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
        EXPECT_EQ(r.err.find("[capture]"), r.err.rfind("[capture]")) << "reported once: " << r.err;
    }
}

// An encoder that never ends is waited for 10 s after its input was closed,
// then killed: the run ends, with code 2.  One that takes every frame is
// reported so at the end; one that stopped taking frames (and said why)
// has been reported at the failed write, which held no frame, and its line
// follows once it is killed.  The stand-ins exec the sleeper, so the
// process killed is the one still running.  The two runs go side by side:
// one wait for both, and the runs' time limit leaves room for the wait
// several times over (a frame held a minute would pass it).
TEST_F(CaptureVideo, AnEncoderThatNeverEndsIsKilledAndTheRunEndsWithCode2) {
    const std::vector<StandIn> stand_ins = {
        {"cat >/dev/null\nexec sleep 1000\n", 10,
         "[capture] ffmpeg did not finish VIDEO (still running 10 s after its input ended; stopped)\n"},
        {"exec 0<&-\necho \"Could not open output: Permission denied\" >&2\nexec sleep 1000\n", 30,
         "[capture] cannot write to ffmpeg for VIDEO: Broken pipe; capture stopped\n"
         "  ffmpeg: Could not open output: Permission denied\n"},
    };
    const std::vector<StandInRun> runs = run_with_stand_ins(stand_ins, 45);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(stand_ins[i].encoder);
        const zt::RunResult& r = runs[i].result;
        expect_one_report(runs[i]);
        EXPECT_EQ(r.err.find("  ffmpeg: "), r.err.rfind("  ffmpeg: ")) << "its lines once: " << r.err;
        EXPECT_TRUE(has(r.out, "\"frames\":" + std::to_string(stand_ins[i].frames) + ","))
            << "the game went on to its end: " << r.out;
    }
}

// A frame waits for the encoder as long as it frees room in the pipe within
// 10 s, at its start and later alike.  One that takes nothing of the first
// frames for 6 s, and one that reads its first 320 KiB and then sets up
// for 5 s (as ffmpeg does, for longer on a busy machine), are waited for:
// every frame reaches them, and the run ends with 0 and says nothing of the
// capture.  So is one that takes a frame in pieces of 4 KiB, slower than
// the bound allows for the frame as a whole but each piece well within it:
// its first 20 pieces take 5 s, while a frame of 280 KiB is more than the
// pipe holds.  One that never reads, and one that takes 4 KiB and then
// nothing, are taken as stopped 10 s after the pipe was found full: the
// report says why, the game plays to its end, and the run ends with code 2
// (the encoder's line follows once it has ended).  The runs go side by
// side with a reference run whose encoder takes every frame at once: none
// takes longer than the reference three times over and a wait of 10 s in
// the run and one at its end, so a frame is never held twice, whatever the
// load of the machine (the deadline of each run is only there to end one
// that hangs).
TEST_F(CaptureVideo, AnEncoderIsWaitedForWhileItFreesRoomWithin10s) {
    const size_t frame_bytes = 320 * kCanvasHeight * 4;
    const size_t setup_bytes = 320 * 1024;
    const std::string stopped =
        "[capture] cannot write to ffmpeg for VIDEO: ffmpeg took no data for 10 s; capture stopped\n"
        "  ffmpeg: Waiting for the output device\n";
    const std::vector<StandIn> stand_ins = {
        {"for last; do :; done\nsleep 6\nwc -c >\"$last\"\n", 30, ""},
        {"for last; do :; done\ndd bs=4096 count=80 iflag=fullblock of=/dev/null 2>/dev/null\nsleep 5\n"
         "wc -c >\"$last\"\n",
         30, ""},
        {"i=0\nwhile [ $i -lt 20 ]; do dd bs=4096 count=1 of=/dev/null 2>/dev/null; sleep 0.25; i=$((i + 1)); done\n"
         "cat >/dev/null\nfor last; do :; done\necho video >\"$last\"\n",
         10, ""},
        {"echo \"Waiting for the output device\" >&2\nsleep 15\n", 30, stopped},
        {"dd bs=4096 count=1 of=/dev/null 2>/dev/null\necho \"Waiting for the output device\" >&2\nsleep 15\n"
         "cat >/dev/null\n",
         30, stopped},
        {"cat >/dev/null\nfor last; do :; done\necho video >\"$last\"\n", 30, ""},
    };
    const std::vector<StandInRun> runs = run_with_stand_ins(stand_ins, 240);
    const double reference = runs.back().seconds;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(stand_ins[i].encoder);
        const zt::RunResult& r = runs[i].result;
        EXPECT_FALSE(r.timed_out);
        EXPECT_TRUE(has(r.out, "\"frames\":" + std::to_string(stand_ins[i].frames) + ","))
            << "the game went on to its end: " << r.out;
        EXPECT_LT(runs[i].seconds, 3 * reference + 2 * 10) << "the reference run took " << reference << " s\n"
                                                           << r.err;
        if (i + 1 == runs.size()) {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(runs[i].video, "video\n");
            continue;
        }
        if (runs[i].report.empty()) {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_FALSE(has(r.err, "[capture]")) << r.err;
            // The run waited for the encoder longer than a frame takes.
            EXPECT_GE(runs[i].seconds, 4) << r.err;
            continue;
        }
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_TRUE(has(r.err, runs[i].report)) << r.err;
        EXPECT_EQ(r.err.find("[capture]"), r.err.rfind("[capture]")) << "reported once: " << r.err;
        EXPECT_EQ(r.err.find("  ffmpeg: "), r.err.rfind("  ffmpeg: ")) << "its lines once: " << r.err;
        // Waited for 10 s from the first frame, the first wait.
        EXPECT_GE(runs[i].report_seconds, 10) << r.err;
    }
    // Every frame reached the late starters.
    EXPECT_EQ(runs[0].video, std::to_string(30 * frame_bytes) + "\n");
    EXPECT_EQ(runs[1].video, std::to_string(30 * frame_bytes - setup_bytes) + "\n");
}

// An encoder that floods its error output is kept to its first 16 KiB: the
// stand-in writes 32 MiB of errors while reading nothing, telling how much
// memory the program held (its resident kilobytes) before and after, and
// then takes its frames.  The report is the one of an encoder that printed
// errors, with its first lines.
TEST_F(CaptureVideo, AnEncoderThatFloodsItsErrorOutputIsKeptToItsFirstLines) {
    const std::vector<StandIn> stand_ins = {
        {"for last; do :; done\nresident() { awk '/^VmRSS:/ { print $2 }' /proc/$PPID/status; }\n"
         "before=$(resident)\nyes \"Error while encoding a frame\" | head -c 33554432 >&2\n"
         "echo \"$before $(resident)\" >\"$last\"\ncat >/dev/null\n",
         10, "[capture] ffmpeg reported errors for VIDEO; the video may be cut\n"
             "  ffmpeg: Error while encoding a frame\n  ffmpeg: Error while encoding a frame\n"},
    };
    const std::vector<StandInRun> runs = run_with_stand_ins(stand_ins, 240);
    const zt::RunResult& r = runs[0].result;
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 2) << r.err.substr(0, 2000);
    EXPECT_TRUE(has(r.out, "\"frames\":10,")) << r.out;
    EXPECT_TRUE(has(r.err, runs[0].report)) << r.err.substr(0, 2000);
    EXPECT_EQ(r.err.find("[capture]"), r.err.rfind("[capture]")) << "reported once";
    std::istringstream resident(runs[0].video);
    long before = -1, after = -1;
    ASSERT_TRUE(resident >> before >> after) << runs[0].video;
    EXPECT_LT(after - before, 8192) << "kilobytes the program took on while the encoder printed 32 MiB";
}

// The encoder's lines are kept however it writes them: with its error
// output opened again for appending (a wrapper script's "2>>"), or set to
// append.  Each stand-in prints a line, takes every frame and ends with 0:
// the run reports the line and ends with code 2.
TEST_F(CaptureVideo, TheEncodersLinesAreKeptHoweverItWritesThem) {
    const std::string takes_every_frame = "cat >/dev/null\nfor last; do :; done\necho video >\"$last\"\n";
    const std::string report =
        "[capture] ffmpeg reported errors for VIDEO; the video may be cut\n  ffmpeg: Error while encoding a frame\n";
    const std::string reopened =
        "exec 2>>/proc/self/fd/2\necho \"Error while encoding a frame\" >&2\n" + takes_every_frame;
    const std::string set_to_append =
        "perl -MFcntl -e 'fcntl(STDERR, F_SETFL, fcntl(STDERR, F_GETFL, 0) | O_APPEND) or exit 1' || exit 3\n"
        "echo \"Error while encoding a frame\" >&2\n" + takes_every_frame;
    const std::vector<StandIn> stand_ins = {{reopened.c_str(), 10, report}, {set_to_append.c_str(), 10, report}};
    const std::vector<StandInRun> runs = run_with_stand_ins(stand_ins, 240);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(stand_ins[i].encoder);
        expect_one_report(runs[i]);
        EXPECT_EQ(runs[i].video, "video\n");
    }
}

// The run's end gives the encoder what the pipe still holds for as long
// as it keeps taking a page of it within every 10 s, then 10 s to finish.
// A frame of a canvas 73 pixels wide (65,408 bytes) fits in the pipe
// whole; an encoder taking a page of it a second needs 16 s for it, and
// ends with 0 having taken every byte.  One that takes a page and then
// nothing more, and never ends, and one that takes a byte every 2 s (which
// would need 36 hours for the frame), are given 10 s without a page taken,
// then 10 s after their input was closed, and are stopped: the runs' time
// limit is far below what a wait restarted by each byte would take.  What
// is taken beyond a page counts towards the next: an encoder taking 8,190
// bytes at once and then 4,095 every 5.5 s finishes a page of the stream
// at each take, and takes all of a frame 20 pixels wide (17,920 bytes) and
// ends with 0; a wait that dropped what it took beyond a page would see a
// page in 11 s only, and stop it 10 s after its input was closed, before
// its last look finds the input's end.
TEST_F(CaptureVideo, TheRunsEndWaitsForAnEncoderThatKeepsTakingWhatThePipeHolds) {
    const std::map<std::string, std::string> narrow = {{"ZARN2_CAPTURE_W", "73"}};
    const std::string takes_4095_bytes_every_5_5_s =
        "total=0\nbs=8190\nwhile :; do\n  n=$(dd bs=$bs count=1 2>/dev/null | wc -c)\n  [ \"$n\" -eq 0 ] && break\n"
        "  total=$((total + n))\n  bs=4095\n  sleep 5.5\ndone\nfor last; do :; done\necho $total >\"$last\"\n";
    const std::string stopped =
        "[capture] ffmpeg did not finish VIDEO (still running 10 s after its input ended; stopped)\n";
    const std::vector<StandIn> stand_ins = {
        {"total=0\nwhile :; do\n  n=$(dd bs=4096 count=1 2>/dev/null | wc -c)\n  [ \"$n\" -eq 0 ] && break\n"
         "  total=$((total + n))\n  sleep 1\ndone\nfor last; do :; done\necho $total >\"$last\"\n",
         1, "", narrow},
        {"dd bs=4096 count=1 of=/dev/null 2>/dev/null\nexec sleep 1000\n", 1, stopped, narrow},
        {"while :; do dd bs=1 count=1 of=/dev/null 2>/dev/null; sleep 2; done\n", 1, stopped, narrow},
        {takes_4095_bytes_every_5_5_s.c_str(), 1, "", {{"ZARN2_CAPTURE_W", "20"}}},
    };
    const std::vector<StandInRun> runs = run_with_stand_ins(stand_ins, 240);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(stand_ins[i].encoder);
        const zt::RunResult& r = runs[i].result;
        EXPECT_FALSE(r.timed_out);
        EXPECT_TRUE(has(r.out, "\"frames\":1,")) << r.out;
        if (runs[i].report.empty()) {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_FALSE(has(r.err, "[capture]")) << r.err;
            continue;
        }
        expect_one_report(runs[i]);
        // Held for 10 s with the pipe untouched, then 10 s after the close.
        EXPECT_GE(runs[i].report_seconds, 20) << r.err;
    }
    EXPECT_EQ(runs[0].video, std::to_string(73 * kCanvasHeight * 4) + "\n") << "every byte of the frame";
    EXPECT_EQ(runs[3].video, std::to_string(20 * kCanvasHeight * 4) + "\n") << "every byte of the frame";
}

// The run's end on a simulated clock: an encoder takes `bytes` every
// `period` seconds, its first take at `first` s, from a pipe that holds the
// last `held` bytes of `written`; the end looks every 5 ms from 0 s on, as
// the run's end does.  What the encoder took of the pipe, and when the
// wait ended, the pipe emptied or the encoder given no more.
struct EndWait {
    uint64_t taken = 0;
    double ended_at = 0;
    bool emptied = false;
};
EndWait simulate_end(uint64_t written, uint64_t held, uint64_t bytes, double period, double first) {
    CapturePageWait wait;
    EndWait end;
    const uint64_t held_at_start = held;
    double next = first;
    for (long ms = 0;; ms += 5) {
        const double now = ms / 1000.0;
        for (; next <= now && held > 0; next += period) held -= std::min(held, bytes);
        end.taken = held_at_start - held;
        end.ended_at = now;
        end.emptied = held == 0;
        if (end.emptied || !wait.go_on(written - held, now)) return end;
    }
}

// The end waits while the encoder finishes another page of the stream
// within every 10 s, what it took beyond a page counting towards the next
// and wherever within a page the end began: an encoder taking 4,095 bytes
// every 5.5 s, or 2,048 every 4.9 s, is given the whole frame of a canvas
// 73 pixels wide (65,408 bytes), its first take just before the end began
// or as it begins, or after frames it took whole.  One taking a byte every
// 2 s, or a page and then nothing, is given no more 10 s after the end
// began or after its page.
TEST(CaptureEnd, TheWaitCountsWholePagesOfTheStream) {
    constexpr uint64_t kFrame = 73 * kCanvasHeight * 4;
    struct Case {
        const char* name;
        uint64_t written, held, bytes;
        double period, first;
        bool emptied;
    };
    const Case cases[] = {
        {"4,095 bytes every 5.5 s, a take just before the end", kFrame, kFrame - 4095, 4095, 5.5, 5.499, true},
        {"4,095 bytes every 5.5 s, a take as the end begins", kFrame, kFrame, 4095, 5.5, 0.001, true},
        {"4,095 bytes every 5.5 s, after 3 frames", 4 * kFrame, kFrame, 4095, 5.5, 2.7, true},
        {"2,048 bytes every 4.9 s, a take just before the end", kFrame, kFrame - 2048, 2048, 4.9, 4.899, true},
        {"2,048 bytes every 4.9 s, a take as the end begins", kFrame, kFrame, 2048, 4.9, 0.001, true},
        {"a page a second", kFrame, kFrame, 4096, 1, 0.5, true},
        {"a byte every 2 s", kFrame, kFrame, 1, 2, 0.001, false},
        {"a page, then nothing", kFrame, kFrame, 4096, 1e9, 0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EndWait end = simulate_end(c.written, c.held, c.bytes, c.period, c.first);
        EXPECT_EQ(end.emptied, c.emptied) << "ended at " << end.ended_at << " s, " << end.taken << " bytes taken";
        if (c.emptied) {
            EXPECT_EQ(end.taken, c.held);
        } else {
            EXPECT_GE(end.ended_at, 10);
            EXPECT_LT(end.ended_at, 10.1);
        }
    }
}

TEST_F(CaptureVideo, AnEncoderThatCannotStartOrACanvasThatCannotBeEndsTheRun) {
    FixtureRun fixture;
    const fs::path empty = fixture.dir / "nothing";
    fs::create_directories(empty);
    const std::string video = (fixture.dir / "out.avi").string();
    struct Case {
        std::map<std::string, std::string> env;
        std::string message;
    };
    const Case cases[] = {
        {{{"ZARN2_CAPTURE", video}, {"PATH", empty.string()}}, "[capture] cannot start ffmpeg for " + video + "\n"},
        {{{"ZARN2_CAPTURE", video}, {"ZARN2_CAPTURE_W", "-5"}},
         "[capture] ZARN2_CAPTURE_W=-5: a width of 1 to 4096 pixels\n"},
    };
    for (const Case& c : cases) {
        zt::RunResult r = fixture.run({"--benchmark", "5"}, c.env);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
        EXPECT_FALSE(has(r.out, "KESTRUM_BENCHMARK")) << r.out;
    }
}

// A headless live run with ZARN2_WAV: the game asks for a song, which the
// main sound CPU (held off its bus) never plays; with music_voices 1 the
// music machine does, and its notes are in the recording.
TEST(MusicVoicesRun, TheExtraMachinesNotesAreRecorded) {
    const zt::SoundDriverImage driver = zt::SoundDriverImage().song_channel(0x25, 0);
    FixtureRun fixture(&driver);
    int peaks[2] = {};
    for (int voices : {0, 1}) {
        SCOPED_TRACE(voices);
        const std::string wav = (fixture.dir / ("voices" + std::to_string(voices) + ".wav")).string();
        zt::RunResult r = fixture.run({"--benchmark", "30", "--session", "5", "--options",
                                       "music_voices=" + std::to_string(voices)},
                                      {{"ZARN2_WAV", wav}, {"ZARN2_FIXTURE_SONG", "25"}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string f = zt::read_file(wav);
        ASSERT_GT(f.size(), 44u);
        for (size_t at = 44; at + 1 < f.size(); at += 2)
            peaks[voices] = std::max(peaks[voices], std::abs(int(int16_t(uint8_t(f[at]) | uint8_t(f[at + 1]) << 8))));
        const zt::JsonValue report = counters(r.err);
        const zt::JsonValue* sound = report.find("sound");
        ASSERT_NE(sound, nullptr) << r.err;
        const zt::JsonValue* played = sound->find("music")->find("songs")->find("25");
        EXPECT_EQ(played != nullptr, voices == 1) << r.err;
        if (played) {
            EXPECT_EQ(played->find("fm")->text, "1");
        }
    }
    // Without a note the chips' resting output is all there is.
    EXPECT_GT(peaks[1], 4 * peaks[0] + 2000) << peaks[0] << " " << peaks[1];
}

// The machines' state travels in state files: a live run cut at frame 12
// and continued from there ends with the statistics of the whole run.
TEST(MusicVoicesRun, AStateFileCarriesTheMachines) {
    const zt::SoundDriverImage driver = zt::SoundDriverImage().song_channel(0x25, 0);
    FixtureRun fixture(&driver);
    {
        std::ofstream(fixture.dir / "script.txt") << "PADS 0\nWAIT 100\n";
        std::ofstream(fixture.dir / "at.txt") << "12 " << (fixture.dir / "s12.zns").string() << "\n";
    }
    const std::vector<std::string> words = {"--benchmark", "30", "--session", "5", "--options", "music_voices=1",
                                            "--input-script", "script.txt"};
    const std::map<std::string, std::string> env = {{"ZARN2_FIXTURE_SONG", "25"}};
    std::vector<std::string> save = words;
    save.insert(save.end(), {"--state-at", "at.txt"});
    zt::RunResult whole = fixture.run(save, env);
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    std::vector<std::string> load = words;
    load.insert(load.end(), {"--state-load", (fixture.dir / "s12.zns").string()});
    zt::RunResult rest = fixture.run(load, env);
    ASSERT_EQ(rest.exit_code, 0) << rest.err;
    const zt::JsonValue whole_report = counters(whole.err), rest_report = counters(rest.err);
    const zt::JsonValue* a = whole_report.find("sound");
    const zt::JsonValue* b = rest_report.find("sound");
    ASSERT_TRUE(a && b) << whole.err << rest.err;
    for (const char* machine : {"m1", "music", "parts"}) {
        SCOPED_TRACE(machine);
        EXPECT_EQ(a->find(machine)->find("frames")->text, "30");
        EXPECT_EQ(b->find(machine)->find("frames")->text, "30");
        EXPECT_EQ(a->find(machine)->find("songs")->keys(), b->find(machine)->find("songs")->keys());
    }
    const zt::JsonValue* song = b->find("music")->find("songs")->find("25");
    ASSERT_NE(song, nullptr) << rest.err;
    EXPECT_EQ(song->find("fm")->text, "1") << "the continued run did not start the song again";
    EXPECT_EQ(song->find("fm_ms")->text, a->find("music")->find("songs")->find("25")->find("fm_ms")->text);
}

}  // namespace
