// Input rows: rings, the INPUT stream with its redundancy and
// acknowledgements, the receive window and the delay change.

#include <gtest/gtest.h>

#include <vector>

#include "netplay/rnet_session.h"
#include "oslayer/rnet_udp.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay/sim_env.h"
#include "tests/support/udp_relay.h"

namespace {
namespace rows_test {

// A running session with a manual clock whose link sends to a socket the
// test reads, without the link simulator.
struct Running : nt::RunningSeat {
    nt::SimEnv no_sim{nullptr, nullptr};
    Running(RnetSessionConfig config, uint32_t tick) : nt::RunningSeat(config, tick) {}
};

TEST(NetplayRows, RingKeepsOneRowPerTickModulo128) {
    RnetRow ring[RNET_RING_ROWS];
    rnet_rows_clear(ring);
    EXPECT_EQ(rnet_rows_highest(ring), 0u);
    RnetRow row = nt::sampled_row(0, 5);
    rnet_rows_put(ring, &row);
    row = nt::sampled_row(0, 300);
    row.valid = 0;
    rnet_rows_put(ring, &row);  // not held: not stored
    RnetRow out;
    EXPECT_EQ(rnet_rows_get(ring, 5, &out), 1);
    EXPECT_EQ(rnet_rows_get(ring, 300, &out), 0);
    row = nt::sampled_row(0, 133);  // 133 mod 128 = 5
    rnet_rows_put(ring, &row);
    EXPECT_EQ(rnet_rows_get(ring, 5, &out), 0);
    EXPECT_EQ(rnet_rows_get(ring, 133, &out), 1);
    EXPECT_EQ(rnet_rows_highest(ring), 133u);
}

TEST(NetplayRows, EveryInputCarriesTheRecentWindow) {
    Running r(nt::make_config(2, 0, 5, 3), 0);
    r.s->peer_ack_tick = 1000;  // the peer has everything: only the window goes
    for (uint32_t t = 0; t < 30; ++t) {
        rnet_note_tick(r.s, t);
        r.seat.now_ms += 16;
        if (t == 0) rnet_fill_neutral_rows(r.s);
        ASSERT_EQ(rnet_prime_rows(r.s, t), 1);
        auto sent = r.sent();
        ASSERT_EQ(sent.size(), 1u);
        const uint32_t newest = t + 5;
        const uint32_t oldest = newest >= 5 ? newest - 5 : 0;
        EXPECT_EQ(sent[0].rows[0].tick, oldest);
        EXPECT_EQ(sent[0].rows[sent[0].row_count - 1].tick, newest);
    }
    // The same newest tick is not sent again within 8 ms.
    r.seat.now_ms += 7;
    rnet_send_inputs(r.s);
    EXPECT_TRUE(r.sent().empty());
    r.seat.now_ms += 1;
    rnet_send_inputs(r.s);
    EXPECT_EQ(r.sent().size(), 1u);
    EXPECT_EQ(r.seat.samples, 30u);
    EXPECT_EQ(rnet_prime_rows(r.s, 5), 0);  // only at the session tick
}

TEST(NetplayRows, UnacknowledgedRowsGoOutAtMost64TicksBack) {
    Running r(nt::make_config(2, 0, 5, 3), 195);
    r.hold_local(100, 200);
    r.s->peer_ack_tick = 100;
    rnet_send_inputs(r.s);
    auto sent = r.sent();
    ASSERT_EQ(sent.size(), 4u);
    const int counts[] = {21, 21, 21, 1};
    uint32_t next = 137;
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].row_count, counts[i]);
        for (int k = 0; k < sent[i].row_count; ++k) EXPECT_EQ(sent[i].rows[k].tick, next++);
    }
    EXPECT_EQ(next, 201u);
    EXPECT_EQ(r.s->inputs_sent, 4u);
}

TEST(NetplayRows, ThreeSeatsResendWhatTheSlowestSeatLacks) {
    Running r(nt::make_config(3, 0, 5, 3), 50);
    r.hold_local(0, 55);
    // Slot 1 holds our rows up to 40, slot 2 has said nothing yet.
    RnetMessage from1 = r.input_from(1, {45});
    from1.ack_count = 3;
    from1.acks[0] = 40;
    from1.acks[1] = RNET_NO_TICK;
    from1.acks[2] = 30;
    rnet_dispatch(r.s, &from1, 1);
    EXPECT_EQ(r.s->slot_ack[1], 40u);
    rnet_send_inputs(r.s);
    auto sent = r.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].rows[0].tick, 0u);  // slot 2 has nothing: from the start
    EXPECT_EQ(sent[0].ack_count, 3);
    EXPECT_EQ(sent[0].acks[0], RNET_NO_TICK);  // our own
    EXPECT_EQ(sent[0].acks[2], RNET_NO_TICK);  // nothing from slot 2
    // Acknowledgements only ever rise; -1 does not undo one.
    from1.acks[0] = 35;
    rnet_dispatch(r.s, &from1, 1);
    from1.acks[0] = RNET_NO_TICK;
    rnet_dispatch(r.s, &from1, 1);
    EXPECT_EQ(r.s->slot_ack[1], 40u);
    // ...and count only with one per seat.
    from1.ack_count = 4;
    from1.acks[0] = 50;
    rnet_dispatch(r.s, &from1, 1);
    EXPECT_EQ(r.s->slot_ack[1], 40u);
    // The contiguous mark follows the rows held without a gap.
    r.s->state = RNET_STATE_GREETING;  // before running every row is considered
    RnetMessage rows2 = r.input_from(2, {0, 1, 3});
    rnet_dispatch(r.s, &rows2, 2);
    EXPECT_EQ(r.s->recv_mark[2], 1u);
    rows2 = r.input_from(2, {2});
    rnet_dispatch(r.s, &rows2, 2);
    EXPECT_EQ(r.s->recv_mark[2], 3u);
}

// A seat's first acknowledgement of "none" (-1) lies below every tick: a
// later real one replaces it, and resending follows it.  Two seats treat a
// carried -1 as "none" too, not as "everything".
TEST(NetplayRows, AFirstAcknowledgementOfNoneIsBelowEveryTick) {
    Running r(nt::make_config(3, 0, 5, 3), 195);
    r.hold_local(130, 200);
    RnetMessage from2 = r.input_from(2, {190});
    from2.ack_count = 3;
    from2.acks[0] = 1000;  // slot 2 holds everything of ours
    from2.acks[1] = from2.acks[2] = RNET_NO_TICK;
    rnet_dispatch(r.s, &from2, 2);
    RnetMessage from1 = r.input_from(1, {190});
    from1.ack_count = 3;
    from1.acks[0] = RNET_NO_TICK;
    from1.acks[1] = from1.acks[2] = RNET_NO_TICK;
    rnet_dispatch(r.s, &from1, 1);
    rnet_send_inputs(r.s);
    auto sent = r.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].rows[0].tick, 137u);  // slot 1 lacks everything: the last 64 ticks
    from1.acks[0] = 150;
    rnet_dispatch(r.s, &from1, 1);
    EXPECT_EQ(r.s->slot_ack[1], 150u);
    r.seat.now_ms += 8;
    rnet_send_inputs(r.s);
    sent = r.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].rows[0].tick, 151u);
    uint32_t last = 0;
    for (const RnetMessage& m : sent) last = m.rows[m.row_count - 1].tick;
    EXPECT_EQ(last, 200u);

    Running two(nt::make_config(2, 0, 5, 3), 195);
    two.hold_local(130, 200);
    two.s->peer_ack_tick = 150;
    RnetMessage none = two.input_from(1, {190}, RNET_NO_TICK);
    rnet_dispatch(two.s, &none, 1);
    EXPECT_EQ(two.s->peer_ack_tick, 150u);
    rnet_send_inputs(two.s);
    sent = two.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].rows[0].tick, 151u);
}

TEST(NetplayRows, ReceiveWindowAndFirstCopy) {
    Running r(nt::make_config(2, 0, 5, 3), 100);  // window 89 .. 116
    RnetRow held;
    RnetMessage old = r.input_from(1, {80});
    rnet_dispatch(r.s, &old, 1);
    EXPECT_EQ(rnet_get_row(r.s, 1, 80, &held), 1);  // newer than anything held
    RnetMessage older = r.input_from(1, {79});
    rnet_dispatch(r.s, &older, 1);
    EXPECT_EQ(rnet_get_row(r.s, 1, 79, &held), 0);
    RnetMessage too_new = r.input_from(1, {117, 116});
    rnet_dispatch(r.s, &too_new, 1);
    EXPECT_EQ(rnet_get_row(r.s, 1, 117, &held), 0);
    EXPECT_EQ(rnet_get_row(r.s, 1, 116, &held), 1);
    RnetMessage far_back = r.input_from(1, {20});
    r.s->slot_rows[1][80 % 128].valid = 0;
    r.s->slot_rows[1][116 % 128].valid = 0;
    rnet_dispatch(r.s, &far_back, 1);
    EXPECT_EQ(rnet_get_row(r.s, 1, 20, &held), 0);  // more than 64 behind

    RnetMessage first = r.input_from(1, {100});
    rnet_dispatch(r.s, &first, 1);
    RnetMessage second = first;
    second.rows[0].data[0] ^= 0xFF;
    rnet_dispatch(r.s, &second, 1);
    ASSERT_EQ(rnet_get_row(r.s, 1, 100, &held), 1);
    EXPECT_TRUE(nt::same_row(held, nt::sampled_row(1, 100)));

    // Rows claiming our own slot or a slot outside the match are not taken.
    RnetMessage own = r.input_from(0, {101});
    rnet_dispatch(r.s, &own, 0);
    RnetMessage outside = r.input_from(5, {101});
    rnet_dispatch(r.s, &outside, 5);
    EXPECT_EQ(rnet_get_row(r.s, 0, 101, &held), 0);

    uint32_t tip = 0;
    EXPECT_EQ(rnet_peer_tip(r.s, 1, &tip), 1);
    EXPECT_EQ(tip, 100u);
    EXPECT_EQ(rnet_peer_tip(r.s, 0, &tip), 0);
    r.seat.now_ms += 25;
    EXPECT_EQ(rnet_row_age_ms(r.s, 1, 100), 25);
    EXPECT_EQ(rnet_row_age_ms(r.s, 1, 228), -1);
    EXPECT_EQ(rnet_row_age_ms(r.s, 0, 100), -1);
    EXPECT_EQ(rnet_row_age_ms(r.s, 2, 100), -1);
    EXPECT_EQ(r.s->peer_ack_tick, 0u);
    RnetMessage acked = r.input_from(1, {101}, 90);
    rnet_dispatch(r.s, &acked, 1);
    EXPECT_EQ(r.s->peer_ack_tick, 90u);
}

TEST(NetplayRows, RemoteRowsOfSeatsOutsideTheMatchAreEmpty) {
    RnetSessionConfig config = nt::make_config(4, 1);
    config.slot_mask = 0b0111;
    Running r(config, 10);
    RnetRow row{};
    row.data[0] = 9;
    EXPECT_EQ(rnet_get_remote_row(r.s, 3, 42, &row), 1);
    EXPECT_EQ(row.tick, 42u);
    EXPECT_EQ(row.length, 0);
    EXPECT_EQ(row.valid, 1);
    EXPECT_EQ(rnet_get_remote_row(r.s, 1, 42, &row), 0);
    EXPECT_EQ(rnet_get_remote_row(r.s, 4, 42, &row), 0);
    EXPECT_EQ(rnet_get_remote_row(r.s, -1, 42, &row), 0);
    EXPECT_EQ(rnet_get_remote_row(r.s, 2, 42, &row), 0);
    EXPECT_EQ(rnet_get_remote_row(r.s, 2, 42, nullptr), 0);
}

TEST(NetplayRows, DelayChangesAtAnAgreedTick) {
    Running r(nt::make_config(2, 0, 5, 3), 100);
    EXPECT_EQ(rnet_request_delay(r.s, 5), 0);
    EXPECT_EQ(rnet_request_delay(r.s, 25), 1);
    EXPECT_EQ(r.s->delay_new, 20);
    EXPECT_EQ(r.s->delay_tick, 100u + 2 * 5 + 8);
    EXPECT_EQ(rnet_request_delay(r.s, 1), 1);
    EXPECT_EQ(r.s->delay_new, 2);
    rnet_note_tick(r.s, 105);
    EXPECT_EQ(rnet_request_delay(r.s, 2), 1);  // the same change keeps its tick
    EXPECT_EQ(r.s->delay_tick, 118u);
    rnet_note_tick(r.s, 117);
    EXPECT_EQ(rnet_input_delay(r.s), 5);
    rnet_note_tick(r.s, 118);
    EXPECT_EQ(rnet_input_delay(r.s), 2);
    EXPECT_EQ(r.s->config.input_delay, 2);
    EXPECT_FALSE(r.s->delay_pending);

    // A DELAY still ahead waits; one whose tick has passed applies at once.
    rnet_on_delay(r.s, 9, 200);
    EXPECT_TRUE(r.s->delay_pending);
    EXPECT_EQ(rnet_input_delay(r.s), 2);
    rnet_on_delay(r.s, 7, 50);
    EXPECT_FALSE(r.s->delay_pending);
    EXPECT_EQ(rnet_input_delay(r.s), 7);
    // No seat asks for a delay outside 2..20.
    rnet_on_delay(r.s, 200, 50);
    rnet_on_delay(r.s, 0, 50);
    EXPECT_EQ(rnet_input_delay(r.s), 7);

    r.s->state = RNET_STATE_GREETING;
    EXPECT_EQ(rnet_request_delay(r.s, 9), 0);
}

}  // namespace rows_test
}  // namespace
