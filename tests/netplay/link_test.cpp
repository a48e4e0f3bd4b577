// The link: peer filtering and learning, the hub host's relay, the hooks of
// kind 2 and the simulator in the receive path.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "netplay/rnet_link.h"
#include "netplay/rnet_wire.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay/sim_env.h"
#include "tests/support/udp_relay.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using Endpoint = nt::LoopbackSocket;

Bytes ready(uint8_t slot, uint32_t game = RNET_GAME_ID) {
    Bytes d(18);
    rnet_encode_ready(d.data(), 18, RNET_MAGIC, game, slot);
    return d;
}

Bytes hello(uint8_t slot, uint8_t slots) {
    Bytes d(18);
    rnet_encode_hello(d.data(), 18, RNET_MAGIC, RNET_GAME_ID, slot, slots, 5);
    return d;
}

Bytes start_datagram() {
    Bytes d(18);
    rnet_encode_start(d.data(), 18, RNET_MAGIC, RNET_GAME_ID, 0);
    return d;
}

// `d` carrying a seat token, as a guest that holds it sends it.
Bytes carrying(Bytes d, uint64_t token) {
    const int length = static_cast<int>(d.size());
    d.resize(d.size() + RNET_SEAT_TOKEN_BYTES);
    EXPECT_EQ(rnet_add_seat_token(d.data(), length, static_cast<int>(d.size()), token), length + 8);
    return d;
}

// The datagrams that reach an endpoint within `ms`, less the SEAT_TOKENs
// the hub host gives it; the last token given goes to `*token`.
std::vector<Bytes> relayed(nt::LoopbackSocket& endpoint, int ms, uint64_t* token = nullptr) {
    std::vector<Bytes> out;
    for (Bytes& d : endpoint.take(ms)) {
        RnetMessage m;
        if (rnet_decode(d.data(), static_cast<int>(d.size()), RNET_MAGIC, &m) == 0 && m.kind == RNET_SEAT_TOKEN) {
            if (token) *token = m.seat_token;
            continue;
        }
        out.push_back(std::move(d));
    }
    return out;
}

sockaddr_in link_address(const RnetLink& link) {
    sockaddr_in a{};
    rnet_udp_local_address(link.socket, &a);
    return zt::loopback(ntohs(a.sin_port));
}

// Receives on the link until one datagram comes or `ms` pass.
int recv_within(RnetLink& link, uint8_t* buffer, int capacity, int ms = 500) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int n = rnet_link_recv(&link, buffer, capacity);
        if (n != 0 || std::chrono::steady_clock::now() >= until) return n;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct LinkTest : testing::Test {
    nt::SimEnv no_sim{nullptr, nullptr};
    RnetLink link;
    void SetUp() override { rnet_link_init(&link); }
    void TearDown() override { rnet_link_close(&link); }
};

TEST_F(LinkTest, LanGuestHearsOnlyItsPeer) {
    Endpoint peer, stranger;
    ASSERT_EQ(rnet_link_open_lan(&link, "127.0.0.1:0", peer.text().c_str()), 0);
    const sockaddr_in me = link_address(link);
    stranger.send(ready(1), me);
    peer.send(ready(0), me);
    uint8_t buffer[1200];
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_EQ(buffer[10], 0);
    EXPECT_EQ(recv_within(link, buffer, sizeof buffer, 30), 0);
    EXPECT_EQ(rnet_link_send(&link, buffer, 18), 18);
    EXPECT_EQ(peer.take(50).size(), 1u);
}

TEST_F(LinkTest, LanHostLearnsItsPeerOnlyWhenTheSessionSaysSo) {
    Endpoint first, second;
    ASSERT_EQ(rnet_link_open_lan(&link, "127.0.0.1:0", nullptr), 0);
    const sockaddr_in me = link_address(link);
    uint8_t buffer[1200];
    EXPECT_EQ(rnet_link_send(&link, buffer, 18), -1);  // no peer yet
    first.send(ready(1, 0x12345678), me);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);  // taken from anyone...
    EXPECT_EQ(rnet_link_send(&link, buffer, 18), -1);           // ...but not yet a peer
    second.send(ready(1), me);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    rnet_link_learn_peer(&link);  // the session found this one of its game
    ASSERT_TRUE(link.peer_known);
    EXPECT_EQ(rnet_link_send(&link, buffer, 18), 18);
    EXPECT_EQ(second.take(50).size(), 1u);
    EXPECT_TRUE(first.take(10).empty());
    first.send(ready(1), me);
    EXPECT_EQ(recv_within(link, buffer, sizeof buffer, 30), 0);  // others are dropped now
}

TEST_F(LinkTest, RefusedOpensLeaveNothingOpen) {
    EXPECT_EQ(rnet_link_open_lan(&link, "127.0.0.1:0", "nowhere:no-port"), -1);
    EXPECT_EQ(link.kind, RNET_LINK_CLOSED);
    EXPECT_FALSE(rnet_udp_valid(link.socket));
    EXPECT_EQ(rnet_link_open_udp(&link, "127.0.0.1:99999"), -1);
    Endpoint taken;
    EXPECT_EQ(rnet_link_open_udp(&link, taken.text().c_str()), -1);  // the port is in use
    EXPECT_FALSE(rnet_udp_valid(link.socket));
    EXPECT_EQ(rnet_link_send(&link, ready(0).data(), 18), -1);
    uint8_t buffer[1200];
    EXPECT_EQ(rnet_link_recv(&link, nullptr, 1200), -1);
    EXPECT_EQ(rnet_link_recv(&link, buffer, 0), -1);
}

TEST_F(LinkTest, HubHostRelaysBetweenItsGuests) {
    ASSERT_EQ(rnet_link_open_hub_host(&link, "127.0.0.1:0", RNET_MAGIC, RNET_GAME_ID, 0b0110, 3), 0);
    const sockaddr_in host = link_address(link);
    uint8_t buffer[1200];
    EXPECT_EQ(rnet_link_send(&link, ready(0).data(), 18), 0);  // no guest known yet

    Endpoint guest1, guest2;
    guest1.send(ready(1), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    uint64_t token1 = 0, token2 = 0;
    EXPECT_TRUE(relayed(guest1, 50, &token1).empty());  // its token, and nothing else
    guest2.send(ready(2), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_EQ(relayed(guest1, 50).size(), 1u);  // slot 2's datagram went to slot 1
    EXPECT_TRUE(relayed(guest2, 10, &token2).empty());
    EXPECT_NE(token1, 0u);
    EXPECT_NE(token1, token2);

    EXPECT_EQ(rnet_link_send(&link, ready(0).data(), 18), 18);  // once to each guest
    EXPECT_EQ(relayed(guest1, 50).size(), 1u);
    EXPECT_EQ(relayed(guest2, 50).size(), 1u);

    guest1.send(carrying(ready(1), token1), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);  // taken without its token
    const std::vector<Bytes> passed = relayed(guest2, 50);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0], ready(1));  // passed on without it too
    EXPECT_TRUE(relayed(guest1, 10).empty());

    // START carries no sender: from a guest it is passed on, but it teaches
    // no address.
    guest1.send(start_datagram(), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_EQ(relayed(guest2, 50).size(), 1u);
    EXPECT_TRUE(relayed(guest1, 10).empty());
    EXPECT_TRUE(rnet_address_equal(link.hub_slots[1].address, guest1.address()));

    // A guest that comes back on another port is learnt again from its
    // first datagram that carries its token.
    Endpoint guest1_moved;
    guest1_moved.send(carrying(ready(1), token1), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_EQ(rnet_link_send(&link, ready(0).data(), 18), 18);
    EXPECT_EQ(relayed(guest1_moved, 50).size(), 1u);
    EXPECT_TRUE(relayed(guest1, 10).empty());
    EXPECT_EQ(relayed(guest2, 50).size(), 2u);  // the moved guest's READY and the host's own
    EXPECT_EQ(link.hub_refused, 0u);
}

// A datagram for a held slot from another address speaks for it only with
// the slot's token: without it, or with another, it is dropped, counted,
// passed on to nobody and taken by nobody, and the slot stays where it
// was.  Its holder's own datagrams still pass without the token.
TEST_F(LinkTest, HubHostMovesAHeldSlotOnlyForItsToken) {
    ASSERT_EQ(rnet_link_open_hub_host(&link, "127.0.0.1:0", RNET_MAGIC, RNET_GAME_ID, 0b0110, 3), 0);
    const sockaddr_in host = link_address(link);
    uint8_t buffer[1200];
    Endpoint guest1, guest2, forger;
    guest1.send(ready(1), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    uint64_t token1 = 0;
    relayed(guest1, 50, &token1);
    guest2.send(ready(2), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    relayed(guest1, 50);
    relayed(guest2, 50);

    Bytes chain(24);
    rnet_encode_rb_chain(chain.data(), 24, RNET_MAGIC, RNET_GAME_ID, 1, 500, 0xDEAD);
    const Bytes claims[] = {ready(1), hello(1, 3), chain, carrying(ready(1), token1 ^ 1),
                            carrying(chain, 0x0123456789ABCDEFull), carrying(ready(1), 0)};
    for (const Bytes& claim : claims) {
        forger.send(claim, host);
        EXPECT_EQ(recv_within(link, buffer, sizeof buffer, 50), 0);
    }
    EXPECT_EQ(link.hub_refused_claims, 6u);
    EXPECT_EQ(link.hub_refused, 6u);
    EXPECT_TRUE(rnet_address_equal(link.hub_slots[1].address, guest1.address()));
    EXPECT_EQ(rnet_link_send(&link, ready(0).data(), 18), 18);
    EXPECT_TRUE(forger.take(50).empty());
    EXPECT_EQ(relayed(guest2, 50).size(), 1u);  // the host's own, none of the forger's
    EXPECT_EQ(relayed(guest1, 50).size(), 1u);
    guest1.send(ready(1), host);  // the holder, from its own address
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_EQ(relayed(guest2, 50).size(), 1u);

    // A holder whose token went wrong (a forged SEAT_TOKEN reached it) is
    // still heard from its own address, and is given its token again.
    guest1.send(carrying(ready(1), token1), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_TRUE(link.hub_slots[1].token_confirmed);
    relayed(guest1, 150);  // past the pause between two offers
    guest1.send(carrying(ready(1), token1 + 1), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    uint64_t again = 0;
    relayed(guest1, 50, &again);
    EXPECT_EQ(again, token1);
    EXPECT_EQ(link.hub_refused_claims, 6u);
}

// A guest link keeps the token the host gives it and sends it in every
// datagram; the hub host takes it off.  A later, different token (from a
// stranger who spoofs the host's address) changes nothing and is counted.
// Between two real links a guest that moves to another port goes on being
// heard and answered.
TEST_F(LinkTest, GuestLinkCarriesItsTokenAndIsLearntAgainAfterAMove) {
    ASSERT_EQ(rnet_link_open_hub_host(&link, "127.0.0.1:0", RNET_MAGIC, RNET_GAME_ID, 0b0010, 2), 0);
    const std::string host_text = zt::address_text(link_address(link));
    RnetLink guest;
    rnet_link_init(&guest);
    ASSERT_EQ(rnet_link_open_lan(&guest, "127.0.0.1:0", host_text.c_str()), 0);
    uint8_t buffer[1200];
    ASSERT_EQ(rnet_link_send(&guest, ready(1).data(), 18), 18);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    ASSERT_EQ(recv_within(guest, buffer, sizeof buffer), 26);
    RnetMessage m;
    ASSERT_EQ(rnet_decode(buffer, 26, RNET_MAGIC, &m), 0);
    ASSERT_EQ(m.kind, RNET_SEAT_TOKEN);
    EXPECT_EQ(m.sender, 1);
    EXPECT_EQ(m.seat_token, link.hub_slots[1].token);
    rnet_link_adopt_seat_token(&guest, m.seat_token);
    rnet_link_adopt_seat_token(&guest, m.seat_token);  // the host's resend
    EXPECT_EQ(guest.hub_refused, 0u);
    rnet_link_adopt_seat_token(&guest, m.seat_token ^ 0x5A5A);
    EXPECT_EQ(guest.seat_token, m.seat_token);
    EXPECT_EQ(guest.hub_refused, 1u);
    EXPECT_EQ(rnet_link_send(&guest, ready(1).data(), 18), 18);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_EQ(Bytes(buffer, buffer + 18), ready(1));
    EXPECT_TRUE(link.hub_slots[1].token_confirmed);

    // The guest's socket moves to another port (as behind a router that
    // maps it anew); its next datagram moves the slot.
    ASSERT_EQ(nt::move_to_new_port(guest), 0);
    EXPECT_EQ(rnet_link_send(&guest, ready(1).data(), 18), 18);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_TRUE(rnet_address_equal(link.hub_slots[1].address, link_address(guest)));
    EXPECT_EQ(rnet_link_send(&link, ready(0).data(), 18), 18);
    ASSERT_EQ(recv_within(guest, buffer, sizeof buffer), 18);
    EXPECT_EQ(buffer[10], 0);
    rnet_link_close(&guest);
}

// The hub host passes on and takes nothing but datagrams of its own
// session that speak for a guest of the match: no datagram can make a
// sender the host's own slot 0 or a slot outside the match.  What it
// refuses is counted, and its session never sees it.
TEST_F(LinkTest, HubHostIgnoresForeignTrafficAndClaimsOfSlotsNotItsGuests) {
    ASSERT_EQ(rnet_link_open_hub_host(&link, "127.0.0.1:0", RNET_MAGIC, RNET_GAME_ID, 0b0110, 3), 0);
    const sockaddr_in host = link_address(link);
    uint8_t buffer[1200];
    Endpoint guest, stranger;
    guest.send(ready(1), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    relayed(guest, 50);

    Bytes damaged = ready(2);
    damaged[17] ^= 1;
    Bytes junk(40, 0x55);
    Bytes token_to_a_guest(26);
    rnet_encode_seat_token(token_to_a_guest.data(), 26, RNET_MAGIC, RNET_GAME_ID, 2, 77);
    // Of another game, damaged, junk, a token (only the host gives them),
    // or of the session but speaking for the host, for slots beyond the
    // match's three, or greeting a match of another size; and START or
    // DELAY from an address that holds no seat.
    Bytes delay(22);
    rnet_encode_delay(delay.data(), 22, RNET_MAGIC, RNET_GAME_ID, 9, 100);
    const Bytes refused[] = {ready(2, 0x12345678), damaged, junk, token_to_a_guest, ready(0), ready(3),
                             ready(5), ready(7), hello(5, 3), hello(2, 4), start_datagram(), delay};
    for (const Bytes& d : refused) {
        stranger.send(d, host);
        EXPECT_EQ(recv_within(link, buffer, sizeof buffer, 30), 0);
    }
    EXPECT_EQ(link.hub_refused, 12u);
    EXPECT_EQ(link.hub_refused_claims, 0u);
    EXPECT_TRUE(guest.take(50).empty());
    for (int slot : {0, 2, 3, 5, 7}) EXPECT_FALSE(link.hub_slots[slot].known) << slot;
    guest.send(ready(1), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_EQ(rnet_link_send(&link, ready(0).data(), 18), 18);
    EXPECT_TRUE(stranger.take(30).empty());
    // A greeting of the match's size teaches a slot nobody holds yet: the
    // first to speak for a seat takes it, as the join has it.
    stranger.send(hello(2, 3), host);
    ASSERT_EQ(recv_within(link, buffer, sizeof buffer), 18);
    EXPECT_TRUE(link.hub_slots[2].known);
}

TEST_F(LinkTest, HooksCarryKindTwo) {
    struct Fake {
        std::deque<Bytes> inbox;
        std::vector<Bytes> sent;
    } fake;
    link.kind = RNET_LINK_HOOKS;
    link.hook_context = &fake;
    link.send_hook = [](void* c, const uint8_t* d, int n) {
        static_cast<Fake*>(c)->sent.emplace_back(d, d + n);
        return n;
    };
    link.recv_hook = [](void* c, uint8_t* buffer, int capacity) {
        auto& inbox = static_cast<Fake*>(c)->inbox;
        if (inbox.empty()) return 0;
        Bytes d = inbox.front();
        inbox.pop_front();
        if (static_cast<int>(d.size()) > capacity) return -1;
        std::copy(d.begin(), d.end(), buffer);
        return static_cast<int>(d.size());
    };
    EXPECT_EQ(rnet_link_send(&link, ready(0).data(), 18), 18);
    ASSERT_EQ(fake.sent.size(), 1u);
    uint8_t buffer[1200];
    EXPECT_EQ(rnet_link_recv(&link, buffer, sizeof buffer), 0);
    fake.inbox.push_back(ready(1));
    EXPECT_EQ(rnet_link_recv(&link, buffer, sizeof buffer), 18);
    EXPECT_EQ(buffer[10], 1);
    link.send_hook = nullptr;
    EXPECT_EQ(rnet_link_send(&link, ready(0).data(), 18), -1);
    rnet_link_close(&link);
    EXPECT_EQ(link.kind, RNET_LINK_CLOSED);
    EXPECT_EQ(link.recv_hook, nullptr);
}

TEST_F(LinkTest, TooLongADatagramIsAFailureUnlessAHeldOneIsDue) {
    Endpoint peer;
    ASSERT_EQ(rnet_link_open_lan(&link, "127.0.0.1:0", peer.text().c_str()), 0);
    const sockaddr_in me = link_address(link);
    Bytes huge(1300, 1);
    uint8_t buffer[1200];
    peer.send(huge, me);
    EXPECT_EQ(recv_within(link, buffer, sizeof buffer), -1);
    rnet_link_close(&link);

    // With the simulator, a held datagram that is due wins over the failure.
    // The delay is long enough that a busy machine's pause between the
    // arrival and the first receive does not make it due already.
    nt::SimEnv env("200", "0");
    CaptureStderr();
    ASSERT_EQ(rnet_link_open_lan(&link, "127.0.0.1:0", peer.text().c_str()), 0);
    const sockaddr_in again = link_address(link);
    peer.send(ready(0), again);
    EXPECT_EQ(recv_within(link, buffer, sizeof buffer, 20), 0);  // held, not yet due
    peer.send(huge, again);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(rnet_link_recv(&link, buffer, sizeof buffer), 18);
    EXPECT_EQ(rnet_link_recv(&link, buffer, sizeof buffer), 0);
    rnet_link_close(&link);
    GetCapturedStderr();
}

TEST_F(LinkTest, ClosingMakesAFreshSimulatorOnTheNextReceive) {
    nt::SimEnv env("0", "20");
    uint8_t buffer[1200];
    CaptureStderr();
    ASSERT_EQ(rnet_link_open_udp(&link, "127.0.0.1:0"), 0);
    EXPECT_EQ(rnet_link_recv(&link, buffer, sizeof buffer), 0);
    RnetSim* first = link.sim;
    ASSERT_NE(first, nullptr);
    rnet_link_close(&link);
    EXPECT_EQ(link.sim, nullptr);
    ASSERT_EQ(rnet_link_open_udp(&link, "127.0.0.1:0"), 0);
    EXPECT_EQ(rnet_link_recv(&link, buffer, sizeof buffer), 0);
    EXPECT_NE(link.sim, nullptr);
    const std::string said = GetCapturedStderr();
    size_t first_banner = said.find("ENGAGED");
    size_t released = said.find("link simulator released");
    ASSERT_NE(first_banner, std::string::npos);
    ASSERT_NE(released, std::string::npos);
    EXPECT_NE(said.find("ENGAGED", released), std::string::npos);
}

}  // namespace
