// The netplay words of the program's command line, the checks at the start
// of a match and a quit signal while it is set up, on the fixture game's
// program.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/netplay_program/seat_process.h"
#include "tests/support/slowdown.h"
#include "tests/support/wait_until.h"

namespace {

using np::has;

TEST(NetplayWords, JsonPrintsTheCapabilitiesBeforeAnyOtherCheck) {
    zt::TempDir dir;
    const zt::RunResult r = np::run_fixture(dir.path(), {"--seats", "9", "--netplay", "--json"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "{\"transports\": [\"lan\", \"hub\", \"ice\"], \"max_seats\": 4}\n");
}

TEST(NetplayWords, BadWordsEndWithTwoAndBadSeatsWithSixAtTheStart) {
    zt::TempDir dir;
    const std::string json_in_missing_folder = (dir / "no" / "r.json").string();
    // The result replaces the file a link leads to: a link into a missing
    // folder cannot be written either.
    const std::string json_through_link = (dir / "r.json").string();
    std::filesystem::create_symlink("gone/r.json", json_through_link);
    const std::string json_through_link_refused =
        "[netplay] cannot write the result JSON " + json_through_link + ": No such file or directory\n";
    // A folder takes no result, nor does a link that ends at one.
    const std::string json_folder = (dir / "folder.json").string();
    std::filesystem::create_directory(json_folder);
    const std::string json_link_to_folder = (dir / "to_folder.json").string();
    std::filesystem::create_symlink("folder.json", json_link_to_folder);
    const std::string json_folder_refused =
        "[netplay] cannot write the result JSON " + json_folder + ": Is a directory\n";
    const std::string json_link_to_folder_refused =
        "[netplay] cannot write the result JSON " + json_link_to_folder + ": Is a directory\n";
    const struct {
        std::vector<std::string> words;
        int code;
        const char* said;
    } cases[] = {
        {{"--netplay", "lan2"}, 2, "[netplay] unknown transport lan2\n"},
        {{"--netplay", "LAN"}, 2, "[netplay] unknown transport LAN\n"},
        {{"--netplay", "lan", "--bind"}, 2, "[netplay] --bind needs a value\n"},
        {{"--netplay", "lan", "--seat", "abc"}, 2, "[netplay] --seat abc: not a whole decimal number\n"},
        {{"--netplay", "lan", "--seats", "2x"}, 2, "[netplay] --seats 2x: not a whole decimal number\n"},
        {{"--netplay", "lan", "--input-delay", ""}, 2, "[netplay] --input-delay : not a whole decimal number\n"},
        // The seats agree on 2 to 20 ticks: anything else would split or
        // stall the match.
        {{"--netplay", "lan", "--input-delay", "120"}, 2, "[netplay] --input-delay 120: 2 <= D <= 20\n"},
        {{"--netplay", "lan", "--input-delay", "21"}, 2, "[netplay] --input-delay 21: 2 <= D <= 20\n"},
        {{"--netplay", "lan", "--input-delay", "1"}, 2, "[netplay] --input-delay 1: 2 <= D <= 20\n"},
        {{"--netplay", "lan", "--input-delay", "-1"}, 2, "[netplay] --input-delay -1: 2 <= D <= 20\n"},
        {{"--netplay", "lan", "--input-delay", "20", "--seats", "5", "--bind", "127.0.0.1:1"}, 6, "0 <= I < N"},
        // Seats are checked when the match starts, after every other word.
        {{"--netplay", "lan", "--seats", "5", "--bogus"}, 2, "unknown option --bogus"},
        {{"--netplay", "lan", "--seats", "5", "--bind", "127.0.0.1:1"}, 6,
         "[netplay] --seat I --seats N: 0 <= I < N, 2 <= N <= 4\n"},
        {{"--netplay", "hub", "--seat", "2", "--seats", "2", "--bind", "127.0.0.1:1"}, 6, "0 <= I < N"},
        {{"--netplay", "lan", "--seat", "-1", "--bind", "127.0.0.1:1"}, 6, "0 <= I < N"},
        {{"--netplay", "lan", "--seat", "1", "--bind", "127.0.0.1:1"}, 6,
         "[netplay] --bind HOST:PORT (and --peer HOST:PORT for a guest)\n"},
        {{"--netplay", "hub", "--seat", "1", "--bind", "127.0.0.1:1"}, 6, "(and --peer HOST:PORT for a guest)"},
        {{"--netplay", "hub", "--peer", "127.0.0.1:1"}, 6, "(and --peer HOST:PORT for a guest)"},
        // "ice" asks for neither bind nor peer, but for two seats and a folder.
        {{"--netplay", "ice", "--seat", "1"}, 6, "[netplay] ice: two seats and --ice-signal-dir DIR\n"},
        {{"--netplay", "ice", "--seats", "3", "--ice-signal-dir", "."}, 6, "ice: two seats and --ice-signal-dir"},
        // A result file that cannot be written is refused before the match.
        {{"--netplay", "lan", "--bind", "127.0.0.1:1", "--netplay-json", json_in_missing_folder}, 2,
         "[netplay] cannot write the result JSON"},
        {{"--netplay", "lan", "--bind", "127.0.0.1:1", "--netplay-json", json_through_link}, 2,
         json_through_link_refused.c_str()},
        {{"--netplay", "lan", "--bind", "127.0.0.1:1", "--netplay-json", json_folder}, 2,
         json_folder_refused.c_str()},
        {{"--netplay", "lan", "--bind", "127.0.0.1:1", "--netplay-json", json_link_to_folder}, 2,
         json_link_to_folder_refused.c_str()},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        SCOPED_TRACE(line);
        std::vector<std::string> words = {"--benchmark", "5"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const zt::RunResult r = np::run_fixture(dir.path(), words);
        EXPECT_EQ(r.exit_code, c.code) << r.err;
        EXPECT_TRUE(has(r.err, c.said)) << r.err;
        EXPECT_FALSE(has(r.err, "sealed:")) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
    EXPECT_TRUE(std::filesystem::is_empty(json_folder));
}

// SIGTERM to a seat while its match is set up (a host whose guest never
// comes) ends it in order at once: code 0, its digest file whole, no result
// JSON.  It neither dies with its files empty nor waits out the set-up's
// 60 s.  The signal is sent once the seat has opened its digest file.
TEST(NetplayWords, ASignalWhileTheMatchIsSetUpEndsTheSeatInOrder) {
    zt::TempDir dir;
    std::string rom;
    const std::string sha1 = np::write_fixture_rom(dir.path(), &rom);
    const std::filesystem::path digest = dir / "seat.digest", json = dir / "seat.json";
    zt::RunOptions o;
    o.program = zt::zarn2_fixture_path();
    o.cwd = dir.path();
    o.env["ZARN2_TEST_ROM_SHA1"] = sha1;
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    // Long enough for the set-up's own 60 s, which a seat that let the
    // signal wait would run into.
    o.timeout_seconds = 120 * zt::kSlowdown;
    zt::RunningChild child;
    std::atomic<bool> ended{false};
    o.on_pid = child.watch();
    const std::vector<std::string> words = {rom, "--netplay", "lan", "--seat", "0", "--seats", "2", "--bind",
                                            np::loopback(np::seat_port()), "--benchmark", "600", "--digest",
                                            digest.string(), "--netplay-json", json.string()};
    zt::RunResult r;
    std::thread run([&] {
        r = zt::run_program(words, o);
        ended = true;
    });
    const bool opened = zt::wait_until([&] { return (child.started() && std::filesystem::exists(digest)) || ended; },
                                       std::chrono::seconds(60 * zt::kSlowdown));
    if (opened && !ended) child.signal(SIGTERM);
    run.join();
    ASSERT_TRUE(opened) << r.err;
    EXPECT_FALSE(r.timed_out) << r.err;
    EXPECT_EQ(r.term_signal, 0) << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(has(r.err, "no session after 60 s")) << r.err;
    EXPECT_EQ(zt::read_file(digest), "sync,digest\n");
    EXPECT_FALSE(std::filesystem::exists(json));
}

}  // namespace
