// Rollback episodes after sealing (replay, baseline and POST checks, commit,
// abort, tip-hold and tip-extends), corrections and the digest-chain watch,
// on the toy game with a clock the test moves.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "netplay/rnet_rb_internal.h"
#include "tests/rollback/episode_helpers.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/rollback/toy_match.h"

namespace {

using rt::EnvVars;
using rt::SoloSeat;
using rt::ToyMatch;
using rt::ToyMatchOptions;

// Seat 1's row of tick `t` is withheld until the gate predicts it and the
// tick ran; the tick reached is `to`.  Whether the row was predicted.
bool predict_hole(SoloSeat& s, uint32_t t, uint32_t to) {
    if (!s.play_to(t, 0)) return false;
    s.withheld = t;
    for (int i = 0; i < 5000 && s.sim() < to; ++i) {
        s.give_rows(1, s.sim() > 8 ? s.sim() - 8 : 0, s.sim() + 3);
        s.pass();
        s.advance(1);
    }
    RbRow row{};
    return s.sim() >= to && rbe_history_get(&s.driver->history, 1, t, &row) && row.predicted;
}

bool owed(const SoloSeat& s, uint32_t t) {
    const RbOwed& o = s.driver->owed[t % RB_OWED_RING];
    return o.seat >= 0 && o.tick == t;
}

// Slot 1's correction of tick 35 is owed at tick 40, the cooldown lies far
// beyond the seal rows' reach, and every replay from tick 35 fails.
bool owe_an_unreplayable_correction(SoloSeat& s) {
    if (!s.play_to(40)) return false;
    s.driver->owed[35 % RB_OWED_RING] = RbOwed{35, 1};
    s.driver->cooldown_tick = 1000;
    s.game.fail_snap_load = 35;
    return true;
}

// ---- Corrections ---------------------------------------------------------------------

TEST(RollbackCorrections, ALateRowEqualToThePredictionOnlyConfirmsIt) {
    SoloSeat s;
    ASSERT_TRUE(predict_hole(s, 31, 33));  // ticks 30..35 hold one input
    s.release_withheld();
    s.pass();
    RbRow row{};
    ASSERT_TRUE(rbe_history_get(&s.driver->history, 1, 31, &row));
    EXPECT_EQ(row.predicted, 0);
    EXPECT_FALSE(owed(s, 31));
    EXPECT_EQ(rnet_rb_episodes(s.driver), 0u);
}

TEST(RollbackCorrections, ALateRowInsideAnOpenEpisodeIsOnlyStored) {
    SoloSeat s;
    ASSERT_TRUE(predict_hole(s, 30, 34));  // the input changes at 30: held-last is wrong
    ASSERT_EQ(rt::open_episode(s, 28), 8u);
    ASSERT_EQ(s.driver->episode.target, 33u);
    s.release_withheld();
    s.pass();
    EXPECT_TRUE(owed(s, 30));
    EXPECT_EQ(rnet_rb_episodes(s.driver), 1u);
    EXPECT_EQ(s.game.count("UNAPPLIED"), 0);
    RbRow row{};
    ASSERT_TRUE(rbe_history_get(&s.driver->history, 1, 30, &row));
    EXPECT_EQ(row.predicted, 0);
    // The episode's replay covers the tick: the correction is paid.
    ASSERT_TRUE(rt::run_to_commit(s));
    EXPECT_FALSE(owed(s, 30));
}

// A correction that is not replayed for a while (a cooldown far longer
// than the seal rows reach, then replays that fail) would age out of every
// seat's reach while the game ran on: the live game waits for it instead,
// it is retried on a timer although the cooldown's ticks do not come, and
// the game moves on once it is replayed.
TEST(RollbackCorrections, ACorrectionAboutToAgeOutHoldsTheLiveGameUntilItIsReplayed) {
    SoloSeat s;
    ASSERT_TRUE(owe_an_unreplayable_correction(s));
    // D = 5, P = 9: the game may run to 35 + 64 - (9 + 5 + 2) = 83.
    EXPECT_FALSE(s.play_to(100, 3, 2000));
    EXPECT_EQ(s.sim(), 83u);
    EXPECT_EQ(s.game.count("RB live tick held at sim=83 — the correction owed at tick=35 slot=1 is 48 ticks old"), 1);
    const int tries = s.game.count("RB correction retried tick=35 slot=1");
    EXPECT_GT(tries, 5);  // about every 100 ms of the 2 s
    EXPECT_EQ(s.game.count("class=3 — no snapshot at load tick"), tries);
    EXPECT_TRUE(owed(s, 35));
    s.game.fail_snap_load = -1;
    EXPECT_FALSE(s.play_to(84, 3, 200));
    EXPECT_EQ(s.driver->stage, RB_STAGE_VERIFYING);  // replayed from our history, waiting for the peer's POST
    EXPECT_FALSE(owed(s, 35));
    rt::answer_post(s);
    EXPECT_TRUE(s.play_to(100));
    EXPECT_EQ(s.game.count("RB committed epoch="), 1);
    EXPECT_EQ(s.game.count(" span=35..82 — tip-hold"), 1);
    EXPECT_EQ(s.game.count("RB correction LOST"), 0);
}

// When no replay of it succeeds within four episode time-outs the seat has
// split from its peers for good: it refuses the match rather than wait for
// ever.
TEST(RollbackCorrections, ACorrectionNeverReplayedWhileTheGameWaitsRefusesTheMatch) {
    SoloSeat s;
    ASSERT_TRUE(owe_an_unreplayable_correction(s));
    EXPECT_FALSE(s.play_to(100, 3, 7900));
    EXPECT_EQ(rnet_rb_refusal(s.driver), nullptr);
    EXPECT_FALSE(s.play_to(100, 3, 200));
    EXPECT_STREQ(rnet_rb_refusal(s.driver), "desync_beyond_repair");
    EXPECT_EQ(s.game.lobby_requests, 1);
    EXPECT_EQ(s.game.count("RB correction at tick=35 slot=1 not replayed after 8001 ms of waiting"), 1);
    EXPECT_EQ(s.sim(), 83u);
}

TEST(RollbackCorrections, ACorrectionSeventyTicksLateIsLost) {
    struct Case {
        const char* interval;
        const char* line;
    };
    const Case cases[] = {
        {"2", "RB correction LOST tick=30 slot=1 — replaying it now would re-run 30..99, more than the 64-row seal "
              "mask carries."},
        {"1", "RB correction LOST tick=30 slot=1 — no snapshot reaches it any more (ring oldest=36)."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.interval);
        EnvVars env({{"ZARN2_RB_SNAP_INTERVAL", k.interval}});
        SoloSeat s;
        ASSERT_TRUE(predict_hole(s, 30, 100));
        s.release_withheld();
        s.pass();
        s.pass();
        EXPECT_EQ(s.game.count(k.line), 1);
        EXPECT_FALSE(owed(s, 30));
        EXPECT_EQ(rnet_rb_episodes(s.driver), 0u);
    }
}

TEST(RollbackCorrections, NoEpisodeOpensForThirtyTicksAfterAnyAbort) {
    struct Case {
        const char* name;
        uint32_t klass;
    };
    for (const Case& k : {Case{"peer NACK", 0}, Case{"timed out waiting for peer POST", 1},
                          Case{"could not save the live tip before the baseline load", 3}}) {
        SCOPED_TRACE(k.name);
        SoloSeat s;
        ASSERT_TRUE(s.play_to(20));
        ASSERT_EQ(rt::open_episode(s, 18), 8u);
        const uint32_t until = s.sim() + 30;
        if (k.klass == 0) {
            s.sync(1, 8, 18, 18, 0, 1, RB_OP_NACK);
        } else if (k.klass == 3) {
            s.game.fail_snap_save = 20;
            rt::answer_rows(s);
        } else {
            s.pass();  // the seal is complete from our history: replayed, now verifying
            s.advance(2100);
        }
        s.pass();
        ASSERT_EQ(s.game.count(std::string("class=") + std::to_string(k.klass) + " — " + k.name), 1);
        EXPECT_EQ(s.driver->cooldown_tick, until);
        s.game.fail_snap_save = -1;
        ASSERT_TRUE(predict_hole(s, 24, 27));
        s.release_withheld();
        s.pass();
        EXPECT_EQ(s.game.count("RB correction deferred tick=24 slot=1 — cooldown until " + std::to_string(until)), 1);
        ASSERT_TRUE(s.play_to(until - 1));
        EXPECT_EQ(rnet_rb_episodes(s.driver), 1u);
        ASSERT_TRUE(s.play_to(until + 1));
        EXPECT_EQ(s.game.count("RB correction retried tick=24 slot=1"), 1);
        EXPECT_EQ(rnet_rb_episodes(s.driver), 2u);
    }
}

// A peer's commit mark says nothing of ticks this seat ran on a prediction
// it never replayed: the late true row of such a tick is still looked at.
TEST(RollbackCorrections, APeersCommitMarkDoesNotHideOurOwnPredictions) {
    SoloSeat s;
    ASSERT_TRUE(predict_hole(s, 30, 34));  // the input changes at 30: held-last is wrong
    s.mark(1, 33);
    s.pass();
    ASSERT_GE(rbe_watermark(s.driver->core), 33u);
    s.release_withheld();
    s.pass();
    EXPECT_EQ(s.game.count("rbe: RESIM episode #1 initiator slot=1 mismatch=30"), 1);
}

// A follower whose replay ends before ticks it had already run (and its
// chains had agreed on) runs them again, maybe on other rows: its chains
// forget their earlier digests and the watermarks come back to the target,
// so that the new runs are compared and their predictions checked.
TEST(RollbackReplay, TicksRunAgainAfterAReplayAreComparedAgain) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(40));
    for (uint32_t t = 0; t < 40; ++t) s.chain(1, t, s.game.after.at(t));
    ASSERT_TRUE(s.play_to(41));
    ASSERT_EQ(rbe_chain_watermark(&s.driver->chains[1]), 39u);
    ASSERT_GE(rbe_watermark(s.driver->core), 39u);
    s.sync(1, 9, 30, 30, 33, 1, RB_OP_BEGIN);
    s.seal(1, 9, 30, 33, 1, 0, s.rows_of(1, 30, 33));
    s.pass();
    ASSERT_EQ(s.game.count("rbe: RESIM episode #1 follower slot=1 mismatch=30 load=30 target=33"), 1);
    ASSERT_EQ(s.driver->stage, RB_STAGE_VERIFYING);
    EXPECT_EQ(s.sim(), 34u);
    EXPECT_EQ(rbe_chain_watermark(&s.driver->chains[1]), 33u);
    EXPECT_LE(rbe_watermark(s.driver->core), 33u);
    EXPECT_TRUE(rbe_chain_local(&s.driver->chains[1], 33, nullptr));
    EXPECT_FALSE(rbe_chain_local(&s.driver->chains[1], 34, nullptr));
    EXPECT_TRUE(rbe_chain_peer(&s.driver->chains[1], 34, nullptr));  // the peer's digests stay to compare with
}

// ---- Replay, verification, abort ---------------------------------------------------

TEST(RollbackReplay, AnAbortMidReplayRestoresTheLiveTip) {
    struct Case {
        int64_t fail_load;
        const char* line;
        uint32_t desyncs;
    };
    const Case cases[] = {
        {-1, "RB tip restored after the episode ended mid-replay (tick 40) — the baseline load is undone", 0},
        {40, "RB tip NOT restored — no snapshot at tick 40. The engine is on the load tick's state while sim=40, and "
             "this peer has diverged",
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        SoloSeat s;
        ASSERT_TRUE(s.play_to(40));
        const uint32_t live = s.game.state;
        ASSERT_EQ(rt::open_episode(s, 35), 8u);
        s.game.fail_run_tick = 37;
        s.game.fail_snap_load = k.fail_load;
        rt::answer_rows(s);
        s.pass();
        EXPECT_EQ(s.game.count("RB abort epoch=8 load=35 target=39 class=1 — host run_tick failed mid-replay at "
                               "tick=37 (span 35..39)"),
                  1);
        EXPECT_EQ(s.game.count(k.line), 1);
        EXPECT_EQ(rnet_rb_desyncs(s.driver), k.desyncs);
        EXPECT_EQ(s.game.resim_begins, 1);
        EXPECT_EQ(s.game.resim_ends, 1);
        // The live game went on at the old tick, from the restored state.
        EXPECT_EQ(s.sim(), 41u);
        EXPECT_EQ(s.game.published_tick, 40u);
        EXPECT_EQ(s.game.published_replay, 0);
        EXPECT_EQ(s.game.snaps.at(40) == live, k.fail_load < 0);
    }
}

TEST(RollbackReplay, ABaselineForkCapsTheNextLoadUntilACommitOrTheRingPassesIt) {
    EnvVars env({{"ZARN2_RB_FORCE_FORK", "1"}});
    SoloSeat s;
    ASSERT_TRUE(s.play_to(40));
    ASSERT_EQ(rt::open_episode(s, 36), 8u);
    uint32_t base[4];
    rt::toy_digests(s.game.snaps.at(36), base);
    s.baseline(1, 8, 36, base);
    rt::answer_rows(s);
    s.pass();
    for (const char* line : {"rbe: forced fork verdict at load=36 (digests actually agree)",
                             "RB fork cap — next load must be < 36",
                             "RB BASELINE FORK tick=36 partition=other",
                             "RB lockstep for 60 ticks (through 100) — baseline fork",
                             "RB abort epoch=8 load=36 target=39 class=1 — baseline digest fork",
                             "RB tip restored after the episode ended mid-replay (tick 40)"})
        EXPECT_EQ(s.game.count(line), 1) << line;
    EXPECT_EQ(s.driver->fork_cap, 36u);
    EXPECT_EQ(rnet_rb_desyncs(s.driver), 1u);

    // After the cooldown the next episode loads below the cap, and its
    // commit lifts the cap.
    s.driver->settings.force_fork = 0;
    ASSERT_TRUE(s.play_to(75));
    ASSERT_EQ(rt::open_episode(s, 72), 16u);
    EXPECT_EQ(s.driver->episode.load, 35u);
    ASSERT_TRUE(rt::run_to_commit(s));
    EXPECT_EQ(s.game.count("RB fork cap lifted (episode 16 committed through 74)"), 1);
    EXPECT_EQ(s.driver->fork_cap, 0u);
    // The seats agreed past the fork on equal POSTs: it was repaired, and
    // counts as no desync any more.
    EXPECT_EQ(rnet_rb_desyncs(s.driver), 0u);

    // A cap the snapshot ring has passed is lifted when the next load is sought.
    s.driver->fork_cap = 36;
    ASSERT_TRUE(s.play_to(110));
    uint32_t load = 0;
    ASSERT_TRUE(rb_find_load_snapshot(s.driver, 100, &load));
    EXPECT_EQ(load, 100u);
    EXPECT_EQ(s.game.count("RB fork cap 36 aged out (oldest snap 46) — lifted"), 1);
    EXPECT_EQ(s.driver->fork_cap, 0u);
}

TEST(RollbackReplay, ATipHoldWhoseRunwayIsSpentEndsWithoutAMessage) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(40));
    ASSERT_EQ(rt::open_episode(s, 35), 8u);
    ASSERT_TRUE(rt::run_to_commit(s));
    ASSERT_TRUE(s.play_to(52));
    EXPECT_EQ(s.driver->stage, RB_STAGE_TIPHOLD);
    s.sent();
    ASSERT_TRUE(s.play_to(53));
    EXPECT_EQ(s.game.count("RB tip-hold ended epoch=8 held=12 ticks (runway 12) — runway spent"), 1);
    EXPECT_EQ(s.driver->stage, RB_STAGE_IDLE);
    for (const RnetMessage& m : s.sent())
        if (m.kind == RNET_RB_SYNC) { EXPECT_EQ(m.sync_op, RB_OP_CHAIN_REQUEST); }
}

TEST(RollbackReplay, TheFifthTipExtendIsRefusedAndALaterCorrectionOpensANewEpisode) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(40));
    ASSERT_EQ(rt::open_episode(s, 35), 8u);
    ASSERT_TRUE(rt::run_to_commit(s));
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(s.play_to(s.sim() + 1));
        ASSERT_TRUE(rb_tip_extend(s.driver, s.sim() - 1, 1, true));
        ASSERT_TRUE(rt::run_to_commit(s)) << n;
    }
    EXPECT_EQ(s.game.count("(#4, local)"), 1);
    // A late row beyond the span: the extension it asks for is refused.
    ASSERT_TRUE(s.play_to(s.sim() + 1));
    const uint32_t late = s.sim() - 1;
    RbRow used{};
    ASSERT_TRUE(rbe_history_get(&s.driver->history, 1, late, &used));
    used.buttons ^= 0x0010;
    used.predicted = 1;
    rbe_history_put(&s.driver->history, 1, &used);
    s.pass();
    EXPECT_EQ(s.game.count("RB tip-extend refused epoch=8 tick=" + std::to_string(late) +
                           " — 4 already spent on this episode; let it commit so a fresh one covers it"),
              1);
    EXPECT_EQ(s.game.count("RB late wire UNAPPLIED stage=tiphold tick=" + std::to_string(late)), 1);
    // Once the tip-hold ends, the owed correction opens a fresh episode.
    ASSERT_TRUE(s.play_to(s.driver->episode.target + 16));
    EXPECT_EQ(s.game.count("RB correction retried tick=" + std::to_string(late) + " slot=1"), 1);
    EXPECT_EQ(s.game.count("rbe: RESIM episode #2 initiator slot=1 mismatch=" + std::to_string(late)), 1);
    EXPECT_EQ(s.game.count(") epoch=16"), 1);
}

// ---- The chain watch -------------------------------------------------------------------

// A two-seat chain stall counts as a desync only while it stands: once the
// peer's digest of that tick agrees (its repair landed after the settle
// time) the chain passes it and nothing is counted.
TEST(RollbackChainWatch, ATwoSeatStallThatIsRepairedLaterIsNoDesync) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(20));
    for (uint32_t t = 0; t < 20; ++t) s.chain(1, t, s.game.after.at(t) ^ (t == 10 ? 0x5A5A : 0));
    s.pass();
    s.advance(400);
    s.pass();
    EXPECT_EQ(s.game.count("RB chain stall tick=10 "), 1);
    EXPECT_EQ(rnet_rb_desyncs(s.driver), 1u);
    s.chain(1, 10, s.game.after.at(10));
    ASSERT_TRUE(s.play_to(25));
    EXPECT_GE(rbe_chain_watermark(&s.driver->chains[1]), 19u);
    EXPECT_EQ(rnet_rb_desyncs(s.driver), 0u);
    EXPECT_EQ(s.driver->divergence_mask, 0u);
}

// A peer's digests of ticks 10..14 from before a rollback reach seat 0
// after the ones it sent since, and its digest of tick 9 last: the chain
// stops at the first of them.  Once that has stood for the settle time,
// the seat asks for the disagreeing digests again.  The peer answers with
// its current digests: when those agree (the peer is on our state, only the
// datagrams were stale) the chain passes them and nothing counts as a
// desync; when the peer really forked, the fork stands, is asked about
// again after each settle time, and ends the match once no rollback can
// reach it.
TEST(RollbackChainWatch, AStaleDigestIsAskedForAgainAndARealForkStays) {
    for (const bool forked : {false, true}) {
        SCOPED_TRACE(forked ? "forked" : "stale");
        SoloSeat s;
        ASSERT_TRUE(s.play_to(20));
        const auto current = [&](uint32_t t) { return s.game.after.at(t) ^ (forked && t >= 10 ? 0x5A5Au : 0); };
        for (uint32_t t = 0; t < 20; ++t)
            if (t != 9) s.chain(1, t, current(t));
        for (uint32_t t = 10; t <= 14; ++t) s.chain(1, t, s.game.after.at(t) ^ 0x0F0Fu);
        s.chain(1, 9, current(9));
        s.pass();
        ASSERT_EQ(rbe_chain_watermark(&s.driver->chains[1]), 9u);
        const auto asked_again = [&] {
            std::vector<uint32_t> ticks;
            for (const RnetMessage& m : s.sent_sync(RB_OP_CHAIN_REQUEST))
                if (m.sync_arg < 20 && m.sync_seat == 1) ticks.push_back(m.sync_arg);
            return ticks;
        };
        const uint32_t settle = std::max(300u, 2 * rnet_rb_rtt_ms(s.driver) + 250);
        s.sent();
        s.advance(settle - 50);
        s.pass();
        EXPECT_EQ(asked_again(), std::vector<uint32_t>{});
        s.advance(60);
        s.pass();
        const std::vector<uint32_t> asked = asked_again();
        const std::vector<uint32_t> disagreeing =
            forked ? std::vector<uint32_t>{10, 11, 12, 13, 14, 15, 16, 17} : std::vector<uint32_t>{10, 11, 12, 13, 14};
        EXPECT_EQ(asked, disagreeing);
        EXPECT_EQ(s.game.count("RB chain stall tick=10 "), 1);
        for (uint32_t t : asked) s.chain(1, t, current(t));
        s.pass();
        s.advance(settle);
        s.pass();
        if (!forked) {
            EXPECT_GE(rbe_chain_watermark(&s.driver->chains[1]), 19u);
            EXPECT_EQ(rnet_rb_desyncs(s.driver), 0u);
            EXPECT_EQ(s.driver->divergence_mask, 0u);
            EXPECT_EQ(asked_again(), std::vector<uint32_t>{});
            EXPECT_TRUE(s.play_to(100));
            EXPECT_EQ(rnet_rb_refusal(s.driver), nullptr);
            continue;
        }
        uint32_t tick = 0, local = 0, peer = 0;
        ASSERT_TRUE(rbe_chain_first_fork(&s.driver->chains[1], &tick, &local, &peer));
        EXPECT_EQ(tick, 10u);
        EXPECT_EQ(peer, current(10));
        EXPECT_EQ(rnet_rb_desyncs(s.driver), 1u);
        EXPECT_EQ(asked_again(), disagreeing);
        EXPECT_FALSE(s.play_to(100, 3, 500));
        EXPECT_GE(s.game.count("RB split beyond repair from seat 1: its digests differ from tick=10 "), 1);
        EXPECT_EQ(s.game.count("RB match refused (desync_beyond_repair)"), 1);
        EXPECT_STREQ(rnet_rb_refusal(s.driver), "desync_beyond_repair");
    }
}

// With two peers, a chain fork that no repair episode could open on (here
// a cooldown far beyond the seal rows' reach; in a match, the episodes of
// the other seats) would leave every snapshot's reach while the game ran
// on, and the match would end split.  The live game waits for it as for an
// owed correction, the repair opens although the cooldown's ticks do not
// come, and the game moves on once it committed.
TEST(RollbackChainWatch, AForkAboutToLeaveTheSnapshotsHoldsTheLiveGameUntilItIsRepaired) {
    rt::SoloOptions o;
    o.slots = 3;
    SoloSeat s(o);
    ASSERT_TRUE(s.play_to(20));
    s.driver->cooldown_tick = 1000;
    for (uint32_t t = 0; t < 20; ++t) {
        s.chain(1, t, s.game.after.at(t) ^ (t == 10 ? 0x5A5A : 0));
        s.chain(2, t, s.game.after.at(t));
    }
    // D = 5, P = 9: the game may run to 10 + 64 - (9 + 5 + 2) = 58.
    EXPECT_FALSE(s.play_to(100, 3, 1000));
    EXPECT_EQ(s.sim(), 58u);
    EXPECT_EQ(s.game.count("RB live tick held at sim=58 — the chain fork with seat 1 at tick=10 is 48 ticks old"), 1);
    EXPECT_EQ(rnet_rb_refusal(s.driver), nullptr);
    ASSERT_EQ(s.game.count("RB chain repair tick=10 "), 1);
    const RbEpisode& e = s.driver->episode;
    EXPECT_EQ(e.load, 10u);
    EXPECT_EQ(e.target, 57u);
    ASSERT_TRUE(rt::run_to_commit(s));
    EXPECT_TRUE(s.play_to(100));
    EXPECT_EQ(s.game.count("RB committed epoch="), 1);
    EXPECT_EQ(s.game.count("RB split beyond repair"), 0);
    EXPECT_EQ(rnet_rb_refusal(s.driver), nullptr);
}

TEST(RollbackChainWatch, AStateChangedBehindTheDriverIsRepairedOrRefusesTheMatch) {
    for (int seats : {3, 2}) {
        SCOPED_TRACE(seats);
        ToyMatchOptions o;
        o.seats = seats;
        o.period = 1000;  // no misprediction: only the chains can see it
        o.tick_ms = 16;
        ToyMatch m(o);
        ASSERT_TRUE(m.start());
        ASSERT_TRUE(m.run_until([&] { return m.lowest_tick() >= 40; }, 5000));
        rt::ToySeat& changed = *m.seats[1];
        changed.game.state ^= 1;
        const uint64_t at = m.now();
        if (seats == 3) {
            auto repaired = [&] {
                for (const auto& s : m.seats)
                    if (s->game.count("RB chain repair tick=")) return true;
                return false;
            };
            ASSERT_TRUE(m.run_until(repaired, 5000));
            EXPECT_GE(m.now() - at, 300u);
            const uint32_t then = m.lowest_tick();
            ASSERT_TRUE(m.run_until([&] { return m.lowest_tick() >= then + 120; }, 60000));
            EXPECT_EQ(m.state_differences(then + 100), "");
        } else {
            // Two seats only report the stall; once its tick is out of
            // every snapshot's reach and the seats still differ, both
            // refuse the match instead of playing on split.
            auto refused = [&] {
                for (const auto& s : m.seats)
                    if (!rnet_rb_refusal(s->driver)) return false;
                return true;
            };
            ASSERT_TRUE(m.run_until(refused, 60000));
            for (const auto& s : m.seats) {
                EXPECT_EQ(s->game.count("ADVISORY: not acted on"), 1);
                EXPECT_EQ(s->game.count("RB split beyond repair from seat "), 1);
                EXPECT_STREQ(rnet_rb_refusal(s->driver), "desync_beyond_repair");
                EXPECT_EQ(s->game.lobby_requests, 1);
                EXPECT_EQ(rnet_rb_desyncs(s->driver), 1u);
            }
        }
    }
}

}  // namespace
