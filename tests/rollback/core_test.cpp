// The rollback engine's core records: digest chains, the input history,
// row equivalence and the episode record with its seal matrix.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "netplay/rbe_core.h"

namespace {

// ---- Digest chains -------------------------------------------------------------

void agree(RbDigestChain& c, uint32_t from, uint32_t to) {
    // Both sides get the same digest for each tick from `from` through `to` inclusive, so all of
    // those ticks agree.
    for (uint32_t t = from; t <= to; ++t) {
        rbe_chain_put_local(&c, t, 0x1000 + t);
        rbe_chain_put_peer(&c, t, 0x1000 + t);
    }
}

TEST(RollbackChain, PeerDigestsAheadOfOursWaitForOurs) {
    RbDigestChain c{};
    // An empty chain confirms nothing, not even tick 0.
    EXPECT_FALSE(rbe_chain_confirmed_through(&c, 0));
    agree(c, 0, 3);
    // The watermark is the highest tick up to which both sides have agreed without a break.
    EXPECT_EQ(rbe_chain_watermark(&c), 3u);
    rbe_chain_put_peer(&c, 4, 0x1004);
    rbe_chain_put_peer(&c, 5, 0x1005);
    rbe_chain_put_local(&c, 5, 0x1005);
    // Tick 4 lacks our digest, so the agreement already on tick 5 cannot lift the watermark past
    // 3.
    EXPECT_EQ(rbe_chain_watermark(&c), 3u);
    rbe_chain_put_local(&c, 4, 0x1004);  // 4 agrees, and 5 was already in: both in one step
    EXPECT_EQ(rbe_chain_watermark(&c), 5u);
    EXPECT_TRUE(rbe_chain_confirmed_through(&c, 5));
    // Confirmation goes no further than the watermark.
    EXPECT_FALSE(rbe_chain_confirmed_through(&c, 6));
}

TEST(RollbackChain, ADisagreementStopsTheWatermarkUntilAReset) {
    RbDigestChain c{};
    agree(c, 0, 9);
    rbe_chain_put_local(&c, 10, 0xAAAA);
    rbe_chain_put_peer(&c, 10, 0xBBBB);
    // Agreeing ticks after the fork at 10 still leave the watermark at 9.
    agree(c, 11, 40);
    EXPECT_EQ(rbe_chain_watermark(&c), 9u);
    uint32_t tick = 0, local = 0, peer = 0;
    // The first fork reports its tick together with the local and peer digests.
    ASSERT_TRUE(rbe_chain_first_fork(&c, &tick, &local, &peer));
    EXPECT_EQ(tick, 10u);
    EXPECT_EQ(local, 0xAAAAu);
    EXPECT_EQ(peer, 0xBBBBu);
    EXPECT_FALSE(rbe_chain_skip_gap(&c));  // tick 10 is held: the skip never bridges it
    EXPECT_EQ(rbe_chain_watermark(&c), 9u);

    // A reset restarts the chain at tick 40. It drops the earlier entries and the fork with them,
    // so 39 is no longer held.
    rbe_chain_reset_at(&c, 40);
    EXPECT_EQ(rbe_chain_watermark(&c), 40u);
    EXPECT_FALSE(rbe_chain_local(&c, 39, nullptr));
    EXPECT_FALSE(rbe_chain_first_fork(&c, &tick, &local, &peer));
    // After clear the watermark reads 0, but tick 0 is not counted as confirmed.
    rbe_chain_clear(&c);
    EXPECT_EQ(rbe_chain_watermark(&c), 0u);
    EXPECT_FALSE(rbe_chain_confirmed_through(&c, 0));
}

TEST(RollbackChain, ARewindForgetsOurLaterDigestsAndBringsTheWatermarkBack) {
    RbDigestChain c{};
    for (uint32_t t = 0; t < 10; ++t) {
        rbe_chain_put_local(&c, t, t * 3);
        rbe_chain_put_peer(&c, t, t * 3);
    }
    ASSERT_EQ(rbe_chain_watermark(&c), 9u);
    // The rewind drops our digests above tick 6 but keeps the peer's, so ticks 7 to 9 wait again
    // for ours.
    rbe_chain_rewind(&c, 6);
    EXPECT_EQ(rbe_chain_watermark(&c), 6u);
    EXPECT_TRUE(rbe_chain_local(&c, 6, nullptr));
    EXPECT_FALSE(rbe_chain_local(&c, 7, nullptr));
    EXPECT_TRUE(rbe_chain_peer(&c, 7, nullptr));
    // Our new digest for tick 7 differs from the peer's kept digest (21), so the fork appears at
    // 7.
    rbe_chain_put_local(&c, 7, 99);  // the run again went elsewhere
    uint32_t tick = 0;
    EXPECT_TRUE(rbe_chain_first_fork(&c, &tick, nullptr, nullptr));
    EXPECT_EQ(tick, 7u);
    rbe_chain_rewind(&c, 8);  // a rewind never raises the watermark
    EXPECT_EQ(rbe_chain_watermark(&c), 6u);
}

TEST(RollbackChain, GapSkipBridgesOnlyTicksNeitherSideHolds) {
    struct Case {
        const char* name;
        bool local_next;   // our digest of tick 6 is in
        int differ_at;     // a tick of 8..12 whose digests differ (0: none)
        uint32_t expect;   // watermark after the skip
    };
    // Ticks 6 and 7 are held by neither side in the first two cases. The skip reaches 12 only when
    // every tick after the gap agrees; one differing tick, or our tick 6 already held, leaves the
    // watermark at 5.
    const Case cases[] = {
        {"both sides past the gap agree", false, 0, 12},
        {"a later tick differs", false, 10, 5},
        {"our next tick is in: the normal advance decides", true, 0, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RbDigestChain c{};
        agree(c, 0, 5);
        if (k.local_next) rbe_chain_put_local(&c, 6, 0x1006);
        for (uint32_t t = 8; t <= 12; ++t) {
            rbe_chain_put_local(&c, t, 0x1000 + t);
            rbe_chain_put_peer(&c, t, 0x1000 + t + (static_cast<int>(t) == k.differ_at ? 1 : 0));
        }
        rbe_chain_put_peer(&c, 20, 0x1020);  // one side only: not a candidate
        // The skip reports success exactly when it moved the watermark past 5.
        EXPECT_EQ(rbe_chain_skip_gap(&c), k.expect != 5);
        EXPECT_EQ(rbe_chain_watermark(&c), k.expect);
    }
}

// ---- Input history -------------------------------------------------------------

RbRow row_of(uint32_t tick, uint16_t buttons, bool predicted = false) {
    // Builds a present row. aux1 is fixed at 7 so the tests can see that it is carried into
    // predictions.
    RbRow r{};
    r.tick = tick;
    r.buttons = buttons;
    r.predicted = predicted ? 1 : 0;
    r.present = 1;
    r.aux1 = 7;
    return r;
}

TEST(RollbackHistory, PredictionHoldsTheLastRowOfTheLast127Ticks) {
    RbInputHistory h;
    rbe_history_init(&h, 2);
    EXPECT_EQ(h.neutral[1].buttons, 0xFFFF);  // until the driver sets it
    RbRow neutral = row_of(0, 0x0F00);
    rbe_history_set_neutral(&h, 1, &neutral);

    RbRow old = row_of(3, 0x0123);
    ASSERT_TRUE(rbe_history_put(&h, 1, &old));
    RbRow out{};
    // Tick 3 is 127 ticks before 130, still within reach, so its row is held.
    ASSERT_TRUE(rbe_history_predict(&h, 1, 130, &out));  // 127 ticks back: found
    EXPECT_EQ(out.buttons, 0x0123);
    EXPECT_EQ(out.aux1, 7);
    // The prediction keeps the held row's buttons and aux1 but takes the requested tick and is
    // marked predicted.
    EXPECT_EQ(out.tick, 130u);
    EXPECT_EQ(out.predicted, 1);
    EXPECT_EQ(out.present, 1);

    RbInputHistory h2;
    rbe_history_init(&h2, 2);
    rbe_history_set_neutral(&h2, 1, &neutral);
    RbRow first = row_of(0, 0x0123);
    rbe_history_put(&h2, 1, &first);
    // The only row is at tick 0, 130 ticks back and beyond reach, so the neutral row set for seat
    // 1 is used.
    ASSERT_TRUE(rbe_history_predict(&h2, 1, 130, &out));  // 130 ticks old: neutral
    EXPECT_EQ(out.buttons, 0x0F00);
    RbRow stored{};
    // The prediction is also stored in the history under tick 130, flagged as predicted, and
    // counted.
    ASSERT_TRUE(rbe_history_get(&h2, 1, 130, &stored));
    EXPECT_EQ(stored.predicted, 1);
    EXPECT_EQ(h2.predictions, 1u);
    // A prediction never looks below tick 0.
    ASSERT_TRUE(rbe_history_predict(&h2, 0, 0, &out));
    EXPECT_EQ(out.buttons, 0xFFFF);
}

TEST(RollbackHistory, RingSlotsAndRefusals) {
    RbInputHistory h;
    rbe_history_init(&h, 3);
    RbRow a = row_of(172, 1), b = row_of(300, 2);
    ASSERT_TRUE(rbe_history_put(&h, 2, &a));
    ASSERT_TRUE(rbe_history_put(&h, 2, &b));  // 300 mod 128 = 172 mod 128
    // The rows share a ring slot, so the later tick overwrites the earlier one and a lookup of 172
    // fails.
    EXPECT_FALSE(rbe_history_get(&h, 2, 172, nullptr));
    EXPECT_TRUE(rbe_history_get(&h, 2, 300, nullptr));

    RbRow absent = row_of(5, 1);
    absent.present = 0;
    // A row not marked present is refused, as are a seat index equal to the seat count and a null
    // row.
    EXPECT_FALSE(rbe_history_put(&h, 0, &absent));
    EXPECT_FALSE(rbe_history_put(&h, 3, &a));  // seat outside the seat count
    EXPECT_FALSE(rbe_history_put(&h, 0, nullptr));

    RbRow guess{};
    // Stores a prediction for seat 0 at tick 10 so that the confirm below has a prediction to
    // replace.
    rbe_history_predict(&h, 0, 10, &guess);
    RbRow truth = row_of(10, 0x0040, true);
    // The confirmed row arrives flagged as predicted, yet it is stored with the flag cleared and
    // the confirm counter goes up.
    ASSERT_TRUE(rbe_history_confirm(&h, 0, &truth));
    RbRow out{};
    ASSERT_TRUE(rbe_history_get(&h, 0, 10, &out));
    EXPECT_EQ(out.buttons, 0x0040);
    EXPECT_EQ(out.predicted, 0);
    EXPECT_EQ(h.confirms, 1u);

    RbSample s{};
    // The sample conversion keeps the tick, the buttons and the predicted flag.
    rbe_row_to_sample(&out, &s);
    EXPECT_EQ(s.tick, 10u);
    EXPECT_EQ(s.buttons, 0x0040);
    EXPECT_EQ(s.predicted, 0);
}

// ---- Row equivalence -------------------------------------------------------------

TEST(RollbackVerdict, Table) {
    // used is the row the simulation ran with, truth the row that arrived, late says whether the
    // truth came late, and verdict the expected code. The two middle sample fields are the axes
    // quoted in the case names.
    struct Case {
        const char* name;
        RbSample used, truth;
        bool late;
        int verdict;
    };
    const Case cases[] = {
        {"equal rows", {5, 0x10, 0, 0, 1}, {5, 0x10, 0, 0, 0}, true, 2},
        {"equal rows, not late", {5, 0x10, 0, 0, 0}, {5, 0x10, 0, 0, 0}, false, 2},
        {"other buttons", {5, 0x10, 0, 0, 1}, {5, 0x30, 0, 0, 0}, true, 0},
        {"other buttons, equal axes not late", {5, 0x10, 30, 30, 0}, {5, 0x30, 30, 30, 0}, false, 0},
        {"other buttons, close axes", {5, 0x10, 40, 0, 0}, {5, 0x11, 41, 0, 0}, true, 0},
        {"late predicted (40,0) vs (43,0)", {5, 0, 40, 0, 1}, {5, 0, 43, 0, 0}, true, 0},
        {"late used (40,0) vs (43,0)", {5, 0, 40, 0, 0}, {5, 0, 43, 0, 0}, true, 5},
        {"late used (40,0) vs (50,0): loose", {5, 0, 40, 0, 0}, {5, 0, 50, 0, 0}, true, 6},
        {"late across the large split", {5, 0, 50, 0, 0}, {5, 0, 60, 0, 0}, true, 0},
        {"late digital stick", {5, 0, 85, 0, 0}, {5, 0, 84, 0, 0}, true, 0},
        {"not late (0,0) vs (20,0)", {5, 0, 0, 0, 0}, {5, 0, 20, 0, 0}, false, 0},
        {"not late (30,30) vs (35,28)", {5, 0, 30, 30, 0}, {5, 0, 35, 28, 0}, false, 9},
        {"not late opposite x", {5, 0, 30, 0, 0}, {5, 0, -30, 0, 0}, false, 0},
    };
    // The default tolerances apply to every case.
    const RbTolerance tol = rbe_tolerance_defaults();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(rbe_row_verdict(&k.used, &k.truth, k.late, &tol, nullptr), k.verdict);
        // With no hooks, rbe_compare_rows must give the same verdict as rbe_row_verdict under the
        // default tolerances.
        EXPECT_EQ(rbe_compare_rows(nullptr, &k.used, &k.truth, k.late), k.verdict);
    }
}

// A hook that accepts every pair of samples.
bool say_yes(void*, const RbSample*, const RbSample*) { return true; }

TEST(RollbackVerdict, HooksDecideTheirOwnVerdicts) {
    RbEquivHooks hooks{};
    const RbTolerance tol = rbe_tolerance_defaults();
    const RbSample same{5, 0x10, 0, 0, 1};
    hooks.identical_predicted = say_yes;
    // Turning on identical_predicted changes the verdict for equal late predicted rows from the
    // table's 2 to 1.
    EXPECT_EQ(rbe_row_verdict(&same, &same, true, &tol, &hooks), 1);
    const RbSample used{5, 0, 40, 0, 1}, truth{5, 0, 43, 0, 0};
    hooks.predicted_close = say_yes;
    // predicted_close changes the verdict for the (40,0) against (43,0) case from 0 to 7.
    EXPECT_EQ(rbe_row_verdict(&used, &truth, true, &tol, &hooks), 7);
    hooks.veto = say_yes;
    // Once the veto accepts, the verdict is 0 even though the other hooks also accept.
    EXPECT_EQ(rbe_row_verdict(&used, &truth, true, &tol, &hooks), 0);
}

// ---- Episode record and seal matrix ----------------------------------------------

// A row source of the tests: the rows each (seat, tick) holds.
struct Rows {
    // Rows are keyed by (seat, tick); setting a pair again overwrites the earlier row.
    std::map<std::pair<int, uint32_t>, RbRow> rows;
    void set(int seat, uint32_t tick, uint16_t buttons, bool predicted = false) {
        rows[{seat, tick}] = row_of(tick, buttons, predicted);
    }
    void set_span(int seat, uint32_t from, uint32_t to, uint16_t buttons, bool predicted = false) {
        for (uint32_t t = from; t <= to; ++t) set(seat, t, buttons, predicted);
    }
};

// Row source hook for the core. It returns false when no row is held for the (seat, tick) pair,
// leaving the cell empty.
bool source(void* context, int seat, uint32_t tick, RbRow* out) {
    auto* rows = static_cast<Rows*>(context);
    auto it = rows->rows.find({seat, tick});
    if (it == rows->rows.end()) return false;
    *out = it->second;
    return true;
}
// Load and replay hooks that always succeed, so only sealing and watermark rules decide the
// outcomes.
int load_ok(void*, uint32_t) { return 1; }
int replay_ok(void*, uint32_t) { return 1; }

// Owns an episode core wired to a Rows source and frees it on destruction. It is not copyable in
// practice, since a copy would free the core twice.
struct Core {
    Rows rows;
    RbEpisodeCore* core = nullptr;
    explicit Core(uint32_t seats = 3, uint32_t seat = 0, uint32_t mask = 0) {
        // Capacity 0 takes the default of 64 and mask 0 stands for every seat, as the creation
        // test shows; runway 12 and window 16 are given explicitly.
        RbCoreSettings s{seat, 5, 0, seats, 12, 0, 16, mask};
        RbCoreHooks h{};
        h.context = &rows;
        h.snap_load = load_ok;
        h.replay = replay_ok;
        h.row_source = source;
        core = rbe_episode_create(&s, &h);
    }
    ~Core() { rbe_episode_free(core); }
    void begin(uint32_t epoch, uint32_t load, uint32_t target) {
        // Begins an episode whose load tick appears in both the second and third fields, with the
        // target given.
        RbEpisode e{epoch, load, load, target, 1, 1, 0, 0};
        rbe_begin(core, &e);
    }
};

TEST(RollbackSeal, CreationNormalisesAndRefuses) {
    struct Case {
        RbCoreSettings in;
        bool made;
        uint32_t capacity, seats, runway, extension, window, mask;
    };
    // Zero fields take defaults: capacity 64, extension 2, window 16, and a mask covering every
    // seat. Large fields are capped (capacity 100 to 64, seats 9 to 8, runway 40 to 32, window 33
    // to 32), and extension 9 becomes 8 while 0xFFFFFFFF becomes 0. Seat 3 of 3 is accepted as an
    // observer, and seat 4 is refused.
    const Case cases[] = {
        {{0, 5, 0, 0, 12, 0, 0, 0}, true, 64, 2, 12, 2, 16, 0x3},
        {{1, 5, 100, 9, 40, 0xFFFFFFFFu, 33, 0}, true, 64, 8, 32, 0, 32, 0xFF},
        {{0, 5, 10, 4, 0, 0, 20, 0x5}, true, 10, 4, 0, 0, 20, 0x5},
        {{2, 5, 0, 3, 12, 9, 0, 0}, true, 64, 3, 12, 8, 16, 0x7},
        {{3, 5, 0, 3, 12, 0, 0, 0}, true, 64, 3, 12, 2, 16, 0x7},  // an observer seat
        {{4, 5, 0, 3, 12, 0, 0, 0}, false, 0, 0, 0, 0, 0, 0},     // seat above seats
    };
    Rows rows;
    RbCoreHooks h{};
    h.context = &rows;
    h.snap_load = load_ok;
    h.replay = replay_ok;
    h.row_source = source;
    for (const Case& k : cases) {
        RbEpisodeCore* c = rbe_episode_create(&k.in, &h);
        ASSERT_EQ(c != nullptr, k.made);
        if (!c) continue;
        EXPECT_EQ(c->settings.row_capacity, k.capacity);
        EXPECT_EQ(c->settings.seats, k.seats);
        EXPECT_EQ(c->settings.tip_runway, k.runway);
        EXPECT_EQ(c->settings.extension, k.extension);
        EXPECT_EQ(c->settings.window, k.window);
        EXPECT_EQ(c->settings.seat_mask, k.mask);
        // A freshly created core has no episode: its seat is -1 and nothing is open.
        EXPECT_EQ(c->episode.seat, -1);
        EXPECT_FALSE(rbe_is_open(c));
        rbe_episode_free(c);
    }
    RbCoreHooks no_source = h;
    no_source.row_source = nullptr;
    // A core without a row source cannot be created.
    EXPECT_EQ(rbe_episode_create(&cases[0].in, &no_source), nullptr);
    // Without a core the window falls back to its default of 16.
    EXPECT_EQ(rbe_window(nullptr), 16u);
}

TEST(RollbackSeal, SpanOf64TicksSealsAnd65DoesNot) {
    Core c;
    c.begin(9, 100, 163);
    // Ticks 100 through 163 inclusive are 64 rows, exactly the capacity.
    rbe_seal_span(c.core, 100, 163);
    EXPECT_TRUE(rbe_is_open(c.core));
    EXPECT_EQ(rbe_seal_length(c.core), 64u);
    EXPECT_EQ(rbe_seal_base(c.core), 100u);
    // 100 to 164 would need 65 rows, so nothing is left sealed; a reversed span fails the same
    // way.
    rbe_seal_span(c.core, 100, 164);
    EXPECT_FALSE(rbe_is_open(c.core));
    rbe_seal_span(c.core, 100, 99);
    EXPECT_FALSE(rbe_is_open(c.core));
    // Without an episode (stage 0) nothing seals.
    rbe_clear(c.core);
    rbe_seal_span(c.core, 100, 110);
    EXPECT_FALSE(rbe_is_open(c.core));
}

TEST(RollbackSeal, CompletenessCountsOnlyTrueRowsOfTheOtherSeats) {
    Core c;  // seats 0..2, we are seat 0
    c.rows.set_span(1, 10, 14, 0x11);
    c.rows.set_span(2, 10, 14, 0x22);
    c.rows.set(2, 12, 0x23, true);  // a prediction of seat 2: not sealed from the source
    c.begin(9, 10, 14);
    rbe_seal_span(c.core, 10, 14);
    ASSERT_TRUE(rbe_is_open(c.core));
    EXPECT_FALSE(rbe_rows_complete(c.core));  // seat 2 lacks tick 12; seat 0 (ours) needs nothing
    EXPECT_EQ(c.core->seal_mask[0], 0u);
    // Bits count ticks from the base 10. Seat 1 holds all five ticks (0x1F), seat 2 lacks tick 12
    // because its row there is a prediction (0x1B), and our own seat is never awaited (0).
    EXPECT_EQ(c.core->seal_mask[1], 0x1Fu);
    EXPECT_EQ(c.core->seal_mask[2], 0x1Bu);

    RbRow chunk[1] = {row_of(0, 0x24)};
    EXPECT_FALSE(rbe_seal_chunk(c.core, 8, 10, 14, 2, 2, chunk, 1));   // another epoch
    EXPECT_FALSE(rbe_seal_chunk(c.core, 9, 11, 14, 2, 2, chunk, 1));   // another load
    EXPECT_FALSE(rbe_seal_chunk(c.core, 9, 10, 13, 2, 2, chunk, 1));   // an earlier target
    EXPECT_FALSE(rbe_seal_chunk(c.core, 9, 10, 14, 8, 2, chunk, 1));   // no such seat
    // The fifth argument is the offset from the load tick, so offset 2 fills seat 2's tick 12.
    ASSERT_TRUE(rbe_seal_chunk(c.core, 9, 10, 14, 2, 2, chunk, 1));
    EXPECT_TRUE(rbe_rows_complete(c.core));
    RbRow out{};
    EXPECT_EQ(rbe_sealed_row(c.core, 2, 12, &out), 1);
    EXPECT_EQ(out.buttons, 0x24);
    // The sealed row takes its tick from its cell, not the 0 the chunk row carried.
    EXPECT_EQ(out.tick, 12u);

    // A seat outside the seat mask is never awaited.
    Core masked(3, 0, 0x3);
    masked.rows.set_span(1, 10, 14, 0x11);
    masked.begin(9, 10, 14);
    rbe_seal_span(masked.core, 10, 14);
    EXPECT_TRUE(rbe_rows_complete(masked.core));
}

TEST(RollbackSeal, APredictedChunkRowMarksButNeverReplacesATrueRow) {
    Core c(2);
    c.rows.set(1, 20, 0x11);
    c.begin(9, 20, 22);
    rbe_seal_span(c.core, 20, 22);
    RbRow chunk[3] = {row_of(0, 0x55, true), row_of(0, 0x66, true), row_of(0, 0x77)};
    // The chunk covers ticks 20 to 22 of seat 1, two predicted rows followed by a true one.
    ASSERT_TRUE(rbe_seal_chunk(c.core, 9, 20, 22, 1, 0, chunk, 3));
    RbRow out{};
    rbe_sealed_row(c.core, 1, 20, &out);
    EXPECT_EQ(out.buttons, 0x11);  // the true row stays
    rbe_sealed_row(c.core, 1, 21, &out);
    EXPECT_EQ(out.buttons, 0x66);  // an empty cell takes the prediction
    EXPECT_EQ(out.predicted, 1);
    // All three ticks now count as held, including the predicted one at 21.
    EXPECT_EQ(c.core->seal_mask[1], 0x7u);
    EXPECT_TRUE(rbe_rows_complete(c.core));

    RbRow copied[8];
    uint32_t n = 0;
    // Copying from offset 1 yields the two rows at ticks 21 and 22. Offset 3 lies past the
    // three-row span, so it yields none but still succeeds.
    ASSERT_TRUE(rbe_copy_rows(c.core, 1, 1, 8, copied, &n));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(copied[1].buttons, 0x77);
    ASSERT_TRUE(rbe_copy_rows(c.core, 1, 3, 8, copied, &n));
    EXPECT_EQ(n, 0u);
}

TEST(RollbackSeal, ALaterChunkTargetGrowsTheSpanWithinTheCapacity) {
    Core c(2);
    c.rows.set_span(1, 100, 200, 0x11);
    c.begin(9, 100, 110);
    rbe_seal_span(c.core, 100, 110);
    rbe_set_stage(c.core, RBE_STAGE_VERIFYING);
    RbRow chunk[2] = {row_of(0, 0x21), row_of(0, 0x22)};
    // A chunk at offset 19 with target 120 fills ticks 119 and 120. It stretches the span to 120 -
    // 100 + 1 = 21 rows and sends the stage back from verifying to replaying.
    ASSERT_TRUE(rbe_seal_chunk(c.core, 9, 100, 120, 1, 19, chunk, 2));
    EXPECT_EQ(rbe_seal_length(c.core), 21u);
    EXPECT_EQ(c.core->episode.target, 120u);
    EXPECT_EQ(c.core->stage, static_cast<uint32_t>(RBE_STAGE_REPLAYING));
    RbRow out{};
    rbe_sealed_row(c.core, 1, 115, &out);
    // Ticks 111 to 118, added by the growth, are read from the row source.
    EXPECT_EQ(out.buttons, 0x11);  // grown rows come from the source
    rbe_sealed_row(c.core, 1, 120, &out);
    EXPECT_EQ(out.buttons, 0x22);

    // A target beyond the capacity refuses the whole chunk.
    RbRow far[1] = {row_of(0, 0x99)};
    // Target 164 would need 65 rows, so the whole chunk is refused and neither the length nor the
    // existing rows change.
    EXPECT_FALSE(rbe_seal_chunk(c.core, 9, 100, 164, 1, 0, far, 1));
    EXPECT_EQ(rbe_seal_length(c.core), 21u);
    rbe_sealed_row(c.core, 1, 100, &out);
    EXPECT_EQ(out.buttons, 0x11);

    // Extension: later ticks within the capacity, stage 4 back to 3.
    rbe_set_stage(c.core, RBE_STAGE_VERIFYING);
    // Extension is allowed up to tick 163, the last tick within 64 rows of the load at 100.
    EXPECT_TRUE(rbe_can_extend(c.core, 115));
    EXPECT_TRUE(rbe_can_extend(c.core, 163));
    EXPECT_FALSE(rbe_can_extend(c.core, 164));
    // Extending to 130 makes 31 rows and returns the stage to replaying.
    ASSERT_TRUE(rbe_extend(c.core, 130));
    EXPECT_EQ(rbe_seal_length(c.core), 31u);
    EXPECT_EQ(c.core->stage, static_cast<uint32_t>(RBE_STAGE_REPLAYING));
    EXPECT_FALSE(rbe_extend(c.core, 164));
    rbe_set_stage(c.core, RBE_STAGE_CLOSED);
    // A closed episode can no longer be extended.
    EXPECT_FALSE(rbe_can_extend(c.core, 131));
    EXPECT_FALSE(rbe_extend(c.core, 131));
}

TEST(RollbackSeal, TheWatermarkMovesOnlyThroughItsOperationsCommitAndClose) {
    Core c(2);
    c.rows.set_span(1, 50, 60, 0x11);
    // Raises the watermark to 40 before any episode begins.
    rbe_raise_watermark(c.core, 40);
    c.begin(9, 50, 60);
    rbe_seal_span(c.core, 50, 60);
    RbRow chunk[1] = {row_of(0, 1)};
    // Together with the extension below, the chunk grows the target to 63.
    rbe_seal_chunk(c.core, 9, 50, 62, 1, 0, chunk, 1);
    rbe_extend(c.core, 63);
    EXPECT_EQ(rbe_watermark(c.core), 40u);  // sealing and growth leave it
    rbe_set_stage(c.core, RBE_STAGE_REPLAYING);
    EXPECT_FALSE(rbe_commit(c.core));       // only from verifying
    EXPECT_EQ(rbe_watermark(c.core), 40u);
    rbe_mark_fork(c.core);
    // After rbe_mark_fork the commit is accepted and moves the watermark to the target, 63.
    EXPECT_TRUE(rbe_commit(c.core));
    EXPECT_EQ(rbe_watermark(c.core), 63u);
    EXPECT_EQ(c.core->stage, static_cast<uint32_t>(RBE_STAGE_COMMITTED));
    rbe_clear(c.core);
    EXPECT_EQ(rbe_watermark(c.core), 63u);  // kept across episodes
    EXPECT_EQ(c.core->episode.seat, -1);
    // Lowering takes effect, while a raise to a smaller value is ignored: raising never lowers the
    // watermark.
    rbe_lower_watermark(c.core, 45);
    EXPECT_EQ(rbe_watermark(c.core), 45u);
    rbe_raise_watermark(c.core, 44);
    EXPECT_EQ(rbe_watermark(c.core), 45u);
    c.begin(10, 70, 75);
    rbe_seal_span(c.core, 70, 75);
    // Closing an episode also lifts the watermark to its target, 75.
    rbe_close(c.core);
    EXPECT_EQ(rbe_watermark(c.core), 75u);
}

TEST(RollbackSeal, ShortSpanAndTargets) {
    EXPECT_TRUE(rbe_short_span(10, 12, 0, 16));    // no watermark: under 3 ticks
    EXPECT_FALSE(rbe_short_span(10, 13, 0, 16));
    EXPECT_TRUE(rbe_short_span(10, 26, 8, 16));    // at or after the watermark, within the window
    EXPECT_FALSE(rbe_short_span(10, 27, 8, 16));
    // A span that starts below the watermark is never short, and neither is a reversed span.
    EXPECT_FALSE(rbe_short_span(7, 9, 8, 16));
    EXPECT_FALSE(rbe_short_span(10, 9, 0, 16));

    Core c(2);
    rbe_raise_watermark(c.core, 5);
    RbEpisode initiator{9, 10, 10, 20, 1, 1, 0, 0};
    // With the watermark at 5, load 10 and target 20 lie within the window of 16, so the initiator
    // marks its episode short and starts sealing.
    rbe_begin(c.core, &initiator);
    EXPECT_EQ(c.core->episode.short_span, 1);
    EXPECT_EQ(c.core->stage, static_cast<uint32_t>(RBE_STAGE_SEALING));
    RbEpisode follower{9, 10, 10, 40, 1, 0, 1, 0};
    rbe_begin(c.core, &follower);  // a follower takes the flag of the BEGIN
    EXPECT_EQ(c.core->episode.short_span, 0);

    EXPECT_EQ(rbe_target_for(c.core, 30, 25), 32u);
    // The largest tick value stays at the maximum rather than wrapping around.
    EXPECT_EQ(rbe_target_for(c.core, 0xFFFFFFFFu, 0), 0xFFFFFFFFu);
    // The runway is the 12 set in the fixture.
    EXPECT_EQ(rbe_runway(c.core), 12u);
}

}  // namespace
