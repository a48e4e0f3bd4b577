// ICE signal files: which seat writes and reads which file, the line format
// with its escapes, the kind mapping, lines still being written, a seat
// that starts later, and lines that are no signals.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "netplay/rnet_ice_signal.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Builds a signal of the given kind with marker 255, which the scan is expected to hand back
// unchanged; snprintf cuts text that is longer than the text field and always leaves it
// terminated.
RNetIceSignal signal_of(int32_t kind, const std::string& text) {
    RNetIceSignal s{};
    s.kind = kind;
    s.marker = 255;
    std::snprintf(s.text, sizeof s.text, "%s", text.c_str());
    return s;
}

struct Taken {
    std::vector<RNetIceSignal> signals;
    // The scan's callback gets a pointer, so each signal is copied into the vector; the copies
    // stay valid after the scan returns.
    static void take(const RNetIceSignal* s, void* context) { static_cast<Taken*>(context)->signals.push_back(*s); }
};

// One pass over the other seat's file, returning only the signals found in that pass; the tests
// call it again to check what a later pass adds.
std::vector<RNetIceSignal> scan(RnetIceSignalFiles* files) {
    Taken taken;
    ice_signal_scan(files, Taken::take, &taken);
    return taken.signals;
}

void append(const std::filesystem::path& path, const std::string& bytes) {
    // Each call opens the file in append mode, so a test can write part of a line now and the rest
    // later, like a writer that is still busy.
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// Only seat 0 is opened at construction; seat 1 opens when the test calls open_seat_1, which
// models a seat that starts later.
struct Seats {
    zt::TempDir folder;
    RnetIceSignalFiles files[2] = {};
    Seats() {
        EXPECT_EQ(ice_signal_open(&files[0], folder.path().c_str(), 0), 0);
    }
    ~Seats() {
        ice_signal_close(&files[0]);
        ice_signal_close(&files[1]);
    }
    void open_seat_1() { EXPECT_EQ(ice_signal_open(&files[1], folder.path().c_str(), 1), 0); }
};

TEST(NetplayIceSignals, SeatZerosSignalsReachSeatOneMappedAndUnescaped) {
    Seats seats;
    EXPECT_TRUE(std::filesystem::exists(seats.folder / "sig0.txt"));
    // A seat writes its own file and reads the other seat's file: seat 0 writes sig0.txt and reads
    // sig1.txt.
    EXPECT_EQ(std::string(seats.files[0].remote_path), (seats.folder / "sig1.txt").string());
    const std::string description = "v=0\r\nm=- 0 ICE/SDP\r\na=ice-pwd:x\\y\r\n";
    const std::string candidate = "a=candidate:1 1 UDP 2013266431 127.0.0.1 40000 typ host";
    for (const RNetIceSignal& s : {signal_of(1, description), signal_of(3, candidate), signal_of(5, "")})
        ice_signal_write(&s, &seats.files[0]);
    // Each line is "kind flag text". In the text a newline becomes backslash-n, a carriage return
    // is dropped and a backslash is doubled, so "x\y" is written as "x\\y".
    EXPECT_EQ(zt::read_file(seats.folder / "sig0.txt"),
              "1 0 v=0\\nm=- 0 ICE/SDP\\na=ice-pwd:x\\\\y\\n\n3 0 " + candidate + "\n5 0 \n");

    // Seat 1 starts later and reads seat 0's whole file.
    seats.open_seat_1();
    EXPECT_TRUE(std::filesystem::exists(seats.folder / "sig1.txt"));
    const auto got = scan(&seats.files[1]);
    ASSERT_EQ(got.size(), 3u);
    // Reading maps kinds: 1 becomes REMOTE_DESCRIPTION and 3 becomes REMOTE_CANDIDATE, while 5
    // stays GATHERING_DONE.
    EXPECT_EQ(got[0].kind, RNET_ICE_REMOTE_DESCRIPTION);
    EXPECT_EQ(std::string(got[0].text), "v=0\nm=- 0 ICE/SDP\na=ice-pwd:x\\y\n");
    EXPECT_EQ(got[1].kind, RNET_ICE_REMOTE_CANDIDATE);
    EXPECT_EQ(std::string(got[1].text), candidate);
    EXPECT_EQ(got[2].kind, RNET_ICE_GATHERING_DONE);
    EXPECT_STREQ(got[2].text, "");
    for (const RNetIceSignal& s : got) {
        EXPECT_EQ(s.flag, 0);
        EXPECT_EQ(s.marker, 255);
    }
    // The reader keeps its place in the file, so a second scan sees only lines added after the
    // first.
    EXPECT_TRUE(scan(&seats.files[1]).empty()) << "read lines are not read again";
    // And the other way round.
    const RNetIceSignal back = signal_of(1, "guest");
    ice_signal_write(&back, &seats.files[1]);
    const auto answer = scan(&seats.files[0]);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].kind, RNET_ICE_REMOTE_DESCRIPTION);
}

TEST(NetplayIceSignals, AHalfWrittenLineIsFedWholeLater) {
    Seats seats;
    seats.open_seat_1();
    const auto file = seats.folder / "sig0.txt";
    append(file, "3 0 a=candidate:1 1 UDP");
    // No signal is fed until its newline arrives.
    EXPECT_TRUE(scan(&seats.files[1]).empty());
    append(file, " 5 127.0.0.1 9 typ host\n6 1 x");
    // The candidate line is now whole and is fed; "6 1 x" still has no newline and waits.
    auto got = scan(&seats.files[1]);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0].text, "a=candidate:1 1 UDP 5 127.0.0.1 9 typ host");
    append(file, "\n");
    got = scan(&seats.files[1]);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, RNET_ICE_SET_GATHER_AT_ONCE);  // other kinds pass unchanged
    EXPECT_EQ(got[0].flag, 1);
}

TEST(NetplayIceSignals, LinesThatAreNoSignalsAreSkipped) {
    Seats seats;
    seats.open_seat_1();
    const auto file = seats.folder / "sig0.txt";
    // A line RNET_ICE_SIGNAL_LINE_MAX + 104 bytes long, without its newline yet.
    const std::string huge = "3 0 " + std::string(RNET_ICE_SIGNAL_LINE_MAX + 100, 'c');
    append(file, "nospaces\n" + huge);
    CaptureStderr();
    EXPECT_TRUE(scan(&seats.files[1]).empty()) << "the long line is not whole yet";
    append(file, "\n5 0 \n");
    auto got = scan(&seats.files[1]);
    // A too-long line is reported on stderr only once its newline has come; the line without
    // spaces yields no signal.
    EXPECT_NE(GetCapturedStderr().find("rnet_ice: skipped a signal line longer than"), std::string::npos);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, RNET_ICE_GATHERING_DONE);
    CaptureStderr();
    EXPECT_TRUE(scan(&seats.files[1]).empty());
    // Skipped lines are not read or reported again.
    EXPECT_EQ(GetCapturedStderr(), "");
    // A doubled description stays within the limit and comes back cut to 2,047.
    const RNetIceSignal full = signal_of(1, std::string(RNET_ICE_TEXT_MAX, '\\'));
    // Each backslash is doubled on write, so the line grows to about twice RNET_ICE_TEXT_MAX and
    // must still fit the reader's line limit.
    ice_signal_write(&full, &seats.files[0]);
    got = scan(&seats.files[1]);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::string(got[0].text), std::string(RNET_ICE_TEXT_MAX, '\\'));
}

TEST(NetplayIceSignals, NothingHappensWithoutAFileOrASession) {
    // A zeroed files struct has no open file; writing to it, reading it with a null callback and
    // scanning it are all expected to do nothing.
    RnetIceSignalFiles closed{};
    const RNetIceSignal s = signal_of(3, "x");
    ice_signal_write(&s, &closed);
    ice_signal_read(&closed, nullptr);
    EXPECT_TRUE(scan(&closed).empty());
    zt::TempDir folder;
    RnetIceSignalFiles files{};
    // Opening fails with -1 when the folder does not exist.
    EXPECT_EQ(ice_signal_open(&files, (folder / "missing").c_str(), 0), -1);
}

}  // namespace
