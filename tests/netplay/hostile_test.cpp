// Hostile traffic, built with AddressSanitizer: a read past a datagram
// fails the test.  Damaged, forged and replayed datagrams are refused
// without a word; no held row changes and the rows still flow.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay/sim_env.h"
#include "tests/support/udp_relay.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t M = RNET_MAGIC;
constexpr uint32_t G = RNET_GAME_ID;

Bytes sized(const uint8_t* b, int n) { return n > 0 ? Bytes(b, b + n) : Bytes{}; }

// One valid datagram of every kind, with fields from `random`.
std::vector<Bytes> every_kind(std::mt19937& random) {
    std::vector<Bytes> out;
    uint8_t b[1200];
    auto r32 = [&] { return static_cast<uint32_t>(random()); };
    auto r8 = [&] { return static_cast<uint8_t>(random()); };
    RnetRow rows[21];
    const int count = 1 + random() % 21;
    for (int i = 0; i < count; ++i) {
        rows[i] = RnetRow{};
        rows[i].tick = r32();
        rows[i].length = static_cast<uint16_t>(random() % 33);
        for (int k = 0; k < rows[i].length; ++k) rows[i].data[k] = r8();
    }
    uint32_t acks[8] = {r32(), r32(), r32(), r32(), r32(), r32(), r32(), r32()};
    uint8_t chunk[1120];
    for (uint8_t& c : chunk) c = r8();
    RnetSealRow seal[24];
    for (RnetSealRow& s : seal) s = RnetSealRow{static_cast<uint16_t>(r32()), r8(), r8(), r8(), r8(), r8(), r8(), r8()};
    const uint32_t digest[4] = {r32(), r32(), r32(), r32()};
    std::string text(random() % 1100, 'x');
    out.push_back(sized(b, rnet_encode_hello(b, 1200, M, G, r8(), r8(), r8())));
    out.push_back(sized(b, rnet_encode_ready(b, 1200, M, G, r8())));
    out.push_back(sized(b, rnet_encode_start(b, 1200, M, G, r32())));
    out.push_back(sized(b, rnet_encode_input(b, 1200, M, G, r8(), 0, r32(), rows, count)));
    out.push_back(sized(b, rnet_encode_input_acks(b, 1200, M, G, r8(), 0, r32(), rows, count, 3 + random() % 6, acks)));
    out.push_back(sized(b, rnet_encode_delay(b, 1200, M, G, r8(), r32())));
    out.push_back(sized(b, rnet_encode_bye(b, 1200, M, G, r8())));
    out.push_back(sized(b, rnet_encode_blob_begin(b, 1200, M, G, r8(), r8(), r8(), r32(), r32(), r32())));
    out.push_back(sized(b, rnet_encode_blob_chunk(b, 1200, M, G, r8(), r32(), r32(), chunk, 1 + random() % 1120)));
    out.push_back(sized(b, rnet_encode_blob_ack(b, 1200, M, G, r8(), r32(), r32())));
    out.push_back(sized(b, rnet_encode_blob_offer(b, 1200, M, G, r8(), r8(), r8(), r8(), r32(), r32())));
    out.push_back(sized(b, rnet_encode_blob_answer(b, 1200, M, G, r8(), r8(), r8(), 1, r32(), r32())));
    out.push_back(sized(b, rnet_encode_blob_complete(b, 1200, M, G, r8(), r8(), r8(), r32(), r32())));
    out.push_back(sized(b, rnet_encode_rb_sync(b, 1200, M, G, r8(), r32(), r32(), r32(), r32(), r8(), r8(), r8())));
    out.push_back(sized(b, rnet_encode_rb_seal_rows(b, 1200, M, G, r8(), r8(), r32(), r32(), r32(), r32(), seal, random() % 25)));
    out.push_back(sized(b, rnet_encode_rb_baseline(b, 1200, M, G, r8(), r32(), r32(), digest)));
    out.push_back(sized(b, rnet_encode_rb_post(b, 1200, M, G, r8(), r32(), r32(), r32(), r32(), 1)));
    out.push_back(sized(b, rnet_encode_rb_chain(b, 1200, M, G, r8(), r32(), r32())));
    out.push_back(sized(b, rnet_encode_rb_mark(b, 1200, M, G, r8(), r32())));
    out.push_back(sized(b, rnet_encode_modset(b, 1200, M, G, r8(), text.c_str())));
    out.push_back(sized(b, rnet_encode_peer_report(b, 1200, M, G, r8(), r8(), text.c_str())));
    return out;
}

// Decodes from a heap block of exactly the datagram's size, so any read
// beyond its end is caught.
int decode_exact(const Bytes& d, RnetMessage* m) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[d.empty() ? 1 : d.size()]);
    if (!d.empty()) std::memcpy(exact.get(), d.data(), d.size());
    return rnet_decode(exact.get(), static_cast<int>(d.size()), M, m);
}

// The datagrams a match's seats send, for the sessions' part.
std::vector<Bytes> match_traffic(std::mt19937& random, uint8_t slots) {
    std::vector<Bytes> out;
    uint8_t b[1200];
    for (uint8_t slot = 0; slot < slots; ++slot) {
        out.push_back(sized(b, rnet_encode_hello(b, 1200, M, G, slot, slots, 5)));
        out.push_back(sized(b, rnet_encode_ready(b, 1200, M, G, slot)));
        RnetRow rows[21];
        const uint32_t first = 90 + random() % 20;
        for (int i = 0; i < 21; ++i) rows[i] = nt::expected_row(slot, first + i, 5);
        uint32_t acks[8] = {100, 100, 100, 100};
        out.push_back(sized(b, slots == 2 ? rnet_encode_input(b, 1200, M, G, slot, 0, 100, rows, 1 + random() % 21)
                                          : rnet_encode_input_acks(b, 1200, M, G, slot, 0, 100, rows,
                                                                   1 + random() % 21, slots, acks)));
    }
    out.push_back(sized(b, rnet_encode_start(b, 1200, M, G, 0)));
    out.push_back(sized(b, rnet_encode_bye(b, 1200, M, G, 1)));
    return out;
}

struct Snapshot {
    std::vector<uint8_t> rows;
    int32_t state;
    uint32_t tick;
    uint8_t delay;
    int32_t bye_seen, delay_pending, blob_busy;
    explicit Snapshot(const RnetSession* s)
        : rows(reinterpret_cast<const uint8_t*>(s->slot_rows),
               reinterpret_cast<const uint8_t*>(s->slot_rows) + sizeof s->slot_rows),
          state(s->state), tick(s->session_tick), delay(s->input_delay), bye_seen(s->bye_seen),
          delay_pending(s->delay_pending), blob_busy(s->blob_busy) {}
    bool operator==(const Snapshot& o) const {
        return rows == o.rows && state == o.state && tick == o.tick && delay == o.delay && bye_seen == o.bye_seen &&
               delay_pending == o.delay_pending && blob_busy == o.blob_busy;
    }
};

TEST(NetplayHostile, DecoderRefusesDamageWithoutReadingPastIt) {
    std::mt19937 random(20240601);
    RnetMessage m;
    int accepted = 0;
    for (int made = 0; made < 100000;) {
        for (const Bytes& valid : every_kind(random)) {
            ASSERT_FALSE(valid.empty());
            ASSERT_EQ(decode_exact(valid, &m), 0);
            const Bytes bad = zt::make_hostile(random, valid, zt::pick_hostile_form(random, false), 4);
            ++made;
            if (decode_exact(bad, &m) != 0) continue;
            ++accepted;
            ASSERT_LE(m.row_count, RNET_INPUT_ROWS_MAX);
            for (int i = 0; i < m.row_count; ++i) ASSERT_LE(m.rows[i].length, RNET_ROW_BYTES_MAX);
            ASSERT_LE(m.ack_count, RNET_ACKS_MAX);
            ASSERT_LE(m.seal_count, RNET_SEAL_ROWS_MAX);
            ASSERT_LE(m.chunk_length, RNET_CHUNK_MAX);
            ASSERT_LE(m.text_length, RNET_MODSET_TEXT_MAX);
        }
    }
    // The forms a receiver must drop by its own checks (magic, game id,
    // epoch, sender) still decode; the rest never do.
    EXPECT_GT(accepted, 0);
}

TEST(NetplayHostile, RunningSessionsKeepTheirRowsUnderForgedTraffic) {
    nt::SimEnv no_sim(nullptr, nullptr);
    std::mt19937 random(99);
    for (uint8_t slots : {2, 3}) {
        nt::Seat host, guest;
        ASSERT_EQ(host.create(nt::make_config(slots, 0), true), 0);
        ASSERT_EQ(guest.create(nt::make_config(slots, 1), true), 0);
        for (nt::Seat* seat : {&host, &guest}) {
            RnetSession* s = seat->session;
            s->state = RNET_STATE_RUNNING;
            s->start_sent = seat == &host;
            s->session_tick = 100;
            for (int other = 0; other < slots; ++other) {
                if (other == seat->slot) continue;
                for (uint32_t t = 60; t <= 105; ++t) {
                    RnetRow row = nt::expected_row(other, t, 5);
                    rnet_receive_row(s, other, &row);
                }
            }
        }
        const Snapshot host_before(host.session), guest_before(guest.session);
        RnetMessage m;
        for (int i = 0; i < 50000; ++i) {
            const std::vector<Bytes> traffic = match_traffic(random, slots);
            const Bytes& valid = traffic[random() % traffic.size()];
            const Bytes bad = zt::make_hostile(random, valid, zt::pick_hostile_form(random, false), slots);
            if (decode_exact(bad, &m) != 0 || m.game_id != G) continue;
            int sender = m.kind == RNET_START ? 0 : m.kind == RNET_DELAY ? -1 : m.sender;
            rnet_dispatch(host.session, &m, sender);
            rnet_dispatch(guest.session, &m, sender);
        }
        // Forged copies can only bring a seat's own rows early (a resealed cut
        // of an INPUT keeps whole rows); every row held is still the one
        // its seat sent, and nothing else moved.
        for (nt::Seat* seat : {&host, &guest}) {
            const RnetSession* s = seat->session;
            for (int other = 0; other < slots; ++other) {
                if (other == seat->slot) continue;
                for (uint32_t t = 60; t <= 105; ++t) EXPECT_EQ(rnet_get_row(s, other, t, nullptr), 1);
                for (const RnetRow& row : s->slot_rows[other]) {
                    if (row.valid) {
                        EXPECT_TRUE(nt::same_row(row, nt::expected_row(other, row.tick, 5))) << row.tick;
                    }
                }
            }
            Snapshot after(s);
            const Snapshot& before = seat == &host ? host_before : guest_before;
            after.rows = before.rows;
            EXPECT_TRUE(after == before) << int(slots) << " seat " << seat->slot << ": state " << after.state << " tick "
                                         << after.tick << " delay " << int(after.delay) << " bye " << after.bye_seen;
        }
    }
}

// Two and three seats through a relay that injects two hostile datagrams
// for every one it carries, replays old ones and sends junk from a stranger.
TEST(NetplayHostile, RowsFlowThroughAHostileRelayAndReplaysChangeNothing) {
    nt::SimEnv no_sim(nullptr, nullptr);
    for (int seats : {2, 3}) {
        SCOPED_TRACE(seats);
        nt::MatchOptions options;
        options.seats = seats;
        options.hub = seats > 2;
        options.through_relay = true;
        options.faults.seed = 31 + seats;
        options.faults.loss = 0.05;
        options.faults.delay_min_ms = 2;
        options.faults.delay_max_ms = 12;
        options.faults.duplicate = 0.05;
        options.faults.inject = 2.0;
        options.faults.replay = 0.1;
        options.faults.stranger = true;
        nt::Match match(options);
        ASSERT_TRUE(match.start(30000));
        std::string problem;
        const uint32_t ticks = 250;
        EXPECT_EQ(match.run(0, ticks, 16, 10, &problem), 0) << problem;
        EXPECT_EQ(match.wrong_held_rows(&problem), 0) << problem;
        const zt::RelayCounts counts = match.relay->counts();
        EXPECT_GT(counts.injected, 1000u);
        EXPECT_GT(counts.replayed, 50u);

        // Settle (every row sent is held, however slow the machine), then
        // replay everything the relay ever carried.
        const uint32_t newest = ticks - 1 + options.delay;
        auto all_held = [&] {
            for (const auto& seat : match.seats)
                for (int other = 0; other < seats; ++other)
                    for (uint32_t t = newest - 20; other != seat->slot && t <= newest; ++t)
                        if (rnet_get_row(seat->session, other, t, nullptr) != 1) return false;
            return true;
        };
        EXPECT_TRUE(match.wait_until(all_held, nt::Match::kRowWaitMs));
        match.pump_for(200);
        std::vector<Snapshot> before;
        for (const auto& seat : match.seats) before.emplace_back(seat->session);
        match.relay->replay_history();
        EXPECT_TRUE(match.wait_until([&] { return match.relay->counts().replayed > counts.replayed + 1000; },
                                     nt::Match::kRowWaitMs));
        match.pump_for(400);
        for (size_t i = 0; i < match.seats.size(); ++i)
            EXPECT_TRUE(Snapshot(match.seats[i]->session) == before[i]) << "seat " << i;
        EXPECT_GT(match.relay->counts().replayed, counts.replayed + 1000);
        for (const auto& seat : match.seats) EXPECT_FALSE(seat->session->bye_seen);
    }
}

// Forged blob and episode datagrams: small plausible blobs from every
// sender (seats and strangers), chunks on and off the grid, and the
// episode kinds with their counts and texts, whole or damaged.  Nothing is
// read or written out of bounds, no inbox overflows its room, and nothing
// is handed out as a blob unless its bytes match its announced checksum.
TEST(NetplayHostile, BlobsAndEpisodeMessagesSurviveForgedTraffic) {
    nt::SimEnv no_sim(nullptr, nullptr);
    std::mt19937 random(4404);
    nt::Seat host, guest;
    ASSERT_EQ(host.create(nt::make_config(3, 0), true), 0);
    ASSERT_EQ(guest.create(nt::make_config(3, 1), true), 0);
    for (nt::Seat* seat : {&host, &guest}) seat->session->state = RNET_STATE_RUNNING;
    uint8_t b[1200], chunk[1120];
    std::vector<Bytes> episode;  // kinds 20 to 27 with random fields
    for (int i = 0; i < 64; ++i) {
        const std::vector<Bytes> kinds = every_kind(random);
        episode.insert(episode.end(), kinds.begin() + 13, kinds.begin() + 21);
    }
    RnetMessage m;
    for (int i = 0; i < 60000; ++i) {
        const uint8_t sender = static_cast<uint8_t>(random() % 10);
        const uint32_t id = 1 + random() % 4;
        const uint32_t size = 1 + random() % 4000;
        const uint32_t offset = random() % 2 ? 1120 * (random() % 4) : random() % 5000;
        for (uint8_t& c : chunk) c = static_cast<uint8_t>(random());
        Bytes d;
        switch (random() % 4) {
        case 0:
            d = sized(b, rnet_encode_blob_begin(b, 1200, M, G, sender, static_cast<uint8_t>(random() % 7), 0, id,
                                                size, static_cast<uint32_t>(random())));
            break;
        case 1:
            d = sized(b, rnet_encode_blob_chunk(b, 1200, M, G, sender, id, offset, chunk, 1 + random() % 1120));
            break;
        case 2:
            d = sized(b, rnet_encode_blob_ack(b, 1200, M, G, sender, id, static_cast<uint32_t>(random() % 5000)));
            break;
        default:
            d = episode[random() % episode.size()];
            d[10] = sender;
            zt::reseal(d);
        }
        if (random() % 4 == 0) d = zt::make_hostile(random, d, zt::pick_hostile_form(random, false), 3);
        if (decode_exact(d, &m) != 0 || m.game_id != G) continue;
        if (rnet_kind_has_epoch(m.kind) && m.epoch != 0) continue;
        rnet_dispatch(host.session, &m, m.sender);
        rnet_dispatch(guest.session, &m, m.sender);
        if (i % 1000 == 0) {
            rnet_blob_pump(host.session);
            rnet_blob_pump(guest.session);
        }
    }
    for (nt::Seat* seat : {&host, &guest}) {
        RnetSession* s = seat->session;
        for (const RnetBlobIn& in : s->blob_in) {
            if (!in.active) continue;
            EXPECT_LE(in.contiguous, in.size);
            if (in.complete) {
                EXPECT_EQ(rnet_fnv1a32(in.buffer, static_cast<int>(in.size)), in.checksum);
            }
        }
        const uint8_t* held = nullptr;
        uint32_t size = 0;
        uint8_t kind = 0;
        while (rnet_blob_poll(s, &kind, nullptr, &held, &size) == 1) {
            EXPECT_EQ(kind == 5, s->is_host != 0);
            rnet_blob_release(s);
        }
        RbRow rows[24];
        int count = 0;
        while (rnet_pop_rb_seal_rows(s, nullptr, nullptr, nullptr, nullptr, nullptr, rows, &count) == 1) {
            EXPECT_LE(count, 24);
            EXPECT_LT(rnet_last_sender(s), 8);
        }
        char text[1100];
        rnet_pop_modset(s, text, sizeof text);
        uint8_t flag = 0;
        while (rnet_pop_peer_report(s, &flag, text, sizeof text) == 1) EXPECT_LT(std::strlen(text), 96u);
        EXPECT_LE(s->inbox_chain.count, 256u);
        RnetSessionStats stats;
        rnet_session_stats(s, &stats);
        rnet_blob_cancel(s, -1);
        EXPECT_EQ(s->blob_busy, 0);
    }
}

// A blob through a relay that loses, delays, duplicates, replays and forges
// datagrams (forged chunks included) arrives byte-exact.
TEST(NetplayHostile, ABlobCrossesAHostileRelayWhole) {
    nt::SimEnv no_sim(nullptr, nullptr);
    nt::MatchOptions options;
    options.through_relay = true;
    options.faults.seed = 4405;
    options.faults.loss = 0.05;
    options.faults.delay_min_ms = 1;
    options.faults.delay_max_ms = 6;
    options.faults.duplicate = 0.05;
    options.faults.inject = 1.0;
    options.faults.replay = 0.05;
    options.faults.stranger = true;
    nt::Match match(options);
    ASSERT_TRUE(match.start(30000));
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(200000);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    testing::internal::CaptureStderr();
    std::string problem;
    // Well under a second on an idle machine; a loaded one has taken 20 s.
    const bool carried = nt::carry_blob(match.sessions(), bytes, 120000, [&] {
        match.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, &problem);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(carried) << problem;
    EXPECT_GT(match.relay->counts().injected, 100u);
}

// A stranger who can reach the host's port, but never saw the match's
// traffic, speaks for seat 1 while the match runs: greetings, input rows,
// chain digests, a goodbye, a delay change and a start, some with a
// guessed token, a thousand times a second.  The seat does not stall, the
// stranger receives nothing, and no seat takes any of it.  Two seats on
// the lan transport (the host fixed its peer at the join) and three
// through a hub (seat 1 moves only for its token).
TEST(NetplayHostile, AStrangerCannotTakeOverASeatOfARunningMatch) {
    nt::SimEnv no_sim(nullptr, nullptr);
    for (int seats : {2, 3}) {
        SCOPED_TRACE(seats);
        nt::MatchOptions options;
        options.seats = seats;
        options.hub = seats > 2;
        nt::Match match(options);
        ASSERT_TRUE(match.start(10000));
        RnetSession* host = match.seats[0]->session;
        const sockaddr_in host_address = zt::loopback(nt::bound_port(host));
        const sockaddr_in seat1_address = host->link.hub_host ? host->link.hub_slots[1].address : host->link.peer;

        uint8_t b[1200];
        std::vector<Bytes> claims;
        claims.push_back(sized(b, rnet_encode_hello(b, 1200, M, G, 1, static_cast<uint8_t>(seats), 5)));
        claims.push_back(sized(b, rnet_encode_ready(b, 1200, M, G, 1)));
        RnetRow rows[3];
        for (int i = 0; i < 3; ++i) rows[i] = nt::sampled_row(9, 40 + i);  // rows seat 1 never sent
        claims.push_back(sized(b, rnet_encode_input(b, 1200, M, G, 1, 0, 40, rows, 3)));
        int n = rnet_encode_rb_chain(b, 1200, M, G, 1, 40, 0xBAD);
        claims.push_back(sized(b, rnet_add_epoch(b, n, 1200, 0)));
        claims.push_back(sized(b, rnet_encode_bye(b, 1200, M, G, 1)));
        claims.push_back(sized(b, rnet_encode_delay(b, 1200, M, G, 9, 60)));
        claims.push_back(sized(b, rnet_encode_start(b, 1200, M, G, 0)));
        std::mt19937_64 guess(5);
        for (int i = 0; i < 4; ++i) {  // the same with a guessed token
            Bytes d = claims[i];
            d.resize(d.size() + RNET_SEAT_TOKEN_BYTES);
            ASSERT_GT(rnet_add_seat_token(d.data(), static_cast<int>(d.size()) - 8, static_cast<int>(d.size()),
                                          guess()),
                      0);
            claims.push_back(d);
        }

        nt::LoopbackSocket stranger;
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> sent{0};
        std::thread forger([&] {
            for (size_t i = 0; !stop; ++i) {
                stranger.send(claims[i % claims.size()], host_address);
                ++sent;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::string problem;
        int missing = match.run(0, 150, 16, 10, &problem);
        // A busy machine runs the forger less often than each millisecond:
        // the match goes on until it has sent its 500 claims.
        for (uint32_t t = 150; missing == 0 && sent < 500 && t < 15000; t += 50)
            missing = match.run(t, 50, 16, 10, &problem);
        stop = true;
        forger.join();
        EXPECT_EQ(missing, 0) << problem;
        EXPECT_EQ(match.wrong_held_rows(&problem), 0) << problem;
        EXPECT_GT(sent.load(), 500u);
        EXPECT_TRUE(stranger.take(50).empty());
        const sockaddr_in now_at = host->link.hub_host ? host->link.hub_slots[1].address : host->link.peer;
        EXPECT_TRUE(rnet_address_equal(now_at, seat1_address));
        if (host->link.hub_host) {
            EXPECT_GE(host->link.hub_refused_claims, sent.load() * 9 / 11 / 2);
        }
        for (const auto& seat : match.seats) {
            const RnetSession* s = seat->session;
            EXPECT_FALSE(s->bye_seen) << "seat " << seat->slot;
            EXPECT_EQ(s->input_delay, options.delay) << "seat " << seat->slot;
            EXPECT_FALSE(s->delay_pending) << "seat " << seat->slot;
            EXPECT_EQ(s->inbox_chain.count, 0u) << "seat " << seat->slot;
        }
    }
}

// Seat 1 of a hub match moves to another port in the middle of the match
// (a router that maps it anew): the host learns it again from its next
// datagram, which carries the token the host gave it at the join, and the
// rows go on flowing both ways.
TEST(NetplayHostile, AGuestThatMovesIsLearntAgainFromItsToken) {
    nt::SimEnv no_sim(nullptr, nullptr);
    nt::MatchOptions options;
    options.seats = 3;
    options.hub = true;
    nt::Match match(options);
    ASSERT_TRUE(match.start(10000));
    RnetSession* host = match.seats[0]->session;
    std::string problem;
    EXPECT_EQ(match.run(0, 40, 16, 10, &problem), 0) << problem;
    for (int slot : {1, 2}) {
        const RnetLink& guest = match.seats[slot]->session->link;
        ASSERT_TRUE(guest.seat_token_known) << slot;
        EXPECT_EQ(guest.seat_token, host->link.hub_slots[slot].token) << slot;
        EXPECT_TRUE(host->link.hub_slots[slot].token_confirmed) << slot;
    }
    EXPECT_NE(host->link.hub_slots[1].token, host->link.hub_slots[2].token);

    ASSERT_EQ(nt::move_to_new_port(match.seats[1]->session->link), 0);
    const sockaddr_in moved_address = zt::loopback(nt::bound_port(match.seats[1]->session));

    EXPECT_EQ(match.run(40, 150, 16, 10, &problem), 0) << problem;
    EXPECT_TRUE(rnet_address_equal(host->link.hub_slots[1].address, moved_address));
    EXPECT_EQ(host->link.hub_refused_claims, 0u);
    EXPECT_EQ(match.wrong_held_rows(&problem), 0) << problem;
}

// A lan host gives no seat tokens and takes none off.  A SEAT_TOKEN that
// reaches a lan guest from its host's address (a stranger who gives that
// address as the source) is refused and counted: the guest's datagrams
// stay unmarked, and its host goes on taking its rows.
TEST(NetplayHostile, ALanGuestTakesNoSeatToken) {
    nt::SimEnv no_sim(nullptr, nullptr);
    nt::Match match(nt::MatchOptions{});
    ASSERT_TRUE(match.start(10000));
    RnetSession* host = match.seats[0]->session;
    RnetSession* guest = match.seats[1]->session;
    std::string problem;
    EXPECT_EQ(match.run(0, 40, 16, 10, &problem), 0) << problem;

    uint8_t b[64];
    const int n = rnet_encode_seat_token(b, sizeof b, M, G, 1, 0x0123456789ABCDEFull);
    ASSERT_GT(n, 0);
    const sockaddr_in guest_address = zt::loopback(nt::bound_port(guest));
    ASSERT_EQ(rnet_udp_sendto(host->link.socket, b, n, &guest_address), n);  // from the host's own address
    EXPECT_EQ(match.run(40, 150, 16, 10, &problem), 0) << problem;
    EXPECT_FALSE(guest->link.seat_token_known);
    EXPECT_EQ(guest->link.hub_refused, 1u);
    for (const auto& seat : match.seats) EXPECT_FALSE(seat->session->bye_seen) << "seat " << seat->slot;
    EXPECT_EQ(match.wrong_held_rows(&problem), 0) << problem;
}

}  // namespace
