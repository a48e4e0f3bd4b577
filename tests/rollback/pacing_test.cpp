// The engine's pacing layer: consumption mode and the committed delay, the
// automatic and adaptive delay proposals, the gate for a missing remote row
// and the tick pacing, through a started driver over a real session with a
// clock the tests set.

#include <gtest/gtest.h>

#include "netplay/rbe_pacing.h"
#include "tests/rollback/rollback_fixture.h"

namespace {

using rt::ClockedDriver;
using rt::DriverOptions;
using rt::EnvVars;
using rt::StderrLines;

// Exercises the rollback engine's pacing layer through a started ClockedDriver whose clock only
// moves when a test advances it. Paced commits the delay once the driver has started, then asks
// the gate or the tick pacer about seat 1 with a session stats snapshot built for a chosen remote
// tip. The helpers repeat those calls over simulated time: auto-delay windows, pcap freezes, gap-2
// waits and a settling run. Each test then checks the captured stderr lines, the returned hold
// flags and the counters in the engine's RbePacingState, which the tests also write directly to
// shape a window or a tick estimate.
RbePacingState& pacing() { return *rbe_pacing_state(); }

// The driver started, D committed from the session.
struct Paced : ClockedDriver {
    // The commit runs after the start so that delay_var holds the session's delay as pacing sees
    // it. In real-delay mode a session delay of 3 therefore reads 5 here.
    explicit Paced(const DriverOptions& options = {}) : ClockedDriver(options) {
        EXPECT_EQ(started, 1);
        rbe_commit_delay();
    }
    // One question of the gate about seat 1's row of `wire`.
    int gate(uint32_t sim, uint32_t wire, uint32_t tip, int32_t prediction, const char** reason) {
        // stats(tip) gives the snapshot the gate reads, built for the tip passed in.
        const RnetSessionStats s = stats(tip);
        return rbe_gate_missing_row(1, sim, wire, &s, prediction, reason);
    }
    int pace(uint32_t sim, uint32_t tip) {
        const RnetSessionStats s = stats(tip);
        // The wire tick comes from rbe_wire_tick, so it follows the consumption mode. In
        // real-delay mode sim 10 maps to wire 10; in zero-delay mode with D = 3 it maps to wire
        // 13.
        return rbe_pace_tick(sim, rbe_wire_tick(sim), &s);
    }
};

// ---- Consumption and the committed delay ---------------------------------------

TEST(RollbackPacingDelay, FloorConsumptionAndTheSessionsDelay) {
    // rbe and dez are the two spellings of the zero-delay switch, and nullptr leaves that variable
    // unset. d is the expected committed delay, wire_of_10 is rbe_wire_tick(10), and floor_lines
    // counts the expected floor messages.
    struct Case {
        const char* name;
        const char* rbe;
        const char* dez;
        uint8_t session_delay;
        uint32_t d;
        uint32_t wire_of_10;
        int floor_lines;
    };
    // A session delay below 5 is raised only in real-delay mode. When both variables are set, RBE_
    // wins, so "0" keeps real delay even though DEZ_ says "1".
    const Case cases[] = {
        {"real delay raises 3 to 5", nullptr, nullptr, 3, 5, 10, 1},
        {"zero delay keeps 3", "1", nullptr, 3, 3, 13, 0},
        {"the DEZ_ twin", nullptr, "1", 3, 3, 13, 0},
        {"RBE_ read first", "0", "1", 4, 5, 10, 1},
        {"7 is kept", nullptr, nullptr, 7, 7, 10, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EnvVars env({{"RBE_RB_ZERO_DELAY", k.rbe}, {"DEZ_RB_ZERO_DELAY", k.dez}});
        StderrLines err;
        ClockedDriver c(DriverOptions{.session_delay = k.session_delay});
        // The second commit changes nothing, so the single "committed" line checked below shows
        // that an unchanged delay is not logged again.
        rbe_commit_delay();
        rbe_commit_delay();
        EXPECT_EQ(c.delay_var, k.d);
        EXPECT_EQ(rbe_wire_tick(10), k.wire_of_10);
        EXPECT_EQ(rnet_input_delay(c.session), k.session_delay);  // the session's own delay stays
        const auto lines = err.take();
        EXPECT_EQ(rt::count_containing(lines, "rbe: delay floor " + std::to_string(k.session_delay) +
                                                  " → 5 (rollback min D; lobby seed was undersized)"),
                  k.floor_lines);
        // The line starts from 2, the value delay_var holds before the first commit on a bare
        // ClockedDriver.
        EXPECT_EQ(rt::count_containing(lines, "rbe: delay committed 2 → " + std::to_string(k.d) + " (session)"), 1);
        EXPECT_EQ(rt::count_containing(lines, "rbe: consumption "), 1);
        // The consumption mode is logged exactly once. The label is chosen by the wire mapping:
        // wire 10 means real delay, and anything else means zero delay.
        EXPECT_EQ(rt::count_containing(lines, k.wire_of_10 == 10 ? "REAL-DELAY (§44" : "ZERO-DELAY (legacy"), 1);
    }
}

TEST(RollbackPacingDelay, ADelayBelow2IsIgnoredAndChangesArriveAtTheNextPass) {
    EnvVars env({{"RBE_RB_ZERO_DELAY", nullptr}});
    Paced c;
    ASSERT_EQ(c.delay_var, 5u);
    // An input delay of 1 is below 2, so the commit leaves D at 5 and prints no committed line.
    c.session->input_delay = 1;
    rbe_commit_delay();
    EXPECT_EQ(c.delay_var, 5u);
    rnet_on_delay(c.session, 9, 0);  // a DELAY applied at its tick
    StderrLines err;
    rbe_commit_delay();
    EXPECT_EQ(c.delay_var, 9u);
    EXPECT_EQ(err.count("rbe: delay committed 5 → 9 (session)"), 1);
    // Settings are read once: a later change of the environment is not seen.
    EXPECT_EQ(rbe_real_delay(), 1);
    // The variable is set after the first read to show that the cached mode does not change.
    setenv("RBE_RB_ZERO_DELAY", "1", 1);
    EXPECT_EQ(rbe_real_delay(), 1);
    // Removed again so that the change does not reach later tests.
    unsetenv("RBE_RB_ZERO_DELAY");
}

// ---- Automatic delay ---------------------------------------------------------------

// One 5-second window's arrival figures.
struct Window {
    // These are written straight into the pacing counters before each rbe_auto_delay pass. With
    // lead_sum / ticks as the average lead, kLateWindow gives 2000/1000 = 2.00 and 1200/30 = 40 ms
    // late on average, as the proposal line at 160 shows.
    uint32_t ticks;
    int64_t lead_sum;
    uint32_t misses, late_sum, late_count, late_max;
};

const Window kLateWindow{1000, 2000, 30, 30 * 40, 30, 55};  // 30 per mille, 40 ms late
const Window kCalmWindow{200, 600, 0, 0, 0, 0};              // no miss, lead 3

// Runs `windows` windows of `w` 5 s apart; gives the windows (1 on) that
// printed a proposal line containing `line`.
std::vector<int> run_windows(Paced& c, const Window& w, int windows, const std::string& line,
                             uint32_t stall_before = 0, int stall_window = 0, uint32_t change_before = 0) {
    std::vector<int> sent;
    // This first call only opens the window; nothing before it counts.
    rbe_auto_delay(c.now());  // the window starts
    for (int k = 1; k <= windows; ++k) {
        c.advance(5000);
        RbePacingState& p = pacing();
        p.ticks_sampled = w.ticks;
        p.lead_sum = w.lead_sum;
        p.misses = w.misses;
        p.late_sum = w.late_sum;
        p.late_count = w.late_count;
        p.late_max = w.late_max;
        // A fixed 17 ms tick estimate makes each pass see the same tick length.
        p.tick_ema_ms = 17;
        // The stall or change time is set only in the chosen window, that many ms before its pass.
        if (k == stall_window && stall_before) p.last_pcap_stall_ms = c.now() - stall_before;
        if (k == stall_window && change_before) p.last_change_ms = c.now() - change_before;
        StderrLines err;
        rbe_auto_delay(c.now());
        if (err.count(line)) sent.push_back(k);
    }
    return sent;
}

TEST(RollbackPacingAutoDelay, GuestsNeverProposeAndAHostNeeds120Ticks) {
    EnvVars env({{"RBE_RB_AUTO_DELAY", "1"}});
    Paced guest(DriverOptions{.local = 1});
    // The guest sees the same late window as a host and still never proposes, and no DELAY is left
    // pending.
    EXPECT_TRUE(run_windows(guest, kLateWindow, 3, "rbe: auto delay 5").empty());
    EXPECT_EQ(guest.session->delay_pending, 0);
    // The guest still gets a transit estimate.
    EXPECT_EQ(pacing().transit_valid, 1);  // the transit estimate is every seat's

    Paced host;
    Window few = kLateWindow;
    // One tick short of the 120 a host needs in a window.
    few.ticks = 119;
    EXPECT_TRUE(run_windows(host, few, 3, "rbe: auto delay 5").empty());
    EXPECT_EQ(host.session->delay_pending, 0);
}

TEST(RollbackPacingAutoDelay, LateArrivalsRaiseDAtOnceThenNotBefore30s) {
    EnvVars env({{"RBE_RB_AUTO_DELAY", "1"}});
    Paced c;
    // The first proposal goes at once; the next change waits 30 s from it.
    EXPECT_EQ(run_windows(c, kLateWindow, 12, "rbe: auto delay 5 → 7"), (std::vector<int>{1, 7}));
    EXPECT_EQ(c.session->delay_pending, 1);
    EXPECT_EQ(c.session->delay_new, 7);
}

TEST(RollbackPacingAutoDelay, TheFirstProposalLine) {
    EnvVars env({{"RBE_RB_AUTO_DELAY", "1"}});
    Paced c;
    EXPECT_EQ(run_windows(c, kLateWindow, 1,
                          "rbe: auto delay 5 → 7 (arrival: miss=30/1000 (30‰) late avg=40ms max=55ms n=30 "
                          "lead_avg=2.00 transit_est=2.00 ticks)"),
              (std::vector<int>{1}));
}

TEST(RollbackPacingAutoDelay, ADecreaseNeedsThreeProposalsAndNoRecentStall) {
    EnvVars env({{"RBE_RB_AUTO_DELAY", "1"}});
    struct Case {
        const char* name;
        // The stall is written to last_pcap_stall_ms and the change to last_change_ms, both in
        // window 3.
        uint32_t stall_before;   // ms before window 3 (0: none)
        uint32_t change_before;  // the last change, ms before window 3 (0: none)
        std::vector<int> sent;
    };
    // With a lead of 3 and no misses, D = 8 drops by one on the third window. A stall 20 s before
    // window 3 is 30 s old at window 5, and a change 25 s before is 30 s old at window 4, so each
    // pushes the proposal back to that window.
    const Case cases[] = {
        {"no stall, no change", 0, 0, {3}},
        {"a stall 20 s before", 20000, 0, {5}},
        {"a change 25 s before", 0, 25000, {4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Paced c(DriverOptions{.session_delay = 8});
        ASSERT_EQ(c.delay_var, 8u);
        EXPECT_EQ(run_windows(c, kCalmWindow, 5, "rbe: auto delay 8 → 7", k.stall_before, 3, k.change_before),
                  k.sent);
    }
}

TEST(RollbackPacingAutoDelay, ProposalsStayWithin5And16) {
    EnvVars env({{"RBE_RB_AUTO_DELAY", "1"}});
    struct Case {
        uint8_t d;
        Window w;
        const char* line;  // nullptr: nothing is ever proposed
    };
    // D = 5 is never lowered, and D = 16 is never raised. A late window at 15 stops at 16, where
    // at D = 5 it raised by two.
    const Case cases[] = {
        {5, kCalmWindow, nullptr},
        {16, kLateWindow, nullptr},
        {15, kLateWindow, "rbe: auto delay 15 → 16"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.d));
        Paced c(DriverOptions{.session_delay = k.d});
        // With no expected line, any proposal that starts from this D counts as a failure.
        const auto sent = run_windows(c, k.w, 4, k.line ? k.line : "rbe: auto delay " + std::to_string(k.d) + " →");
        EXPECT_EQ(sent.empty(), k.line == nullptr);
    }
}

TEST(RollbackPacingAutoDelay, ArrivalsMeasuredByTheGateFeedTheWindow) {
    // The grace cap is unset so that the gap-1 grace is the adaptive one.
    EnvVars env({{"RBE_RB_AUTO_DELAY", "1"}, {"RBE_RB_GAP1_GRACE_MS", nullptr}});
    Paced c;
    StderrLines err;
    int proposals = 0;
    for (uint32_t sim = 10; sim < 400 && !proposals; ++sim) {
        // Every 33rd tick is late, about 30 per mille, which matches the miss rate of kLateWindow.
        const bool late = sim % 33 == 0;
        // A tip one below sim leaves the row missing, while the usual tip of sim + 2 keeps a lead
        // of 2.
        const uint32_t tip = late ? sim - 1 : sim + 2;
        ASSERT_EQ(c.pace(sim, tip), 0);
        if (late) {
            const char* reason = nullptr;
            EXPECT_EQ(c.gate(sim, sim, tip, 8, &reason), 1);  // the row is awaited...
            c.advance(40);
            // The arrival is noted after 40 ms of waiting, so the gate's own timing supplies the
            // late figures.
            rbe_note_arrival();                                // ...and comes 40 ms late
        }
        rbe_after_admit(false);
        c.advance(17);
        proposals = err.count("rbe: auto delay 5 → 7 (arrival: miss=");
    }
    // The loop stops at the first proposal, and exactly one proposal line has appeared by then.
    EXPECT_EQ(proposals, 1);
}

// ---- Adaptive bump -----------------------------------------------------------------

// A pcap freeze entered (P = 8, tip 100, wire 109) and left at the next admit.
void freeze(Paced& c) {
    // A gap of 9 from tip 100 to wire 109 exceeds P = 8, which is the freeze case; the admit then
    // ends it.
    const char* reason = nullptr;
    EXPECT_EQ(c.gate(109, 109, 100, 8, &reason), 1);
    EXPECT_STREQ(reason, "pcap_freeze");
    rbe_after_admit(false);
}

TEST(RollbackPacingBump, ThreeFreezesWithin5sRaiseDByOne) {
    struct Case {
        const char* name;
        uint8_t local;
        uint8_t d;
        int bumps;
    };
    const Case cases[] = {
        {"host", 0, 5, 1},
        {"guest", 1, 5, 0},
        {"D = 16", 0, 16, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Paced c(DriverOptions{.local = k.local, .session_delay = k.d});
        // Set so that the bump line can report "P stays 8".
        c.driver->settings.prediction = 8;
        StderrLines err;
        // The three freezes fall within 2 s. Only the host at D = 5 bumps, to 6, which leaves one
        // DELAY pending.
        freeze(c);
        c.advance(1000);
        freeze(c);
        c.advance(1000);
        freeze(c);
        const auto third = err.take();
        const std::string bump = "rbe: adaptive delay bump " + std::to_string(k.d) + " → " +
                                 std::to_string(k.d + 1) + " (pcap freezes in window; P stays 8)";
        EXPECT_EQ(rt::count_containing(third, bump), k.bumps);
        EXPECT_EQ(c.session->delay_pending, k.bumps);
        // The fourth freeze comes 4 s after the first and adds no further bump line.
        c.advance(2000);
        freeze(c);
        EXPECT_EQ(err.count("adaptive delay bump"), 0);
    }
}

// ---- The gate ----------------------------------------------------------------------

TEST(RollbackGate, RoundTripEstimate) {
    struct Case {
        uint8_t d;
        uint32_t driver_rtt;
        uint32_t estimate;
    };
    // With no measured round trip, the estimate follows D: 21 at D = 5 and 24 at D = 7. At D = 5,
    // a measured 50 ms wins, while 3 or 20 ms leave 21. raw always returns the driver's measured
    // value.
    const Case cases[] = {{5, 0, 21}, {2, 0, 8}, {1, 0, 8}, {0, 0, 17}, {7, 0, 24},
                          {5, 50, 50}, {5, 3, 21}, {5, 20, 21}};
    for (const Case& k : cases) {
        Paced c;
        // Written after the commit, so the estimate reads this D directly.
        c.delay_var = k.d;
        c.driver->rtt_ms = k.driver_rtt;
        uint32_t raw = 99;
        EXPECT_EQ(rbe_rtt_estimate(&raw), k.estimate);
        EXPECT_EQ(raw, k.driver_rtt);
    }
}

TEST(RollbackGate, BootTipWaitsWhateverTheAge) {
    Paced c;
    StderrLines err;
    const char* reason = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Tip 4 is still below D = 5. The gate waits on every call, even after 30 s in total, and
        // it logs the wait only once.
        EXPECT_EQ(c.gate(10, 10, 4, 8, &reason), 1);
        EXPECT_STREQ(reason, "boot_tip_wait");
        EXPECT_STREQ(rbe_stall_text(), "boot_tip_wait");
        c.advance(10000);
    }
    EXPECT_EQ(err.count("rbe: boot tip wait sim=10 wire=10 remote_tip=4 D=5 (no invent until peer past delay-prefix "
                        "— rematch dig asymmetry)"),
              1);
}

TEST(RollbackGate, PcapFreezeEntersOnceAndExitsAtTheNextAdmit) {
    Paced c;
    StderrLines err;
    const char* reason = nullptr;
    for (int i = 0; i < 4; ++i) {
        // Each call counts a stall, but only the first logs the enter line. The admit logs the
        // exit.
        EXPECT_EQ(c.gate(109, 109, 100, 8, &reason), 1);
        EXPECT_STREQ(reason, "pcap_freeze");
        c.advance(1);
    }
    EXPECT_EQ(pacing().pcap_stalls, 4u);
    rbe_after_admit(false);
    EXPECT_STREQ(rbe_stall_text(), "");
    const auto lines = err.take();
    EXPECT_EQ(rt::count_containing(lines, "rbe: pcap FREEZE enter wire=109 remote=100 P=8 gap=9 D=5"), 1);
    EXPECT_EQ(rt::count_containing(lines, "rbe: pcap FREEZE exit (remote caught up / invent ok) D=5 enters=1"), 1);
    // The admit also prints its periodic stats line here.
    EXPECT_EQ(rt::count_containing(lines, "rbe: admit stats invent_gap1=0"), 1);  // at most every 5 s
    // P = 9 reaches the wire tick: no freeze.
    EXPECT_EQ(c.gate(109, 109, 100, 9, &reason), 1);
    EXPECT_STRNE(reason, "pcap_freeze");
}

TEST(RollbackGate, GapOneWaitsAShortGraceOrInventsAtOnce) {
    struct Case {
        const char* name;
        const char* flat_cap;
        const char* zero_delay;
        uint32_t driver_rtt;
        uint32_t invent_after;  // ms of waiting before the invention
        const char* label;
    };
    // The flat cap fixes the wait at 0 or 10 ms. The adaptive grace waits 4 ms with no round trip
    // and 14 ms with 20 ms measured. Zero-delay mode uses the GAP1_PHASE label.
    const Case cases[] = {
        {"flat cap 0", "0", nullptr, 0, 0, "GAP1_LEGACY"},
        {"flat cap 10", "10", nullptr, 0, 10, "GAP1_LEGACY"},
        {"adaptive, no round trip", nullptr, nullptr, 0, 4, "GAP1_LEGACY"},
        {"adaptive, 20 ms round trip", nullptr, nullptr, 20, 14, "GAP1_LEGACY"},
        {"adaptive, healthy tip", nullptr, "1", 0, 4, "GAP1_PHASE"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EnvVars env({{"RBE_RB_GAP1_GRACE_MS", k.flat_cap}, {"RBE_RB_ZERO_DELAY", k.zero_delay}});
        Paced c;
        c.driver->rtt_ms = k.driver_rtt;
        // The wire tick is 50 in real-delay mode and 55 in zero-delay mode. Either way the tip
        // sits one below it.
        const uint32_t sim = 50, wire = rbe_wire_tick(sim), tip = wire - 1;
        // Pacing first records the tip, so its age starts at this instant.
        ASSERT_EQ(c.pace(sim, tip), 0);  // the tip is seen now
        const char* reason = nullptr;
        uint32_t waited = 0;
        while (c.gate(sim, wire, tip, 8, &reason) == 1) {
            EXPECT_STREQ(reason, "gap1_grace");
            c.advance(1);
            // This bounds the loop in case the grace never ends.
            ASSERT_LT(++waited, 100u);
        }
        EXPECT_EQ(waited, k.invent_after);
        EXPECT_STREQ(reason, k.label);
        EXPECT_STREQ(rbe_stall_text(), "");
        // Each case ends in exactly one gap-1 invention.
        EXPECT_EQ(pacing().invent_gap1, 1u);
    }
}

TEST(RollbackGate, TheGraceWaitsOnceForEveryNewWireTick) {
    EnvVars env({{"RBE_RB_INVENT_GRACE_MS", nullptr}});
    Paced c;
    StderrLines err;
    // Arguments are seat 1, wire 70, a 12 ms cap and false. The wait ends once 12 ms have passed
    // since wire 70 was first asked about.
    EXPECT_EQ(rbe_invent_grace(1, 70, 12, false), 1);
    c.advance(11);
    EXPECT_EQ(rbe_invent_grace(1, 70, 12, false), 1);
    c.advance(1);
    EXPECT_EQ(rbe_invent_grace(1, 70, 12, false), 0);
    EXPECT_EQ(rbe_invent_grace(1, 71, 12, false), 1);  // late already, but a new tick waits once
    EXPECT_EQ(rbe_invent_grace(1, 71, 0, false), 0);   // cap 0: invent
    EXPECT_EQ(rbe_invent_grace(8, 71, 12, false), 0);  // no such seat
    const auto lines = err.take();
    // The floor and the budget are each logged once, for the first wire asked about.
    EXPECT_EQ(rt::count_containing(lines, "rbe: invent grace floor=8 ms"), 1);
    EXPECT_EQ(rt::count_containing(lines, "rbe: invent grace budget=12 ms (floor=8 rtt=21 rtt_raw=0 tick_ema=0 "
                                          "delay_ms=85 cap=12) slot=1 wire=70"),
              1);
}

// One gap-2 wire tick through the gate: the depth-stale wait, then the
// runway grace (when on), then the invention.  Gives the ms waited.
uint32_t gap_two(Paced& c, uint32_t wire, std::vector<std::string>* reasons) {
    uint32_t waited = 0;
    const char* reason = nullptr;
    while (c.gate(wire, wire, wire - 2, 8, &reason) == 1) {
        // Only changes of reason are kept, so the list shows the sequence of phases.
        if (reasons->empty() || reasons->back() != reason) reasons->push_back(reason);
        c.advance(1);
        ++waited;
    }
    // The final reason is the invention label returned when the gate lets go.
    reasons->push_back(reason);
    return waited;
}

TEST(RollbackGate, FifteenExpiredRunwayGracesSwitchTheGraceOffFor5s) {
    Paced c;
    StderrLines err;
    for (uint32_t wire = 200; wire < 215; ++wire) {
        std::vector<std::string> reasons;
        // Each gap-2 wire waits 40 ms as depth-stale and then 12 ms of runway grace before
        // inventing. The 15th expiry, at wire 214, switches the grace off.
        EXPECT_EQ(gap_two(c, wire, &reasons), 40u + 12u);
        EXPECT_EQ(reasons, (std::vector<std::string>{"depth_stale_wait", "runway_grace", "RUNWAY_EMPTY"}));
        EXPECT_EQ(err.count("rbe: invent grace OFF 5s (remote input consistently later than 12 ms)"),
                  wire == 214 ? 1 : 0);
    }
    std::vector<std::string> reasons;
    // With the grace off, only the 40 ms depth-stale wait remains.
    EXPECT_EQ(gap_two(c, 215, &reasons), 40u);
    EXPECT_EQ(reasons, (std::vector<std::string>{"depth_stale_wait", "RUNWAY_EMPTY"}));
    c.advance(5000);
    reasons.clear();
    // After 5 s the grace is back.
    EXPECT_EQ(gap_two(c, 216, &reasons), 40u + 12u);
    // Wires 200 to 216 give 17 inventions, all counted as both runway-empty and depth-2.
    EXPECT_EQ(pacing().invent_runway_empty, 17u);
    EXPECT_EQ(pacing().invent_depth2, 17u);
}

TEST(RollbackGate, WireHoleReportsAtMostOncePerSecondForTheSamePair) {
    Paced c;
    // Seat 1 holds only rows 118 to 120, so rows 110 to 117 form a hole of 8 below tip 120, with a
    // lead of 10.
    c.hold_remote(1, 118, 120);
    StderrLines err;
    const char* reason = nullptr;
    RnetSessionStats s;
    rnet_session_stats(c.session, &s);
    ASSERT_EQ(s.remote_tip, 120u);
    EXPECT_EQ(rbe_gate_missing_row(1, 110, 110, &s, 8, &reason), 1);
    EXPECT_STREQ(reason, "runway_grace");
    EXPECT_STREQ(rbe_stall_text(), "wire_hole");
    EXPECT_EQ(err.count("rbe: WIRE_HOLE slot=1 sim=110 need=110 tip=120 hole_end=117 hole_span=8 first_present=118 "
                        "lead=10 red_win_lo≈115 need_in_red_win=0 stall=runway_grace (tip-window retransmit may no "
                        "longer cover need)"),
              1);
    c.advance(999);
    // The null reason shows in the log as "stall=?".
    rbe_wire_hole(1, 110, 110, &s, nullptr);
    EXPECT_EQ(err.count("WIRE_HOLE"), 0);
    // A full second after the first report, the same sim and tip pair reports again.
    c.advance(1);
    rbe_wire_hole(1, 110, 110, &s, nullptr);
    EXPECT_EQ(err.count("stall=? "), 1);
    s.remote_tip = 121;  // another pair
    rbe_wire_hole(1, 110, 110, &s, nullptr);
    EXPECT_EQ(err.count("WIRE_HOLE slot=1 sim=110 need=110 tip=121 hole_end=117"), 1);
    // A need of 121 is not below tip 121, so there is no hole.
    rbe_wire_hole(1, 110, 121, &s, nullptr);  // not below the tip: no hole
    EXPECT_EQ(err.count("WIRE_HOLE"), 0);
}

TEST(RollbackGate, InventLinesCloserThan50msComeInBursts) {
    EnvVars env({{"RBE_RB_GAP1_GRACE_MS", "0"}});
    Paced c;
    StderrLines err;
    const char* reason = nullptr;
    for (uint32_t wire = 300; wire < 333; ++wire) {
        // All 33 wires invent at once with a flat cap of 0. They give one full line plus two
        // "(burst)" lines instead of one line each.
        EXPECT_EQ(c.gate(wire, wire, wire - 1, 8, &reason), 0);
        c.advance(1);
    }
    auto lines = err.take();
    EXPECT_EQ(rt::count_containing(lines, "rbe: invent sim="), 3);
    EXPECT_EQ(rt::count_containing(lines, "reason=GAP1_LEGACY (burst)"), 2);
    EXPECT_EQ(rt::count_containing(lines, "rbe: invent sim=300 wire=300 remote_tip=299 D=5 pred_depth=1 "
                                          "remote_lead=-1 reason=GAP1_LEGACY"),
              1);
    // After a 50 ms gap, the next invention logs a plain line again.
    c.advance(50);
    EXPECT_EQ(c.gate(333, 333, 332, 8, &reason), 0);
    lines = err.take();
    EXPECT_EQ(rt::count_containing(lines, "reason=GAP1_LEGACY"), 1);
    EXPECT_EQ(rt::count_containing(lines, "(burst)"), 0);
}

TEST(RollbackGate, LockstepCushionAndTheStaleTip) {
    struct Case {
        const char* name;
        const char* gap1;
        // tip_ahead of 0 puts the tip one below the wire, and any other value puts it that many
        // ticks past the wire.
        int setup;  // 0 none, 1 lockstep pinned, 2 lockstep window, 3 cushion armed
        uint32_t tip_ahead;
        const char* reason;
        const char* stall;
        uint32_t invent_after;  // 0: never within 1 s
        const char* label;
    };
    // The first three cases hold the row for the full 1000 ms. A stale tip 2 past the wire waits
    // 150 ms and then invents as TIP_STALE, once gap-1 invention is turned off with "0".
    const Case cases[] = {
        {"pinned", nullptr, 1, 0, "lockstep_pinned", "lockstep_pinned", 0, nullptr},
        {"after a fork", nullptr, 2, 3, "desync_cooldown", "wire_hole", 0, nullptr},
        {"cushion", nullptr, 3, 0, "cushion_rebuild", "cushion_rebuild", 0, nullptr},
        {"stale tip", "0", 0, 2, "tip_stale_wait", "wire_hole", 150, "TIP_STALE"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EnvVars env({{"RBE_RB_GAP1_INVENT", k.gap1}});
        Paced c;
        if (k.setup == 1) c.driver->settings.lockstep_pinned = 1;
        if (k.setup == 2) c.driver->lockstep_end = 400;
        if (k.setup == 3) rbe_arm_cushion();
        const uint32_t wire = 300, tip = k.tip_ahead ? wire + k.tip_ahead : wire - 1;
        const char* reason = nullptr;
        uint32_t waited = 0;
        // The 1000 ms bound ends the cases that would otherwise hold forever.
        while (c.gate(wire, wire, tip, 8, &reason) == 1 && waited < 1000) {
            EXPECT_STREQ(reason, k.reason);
            EXPECT_STREQ(rbe_stall_text(), k.stall);
            c.advance(1);
            ++waited;
        }
        if (!k.label) {
            EXPECT_EQ(waited, 1000u);
            continue;
        }
        EXPECT_EQ(waited, k.invent_after);
        EXPECT_STREQ(reason, k.label);
    }
}

// ---- Tick pacing -----------------------------------------------------------------

// Passes over wire ticks 17 ms apart with a healthy lead, so the tick
// interval is known to be 17 ms.
void settle_tick(Paced& c, uint32_t from, uint32_t count) {
    for (uint32_t sim = from; sim < from + count; ++sim) {
        // A lead of 3 is enough that no pacing debt builds while the tick estimate settles.
        EXPECT_EQ(c.pace(sim, sim + 3), 0);
        c.advance(17);
    }
}

TEST(RollbackTickPacing, NegativeLeadBuildsDebtThatTheNextWireTicksPay) {
    Paced c;
    StderrLines err;
    settle_tick(c, 20, 10);
    ASSERT_EQ(pacing().tick_ema_ms, 17u);
    // Debt first appears on pass 8 and grows in steps of 8 ms.
    const uint32_t expected[] = {0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 16};
    for (uint32_t pass = 1; pass <= 40; ++pass) {
        // Repeating the same tick 1 ms apart keeps the negative lead in view.
        EXPECT_EQ(c.pace(30, 28), 0);  // our seat runs 2 ticks ahead
        if (pass <= 12) {
            EXPECT_EQ(pacing().debt_ms, expected[pass - 1]) << pass;
        }
        c.advance(1);
    }
    // 51 ms is three ticks of 17 ms.
    EXPECT_EQ(pacing().debt_ms, 51u);  // held at three ticks
    err.take();

    uint32_t held_ticks = 0;
    // The loop runs until both the debt and any hold still due are gone.
    for (uint32_t sim = 31; pacing().debt_ms > 0 || pacing().due_ms; ++sim) {
        // Each wire tick holds at most 6 ms. 51 ms takes eight slices of 6 and a final 3, which is
        // nine held ticks.
        const uint32_t slice = pacing().debt_ms < 6 ? pacing().debt_ms : 6;
        uint32_t held = 0;
        while (c.pace(sim, sim + 2) == 1) {
            EXPECT_STREQ(rbe_stall_text(), "timesync_pace");
            c.advance(1);
            ++held;
        }
        EXPECT_EQ(held, slice);
        if (held) ++held_ticks;
        // The admit closes each pass, so the next wire tick can take its slice.
        rbe_after_admit(false);
        c.advance(17);
        ASSERT_LT(sim, 60u);
    }
    EXPECT_EQ(held_ticks, 9u);
    const auto lines = err.take();
    EXPECT_EQ(rt::count_containing(lines, "rbe: timesync pacing (debt=51 ms tick="), 1);
    // Both pacing lines end with the shaving note.
    EXPECT_EQ(rt::count_containing(lines, " ms — shaving <=6 ms/tick)"), 2);
    EXPECT_EQ(rt::count_containing(lines, "rbe: timesync pacing (debt=3 ms tick="), 1);
    EXPECT_EQ(rt::count_containing(lines, "rbe: timesync pacing"), 2);
}

TEST(RollbackTickPacing, TimesyncSwitchedOffHoldsNothing) {
    EnvVars env({{"RBE_RB_TIMESYNC", "0"}});
    Paced c;
    settle_tick(c, 20, 10);
    for (int pass = 0; pass < 40; ++pass) {
        // A remote tip stuck at 20 gives a growing negative lead, yet nothing is held.
        EXPECT_EQ(c.pace(30 + pass, 20), 0);
        c.advance(17);
    }
    rbe_note_mispredict(10);
    EXPECT_EQ(pacing().debt_ms, 0u);
    EXPECT_EQ(pacing().mispredicts, 1u);
    EXPECT_FALSE(rbe_timesync_enabled());
}

TEST(RollbackTickPacing, LateMispredictsAddDebtUntilTimesyncPauses) {
    Paced c;
    pacing().tick_ema_ms = 16;
    rbe_note_mispredict(10);  // 20 + (10 - 5) x 20 / 4
    EXPECT_EQ(pacing().debt_ms, 45u);
    rbe_note_mispredict(10);
    // The second mispredict is capped at 48 ms, three ticks of 16 ms.
    EXPECT_EQ(pacing().debt_ms, 48u);  // three ticks of 16 ms
    StderrLines err;
    for (int note = 1; note <= 18; ++note) {
        // The 18th late note switches timesync off for 10 s and clears the debt.
        rbe_note_late(10);
        EXPECT_EQ(err.count("rbe: timesync OFF 10s (mispredicts keep landing at the pacing cap — transit latency, not "
                            "phase skew)"),
                  note == 18 ? 1 : 0);
    }
    EXPECT_EQ(pacing().debt_ms, 0u);
    EXPECT_FALSE(rbe_timesync_enabled());
    rbe_note_late(10);
    // While timesync is off, a late note is counted as suppressed and adds no debt.
    EXPECT_EQ(pacing().suppressed_off, 1u);
    EXPECT_EQ(pacing().debt_ms, 0u);
    // During a verifying episode, late notes are counted separately.
    c.driver->stage = RB_STAGE_VERIFYING;  // an episode owns the timing
    rbe_note_late(10);
    EXPECT_EQ(pacing().suppressed_rb, 1u);
    c.driver->stage = RB_STAGE_IDLE;
    // 10 s later timesync is back, and one late note again gives the 45 ms from above.
    c.advance(10000);
    EXPECT_TRUE(rbe_timesync_enabled());
    rbe_note_late(10);
    EXPECT_EQ(pacing().debt_ms, 45u);
    EXPECT_EQ(pacing().mispredicts, 2u);
    EXPECT_EQ(pacing().mispredict_age_max, 10u);
}

TEST(RollbackTickPacing, TheCushionAfterACommit) {
    struct Case {
        int32_t lead;
        uint32_t rebuilt_after;  // ms; 0xFFFF: stays armed
        const char* line;
    };
    // Leads of 5, 9 and 13 rebuild at once. A lead of 4 rebuilds only after being held for 400 ms.
    // A lead of 3 never rebuilds, and a lead of 20 stays armed with a KEEP line.
    const Case cases[] = {
        {5, 0, "rbe: cushion rebuilt FULL remote_lead=5 D=5"},
        {9, 0, "rbe: cushion rebuilt FULL remote_lead=9 D=5"},
        {13, 0, "rbe: cushion rebuilt FULL remote_lead=13 D=5"},
        {4, 400, "rbe: cushion rebuilt ACH remote_lead=4 achievable=4 D=5 transit_est=0.00 held=400ms"},
        {3, 0xFFFF, nullptr},
        {20, 0xFFFF, "rbe: cushion KEEP (absurd lead=20 > 13 — not a rebuilt cushion; refuse invent)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lead);
        Paced c;
        c.driver->settings.prediction = 8;
        rbe_arm_cushion();
        StderrLines err;
        const uint32_t times[] = {0, 100, 200, 300, 399, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400};
        const uint32_t start = c.now();
        uint32_t rebuilt = 0xFFFF;
        for (uint32_t t : times) {
            // The clock moves to the exact offset from the start, so 399 and 400 ms can be told
            // apart.
            c.advance(start + t - c.now());
            c.pace(100, 100 + k.lead);
            if (!pacing().cushion_armed) {
                rebuilt = t;
                break;
            }
        }
        EXPECT_EQ(rebuilt, k.rebuilt_after);
        const auto lines = err.take();
        if (k.line) {
            // The KEEP line for lead 20 repeats within the 1.4 s run and appears twice.
            EXPECT_EQ(rt::count_containing(lines, k.line), k.lead == 20 ? 2 : 1);
        }
        EXPECT_EQ(rt::count_containing(lines, "rbe: cushion"), k.line ? (k.lead == 20 ? 2 : 1) : 0);
    }
}

TEST(RollbackTickPacing, ScorecardEvery30Seconds) {
    Paced c;
    StderrLines err;
    auto run = [&](uint32_t from, uint32_t ticks) {
        std::vector<std::string> lines;
        for (uint32_t sim = from; sim < from + ticks; ++sim) {
            c.pace(sim, sim + 2);
            c.advance(100);
            for (const auto& l : err.take()) lines.push_back(l);
        }
        return lines;
    };
    // 300 ticks of 100 ms fill 30 s without yet reaching a scorecard.
    auto lines = run(10, 300);  // 30 s
    EXPECT_EQ(rt::count_containing(lines, "rbe: scorecard "), 0);
    lines = run(310, 1);
    // Every tick had a lead of 2, so the lead average, minimum and maximum all read 2.
    EXPECT_EQ(rt::count_containing(lines, "rbe: scorecard dt=30.0s ep=+0 depth_avg=0.0 gap1=+0 tip_stale=+0 "
                                          "miss_need=0 lead avg=2.00 min=2 max=2"),
              1);
    c.driver->episodes_opened += 2;
    c.driver->replayed_ticks += 10;
    lines = run(311, 300);
    // depth_avg is 10 replayed ticks over 2 episodes.
    EXPECT_EQ(rt::count_containing(lines, "rbe: scorecard dt=30.0s ep=+2 depth_avg=5.0"), 1);
    // The runway and phase lines appear once per second, 30 in the 30 s.
    EXPECT_EQ(rt::count_containing(lines, "rbe: runway sim="), 30);
    EXPECT_EQ(rt::count_containing(lines, "rbe: phase ctrl slot=0"), 30);
}

TEST(RollbackTickPacing, TheDriversHoldAndTheTipAge) {
    Paced c(DriverOptions{.boot_done = false});
    // The age is -1 before any tip has been seen.
    EXPECT_EQ(rbe_tip_age(), -1);
    // Until the boot digest is done, every tick is held.
    EXPECT_EQ(c.pace(1, 8), 1);
    EXPECT_STREQ(rbe_stall_text(), "boot_digest_wait");
    EXPECT_EQ(rbe_tip_age(), 0);
    c.advance(30);
    EXPECT_EQ(rbe_tip_age(), 30);
    c.driver->boot_done = 1;
    EXPECT_EQ(c.pace(1, 9), 0);
    EXPECT_EQ(rbe_tip_age(), 0);
    // The new tip resets the age. The 30 ms between the two tips becomes the first tip interval.
    EXPECT_EQ(pacing().tip_ema_ms, 30u);
}

TEST(RollbackTickPacing, CrossOsLineOncePerSecondWhenSwitchedOn) {
    struct Case {
        const char* rbe;
        const char* dez;
        int lines;
    };
    // Either spelling set to "1" turns the line on, while "11" does not. In 1.2 s the line prints
    // twice, once per second.
    for (const Case& k : {Case{"1", nullptr, 2}, Case{nullptr, "1", 2}, Case{"11", nullptr, 0}, Case{nullptr, nullptr, 0}}) {
        EnvVars env({{"RBE_CROSS_OS_PACING_DIAG", k.rbe}, {"DEZ_NETPLAY_CROSS_OS_PACING_DIAG", k.dez}});
        Paced c;
        StderrLines err;
        for (uint32_t sim = 10; sim < 70; ++sim) {  // 1.2 s
            c.pace(sim, sim + 2);
            rbe_after_admit(false);
            c.advance(20);
        }
        const auto lines = err.take();
        EXPECT_EQ(rt::count_containing(lines, "rbe: cross_os_pacing platform=linux "), k.lines);
        EXPECT_EQ(rt::count_containing(lines, "rbe: cross_os_pacing platform=linux slot=0 sim=10 hr=12 remote_lead=2 "
                                              "D=5 P="),
                  k.lines ? 1 : 0);
    }
}

}  // namespace
