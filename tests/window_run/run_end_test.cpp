// The ends of a single-player run of the fixture game other than its limit:
// SIGINT and SIGTERM end it, with a window or without, as closing its window
// does (its files finished, code 0 or 2), a signal it was started with
// ignored stays ignored, and Esc in its window writes the render times
// before the code.  The video encoder never outlives the program past its
// bound: not when a signal ends the run in order, a second signal ends it at
// once or a crash report does, and a group's Ctrl+C reaches the program
// alone, which ends the encoder in order; nor does it outlive a program
// that is killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/shell.h"
#include "tests/support/slowdown.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb.h"
#include "tests/window_run/fixture_program.h"

namespace {
namespace run_end_test {

namespace fs = std::filesystem;

// A run that never reaches its limit: only its end by a signal ends it.
const std::vector<std::string> kEndless = {"--benchmark", "1000000000"};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

// The rows of a row file below its header; -1 for a last row cut short.
long rows_of(const std::string& file) {
    if (file.empty() || file.back() != '\n') return -1;
    return long(std::count(file.begin(), file.end(), '\n')) - 1;
}

// The fixture game's program; its runs add to their words the frame hash
// every 30 frames on stderr (the run's progress, for the end to wait for).
struct FixtureGame : window_run::FixtureProgram {
    zt::RunOptions run_options(const std::map<std::string, std::string>& env, const std::string& display = "") const {
        zt::RunOptions o = options(display);
        for (const auto& [name, value] : env) o.env[name] = value;
        o.timeout_seconds = 90 * zt::kSlowdown;
        return o;
    }

    zt::RunResult run(std::vector<std::string> words, const zt::RunOptions& o) const {
        words.insert(words.begin(), {rom_path, "--no-launcher", "--hash-frames", "30"});
        return zt::run_program(words, o);
    }
};

// SIGINT or SIGTERM, sent to the run's process group at frame 60 (as a
// terminal's Ctrl+C or GNU timeout sends it), ends a windowless run in
// order: no benchmark line, code 0 (2 when a file cannot be written, each
// failure said once), its row file flushed whole and the WAV recording's
// header counting every byte of the file.  A live run has the audio device
// open for the recording, whose own handling of the signals must not keep
// them from the run.  A run started with SIGINT ignored plays to its limit,
// far enough beyond frame 60 that the signal comes while it runs.
TEST(RunEnd, ASignalEndsAWindowlessRunInOrder) {
    constexpr long kIgnoredLimit = 6000;
    struct Case {
        const char* name;
        int signal;
        std::vector<std::string> words;   // after kEndless or the limit
        bool ignored;                     // started with the signal ignored: runs to kIgnoredLimit
        const char* render_us;            // ZARN2_RENDER_US: "" none, "DIR" the folder (cannot be written)
        int code;
    };
    const Case cases[] = {
        {"live, ZARN2_WAV, SIGINT", SIGINT, {"--session", "5"}, false, "", 0},
        {"not live, SIGTERM", SIGTERM, {}, false, "", 0},
        {"render times cannot be written, SIGTERM", SIGTERM, {}, false, "DIR", 2},
        {"started with SIGINT ignored", SIGINT, {"--session", "5"}, true, "", 0},
    };
    std::vector<FixtureGame> games(std::size(cases));
    std::vector<zt::RunResult> results(std::size(cases));
    std::vector<std::thread> runs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        runs.emplace_back([&, i] {
            const Case& c = cases[i];
            const FixtureGame& g = games[i];
            std::map<std::string, std::string> env = {{"ZARN2_WAV", g.path("rec.wav")}};
            if (std::string(c.render_us) == "DIR") env["ZARN2_RENDER_US"] = g.dir.path().string();
            zt::RunOptions o = g.run_options(env);
            o.kill_on_err = "[FBHASH] frame=60 ";
            o.kill_signal = c.signal;
            if (c.ignored) o.ignored_signals = {c.signal};
            std::vector<std::string> words = kEndless;
            if (c.ignored) words.back() = std::to_string(kIgnoredLimit);
            words.insert(words.end(), c.words.begin(), c.words.end());
            words.insert(words.end(), {"--digest", g.path("digest.csv")});
            results[i] = g.run(words, o);
        });
    }
    for (std::thread& t : runs) t.join();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const FixtureGame& g = games[i];
        const zt::RunResult& r = results[i];
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(r.timed_out) << r.err.substr(0, 2000);
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(r.exit_code, c.code) << r.err.substr(0, 2000);
        EXPECT_EQ(has(r.out, "KESTRUM_BENCHMARK"), c.ignored) << r.out;
        const long rows = rows_of(zt::read_file(g.path("digest.csv")));
        if (c.ignored) {
            EXPECT_EQ(rows, kIgnoredLimit);
        } else {
            EXPECT_GE(rows, 60) << "the rows up to the signal, flushed";
        }
        if (c.code == 2) {
            EXPECT_EQ(count_of(r.err, "[native] cannot write ZARN2_RENDER_US " + g.dir.path().string() +
                                          ": Is a directory\n"),
                      1u)
                << r.err;
        }
        if (c.words.empty()) continue;  // not live: no sound is recorded
        const std::string wav = zt::read_file(g.path("rec.wav"));
        EXPECT_GT(wav.size(), 44u) << r.err.substr(0, 2000);
        if (wav.size() <= 44) continue;
        EXPECT_EQ(le32(wav, 4), wav.size() - 8) << "RIFF size";
        EXPECT_EQ(le32(wav, 40), wav.size() - 44) << "data size";
    }
}

// SIGTERM while start-up holds its row files open ends the run in order at
// its first frame's end: code 0, no benchmark line, the row files and the
// present log whole, with a window or without.  Start-up is held there by
// its input script, a pipe it reads after opening --digest and --game-rows
// and before the present log: the signal is sent once the pipe has its
// reader, then the pipe is closed empty.  A run started with the signal
// ignored plays to its limit.
TEST(RunEnd, ASignalWhileStartUpHoldsItsFilesEndsTheRunAtItsFirstFrame) {
    constexpr long kLimit = 120;
    struct Case {
        const char* name;
        bool window;
        bool ignored;  // started with SIGTERM ignored: runs to kLimit
    };
    for (const Case& c : {Case{"without a window", false, false}, Case{"in a window", true, false},
                          Case{"started with SIGTERM ignored", false, true}}) {
        SCOPED_TRACE(c.name);
        std::string display;
        if (c.window) {
            display = zt::use_xvfb();
            ASSERT_FALSE(display.empty()) << "no virtual display could be started";
        }
        const FixtureGame g;
        const std::string script = g.path("script.pipe");
        ASSERT_EQ(mkfifo(script.c_str(), 0600), 0) << std::strerror(errno);
        zt::RunOptions o = g.run_options({}, display);
        if (c.ignored) o.ignored_signals = {SIGTERM};
        zt::RunningChild child;
        std::atomic<bool> ended{false};
        o.on_pid = child.watch();
        std::vector<std::string> words = {g.rom_path, "--no-launcher", "--hash-frames", "1", "--input-script", script,
                                          "--digest", g.path("digest.csv"), "--game-rows", g.path("game.csv"),
                                          "--present-log", g.path("present.csv")};
        if (!c.window) words.insert(words.end(), {"--benchmark", c.ignored ? std::to_string(kLimit) : kEndless[1]});
        zt::RunResult r;
        std::thread run([&] {
            r = zt::run_program(words, o);
            ended = true;
        });
        // The pipe takes a writer once the program has opened it to read.
        int writer = -1;
        const bool held = zt::wait_until(
            [&] {
                if (child.started()) writer = open(script.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return writer >= 0 || ended;
            },
            std::chrono::seconds(60 * zt::kSlowdown));
        if (writer >= 0) {
            EXPECT_TRUE(fs::exists(g.path("digest.csv")) && fs::exists(g.path("game.csv")));
            child.signal(SIGTERM);
            close(writer);
        }
        run.join();
        ASSERT_TRUE(held && writer >= 0) << "start-up never read its script\n" << r.err.substr(0, 2000);

        EXPECT_FALSE(r.timed_out) << r.err.substr(0, 2000);
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
        EXPECT_EQ(has(r.out, "KESTRUM_BENCHMARK"), c.ignored) << r.out;
        EXPECT_EQ(count_of(r.err, "[FBHASH] frame="), c.ignored ? size_t(kLimit) : 1u) << r.err.substr(0, 2000);
        const std::string digest = zt::read_file(g.path("digest.csv"));
        const std::string game = zt::read_file(g.path("game.csv"));
        const std::string present = zt::read_file(g.path("present.csv"));
        EXPECT_EQ(digest.rfind("sync,digest\n", 0), 0u) << digest;
        EXPECT_EQ(game.rfind("sync,game_crc32\n", 0), 0u) << game;
        EXPECT_EQ(present.rfind("sync,t_us,whole,gameplay,fb_fnv1a64\n", 0), 0u) << present;
        EXPECT_GE(rows_of(digest), c.ignored ? kLimit : 0);
        EXPECT_GE(rows_of(game), 0);
        EXPECT_GE(rows_of(present), 0);
    }
}

// SIGTERM while start-up waits on a pipe whose other end never comes ends
// the run in order, once --digest exists: an input script that no one
// writes is given up and the run ends at its first frame's end, with a
// window or without, its files whole; a --game-rows that no one reads ends
// the run where it waits, with the files opened before whole.  A run
// started with SIGTERM ignored goes on waiting: given its script's end, it
// plays to its limit.
TEST(RunEnd, ASignalEndsStartUpsWaitOnAPipeInOrder) {
    constexpr long kLimit = 120;
    enum Pipe { script, game_rows };
    struct Case {
        const char* name;
        Pipe pipe;
        bool window;
        bool ignored;  // started with SIGTERM ignored: runs to kLimit
        size_t frames;  // FBHASH lines
    };
    const Case cases[] = {
        {"an unwritten script, without a window", script, false, false, 1},
        {"an unwritten script, in a window", script, true, false, 1},
        {"an unwritten script, started with SIGTERM ignored", script, false, true, size_t(kLimit)},
        {"an unread --game-rows", game_rows, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string display;
        if (c.window) {
            display = zt::use_xvfb();
            ASSERT_FALSE(display.empty()) << "no virtual display could be started";
        }
        const FixtureGame g;
        const std::string pipe = g.path("the.pipe");
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
        std::ofstream(g.path("script.txt")) << "WAIT 1\n";
        zt::RunOptions o = g.run_options({}, display);
        if (c.ignored) o.ignored_signals = {SIGTERM};
        zt::RunningChild child;
        std::atomic<bool> ended{false};
        o.on_pid = child.watch();
        std::vector<std::string> words = {g.rom_path, "--no-launcher", "--digest", g.path("digest.csv"),
                                          "--present-log", g.path("present.csv"), "--hash-frames", "1"};
        words.insert(words.end(), {"--game-rows", c.pipe == game_rows ? pipe : g.path("game.csv")});
        words.insert(words.end(), {"--input-script", c.pipe == script ? pipe : g.path("script.txt")});
        if (!c.window) words.insert(words.end(), {"--benchmark", c.ignored ? std::to_string(kLimit) : kEndless[1]});
        zt::RunResult r;
        std::thread run([&] {
            r = zt::run_program(words, o);
            ended = true;
        });
        // A writer of the pipe, once the program has it open to read (-1
        // when the program ended first).
        auto writer = [&] {
            int fd = -1;
            zt::wait_until(
                [&] {
                    if (child.started()) fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    return fd >= 0 || ended;
                },
                std::chrono::seconds(60 * zt::kSlowdown));
            return fd;
        };
        const bool opened = zt::wait_until([&] { return fs::exists(g.path("digest.csv")) || ended; },
                                           std::chrono::seconds(60 * zt::kSlowdown));
        const bool signalled = opened && child.signal(SIGTERM);
        if (c.ignored) {
            const int fd = writer();
            EXPECT_GE(fd, 0) << "the program never read its script";
            if (fd >= 0) close(fd);
        }
        run.join();
        ASSERT_TRUE(signalled) << "the program ended before --digest was made\n" << r.err.substr(0, 2000);

        EXPECT_FALSE(r.timed_out) << r.err.substr(0, 2000);
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
        EXPECT_EQ(has(r.out, "KESTRUM_BENCHMARK"), c.ignored) << r.out;
        EXPECT_EQ(count_of(r.err, "[FBHASH] frame="), c.frames) << r.err.substr(0, 2000);
        const std::string digest = zt::read_file(g.path("digest.csv"));
        EXPECT_EQ(digest.rfind("sync,digest\n", 0), 0u) << digest;
        EXPECT_GE(rows_of(digest), c.ignored ? kLimit : 0);
        if (c.frames == 0) {
            EXPECT_EQ(digest, "sync,digest\n");
        }
        if (c.pipe == game_rows) {
            EXPECT_FALSE(fs::exists(g.path("present.csv"))) << "opened after --game-rows";
            continue;
        }
        const std::string game = zt::read_file(g.path("game.csv"));
        const std::string present = zt::read_file(g.path("present.csv"));
        EXPECT_EQ(game.rfind("sync,game_crc32\n", 0), 0u) << game;
        EXPECT_EQ(present.rfind("sync,t_us,whole,gameplay,fb_fnv1a64\n", 0), 0u) << present;
        EXPECT_GE(rows_of(game), 0);
        EXPECT_GE(rows_of(present), 0);
        // The exit report: the run ended through its exit work.
        EXPECT_EQ(count_of(r.err, "[zarn2] counters "), 1u) << r.err.substr(0, 2000);
    }
}

// Whether process `pid` holds `path` open.
bool holds_open(pid_t pid, const fs::path& path) {
    std::error_code ec;
    const fs::path wanted = fs::canonical(path, ec);
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code link_ec;
        if (fs::read_symlink(it->path(), link_ec) == wanted) return true;
    }
    return false;
}

// A --state-load FIFO whose writer never comes holds start-up before any
// file of the run is open: SIGTERM there ends the run in order where it
// waits, with code 0 and no file made, as the later waits do.
TEST(RunEnd, ASignalWhileTheStateFileWaitsForItsFirstWriterEndsTheRunInOrder) {
    const FixtureGame g;
    const std::string pipe = g.path("state.pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    std::ofstream(g.path("script.txt")) << "WAIT 1\n";
    zt::RunOptions o = g.run_options({});
    zt::RunningChild child;
    std::atomic<pid_t> pid{0};
    o.on_pid = [&pid, watch = child.watch()](pid_t p) {
        if (p) pid = p;
        watch(p);
    };
    std::atomic<bool> ended{false};
    zt::RunResult r;
    std::thread run([&] {
        r = zt::run_program({g.rom_path, "--no-launcher", "--digest", g.path("digest.csv"), "--input-script",
                             g.path("script.txt"), "--state-load", pipe, kEndless[0], kEndless[1]},
                            o);
        ended = true;
    });
    const bool waiting = zt::wait_until([&] { return ended || (pid && holds_open(pid, pipe)); },
                                        std::chrono::seconds(60 * zt::kSlowdown));
    const bool signalled = waiting && !ended && child.signal(SIGTERM);
    run.join();
    ASSERT_TRUE(signalled) << "the program was never seen waiting on its state file, holding it open\n"
                           << r.err.substr(0, 2000);
    EXPECT_FALSE(r.timed_out) << r.err.substr(0, 2000);
    EXPECT_EQ(r.term_signal, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
    EXPECT_FALSE(fs::exists(g.path("digest.csv")));
    EXPECT_FALSE(has(r.err, "[state] ")) << r.err.substr(0, 2000);
}

// A windowed run closed by Esc writes its render times before it chooses
// its code: a file that cannot be written ends it with 2, said once.  A
// windowed run that SIGINT ends (the window's events are read, but the
// signal no longer becomes one of them) writes them too, and ends with 0.
// Both flush their row file.
TEST(RunEnd, EscAndASignalEndAWindowedRunWithItsRenderTimesWritten) {
    const std::string display = zt::use_xvfb();
    ASSERT_FALSE(display.empty()) << "no virtual display could be started";
    const FixtureGame g;
    struct Case {
        const char* name;
        bool esc;
        bool writable;
    };
    for (const Case& c : {Case{"SIGINT", false, true}, Case{"Esc", true, false}}) {
        SCOPED_TRACE(c.name);
        fs::remove(g.path("render.bin"));
        const std::string render_us = c.writable ? g.path("render.bin") : g.dir.path().string();
        zt::RunOptions o = g.run_options({{"ZARN2_RENDER_US", render_us}}, display);
        o.kill_on_err = "[FBHASH] frame=60 ";
        o.kill_signal = SIGINT;
        if (c.esc) {
            o.err_action = [display] {
                zt::shell("DISPLAY=" + display +
                          " xdotool search --name '^Zarn 2: Vorthane$' windowfocus --sync key --delay 50 Escape");
            };
        }
        const zt::RunResult r = g.run({"--options", "high_fps=144,widescreen=0", "--digest", g.path("digest.csv")}, o);
        // The program may end before xdotool lets go of the key: on the
        // server it would stay down and repeat into the next window.
        if (c.esc) zt::shell("DISPLAY=" + display + " xdotool keyup Escape");
        ASSERT_FALSE(r.timed_out) << r.err.substr(0, 2000);
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(r.exit_code, c.writable ? 0 : 2) << r.err.substr(0, 2000);
        EXPECT_EQ(count_of(r.err, "[native] cannot write ZARN2_RENDER_US " + render_us + ": Is a directory\n"),
                  c.writable ? 0u : 1u)
            << r.err;
        if (c.writable) {
            const std::string times = zt::read_file(render_us);
            EXPECT_GT(times.size(), 0u);
            EXPECT_EQ(times.size() % 4, 0u);
        }
        EXPECT_GE(rows_of(zt::read_file(g.path("digest.csv"))), 60) << r.err.substr(0, 3000);
    }
}

// Stand-ins for the encoder (shell scripts named ffmpeg, first on the search
// path) that signal or kill the program themselves, or are signalled with
// it.  The sleepers hold the program's standard output, so a run that is
// not timed out left none of them behind.  The runs go side by side, each
// with its own folder; every script is written before the first run
// starts.
TEST(RunEnd, NoEncoderOutlivesTheProgramPastItsBound) {
    struct Case {
        const char* name;
        const char* encoder;       // after "#!/bin/sh"
        std::vector<std::string> words;
        std::map<std::string, std::string> env;
        int group_signal;          // sent to the run's process group at frame 60 (0: none)
        int code;                  // the program's exit code, or -1
        int term_signal;           // the signal that ended it, or 0
        const char* video;         // what the encoder left at its output path
        const char* report;        // a line the run said (null: none expected)
    };
    const Case cases[] = {
        // SIGTERM to the program alone: it ends in order, its frame's wait
        // for the encoder first, then the wait at its end, and it stops the
        // encoder that never read.
        {"SIGTERM, an encoder that never reads", "kill -TERM $PPID\nexec sleep 1000\n", kEndless, {}, 0, 2, 0, "",
         "ffmpeg took no data for 10 s; capture stopped\n"},
        // A second SIGTERM ends the program at once, without its files, but
        // not before its encoder is stopped.
        {"a second SIGTERM", "kill -TERM $PPID\nsleep 1\nkill -TERM $PPID\nexec sleep 1000\n", kEndless, {}, 0, -1,
         SIGTERM, "", nullptr},
        // A crash report, then the encoder's input closed: it reads to the
        // end and never finishes, and is stopped.
        {"a crash", "cat >/dev/null\nexec sleep 1000\n", kEndless, {{"ZARN2_CRASH_FRAME", "5"}}, 0, -1, SIGSEGV, "",
         "[crash] exception C0000005 at "},
        // A group's Ctrl+C reaches the program alone: the encoder takes every
        // frame to its input's end and finishes its file.
        {"SIGINT to the group", "for last; do :; done\ncat >/dev/null\necho whole >\"$last\"\n", kEndless, {}, SIGINT,
         0, 0, "whole\n", nullptr},
        // The program killed outright: a healthy encoder ends at its input's
        // end.
        {"SIGKILL", "kill -KILL $PPID\ncat >/dev/null\n", kEndless, {}, 0, -1, SIGKILL, "", nullptr},
    };
    std::vector<FixtureGame> games(std::size(cases));
    std::vector<zt::RunOptions> options;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const FixtureGame& g = games[i];
        fs::create_directories(g.dir / "bin");
        std::ofstream(g.dir / "bin" / "ffmpeg") << "#!/bin/sh\n" << cases[i].encoder;
        fs::permissions(g.dir / "bin" / "ffmpeg", fs::perms::owner_all);
        std::map<std::string, std::string> env = cases[i].env;
        env["ZARN2_CAPTURE"] = g.path("out.avi");
        env["PATH"] = (g.dir / "bin").string() + ":" + std::getenv("PATH");
        options.push_back(g.run_options(env));
        if (cases[i].group_signal) {
            options.back().kill_on_err = "[FBHASH] frame=60 ";
            options.back().kill_signal = cases[i].group_signal;
        }
    }
    std::vector<zt::RunResult> results(std::size(cases));
    std::vector<std::thread> runs;
    for (size_t i = 0; i < std::size(cases); ++i)
        runs.emplace_back([&, i] { results[i] = games[i].run(cases[i].words, options[i]); });
    for (std::thread& t : runs) t.join();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const zt::RunResult& r = results[i];
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(r.timed_out) << "an encoder outlived the program\n" << r.err.substr(0, 2000);
        EXPECT_EQ(r.exit_code, c.code) << r.err.substr(0, 2000);
        EXPECT_EQ(r.term_signal, c.term_signal) << r.err.substr(0, 2000);
        EXPECT_FALSE(has(r.out, "KESTRUM_BENCHMARK")) << r.out;
        EXPECT_EQ(zt::read_file(games[i].path("out.avi")), c.video);
        if (c.report) {
            EXPECT_TRUE(has(r.err, c.report)) << r.err.substr(0, 2000);
        }
    }
}

// Whether process `pid` has ended (a zombie that nobody has reaped yet has).
bool gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t name_end = line.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= line.size() || line[name_end + 2] == 'Z' ||
           line[name_end + 2] == 'X';
}

// A stand-in's pid, read from the file it wrote (-1 none), and killed when
// the test leaves, whatever it found, should it still be running.
struct StandInPid {
    pid_t pid = -1;
    explicit StandInPid(const std::string& file) {
        std::ifstream in(file);
        if (!(in >> pid)) pid = -1;
    }
    ~StandInPid() {
        if (pid <= 0 || gone(pid)) return;
        // Still the stand-in (its script, or the sleeper it became)?
        const std::string command = zt::read_file("/proc/" + std::to_string(pid) + "/cmdline");
        if (has(command, "ffmpeg") || has(command, "1021")) kill(pid, SIGKILL);
    }
};

// What ffprobe reads of a video: the frames of its FFV1 stream, -1 when it
// cannot read it whole or the stream is not FFV1.
int ffv1_frames(const std::string& video) {
    const std::string said = zt::shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                       "stream=codec_name,nb_read_frames -of default=noprint_wrappers=1 '" +
                                       video + "' && echo readable");
    const size_t at = said.find("nb_read_frames=");
    if (!has(said, "codec_name=ffv1\n") || !has(said, "\nreadable") || at == std::string::npos) return -1;
    return std::atoi(said.c_str() + at + 15);
}

// However the program ends, killed too, its encoder does not outlive it:
// the encoder (here a stand-in that never reads and keeps the program's
// standard output) is told of the program's end.  The program is killed
// while its first frame waits for the stand-in, which has said it is ready:
// with SIGKILL to its group, with SIGHUP to its group (a closed terminal;
// the program leaves it at its default), and with SIGKILL when the program
// was started with SIGTERM ignored.  The run's output ends only when the
// stand-in has gone; its pid is gone then too.  With the real ffmpeg,
// killed at frame 60, the video holds what the encoder was given.
TEST(RunEnd, NoEncoderOutlivesAProgramThatIsKilled) {
    struct Case {
        const char* name;
        int signal;                // to the run's process group once the stand-in is ready
        std::vector<int> ignored;  // the program starts with these ignored
    };
    const Case cases[] = {
        {"SIGKILL", SIGKILL, {}},
        {"SIGHUP", SIGHUP, {}},
        {"SIGKILL, started with SIGTERM ignored", SIGKILL, {SIGTERM}},
    };
    std::vector<FixtureGame> games(std::size(cases) + 1);
    std::vector<zt::RunOptions> options;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const FixtureGame& g = games[i];
        fs::create_directories(g.dir / "bin");
        std::ofstream(g.dir / "bin" / "ffmpeg") << "#!/bin/sh\necho $$ >\"" << g.path("encoder.pid")
                                                << "\"\necho \"[stand-in] ready\" >/proc/$PPID/fd/2\n"
                                                << "exec sleep 1021\n";
        fs::permissions(g.dir / "bin" / "ffmpeg", fs::perms::owner_all);
        options.push_back(g.run_options({{"ZARN2_CAPTURE", g.path("out.avi")},
                                         {"PATH", (g.dir / "bin").string() + ":" + std::getenv("PATH")}}));
        options.back().kill_on_err = "[stand-in] ready\n";
        options.back().kill_signal = cases[i].signal;
        options.back().ignored_signals = cases[i].ignored;
    }
    const FixtureGame& real = games.back();
    options.push_back(real.run_options({{"ZARN2_CAPTURE", real.path("out.avi")}}));
    options.back().kill_on_err = "[FBHASH] frame=60 ";
    options.back().kill_signal = SIGKILL;

    std::vector<zt::RunResult> results(games.size());
    std::vector<std::thread> runs;
    for (size_t i = 0; i < games.size(); ++i)
        runs.emplace_back([&, i] { results[i] = games[i].run(kEndless, options[i]); });
    for (std::thread& t : runs) t.join();

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const zt::RunResult& r = results[i];
        const StandInPid stand_in(games[i].path("encoder.pid"));
        EXPECT_FALSE(r.timed_out) << "the encoder outlived the program\n" << r.err.substr(0, 2000);
        EXPECT_EQ(r.term_signal, cases[i].signal) << r.err.substr(0, 2000);
        EXPECT_GT(stand_in.pid, 0) << r.err.substr(0, 2000);
        if (stand_in.pid > 0) {
            EXPECT_TRUE(zt::wait_until([&] { return gone(stand_in.pid); }, std::chrono::seconds(30)));
        }
    }
    const zt::RunResult& r = results.back();
    EXPECT_FALSE(r.timed_out) << r.err.substr(0, 2000);
    EXPECT_EQ(r.term_signal, SIGKILL) << r.err.substr(0, 2000);
    EXPECT_GE(ffv1_frames(real.path("out.avi")), 59) << "the frames before the kill, but the one in the pipe";
}

// A stand-in for the encoder that counts the SIGTERMs it is sent, a line
// each in "terms" (Perl counts a signal that comes twice as two), and writes
// its pid to "encoder.pid".  A child of its own takes every frame.  It ends
// 2 s after its input's end, or, when `told` is set, once it has been sent
// SIGTERM (up to 20 s after its input's end) and 1 s more, so that a
// second SIGTERM would find it.  A healthy encoder's video: "video".
void write_counting_stand_in(const FixtureGame& g, bool told) {
    fs::create_directories(g.dir / "bin");
    std::ofstream(g.dir / "bin" / "ffmpeg")
        << "#!/usr/bin/perl\nuse POSIX ();\nmy $told = 0;\n"
        << "$SIG{TERM} = sub { open(my $f, '>>', '" << g.path("terms") << "') or die; print $f \"SIGTERM\\n\"; "
        << "close $f; $told = 1; };\n"
        << "{ open(my $f, '>', '" << g.path("encoder.pid") << "') or die; print $f \"$$\\n\"; close $f; }\n"
        << "my $reader = fork();\n"
        << "if ($reader == 0) { open(STDOUT, '>', '/dev/null'); exec('cat') or POSIX::_exit(127); }\n"
        << "close(STDIN);\nmy ($ended, $after_end, $after_told) = (0, 0, 0);\nwhile (1) {\n"
        << "  select(undef, undef, undef, 0.05);\n"
        << "  $ended = 1 if !$ended && waitpid($reader, POSIX::WNOHANG()) == $reader;\n"
        << "  $after_end++ if $ended;\n  $after_told++ if $told;\n"
        << (told ? "  last if $after_told >= 20 || $after_end >= 400;\n" : "  last if $after_end >= 40;\n")
        << "}\nopen(my $f, '>', $ARGV[-1]) or die; print $f \"video\\n\"; close $f;\n";
    fs::permissions(g.dir / "bin" / "ffmpeg", fs::perms::owner_all);
}

// However a capturing run ends, its encoder is sent SIGTERM once at most:
// once when the program is killed, whatever order its threads end in (20
// times SIGKILL to the windowless run's pid, 10 times to its group), and
// never when the program has waited for the encoder to end (an end in
// order, by SIGTERM, and a crash report's end at once).  The runs go a few
// side by side; each is killed at frame 30, when the stand-in takes frames.
TEST(RunEnd, TheEncoderIsSentOneSigtermAtMost) {
    struct Case {
        const char* name;
        int signal;  // sent at frame 30
        bool group;  // to the run's group, else to its pid
        const char* crash_frame;
        int code, term_signal, terms;
    };
    std::vector<Case> cases = {
        {"SIGTERM: an end in order", SIGTERM, false, "", 0, 0, 0},
        {"a crash", 0, false, "5", -1, SIGSEGV, 0},
    };
    for (int i = 0; i < 20; ++i) cases.push_back({"SIGKILL to the pid", SIGKILL, false, "", -1, SIGKILL, 1});
    for (int i = 0; i < 10; ++i) cases.push_back({"SIGKILL to the group", SIGKILL, true, "", -1, SIGKILL, 1});

    std::vector<FixtureGame> games(cases.size());
    std::vector<zt::RunOptions> options;
    std::vector<zt::RunningChild> children(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const FixtureGame& g = games[i];
        write_counting_stand_in(g, c.terms > 0);
        std::map<std::string, std::string> env = {{"ZARN2_CAPTURE", g.path("out.avi")},
                                                  {"PATH", (g.dir / "bin").string() + ":" + std::getenv("PATH")}};
        if (*c.crash_frame) env["ZARN2_CRASH_FRAME"] = c.crash_frame;
        options.push_back(g.run_options(env));
        options.back().on_pid = children[i].watch();
        if (c.signal) {
            options.back().kill_on_err = "[FBHASH] frame=30 ";
            options.back().err_action = [&child = children[i], c] { child.signal(c.signal, c.group); };
        }
    }
    std::vector<zt::RunResult> results(cases.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w) {
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < cases.size();) results[i] = games[i].run(kEndless, options[i]);
        });
    }
    for (std::thread& t : workers) t.join();

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const zt::RunResult& r = results[i];
        SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(i));
        const StandInPid stand_in(games[i].path("encoder.pid"));
        EXPECT_FALSE(r.timed_out) << r.err.substr(0, 2000);
        EXPECT_EQ(r.exit_code, c.code) << r.err.substr(0, 2000);
        EXPECT_EQ(r.term_signal, c.term_signal) << r.err.substr(0, 2000);
        ASSERT_GT(stand_in.pid, 0) << r.err.substr(0, 2000);
        EXPECT_TRUE(zt::wait_until([&] { return gone(stand_in.pid); }, std::chrono::seconds(60)));
        const std::string terms = zt::read_file(games[i].path("terms"));
        EXPECT_EQ(count_of(terms, "SIGTERM\n"), size_t(c.terms)) << terms;
        EXPECT_EQ(zt::read_file(games[i].path("out.avi")), "video\n");
    }
}

// Processes that keep `cpus` busy until the test ends them.
struct Spinners {
    std::vector<pid_t> pids;
    Spinners(int count, const cpu_set_t& cpus) {
        const pid_t parent = getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Not one outlives the test, however it ends.
                if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(0);
                sched_setaffinity(0, sizeof cpus, &cpus);
                volatile unsigned turns = 0;
                for (;;) turns = turns + 1;
            }
            if (pid > 0) pids.push_back(pid);
        }
    }
    ~Spinners() {
        for (pid_t pid : pids) {
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
};

// The real ffmpeg of a program killed outright at frame 60 finishes its
// video: readable, with the frames before the kill (but the one in the
// pipe), in each of 10 runs.  The runs go two at a time on two CPUs kept
// busy by two spinning processes, the program and its encoder on them too.
TEST(RunEnd, AKilledProgramsVideoIsFinished) {
    cpu_set_t allowed, two;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    CPU_ZERO(&two);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &two);
    const Spinners spinners(2, two);
    constexpr size_t kRuns = 10;
    std::vector<FixtureGame> games(kRuns);
    std::vector<zt::RunResult> results(kRuns);
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
        workers.emplace_back([&] {
            pthread_setaffinity_np(pthread_self(), sizeof two, &two);  // the program starts with it
            for (size_t i; (i = next++) < kRuns;) {
                zt::RunOptions o = games[i].run_options({{"ZARN2_CAPTURE", games[i].path("out.avi")}});
                o.kill_on_err = "[FBHASH] frame=60 ";
                o.kill_signal = SIGKILL;
                results[i] = games[i].run(kEndless, o);
            }
        });
    }
    for (std::thread& t : workers) t.join();
    for (size_t i = 0; i < kRuns; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const zt::RunResult& r = results[i];
        EXPECT_FALSE(r.timed_out) << r.err.substr(0, 2000);
        EXPECT_EQ(r.term_signal, SIGKILL) << r.err.substr(0, 2000);
        // The encoder holds the program's output: it has ended with it.
        EXPECT_GE(ffv1_frames(games[i].path("out.avi")), 59) << "the frames before the kill, but the one in the pipe";
    }
}

}  // namespace run_end_test
}  // namespace
