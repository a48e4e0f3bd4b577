// The rollback driver's session services: episode messages through send and
// pop, full inboxes, the peer filter, MODSET and PEER_REPORT, and the
// statistics record.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "netplay/rnet_services.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay/sim_env.h"

namespace {
namespace services_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A running seat of a `slots`-seat match at slot `slot`, its session tick 0 and make_config's
// delay 5 and redundancy 3; the SimEnv built from two nulls runs it without the link simulator, as
// in the rows tests.
struct Running : nt::RunningSeat {
    nt::SimEnv no_sim{nullptr, nullptr};
    Running(uint8_t slots, uint8_t slot) : nt::RunningSeat(nt::make_config(slots, slot), 0) {}
};

// A decoded RB_SYNC with only its epoch set; the tests use the epoch as a sequence number to see
// which entries an inbox kept and in what order.
RnetMessage sync_from(uint8_t sender, uint32_t epoch) {
    RnetMessage m = nt::message_of(RNET_RB_SYNC, sender);
    m.sync_epoch = epoch;
    return m;
}

// Counts overlapping matches too, since each search resumes one past the last hit: "aaa" holds
// "aa" twice.
size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Sends with `send` on one running seat and hands every datagram its peer
// socket got to another seat's dispatch, as slot `from`.
void deliver(Running& from_seat, Running& to_seat) {
    // Each datagram is decoded with the session magic and dispatched under the sender field it
    // carries, so the receiver's rnet_last_sender names the sending seat's slot; a failed decode
    // ends the loop through the assertion.
    for (const auto& d : from_seat.peer.take(3)) {
        RnetMessage m;
        ASSERT_EQ(rnet_decode(d.data(), static_cast<int>(d.size()), RNET_MAGIC, &m), 0);
        rnet_dispatch(to_seat.s, &m, m.sender);
    }
}

// One message of every episode kind goes out before any is popped: each kind has its own inbox, so
// popping in another order than sending still finds each one.
TEST(NetplayServices, EpisodeMessagesArriveWhole) {
    Running sender(2, 1), receiver(2, 0);
    ASSERT_EQ(rnet_send_rb_sync(sender.s, 7, 8, 9, 10, 1, 2, 3), 0);
    const uint32_t digests[4] = {0xA1, 0xB2, 0xC3, 0xD4};
    ASSERT_EQ(rnet_send_rb_baseline(sender.s, 11, 12, digests), 0);
    ASSERT_EQ(rnet_send_rb_post(sender.s, 13, 14, 15, 16, 9), 0);
    ASSERT_EQ(rnet_send_chain_digest(sender.s, 17, 18), 0);
    ASSERT_EQ(rnet_send_rb_mark(sender.s, 19), 0);
    ASSERT_EQ(rnet_send_modset(sender.s, "mods=none"), 0);
    ASSERT_EQ(rnet_send_peer_report(sender.s, 4, "same build"), 0);
    deliver(sender, receiver);

    uint32_t a = 0, b = 0, c = 0, d = 0;
    uint8_t seat = 0, op = 0, flags = 0;
    ASSERT_EQ(rnet_pop_rb_sync(receiver.s, &a, &b, &c, &d, &seat, &op, &flags), 1);
    EXPECT_EQ(std::vector<uint32_t>({a, b, c, d, seat, op, flags}), std::vector<uint32_t>({7, 8, 9, 10, 1, 2, 3}));
    EXPECT_EQ(rnet_last_sender(receiver.s), 1);
    uint32_t got[4] = {};
    ASSERT_EQ(rnet_pop_rb_baseline(receiver.s, &a, &b, got), 1);
    EXPECT_EQ(a, 11u);
    EXPECT_EQ(got[3], 0xD4u);
    uint8_t flag = 0;
    ASSERT_EQ(rnet_pop_rb_post(receiver.s, &a, &b, &c, &d, &flag), 1);
    // The post flag was sent as 9 and pops as 1: it travels as a yes or no, not as the number
    // given.
    EXPECT_EQ(std::vector<uint32_t>({a, b, c, d, flag}), std::vector<uint32_t>({13, 14, 15, 16, 1}));
    ASSERT_EQ(rnet_pop_chain_digest(receiver.s, &a, &b), 1);
    EXPECT_EQ(a, 17u);
    EXPECT_EQ(b, 18u);
    ASSERT_EQ(rnet_pop_rb_mark(receiver.s, &a), 1);
    EXPECT_EQ(a, 19u);
    char text[64];
    ASSERT_EQ(rnet_pop_modset(receiver.s, text, sizeof text), 1);
    EXPECT_STREQ(text, "mods=none");
    ASSERT_EQ(rnet_pop_peer_report(receiver.s, &flag, text, sizeof text), 1);
    EXPECT_EQ(flag, 4);
    EXPECT_STREQ(text, "same build");
    // Every inbox is empty again.
    EXPECT_EQ(rnet_pop_rb_sync(receiver.s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(rnet_pop_rb_mark(receiver.s, nullptr), 0);
    EXPECT_EQ(rnet_pop_modset(receiver.s, text, sizeof text), 0);
}

// 26 rows are offered but one datagram carries at most 24, so the last two are left out rather
// than spilling into a second datagram.
TEST(NetplaySealRows, RowsKeepTheirByteOrderThroughSendAndPop) {
    Running sender(2, 1), receiver(2, 0);
    std::vector<RbRow> rows;
    for (uint32_t i = 0; i < 26; ++i)
        rows.push_back(RbRow{0, static_cast<uint16_t>(0x0A00 + i), static_cast<int8_t>(-1 - int(i)),
                             static_cast<int8_t>(i), static_cast<uint8_t>(i & 1), 1, static_cast<uint8_t>(0x30 + i),
                             static_cast<uint8_t>(0x60 + i), static_cast<uint8_t>(0x90 + i)});
    ASSERT_EQ(rnet_send_rb_seal_rows(sender.s, 3, 100, 140, 1, 120, rows.data(), 26), 0);
    const auto datagrams = sender.peer.take(3);
    ASSERT_EQ(datagrams.size(), 1u);
    // On the wire: buttons, axis x, axis y, aux 0, predicted, present, aux 1, aux 2.
    const std::vector<uint8_t> first_row(datagrams[0].begin() + 30, datagrams[0].begin() + 39);
    EXPECT_EQ(first_row, std::vector<uint8_t>({0x00, 0x0A, 0xFF, 0x00, 0x30, 0x00, 0x01, 0x60, 0x90}));
    RnetMessage m;
    ASSERT_EQ(rnet_decode(datagrams[0].data(), static_cast<int>(datagrams[0].size()), RNET_MAGIC, &m), 0);
    EXPECT_EQ(m.seal_count, 24);  // cut to 24
    rnet_dispatch(receiver.s, &m, m.sender);

    uint32_t epoch = 0, load = 0, target = 0, first = 0;
    uint8_t seat = 0;
    int count = 0;
    RbRow popped[24] = {};
    ASSERT_EQ(rnet_pop_rb_seal_rows(receiver.s, &epoch, &load, &target, &seat, &first, popped, &count), 1);
    EXPECT_EQ(std::vector<uint32_t>({epoch, load, target, seat, first}), std::vector<uint32_t>({3, 100, 140, 1, 120}));
    ASSERT_EQ(count, 24);
    auto fields = [](const RbRow& r) {
        return std::vector<int>{int(r.tick), r.buttons, r.axis_x,  r.axis_y, r.predicted,
                                r.present,   r.aux0,    r.aux1,    r.aux2};
    };
    for (int i = 0; i < count; ++i) {
        RbRow expected = rows[i];
        // Rows come back numbered from the first tick given to the send (120), not from the tick
        // field each row held (0): row i is tick 120 + i.
        expected.tick = 120 + i;
        EXPECT_EQ(fields(popped[i]), fields(expected)) << "row " << i;
    }
    EXPECT_EQ(rnet_last_sender(receiver.s), 1);
}

// Every episode sender gives -1 and puts nothing on the wire while the session is only HEARD; once
// it runs all give 0, while a modset with no text is still refused.
TEST(NetplayServices, EverySenderRefusesBeforeTheSessionRuns) {
    Running seat(2, 0);
    seat.s->state = RNET_STATE_HEARD;
    const uint32_t digests[4] = {};
    const RbRow row{};
    const std::vector<std::pair<const char*, std::function<int()>>> senders = {
        {"sync", [&] { return rnet_send_rb_sync(seat.s, 1, 2, 3, 4, 0, 0, 0); }},
        {"seal rows", [&] { return rnet_send_rb_seal_rows(seat.s, 1, 2, 3, 0, 0, &row, 1); }},
        {"baseline", [&] { return rnet_send_rb_baseline(seat.s, 1, 2, digests); }},
        {"post", [&] { return rnet_send_rb_post(seat.s, 1, 2, 3, 4, 1); }},
        {"chain", [&] { return rnet_send_chain_digest(seat.s, 1, 2); }},
        {"mark", [&] { return rnet_send_rb_mark(seat.s, 1); }},
        {"modset", [&] { return rnet_send_modset(seat.s, "x"); }},
        {"report", [&] { return rnet_send_peer_report(seat.s, 0, "x"); }},
    };
    for (const auto& [name, send] : senders) EXPECT_EQ(send(), -1) << name;
    EXPECT_TRUE(seat.peer.take(3).empty());
    seat.s->state = RNET_STATE_RUNNING;
    for (const auto& [name, send] : senders) EXPECT_EQ(send(), 0) << name;
    EXPECT_EQ(rnet_send_modset(seat.s, nullptr), -1);
}

TEST(NetplayServices, AFullSyncInboxDropsAndReportsTheFirstAndEvery64thDrop) {
    Running seat(2, 0);
    // These 32 fill the inbox exactly and no log is captured yet; only the 128 pushed after them
    // overflow.
    for (uint32_t i = 0; i < 32; ++i) {
        RnetMessage m = sync_from(1, i);
        rnet_dispatch(seat.s, &m, 1);
    }
    CaptureStderr();
    // Every one of these 128 is dropped, and a line is logged at the first drop and at each 64th
    // after it, so three lines in all.
    for (uint32_t i = 0; i < 128; ++i) {
        RnetMessage m = sync_from(1, 100 + i);
        rnet_dispatch(seat.s, &m, 1);
    }
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(count_of(log, "recomp_net: RB_SYNC dropped"), 3u) << log;  // drops 1, 64 and 128
    EXPECT_NE(log.find("recomp_net: RB_SYNC dropped -- episode-control queue full (32 entries, 1 dropped this "
                       "session); the host is not draining rb_* messages between pumps\n"),
              std::string::npos);
    EXPECT_NE(log.find("(32 entries, 64 dropped"), std::string::npos);
    EXPECT_NE(log.find("(32 entries, 128 dropped"), std::string::npos);
    EXPECT_EQ(seat.s->dropped_messages, 128u);
    // The 32 kept are the first 32, in order.
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t epoch = 0;
        ASSERT_EQ(rnet_pop_rb_sync(seat.s, &epoch, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(epoch, i);
    }
}

// Every seat of a hub match hears each peer's chain requests about all of
// that peer's peers: the RB_SYNC inbox holds 32 per pair of other seats.
TEST(NetplayServices, TheSyncInboxHoldsThirtyTwoPerPairOfOtherSeats) {
    for (const uint8_t slots : {3, 4}) {
        SCOPED_TRACE(slots);
        Running seat(slots, 0);
        // The room grows with the square of the other seats: 32 × 2 × 2 = 128 entries for 3 slots,
        // 32 × 3 × 3 = 288 for 4; the senders cycle over slots 1 to slots - 1.
        const uint32_t room = 32u * (slots - 1u) * (slots - 1u);
        CaptureStderr();
        for (uint32_t i = 0; i < room; ++i) {
            RnetMessage m = sync_from(static_cast<uint8_t>(1 + i % (slots - 1u)), i);
            rnet_dispatch(seat.s, &m, m.sender);
        }
        // Filling the inbox to its room logs nothing and counts no drop; only the entry beyond it
        // does.
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_EQ(seat.s->dropped_messages, 0u);
        CaptureStderr();
        RnetMessage extra = sync_from(1, 999);
        rnet_dispatch(seat.s, &extra, 1);
        EXPECT_NE(GetCapturedStderr().find("RB_SYNC dropped -- episode-control queue full (" + std::to_string(room) +
                                           " entries, 1 dropped this session)"),
                  std::string::npos);
        for (uint32_t i = 0; i < room; ++i) {
            uint32_t epoch = 0;
            ASSERT_EQ(rnet_pop_rb_sync(seat.s, &epoch, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
            EXPECT_EQ(epoch, i);
        }
        EXPECT_EQ(rnet_pop_rb_sync(seat.s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    }
}

TEST(NetplayServices, TheChainInboxDropsItsOldestQuietlyAndMarksDropSilently) {
    Running seat(2, 0);
    CaptureStderr();
    // The chain inbox holds 256, so the 257th push evicts the oldest (tick 0) without a log or a
    // counted drop; the first pop then gives tick 1 and leaves 255.
    for (uint32_t i = 0; i < 257; ++i) {
        RnetMessage m = nt::message_of(RNET_RB_CHAIN, 1);
        m.chain_tick = i;
        rnet_dispatch(seat.s, &m, 1);
    }
    // 33 marks leave 32 queued, again without a log line or a counted drop.
    for (uint32_t i = 0; i < 33; ++i) {
        RnetMessage m = nt::message_of(RNET_RB_MARK, 1);
        m.mark_tick = i;
        rnet_dispatch(seat.s, &m, 1);
    }
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(seat.s->dropped_messages, 0u);
    uint32_t tick = 0;
    ASSERT_EQ(rnet_pop_chain_digest(seat.s, &tick, nullptr), 1);
    EXPECT_EQ(tick, 1u);
    EXPECT_EQ(seat.s->inbox_chain.count, 255u);
    EXPECT_EQ(seat.s->inbox_mark.count, 32u);
}

TEST(NetplayServices, ThePeerFilterAndTheSendersChecks) {
    Running seat(4, 0);
    // With the filter on slot 2 in a 4-seat match, sync, baseline and post are kept only from slot
    // 2, seal rows and chain from any other seat in the match, and a peer report even from slot 3;
    // our own slot and slots outside the match (8, 9) are never queued.
    rnet_set_peer_filter(seat.s, 2);
    const struct {
        uint16_t kind;
        uint8_t sender;
        bool kept;
    } cases[] = {
        {RNET_RB_SYNC, 1, false},     {RNET_RB_SYNC, 2, true},      {RNET_RB_SEAL_ROWS, 1, true},
        {RNET_RB_BASELINE, 1, false}, {RNET_RB_BASELINE, 2, true},  {RNET_RB_POST, 3, false},
        {RNET_RB_POST, 2, true},      {RNET_RB_CHAIN, 1, true},     {RNET_RB_SEAL_ROWS, 0, false},  // our own
        {RNET_RB_CHAIN, 9, false},    {RNET_PEER_REPORT, 8, false}, {RNET_PEER_REPORT, 3, true},
    };
    // Reports have no queue but one unread bit per slot, so their share of the count is the number
    // of bits set.
    auto queued = [&] {
        return seat.s->inbox_sync.count + seat.s->inbox_seal.count + seat.s->inbox_baseline.count +
               seat.s->inbox_post.count + seat.s->inbox_chain.count +
               static_cast<uint32_t>(__builtin_popcount(seat.s->report_unread_mask));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " from " << int(c.sender));
        const uint32_t before = queued();
        RnetMessage m = nt::message_of(c.kind, c.sender);
        rnet_dispatch(seat.s, &m, c.sender);
        EXPECT_EQ(queued(), before + (c.kept ? 1 : 0));
    }
    // -1 lifts the filter: the sync from slot 1 now joins the one kept from slot 2, making two.
    rnet_set_peer_filter(seat.s, -1);
    RnetMessage m = sync_from(1, 0);
    rnet_dispatch(seat.s, &m, 1);
    EXPECT_EQ(seat.s->inbox_sync.count, 2u);
}

TEST(NetplayServices, ReportsComeLowestSlotFirstAndModsetWaitsForRoom) {
    Running seat(4, 0);
    // Reports arrive from slot 3 first, yet the pops below give slot 1 first: order follows the
    // slot, not the arrival.
    for (uint8_t slot : {3, 1}) {
        RnetMessage m = nt::message_of(RNET_PEER_REPORT, slot);
        m.text_flag = slot;
        std::snprintf(m.report_text, sizeof m.report_text, "report of %d", slot);
        rnet_dispatch(seat.s, &m, slot);
    }
    uint8_t flag = 0;
    char text[8];
    ASSERT_EQ(rnet_pop_peer_report(seat.s, &flag, text, sizeof text), 1);
    EXPECT_EQ(flag, 1);
    // An 8-byte buffer takes 7 characters and the terminator; the rest of the text is lost, and
    // the report still counts as popped.
    EXPECT_STREQ(text, "report ");  // cut to the buffer
    EXPECT_EQ(rnet_last_sender(seat.s), 1);
    // A report pops with no text buffer at all, handing only its flag and sender.
    ASSERT_EQ(rnet_pop_peer_report(seat.s, &flag, nullptr, 0), 1);
    EXPECT_EQ(flag, 3);
    EXPECT_EQ(rnet_last_sender(seat.s), 3);
    EXPECT_EQ(rnet_pop_peer_report(seat.s, &flag, text, sizeof text), 0);

    RnetMessage m = nt::message_of(RNET_MODSET, 1);
    std::snprintf(m.modset_text, sizeof m.modset_text, "%s", "twenty characters!!!");
    rnet_dispatch(seat.s, &m, 1);
    char small[10], room[21];
    // The 20-character modset needs 21 bytes with its terminator: a smaller buffer or none returns
    // 0 and leaves it queued for a later call with room.
    EXPECT_EQ(rnet_pop_modset(seat.s, small, sizeof small), 0);
    EXPECT_EQ(rnet_pop_modset(seat.s, nullptr, 64), 0);
    ASSERT_EQ(rnet_pop_modset(seat.s, room, sizeof room), 1);
    EXPECT_STREQ(room, "twenty characters!!!");
    EXPECT_EQ(rnet_pop_modset(seat.s, room, sizeof room), 0);
}

TEST(NetplayStats, ALanSessionsRecord) {
    nt::SimEnv no_sim(nullptr, nullptr);
    nt::MatchOptions options;
    options.seats = 3;
    options.hub = true;
    nt::Match match(options);
    RnetSessionStats stats;
    // A null session yields a record with an empty link text rather than failing.
    rnet_session_stats(nullptr, &stats);
    EXPECT_EQ(stats.link_text[0], 0);
    rnet_session_stats(match.seats[1]->session, &stats);
    EXPECT_STREQ(stats.link_text, "lan");
    // Before start the seat's record already names its lan link but does not count as running.
    EXPECT_EQ(stats.running, 0u);
    ASSERT_TRUE(match.start());
    match.run(0, 20, 2, 100, nullptr);
    rnet_session_stats(match.seats[1]->session, &stats);
    EXPECT_STREQ(stats.link_text, "lan");
    EXPECT_EQ(stats.running, 1u);
    EXPECT_EQ(stats.local_slot, 1);
    EXPECT_EQ(stats.slots, 3);
    EXPECT_EQ(stats.ice_state, 0);
    // Silence is -1 for the local slot and for slots 3 to 7 beyond the 3-seat match; slots 0 and 2
    // were heard within the last second.
    EXPECT_EQ(stats.slot_silence_ms[1], -1);  // the local slot
    for (int slot = 3; slot < 8; ++slot) EXPECT_EQ(stats.slot_silence_ms[slot], -1) << slot;
    for (int slot : {0, 2}) {
        EXPECT_GE(stats.slot_silence_ms[slot], 0) << slot;
        EXPECT_LT(stats.slot_silence_ms[slot], 1000) << slot;
    }
    EXPECT_GT(stats.datagrams_taken, 0u);
    EXPECT_GT(stats.inputs_sent, 0u);
    // Ticks 0 to 19 ran, so every peer's rows reach at least tick 19; tip_lead is that tip minus
    // the session tick, taken as signed so it may be negative.
    EXPECT_GE(stats.remote_tip, 19u);
    EXPECT_EQ(stats.tip_lead, static_cast<int32_t>(stats.remote_tip - stats.session_tick));
    EXPECT_EQ(stats.transfer_active, 0u);
}

TEST(NetplayStats, TransferFieldsFollowARunningBlob) {
    Running host(4, 0);
    std::vector<uint8_t> bytes(5000, 0x33);
    ASSERT_EQ(rnet_blob_send(host.s, 2, 0, bytes.data(), 5000), 0);
    const uint32_t id = host.s->blob_out.id;
    auto ack = [&](uint8_t slot, uint32_t count) {
        RnetMessage m = nt::message_of(RNET_BLOB_ACK, slot);
        m.blob_id = id;
        m.blob_acked = count;
        rnet_dispatch(host.s, &m, slot);
    };
    // Acknowledgements count bytes in whole chunks of 1120 here: slot 1 has all 5000, slot 2 two
    // chunks (2240), slot 3 three (3360).
    ack(1, 5000);
    ack(2, 2240);
    ack(3, 3360);
    RnetSessionStats stats;
    rnet_session_stats(host.s, &stats);
    EXPECT_EQ(stats.transfer_active, 1u);
    EXPECT_EQ(stats.transfer_outgoing, 1u);
    EXPECT_EQ(stats.transfer_kind, 2);
    EXPECT_EQ(stats.transfer_size, 5000u);
    // Progress is the lowest count any target acknowledged (2240 of slot 2), target_mask holds
    // slots 1 to 3 (0x0E) and done_mask only slot 1 (0x02), the one that holds every byte.
    EXPECT_EQ(stats.transfer_progress, 2240u);
    EXPECT_EQ(stats.target_mask, 0x0Eu);
    EXPECT_EQ(stats.done_mask, 0x02u);
    EXPECT_EQ(stats.incoming_mask, 0u);

    Running guest(2, 1);
    RnetMessage begin = nt::message_of(RNET_BLOB_BEGIN, 0);
    begin.blob_kind = 2;
    begin.blob_id = 3;
    begin.blob_size = 5000;
    rnet_dispatch(guest.s, &begin, 0);
    RnetMessage chunk = nt::message_of(RNET_BLOB_CHUNK, 0);
    chunk.blob_id = 3;
    // One full chunk after BEGIN counts 1120 bytes of the 5000, and the incoming mask holds bit 0,
    // the host that sends.
    chunk.chunk_length = RNET_CHUNK_MAX;
    rnet_dispatch(guest.s, &chunk, 0);
    rnet_session_stats(guest.s, &stats);
    EXPECT_EQ(stats.transfer_active, 1u);
    EXPECT_EQ(stats.transfer_outgoing, 0u);
    EXPECT_EQ(stats.transfer_size, 5000u);
    EXPECT_EQ(stats.transfer_progress, 1120u);
    EXPECT_EQ(stats.incoming_mask, 1u);
    EXPECT_EQ(stats.target_mask, 0u);
}

}  // namespace services_test
}  // namespace
