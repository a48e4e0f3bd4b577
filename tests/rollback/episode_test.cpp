// Rollback episodes: opening, following and the episode messages, between
// real drivers over loopback or against a peer the test plays, on the toy
// game with a clock the test moves.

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

TEST(RollbackEpisodes, ForcedMispredictionsCommitWithEqualPostsInBothShapes) {
    for (int32_t shape : {RB_REPLAY_INLINE, RB_REPLAY_INCREMENTAL}) {
        SCOPED_TRACE(shape == RB_REPLAY_INLINE ? "inline" : "incremental");
        EnvVars env({{"ZARN2_RB_FORCE_MISPREDICT", "50"}});
        ToyMatchOptions o;
        o.replay_shape = shape;
        ToyMatch m(o);
        ASSERT_TRUE(m.start());
        ASSERT_TRUE(m.run_until([&] { return m.lowest_tick() >= 300 && m.all_idle(); }, 20000));
        for (const auto& s : m.seats) {
            SCOPED_TRACE("seat " + std::to_string(s->seat_var));
            EXPECT_GE(s->game.count("rbe: forced late row slot="), 5);
            EXPECT_GE(s->game.count("RB committed epoch="), 5);
            EXPECT_EQ(s->game.count("POST FORK"), 0);
            EXPECT_EQ(s->game.count("RB abort"), 0);
            EXPECT_EQ(rnet_rb_desyncs(s->driver), 0u);
            EXPECT_GT(s->driver->replayed_ticks, 0u);
            EXPECT_EQ(s->game.resim_begins, s->game.resim_ends);
            // The incremental shape replays through the loop, never run_tick.
            EXPECT_EQ(s->game.run_ticks > 0, shape == RB_REPLAY_INLINE);
        }
        EXPECT_EQ(m.state_differences(290), "");
    }
}

TEST(RollbackEpisodes, TwoSeatsOpeningAtOnceEndInTheLowerSeatsEpisode) {
    ToyMatch m(ToyMatchOptions{});
    ASSERT_TRUE(m.start());
    ASSERT_TRUE(m.run_until([&] { return m.lowest_tick() >= 40; }, 5000));
    const uint32_t mismatch = m.lowest_tick() - 5;
    for (const auto& s : m.seats) {
        s->pacing.enter();
        EXPECT_EQ(rb_begin_episode(s->driver, mismatch, 1 - static_cast<int>(s->seat_var), 1, 0, 0, 0, 0), 1);
        s->pacing.leave();
    }
    EXPECT_EQ(m.seats[0]->driver->episode.epoch, 8u);
    EXPECT_EQ(m.seats[1]->driver->episode.epoch, 9u);
    ASSERT_TRUE(m.run_until([&] { return m.all_idle(); }, 5000));
    const rt::ToyGame& low = m.seats[0]->game;
    const rt::ToyGame& high = m.seats[1]->game;
    EXPECT_EQ(low.count("RB follow refused epoch=9 — busy in sealing (ours epoch=8); NACK at frontier="), 1);
    EXPECT_EQ(high.count("RB tip-hold ended"), 1);
    EXPECT_EQ(high.count("rbe: RESIM episode #2 follower slot=1 mismatch=" + std::to_string(mismatch)), 1);
    for (const rt::ToyGame* g : {&low, &high}) {
        EXPECT_EQ(g->count("RB committed epoch=8 "), 1);
        EXPECT_EQ(g->count("RB committed epoch=9 "), 0);
    }
}

TEST(RollbackEpisodes, ABeginReceivedAgainOnlyResendsItsNacks) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(80));
    s.sent();
    // Refused: its load snapshot left the ring of 64 long ago.
    s.sync(1, 9, 6, 5, 12, 0, RB_OP_BEGIN);
    s.pass();
    const auto first = s.sent_sync(RB_OP_NACK);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].sync_epoch, 9u);
    EXPECT_EQ(s.game.count("RB follow refused epoch=9 span=5..12 — no snapshot at load tick (ring oldest=16, our "
                           "sim=80)"),
              1);
    s.sync(1, 9, 6, 5, 12, 0, RB_OP_BEGIN);
    s.pass();
    const auto again = s.sent_sync(RB_OP_NACK);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].sync_arg, first[0].sync_arg);
    EXPECT_EQ(again[0].sync_load, first[0].sync_load);
    EXPECT_EQ(again[0].sync_target, first[0].sync_target);
    EXPECT_EQ(s.game.count("RB follow refused epoch=9"), 1);

    // A BEGIN that was followed: its second copy changes nothing.
    s.sync(1, 17, 75, 74, 78, 0, RB_OP_BEGIN);
    s.pass();
    ASSERT_EQ(s.driver->episode.epoch, 17u);
    const uint32_t stage = s.driver->stage;
    s.sync(1, 17, 75, 74, 78, 0, RB_OP_BEGIN);
    s.pass();
    EXPECT_TRUE(s.sent_sync(RB_OP_NACK).empty());
    EXPECT_EQ(s.driver->stage, stage);
    EXPECT_EQ(s.game.count("rbe: RESIM episode"), 1);
}

TEST(RollbackEpisodes, MessagesBeforeTheirBeginAreHeldThenTakenAndStaleOnesDropped) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(40));
    const uint32_t epoch = 17, load = 30, target = 38;  // seat 1's second episode
    uint32_t base[4];
    rt::toy_digests(s.game.snaps.at(load), base);
    const uint32_t post = s.game.after.at(target);
    s.post(1, epoch, target, post);
    s.baseline(1, epoch, load, base);
    s.seal(1, epoch, load, target, 1, 0, s.rows_of(1, load, target));
    s.pass();
    EXPECT_EQ(s.game.count("RB POST epoch=17 arrived before its BEGIN — held for it"), 1);
    EXPECT_EQ(s.game.count("RB BASELINE epoch=17 arrived before its BEGIN — held for it"), 1);
    EXPECT_EQ(s.driver->early_chunk_count, 1u);

    s.sync(1, epoch, 32, load, target, 1, RB_OP_BEGIN);
    s.pass();
    EXPECT_EQ(s.game.count("RB POST epoch=17 taken from the early buffer"), 1);
    EXPECT_EQ(s.game.count("RB BASELINE epoch=17 taken from the early buffer"), 1);
    EXPECT_EQ(s.game.count("RB SEAL_ROWS epoch=17: 1 chunk(s) taken from the early buffer"), 1);
    EXPECT_EQ(s.driver->early_post_mask | s.driver->early_baseline_mask | s.driver->early_chunk_count, 0u);
    // The held rows completed the seal and the held POST matches: it commits.
    for (int i = 0; i < 5 && s.driver->stage != RB_STAGE_TIPHOLD; ++i) s.pass();
    EXPECT_EQ(s.game.count("RB committed epoch=17 span=30..38"), 1);

    // An older epoch of seat 1, and the same one once released, are dropped.
    s.post(1, 9, target, post);
    s.baseline(1, 9, load, base);
    s.seal(1, 9, load, target, 1, 0, s.rows_of(1, load, target));
    s.pass();
    rb_release(s.driver);
    s.post(1, epoch, target, post);
    s.pass();
    EXPECT_EQ(s.driver->early_post_mask | s.driver->early_baseline_mask | s.driver->early_chunk_count, 0u);
    EXPECT_EQ(s.game.count("held for it"), 2);
}

TEST(RollbackEpisodes, AFollowerAtTheLoadTickWithoutItsSnapshotTakesOne) {
    EnvVars env({{"ZARN2_RB_SNAP_INTERVAL", "4"}});
    SoloSeat s;
    ASSERT_TRUE(s.play_to(9));
    ASSERT_FALSE(s.game.snaps.count(9));
    s.sync(1, 9, 9, 9, 10, 1, RB_OP_BEGIN);
    s.pass();
    EXPECT_EQ(s.game.count("RB follow at our live tip epoch=9 load=9 — the load snapshot is the live state; taken now"),
              1);
    EXPECT_TRUE(s.game.snaps.count(9));
    EXPECT_EQ(s.driver->follows_at_tip, 1u);
    EXPECT_EQ(s.driver->stage, RB_STAGE_SEALING);
}

TEST(RollbackEpisodes, AFollowerOwingACorrectionBeforeTheLoadNacksJustBeforeIt) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(40));
    s.driver->owed[20] = RbOwed{20, 1};
    s.sent();
    s.sync(1, 9, 32, 30, 38, 1, RB_OP_BEGIN);
    s.pass();
    EXPECT_EQ(s.game.count("RB follow refused epoch=9 span=30..38 — we owe a correction at tick=20 slot=1 before it; "
                           "NACK at frontier=19"),
              1);
    const auto nacks = s.sent_sync(RB_OP_NACK);
    ASSERT_EQ(nacks.size(), 1u);
    EXPECT_EQ(nacks[0].sync_target, 19u);
    EXPECT_EQ(s.game.count("follower"), 0);
}

// Seat 0 opens an episode from tick 50; seat 1 owes a correction at tick 40
// and refuses every episode that starts after it, while the seats busy in
// seat 0's episode refuse seat 1's own: each starves the other, and the
// snapshot rings move past both.  A refusal that names the earlier tick
// opens ours again at once from there, so that one replay carries both; a
// refusal for being busy leaves ours to its cooldown.
TEST(RollbackEpisodes, AnEpisodeRefusedForAnEarlierOwedCorrectionOpensAgainFromIt) {
    for (const uint8_t flags : {uint8_t{0}, RB_NACK_OWES_EARLIER}) {
        SCOPED_TRACE(flags);
        rt::SoloOptions o;
        o.slots = 3;
        SoloSeat s(o);
        ASSERT_TRUE(s.play_to(60));
        ASSERT_EQ(rt::open_episode(s, 50), 8u);
        s.sent();
        s.sync(1, 8, 50, 50, 39, 1, RB_OP_NACK, flags);
        for (int i = 0; i < 5; ++i) s.pass();
        EXPECT_EQ(s.game.count("RB abort epoch=8 load=50 target=59 class=0 — peer NACK"), 1);
        const auto begins = s.sent_sync(RB_OP_BEGIN);
        if (!flags) {
            EXPECT_TRUE(begins.empty());
            EXPECT_EQ(s.driver->cooldown_tick, 90u);
            continue;
        }
        EXPECT_EQ(s.game.count("RB episode widened: seat 1 owes a correction at tick=40, before our load=50 — opened "
                               "again from it"),
                  1);
        ASSERT_EQ(begins.size(), 1u);
        EXPECT_EQ(begins[0].sync_epoch, 16u);
        EXPECT_EQ(begins[0].sync_arg, 40u);
        EXPECT_EQ(begins[0].sync_load, 40u);
        // Both peers follow it: it commits, and nothing is owed any more.
        ASSERT_TRUE(rt::run_to_commit(s));
        EXPECT_EQ(s.game.count("RB committed epoch=16 span=40.."), 1);
        EXPECT_EQ(rb_owed_count(s.driver), 0u);
    }
}

TEST(RollbackEpisodes, APostForAnotherTargetWaitsForTheCommonOne) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(40));
    const uint32_t epoch = rt::open_episode(s, 35);
    ASSERT_NE(epoch, 0u);
    rt::answer_rows(s);
    s.pass();
    ASSERT_EQ(s.driver->stage, RB_STAGE_VERIFYING);
    const uint32_t target = s.driver->episode.target;
    s.post(1, epoch, target + 2, s.driver->post_digest);
    for (int i = 0; i < 3; ++i) s.pass();
    EXPECT_EQ(s.driver->stage, RB_STAGE_VERIFYING);
    s.post(1, epoch, target, s.driver->post_digest);
    s.pass();
    EXPECT_EQ(s.driver->stage, RB_STAGE_TIPHOLD);
}

TEST(RollbackEpisodes, ABeginAheadOfUsIsFollowedAtItsLoadTickOrRefusedAfterHalfTheTimeout) {
    SoloSeat s;
    ASSERT_TRUE(s.play_to(20));
    s.sync(1, 9, 26, 25, 29, 1, RB_OP_BEGIN);  // our rows reach 29 when we reach 25
    s.pass();
    EXPECT_EQ(s.game.count("RB follow deferred epoch=9 span=25..29 — our sim=20 has not reached the load tick; "
                           "following when it does"),
              1);
    ASSERT_TRUE(s.play_to(26));
    EXPECT_EQ(s.game.count("rbe: RESIM episode #1 follower slot=1 mismatch=26 load=25 target=29"), 1);
    EXPECT_EQ(s.driver->follows_waited, 1u);

    SoloSeat late;
    ASSERT_TRUE(late.play_to(20, 0));  // seat 1's rows stop: our tick stays
    late.sync(1, 9, 101, 100, 104, 1, RB_OP_BEGIN);
    late.pass();
    late.advance(1001);
    late.sent();
    late.pass();
    EXPECT_EQ(late.game.count("RB follow refused epoch=9 span=100..104 — our sim=20 did not reach the load tick "
                              "within 1001 ms; NACK at frontier=0"),
              1);
    EXPECT_EQ(late.sent_sync(RB_OP_NACK).size(), 1u);
    EXPECT_FALSE(late.driver->deferred.pending);
}

TEST(RollbackEpisodes, OurSealRowsGoOutAgainUntilEveryPeersPostIsIn) {
    // Two real seats: the follower's rows to the initiator are lost once.
    ToyMatch m(ToyMatchOptions{});
    ASSERT_TRUE(m.start());
    ASSERT_TRUE(m.run_until([&] { return m.lowest_tick() >= 40; }, 5000));
    rt::ToySeat& opener = *m.seats[0];
    rt::ToySeat& follower = *m.seats[1];
    opener.pacing.enter();
    ASSERT_EQ(rb_begin_episode(opener.driver, m.lowest_tick() - 5, 1, 1, 0, 0, 0, 0), 1);
    opener.pacing.leave();
    // Unknown to the opener, our history lacks the follower's newest rows:
    // the seal waits for its SEAL_ROWS.
    opener.driver->core->seal_mask[1] = 0;
    const uint64_t opened = m.now();
    follower.pass();  // follows and sends its rows
    ASSERT_EQ(follower.driver->stage != RB_STAGE_IDLE, true);
    rnet_pump(opener.session);
    RbRow rows[RNET_SEAL_ROWS_MAX];
    int dropped = 0;
    while (rnet_pop_rb_seal_rows(opener.session, nullptr, nullptr, nullptr, nullptr, nullptr, rows, nullptr)) ++dropped;
    ASSERT_GT(dropped, 0);
    ASSERT_TRUE(m.run_until([&] { return opener.game.count("RB committed epoch=8 ") == 1; }, 1500));
    EXPECT_LT(m.now() - opened, 200u);
    EXPECT_GE(follower.driver->seal_resends, 1u);
    EXPECT_EQ(opener.game.count("RB abort"), 0);
}

}  // namespace
