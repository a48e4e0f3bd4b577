// A seat's video capture in matches of two processes over loopback, its
// encoder a stand-in on the seat's search path.  An encoder that stops
// taking frames, or takes them too slowly, is given 2 s in all between two
// of the seat's network passes, however many frames the seat writes
// meanwhile and however much the encoder takes, less than the other seat
// waits for an answer: the seat keeps answering and plays the match to its
// end, and its run fails with code 2.  The encoder starts while the seats
// meet, with the canvas the match's configuration gives it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/netplay_program/seat_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

// Named: the test target is built as one unit with the other match tests.
namespace capture_seat {
namespace {

using np::count_of;
using np::has;
using np::tail;

// The match's 600 ticks, a pass's wait of 2 s for the encoder, and the
// seat's exit waits for it.
constexpr double kSeatTimeout = 60;

// The encoder closes its input; keeps it open and reads nothing; takes a
// page of the pipe every 1.5 s, as an encoder writing to a slow disk may
// (each page within 2 s, the frame not); or takes every frame in 1.6 s
// (16 KiB pieces paced by the clock, in one process) while each of the
// seats' ticks writes four frames (three frame-tick waits and the tick's
// end), with a pass between ticks only.  The failed write holds the frame no longer; the
// encoder's line, if it said one, follows once it has been stopped at the
// seat's exit.
TEST(NetplayCapture, ASeatWhoseCaptureFailsKeepsAnswering) {
    struct Case {
        const char* name;
        const char* encoder;  // a shell script standing in for ffmpeg
        const char* reason;   // of the report
        const char* line;     // what the encoder said (null: nothing)
        const char* ticks;    // ZARN2_FIXTURE_TICKS of both seats (null: none)
    };
    const Case cases[] = {
        {"gone", "exec 0<&-\necho \"Could not open output: Permission denied\" >&2\nexec sleep 1000\n",
         "Broken pipe", "Could not open output: Permission denied", nullptr},
        {"stalled", "echo \"Waiting for the output device\" >&2\nexec sleep 1000\n",
         "ffmpeg did not take a frame within 2 s", "Waiting for the output device", nullptr},
        {"slow",
         "echo \"Writing to a slow disk\" >&2\n"
         "while :; do dd bs=4096 count=1 of=/dev/null 2>/dev/null; sleep 1.5; done\n",
         "ffmpeg did not take a frame within 2 s", "Writing to a slow disk", nullptr},
        // 286,720 bytes a frame in 1.6 s, paced from the first piece.
        {"paced",
         "exec perl -MTime::HiRes=time,sleep -e '\n"
         "  my ($start, $pieces, $piece);\n"
         "  while (read(STDIN, $piece, 16384)) {\n"
         "    $start //= time;\n"
         "    my $wait = $start + ++$pieces * 1.6 * 16384 / 286720 - time;\n"
         "    sleep($wait) if $wait > 0;\n"
         "  }'\n",
         "ffmpeg did not take a frame within 2 s", nullptr, "3"},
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
        if (c.ticks)
            for (auto& seat_env : lan.env) seat_env["ZARN2_FIXTURE_TICKS"] = c.ticks;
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
        if (cases[i].line) {
            EXPECT_EQ(count_of(err, "  ffmpeg: "), 1u) << tail(err);
            EXPECT_EQ(count_of(err, "  ffmpeg: " + std::string(cases[i].line) + "\n"), 1u) << tail(err);
        } else {
            EXPECT_EQ(count_of(err, "  ffmpeg: "), 0u) << tail(err);
        }
        EXPECT_EQ(zt::read_file(capturing.digest), zt::read_file(host.digest)) << "both seats played every tick alike";
    }
}

// The encoder starts while the seats meet, as soon as its canvas width is
// known: on the host, and on a guest whose ZARN2_CAPTURE_W sets it, before
// any other seat has come (the other is started only once the encoder has
// said it is running); on a guest without it, once the host's configuration
// has given it the host's 16:9 view.  The stand-in notes its words and
// takes every frame.
TEST(NetplayCapture, TheEncoderStartsWhileTheSeatsMeet) {
    struct Case {
        const char* name;
        int capturing;      // the seat that captures
        bool first;         // it starts alone, the other once its encoder runs
        const char* width;  // ZARN2_CAPTURE_W (null: none)
        const char* size;   // the canvas the encoder is told of
    };
    const Case cases[] = {
        {"host", 0, true, nullptr, "400x224"},
        {"guest_w", 1, true, "320", "320x224"},
        {"guest_view", 1, false, nullptr, "400x224"},
    };
    zt::TempDir dir;
    const std::filesystem::path bin = dir / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "ffmpeg") << "#!/bin/sh\nfor last; do :; done\necho \"$*\" >\"$last.tmp\"\n"
                                     "mv \"$last.tmp\" \"$last.words\"\ncat >/dev/null\necho video >\"$last\"\n";
    std::filesystem::permissions(bin / "ffmpeg", std::filesystem::perms::owner_all);
    std::vector<std::unique_ptr<np::Match>> matches;
    std::vector<std::thread> runs;
    for (const Case& c : cases) {
        np::MatchSpec lan;
        lan.env.resize(2);
        lan.env[c.capturing] = {{"ZARN2_CAPTURE", (dir / c.name / "video.avi").string()},
                                {"PATH", bin.string() + ":" + std::getenv("PATH")}};
        if (c.width) lan.env[c.capturing]["ZARN2_CAPTURE_W"] = c.width;
        lan.extra_words = {{"--options", "widescreen_gameplay=1,widescreen=16:9"}, {}};
        matches.push_back(std::make_unique<np::Match>(dir.path(), c.name, lan));
    }
    for (size_t i = 0; i < matches.size(); ++i) {
        runs.emplace_back([&, i] {
            const Case& c = cases[i];
            np::Match& match = *matches[i];
            if (!c.first) {
                np::run_matches(dir / c.name, {&match}, kSeatTimeout);
                return;
            }
            np::SeatRun* alone = &match.seats[c.capturing];
            np::SeatRun* other = &match.seats[1 - c.capturing];
            std::filesystem::create_directories(dir / c.name / "first");
            std::filesystem::create_directories(dir / c.name / "second");
            std::thread first([&] { np::run_seats(dir / c.name / "first", {alone}, kSeatTimeout); });
            // Only a fault makes this wait long; the seat started alone
            // gives up on the match when nobody comes within a minute.
            EXPECT_TRUE(zt::wait_until([&] { return std::filesystem::exists(dir / c.name / "video.avi.words"); },
                                       std::chrono::seconds(30)))
                << c.name << ": the encoder did not start before the other seat came";
            np::run_seats(dir / c.name / "second", {other}, kSeatTimeout);
            first.join();
        });
    }
    for (std::thread& t : runs) t.join();

    for (size_t i = 0; i < matches.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        for (const np::SeatRun& seat : matches[i]->seats) {
            EXPECT_FALSE(seat.result.timed_out);
            EXPECT_EQ(seat.result.exit_code, 0) << tail(seat.result.err);
            EXPECT_TRUE(has(seat.result.err, "[netplay] done: ")) << tail(seat.result.err);
        }
        EXPECT_EQ(zt::read_file(dir / cases[i].name / "video.avi"), "video\n");
        const std::string words = zt::read_file(dir / cases[i].name / "video.avi.words");
        EXPECT_TRUE(has(words, " -video_size " + std::string(cases[i].size) + " ")) << words;
    }
}

}  // namespace
}  // namespace capture_seat
