// The fixture game's program run as a process: the benchmark line, FBHASH
// lines, --quit-after with --screenshot, the game entry's vector check and
// null-read self-test, a fiber that yields for no reason and the crash
// report of ZARN2_CRASH_FRAME.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "runner/startup/sha1.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int count_lines(const std::string& text, const std::string& prefix) {
    int n = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        n += text.compare(at, prefix.size(), prefix) == 0;
        at = end + 1;
    }
    return n;
}

class FixtureProgram : public ::testing::Test {
protected:
    // A cartridge image with the given vectors, accepted by its digest.
    std::string rom_with(zt::RomBuilder rom) {
        rom.stack_pointer(0xFFFFFE00);
        uint8_t d[20];
        sha1_digest(rom.image().data(), rom.image().size(), d);
        digest = sha1_hex(d);
        return rom.write(dir / "game.bin").string();
    }

    zt::RunResult run(std::vector<std::string> words, std::map<std::string, std::string> env = {}) {
        if (rom.empty()) rom = rom_with(zt::RomBuilder().game_vectors());
        zt::RunOptions o;
        o.program = zt::zarn2_fixture_path();
        o.cwd = dir.path();
        o.env = std::move(env);
        o.env["ZARN2_TEST_ROM_SHA1"] = digest;
        o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        o.timeout_seconds = 60;
        o.file_size_limit = file_size_limit;
        o.file_size_signal_default = file_size_signal_default;
        words.insert(words.begin(), rom);
        return zt::run_program(words, o);
    }

    zt::TempDir dir;
    std::string digest, rom;
    uint64_t file_size_limit = 0;  // RunOptions::file_size_limit: a disk that fills
    bool file_size_signal_default = false;
};

TEST_F(FixtureProgram, BenchmarkPrintsOneLineAndEndsWithZero) {
    zt::RunResult r = run({"--benchmark", "300"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::regex line(
        "KESTRUM_BENCHMARK \\{\"game\":\"zarn2\",\"frames\":300,\"seconds\":[0-9]+\\.[0-9]{9},"
        "\"fps\":[0-9]+\\.[0-9]{3},\"ms_per_frame\":[0-9]+\\.[0-9]{6},\"requested_frames\":300,"
        "\"complete\":true,\"runner\":\"native\"\\}\n");
    EXPECT_TRUE(std::regex_match(r.out, line)) << r.out;
    EXPECT_FALSE(has(r.err, "[FBHASH]"));
}

TEST_F(FixtureProgram, HashLinesEveryKFramesToStderrOrTheHashFile) {
    zt::RunResult r = run({"--benchmark", "10", "--hash-frames", "3"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::regex hash_line("\\[FBHASH\\] frame=(3|6|9) w=320 h=224 hash=0x[0-9A-F]{16}");
    EXPECT_EQ(count_lines(r.err, "[FBHASH] "), 3) << r.err;
    for (const char* f : {"frame=3 ", "frame=6 ", "frame=9 "}) EXPECT_TRUE(has(r.err, f)) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, hash_line));

    std::string file = (dir / "hash.txt").string();
    r = run({"--benchmark", "10", "--hash-frames", "5", "--hash-out", file});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(has(r.err, "[FBHASH]"));
    std::string text = zt::read_file(file);
    EXPECT_EQ(count_lines(text, "[FBHASH] frame="), 2) << text;
}

TEST_F(FixtureProgram, UnwritableHashFileEndsWithTwoInsteadOfTheBenchmarkLine) {
    zt::RunResult r = run({"--benchmark", "10", "--hash-frames", "1", "--hash-out", "/dev/full"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(has(r.err, "[native] cannot write /dev/full: ")) << r.err;
    EXPECT_EQ(r.out, "");

    // The benchmark line itself on a full stdout.
    if (rom.empty()) rom = rom_with(zt::RomBuilder().game_vectors());
    zt::RunOptions o;
    o.program = "/bin/sh";
    o.cwd = dir.path();
    o.env["ZARN2_TEST_ROM_SHA1"] = digest;
    r = zt::run_program({"-c", "exec \"$0\" \"$@\" >/dev/full", zt::zarn2_fixture_path().string(), rom,
                         "--benchmark", "10"},
                        o);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(has(r.err, "[native] cannot write /dev/full: ")) << r.err;
}

// The present log is a row file like the others: one that cannot be written
// is reported once and the run ends with 2, at a --benchmark end (before
// its line) and at a --quit-after end.
TEST_F(FixtureProgram, UnwritablePresentLogEndsWithTwo) {
    const std::vector<std::string> ends[] = {{"--benchmark", "2000"}, {"--benchmark", "20", "--quit-after", "10"}};
    for (const std::vector<std::string>& end : ends) {
        SCOPED_TRACE(end[end.size() - 2]);
        std::vector<std::string> words = {"--present-log", "/dev/full"};
        words.insert(words.end(), end.begin(), end.end());
        zt::RunResult r = run(words);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_EQ(count_lines(r.err, "[native] cannot write /dev/full: No space left on device"), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The input recording is written before the run's code is chosen: one that
// cannot be written ends the run with 2, reported once, after the
// benchmark line.
TEST_F(FixtureProgram, UnwritableInputRecordingEndsWithTwo) {
    zt::RunResult r = run({"--benchmark", "10", "--record-inputs", "/dev/full"});
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(count_lines(r.err, "[capture] cannot write /dev/full: No space left on device"), 1) << r.err;
    EXPECT_TRUE(has(r.out, "KESTRUM_BENCHMARK {")) << r.out;
}

TEST_F(FixtureProgram, QuitAfterWritesTheScreenshotAndComesBeforeTheBenchmarkEnd) {
    std::string shot = (dir / "shot.bmp").string();
    zt::RunResult r = run({"--benchmark", "10", "--quit-after", "10", "--screenshot", shot});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(zt::read_file(shot).substr(0, 2), "BM");

    // A screenshot that cannot be written is no success: it is said once
    // with the system's reason, and a disk that fills leaves no picture cut
    // short and a good one at the path whole (a device is only written to).
    // A file-size limit is a disk that fills, whether the program was
    // started with SIGXFSZ ignored or at its default.
    struct Case {
        const char* name;
        std::string path;
        uint64_t file_size_limit;
        const char* reason;
        bool signal_default = false;
    };
    const std::string cut = (dir / "cut.bmp").string();
    const std::string picture = zt::read_file(shot);
    const std::string good = dir.write("good.bmp", picture).string();
    const Case cases[] = {
        {"no folder", (dir / "no" / "shot.bmp").string(), 0, "No such file or directory"},
        {"a full device", "/dev/full", 0, "No space left on device"},
        {"a disk that fills", cut, 64 * 1024, "File too large"},  // the picture takes some 280 KiB
        {"a disk that fills, a good picture at the path", good, 64 * 1024, "File too large"},
        {"a size limit, SIGXFSZ at its default", good, 64 * 1024, "File too large", true},
    };
    const std::vector<std::string> names = zt::names_in(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file_size_limit = c.file_size_limit;
        file_size_signal_default = c.signal_default;
        r = run({"--benchmark", "10", "--quit-after", "5", "--screenshot", c.path});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(count_lines(r.err, "[native] screenshot "), 1) << r.err;
        EXPECT_TRUE(has(r.err, "[native] screenshot " + c.path + ": " + c.reason + "\n")) << r.err;
    }
    file_size_limit = 0;
    file_size_signal_default = false;
    EXPECT_FALSE(std::filesystem::exists(cut));
    EXPECT_TRUE(zt::read_file(good) == picture) << "the good picture is cut: " << zt::read_file(good).size();
    EXPECT_EQ(zt::names_in(dir.path()), names) << "a temporary file is left";
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST_F(FixtureProgram, WindowedRunQuitsWithTheLastPicture) {
    std::string display = zt::use_xvfb();
    if (display.empty()) GTEST_SKIP() << "no virtual display";
    std::string shot = (dir / "shot.bmp").string();
    if (rom.empty()) rom = rom_with(zt::RomBuilder().game_vectors());
    zt::RunOptions o;
    o.program = zt::zarn2_fixture_path();
    o.cwd = dir.path();
    o.env = {{"ZARN2_TEST_ROM_SHA1", digest}, {"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}};
    zt::RunResult r = zt::run_program({rom, "--no-launcher", "--quit-after", "30", "--screenshot", shot}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string bmp = zt::read_file(shot);
    ASSERT_GT(bmp.size(), 320u * 224u * 4u);
    // The fixture's backdrop of frame 30 fills the picture: not black.  (On
    // a wide display the 16:9 view adds filled columns at both ends of the
    // start-up screen's line: the middle of the bottom row is looked at.)
    uint32_t offset = uint8_t(bmp[10]) | uint8_t(bmp[11]) << 8;
    const uint32_t width = uint8_t(bmp[18]) | uint8_t(bmp[19]) << 8, bytes_per_pixel = uint8_t(bmp[28]) / 8;
    offset += width / 2 * bytes_per_pixel;
    EXPECT_NE(bmp.substr(offset, 3), std::string("\0\0\0", 3));
}

TEST_F(FixtureProgram, VectorCheckNamesBothVectors) {
    rom = rom_with(zt::RomBuilder().game_vectors().vint_vector(0x001234));
    zt::RunResult r = run({"--benchmark", "10"});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_TRUE(has(r.err,
                    "[native] the ROM's reset / V-int vectors ($1F43AE / $001234) are not EntryPoint / "
                    "Irq_VBlankVector\n"))
        << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(FixtureProgram, NullReadSelfTestRunsOnlyForValuesBeginningWithOne) {
    const std::string ok =
        "[native] null-read self-test: +4 $001F (ROM $001F), +$78 $001F4860 (ROM $001F4860): ok\n";
    for (const char* value : {"1", "10"}) {
        zt::RunResult r = run({"--benchmark", "10"}, {{"ZARN2_NULL_SELFTEST", value}});
        EXPECT_EQ(r.exit_code, 0) << value;
        EXPECT_TRUE(has(r.err, ok)) << value << ": " << r.err;
        EXPECT_EQ(r.out, "") << value;
    }
    for (const char* value : {"0", "yes", ""}) {
        zt::RunResult r = run({"--benchmark", "10"}, {{"ZARN2_NULL_SELFTEST", value}});
        EXPECT_EQ(r.exit_code, 0) << value;
        EXPECT_FALSE(has(r.err, "self-test")) << value;
        EXPECT_TRUE(has(r.out, "KESTRUM_BENCHMARK")) << value;
    }
}

TEST_F(FixtureProgram, FiberYieldingForNoReasonEndsWithFive) {
    zt::RunResult r = run({"--benchmark", "10"}, {{"ZARN2_FIXTURE_STRAY_YIELD", "4"}});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_TRUE(has(r.err, "[native] machine: the game's fiber yielded for no reason\n")) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(FixtureProgram, CrashFrameIsReportedWithItsCallers) {
    zt::RunResult r = run({"--benchmark", "10"}, {{"ZARN2_CRASH_FRAME", "3"}});
    EXPECT_EQ(r.term_signal, SIGSEGV);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("\\[crash\\] exception C0000005 at \\S+"))) << r.err;
    EXPECT_TRUE(has(r.err, "[crash]  #1 ")) << r.err;
    EXPECT_TRUE(has(r.err, "runner_frame_end")) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
