// A seat whose video capture fails in a match of two processes over
// loopback: its encoder (a stand-in on the seat's search path) stops taking
// frames, or takes them too slowly, says why and never ends.  One closes
// its input; one keeps it open and reads nothing; one takes a page of the
// pipe every 2 s, as an encoder writing to a slow disk may.  A frame waits
// for it 2 s in all, less than the other seat waits for an answer, however
// much it takes meanwhile.  The failed write holds the frame no longer, so
// the seat keeps answering and plays the match to its end; the run then
// fails with code 2, and the encoder's line follows once it has been
// stopped at the seat's exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/netplay_program/seat_process.h"
#include "tests/support/temp_dir.h"

// Named: the test target is built as one unit with the other match tests.
namespace capture_seat {
namespace {

using np::count_of;
using np::has;
using np::tail;

// The match's 600 ticks, a frame's wait of 2 s for the encoder, and the
// seat's exit wait of 10 s for it.
constexpr double kSeatTimeout = 60;

TEST(NetplayCapture, ASeatWhoseCaptureFailsKeepsAnswering) {
    struct Case {
        const char* name;
        const char* encoder;  // a shell script standing in for ffmpeg
        const char* reason;   // of the report
        const char* line;     // what the encoder said
    };
    const Case cases[] = {
        {"gone", "exec 0<&-\necho \"Could not open output: Permission denied\" >&2\nexec sleep 1000\n",
         "Broken pipe", "Could not open output: Permission denied"},
        {"stalled", "echo \"Waiting for the output device\" >&2\nexec sleep 1000\n",
         "ffmpeg did not take a frame within 2 s", "Waiting for the output device"},
        {"slow",
         "echo \"Writing to a slow disk\" >&2\n"
         "while :; do dd bs=4096 count=1 of=/dev/null 2>/dev/null; sleep 2; done\n",
         "ffmpeg did not take a frame within 2 s", "Writing to a slow disk"},
    };
    zt::TempDir dir;
    std::vector<std::unique_ptr<np::Match>> matches;
    std::vector<np::Match*> runs;
    for (const Case& c : cases) {
        const std::filesystem::path bin = dir / c.name / "bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "ffmpeg") << "#!/bin/sh\n" << c.encoder;
        std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms::owner_all);
        np::MatchSpec lan;
        lan.env = {{},
                   {{"ZARN2_CAPTURE", (dir / c.name / "seat1.avi").string()},
                    {"PATH", bin.string() + ":" + std::getenv("PATH")}}};
        matches.push_back(std::make_unique<np::Match>(dir.path(), c.name, lan));
        runs.push_back(matches.back().get());
    }
    np::run_matches(dir.path(), runs, kSeatTimeout);

    for (size_t i = 0; i < matches.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const np::SeatRun& host = matches[i]->seats[0];
        EXPECT_FALSE(host.result.timed_out);
        EXPECT_EQ(host.result.exit_code, 0) << tail(host.result.err);
        EXPECT_TRUE(has(host.result.err, "[netplay] done: ")) << tail(host.result.err);
        EXPECT_FALSE(has(host.result.err, "stopped answering")) << tail(host.result.err);

        const np::SeatRun& capturing = matches[i]->seats[1];
        const std::string& err = capturing.result.err;
        const std::string video = (dir / cases[i].name / "seat1.avi").string();
        EXPECT_FALSE(capturing.result.timed_out);
        EXPECT_EQ(capturing.result.exit_code, 2) << tail(err);
        EXPECT_TRUE(has(err, "[netplay] done: ")) << tail(err);
        EXPECT_EQ(count_of(err, "[capture]"), 1u) << tail(err);
        EXPECT_EQ(count_of(err, "[capture] cannot write to ffmpeg for " + video + ": " + cases[i].reason +
                                    "; capture stopped\n"),
                  1u)
            << tail(err);
        EXPECT_EQ(count_of(err, "  ffmpeg: "), 1u) << tail(err);
        EXPECT_EQ(count_of(err, "  ffmpeg: " + std::string(cases[i].line) + "\n"), 1u) << tail(err);
        EXPECT_EQ(zt::read_file(capturing.digest), zt::read_file(host.digest)) << "both seats played every tick alike";
    }
}

}  // namespace
}  // namespace capture_seat
