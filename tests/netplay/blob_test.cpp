// Reliable blob transfer: chunking, who may send what, go-back-N after a
// lost chunk, completion over several targets, the ICE window, the
// receiver's checks, and whole blobs between real sessions through the
// relay's loss, duplicates and forged chunks.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "netplay/rnet_services.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay/sim_env.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

RnetMessage begin_of(uint8_t sender, uint8_t kind, uint32_t id, const std::vector<uint8_t>& bytes) {
    RnetMessage m = nt::message_of(RNET_BLOB_BEGIN, sender);
    m.blob_kind = kind;
    m.blob_id = id;
    m.blob_size = static_cast<uint32_t>(bytes.size());
    m.blob_checksum = rnet_fnv1a32(bytes.data(), static_cast<int>(bytes.size()));
    return m;
}

RnetMessage chunk_of(uint8_t sender, uint32_t id, const std::vector<uint8_t>& bytes, uint32_t offset) {
    RnetMessage m = nt::message_of(RNET_BLOB_CHUNK, sender);
    m.blob_id = id;
    m.blob_offset = offset;
    m.chunk_length = static_cast<uint16_t>(std::min<size_t>(RNET_CHUNK_MAX, bytes.size() - offset));
    std::memcpy(m.chunk, bytes.data() + offset, m.chunk_length);
    return m;
}

RnetMessage ack_of(uint8_t sender, uint32_t id, uint32_t count) {
    RnetMessage m = nt::message_of(RNET_BLOB_ACK, sender);
    m.blob_id = id;
    m.blob_acked = count;
    return m;
}

std::vector<RnetMessage> of_kind(const std::vector<RnetMessage>& all, uint16_t kind) {
    std::vector<RnetMessage> out;
    for (const RnetMessage& m : all)
        if (m.kind == kind) out.push_back(m);
    return out;
}

// A running seat with a manual clock, without the link simulator.
struct Running : nt::RunningSeat {
    nt::SimEnv no_sim{nullptr, nullptr};
    Running(uint8_t slots, uint8_t slot) : nt::RunningSeat(nt::make_config(slots, slot), 0) {}
    std::vector<RnetMessage> taken() { return peer.take_messages(); }
};

TEST(NetplayBlob, ABlobOneByteOverAChunkTravelsInTwoChunks) {
    Running host(2, 0);
    const auto bytes = pattern(1121, 1);
    ASSERT_EQ(rnet_blob_send(host.s, 2, 0, bytes.data(), 1121), 0);
    const auto sent = host.taken();
    ASSERT_EQ(of_kind(sent, RNET_BLOB_BEGIN).size(), 1u);
    const RnetMessage begin = of_kind(sent, RNET_BLOB_BEGIN)[0];
    EXPECT_EQ(begin.blob_size, 1121u);
    EXPECT_EQ(begin.blob_id, 1u);  // the host's first id
    EXPECT_EQ(begin.blob_checksum, rnet_fnv1a32(bytes.data(), 1121));
    const auto chunks = of_kind(sent, RNET_BLOB_CHUNK);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].blob_offset, 0u);
    EXPECT_EQ(chunks[0].chunk_length, 1120u);
    EXPECT_EQ(chunks[1].blob_offset, 1120u);
    EXPECT_EQ(chunks[1].chunk_length, 1u);
    EXPECT_EQ(chunks[1].chunk[0], bytes[1120]);
    EXPECT_EQ(host.s->blob_busy, 1);
}

TEST(NetplayBlob, WhoMaySendWhatAndHowMuch) {
    const auto big = std::vector<uint8_t>(RNET_BLOB_MAX + 1, 0x5A);
    const struct {
        const char* name;
        uint8_t slot;
        uint8_t kind;
        uint32_t size;
        bool running;
        int result;
    } cases[] = {
        {"host kind 2", 0, 2, 10, true, 0},
        {"host kind 6", 0, 6, 10, true, 0},
        {"host kind 5", 0, 5, 10, true, -1},
        {"host kind 7", 0, 7, 10, true, -1},
        {"guest kind 2", 1, 2, 10, true, -1},
        {"guest kind 5", 1, 5, 10, true, 0},
        {"exactly 8 MiB", 0, 2, RNET_BLOB_MAX, true, 0},
        {"8 MiB and a byte", 0, 2, RNET_BLOB_MAX + 1, true, -1},
        {"empty", 0, 2, 0, true, -1},
        {"not running", 0, 2, 10, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Running seat(2, c.slot);
        if (!c.running) seat.s->state = RNET_STATE_GREETING;
        EXPECT_EQ(rnet_blob_send(seat.s, c.kind, 0, big.data(), c.size), c.result);
        EXPECT_EQ(seat.s->blob_out.active, c.result == 0 ? 1 : 0);
    }
    // One outgoing transfer at a time, and none while one comes in.
    Running host(2, 0);
    ASSERT_EQ(rnet_blob_send(host.s, 2, 0, big.data(), 10), 0);
    EXPECT_EQ(rnet_blob_send(host.s, 2, 0, big.data(), 10), -1);
    Running guest(2, 1);
    const auto bytes = pattern(3000, 2);
    const RnetMessage begin = begin_of(0, 2, 7, bytes);
    rnet_dispatch(guest.s, &begin, 0);
    EXPECT_EQ(rnet_blob_send(guest.s, 5, 0, bytes.data(), 10), -1);
}

TEST(NetplayBlob, GuestIdsCarryTheirSlotInTheTopByte) {
    Running guest(4, 3);
    const auto bytes = pattern(10, 3);
    ASSERT_EQ(rnet_blob_send(guest.s, 5, 9, bytes.data(), 10), 0);
    EXPECT_EQ(guest.s->blob_out.target_mask, 1u);
    EXPECT_EQ(guest.s->blob_out.id, (66u << 24) | 1u);  // (3 - 1) mod 64 + 64
}

TEST(NetplayBlob, ALostChunkRewindsToTheReceiversContiguousCount) {
    Running host(2, 0);
    const auto bytes = pattern(5000, 4);  // chunks at 0, 1120, 2240, 3360, 4480
    ASSERT_EQ(rnet_blob_send(host.s, 2, 0, bytes.data(), 5000), 0);
    ASSERT_EQ(of_kind(host.taken(), RNET_BLOB_CHUNK).size(), 5u);
    const uint32_t id = host.s->blob_out.id;
    // The receiver got the first chunk only, then nothing more.
    host.seat.now_ms += 5;
    RnetMessage ack = ack_of(1, id, 1120);
    rnet_dispatch(host.s, &ack, 1);
    host.seat.now_ms += 10;
    rnet_blob_pump(host.s);
    EXPECT_TRUE(of_kind(host.taken(), RNET_BLOB_CHUNK).empty()) << "nothing is resent before the time-out";
    host.seat.now_ms += 40;
    rnet_blob_pump(host.s);
    const auto resent = of_kind(host.taken(), RNET_BLOB_CHUNK);
    ASSERT_EQ(resent.size(), 4u);
    EXPECT_EQ(resent[0].blob_offset, 1120u);
    EXPECT_EQ(resent[3].blob_offset, 4480u);
}

TEST(NetplayBlob, AHostBlobCompletesOnlyWhenEveryGuestHasIt) {
    Running host(4, 0);
    const auto bytes = pattern(10, 5);
    ASSERT_EQ(rnet_blob_send(host.s, 2, 0, bytes.data(), 10), 0);
    const uint32_t id = host.s->blob_out.id;
    EXPECT_EQ(host.s->blob_out.target_mask, 0x0Eu);
    for (uint8_t slot : {1, 2}) {
        RnetMessage ack = ack_of(slot, id, 10);
        rnet_dispatch(host.s, &ack, slot);
    }
    rnet_pump(host.s);
    EXPECT_EQ(rnet_blob_poll(host.s, nullptr, nullptr, nullptr, nullptr), 0);
    CaptureStderr();
    RnetMessage ack = ack_of(3, id, 10);
    rnet_dispatch(host.s, &ack, 3);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("rnet_state: xfer_id=1 op=2 10/10 acked"), std::string::npos) << log;
    EXPECT_NE(log.find("rcv_done=3/3 mask=0x0e"), std::string::npos) << log;
    uint8_t kind = 0;
    const uint8_t* held = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(rnet_blob_poll(host.s, &kind, nullptr, &held, &size), 1);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(std::vector<uint8_t>(held, held + size), bytes);
    rnet_blob_release(host.s);
    EXPECT_EQ(host.s->blob_out.active, 0);
    EXPECT_EQ(host.s->blob_busy, 0);
}

TEST(NetplayBlob, TheIceWindowGrowsHalvesAndCarriesIntoTheNextTransfer) {
    Running host(2, 0);
    std::vector<std::vector<uint8_t>> sent;
    host.s->link.kind = RNET_LINK_HOOKS;
    host.s->link.hook_context = &sent;
    host.s->link.send_hook = [](void* context, const uint8_t* data, int length) {
        static_cast<std::vector<std::vector<uint8_t>>*>(context)->emplace_back(data, data + length);
        return length;
    };
    const auto bytes = pattern(200000, 6);
    ASSERT_EQ(rnet_blob_send(host.s, 2, 0, bytes.data(), 200000), 0);
    RnetBlobOut& o = host.s->blob_out;
    EXPECT_EQ(o.window, 32768u);
    EXPECT_EQ(o.chunks_per_pump, 16u);
    EXPECT_EQ(o.timeout_ms, 80u);
    const uint32_t id = o.id;
    uint32_t acked = 0;
    auto progress = [&](uint32_t count) {
        acked = count;
        RnetMessage ack = ack_of(1, id, count);
        rnet_dispatch(host.s, &ack, 1);
    };
    progress(11200);
    EXPECT_EQ(o.window, 40960u);
    EXPECT_EQ(o.chunks_per_pump, 18u);
    EXPECT_EQ(o.timeout_ms, 75u);
    progress(11200);  // no progress: nothing changes
    EXPECT_EQ(o.window, 40960u);
    for (int i = 0; i < 6; ++i) progress(acked + 11200);
    EXPECT_EQ(o.window, 90112u);
    EXPECT_EQ(o.chunks_per_pump, 30u);
    EXPECT_EQ(o.timeout_ms, 45u);
    // A stall past the time-out is a loss: window and chunks halve.
    host.seat.now_ms += 45;
    rnet_blob_pump(host.s);
    EXPECT_EQ(o.window, 45056u);
    EXPECT_EQ(o.chunks_per_pump, 15u);
    EXPECT_EQ(o.timeout_ms, 65u);
    progress(acked + 11200);
    progress(acked + 11200);
    EXPECT_EQ(o.window, 61440u);
    EXPECT_EQ(o.chunks_per_pump, 19u);
    progress(200000);  // progress once more, and complete
    ASSERT_EQ(o.complete, 1);
    EXPECT_EQ(o.window, 69632u);
    rnet_blob_release(host.s);
    // The next transfer starts where this one ended.
    ASSERT_EQ(rnet_blob_send(host.s, 2, 0, bytes.data(), 1000), 0);
    EXPECT_EQ(o.window, 69632u);
    EXPECT_EQ(o.chunks_per_pump, 21u);
    EXPECT_EQ(o.timeout_ms, 80u);
}

TEST(NetplayBlob, AReceiverTakesOnlyVerifiedBlobsFromTheRightSender) {
    Running guest(3, 1);
    const auto bytes = pattern(2500, 7);
    // Kind 2 is the host's: another guest's is ignored, unanswered.
    RnetMessage begin = begin_of(2, 2, 5, bytes);
    rnet_dispatch(guest.s, &begin, 2);
    EXPECT_EQ(guest.s->blob_in[2].active, 0);
    EXPECT_TRUE(of_kind(guest.taken(), RNET_BLOB_ACK).empty());

    begin = begin_of(0, 2, 5, bytes);
    rnet_dispatch(guest.s, &begin, 0);
    ASSERT_EQ(guest.s->blob_in[0].active, 1);
    const auto first_ack = of_kind(guest.taken(), RNET_BLOB_ACK);
    ASSERT_EQ(first_ack.size(), 1u);
    EXPECT_EQ(first_ack[0].blob_acked, 0u);

    // Chunks off the sender's grid are not taken.
    RnetMessage odd = chunk_of(0, 5, bytes, 0);
    odd.blob_offset = 100;
    rnet_dispatch(guest.s, &odd, 0);
    odd = chunk_of(0, 5, bytes, 2240);
    odd.chunk_length = 200;  // runs past the end
    rnet_dispatch(guest.s, &odd, 0);
    EXPECT_EQ(guest.s->blob_in[0].chunk_bits[0], 0);

    // Every chunk present but one forged: the checksum fails, nothing is
    // kept, 0 is acknowledged and the transfer goes on.
    RnetMessage forged = chunk_of(0, 5, bytes, 1120);
    forged.chunk[3] ^= 0x40;
    for (RnetMessage m : {chunk_of(0, 5, bytes, 0), forged, chunk_of(0, 5, bytes, 2240)}) {
        guest.seat.now_ms += 5;
        rnet_dispatch(guest.s, &m, 0);
    }
    auto acks = of_kind(guest.taken(), RNET_BLOB_ACK);
    ASSERT_FALSE(acks.empty());
    EXPECT_EQ(acks.back().blob_acked, 0u);
    for (const RnetMessage& a : acks) EXPECT_LT(a.blob_acked, 2500u);
    EXPECT_EQ(guest.s->blob_in[0].contiguous, 0u);
    EXPECT_EQ(guest.s->blob_in[0].complete, 0);
    EXPECT_EQ(rnet_blob_poll(guest.s, nullptr, nullptr, nullptr, nullptr), 0);

    for (uint32_t offset : {0u, 1120u, 2240u}) {
        RnetMessage m = chunk_of(0, 5, bytes, offset);
        rnet_dispatch(guest.s, &m, 0);
    }
    acks = of_kind(guest.taken(), RNET_BLOB_ACK);
    ASSERT_FALSE(acks.empty());
    EXPECT_EQ(acks.back().blob_acked, 2500u);
    // A forged copy of a chunk after verification changes nothing.
    rnet_dispatch(guest.s, &forged, 0);
    const uint8_t* held = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(rnet_blob_poll(guest.s, nullptr, nullptr, &held, &size), 1);
    EXPECT_EQ(std::vector<uint8_t>(held, held + size), bytes);
    rnet_blob_release(guest.s);
    EXPECT_EQ(guest.s->blob_busy, 0);
    guest.taken();

    // The same BEGIN again, for a blob already delivered: the whole size is
    // acknowledged and nothing starts.
    rnet_dispatch(guest.s, &begin, 0);
    acks = of_kind(guest.taken(), RNET_BLOB_ACK);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].blob_acked, 2500u);
    EXPECT_EQ(guest.s->blob_in[0].active, 0);
    EXPECT_EQ(guest.s->blob_busy, 0);
    // An older id is ignored; a newer one starts a transfer.
    RnetMessage older = begin_of(0, 2, 4, bytes);
    rnet_dispatch(guest.s, &older, 0);
    EXPECT_EQ(guest.s->blob_in[0].active, 0);
    RnetMessage newer = begin_of(0, 2, 6, bytes);
    rnet_dispatch(guest.s, &newer, 0);
    EXPECT_EQ(guest.s->blob_in[0].active, 1);
}

// A BEGIN that nobody follows up (a forged one, or a sender gone) must not
// hold a running seat: its rows keep flowing while the transfer is open, and
// the transfer is dropped once it made no progress for five seconds; one
// whose chunks keep landing stays.
TEST(NetplayBlob, AStalledIncomingTransferIsDroppedAndNeverStopsTheRows) {
    Running guest(3, 1);
    guest.s->session_tick = 50;
    guest.hold_local(0, 55);
    const auto bytes = pattern(5000, 9);
    const RnetMessage stalled = begin_of(0, 2, 0x10000001, bytes);
    rnet_dispatch(guest.s, &stalled, 0);
    ASSERT_EQ(guest.s->blob_in[0].active, 1);
    EXPECT_EQ(guest.s->blob_busy, 1);
    guest.taken();
    rnet_send_inputs(guest.s);
    EXPECT_FALSE(of_kind(guest.taken(), RNET_INPUT).empty());

    CaptureStderr();
    guest.seat.now_ms += RNET_BLOB_STALL_MS - 1;
    RnetMessage chunk = chunk_of(0, 0x10000001, bytes, 1120);
    rnet_dispatch(guest.s, &chunk, 0);  // progress: the clock starts again
    guest.seat.now_ms += RNET_BLOB_STALL_MS - 1;
    rnet_dispatch(guest.s, &chunk, 0);  // the same chunk again is no progress
    rnet_pump(guest.s);
    EXPECT_EQ(guest.s->blob_in[0].active, 1);
    guest.seat.now_ms += 1;
    rnet_pump(guest.s);
    EXPECT_EQ(guest.s->blob_in[0].active, 0);
    EXPECT_EQ(guest.s->blob_busy, 0);
    EXPECT_NE(GetCapturedStderr().find("rnet_state: xfer_id=268435457 from slot 0 made no progress for 5000 ms "
                                       "(0/5000 bytes); dropped\n"),
              std::string::npos);
    EXPECT_FALSE(of_kind(guest.taken(), RNET_INPUT).empty());
}

TEST(NetplayBlob, ASenderTakesALowerAcknowledgementAsARestart) {
    Running host(2, 0);
    const auto bytes = pattern(3000, 8);
    ASSERT_EQ(rnet_blob_send(host.s, 2, 0, bytes.data(), 3000), 0);
    host.taken();
    const uint32_t id = host.s->blob_out.id;
    RnetMessage ack = ack_of(1, id, 2240);
    rnet_dispatch(host.s, &ack, 1);
    ack = ack_of(1, id, 0);  // the receiver's checksum failed
    rnet_dispatch(host.s, &ack, 1);
    EXPECT_EQ(host.s->blob_out.acked[1], 0u);
    host.seat.now_ms += 40;
    rnet_blob_pump(host.s);
    const auto resent = of_kind(host.taken(), RNET_BLOB_CHUNK);
    ASSERT_EQ(resent.size(), 3u);
    EXPECT_EQ(resent[0].blob_offset, 0u);
    // Once everything is acknowledged (verified), a stale lower count is ignored.
    ack = ack_of(1, id, 3000);
    rnet_dispatch(host.s, &ack, 1);
    EXPECT_EQ(host.s->blob_out.complete, 1);
    ack = ack_of(1, id, 1120);
    rnet_dispatch(host.s, &ack, 1);
    EXPECT_EQ(host.s->blob_out.acked[1], 3000u);
}

// Carries a blob from a match's host to its guests, pumping every millisecond.
bool carry_blob(nt::Match& match, const std::vector<uint8_t>& bytes, int timeout_ms, std::string* problem) {
    return nt::carry_blob(match.sessions(), bytes, timeout_ms, [&] {
        match.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, problem);
}

TEST(NetplayBlob, AMegabyteReachesThreeHubGuestsThroughLossAndDuplicates) {
    nt::SimEnv no_sim(nullptr, nullptr);
    nt::MatchOptions options;
    options.seats = 4;
    options.hub = true;
    options.through_relay = true;
    options.faults.seed = 44;
    options.faults.loss = 0.10;
    options.faults.duplicate = 0.10;
    nt::Match match(options);
    ASSERT_TRUE(match.start(10000));
    CaptureStderr();
    std::string problem;
    const bool carried = carry_blob(match, pattern(1 << 20, 9), 30000, &problem);
    GetCapturedStderr();
    EXPECT_TRUE(carried) << problem;
    EXPECT_GT(match.relay->counts().dropped, 0u);
    EXPECT_GT(match.relay->counts().duplicated, 0u);
    // Rows flow again once the transfer is gone.
    EXPECT_EQ(match.seats[0]->session->blob_busy, 0);
}

TEST(NetplayBlob, AForgedChunkOnTheWayCostsARestartNotTheBlob) {
    nt::SimEnv no_sim(nullptr, nullptr);
    nt::MatchOptions options;
    options.through_relay = true;
    // Until the sender's first pass reaches the end of the blob, the relay
    // rewrites the bytes of every copy of the first chunk and seals the
    // datagram again, so only the blob's checksum can tell.
    constexpr uint32_t kSize = 600000;
    struct Forgery {
        int forged = 0;
        bool pass_done = false;
    };
    auto forgery = std::make_shared<Forgery>();
    options.faults.tamper = [forgery](std::vector<uint8_t>& d) {
        if (forgery->pass_done || d.size() < 40 || (d[4] | (d[5] << 8)) != RNET_BLOB_CHUNK) return;
        const uint32_t offset = d[18] | d[19] << 8 | d[20] << 16 | static_cast<uint32_t>(d[21]) << 24;
        const uint32_t length = d[22] | d[23] << 8;
        if (offset + length >= kSize) forgery->pass_done = true;
        if (offset != 0) return;
        ++forgery->forged;
        d[30] ^= 0xFF;
        zt::reseal(d);
    };
    nt::Match match(options);
    ASSERT_TRUE(match.start(5000));
    CaptureStderr();
    std::string problem;
    const bool carried = carry_blob(match, pattern(kSize, 10), 10000, &problem);
    const std::string log = GetCapturedStderr();
    EXPECT_TRUE(carried) << problem;
    EXPECT_GE(forgery->forged, 1);
    EXPECT_NE(log.find("failed its checksum; starting over"), std::string::npos);
}

}  // namespace
