// Whole matches of two to four processes of the fixture game's program over
// loopback: "lan" and "hub" through the tests' relay (loss, delay,
// reordering, duplicates, and in one match hostile datagrams), "ice" through
// a signal folder, forced mispredictions, a guest with other options, a
// refused boot digest, a drain that ends a seat early, the 16:9 key
// pressed in a match, and a seat killed or quitting (with or without a
// window) in the middle of one.  Every seat plays the same input script
// (seat s plays column s) for 600 ticks; the fixture game folds all four
// pads into its state, so equal digest files mean every wrong prediction
// was repaired.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/netplay_program/seat_process.h"
#include "tests/support/json.h"
#include "tests/support/shell.h"
#include "tests/support/udp_relay.h"
#include "tests/support/xvfb.h"

namespace {

using np::has;

constexpr double kSeatTimeout = 45;

using np::count_of;
using np::expect_equal_ending;
using np::Match;
using np::MatchSpec;
using np::number;
using np::result_of;
using np::tail;

zt::RelayFaults lossy(uint32_t seed) { return np::lossy(seed); }

void run_matches(const std::filesystem::path& folder, std::vector<Match*> matches) {
    np::run_matches(folder, std::move(matches), kSeatTimeout);
}

std::string options_json(const np::SeatRun& seat) {
    const zt::JsonValue r = result_of(seat);
    const zt::JsonValue* o = r.find("options");
    std::string text;
    for (const zt::JsonMember& m : o ? o->members : std::vector<zt::JsonMember>{}) text += m.first + "=" + m.second.text + ",";
    return text;
}

TEST(NetplayProgram, LanAndHubMatchesThroughALossyRelayEndOnEqualDigests) {
    zt::TempDir dir;
    MatchSpec lan;
    lan.relay = true;
    lan.faults = lossy(3);
    lan.extra_words = {{}, {"--options", "lives=5"}};  // the guest's own options give way to the host's
    MatchSpec hub;
    hub.transport = "hub";
    hub.seats = 4;
    hub.relay = true;
    hub.faults = lossy(4);
    Match a(dir.path(), "lan", lan), b(dir.path(), "hub", hub);
    run_matches(dir.path(), {&a, &b});
    // Late rows through the relay's delays make the seats roll back; with
    // two seats a run can happen to see none, so the two matches count
    // together.
    const double lan_rollbacks = expect_equal_ending(a, "lan 2");
    EXPECT_GT(lan_rollbacks + expect_equal_ending(b, "hub 4"), 0);
    EXPECT_TRUE(has(options_json(a.seats[0]), "lives=0,"));
    EXPECT_EQ(options_json(a.seats[1]), options_json(a.seats[0]));
    EXPECT_TRUE(has(a.seats[1].result.err, "[netplay] seat 1 of 2 (lan), sealed: zarn2-native-netplay-6;"));
}

TEST(NetplayProgram, ForcedMispredictionsAndAnIceMatchEndOnEqualDigests) {
    zt::TempDir dir;
    MatchSpec mis;
    mis.transport = "hub";
    mis.seats = 3;
    mis.env = {{}, {{"ZARN2_RB_FORCE_MISPREDICT", "9"}}};
    MatchSpec ice;
    ice.transport = "ice";
    Match a(dir.path(), "mispredict", mis), b(dir.path(), "ice", ice);
    run_matches(dir.path(), {&a, &b});
    expect_equal_ending(a, "hub 3, forced mispredictions");
    expect_equal_ending(b, "ice 2");
    if (std::filesystem::exists(a.seats[1].json)) {
        EXPECT_GT(number(result_of(a.seats[1]), "episodes"), 0);
    }
}

TEST(NetplayProgram, HostileDatagramsInAFourSeatMatchChangeNothing) {
    zt::TempDir dir;
    MatchSpec hub;
    hub.transport = "hub";
    hub.seats = 4;
    hub.relay = true;
    hub.faults = lossy(9);
    hub.faults.inject = 0.5;
    hub.faults.replay = 0.05;
    hub.faults.stranger = true;
    hub.faults.forge_claims = true;  // a stranger speaks for each guest's seat 100 times a second
    Match a(dir.path(), "hostile", hub);
    run_matches(dir.path(), {&a});
    expect_equal_ending(a, "hub 4, hostile");
    const zt::RelayCounts counts = a.relay->counts();
    EXPECT_GT(counts.injected, 1000u);
    EXPECT_GT(counts.replayed, 10u);
    EXPECT_GT(counts.forged_claims, 1000u);
    EXPECT_EQ(counts.stranger_received, 0u);  // no seat was ever taken for the stranger
}

TEST(NetplayProgram, RefusalsDrainsAndAResultThatCannotBeWritten) {
    zt::TempDir dir;
    MatchSpec fork;
    fork.env = {{}, {{"ZARN2_RB_FORCE_BOOT_FORK", "1"}}};
    MatchSpec drain;
    drain.limits = {300, 600};
    MatchSpec full;  // a result file whose write fails at the end
    full.limit = 120;
    Match a(dir.path(), "fork", fork), b(dir.path(), "drain", drain), c(dir.path(), "full", full);
    for (np::SeatRun& seat : c.seats) {
        seat.json = "/dev/full";
        seat.words[std::find(seat.words.begin(), seat.words.end(), "--netplay-json") - seat.words.begin() + 1] =
            "/dev/full";
    }
    run_matches(dir.path(), {&a, &b, &c});
    for (np::SeatRun& seat : c.seats) {
        EXPECT_EQ(seat.result.exit_code, 2) << tail(seat.result.err);
        EXPECT_TRUE(has(seat.result.err, "[netplay] cannot write the result JSON /dev/full: No space left on device\n"))
            << tail(seat.result.err);
        EXPECT_FALSE(has(seat.result.err, "[netplay] done: "));
    }
    for (np::SeatRun& seat : a.seats) {
        EXPECT_EQ(seat.result.exit_code, 7) << seat.result.err;
        EXPECT_TRUE(has(seat.result.err, "[netplay] the match was refused: boot_digest_mismatch\n")) << seat.result.err;
        EXPECT_FALSE(std::filesystem::exists(seat.json));
    }
    const np::SeatRun& early = b.seats[0];
    const np::SeatRun& drawn = b.seats[1];
    EXPECT_EQ(early.result.exit_code, 0) << early.result.err;
    EXPECT_TRUE(has(early.result.err, "[netplay] done: ")) << early.result.err;
    EXPECT_TRUE(std::filesystem::exists(early.json));
    EXPECT_EQ(drawn.result.exit_code, 8) << drawn.result.err;
    EXPECT_TRUE(has(drawn.result.err, "[netplay] drained at sim ")) << drawn.result.err;
    EXPECT_TRUE(has(drawn.result.err, ", before 600\n")) << drawn.result.err;
    EXPECT_FALSE(std::filesystem::exists(drawn.json));
}

// A match whose limit lies far beyond tick 300: only a kill ends it.
MatchSpec beyond_the_kill(const std::string& transport, int seats) {
    MatchSpec spec;
    spec.transport = transport;
    spec.seats = seats;
    spec.limit = 3000;
    return spec;
}

// A seat process sent `signal` (SIGKILL: killed) just after it began tick
// 300 (the F10 test hook prints a line there).
void kill_at_tick_300(Match& match, int seat, int signal = SIGKILL) {
    np::SeatRun& run = match.seats[seat];
    run.env["ZARN2_NP_F10"] = std::to_string(seat) + ":300,";
    run.kill_at = "[netplay] F10 before tick 300\n";
    run.kill_signal = signal;
}

// Every seat but the one gone ended with code 9 and the reason on stderr
// and in its result, without "done"; the digest rows each wrote are the
// same as far as both go and reach past the first 200 ticks.
void expect_the_others_ended(Match& match, int gone, const std::vector<std::string>& reasons) {
    std::string longest;
    for (int s = 0; s < match.spec.seats; ++s) {
        if (s == gone) continue;
        SCOPED_TRACE(s);
        const np::SeatRun& seat = match.seats[s];
        const std::string& reason = reasons[s];
        EXPECT_FALSE(seat.result.timed_out);
        EXPECT_EQ(seat.result.exit_code, 9) << tail(seat.result.err);
        EXPECT_TRUE(has(seat.result.err, "[netplay] " + reason + "; the match ends at sim ")) << tail(seat.result.err);
        EXPECT_FALSE(has(seat.result.err, "[netplay] done: "));
        if (!std::filesystem::exists(seat.json)) {
            ADD_FAILURE() << "no result JSON " << seat.json;
        } else {
            const zt::JsonValue r = result_of(seat);
            const zt::JsonValue* ended = r.find("ended");
            EXPECT_EQ(ended ? ended->text : "(none)", reason);
            EXPECT_GT(number(r, "frames"), 200);
        }
        const std::string rows = zt::read_file(seat.digest);
        EXPECT_GT(std::count(rows.begin(), rows.end(), '\n'), 200) << seat.digest;
        const std::string& shorter = rows.size() < longest.size() ? rows : longest;
        const std::string& longer = rows.size() < longest.size() ? longest : rows;
        EXPECT_EQ(longer.compare(0, shorter.size(), shorter), 0) << seat.digest;
        if (rows.size() > longest.size()) longest = rows;
    }
}

void expect_ended_by_the_kill(Match& match, int killed, const std::vector<std::string>& reasons) {
    const np::SeatRun& dead = match.seats[killed];
    EXPECT_EQ(dead.result.term_signal, SIGKILL) << tail(dead.result.err);
    expect_the_others_ended(match, killed, reasons);
}

// The tick a seat ended the match at, from its "the match ends at sim T"
// line (-1 when it has none).
long ended_at(const np::SeatRun& seat) {
    const std::string mark = "the match ends at sim ";
    const size_t at = seat.result.err.find(mark);
    return at == std::string::npos ? -1 : std::stol(seat.result.err.substr(at + mark.size()));
}

// A seat that quits ends as a closed window ends it: code 0 (unless the
// end it took failed), no "done" and no result file; the others end with
// the farewell's reason, which only a BYE gives (silence gives "stopped
// answering" after 5 s).  The quitter keeps the digest rows every seat's
// rows confirm, by the rule of a seat whose others are gone: the same
// rows as the others as far as both go, up to 60 ticks below where the
// others ended, less the input delay the others' rows could run ahead by.
void expect_ended_by_the_quit(Match& match, int quitter, int code = 0) {
    const np::SeatRun& gone = match.seats[quitter];
    EXPECT_FALSE(gone.result.timed_out);
    EXPECT_EQ(gone.result.term_signal, 0) << tail(gone.result.err);
    EXPECT_EQ(gone.result.exit_code, code) << tail(gone.result.err);
    EXPECT_FALSE(has(gone.result.err, "[netplay] done: "));
    EXPECT_FALSE(std::filesystem::exists(gone.json));
    const std::string left = "seat " + std::to_string(quitter) + " left the match";
    expect_the_others_ended(match, quitter, std::vector<std::string>(size_t(match.spec.seats), left));

    const std::string kept = zt::read_file(gone.digest);
    const long rows = static_cast<long>(std::count(kept.begin(), kept.end(), '\n')) - 1;  // less the header
    EXPECT_GT(rows, 200) << gone.digest;
    for (int s = 0; s < match.spec.seats; ++s) {
        if (s == quitter) continue;
        SCOPED_TRACE(s);
        const std::string other = zt::read_file(match.seats[s].digest);
        const std::string& shorter = other.size() < kept.size() ? other : kept;
        const std::string& longer = other.size() < kept.size() ? kept : other;
        EXPECT_EQ(longer.compare(0, shorter.size(), shorter), 0) << gone.digest;
        const long end = ended_at(match.seats[s]);
        EXPECT_LE(rows, end - 60 + 6);
        EXPECT_GE(rows, end - 60 - 30);
    }
}

TEST(NetplayProgram, AGuestOrAHostThatVanishesEndsEveryOtherSeatsMatch) {
    zt::TempDir dir;
    Match a(dir.path(), "hub_guest", beyond_the_kill("hub", 4)), b(dir.path(), "lan_host", beyond_the_kill("lan", 2));
    kill_at_tick_300(a, 2);
    kill_at_tick_300(b, 0);
    run_matches(dir.path(), {&a, &b});
    const std::string guest_gone = "seat 2 stopped answering (nothing heard for 5 s)";
    expect_ended_by_the_kill(a, 2, {guest_gone, guest_gone, "", guest_gone});
    expect_ended_by_the_kill(b, 0, {"", "seat 0 stopped answering (nothing heard for 5 s)"});
}

// SIGTERM or SIGINT (Ctrl+C) to a seat without a window in the middle of a
// match: it says goodbye and ends in order, and every other seat ends at
// once, saying the seat left.  Through the hub the host passes a guest's
// farewell on to the other guests before it ends its own match.
// The input recording of the seat that left keeps only what every seat's
// rows confirm: at least 60 ticks below where the others ended, less the
// input delay the others' rows could run ahead by.
TEST(NetplayProgram, ASeatEndedBySigtermOrSigintSaysGoodbye) {
    zt::TempDir dir;
    Match a(dir.path(), "hub_guest", beyond_the_kill("hub", 3)), b(dir.path(), "lan_host", beyond_the_kill("lan", 2));
    kill_at_tick_300(a, 2, SIGTERM);
    kill_at_tick_300(b, 0, SIGINT);
    const std::filesystem::path recording = dir.path() / "guest_recording.txt";
    a.seats[2].words.insert(a.seats[2].words.end(), {"--record-inputs", recording.string()});
    run_matches(dir.path(), {&a, &b});
    expect_ended_by_the_quit(a, 2);
    expect_ended_by_the_quit(b, 0);

    const std::string rows = zt::read_file(recording);
    long recorded = 0;
    for (size_t at = rows.find("WAIT "); at != std::string::npos; at = rows.find("WAIT ", at + 1))
        recorded += std::stol(rows.substr(at + 5));
    const std::string mark = "the match ends at sim ";
    for (int s : {0, 1}) {
        const std::string& err = a.seats[s].result.err;
        const size_t at = err.find(mark);
        ASSERT_NE(at, std::string::npos) << tail(err);
        EXPECT_LE(recorded, std::stol(err.substr(at + mark.size())) - 60 + 6) << "seat " << s;
    }
    EXPECT_GT(recorded, 200);
}

// A seat that ends by --quit-after leaves as a closed window does, also
// when that end fails (a screenshot that cannot be written ends it with
// 2): it says goodbye first, and the others end at once.
TEST(NetplayProgram, ASeatEndedByQuitAfterSaysGoodbye) {
    zt::TempDir dir;
    Match a(dir.path(), "hub_guest", beyond_the_kill("hub", 3)), b(dir.path(), "lan_host", beyond_the_kill("lan", 2));
    a.seats[1].words.insert(a.seats[1].words.end(), {"--quit-after", "300"});
    b.seats[0].words.insert(b.seats[0].words.end(),
                            {"--quit-after", "300", "--screenshot", (dir.path() / "no-such-folder" / "at300.bmp").string()});
    run_matches(dir.path(), {&a, &b});
    expect_ended_by_the_quit(a, 1);
    expect_ended_by_the_quit(b, 0, 2);
}

// Points a seat's word (its file) elsewhere.
void set_word(np::SeatRun& seat, const std::string& word, const std::string& value) {
    const auto at = std::find(seat.words.begin(), seat.words.end(), word);
    ASSERT_NE(at, seat.words.end()) << word;
    *(at + 1) = value;
}

// A row file or an input recording that cannot be written (a full disk)
// fails the seat's end with code 2, at the match's limit as by SIGTERM: the
// files are flushed and written before the code is chosen.  The failure is
// reported once, the seat still finishes in order and says goodbye, and
// the other seats end as they would have.
TEST(NetplayProgram, AFileThatCannotBeWrittenEndsTheSeatWithCode2) {
    zt::TempDir dir;
    MatchSpec limited;
    limited.limit = 300;
    Match digest(dir.path(), "full_digest", limited), recording(dir.path(), "full_recording", limited),
        quit(dir.path(), "full_quit", beyond_the_kill("lan", 2));
    set_word(digest.seats[1], "--digest", "/dev/full");
    recording.seats[0].words.insert(recording.seats[0].words.end(), {"--record-inputs", "/dev/full"});
    set_word(quit.seats[0], "--digest", "/dev/full");
    kill_at_tick_300(quit, 0, SIGTERM);
    run_matches(dir.path(), {&digest, &recording, &quit});

    const std::string full_digest = "[native] cannot write /dev/full: No space left on device\n";
    const std::string full_recording = "[capture] cannot write /dev/full: No space left on device\n";
    struct Failed {
        const char* what;
        const np::SeatRun& seat;
        const std::string& report;
        const np::SeatRun& other;
    };
    for (const Failed& f : {Failed{"digest", digest.seats[1], full_digest, digest.seats[0]},
                            Failed{"recording", recording.seats[0], full_recording, recording.seats[1]}}) {
        SCOPED_TRACE(f.what);
        EXPECT_FALSE(f.seat.result.timed_out);
        EXPECT_EQ(f.seat.result.exit_code, 2) << tail(f.seat.result.err);
        EXPECT_EQ(count_of(f.seat.result.err, f.report), 1u) << tail(f.seat.result.err);
        EXPECT_TRUE(has(f.seat.result.err, "[netplay] done: ")) << tail(f.seat.result.err);
        EXPECT_EQ(f.other.result.exit_code, 0) << tail(f.other.result.err);
        EXPECT_TRUE(has(f.other.result.err, "[netplay] done: ")) << tail(f.other.result.err);
        EXPECT_FALSE(has(f.other.result.err, "stopped answering")) << tail(f.other.result.err);
        EXPECT_FALSE(has(f.other.result.err, "left the match")) << tail(f.other.result.err);
    }

    const np::SeatRun& quitter = quit.seats[0];
    EXPECT_FALSE(quitter.result.timed_out);
    EXPECT_EQ(quitter.result.term_signal, 0) << tail(quitter.result.err);
    EXPECT_EQ(quitter.result.exit_code, 2) << tail(quitter.result.err);
    EXPECT_EQ(count_of(quitter.result.err, full_digest), 1u) << tail(quitter.result.err);
    expect_the_others_ended(quit, 0, {"", "seat 0 left the match"});
}

// A seat started with SIGINT ignored (a script's background job, or after
// `trap '' INT`) keeps it ignored: a Ctrl+C meant for the program in the
// foreground does not end its match, which runs to its limit.
TEST(NetplayProgram, ASeatStartedWithSigintIgnoredPlaysOn) {
    zt::TempDir dir;
    MatchSpec spec;
    spec.limit = 400;
    Match a(dir.path(), "ignored", spec);
    kill_at_tick_300(a, 1, SIGINT);
    a.seats[1].ignored_signals = {SIGINT};
    run_matches(dir.path(), {&a});
    expect_equal_ending(a, "SIGINT ignored");
}

// The seat in a window on the virtual display: no frame limit (a windowed
// run has none), no input script when `script` is false (the keyboard is
// pad 1 then), no sound device, the software renderer.
void in_a_window(np::SeatRun& seat, const std::string& display, bool script) {
    std::vector<std::string>& w = seat.words;
    const auto drop = [&w](const char* word) {  // the word and its value
        const auto at = std::find(w.begin(), w.end(), word);
        if (at != w.end()) w.erase(at, at + 2);
    };
    drop("--benchmark");
    if (!script) drop("--input-script");
    seat.env["DISPLAY"] = display;
    seat.env["SDL_AUDIODRIVER"] = "dummy";
    seat.env["SDL_RENDER_DRIVER"] = "software";
    seat.env["ZARN2_DISPLAY_TEST"] = "1280,1024,60";
}

// A seat in a window leaves in the middle of the match: sent SIGINT while
// it plays its input script (which leaves the window's events unread), or
// Esc pressed in its window.  It ends as a closed window ends it, and the
// others end at once, saying it left.
TEST(NetplayProgram, AWindowedSeatSaysGoodbyeOnSigintAndOnEsc) {
    const std::string display = zt::use_xvfb();
    ASSERT_FALSE(display.empty()) << "no virtual display could be started";
    zt::TempDir dir;
    Match a(dir.path(), "lan_window", beyond_the_kill("lan", 2)), b(dir.path(), "hub_window", beyond_the_kill("hub", 3));
    in_a_window(a.seats[1], display, true);
    kill_at_tick_300(a, 1, SIGINT);
    in_a_window(b.seats[0], display, false);
    kill_at_tick_300(b, 0);
    b.seats[0].kill_action = [display] {
        zt::shell("DISPLAY=" + display +
                  " xdotool search --name '^Zarn 2: Vorthane$' windowfocus --sync key --delay 50 Escape");
    };
    // One after the other: the Esc must find the hub host's window alone.
    run_matches(dir.path(), {&a});
    run_matches(dir.path(), {&b});
    expect_ended_by_the_quit(a, 1);
    expect_ended_by_the_quit(b, 0);
}

// Through the hub every row passes the host: a guest that loses the host
// loses every seat, and names them all.  Its log does not fill with the
// prediction gate's lines meanwhile: the match ends.
TEST(NetplayProgram, AHubHostThatVanishesEndsEveryGuestsMatch) {
    zt::TempDir dir;
    Match a(dir.path(), "hub_host", beyond_the_kill("hub", 3));
    kill_at_tick_300(a, 0);
    run_matches(dir.path(), {&a});
    expect_ended_by_the_kill(a, 0,
                             {"", "seats 0 and 2 stopped answering (nothing heard for 5 s)",
                              "seats 0 and 1 stopped answering (nothing heard for 5 s)"});
}

// The frames of every "[ws] the seat's view 16:9 from frame N" line.
std::vector<long> view_frames(const std::string& err) {
    std::vector<long> frames;
    const std::string mark = "[ws] the seat's view 16:9 from frame ";
    for (size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at + 1))
        frames.push_back(std::stol(err.substr(at + mark.size())));
    return frames;
}

// The rollback loads the view reports after `from` in a seat's stderr:
// (frame loaded, "pending P" of the view after the load).
std::vector<std::pair<long, int>> loads_after(const std::string& err, const std::string& from) {
    std::vector<std::pair<long, int>> loads;
    const std::string mark = "[ws] load: frame ";
    const size_t start = err.find(from);
    for (size_t at = start == std::string::npos ? start : err.find(mark, start); at != std::string::npos;
         at = err.find(mark, at + 1)) {
        const size_t pending = err.find(" pending ", at);
        loads.emplace_back(std::stol(err.substr(at + mark.size())), std::stoi(err.substr(pending + 9)));
    }
    return loads;
}

TEST(NetplayProgram, TheSixteenByNineKeyInAMatch) {
    zt::TempDir dir;
    // Seat 1's forced mispredictions make rollback loads on both sides of
    // the key presses.  The fixture's scene changes every 40 logic passes,
    // as a pressed view waits for the next screen; the view reports every
    // load with the pending view it left.
    const std::map<std::string, std::string> f10 = {
        {"ZARN2_NP_F10", "1:300,0:450"}, {"ZARN2_FIXTURE_SCENE_EVERY", "40"}, {"ZARN2_WS_DBG", "1"}};
    std::map<std::string, std::string> f10_mispredict = f10;
    f10_mispredict["ZARN2_RB_FORCE_MISPREDICT"] = "7";
    MatchSpec own;
    own.env = {f10, f10_mispredict};
    MatchSpec host_set = own;
    host_set.extra_words = {{"--options", "widescreen_gameplay=1,widescreen=16:9"}, {}};
    Match a(dir.path(), "own", own), b(dir.path(), "host_set", host_set);
    run_matches(dir.path(), {&a, &b});

    // widescreen_gameplay 0: each seat's own view flips at the next screen;
    // the game (digest rows) is the same although the views differ.
    expect_equal_ending(a, "16:9 own view");
    // Each key is pressed once, also when an episode has its tick run live
    // again (a second press would take the choice back).
    EXPECT_EQ(count_of(a.seats[1].result.err, "[netplay] F10 before tick 300\n"), 1u);
    EXPECT_FALSE(has(a.seats[1].result.err, "F10 before tick 450"));
    EXPECT_EQ(count_of(a.seats[0].result.err, "[netplay] F10 before tick 450\n"), 1u);
    EXPECT_FALSE(has(a.seats[0].result.err, "F10 before tick 300"));
    EXPECT_FALSE(has(a.seats[0].result.err, "the 16:9 view is the host's"));
    const std::vector<long> seat1_view = view_frames(a.seats[1].result.err);
    const std::vector<long> seat0_view = view_frames(a.seats[0].result.err);
    ASSERT_FALSE(seat1_view.empty()) << tail(a.seats[1].result.err);
    ASSERT_FALSE(seat0_view.empty()) << tail(a.seats[0].result.err);
    // Seat 1 showed 16:9 while seat 0 still showed 4:3, and every digest
    // row of those frames is equal (the view is no part of the game).
    EXPECT_LT(seat1_view.front(), seat0_view.front());
    const std::string rows = zt::read_file(a.seats[0].digest);
    EXPECT_GT(std::count(rows.begin(), rows.end(), '\n'), seat0_view.front());
    // The choice survives every rollback load after the key, also a load of
    // a frame before the view changed (the snapshot's view is 4:3, and the
    // seat's choice is taken up again), and is the view at the end.
    for (int s : {0, 1}) {
        SCOPED_TRACE(s);
        const std::string& err = a.seats[s].result.err;
        const auto loads = loads_after(err, s ? "F10 before tick 300" : "F10 before tick 450");
        if (s == 1) {
            EXPECT_FALSE(loads.empty()) << tail(err);
        }
        long crossing = 0;
        for (const auto& [frame, pending] : loads) {
            EXPECT_EQ(pending, 1) << "load of frame " << frame;
            crossing += frame < view_frames(err).front();
        }
        std::printf("[16:9 own view seat %d] %zu loads after the key, %ld of a frame before the view changed; "
                    "view from frames",
                    s, loads.size(), crossing);
        for (long f : view_frames(err)) std::printf(" %ld", f);
        std::printf("\n");
        EXPECT_TRUE(has(options_json(a.seats[s]), "widescreen=16:9,")) << options_json(a.seats[s]);
    }

    // widescreen_gameplay 1 (the host's, sealed for the guest too): both
    // seats show the host's 16:9 view; F10 only says so and changes nothing.
    expect_equal_ending(b, "16:9 set by host");
    for (const np::SeatRun& seat : b.seats) {
        EXPECT_TRUE(has(seat.result.err, "[native] F10: the 16:9 view is the host's in a netplay session with "
                                         "widescreen_gameplay=1\n"))
            << seat.result.err;
        EXPECT_FALSE(has(seat.result.err, "[ws] the seat's view"));
        EXPECT_FALSE(has(seat.result.err, " pending 1 ")) << tail(seat.result.err);
        EXPECT_TRUE(has(options_json(seat), "widescreen=16:9,")) << options_json(seat);
    }
    EXPECT_TRUE(has(options_json(b.seats[1]), "widescreen_gameplay=1,"));
}

}  // namespace
