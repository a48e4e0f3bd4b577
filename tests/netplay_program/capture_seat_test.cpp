// A seat whose video capture fails in a match of two processes over
// loopback: its encoder (a stand-in on the seat's search path) stops taking
// frames at once, says why and never ends.  The failed write holds no
// frame, so the seat keeps answering and plays the match to its end; the
// run then fails with code 2, and the encoder's line follows once it has
// been stopped at the seat's exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/netplay_program/seat_process.h"
#include "tests/support/temp_dir.h"

// Named: the test target is built as one unit with the other match tests.
namespace capture_seat {
namespace {

using np::count_of;
using np::has;
using np::tail;

// The match's 600 ticks, and the seat's exit wait of 10 s for its encoder.
constexpr double kSeatTimeout = 60;

TEST(NetplayCapture, ASeatWhoseCaptureFailsKeepsAnswering) {
    zt::TempDir dir;
    const std::filesystem::path bin = dir / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "ffmpeg") << "#!/bin/sh\nexec 0<&-\necho \"Could not open output: Permission denied\" >&2\n"
                                     "exec sleep 1000\n";
    std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms::owner_all);
    const std::string video = (dir / "seat1.avi").string();
    np::MatchSpec lan;
    lan.env = {{}, {{"ZARN2_CAPTURE", video}, {"PATH", bin.string() + ":" + std::getenv("PATH")}}};
    np::Match match(dir.path(), "lan", lan);
    np::run_matches(dir.path(), {&match}, kSeatTimeout);

    const np::SeatRun& host = match.seats[0];
    EXPECT_FALSE(host.result.timed_out);
    EXPECT_EQ(host.result.exit_code, 0) << tail(host.result.err);
    EXPECT_TRUE(has(host.result.err, "[netplay] done: ")) << tail(host.result.err);
    EXPECT_FALSE(has(host.result.err, "stopped answering")) << tail(host.result.err);

    const np::SeatRun& capturing = match.seats[1];
    const std::string& err = capturing.result.err;
    EXPECT_FALSE(capturing.result.timed_out);
    EXPECT_EQ(capturing.result.exit_code, 2) << tail(err);
    EXPECT_TRUE(has(err, "[netplay] done: ")) << tail(err);
    EXPECT_EQ(count_of(err, "[capture]"), 1u) << tail(err);
    EXPECT_EQ(count_of(err, "[capture] cannot write to ffmpeg for " + video + ": Broken pipe; capture stopped\n"), 1u)
        << tail(err);
    EXPECT_EQ(count_of(err, "  ffmpeg: "), 1u) << tail(err);
    EXPECT_EQ(count_of(err, "  ffmpeg: Could not open output: Permission denied\n"), 1u) << tail(err);
    EXPECT_EQ(zt::read_file(capturing.digest), zt::read_file(host.digest)) << "both seats played every tick alike";
}

}  // namespace
}  // namespace capture_seat
