// The tick cycle of the rollback driver and what the seats agree on before
// the match gets going (mod set, identities, boot digest), on the toy game
// with a clock the test moves; and episode messages from seats outside the
// match.

#include <gtest/gtest.h>

#include <cstdlib>

#include "netplay/rnet_rb_internal.h"
#include "tests/rollback/episode_helpers.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/rollback/toy_match.h"

namespace {

using rt::EnvVars;
using rt::SoloOptions;
using rt::SoloSeat;
using rt::ToyMatch;
using rt::ToyMatchOptions;

// ---- Tick cycle ---------------------------------------------------------------------------

TEST(RollbackTickCycle, SnapshotsAreSavedBeforeEveryIntervalTick) {
    // Each case pairs a snapshot interval, given as the string the environment variable takes,
    // with the ticks before which the toy game should record a save while the seat plays up to
    // tick 12.
    struct Case {
        const char* interval;
        std::vector<uint32_t> saves;
    };
    // With interval 4 the saves fall on ticks 0, 4 and 8, the multiples of 4 below 12; with
    // interval 1 every tick from 0 to 11 is saved. Tick 12 is in neither list because play_to(12)
    // stops before it runs.
    const Case cases[] = {{"4", {0, 4, 8}}, {"1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}};
    for (const Case& k : cases) {
        // The environment is set inside the loop, so each case's seat is built under its own
        // interval.
        EnvVars env({{"ZARN2_RB_SNAP_INTERVAL", k.interval}});
        SoloSeat s;
        ASSERT_TRUE(s.play_to(12));
        // Streaming the interval labels a failure with the case that produced it.
        EXPECT_EQ(s.game.saves, k.saves) << k.interval;
    }
}

TEST(RollbackTickCycle, ALateRemoteRowIsPredictedWhenTheGateAllows) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(31, 0));
    // With tick 31 withheld, the seat does not hold seat 1's true row for that tick; the predicted
    // flag checked below depends on this.
    s.withheld = 31;
    s.give_rows(1, 31, 34);
    int waits = 0;
    // Each turn moves the clock by one unit so the gate's grace period can run out. A pass that
    // returns 0 counts as a wait, and the bound of 100 stops the loop if the gate never opens.
    while (s.sim() == 31 && waits < 100) {
        if (s.pass() == 0) ++waits;
        s.advance(1);
    }
    ASSERT_EQ(s.sim(), 32u);
    EXPECT_GT(waits, 0);  // the gate's grace first
    RbRow row{};
    ASSERT_TRUE(rbe_history_get(&s.driver->history, 1, 31, &row));
    EXPECT_EQ(row.predicted, 1);
    // The invented row repeats the buttons of seat 1's last known row, tick 30, instead of a
    // neutral row.
    EXPECT_EQ(row.buttons, rt::toy_input(1, 30, s.game.period));  // held from tick 30
    // A recorded state after tick 31 shows the tick actually ran on the predicted row; at() throws
    // if that tick left no entry.
    EXPECT_EQ(s.game.after.at(31) != 0, true);
}

TEST(RollbackTickCycle, UnderLockstepAForcedMispredictionIsCancelledAndTheTrueRowAwaited) {
    EnvVars env({{"ZARN2_RB_FORCE_MISPREDICT", "1"}});
    SoloSeat s;
    // Placing the lockstep end far past every tick used here keeps the whole run under lockstep,
    // where no row may be invented.
    s.driver->lockstep_end = 1000;
    ASSERT_TRUE(s.play_to(5, 0));
    // The forced misprediction was due at sim 3 for slot 1. The log line shows it was cancelled
    // exactly once rather than acted on.
    EXPECT_EQ(s.game.count("rbe: injected mispredict cancelled slot=1 sim=3 — lockstep forbids invent"), 1);
    EXPECT_EQ(s.driver->history.predictions, 0u);
    // A missing row is waited for however long it takes.
    const uint32_t tick = s.sim();
    // Over 500 passes with the clock moving, no pass may run a tick. Under lockstep no time-out
    // turns the wait into a prediction, so both the sim and the prediction counter stay put.
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(s.pass(), 0);
        s.advance(1);
    }
    EXPECT_EQ(s.sim(), tick);
    EXPECT_EQ(s.driver->history.predictions, 0u);
}

TEST(RollbackTickCycle, AQuiesceWithALonePeerGoneEndsByTheTimeOutUnlessItsMarkerIsHeld) {
    // The same departed-peer quiesce is run twice: once with seat 1's QUIESCE marker already held,
    // which should let it complete, and once without, which should end in the time-out.
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "marker held" : "no marker");
        SoloSeat s;
        ASSERT_TRUE(s.play_to(20));
        // Injects seat 1's QUIESCE marker at tick 20 before the local quiesce is requested.
        if (held) s.sync(1, 0, 0, 20, 0, 1, RB_OP_QUIESCE);
        // Marks the peer as gone before the quiesce starts.
        s.session->bye_seen = 1;
        s.pass();
        rnet_rb_quiesce(s.driver);
        // Collecting the sent messages here limits the QUIESCE check below to what the later
        // passes send.
        s.sent();
        // The bound is well past the time-out, so in both cases the loop ends because the state
        // leaves REQUESTED.
        for (int i = 0; i < 10100 && rnet_rb_quiesce_state(s.driver) == RB_QUIESCE_REQUESTED; i += 10) {
            s.pass();
            s.advance(10);
        }
        // No QUIESCE marker is sent out to a peer that has already said goodbye.
        EXPECT_TRUE(s.sent_sync(RB_OP_QUIESCE).empty());
        EXPECT_EQ(rnet_rb_quiesce_state(s.driver), held ? RB_QUIESCE_DONE : RB_QUIESCE_TIMED_OUT);
        EXPECT_EQ(s.game.count(held ? "RB quiesced at sim=" : "RB quiesce TIMED OUT after 10"), 1);
    }
}

// A drain that begins while seat 1 still owes a correction (a cooldown held
// it back, and seat 0 has reported the chain stall it leaves): seat 1
// replays it before it promises to open no more episodes, so both seats end
// on one state with no desync.  A divergence nothing can repair (the state
// changed behind the driver) still lets the drain end, within its bound,
// and counts.
TEST(RollbackTickCycle, ADrainReplaysTheCorrectionsItOwesBeforeItEnds) {
    for (bool repairable : {true, false}) {
        SCOPED_TRACE(repairable ? "owed correction" : "state changed behind the driver");
        ToyMatchOptions o;
        o.tick_ms = 16;
        ToyMatch m(o);
        ASSERT_TRUE(m.start());
        // Both seats reach tick 100 and are idle before any fault is planted, so the episode under
        // test is the only one in flight.
        ASSERT_TRUE(m.run_until([&] { return m.lowest_tick() >= 100 && m.all_idle(); }, 20000));
        rt::ToySeat& late = *m.seats[1];
        // The late seat's current tick is the one whose seat-0 row gets invented and corrupted,
        // or, in the second case, the tick at which the state is disturbed.
        const uint32_t wrong = late.driver->sim;
        if (repairable) {
            // A cooldown 40 ticks ahead holds the correction back, so it is still owed when the
            // drain begins.
            late.driver->cooldown_tick = wrong + 40;
            late.driver->forced_seat = 0;  // seat 0's row of `wrong` invented and corrupted
        } else {
            // Flipping a bit of the game state directly, outside the driver, produces a divergence
            // that no replay of inputs can undo.
            late.game.state ^= 1;
        }
        // Seat 0's chain stall report is the sign that the fork has been seen before the drain
        // starts.
        ASSERT_TRUE(m.run_until([&] { return m.seats[0]->game.count("RB chain stall tick=") == 1; }, 5000));
        if (repairable) {
            EXPECT_EQ(late.game.count("RB correction deferred tick=" + std::to_string(wrong) + " slot=0"), 1);
        }
        const uint64_t drain_start = m.now();
        // One below the lowest tick gives a tick that every seat had already simulated before the
        // drain.
        const uint32_t last_before = m.lowest_tick() - 1;  // a tick every seat ran before the drain
        ASSERT_TRUE(m.play_limited(last_before - 59, 12000));
        for (const auto& s : m.seats) {
            SCOPED_TRACE("seat " + std::to_string(s->seat_var));
            EXPECT_EQ(rnet_rb_quiesce_state(s->driver), static_cast<uint32_t>(RB_QUIESCE_DONE));
            // The repaired case ends with no desync. The unrepairable one is counted exactly once,
            // yet the drain still reaches DONE.
            EXPECT_EQ(rnet_rb_desyncs(s->driver), repairable ? 0u : 1u);
            // Every seat, not only the late one, must report that it neither skipped a correction
            // nor left one owed.
            EXPECT_EQ(s->game.count("corrections not opened while draining: 0; still owed: 0;"), 1);
        }
        if (repairable) {
            EXPECT_EQ(late.game.count("RB drain: repairs first at sim="), 1);
            EXPECT_EQ(late.game.count("RB correction retried tick=" + std::to_string(wrong) + " slot=0"), 1);
            // An empty difference report means all seats hold the same state at that tick.
            EXPECT_EQ(m.state_differences(last_before), "");
        } else {
            // The drain waited for the chains two episode time-outs, no more.
            EXPECT_LT(m.now() - drain_start, 6000u);
            EXPECT_NE(m.state_differences(last_before), "");
        }
    }
}

// ---- Mod set, identity, boot digest ------------------------------------------------------------

ToyMatchOptions agreeing() {
    // A baseline in which every seat shares the same mod set, build and configuration identity;
    // each agreement test changes one of them.
    ToyMatchOptions o;
    o.modset = "zarn2-native-netplay-6;opts;seed=1;scene=0";
    o.build_id = 0x11111111;
    o.config_id = 0x22222222;
    return o;
}

TEST(RollbackAgreement, AGuestThatCannotHonourTheHostsSetRefusesWithTheHost) {
    ToyMatchOptions o = agreeing();
    // Per-seat overrides give the host and the guest different mod sets.
    o.seat_modsets = {"host set", "guest set"};
    ToyMatch m(o);
    ASSERT_TRUE(m.start());
    // The result is not asserted; the counts below show whether both seats asked to go back to the
    // lobby.
    m.run_until([&] { return m.seats[0]->game.lobby_requests && m.seats[1]->game.lobby_requests; }, 2000);
    const rt::ToyGame& host = m.seats[0]->game;
    const rt::ToyGame& guest = m.seats[1]->game;
    EXPECT_EQ(host.count("MOD SET NOT AGREED — peer (seat 1) reports: seat 1 runs \"guest set\". The match cannot "
                         "start"),
              1);
    EXPECT_EQ(guest.count("MOD SET NOT AGREED — seat 1 runs \"guest set\". Your settings were NOT changed; this build "
                          "cannot run the host's set at all. Host wants:"),
              1);
    for (const auto& s : m.seats) {
        // The lobby is requested exactly once per seat, even though both seats log the refusal.
        EXPECT_EQ(s->game.lobby_requests, 1);
        EXPECT_STREQ(rnet_rb_refusal(s->driver), "mod_set_not_agreed");
        EXPECT_EQ(s->game.count("RB match refused (mod_set_not_agreed) at sim=0"), 1);
    }
    // No tick is admitted after a refusal.
    m.run_until([] { return false; }, 200);
    for (const auto& s : m.seats) EXPECT_EQ(rnet_rb_tick(s->driver), 0u);
}

TEST(RollbackAgreement, AHostWhoseGuestNeverAnswersRefusesAfterFourSeconds) {
    ToyMatchOptions o = agreeing();
    o.seat_modsets = {"host set", ""};  // the guest has no set: it never answers
    ToyMatch m(o);
    ASSERT_TRUE(m.start());
    const uint64_t start = m.now();
    ASSERT_TRUE(m.run_until([&] { return m.seats[0]->game.lobby_requests == 1; }, 6000));
    // At least about four seconds of clock must pass before the host gives up on the silent guest.
    EXPECT_GE(m.now() - start, 3990u);
    EXPECT_EQ(m.seats[0]->game.count("MOD SET NOT AGREED — the peer never confirmed it (seats 0 of 2 answered; an "
                                     "older build cannot answer)"),
              1);
    // The refused host never admits a tick.
    EXPECT_EQ(rnet_rb_tick(m.seats[0]->driver), 0u);
}

TEST(RollbackAgreement, ADifferentBuildWithTheSameConfigurationPlaysOn) {
    ToyMatchOptions o = agreeing();
    // Only the build ids differ; the configuration identity is the same on both seats.
    o.seat_builds = {0x0B0B0001, 0x0B0B0002};
    ToyMatch m(o);
    ASSERT_TRUE(m.start());
    ASSERT_TRUE(m.run_until([&] { return m.lowest_tick() >= 60; }, 5000));
    // Both seats log the other's build in eight lowercase hex digits, but the build difference
    // alone does not cause a refusal.
    EXPECT_EQ(m.seats[0]->game.count("peer BUILD differs (seat 1) ours=0b0b0001 peer=0b0b0002 — not refused on its "
                                     "own"),
              1);
    EXPECT_EQ(m.seats[1]->game.count("peer BUILD differs (seat 0) ours=0b0b0002 peer=0b0b0001"), 1);
    for (const auto& s : m.seats) {
        EXPECT_EQ(s->game.count("RB boot digest agreed"), 1);
        EXPECT_EQ(s->game.count("MOD SETS DIFFER"), 0);
        // A null refusal means the match was never refused.
        EXPECT_EQ(rnet_rb_refusal(s->driver), nullptr);
    }
}

TEST(RollbackAgreement, ADifferentConfigurationIdentityRefusesUnlessAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "refused");
        EnvVars env({{"ZARN2_RB_ALLOW_MOD_MISMATCH", allowed ? "1" : nullptr}});
        ToyMatchOptions o = agreeing();
        // The hook runs for each seat before it starts, so only seat 1 starts with its
        // configuration identity forced to differ.
        o.before_start = [](int slot) { setenv("ZARN2_RB_FORCE_MOD_MISMATCH", slot == 1 ? "1" : "0", 1); };
        ToyMatch m(o);
        ASSERT_TRUE(m.start());
        // Cleared once every seat has started, so the forced mismatch does not carry over into
        // later cases or tests.
        unsetenv("ZARN2_RB_FORCE_MOD_MISMATCH");
        m.run_until([&] { return m.lowest_tick() >= 60; }, 1000);
        // Seat 1 reports the agreed configuration identity XORed with RB_MOD_MISMATCH_MASK, and
        // seat 0 logs that value as the peer's.
        const uint32_t ours = 0x22222222u, forced = 0x22222222u ^ RB_MOD_MISMATCH_MASK;
        char line[120];
        std::snprintf(line, sizeof line, "MOD SETS DIFFER ours=%08x peer=%08x (seat 1)", ours, forced);
        EXPECT_EQ(m.seats[0]->game.count(line), 1);
        for (const auto& s : m.seats) {
            EXPECT_EQ(rnet_rb_refusal(s->driver) != nullptr, !allowed);
            EXPECT_EQ(s->game.count("ZARN2_RB_ALLOW_MOD_MISMATCH=1 — continuing anyway"), allowed ? 1 : 0);
        }
        // Only the allowed run plays on to tick 60; a refused match stays below it.
        EXPECT_EQ(m.lowest_tick() >= 60, allowed);
    }
}

TEST(RollbackAgreement, AForcedBootForkRefusesBothSeatsUnlessAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "refused");
        EnvVars env({{"ZARN2_RB_ALLOW_BOOT_FORK", allowed ? "1" : nullptr}});
        ToyMatchOptions o = agreeing();
        o.before_start = [](int slot) { setenv("ZARN2_RB_FORCE_BOOT_FORK", slot == 1 ? "1" : "0", 1); };
        ToyMatch m(o);
        ASSERT_TRUE(m.start());
        unsetenv("ZARN2_RB_FORCE_BOOT_FORK");
        m.run_until([&] { return m.lowest_tick() >= 30; }, 1000);
        const rt::ToySeat& forced = *m.seats[1];
        // The real digest of the state after tick 0 on the forced seat.
        const uint32_t truth = forced.game.after.at(0);
        uint32_t published = 0;
        // Chain 0's local entry for tick 0 holds what seat 1 actually published as its boot
        // digest.
        ASSERT_TRUE(rbe_chain_local(&forced.driver->chains[0], 0, &published));
        EXPECT_EQ(published, truth ^ RB_BOOT_FORK_MASK);
        char line[80];
        std::snprintf(line, sizeof line, "rbe: forced boot fork — publishing %08x for tick 0", published);
        EXPECT_EQ(forced.game.count(line), 1);
        for (const auto& s : m.seats) {
            SCOPED_TRACE("seat " + std::to_string(s->seat_var));
            EXPECT_EQ(s->game.count("RB BOOT DIGEST MISMATCH"), 1);
            EXPECT_EQ(s->game.count("  peer identity (seat "), 1);
            // Each seat compares boot digests once, whatever the outcome.
            EXPECT_EQ(s->game.boot_digests, 1);
            if (allowed) {
                EXPECT_EQ(s->game.count("ZARN2_RB_ALLOW_BOOT_FORK=1 — continuing anyway; every episode will fork at "
                                        "its baseline"),
                          1);
                EXPECT_GE(rnet_rb_tick(s->driver), 30u);
            } else {
                // A refusal lands at sim 1: tick 0 has run, and the mismatch of its digest stops
                // the match before another tick is admitted.
                EXPECT_EQ(s->game.count("RB match refused (boot_digest_mismatch) at sim=1"), 1);
                EXPECT_EQ(s->game.lobby_requests, 1);
                EXPECT_EQ(rnet_rb_tick(s->driver), 1u);
            }
        }
    }
}

TEST(RollbackAgreement, APeerThatNeverSendsTickZeroDelaysTickOneByFourSeconds) {
    // boot_done is false, so the boot digest check applies, and this test never feeds in seat 1's
    // tick-0 digest.
    SoloSeat s(SoloOptions{.boot_done = false});
    ASSERT_TRUE(s.play_to(1));
    // The clock reading when tick 1 is reached, the point from which tick 2 has to wait.
    const uint64_t waiting = s.clock;
    ASSERT_TRUE(s.play_to(2, 3, 6000));
    // Tick 2 is held back for at least the 4000 ms boot digest time-out.
    EXPECT_GE(s.clock - waiting, 4000u);
    EXPECT_EQ(s.game.count("RB boot digest wait — ours="), 1);
    EXPECT_EQ(s.game.count("RB boot digest TIMED OUT after 4000 ms — starting UNVERIFIED (seats 2 never sent tick 0)"),
              1);
    // After the time-out the match starts unverified but is not refused.
    EXPECT_EQ(rnet_rb_refusal(s.driver), nullptr);
}

TEST(RollbackAgreement, ALoneBootDigestLostOnTheWayIsAskedForAgain) {
    SoloSeat s(SoloOptions{.boot_done = false});
    ASSERT_TRUE(s.play_to(1));
    // Clearing the sent messages and then letting 60 clock units pass means the pass below shows
    // only the re-request.
    s.sent();
    s.advance(60);
    s.pass();
    const auto asked = s.sent_sync(RB_OP_CHAIN_REQUEST);
    ASSERT_EQ(asked.size(), 1u);
    // The request asks seat 1 for its tick-0 digest.
    EXPECT_EQ(asked[0].sync_arg, 0u);
    EXPECT_EQ(asked[0].sync_seat, 1);
    // Answering with seat 1's true tick-0 digest lets the boot digest agree and tick 2 run.
    s.chain(1, 0, s.game.after.at(0));
    ASSERT_TRUE(s.play_to(2, 3, 100));
    EXPECT_EQ(s.game.count("RB boot digest agreed"), 1);

    // Several missing digests are asked for at once, up to eight a peer.
    ASSERT_TRUE(s.play_to(20));
    s.sent();
    s.advance(60);
    s.pass();
    std::vector<uint32_t> ticks;
    for (const RnetMessage& m : s.sent_sync(RB_OP_CHAIN_REQUEST)) ticks.push_back(m.sync_arg);
    // Seat 1's digests for ticks 1 to 19 were never given; only the oldest eight, 1 through 8, are
    // requested in one pass.
    EXPECT_EQ(ticks, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// ---- Senders outside the match ------------------------------------------------------------------

TEST(RollbackMessages, EpisodeMessagesFromASeatOutsideTheMatchChangeNothing) {
    // Seat 5 lies outside both a two-seat and a three-seat match.
    for (uint8_t slots : {2, 3}) {
        SCOPED_TRACE(int(slots));
        SoloSeat s(SoloOptions{.slots = slots});
        ASSERT_TRUE(s.play_to(40));
        // The episode stays open at epoch 8, so any outsider message that was wrongly accepted as
        // a NACK or ABORT would show up as a closed episode.
        ASSERT_EQ(rt::open_episode(s, 35), 8u);  // open: a NACK or ABORT could end it
        const int outsider = 5;
        const uint32_t digests[4] = {1, 2, 3, 4};
        // Sends every operation code from 0 through 7 from the outsider, some carrying the open
        // epoch 8 and the rest an unknown epoch 25.
        for (uint8_t op = 0; op <= 7; ++op) s.sync(outsider, op == 0 || op == 2 ? 8 : 25, 36, 35, 41, 0, op, 0);
        s.sync(outsider, 25, 36, 38, 39, 0, RB_OP_BEGIN);
        s.seal(outsider, 8, 35, 39, 1, 0, s.rows_of(1, 35, 39));
        s.seal(outsider, 25, 35, 39, 5, 0, s.rows_of(1, 35, 39));
        s.baseline(outsider, 25, 35, digests);
        s.post(outsider, 8, 39, 77);
        s.post(outsider, 25, 39, 77);
        s.chain(outsider, 41, 77);
        s.mark(outsider, 1000);
        // An unknown operation code from a real peer must also leave the driver unchanged.
        s.sync(1, 8, 0, 0, 0, 1, 200);  // an operation of a newer build, from a peer
        s.sent();
        s.pass();
        RbDriver* d = s.driver;
        // The episode is still open at epoch 8 and was not aborted.
        EXPECT_NE(d->stage, RB_STAGE_IDLE);
        EXPECT_EQ(d->episode.epoch, 8u);
        EXPECT_EQ(s.game.count("RB abort"), 0);
        // None of the masks, counters and chains that the outsider's messages could have filled
        // has moved.
        EXPECT_EQ(d->early_post_mask | d->early_baseline_mask | d->early_chunk_count, 0u);
        EXPECT_EQ(d->post_mask | d->responded_mask | d->committed_mask, 0u);
        EXPECT_EQ(rbe_watermark(d->core), 0u);
        EXPECT_EQ(d->identity_mask | d->quiesce.held_mask, 0u);
        EXPECT_EQ(d->quiesce.state, RB_QUIESCE_NONE);
        EXPECT_EQ(d->begin_ring_count, 0u);
        for (const auto& chain : d->chains) EXPECT_FALSE(rbe_chain_peer(&chain, 41, nullptr));
        // The only sync messages the driver may send in reply are its own chain requests.
        for (const RnetMessage& m : s.sent())
            if (m.kind == RNET_RB_SYNC) { EXPECT_EQ(m.sync_op, RB_OP_CHAIN_REQUEST); }
    }
}

}  // namespace
