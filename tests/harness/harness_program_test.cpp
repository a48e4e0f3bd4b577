// The harness pieces in the program itself: a refused input script, the
// harness files' header lines, the exit report at the end of a run, and a
// frame-times file that cannot be written.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runner/startup/sha1.h"
#include "tests/support/json.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Fixture that installs the program into a temporary folder together with a ROM it builds, and
// runs the program there.
class HarnessProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The ROM's SHA-1 is taken from the same bytes that get written, so the digest passed to
        // each run always matches the file on disk.
        program = zt::install_program(folder.path());
        std::vector<uint8_t> image = zt::RomBuilder().game_vectors().image();
        uint8_t d[20];
        sha1_digest(image.data(), image.size(), d);
        digest = sha1_hex(d);
        rom = folder.write("roms/game.bin", std::string(image.begin(), image.end())).string();
    }

    // Puts the ROM path first among the words. The digest variable is set after the caller's env,
    // so it overrides any caller value for that key. Both display variables are unset, so no run
    // can reach a display.
    zt::RunResult run(std::vector<std::string> words, std::map<std::string, std::string> env = {}) {
        zt::RunOptions o;
        o.program = program;
        o.cwd = folder.path();
        o.env = std::move(env);
        o.env["ZARN2_TEST_ROM_SHA1"] = digest;
        o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        o.timeout_seconds = 30;
        words.insert(words.begin(), rom);
        return zt::run_program(words, o);
    }

    // The counters lines of a run's stderr.
    static std::vector<std::string> counters(const std::string& err) {
        std::vector<std::string> lines;
        // If the last counters line has no line end, end is npos and substr takes the rest of the
        // text. Setting at to npos then ends the loop.
        for (size_t at = 0; (at = err.find("[zarn2] counters ", at)) != std::string::npos;) {
            size_t end = err.find('\n', at);
            lines.push_back(err.substr(at, end - at));
            at = end;
        }
        return lines;
    }

    zt::TempDir folder;
    std::filesystem::path program;
    std::string digest, rom;
};

TEST_F(HarnessProgram, RefusedInputScriptEndsBeforeTheReport) {
    std::string script = folder.write("bad.txt", "PADS 80\nWAIT 1\nJUMP 4\n").string();
    zt::RunResult r = run({"--benchmark", "1", "--input-script", script});
    EXPECT_EQ(r.exit_code, 2);
    // An exact match means stderr holds only the refusal, with no counters line after it.
    EXPECT_EQ(r.err, "[native] input script " + script + ": unsupported line: JUMP 4\n");
}

TEST_F(HarnessProgram, HeaderLinesAndOneExitReport) {
    std::filesystem::create_directory(folder / "probes");
    std::string script = folder.write("s.txt", "PADS 80\nWAIT 5\n").string();
    zt::RunResult r = run({"--benchmark", "3", "--input-script", script, "--digest", "d.csv", "--game-rows", "g.csv",
                           "--state-probe", "100:8", "--probe-out", "probes", "--hash-out", "h.log"},
                          {{"ZARN2_SYNC_CSV", "s.csv"}});
    // Only a refusal (exit code 2) fails here; any other exit code is accepted.
    EXPECT_NE(r.exit_code, 2) << r.err;
    struct File {
        const char* name;
        std::string header;
    };
    const File files[] = {
        {"d.csv", "sync,digest\n"},
        {"g.csv", "sync,game_crc32\n"},
        {"s.csv", "sync,frame,ram_crc32,vram_crc32,cram_crc32,vsram_crc32\n"},
        {"probes/probe.csv", "at,pass,sync,ram_crc32,vram_crc32,cram_crc32,vsram_crc32,fb_fnv1a64\n"},
        {"probes/probe_snap.csv", "at,saved_sha1,resaved_sha1\n"},
    };
    // Checking rfind at position 0 tests only that the file starts with its header; rows may
    // follow.
    for (const File& f : files) EXPECT_EQ(zt::read_file(folder / f.name).rfind(f.header, 0), 0u) << f.name;

    std::vector<std::string> lines = counters(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    zt::JsonValue v;
    std::string error;
    // 17 is the length of "[zarn2] counters " (7 + 1 + 8 + 1), so the parser gets only the JSON.
    ASSERT_TRUE(zt::json_parse(lines[0].substr(17), &v, &error)) << error << "\n" << lines[0];
    EXPECT_EQ(v.find("stack_low")->text, std::to_string(0xFFAF1A));
    EXPECT_EQ(v.find("state")->find("sections")->kind, zt::JsonValue::Kind::array);
}

TEST_F(HarnessProgram, FrameTimesFileThatCannotBeWritten) {
    // The "missing" folder is never created, so the program cannot open this path.
    std::string path = (folder / "missing" / "times.csv").string();
    zt::RunResult r = run({"--benchmark", "1"}, {{"ZARN2_FRAME_TIMES", path}});
    EXPECT_EQ(r.exit_code, 2);
    // The refusal has to come first in stderr; the counters line may follow it.
    EXPECT_EQ(r.err.rfind("[native] cannot write " + path + "\n", 0), 0u) << r.err;
    // Start-up had registered the exit report by then.
    EXPECT_EQ(counters(r.err).size(), 1u);
}

}  // namespace
